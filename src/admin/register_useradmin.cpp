#include "admin/register.h"

#include "core/navigation.h"

namespace velko {

void registerUserAdminForms()
{
}

} // namespace velko
