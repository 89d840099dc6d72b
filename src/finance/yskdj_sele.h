#pragma once
// The entry dialog of a voucher (TF_Yskdj_Sele 增加应收款 / 修改应收款 and its
// twins of the other three kinds): number previewed for the date and drawn
// at save, amount, account and round-off (receipts and payments), employee,
// note and 保存后打印.
#include "core/cardframe.h"
#include "finance/ysyfkind.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace velko::fin {

class TF_Yskdj_Sele : public CardDialog {
    Q_OBJECT
public:
    TF_Yskdj_Sele(const VoucherKind& kind, CardMode mode, QWidget* parent = nullptr);

    // Add: the party picked in the list window. Modify: the voucher.
    void setParty(const QString& sn, const QString& name);
    void setVoucher(const QString& djh);
    // The number saved; empty until a save passed.
    const QString& savedNumber() const { return m_saved; }
    bool printAfter() const;

    QLabel *lblDjh = nullptr, *lblParty = nullptr;
    QDateEdit* dateCg = nullptr;
    QLineEdit *tye = nullptr, *tgsj = nullptr, *tmlje = nullptr, *tnote = nullptr;
    QComboBox *comUser = nullptr, *comYhzh = nullptr;
    QCheckBox* chkDy = nullptr;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    void dateCgChange();

    const VoucherKind& m_kind;
    QString m_partySn, m_partyName, m_djh, m_saved;
};

} // namespace velko::fin
