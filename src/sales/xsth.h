#pragma once
// The sales return window: the frame's return window for the sales return
// kind, with the whole return of a sale handed over in gZdthDjh (from the
// sale window) or picked in the sales query (F7).
#include "docframe/returnwindow.h"

namespace velko {

class TF_Xsth : public doc::ReturnWindow {
    Q_OBJECT
public:
    explicit TF_Xsth(QWidget* parent = nullptr);

protected:
    // No new goods, imports, kits, settlement, outside number or freight here.
    void adjust() override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The names under which the sales return's windows are registered.
const doc::DocForms& xsthForms();

} // namespace velko
