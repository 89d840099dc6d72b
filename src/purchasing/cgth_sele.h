#pragma once
// The goods line editor of purchase returns.
#include "docframe/doclineeditor.h"

namespace velko {

class TF_Cgth_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Cgth_Sele(QWidget* parent = nullptr);
};

} // namespace velko
