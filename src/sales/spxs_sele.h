#pragma once
// The line editor of sales: the frame's editor with the price chooser beside the price.
#include "docframe/docwidgets.h"

class QPushButton;

namespace velko {

class TF_Spxs_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele(QWidget* parent = nullptr);

    QLineEdit* tgsj = nullptr;
    QPushButton* btnSpsj = nullptr;
    // Opens the price chooser; the chosen price goes through the price rule.
    void btnSpsjClick();
};

} // namespace velko
