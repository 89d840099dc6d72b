/*
 * Registers the forms of production receipts and returns, each name paired with a factory that
 * creates the form under the given parent. The main windows and goods pickers are registered as
 * kept, the line editors and the Excel import as freed. The import exists for receipts alone.
 */
#include "production/register.h"

#include "core/navigation.h"
#include "production/scrk.h"

namespace velko {

void registerProductionReceiptForms()
{
    const bool kept = true, freed = false;
    registerForm(QStringLiteral("TF_Scrk"), [](QWidget* p) -> QDialog* { return new TF_Scrk(p); }, kept);
    registerForm(QStringLiteral("TF_Sctk"), [](QWidget* p) -> QDialog* { return new TF_Sctk(p); }, kept);
    registerForm(QStringLiteral("TF_Scrk_Add"), [](QWidget* p) -> QDialog* { return new TF_Scrk_Add(p); }, kept);
    registerForm(QStringLiteral("TF_Sctk_Add"), [](QWidget* p) -> QDialog* { return new TF_Sctk_Add(p); }, kept);
    registerForm(QStringLiteral("TF_Scrk_Sele"), [](QWidget* p) -> QDialog* { return new TF_Scrk_Sele(p); }, freed);
    registerForm(QStringLiteral("TF_Sctk_Sele"), [](QWidget* p) -> QDialog* { return new TF_Sctk_Sele(p); }, freed);
    registerForm(QStringLiteral("TF_Scrk_Import"), [](QWidget* p) -> QDialog* { return new TF_Scrk_Import(p); }, freed);
}

} // namespace velko
