#pragma once
// The purchase receipt window: the document frame's window for the receipt kind.
#include "docframe/docwindow.h"

namespace velko {

class TF_Cgjh : public doc::DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget* parent = nullptr);
};

// The names under which the receipt's windows are registered.
const doc::DocForms& cgjhForms();

} // namespace velko
