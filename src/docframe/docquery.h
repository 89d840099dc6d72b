#pragma once
// The purchase and sales queries over approved documents: the document list
// (documents and their returns in one list), the lines of one document, the
// per-goods summary with its drill-down, the flat detail of the ledger rows,
// and the daily sales series. Widget-free; the query windows and the tests
// call these. Every typed value is bound.
#include "core/db.h"

#include <QString>
#include <QVector>

namespace velko::doc {

// What differs between the purchase query and the sales query.
struct QueryKind {
    bool sales = false;
    QString flagIn, flagOut;   // ledger kinds: "cj"/"ct" or "xs"/"xt"
    QString prefixIn, prefixOut; // number prefixes: "CJ"/"CT" or "XS"/"XT"
    QString numberField;       // number column of the document list: "djh" or "gl_djh"
    QString partyTable, partyPrefix; // jxc_ghsxx/ghs or jxc_khxx/kh
};
const QueryKind& purchaseQueryKind();
const QueryKind& salesQueryKind();

// The search state of a query window.
struct QueryFilter {
    QString kind;          // "", flagIn, flagOut or "qk" (documents with an open balance)
    QString ckSn, aName, gcSn; // advanced-search filters; empty: none
    QString key;           // as typed; trimmed and made safe here
    QString date1, date2;  // "yyyy-MM-dd"; date2 covers its whole day
    bool byCheckDate = false; // match the approval date instead of the document date
    bool descending = true;
};

struct QuerySql {
    QString sql;
    SqlParams params;
};

// The approved documents and returns of the range.
QuerySql docListSql(const QueryKind& k, const QueryFilter& f);
// The posted ledger rows of one document in entry order.
QuerySql docLinesSql(const QueryKind& k, const QString& djh);
// Per goods: quantity, amount, tax and total of the posted lines (returns
// netted, since their rows are negative).
QuerySql summarySql(const QueryKind& k, const QueryFilter& f);
// The ledger rows that make up one summary row.
QuerySql drillSql(const QueryKind& k, const QueryFilter& f, const QString& gSn);
// Every posted line of the range (sales also profit lr and rate lrl in percent).
QuerySql detailSql(const QueryKind& k, const QueryFilter& f);

// The whole-return refusal: the receipt or sale is already marked returned.
bool isReturnedWhole(const QueryKind& k, const QString& djh);

// One day of the sales chart: net of sales and returns.
struct DayPoint {
    QString day; // "yyyy-MM-dd"
    double qty = 0, amount = 0, profit = 0;
};
// The posted sales and returns per document day of the range, matched by the
// filter's key (number or customer); with `gSn` only that goods. The kind,
// date-field and advanced filters do not apply.
QVector<DayPoint> dailySales(const QueryFilter& f, const QString& gSn = {});

} // namespace velko::doc
