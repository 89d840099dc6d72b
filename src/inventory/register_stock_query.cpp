/*
 * Registers the stock query window and its three dialogs, each as a key with a factory that takes
 * the parent; only the query window itself has the keep-alive flag set.
 */
#include "inventory/register.h"

#include "core/navigation.h"
#include "inventory/kccx.h"

namespace velko {

void registerStockQueryForms()
{
    registerForm(QStringLiteral("TF_Kccx"), [](QWidget* p) { return new TF_Kccx(p); }, true);
    registerForm(QStringLiteral("TF_Kccx_Cx"), [](QWidget* p) { return new TF_Kccx_Cx(p); }, false);
    registerForm(QStringLiteral("TF_kccx_Hd"), [](QWidget* p) { return new TF_kccx_Hd(p); }, false);
    registerForm(QStringLiteral("TF_Kccx_Js"), [](QWidget* p) { return new TF_Kccx_Js(p); }, false);
}

} // namespace velko
