#include "inventory/register.h"

#include "core/navigation.h"
#include "inventory/kcpd.h"

namespace velko {

void registerStocktakeForms()
{
    registerForm(QStringLiteral("TF_Kcpd"), [](QWidget* p) { return new TF_Kcpd(p); }, true);
    registerForm(QStringLiteral("TF_Kcpd_Sele"), [](QWidget* p) { return new TF_Kcpd_Sele(p); }, false);
}

} // namespace velko
