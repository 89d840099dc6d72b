#pragma once
// The pieces the partner reports share: the picker panel over a list of
// partners (or departments), the kind filter on the loaded rows, the copy of
// a document number, and the window that shipment cost, the statements, the
// gross profit and the receipt and issue statistics are made of.
#include "core/dataset.h"
#include "reports/partnersql.h"
#include "reports/reportparts.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velko {
class Grid;
}

namespace velko::reports {

// A panel with a list to pick from: filtered by what is typed into the
// partner box outside it (each key release shows the panel), or by its own
// key box; 确定 and a double click report the current row.
class PickerPanel : public QFrame {
    Q_OBJECT
public:
    struct Columns {
        QList<QPair<QString, QString>> shown; // field, caption
        QStringList filterOn;                 // fields the typed text is looked for in
    };
    // `outerBox`: the box whose typing filters (nullptr: a key box of the panel's own
    // with `keyLabel`).
    PickerPanel(QWidget* window, const char* name, Columns cols, QLineEdit* outerBox,
                const QString& keyLabel = {});
    ~PickerPanel() override;

    void load(const QString& sql, const SqlParams& params = {});
    void showPanel();
    void setFilterText(const QString& text);
    DataSet& list() { return m_list; }
    Grid* grid() const { return m_grid; }
    QLineEdit* keyBox() const { return m_key; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* exitButton() const { return m_exit; }
    // The row under the cursor, -1 when none.
    int currentRow() const;
    QString currentText(const QString& field) const;

signals:
    void picked();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    DataSet m_list;
    Columns m_cols;
    QLineEdit* m_outer;
    QLineEdit* m_key = nullptr;
    Grid* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_exit = nullptr;
};

// The kind filter "数据过滤": items of (caption, gl_flag); an empty flag shows
// every loaded row. It filters the grid's rows without a query.
QMenu* addKindFilter(QPushButton* button, Grid* grid, const QList<QPair<QString, QString>>& items,
                     std::function<bool()> enabled = {});
void clearKindFilter(Grid* grid);

// "复制单据号(&Z)" on the right button over `grid`, while `number` gives one.
void installNumberCopy(Grid* grid, std::function<QString()> number);
void copyNumber(const QString& djh);

// The list print over every loaded row, whatever the kind filter shows;
// nothing while the grid has no rows unless `evenEmpty`.
bool printAllRows(Grid* grid, const QString& templateFile, const QString& datasetName,
                  const QMap<QString, QString>& vars, QWidget* parent, bool evenEmpty = false);

// What tells the partner windows apart.
struct PartnerReportSpec {
    QString name, title;
    PartnerSide side = PartnerSide::Customer;
    bool departments = true;   // the picker also lists departments as "d" + code
    bool filterOnCode = false; // typing also matches the code
    QString partnerLabel, keyLabel = QStringLiteral("商品名称或编码：");
    bool classFilter = false, warehouse = false, pages = false, employee = false;
    QString classBoxAtStart; // what the class box reads at activation
    QList<QPair<QString, QString>> kinds; // the kind filter's items
    QStringList previewPrefixes;
};

class PartnerReportWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit PartnerReportWindow(PartnerReportSpec spec, QWidget* parent = nullptr);
    ~PartnerReportWindow() override;

    void FormActivate() override;
    void btnSearch1Click() override { btnSearch2Click(); }
    void btnSearch2Click();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btnKhOKClick();

    DataSet& detail() { return Q_Rktj; }
    DataSet& summary() { return Q_Sum; }
    Grid* detailGrid() const { return cxGrid1View; }
    Grid* summaryGrid() const { return cxGrid2View; }
    bool summaryPage() const;
    // The code of the partner last picked (gKhSn or gGhsSn).
    QString& partnerCode() const;
    PickerPanel* picker() const { return m_picker; }
    QMenu* kindMenu() const { return m_kindMenu; }
    PartnerQuery query() const;

    QPushButton *btn_ChaKan = nullptr, *btn_GuoLv = nullptr, *btn_Export = nullptr, *btn_Prin = nullptr,
                *btn_Exit = nullptr, *btnGhsSele = nullptr, *btnSearch2 = nullptr, *btnMenu = nullptr;
    QRadioButton *rDjb = nullptr, *rHzb = nullptr;
    QLineEdit *tGhsName = nullptr, *tKey = nullptr, *tsplb = nullptr;
    QComboBox *comCk = nullptr, *comUser = nullptr;
    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr;
    QMenu* dateMenu = nullptr;
    ClassPanel* classPanel = nullptr;

protected:
    virtual BoundStmt detailSql(const PartnerQuery& q) const = 0;
    virtual BoundStmt summarySql(const PartnerQuery& q) const { (void)q; return {}; }
    // Captions, formats and the columns and buttons the rights allow.
    virtual void detailColumns() = 0;
    virtual void summaryColumns() {}
    virtual void applyRights() = 0;
    virtual void printList() = 0;
    // The list SQL of the picker (the customer or supplier union by default).
    virtual QString pickerSql() const;
    // "date1", "date2" of the print.
    QMap<QString, QString> dateVars() const;

    PartnerReportSpec m_spec;
    DataSet Q_Rktj, Q_Sum;
    Grid* cxGrid1View = nullptr;
    Grid* cxGrid2View = nullptr;

private:
    QString currentNumber() const;
    void setPage(bool summary);

    PickerPanel* m_picker = nullptr;
    QMenu* m_kindMenu = nullptr;
    QStackedWidget* m_stack = nullptr;
    bool m_settingUp = false;
};

} // namespace velko::reports
