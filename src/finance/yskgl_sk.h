#pragma once
// The pay-this-document dialogs: TF_Yskgl_Sk 单据收款 (a sale or sales return)
// and TF_Yfkgl_Fk 单据付款 (a purchase receipt or purchase return). The
// opener puts the document's number into gPickedSn and clears gZdxsDjh; a
// save hands the amount back in gZdxsDjh.
#include "core/cardframe.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace velko::fin {

class TF_Yskgl_Sk : public CardDialog {
    Q_OBJECT
public:
    explicit TF_Yskgl_Sk(bool customer, QWidget* parent = nullptr);

    QLabel *gldjh = nullptr, *kh_name = nullptr;
    QLineEdit *kh_ye = nullptr, *tyfje = nullptr, *tsfje = nullptr, *thkje = nullptr;
    QLineEdit *tje = nullptr, *tnote = nullptr;
    QComboBox *comUser = nullptr, *comYhzh = nullptr;
    QDateEdit* dateCg = nullptr;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    bool m_customer;
    QString m_djh;
};

} // namespace velko::fin
