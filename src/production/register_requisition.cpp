/*
 * Registers the requisition forms by name, each with a factory taking the parent. The window and
 * its goods picker are registered as kept, the line editor and the import as freed.
 */
#include "production/register.h"

#include "core/navigation.h"
#include "production/bmly.h"

namespace velko {

void registerRequisitionForms()
{
    const bool kept = true, freed = false;
    registerForm(QStringLiteral("TF_Bmly"), [](QWidget* p) -> QDialog* { return new TF_Bmly(p); }, kept);
    registerForm(QStringLiteral("TF_Bmly_Add"), [](QWidget* p) -> QDialog* { return new TF_Bmly_Add(p); }, kept);
    registerForm(QStringLiteral("TF_Bmly_Sele"), [](QWidget* p) -> QDialog* { return new TF_Bmly_Sele(p); }, freed);
    registerForm(QStringLiteral("TF_Bmly_Import"), [](QWidget* p) -> QDialog* { return new TF_Bmly_Import(p); }, freed);
}

} // namespace velko
