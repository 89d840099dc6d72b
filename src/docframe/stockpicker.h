#pragma once
// The goods picker of kinds without a party (transfers, loss and gain,
// stocktakes): the goods stocked in the document's warehouse, listed whole
// or by class, searched in the list and sorted on the server; the chosen
// goods staged through the kind's Staging (DocKind::staging), changed in the
// kind's own line editor, deleted one or all; OK copies them into the
// document being entered or into the pending one.
//
// Using it: a kind's picker is a thin subclass naming its editor form and
// its columns; the window that opens it (its parent) implements PickHost;
// the kind's line editor reaches the staged rows through its parent, the
// picker, as StagingHost (dochost.h), or through StockPicker::of.
//   gDjMode = "kcdb";   // or the kind's pending mode
//   openForm("TF_Kcdb_Add", this, "增加商品(库存调拨)");
// The editor is opened with gOpenMode = tag + "_add" (a new staged row of
// gPickedSn) or tag + "_modi" (the current staged row).
#include "core/dataset.h"
#include "docframe/doclists.h"
#include "docframe/docwidgetsfwd.h"
#include "docframe/pickerparts.h"

#include <QDialog>
#include <functional>

class QResizeEvent;

namespace velko::doc {

// The document a StockPicker serves.
struct PickTarget {
    DocEntry* entry = nullptr; // the document being entered; null: the pending document `djh`
    QString djh;
    DocHeader header; // a pending document's header (savedHeader): warehouse and date
    const DocHeader& head() const { return entry ? entry->header : header; }
};

// The picker serves the pending document `djh` of `kind`, as saved, or the entry `e`.
inline PickTarget pendingTarget(const DocKind& kind, const QString& djh) { return {nullptr, djh, savedHeader(kind, djh)}; }
inline PickTarget entryTarget(DocEntry& e) { return {&e, {}, {}}; }

// The window that opens a StockPicker says what it serves (gDjMode tells it which).
class PickHost {
public:
    virtual ~PickHost() = default;
    virtual PickTarget pickTarget() = 0;
};

// Goods with a stock row in warehouse `ckSn`, not disabled and never the
// pseudo goods, of class `classSn` when it is not empty, with the stock row's
// kc_sl, ck_sn and kc_cbj; sorted by `orderBy` (a sort expression). With
// `inStockOnly` only the rows with stock above 0.
BoundSql stockGoodsSql(const QString& ckSn, const QString& classSn, const QString& orderBy, bool inStockOnly = false);
// The sort expression of a column of that list: the stock row's columns
// from jxc_kcsp, the others from the goods.
QString stockGoodsSortExpr(const QString& field, bool descending);

// The goods class tree of the pickers: the classes below the root, each
// item carrying its gc_sn; the first class without sub-classes is made
// current when `selectFirstLeaf`.
void fillGoodsClassTree(QTreeWidget* tree, bool selectFirstLeaf);

// The pickers' pop-up menus at `at` (global): the goods lists'
// "加入选中商品(&Z)", the staged rows' "修改(&X)", "删除(&Y)" and "删除全部(&Z)";
// each action runs guarded.
void showGoodsListMenu(const QPoint& at, const std::function<void()>& add);
void showStagedMenu(const QPoint& at, const std::function<void()>& modi, const std::function<void()>& del,
                    const std::function<void()>& delAll);

// What a kind's picker says of itself.
struct StockPickerSpec {
    QString editorForm;                            // "TF_Kcdb_Sele"
    QString orderBy = QStringLiteral("b.id");      // the goods lists' order
    bool defaultQuantity = true;                   // adds of several goods (and quick adds) at a default quantity
    bool quantityBox = true;                       // with defaultQuantity: the "默认添加数量" box (else 1)
    QString closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    int stagedWidth = 476; // the staged box's width up to a window 1300 wide
    // Only goods in stock unless negative stock is allowed (cs_kc on).
    bool inStockUnlessNegative = false;
    QString countCaption = QStringLiteral("商品数"); // under the goods lists' code column
    QVector<QPair<QString, QString>> goodsColumns; // the goods lists' columns: field, caption
    // After a list or the staged rows were read: the columns the rights and
    // parameters show (prices, colours).
    std::function<void(Grid& goods, Grid& staged)> columns;
};

class StockPicker : public GoodsPicker {
    Q_OBJECT
public:
    StockPicker(const DocKind& kind, StockPickerSpec spec, QWidget* parent = nullptr);
    ~StockPicker() override;
    // The picker of a kind while it is open (its line editor reaches the staged rows so).
    static StockPicker* of(const DocKind& kind);

    const DocKind& kind() const { return m_kind; }
    const PickTarget& target() const { return m_target; }
    // The goods list of the visible tab and its grid.
    DataSet& goods();
    Grid* goodsGrid() const;

    void FormActivate();
    void cxPageChange();
    void hcjSx();
    void btnSeleClick();
    void quickAdd();
    void btnModiClick();
    void btnDelClick();
    void btnDelAllClick();
    void btnOKClick();

    QLabel* Label5 = nullptr;
    QLineEdit *tkey = nullptr, *tsl = nullptr;
    QTabWidget* cxPage = nullptr;
    QTreeWidget* DBTreeView = nullptr;
    Grid *cxGridView = nullptr, *cxGridGoods2View = nullptr, *cxGrid1View = nullptr;
    QPushButton *btnSele = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void loadList(int tab, const QString& orderBy);
    void openEditor(const QString& mode, const QString& gSn);
    void showColumnsNow();
    bool commit();
    QString closeQuestion() const override { return m_spec.closeQuestion; }
    // Yes closes even when the document took none (approved or deleted meanwhile).
    bool takeOnClose() override
    {
        commit();
        return true;
    }
    const DocKind& m_kind;
    StockPickerSpec m_spec;
    PickTarget m_target;
    DataSet m_list[2];
    QString m_order[2];
    DataSetModel* m_listModel[2] = {nullptr, nullptr};
    DataSetModel* m_stagedModel = nullptr;
    QWidget* m_right = nullptr;
};

} // namespace velko::doc
