#pragma once
// The cash and bank book (TF_Xjyh, "现金银行"): page "现金银行" with the
// pending cash entries (add, modify, delete, approve, voucher, print,
// export, the accounts window), page "现金银行统计" with the approved
// movements in detail or per account (un-approve, recompute, print, export).
// Kept for the run; every opening sets it up afresh.
#include "finance/cash_pages.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace velko {

class TF_Xjyh : public CashTwoPageWindow {
    Q_OBJECT
public:
    explicit TF_Xjyh(QWidget* parent = nullptr);

    QPushButton *btn_Chuk = nullptr, *btn_Rukuan = nullptr, *btn_Yhzz = nullptr, *btn_Qcjz = nullptr;
    QPushButton *btn_Cxjs = nullptr, *btn_Prin2 = nullptr, *btn_Exit2 = nullptr;
    QComboBox *comYhzh = nullptr, *comYhzh2 = nullptr;
    QLineEdit *tKey1 = nullptr, *tKey2 = nullptr;
    void checkDj(const QString& number);
    void btn_CheckClick() override;
    void btn_UnChkClick() override;
    void btn_CxjsClick();
    void btn_DeleClick() override;
    void btn_ModiClick() override;
    void btn_ChukClick();
    void btn_RukuanClick();
    void btn_YhzzClick();
    void btn_QcjzClick();

private:
    QWidget* buildPending();
    QWidget* buildStatistics();
    QList<SearchField> searchFields(QComboBox*& account, const char* accountName, QLineEdit*& key,
                                    const char* keyName);
    ListQuery listQuery(const BoundGrid& list, const QDate& from, const QDate& to) const override;
    void printVoucher(qint64 id) override;
    void addEntry(QDialog& dlg);
};

} // namespace velko
