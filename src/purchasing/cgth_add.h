#pragma once
// The goods picker of purchase returns.
#include "docframe/docpicker.h"

namespace velko {

class TF_Cgth_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Cgth_Add(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace velko
