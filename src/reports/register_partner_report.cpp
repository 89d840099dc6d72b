#include "reports/register.h"

#include "core/navigation.h"

namespace velko {

void registerPartnerReportForms()
{
}

} // namespace velko
