/*
 * Sets up the shared goods picker with the sale's kind and form names.
 */
#include "sales/spxs_add.h"

#include "sales/spxs.h"
#include "sales/spxskind.h"

namespace velko {

TF_Spxs_Add::TF_Spxs_Add(QWidget* parent) : doc::DocPicker(spxsKind(), spxsForms(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Add"));
}

} // namespace velko
