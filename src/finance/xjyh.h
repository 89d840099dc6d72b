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
    ~TF_Xjyh() override;

    QPushButton *btn_ChaKan = nullptr, *btn_Chuk = nullptr, *btn_Rukuan = nullptr, *btn_Yhzz = nullptr,
                *btn_Modi = nullptr, *btn_Dele = nullptr, *btn_Check = nullptr, *btn_Qcjz = nullptr,
                *btn_Export0 = nullptr, *btn_Prin = nullptr, *btn_Exit = nullptr;
    QPushButton *btn_Cxjs = nullptr, *btn_UnChk = nullptr, *btn_Export = nullptr, *btn_Prin2 = nullptr,
                *btn_Exit2 = nullptr;
    QComboBox *comYhzh = nullptr, *comYhzh2 = nullptr;
    QLineEdit *tKey1 = nullptr, *tKey2 = nullptr;
    void FormActivate() override;
    void btnSearch1Click() override;
    void btnSearch2Click() override;
    void checkDj(const QString& number);
    void btn_CheckClick();
    void btn_UnChkClick();
    void btn_CxjsClick();
    void btn_DeleClick();
    void btn_ModiClick();
    void btn_ChukClick();
    void btn_RukuanClick();
    void btn_YhzzClick();
    void btn_QcjzClick();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_Export0Click();
    void btn_ExportClick();

private:
    QWidget* buildPending();
    QWidget* buildStatistics();
    QList<SearchField> searchFields(QComboBox*& account, const char* accountName, QLineEdit*& key,
                                    const char* keyName);
    void addEntry(QDialog& dlg);
};

} // namespace velko
