#pragma once
// The goods picker of the trade kinds (TF_Cgjh_Add): goods searched by code
// or name, or by class, staged through the kind's Staging, changed in the
// kind's line editor, deleted one or all; OK copies them into the document
// being entered or into the pending one.
#include "core/dataset.h"
#include "docframe/docentry.h"
#include "docframe/docwidgetsfwd.h"
#include "docframe/pickerparts.h"

#include <QDialog>

namespace velko::doc {

class EditableDataSetModel;

// Its parent, the window that opens it, is its DocHost; to the line editor
// it opens it is the StagingHost.
class DocPicker : public GoodsPicker {
    Q_OBJECT
public:
    DocPicker(const DocKind& kind, const DocForms& forms, QWidget* parent = nullptr);
    ~DocPicker() override;

    void FormActivate();
    void cxPageChange();
    void hcjSx();
    void btnSeleClick();
    void btnModiClick();
    void btnDelClick();
    void btnRDelAllClick(); // "删除全部(&Z)"
    void btnOKClick();
    DataSet& goods() { return m_goods; }

    QLineEdit* tkey = nullptr;
    QLineEdit* tsl = nullptr;
    QCheckBox *chkCk = nullptr, *chkGhs = nullptr;
    QTabWidget* cxPage = nullptr;
    QTreeWidget* DBTreeView = nullptr;
    Grid* goodsGrid = nullptr;
    Grid* cxGrid1View = nullptr;
    QPushButton *btnSele = nullptr, *btnAdd = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnOK = nullptr,
                *btnCancel = nullptr;
    QLabel* Label5 = nullptr;
    // The staged grid's pop-up menu: 修改(&X), 删除(&Y), 删除全部(&Z).
    QMenu* stagedMenu = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The document window that opened the picker, and the document it
    // serves there: the entry (null without a window).
    DocHost* host() const { return hostOf<DocHost>(this); }
    DocEntry* entry() const;
    // OK's write: into the document being entered, or the pending one;
    // false when that one is pending no more (the refusal was shown).
    bool commitStaged();
    QString closeQuestion() const override { return QStringLiteral("当前单据还未保存，是否保存？"); }
    bool takeOnClose() override { return commitStaged(); }
    void closed() override;
    const DocKind& m_kind;
    DocForms m_forms;
    bool m_pending = false; // serving the pending tab (gDjMode tag + "sh")
    DocHeader m_pendingHeader;
    DataSet m_goods;
    GoodsListSql m_sql;
    DataSetModel* m_goodsModel = nullptr;
    EditableDataSetModel* m_stagedModel = nullptr;
    bool m_enterMarker = false; // an Enter of the search box still to be released in the grid
};

} // namespace velko::doc
