#include "inventory/register.h"

namespace velko {

void registerInventoryForms()
{
    registerTransferForms();
    registerLossGainForms();
    registerStocktakeForms();
    registerStockQueryForms();
}

} // namespace velko
