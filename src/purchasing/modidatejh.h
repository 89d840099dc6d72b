#pragma once
// The header change of a saved purchase receipt (CJ), purchase return (CT)
// or pending purchase order (CD): the document frame's header change on
// the purchase kinds (see docframe/headerchange.h).
#include "docframe/headerchange.h"

namespace velko {

using doc::ModiDateHead;

// The purchase kinds the header change serves.
const QList<const doc::HeaderChangeKind*>& purchaseHeaderKinds();

class ModiDateJh : public doc::HeaderChange {
public:
    ModiDateJh() : doc::HeaderChange(purchaseHeaderKinds()) {}
};

class TF_ModiDateJh : public doc::HeaderChangeDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(QWidget* parent = nullptr);
};

} // namespace velko
