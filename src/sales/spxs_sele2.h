#pragma once
// The gift line editor: quantity and note of a gift line; no price, unit,
// discount or tax (a gift is given at 0, in the base unit).
#include "docframe/doclineeditor.h"

namespace velko {

class TF_Spxs_Sele2 : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele2(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace velko
