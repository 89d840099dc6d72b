#include "inventory/register.h"

#include "core/navigation.h"

namespace velko {

void registerStocktakeForms()
{
}

} // namespace velko
