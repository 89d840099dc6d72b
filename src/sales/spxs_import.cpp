/*
 * Binds the frame's Excel line import dialog to the sale kind.
 */
#include "sales/spxs_import.h"

#include "sales/spxskind.h"

namespace velko {

TF_Spxs_Import::TF_Spxs_Import(QWidget* parent) : doc::DocImportDialog(spxsKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Import"));
}

} // namespace velko
