#pragma once
// What an operator may see of a kind's figures, on every grid of its
// windows (entry, staging, pending and approved tabs) and so in the list
// prints, which print the columns a grid shows.
#include "docframe/dockind.h"

namespace velko {
class Grid;
}

namespace velko::doc {

// The operator may see the prices this kind shows (its price right).
bool seesPrices(const DocKind& k);

// Hides the columns of `g` the operator may not see: prices and amounts by
// the kind's price right, the tax columns besides by cs_hs, the discount
// and the price after it by cs_jhzk, cost and margin by the cost right,
// colour by cs_cs026. Columns the grid lacks are left alone; nothing is
// shown that the caller hid.
void applyPriceRules(Grid* g, const DocKind& k);

// The price of a line may be typed (grid cells and editors): always for
// purchase prices; sales prices only with cs_xgdj (销售时允许修改销售单价).
bool pricesTyped(const DocKind& k);

// The cells of `g` typed in place for lines whose columns are `prefix` +
// dj, sl, taxdj, tax and dzl: the price and tax price by pricesTyped.
void setEditableCells(Grid* g, const DocKind& k, const QString& prefix);

} // namespace velko::doc
