#pragma once
// The header change of a saved sale (XS) or sales return (XT), and of a
// pending sales order (XD, TF_Spdd_Modi): the document frame's header
// change on the sales kinds (see docframe/headerchange.h).
#include "docframe/headerchange.h"

namespace velko {

// The sales kinds the header change serves.
const QList<const doc::HeaderChangeKind*>& salesHeaderKinds();

class ModiDateXs : public doc::HeaderChange {
public:
    ModiDateXs() : doc::HeaderChange(salesHeaderKinds()) {}
};

class TF_ModiDateXs : public doc::HeaderChangeDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(QWidget* parent = nullptr);
};

// The header change of a pending sales order: the same dialog on an order number.
class TF_Spdd_Modi : public TF_ModiDateXs {
    Q_OBJECT
public:
    explicit TF_Spdd_Modi(QWidget* parent = nullptr) : TF_ModiDateXs(parent)
    {
        setObjectName(QStringLiteral("TF_Spdd_Modi"));
    }
};

} // namespace velko
