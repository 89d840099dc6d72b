#pragma once
// The purchase query: approved receipts and purchase returns.
#include "docframe/docquerywindow.h"

namespace velko {

class TF_Jthcx : public doc::DocQueryWindow {
    Q_OBJECT
public:
    explicit TF_Jthcx(QWidget* parent = nullptr);
};

// The descriptor of the purchase query.
doc::QuerySpec jthcxSpec();

} // namespace velko
