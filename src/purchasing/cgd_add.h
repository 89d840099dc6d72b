#pragma once
// The goods picker of purchase orders.
#include "docframe/docpicker.h"

namespace velko {

class TF_Cgd_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Cgd_Add(QWidget* parent = nullptr);
};

} // namespace velko
