#pragma once
// The goods line editor of purchase receipts.
#include "docframe/doclineeditor.h"

namespace velko {

class TF_Cgjh_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Cgjh_Sele(QWidget* parent = nullptr);
};

} // namespace velko
