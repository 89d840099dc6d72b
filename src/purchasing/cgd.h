#pragma once
// The purchase order window: the order window of the document frame on the
// purchase order kind.
#include "docframe/orderwindow.h"

namespace velko {

class TF_Cgd : public doc::OrderWindow {
    Q_OBJECT
public:
    explicit TF_Cgd(QWidget* parent = nullptr);
};

// The names under which the order's windows are registered.
const doc::DocForms& cgdForms();

} // namespace velko
