/*
 * Registers TF_Xsdjcx; registerSalesForms() calls it along with the other sales windows.
 */
#include "sales/register_queries.h"

#include "core/navigation.h"
#include "sales/xsdjcx.h"

namespace velko {

void registerSalesQueryForms()
{
    registerForm(QStringLiteral("TF_Xsdjcx"), [](QWidget* p) { return new TF_Xsdjcx(p); }, false);
}

} // namespace velko
