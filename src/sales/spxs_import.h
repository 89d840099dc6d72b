#pragma once
// The Excel line import of sales.
#include "docframe/docimport.h"

namespace velko {

class TF_Spxs_Import : public doc::DocImportDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(QWidget* parent = nullptr);
};

} // namespace velko
