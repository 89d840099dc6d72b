#pragma once
// The windows of inventory, registered with the main window's navigation.

namespace velko {

void registerInventoryForms();

} // namespace velko
