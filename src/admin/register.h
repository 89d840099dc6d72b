#pragma once
// The windows of system administration, registered with the main window's navigation.

namespace velko {

void registerAdminForms();
// Operators, roles, settings, maintenance, the log and the daily helpers.
void registerUserAdminForms();
// Account sets, backup and restore, clean-up, year-end closing, report design, labels.
void registerToolForms();

} // namespace velko
