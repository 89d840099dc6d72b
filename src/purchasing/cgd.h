#pragma once
// The purchase order window: the document frame's window for the order
// kind, whose barcode panel reads the part of a code before a full-width
// comma.
#include "docframe/docwidgets.h"

namespace velko {

class TF_Cgd : public doc::DocWindow {
    Q_OBJECT
public:
    explicit TF_Cgd(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void adjust();
};

// The names under which the order's windows are registered.
const doc::DocForms& cgdForms();

} // namespace velko
