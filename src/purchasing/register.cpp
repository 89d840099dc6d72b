#include "purchasing/register.h"

#include "core/navigation.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_sele.h"

namespace velko {

void registerPurchasingForms()
{
    registerForm(QStringLiteral("TF_Cgjh"), [](QWidget* p) { return new TF_Cgjh(p); }, true);
    registerForm(QStringLiteral("TF_Cgjh_Add"), [](QWidget* p) { return new TF_Cgjh_Add(p); }, true);
    registerForm(QStringLiteral("TF_Cgjh_Sele"), [](QWidget* p) { return new TF_Cgjh_Sele(p); }, false);
}

} // namespace velko
