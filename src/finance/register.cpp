/*
 * Registers the finance windows: voucher forms first, then cash forms.
 */
#include "finance/register.h"

namespace velko {

void registerFinanceForms()
{
    registerVoucherForms();
    registerCashForms();
}

} // namespace velko
