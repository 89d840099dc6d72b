#include "finance/register.h"

#include "core/navigation.h"

namespace velko {

void registerVoucherForms()
{
}

} // namespace velko
