#pragma once
// The expense (TF_Fyjsr_Add, "费用信息") and income (TF_Fyjsr_Add1, "收入信息")
// entry dialogs as one class. gOpenMode "fy_add" or "fy_modi" on opening; a
// save writes the number into gOpenMode and "ok" into gDlgResult; a save by
// the print button leaves the entry's id in gPrinDjh for the window to print.
#include "finance/cash_entry.h"

#include <memory>

class QToolButton;

namespace velko {

class PickBackEntry;

class TF_Fyjsr_Add : public CashEntryDialog {
    Q_OBJECT
public:
    // `id`: the pending entry modified (0 adds one).
    TF_Fyjsr_Add(bool income, qint64 id, QWidget* parent = nullptr);
    ~TF_Fyjsr_Add() override;

    QComboBox *comFy = nullptr, *comUser = nullptr, *comYhzh = nullptr, *comDept = nullptr;
    QToolButton* btnType = nullptr;
    QDoubleSpinBox* tfyje = nullptr;
    QDateEdit* dateCg = nullptr;
    QLineEdit* tnote = nullptr;

    void btnTypeClick();
    void btnPrinClick() override;
    FyEntry entry() const;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    void fillTypes();
    void fillDepts();
    void comDeptPropertiesChange();
    bool m_income;
    qint64 m_id;
    QString m_number;
    bool m_printing = false;
    std::unique_ptr<PickBackEntry> m_typeBack, m_deptBack;
};

} // namespace velko
