/*
 * Opens the frame's goods picker on the purchase receipt kind and window names.
 */
#include "purchasing/cgjh_add.h"

#include "purchasing/cgjh.h"
#include "purchasing/cgjhkind.h"

namespace velko {

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent) : doc::DocPicker(cgjhKind(), cgjhForms(), parent) {}

} // namespace velko
