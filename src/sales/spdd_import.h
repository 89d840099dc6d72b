#pragma once
// The Excel line import of sales orders.
#include "docframe/docimport.h"

namespace velko {

class TF_Spdd_Import : public doc::DocImportDialog {
    Q_OBJECT
public:
    explicit TF_Spdd_Import(QWidget* parent = nullptr);
};

} // namespace velko
