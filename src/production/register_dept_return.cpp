/*
 * Registers the department return window, its goods picker and line editor, and the header change
 * dialog that production documents use too. Each name is paired with a factory that creates the
 * form under the parent it is given.
 */
#include "production/register.h"

#include "core/navigation.h"
#include "production/bmth.h"
#include "production/modidately.h"

namespace velko {

void registerDeptReturnForms()
{
    const bool kept = true, freed = false;
    registerForm(QStringLiteral("TF_Bmth"), [](QWidget* p) -> QDialog* { return new TF_Bmth(p); }, kept);
    registerForm(QStringLiteral("TF_Bmth_Add"), [](QWidget* p) -> QDialog* { return new TF_Bmth_Add(p); }, kept);
    registerForm(QStringLiteral("TF_Bmth_Sele"), [](QWidget* p) -> QDialog* { return new TF_Bmth_Sele(p); }, freed);
    // The header change of the production and department pending lists.
    registerForm(QStringLiteral("TF_ModiDateLy"), [](QWidget* p) -> QDialog* { return new TF_ModiDateLy(p); }, freed);
}

} // namespace velko
