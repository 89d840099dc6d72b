#pragma once
// The windows of inventory, registered with the main window's navigation.

namespace velko {

void registerInventoryForms();
void registerTransferForms();
void registerLossGainForms();
void registerStocktakeForms();
void registerStockQueryForms();

} // namespace velko
