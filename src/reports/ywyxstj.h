#pragma once
// 业务员销售统计: what each salesman sold (documents with their lines, goods
// totals with their ledger lines, goods lines) and the salesmen's
// commissions (summary or detail). The query dialog TF_Ywyxstj_Cx sets the
// customer, warehouse and kind filters of the first tab; warehouse and kind
// stay in force for the rest of the run.
#include "core/dataset.h"
#include "reports/reportparts.h"
#include "reports/ywytj.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace velko::reports {

class TF_Ywyxstj_Cx;

class TF_Ywyxstj : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_Ywyxstj(QWidget* parent = nullptr);
    ~TF_Ywyxstj() override;

    void FormActivate() override;
    // First tab: the statistics of the page that shows.
    void btnSearch1Click() override;
    void btn_Search1Click();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void cxPage2Change();
    // Second tab.
    void cxPageChange();
    void btnSearch2Click();
    void btn_Prin2Click();
    void btn_Export2Click();

    // The query dialog's filters in force.
    QString ckFilter() const { return m_ckName; }
    QString kindFilter() const { return m_kind; }
    // The dialog as it stands (kept while cancelled); nullptr when none.
    TF_Ywyxstj_Cx* queryDialog() const { return m_cx.get(); }

    DataSet Q_Xstj, Q_Xstj1, Q_Xstj2, Q_Xstj3, Q_Xstj4, Q_Xstj5, Q_Ckjth1;
    Grid *cxGrid1 = nullptr, *cxGrid11 = nullptr, *cxGrid2 = nullptr, *cxGrid21 = nullptr, *cxGrid3 = nullptr,
         *cxGrid4 = nullptr, *cxGrid41 = nullptr;
    QTabWidget *cxPage = nullptr, *cxPage2 = nullptr;
    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr, *tdate3 = nullptr, *tdate4 = nullptr;
    QComboBox *comUser = nullptr, *comUser1 = nullptr, *comTcfs = nullptr;
    QLineEdit* tkey = nullptr;
    QLabel *Ltkey = nullptr, *Label4 = nullptr, *spxsmx = nullptr;
    QRadioButton *rBg = nullptr, *rLr = nullptr;
    QCheckBox* chkZp = nullptr;
    QStackedWidget* m_tcStack = nullptr;
    QPushButton *btnSearch1 = nullptr, *btn_Search1 = nullptr, *btn_ChaKan = nullptr, *btn_Prin = nullptr,
                *btn_Export = nullptr, *btn_Exit = nullptr, *btnSearch2 = nullptr, *btn_Chakan2 = nullptr,
                *btn_Prin2 = nullptr, *btn_Export2 = nullptr, *btn_Exit2 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    YwyQuery query() const;
    TcQuery tcQuery() const;
    void setYwyDetailList();
    void setYwyDetailList2();
    void applyVisibility();
    QWidget* buildFirstTab();
    QWidget* buildSecondTab();

    QString m_ckName, m_kind; // the query dialog's, for the whole run
    std::unique_ptr<TF_Ywyxstj_Cx> m_cx;
    QWidget *RzPanel_Bott1 = nullptr, *RzPanel_Bott2 = nullptr;
    bool m_activating = false;
};

// The query dialog: customer picked from the list, warehouse and kind.
class TF_Ywyxstj_Cx : public ReportDialog {
    Q_OBJECT
public:
    explicit TF_Ywyxstj_Cx(QWidget* parent = nullptr);
    ~TF_Ywyxstj_Cx() override;

    void FormActivate() override;
    void tKhKeyUp();
    void btnOk2Click();
    void btnOkClick();

    QLineEdit* tKh = nullptr;
    QPushButton *btnSearch = nullptr, *btnOk2 = nullptr, *btnExit2 = nullptr, *btnOk = nullptr, *btnExit = nullptr;
    QWidget* RzPanel_Kh = nullptr;
    Grid* cxGridKhView = nullptr;
    QComboBox *comCk = nullptr, *comDj = nullptr;

protected:
    void confirm() override;
};

} // namespace velko::reports
