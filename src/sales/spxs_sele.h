#pragma once
// The line editor of sales: the frame's editor with the price chooser beside
// the price and, for operators who may change it, the cost per base unit.
#include "sales/priceeditor.h"

class QLabel;

namespace velko {

class TF_Spxs_Sele : public SalesPriceEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(QWidget* parent = nullptr);

    // "基本单位成本价：", shown with cs_cs002 on and the right xsgl 15.
    QLineEdit* tcbj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadCost();
    QLabel* lcbj = nullptr;
};

} // namespace velko
