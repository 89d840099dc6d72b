/*
 * Ties the shared line import dialog to the sales order kind.
 */
#include "sales/spdd_import.h"

#include "sales/spddkind.h"

namespace velko {

TF_Spdd_Import::TF_Spdd_Import(QWidget* parent) : doc::DocImportDialog(spddKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spdd_Import"));
}

} // namespace velko
