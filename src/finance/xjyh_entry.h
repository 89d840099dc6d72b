#pragma once
// The cash entry dialogs of the cash book: payment (TF_Xjyh_Ck, "出款") and
// receipt (TF_Xjyh_Jk, "进款") as one class with its kind, and the transfer
// (TF_Xjyh_Zz, "转账"). gOpenMode reads "add" or "modi" on opening; a save in
// add mode hands the new number back in gOpenMode.
#include "finance/cash_entry.h"

namespace velko {

class TF_Xjyh_Cash : public CashEntryDialog {
    Q_OBJECT
public:
    // `id`: the pending row modified (0 in add mode).
    TF_Xjyh_Cash(CashKind kind, qint64 id, QWidget* parent = nullptr);

    QComboBox *comYhzh = nullptr, *comUser = nullptr;
    QDoubleSpinBox* tfyje = nullptr;
    QLineEdit* tnote = nullptr;
    QDateEdit* dateCg = nullptr;

    void btnPrinClick() override;
    CashEntry entry() const;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    CashKind m_kind;
    qint64 m_id;
    QString m_number;
};

class TF_Xjyh_Zz : public CardDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Zz(QWidget* parent = nullptr);

    QComboBox *comYhzh = nullptr, *comYhzh1 = nullptr, *comUser = nullptr;
    QDoubleSpinBox* tfyje = nullptr;
    QLineEdit* tnote = nullptr;
    QDateEdit* dateCg = nullptr;

protected:
    void FormActivate() override;
    void btnSaveClick() override;
};

} // namespace velko
