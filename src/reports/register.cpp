/*
 * Registers the stock report windows first, then the partner report windows.
 */
#include "reports/register.h"

namespace velko {

void registerReportsForms()
{
    registerStockReportForms();
    registerPartnerReportForms();
}

} // namespace velko
