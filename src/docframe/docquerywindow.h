#pragma once
// The query window of approved documents and their returns (the purchase
// query and the sales query): document list with the lines of the selected
// document, per-goods summary with its drill-down, flat detail; date menu,
// kind filter, advanced search; viewing and printing documents, printing and
// exporting the views, un-approval through the posting engine, header
// change, whole return and payment through the registered windows.
// A query is a QuerySpec; the window is the same.
#include "core/dataset.h"
#include "docframe/docquery.h"
#include "docframe/docwidgetsfwd.h"

#include <QDialog>
#include <QMap>
#include <functional>

namespace velko::doc {

using Columns = QList<QPair<QString, QString>>;

struct QuerySpec {
    const QueryKind* kind = nullptr;
    QString title;
    QString keyLabel;          // "按供货商/单据号/单据备注查询："
    QString partyColumn;       // "ghs_name" / "kh_name" of the list
    QString inName, outName;   // kind-filter items: "进货单", "退货单"
    QString rightGroup;        // "cggl" / "xsgl"
    QString payForm, payLabel, payRefusal, payMenu; // TF_Yfkgl_Fk, 采购付款, ...
    int payRight = 5;
    QString headerForm;        // TF_ModiDateJh / TF_ModiDateXs
    QString returnNotAllowed;  // text after the number: "不能退货，只有“CJ”开头的单据才能退货！"
    Columns listCols, linesCols, sumCols, drillCols, detailCols;
    QStringList exportMenu1, exportMenu2; // items of the list and summary views
    QString listTemplate, listDataName, sumTemplate, sumDataName, detailTemplate, detailDataName;
    // Document print: template file and setPrinVars kind word by number prefix.
    std::function<QPair<QString, QString>(const QString& prefix)> docTemplate;
    std::function<void(const QString& djh)> unCheck; // by prefix
};

class DocQueryWindow : public QDialog {
    Q_OBJECT
public:
    explicit DocQueryWindow(QuerySpec spec, QWidget* parent = nullptr);
    ~DocQueryWindow() override;

    enum View { Djb = 0, Hzb = 1, Mxb = 2, Extra = 3 };

    // The set-up of an opening (the main window or the tests).
    void FormActivate();
    void search();
    void setView(View v);
    View view() const { return m_view; }
    QueryFilter filter() const;
    void setKindFilter(const QString& kind);
    void setDates(const QDate& from, const QDate& to);
    // The number of the current row of the visible view; empty without rows.
    QString currentNumber() const;

    // Actions.
    void btn_ChaKanClick();
    void btn_LxdyClick();
    void btn_PrinClick();
    void btn_ExportClick(int item = -1);
    void btn_UnChkClick();
    void btn_UnChkAllClick();
    void btn_ZdthClick();
    void btn_FukuanClick();
    void btn_DateClick();
    void btnGjcxClick();

    DataSet& listSet() { return m_list; }
    DataSet& linesSet() { return m_lines; }
    DataSet& sumSet() { return m_sum; }
    DataSet& drillSet() { return m_drill; }
    DataSet& detailSet() { return m_detail; }
    Grid* listGrid() const { return cxGrid2; }
    Grid* linesGrid() const { return cxGrid3; }
    Grid* sumGrid() const { return cxGrid4; }
    Grid* drillGrid() const { return cxGrid1; }
    Grid* detailGrid() const { return cxGrid5; }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    QLineEdit* keyEdit() const { return tchkKey; }
    QRadioButton* viewRadio(View v) const;
    QMenu* dateMenu() const { return m_dateMenu; }
    QMenu* kindMenu() const { return m_kindMenu; }

protected:
    // A fourth view (the sales chart): its radio caption, panel and search.
    void addExtraView(const QString& caption, QWidget* panel, std::function<void()> onSearch);
    const QuerySpec& spec() const { return m_spec; }
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildLayout();
    Grid* makeGrid(DataSet& ds, DataSetModel*& model, const Columns& cols);
    void applyColumns(Grid* g, const Columns& cols);
    void refreshLines();
    void refreshDrill();
    void applyVisibility();
    void printDocument(const QString& djh, bool direct);
    QString numberOfRow() const;

    QuerySpec m_spec;
    View m_view = Djb;
    QString m_kindFilter, m_ckFilter, m_opFilter, m_classFilter;
    bool m_directPrint = false, m_continuous = false;
    bool m_activated = false;

    DataSet m_list, m_lines, m_sum, m_drill, m_detail;
    DataSetModel *m_listModel = nullptr, *m_linesModel = nullptr, *m_sumModel = nullptr, *m_drillModel = nullptr,
                 *m_detailModel = nullptr;
    Grid *cxGrid1 = nullptr, *cxGrid2 = nullptr, *cxGrid3 = nullptr, *cxGrid4 = nullptr, *cxGrid5 = nullptr;
    QLabel *m_linesLabel = nullptr, *m_drillLabel = nullptr;
    QComboBox *comRq = nullptr, *comSort = nullptr;
    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr;
    QLineEdit* tchkKey = nullptr;
    QPushButton* btnMenu = nullptr;
    QMenu *m_dateMenu = nullptr, *m_kindMenu = nullptr;
    QRadioButton *rDjb = nullptr, *rHzb = nullptr, *rMxb = nullptr, *rExtra = nullptr;
    QStackedWidget* m_stack = nullptr;
    QMap<QString, QPushButton*> m_buttons;
    std::function<void()> m_extraSearch;
};

} // namespace velko::doc
