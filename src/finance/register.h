#pragma once
// The windows of finance, registered with the main window's navigation.

namespace velko {

void registerFinanceForms();
void registerVoucherForms();
void registerCashForms();

} // namespace velko
