#pragma once
// The requisition window "部门领用" (TF_Bmly): the frame's document window for
// the requisition kind with the department panel, the barcode panel, kits
// and the whole requisition taken over from a purchase or production
// receipt; its goods picker, line editor and Excel import.
#include "docframe/docimport.h"
#include "docframe/docwindow.h"
#include "docframe/doclineeditor.h"
#include "production/bmlyzh.h"
#include "production/scrk.h"

namespace velko {

class TF_Bmly : public ProdWindow {
    Q_OBJECT
public:
    explicit TF_Bmly(QWidget* parent = nullptr);

    // Copies the lines of receipt `srcDjh` into the entry (整单领用) and shows
    // its note, warehouse and employee; false when the receipt is not found.
    bool takeOver(const QString& srcDjh);

    BmlyCxTab* cxTab4 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// The goods stocked in the requisition's warehouse (with negative stock not
// allowed only those in stock), staged one through the editor or several at
// 1, written into the entry or the pending requisition.
class TF_Bmly_Add : public doc::StockPicker {
    Q_OBJECT
public:
    explicit TF_Bmly_Add(QWidget* parent = nullptr);
};

class TF_Bmly_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Bmly_Sele(QWidget* parent = nullptr);
};

class TF_Bmly_Import : public doc::DocImportDialog {
    Q_OBJECT
public:
    explicit TF_Bmly_Import(QWidget* parent = nullptr);
};

const doc::DocForms& bmlyForms();

} // namespace velko
