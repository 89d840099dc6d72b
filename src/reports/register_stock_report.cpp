#include "reports/register.h"

#include "core/navigation.h"

namespace velko {

void registerStockReportForms()
{
}

} // namespace velko
