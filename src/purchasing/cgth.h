#pragma once
// The purchase return window: the document frame's window for the return
// kind, with the whole return of a receipt handed over in gZdthDjh.
#include "docframe/docwidgets.h"

namespace velko {

class TF_Cgth : public doc::DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget* parent = nullptr);

    // "整单退货": the purchase query picks an approved receipt, whose head
    // and lines the return then takes over.
    void btnZdthClick();
    QPushButton* btnZdth = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // What the return window does not offer: new goods, imports, kits,
    // barcode panel, settlement, freight; and its own captions.
    void adjust();
    void takeOver(const QString& receipt);
};

// The names under which the return's windows are registered.
const doc::DocForms& cgthForms();

} // namespace velko
