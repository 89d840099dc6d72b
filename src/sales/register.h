#pragma once
// The windows of sales in the navigation registry.

namespace velko {

void registerSalesForms();

} // namespace velko
