/*
 * Registers the production windows by running the three group registrations in turn.
 */
#include "production/register.h"

namespace velko {

void registerProductionForms()
{
    registerProductionReceiptForms();
    registerRequisitionForms();
    registerDeptReturnForms();
}

} // namespace velko
