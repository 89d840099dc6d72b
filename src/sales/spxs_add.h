#pragma once
// The goods picker of sales.
#include "docframe/docpicker.h"

namespace velko {

class TF_Spxs_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add(QWidget* parent = nullptr);
};

} // namespace velko
