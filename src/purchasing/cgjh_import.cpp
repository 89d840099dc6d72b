/*
 * Two line import dialogs that differ in the kind they pass to the frame's dialog and in their
 * object name.
 */
#include "purchasing/cgjh_import.h"

#include "purchasing/cgdkind.h"
#include "purchasing/cgjhkind.h"

namespace velko {

TF_Cgjh_Import::TF_Cgjh_Import(QWidget* parent) : doc::DocImportDialog(cgjhKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_Import"));
}

TF_Cgd_Import::TF_Cgd_Import(QWidget* parent) : doc::DocImportDialog(cgdKind(), parent)
{
    setObjectName(QStringLiteral("TF_Cgd_Import"));
}

} // namespace velko
