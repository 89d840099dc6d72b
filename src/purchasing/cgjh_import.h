#pragma once
// The Excel line import of purchase receipts and purchase orders.
#include "docframe/docimport.h"

namespace velko {

class TF_Cgjh_Import : public doc::DocImportDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(QWidget* parent = nullptr);
};

class TF_Cgd_Import : public doc::DocImportDialog {
    Q_OBJECT
public:
    explicit TF_Cgd_Import(QWidget* parent = nullptr);
};

} // namespace velko
