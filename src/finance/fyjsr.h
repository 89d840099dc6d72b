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

    QPushButton *btn_Zjsr = nullptr, *btn_Zjfy = nullptr, *cxButton1 = nullptr, *cxButton2 = nullptr,
                *btn_ChaKan2 = nullptr;
    QComboBox *comFylx = nullptr, *comDept = nullptr, *comFylx2 = nullptr, *comDept2 = nullptr;
    QLineEdit* tkey = nullptr;
    void checkDj(const QString& number);
    void btn_ZjfyClick() { addEntry(false); }
    void btn_ZjsrClick() { addEntry(true); }
    void btn_ModiClick() override;
    void btn_DeleClick() override;
    void btn_CheckClick() override;
    void btnRChkClick();
    void btn_UnChkClick() override;
    void btn_ChaKan2Click();

private:
    QWidget* buildPending();
    QWidget* buildStatistics();
    QList<SearchField> filterFields(QComboBox*& type, const char* typeName, QComboBox*& dept, const char* deptName);
    ListQuery listQuery(const BoundGrid& list, const QDate& from, const QDate& to) const override;
    void printVoucher(qint64 id) override;
    void addEntry(bool income);
    // The entry dialog for a new entry (`id` 0) or pending entry `id`, then
    // its print, the filters and the list again.
    void runEntry(const QString& mode, bool income, qint64 id);
};

} // namespace velko
