#pragma once
// The windows of system administration, registered with the main window's navigation.

namespace velko {

void registerAdminForms();

} // namespace velko
