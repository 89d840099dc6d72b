#pragma once
// The line editor of sales returns: the frame's editor with the return
// price, the price chooser beside it and the customer's purchases of the goods.
#include "docframe/docwidgets.h"

class QPushButton;

namespace velko {

class TF_Xsth_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Xsth_Sele(QWidget* parent = nullptr);

    QLineEdit* tgsj = nullptr;
    QPushButton* btnSpsj = nullptr;
    // Opens the price chooser; the chosen price goes through the price rule.
    void btnSpsjClick();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace velko
