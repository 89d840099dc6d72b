#include "inventory/register.h"

#include "core/navigation.h"

namespace velko {

void registerLossGainForms()
{
}

} // namespace velko
