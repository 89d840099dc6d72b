#pragma once
// The goods picker of purchase receipts.
#include "docframe/docpicker.h"

namespace velko {

class TF_Cgjh_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Cgjh_Add(QWidget* parent = nullptr);
};

} // namespace velko
