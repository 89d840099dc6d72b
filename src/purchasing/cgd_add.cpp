/*
 * Opens the frame's goods picker on the purchase order kind and window names.
 */
#include "purchasing/cgd_add.h"

#include "purchasing/cgd.h"
#include "purchasing/cgdkind.h"

namespace velko {

TF_Cgd_Add::TF_Cgd_Add(QWidget* parent) : doc::DocPicker(cgdKind(), cgdForms(), parent) {}

} // namespace velko
