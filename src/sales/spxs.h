#pragma once
// The sales window: the document frame's window for the sale kind, with the
// whole-document discount and the whole sale taken over from a receipt.
#include "docframe/docwindow.h"

class QLineEdit;
class QPushButton;

namespace velko {

class TF_Spxs : public doc::DocWindow {
    Q_OBJECT
public:
    explicit TF_Spxs(QWidget* parent = nullptr);

    // "整单折扣": the discount typed applies to the operator's lines at once.
    QLineEdit* tdzl = nullptr;
    void tdzlChange();
    // The whole sale of receipt `srcDjh` into the entry (activation with gZdxsDjh set).
    void copyWholeSale(const QString& srcDjh);
    // With cs_xsyh "1" the employee list puts the customer's own salesmen first.
    void fillSalesmen();
    // "添加赠品": gift lines for the sale being entered, or for the pending sale.
    QPushButton *btnZpAdd = nullptr, *btnZpAdd2 = nullptr;
    void btnZpAddClick();
    void btnZpAdd2Click();

    // A discount the box shows that the lines do not hold (0, nothing) is
    // refused, naming the box, before anything is saved.
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* e) override;
};

inline const QString kDocDiscountRefusal = QStringLiteral("整单折扣必须大于0，不打折请输入1！");

// With cs_xsyh "1" the employee list of a sales window puts the customer's
// own salesmen first: at each new document and each customer picked.
void followSalesmen(doc::DocWindow& w);

// The names under which the sale's windows are registered.
const doc::DocForms& spxsForms();

} // namespace velko
