#pragma once
// 进销存差额核对: repairs the stock ledger of goods whose summary in cost
// mode does not add up, then runs the summary's search again.
#include "reports/reportparts.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace velko::reports {

class TF_Jxchz;

class TF_Jxctj_Cehd : public ReportDialog {
    Q_OBJECT
public:
    explicit TF_Jxctj_Cehd(TF_Jxchz* summary);

    void FormActivate() override;
    void btnSaveClick();

    QLineEdit* tmsg = nullptr;
    QDateEdit* tdate1 = nullptr;
    QComboBox *comFw = nullptr, *comCk = nullptr;
    QCheckBox *chkJg = nullptr, *chkZero = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

protected:
    void confirm() override;

private:
    TF_Jxchz* m_summary;
};

} // namespace velko::reports
