/*
 * Opens the frame's goods line editor on the purchase receipt kind.
 */
#include "purchasing/cgjh_sele.h"

#include "purchasing/cgjhkind.h"

namespace velko {

TF_Cgjh_Sele::TF_Cgjh_Sele(QWidget* parent) : doc::DocLineEditor(cgjhKind(), parent) {}

} // namespace velko
