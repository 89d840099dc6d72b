#pragma once
// Income and expense (TF_Fyjsr, "费用及收入"): page "费用及收入" with the
// pending entries (add, modify, delete, approve all or one, voucher, print,
// export), page "费用及收入统计" with the approved entries in detail or per
// type and department (un-approve, voucher, print, export). Kept for the run.
#include "finance/cash_pages.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace velko {

class TF_Fyjsr : public CashTwoPageWindow {
    Q_OBJECT
public:
    explicit TF_Fyjsr(QWidget* parent = nullptr);
    ~TF_Fyjsr() override;

    QPushButton *btn_Zjsr = nullptr, *btn_Zjfy = nullptr, *btn_Modi = nullptr, *btn_Dele = nullptr,
                *btn_Check = nullptr, *btn_ChaKan = nullptr, *btn_Export0 = nullptr, *btn_Prin = nullptr,
                *btn_Exit = nullptr;
    QPushButton *cxButton1 = nullptr, *cxButton2 = nullptr, *btn_Export = nullptr, *btn_UnChk = nullptr,
                *btn_ChaKan2 = nullptr;
    QComboBox *comFylx = nullptr, *comDept = nullptr, *comFylx2 = nullptr, *comDept2 = nullptr;
    QLineEdit* tkey = nullptr;
    void FormActivate() override;
    void btnSearch1Click() override;
    void btnSearch2Click() override;
    void checkDj(const QString& number);
    void btn_ZjfyClick() { addEntry(false); }
    void btn_ZjsrClick() { addEntry(true); }
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRChkClick();
    void btn_UnChkClick();
    void btn_ChaKanClick();
    void btn_ChaKan2Click();
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_Export0Click();
    void btn_ExportClick();

private:
    QWidget* buildPending();
    QWidget* buildStatistics();
    QList<SearchField> filterFields(QComboBox*& type, const char* typeName, QComboBox*& dept, const char* deptName);
    void addEntry(bool income);
    // The entry dialog for a new entry (`id` 0) or pending entry `id`, then
    // its print, the filters and the list again.
    void runEntry(const QString& mode, bool income, qint64 id);
    void fillFilter(QComboBox* c);
    void refillFilters();
    void printAfterDialog();
};

} // namespace velko
