#pragma once
// Bills of materials without windows: the products and their components
// (jxc_plxx), copy and paste of a whole bill, the component line of the
// line dialog, the quick add, deleting a product, and the kit list of the
// kit picker. Every write is one transaction; typed and copied values are
// bound parameters.
#include "core/db.h"

#include <QString>

namespace velko {

// Products (g_tssp on, enabled, not the pseudo goods) whose code, mnemonic
// or name holds `key`, by code.
QString bomProductsSql(const QString& key, SqlParams& params);
// The bill of `product` with names, warehouse and the stock of the
// component in that warehouse (kc_sl), by id.
QString bomLinesSql(const QString& product, SqlParams& params);
// Every bill for "导出全部": product code and name (gname), the component
// columns of bomLinesSql and the goods note, by id.
QString allBomsSql();
// Goods that may become a component of `product` (enabled, not yet on its bill).
QString bomCandidatesSql(const QString& product, SqlParams& params);

// Makes a goods a product (the editor's choice).
void setBomProduct(const QString& gSn);
// "删除": the product flag off and its bill gone; the goods stays.
void deleteBomProduct(const QString& gSn);
// "全部清除": the bill of the product gone; it stays a product.
void clearBom(const QString& gSn);
void deleteBomLine(const QString& id);
// Closing the list window: rows without a component code.
void clearEmptyBomLines();

// Paste: the components of `source` that `target` lacks, in component-code
// order. "同一个成品或半成品不能粘贴" when they are the same (false).
bool pasteBom(const QString& source, const QString& target);

// The line dialog's OK. mode "cppl_add" adds `component` to `product`,
// "cppl" and "cppl_modi" change row `rowId` ("cppl" also writes the log).
// "配料数量必须大于0，重新输入！" when the quantity is not above 0 (false).
bool saveBomLine(const QString& mode, const QString& product, const QString& component, const QString& rowId,
                 double quantity, const QString& ckSn, const QString& note);
// The quick add (a double click with gCsTmzdsc on): quantity 1 in warehouse
// "100002" when it exists, else "100001".
void quickAddBomLine(const QString& product, const QString& component);

// The kit picker: goods with bill rows, enabled, once each, by code; and
// the components of one kit with their names and total stock, by id.
QString kitListSql();
QString kitLinesSql(const QString& kit, SqlParams& params);

} // namespace velko
