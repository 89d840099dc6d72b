#pragma once
// What the entry dialogs of the cash book and of income and expense share:
// their combos and the print button "打印(F4)", which a dialog shows only
// where a save does not print anyway.
#include "core/cardframe.h"
#include "finance/cash_service.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace velko {

class CashEntryDialog : public CardDialog {
    Q_OBJECT
public:
    using CardDialog::CardDialog;

    QPushButton* btnPrin = nullptr;
    virtual void btnPrinClick() = 0;

protected:
    // btnPrin after 确定; it and F4 run btnPrinClick.
    void addPrintButton();
    // At every opening: hidden where the settings print on every save.
    void showPrintButton();
    void keyPressEvent(QKeyEvent* e) override;
};

// The account combo (accounts in id order, no "all" item) and the employee
// combo (enabled employees with a name) of the entry dialogs.
void fillAccountCombo(QComboBox* box);
void fillEmployeeCombo(QComboBox* box);
// A fixed-list combo of the entry dialogs.
QComboBox* makeEntryCombo(QWidget* parent, const char* name);
// Chooses the item reading `text`; none when there is none.
void chooseByText(QComboBox* box, const QString& text);

} // namespace velko
