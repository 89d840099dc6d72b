#include "production/register.h"

#include "core/navigation.h"

namespace velko {

void registerRequisitionForms()
{
}

} // namespace velko
