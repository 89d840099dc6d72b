#include "admin/register.h"

#include "core/navigation.h"

namespace velko {

void registerToolForms()
{
}

} // namespace velko
