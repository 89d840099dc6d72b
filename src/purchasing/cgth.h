#pragma once
// The purchase return window: the return window of the frame for the return
// kind, with the whole return of a receipt handed over in gZdthDjh.
#include "docframe/returnwindow.h"

namespace velko {

class TF_Cgth : public doc::ReturnWindow {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget* parent = nullptr);

protected:
    // What the return window does not offer: new goods, imports, kits,
    // barcode panel, settlement, freight; and its own captions.
    void adjust() override;
};

// The names under which the return's windows are registered.
const doc::DocForms& cgthForms();

} // namespace velko
