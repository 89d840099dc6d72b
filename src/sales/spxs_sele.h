#pragma once
// The line editor of sales: the frame's editor with the price chooser beside
// the price and, for operators who may change it, the cost per base unit.
#include "docframe/docwidgets.h"

class QPushButton;

namespace velko {

class TF_Spxs_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(QWidget* parent = nullptr);

    QLineEdit* tgsj = nullptr;
    QPushButton* btnSpsj = nullptr;
    // "基本单位成本价：", shown with cs_cs002 on and the right xsgl 15.
    QLineEdit* tcbj = nullptr;
    // Opens the price chooser; the chosen price goes through the price rule.
    void btnSpsjClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadCost();
    QLabel* lcbj = nullptr;
};

} // namespace velko
