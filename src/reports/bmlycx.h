/*
 * Declares a report window that keeps five result sets, a current view and a requisition kind as
 * state of its own. The accessors return references to the members, not copies, so a caller that
 * reopens a set changes what the window holds, and no reference may outlive the window.
 */
#pragma once
// 部门领用查询: the approved requisitions, department returns and scrap
// reports of a period as documents, as totals per department and goods, and
// as stock-ledger lines; preview, print, export and un-approval from the
// documents list.
#include "core/dataset.h"
#include "reports/partnersql.h"
#include "reports/reportparts.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velko {
class Grid;
}

namespace velko::reports {

class PickerPanel;

class TF_Bmlycx : public ReportWindow {
    Q_OBJECT
public:
    enum class View { Djb, Hzb, Mxb };
    explicit TF_Bmlycx(QWidget* parent = nullptr);
    ~TF_Bmlycx() override;

    void FormActivate() override;
    // Forwards the search call of the base class, so code that knows just ReportWindow runs the
    // same search as btnSearch5Click.
    void btnSearch1Click() override { btnSearch5Click(); }
    void btnSearch5Click();
    void setView(View v);
    View view() const { return m_view; }
    void setKind(const QString& kind); // "LY", "LT", "LF" or empty; queries
    void btnBmOKClick();
    void btn_Chakan5Click();
    void btn_UnChk5Click();
    void btn_Prin5Click();
    void btn_Export5Click();
    void setDjb5();
    void setHzb5();

    DataSet& documents() { return m_djb; }
    DataSet& documentLines() { return m_djb2; }
    DataSet& totals() { return m_hzb; }
    DataSet& totalLines() { return m_hzb2; }
    DataSet& ledgerLines() { return m_mxb; }
    // These pointers and the widget pointers below are null until assigned, so nothing may
    // dereference them before that.
    Grid *cxGrid51 = nullptr, *cxGrid52 = nullptr, *cxGrid53 = nullptr, *cxGrid54 = nullptr, *cxGrid5 = nullptr;
    PickerPanel* cxPanelBm = nullptr;

    QDateEdit *tdate51 = nullptr, *tdate52 = nullptr;
    QPushButton *btnMenu5 = nullptr, *btnBm5 = nullptr, *btnSearch5 = nullptr, *btn_Chakan5 = nullptr,
                *btn_Guolv5 = nullptr, *btn_UnChk5 = nullptr, *btn_Prin5 = nullptr, *btn_Export5 = nullptr,
                *btn_Exit5 = nullptr;
    QMenu *dateMenu = nullptr, *PopupMenu_FilterLy = nullptr;
    QLineEdit *tBmmc5 = nullptr, *tkey5 = nullptr;
    QRadioButton *rHzb5 = nullptr, *rMxb5 = nullptr, *rDjb5 = nullptr;
    QLabel* lName = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    BmlyQuery query();
    Grid* mainGrid() const;
    QString currentNumber() const;
    void applyColumns();

    DataSet m_djb, m_djb2, m_hzb, m_hzb2, m_mxb;
    // A BoundStmt carries the SQL text together with its parameters, so the kept statement still
    // has the values it was built with.
    BoundStmt m_djbStmt;
    QString m_kind;
    // A new window starts in the Djb view, before setView is called.
    View m_view = View::Djb;
    QStackedWidget* m_stack = nullptr;
    QFrame *RzPanel3 = nullptr, *RzPanel4 = nullptr;
    bool m_settingUp = false;
};

} // namespace velko::reports
