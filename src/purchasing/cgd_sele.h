#pragma once
// The goods line editor of purchase orders.
#include "docframe/doclineeditor.h"

namespace velko {

class TF_Cgd_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Cgd_Sele(QWidget* parent = nullptr);
};

} // namespace velko
