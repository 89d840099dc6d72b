#pragma once
// The header change of a pending purchase order: the receipt's header-change
// dialog serving an order number (no invoice, freight or posting).
#include "purchasing/modidatejh.h"

namespace velko {

class TF_Cgd_Modi : public TF_ModiDateJh {
    Q_OBJECT
public:
    explicit TF_Cgd_Modi(QWidget* parent = nullptr) : TF_ModiDateJh(parent)
    {
        setObjectName(QStringLiteral("TF_Cgd_Modi"));
    }
};

} // namespace velko
