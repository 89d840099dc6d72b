#pragma once
// The statements of the sales query: approved sales as documents, a
// summary per goods and a detail per ledger row, over a date range, a
// customer and a key; values travel bound.
#include "core/db.h"

#include <QString>

namespace velko {

struct SaleQuery {
    QString d1, d2;   // "yyyy-MM-dd"; the end date counts up to 23:59
    QString customer; // code, name or mnemonic (part of)
    QString key;      // document: number, paper number or note; goods: code, name, mnemonic or remark
};

struct SaleQueryStmt {
    QString sql;
    SqlParams params;
};

// One row per approved sale, with its unpaid rest (due - received - discount - received later).
SaleQueryStmt spxsDocumentSql(const SaleQuery& q);
// One row per goods: quantity, amounts, tax, profit and gross margin (profit
// over the sales amount before tax, in percent; 0 when that amount is 0).
SaleQueryStmt spxsSummarySql(const SaleQuery& q);
// One row per ledger row of the sales, with profit and gross margin as above.
SaleQueryStmt spxsDetailSql(const SaleQuery& q);
// The ledger rows of one sale, and of one goods within the range.
SaleQueryStmt spxsDocLinesSql(const QString& djh);
SaleQueryStmt spxsGoodsRowsSql(const QString& gSn, const SaleQuery& q);

} // namespace velko
