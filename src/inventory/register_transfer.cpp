#include "inventory/register.h"

#include "core/navigation.h"

namespace velko {

void registerTransferForms()
{
}

} // namespace velko
