#pragma once
// The windows of reports, registered with the main window's navigation.

namespace velko {

void registerReportsForms();
void registerStockReportForms();
void registerPartnerReportForms();

} // namespace velko
