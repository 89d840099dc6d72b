#pragma once
// The production windows "生产入库" (TF_Scrk) and "生产退库" (TF_Sctk): the
// document window of the frame for the receipt and return kinds, with the
// department panel in place of a supplier's and without the money side;
// their goods pickers, line editors and the receipt's Excel import.
#include "docframe/docimport.h"
#include "docframe/docwindow.h"
#include "docframe/docpicker.h"
#include "docframe/doclineeditor.h"
#include "docframe/stockpicker.h"

namespace velko {

// The production and department windows: the frame's window of the
// kind's pieces (DocPieces::department()); a stock picker opened from one
// serves its entry, or the pending document selected while gDjMode is the
// kind's tag + "sh".
class ProdWindow : public doc::DocWindow, public doc::PickHost {
    Q_OBJECT
public:
    ProdWindow(const doc::DocKind& kind, const doc::DocForms& forms, QWidget* parent);
    doc::PickTarget pickTarget() override;
};

class TF_Scrk : public ProdWindow {
    Q_OBJECT
public:
    explicit TF_Scrk(QWidget* parent = nullptr);
};

class TF_Sctk : public ProdWindow {
    Q_OBJECT
public:
    explicit TF_Sctk(QWidget* parent = nullptr);
};

class TF_Scrk_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Scrk_Add(QWidget* parent = nullptr);
};

class TF_Sctk_Add : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Sctk_Add(QWidget* parent = nullptr);
};

class TF_Scrk_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Scrk_Sele(QWidget* parent = nullptr);
};

class TF_Sctk_Sele : public doc::DocLineEditor {
    Q_OBJECT
public:
    explicit TF_Sctk_Sele(QWidget* parent = nullptr);
};

class TF_Scrk_Import : public doc::DocImportDialog {
    Q_OBJECT
public:
    explicit TF_Scrk_Import(QWidget* parent = nullptr);
};

const doc::DocForms& scrkForms();
const doc::DocForms& sctkForms();

} // namespace velko
