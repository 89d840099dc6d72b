#pragma once
// The sales query in the navigation registry (made per use).
namespace velko {

void registerSalesQueryForms();

} // namespace velko
