#pragma once
// The line editor of sales returns: the frame's editor with the return
// price, the price chooser beside it and the customer's purchases of the goods.
#include "sales/priceeditor.h"

namespace velko {

class TF_Xsth_Sele : public SalesPriceEditor {
    Q_OBJECT
public:
    explicit TF_Xsth_Sele(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace velko
