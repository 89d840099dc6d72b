/*
 * Registers the stocktake window with the keep-alive flag set, and its two dialogs without it,
 * each built by a factory from the parent alone.
 */
#include "inventory/register.h"

#include "core/navigation.h"
#include "inventory/kcpd.h"
#include "inventory/kcpd_add.h"

namespace velko {

void registerStocktakeForms()
{
    registerForm(QStringLiteral("TF_Kcpd"), [](QWidget* p) { return new TF_Kcpd(p); }, true);
    registerForm(QStringLiteral("TF_Kcpd_Add"), [](QWidget* p) { return new TF_Kcpd_Add(p); }, false);
    registerForm(QStringLiteral("TF_Kcpd_Sele"), [](QWidget* p) { return new TF_Kcpd_Sele(p); }, false);
}

} // namespace velko
