#include "finance/register.h"

#include "core/navigation.h"

namespace velko {

void registerCashForms()
{
}

} // namespace velko
