#pragma once
#include <QHash>
// The pieces every stock and partner report window is made of: the goods
// class panel whose confirmed class filters, the warehouse combo with
// "所有仓库" and the operator's binding, the goods-key box, the preview of a
// listed document by its number's prefix, and print and export of a grid
// that do nothing while it has no rows.
#include "core/dataset.h"

#include <QDialog>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;

namespace velko {
class ClassTree;
class DataSet;
class DataSetModel;
class Grid;
}

namespace velko::reports {

// The class panel RzPanel_GClass: opened by a click into the read-only box
// "商品类别："; 确定 (or a double click) puts the class into the box, keeps it
// as the filter, hides the panel and reports `confirmed`; 退出 hides it and
// the filter stays the class confirmed last (not the node left selected).
class ClassPanel : public QFrame {
    Q_OBJECT
public:
    ClassPanel(QLineEdit* box, QWidget* window);

    // Reloads the tree, selects and expands its first leaf, then the root,
    // and forgets the confirmed class.
    void reset();
    // gc_sn of the confirmed class; empty for none or the root.
    QString classSn() const { return m_sn; }
    void showPanel();

    ClassTree* tree() const { return DBTreeView; }
    QPushButton* okButton() const { return btnOk2; }
    QPushButton* exitButton() const { return btnExit2; }

    void btnOk2Click();
    void btnExit2Click();

signals:
    void confirmed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* m_box;
    ClassTree* DBTreeView = nullptr;
    QPushButton* btnOk2 = nullptr;
    QPushButton* btnExit2 = nullptr;
    QString m_sn;
};

// A tool-bar button that never becomes the dialog's default, added to `bar`.
QPushButton* addToolButton(QWidget* parent, QBoxLayout* bar, const char* name, const QString& text);
// A check box of the tool bar, added to `bar`.
QCheckBox* addToolCheck(QWidget* parent, QBoxLayout* bar, const char* name, const QString& text);

// The filter bar of the stock reports: "查询日期：" with the period row and its
// menu, "商品类别：" with the class panel, "仓库：", "商品相关信息：" and
// "查询(F2)". Every preset, a confirmed class and the button run `search`.
struct StockFilterBar {
    QDateEdit *from = nullptr, *to = nullptr;
    QPushButton* menuButton = nullptr;
    QMenu* menu = nullptr;
    QLineEdit* classBox = nullptr; // tsplb
    ClassPanel* classPanel = nullptr;
    QComboBox* warehouse = nullptr; // comCk
    QLineEdit* key = nullptr;       // tkey
    QPushButton* search = nullptr;  // btnSearch1
};
StockFilterBar addStockFilterBar(QBoxLayout* root, QWidget* window, std::function<void()> search);

// The shape of a report window: set up afresh at every opening (not when a
// dialog it opened closes), F2 searches, Esc closes.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void FormActivate() = 0;
    virtual void btnSearch1Click() = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The common start of an activation: key and class box cleared, 精确查询
    // off, or on with the goods handed over in gMxGoodsSn as the key (then
    // cleared); this month; the warehouses; the class tree reset. True when
    // a goods was handed over.
    bool resetFilters(const StockFilterBar& f, QCheckBox* exact);
};

struct GoodsFilter;

// A stock report over the filter bar (进销存汇总, 进销存明细): a tool bar, the
// bar's widgets under the names the windows use, read into a query, and the
// result grid below, printed with the list and exported.
class StockReportWindow : public ReportWindow {
    Q_OBJECT
public:
    // `listName`: the list print's template and dataset.
    StockReportWindow(const char* objectName, const QString& title, const QString& listName, QWidget* parent);
    ~StockReportWindow() override;

    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr;
    QPushButton* btnMenu = nullptr;
    QMenu* dateMenu = nullptr;
    QLineEdit *tsplb = nullptr, *tkey = nullptr;
    QComboBox* comCk = nullptr;
    ClassPanel* classPanel = nullptr;
    QPushButton* btnSearch1 = nullptr;
    QPushButton *btn_Prin = nullptr, *btn_Export = nullptr, *btn_Exit = nullptr;

    DataSet& result() { return m_result; }
    const DataSet& result() const { return m_result; }
    Grid* grid() const { return m_grid; }
    // The set-up of an opening, whose presets do not search, then one search.
    void FormActivate() final;
    void btnSearch1Click() final;
    // The list print with the warehouse and the period.
    void btn_PrinClick();
    void btn_ExportClick();

protected:
    // The window's part of an opening and of a search.
    virtual void setUp() = 0;
    virtual void search() = 0;
    struct Tool {
        QPushButton** into; // the window's member
        const char* name;
        QString text;
        std::function<void()> click;
    };
    // "打印", "导出" and "退出", where the window has them.
    Tool printTool();
    Tool exportTool();
    Tool exitTool();
    struct Check {
        QCheckBox** into;
        const char* name;
        QString text;
    };
    // The window's rows: the tool bar (`tools`, a gap, `checks`), the filter
    // bar searching through btnSearch1Click, then the grid `gridName` over
    // result(), whose `design` runs whenever the result is reset.
    void addRows(const QList<Tool>& tools, const QList<Check>& checks, const char* gridName,
                 std::function<void()> design);
    // The period, key, warehouse and class into `q`, 精确查询 from `exact`.
    void readFilters(GoodsFilter& q, const QCheckBox* exact) const;

    StockFilterBar m_filters;

private:
    bool m_settingUp = false;
    DataSet m_result;
    Grid* m_grid = nullptr;
    QString m_listName;
};

// The shape of a report's small dialog: set up at every opening, F5 is its
// confirmation, Esc closes it.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void FormActivate() = 0;

protected:
    virtual void confirm() = 0;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A report grid over `ds` (not owned; must outlive the grid): footer shown,
// headers two lines high for the band captions; the grid takes its model
// down when it goes, before the data set.
Grid* makeReportGrid(QWidget* parent, const char* name, DataSet& ds);

// Fills a warehouse combo: "所有仓库" (code "-1") first, then every
// warehouse by id, or only the operator's own when bound; the first selected.
void fillReportCk(QComboBox* combo);
// A dialog's warehouse combo: "所有仓库" (code "-1") first and every
// warehouse, or, for an operator bound to warehouses, only his, without
// "所有仓库"; the first selected.
void fillDialogCk(QComboBox* combo);
// The selected warehouse's code ("-1" for all).
QString reportCkCode(QComboBox* combo);

// The goods-key box "商品相关信息：" with the key filter.
QLineEdit* makeKeyEdit(QWidget* parent, const char* name = "tkey");

// Previews the document `djh` with its own template, chosen by the first
// two letters of the number (the print-style chooser first for sales and
// purchase receipts where the settings ask for it; the templates without
// cost prices for operators who may not see them). False for a prefix
// without a preview (an opening entry has no number).
bool previewListedDocument(const QString& djh, QWidget* parent, bool askStyle = true);
// The template, print kind and line kind of a prefix; empty template for none.
struct PreviewKind {
    QString templateFile, printKind, lineKind;
};
PreviewKind previewKindOf(const QString& prefix);

// The list print of a report grid with "ckName", "date1", "date2" and the
// company; nothing when the grid has no rows. True when printed.
bool printReportGrid(const Grid* grid, const QString& templateFile, const QString& datasetName,
                     const QMap<QString, QString>& vars, QWidget* parent);
// The Excel export of a report grid; nothing when it has no rows (unless
// `evenEmpty`).
void exportReportGrid(Grid* grid, bool evenEmpty = false);

// Captions, order, formats and visibility of a report grid's columns: the
// listed fields in order, every other hidden; quantity fields get the
// quantity format and a sum, amount fields the amount format and a sum,
// `countField` the row count after "记录数：".
struct ReportColumns {
    QList<QPair<QString, QString>> columns; // field, caption
    QStringList qty, amount, price;          // price: formatted, no sum
    QString countField;
    QString countPrefix = QStringLiteral("记录数：");
    QHash<QString, QString> bands; // field -> the band it sits under
};
void applyReportColumns(Grid* grid, const ReportColumns& cols);
// The columns of a banded grid: each band's columns in order, under it.
struct ReportBand {
    QString caption;
    QList<QPair<QString, QString>> columns; // field, caption
};
ReportColumns bandedColumns(const QList<ReportBand>& bands);
// Shows or hides a column the grid has (nothing for one it lacks).
void showColumn(Grid* grid, const QString& field, bool on);

} // namespace velko::reports
