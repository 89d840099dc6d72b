#pragma once
// The goods picker of sales returns.
#include "docframe/docpicker.h"

namespace velko {

class TF_Xsth_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Xsth_Add(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace velko
