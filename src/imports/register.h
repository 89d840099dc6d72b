#pragma once
// The import windows, registered with the navigation: the goods, customer
// and supplier wizards, the price, shelf-location and auxiliary-unit
// importers and the two bill-of-materials imports.
namespace velko {

void registerImportsForms();

} // namespace velko
