#pragma once
// The purchase return window: the document frame's window for the return
// kind, with the whole return of a receipt handed over in gZdthDjh.
#include "docframe/docwidgets.h"

namespace velko {

class TF_Cgth : public doc::DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // What the return window does not offer: new goods, imports, kits,
    // barcode panel, settlement, freight; and its own captions.
    void adjust();
};

// The names under which the return's windows are registered.
const doc::DocForms& cgthForms();

} // namespace velko
