#pragma once
// The windows of production, registered with the main window's navigation.

namespace velko {

void registerProductionForms();
void registerProductionReceiptForms();
void registerRequisitionForms();
void registerDeptReturnForms();

} // namespace velko
