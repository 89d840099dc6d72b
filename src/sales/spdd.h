#pragma once
// The sales order window: the order window of the document frame on the
// sales order kind, named as the sale's (customer box tkh, number gldjh),
// without the new-goods command.
#include "docframe/docpicker.h"
#include "docframe/orderwindow.h"
#include "sales/priceeditor.h"

namespace velko {

class TF_Spdd : public doc::OrderWindow {
    Q_OBJECT
public:
    explicit TF_Spdd(QWidget* parent = nullptr);
};

// The names under which the sales order's windows are registered.
const doc::DocForms& spddForms();

class TF_Spdd_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Spdd_Add(QWidget* parent = nullptr);
};

class TF_Spdd_Sele : public SalesPriceEditor {
    Q_OBJECT
public:
    explicit TF_Spdd_Sele(QWidget* parent = nullptr);

protected:
    // The price and its chooser are typed only with "销售时允许修改销售单价"
    // (when the price is shown at all).
    void showEvent(QShowEvent* e) override;
};

} // namespace velko
