#pragma once
// The statements of the transfer's lists: the pending list and its lines,
// and the approved transfers of a period as documents, a summary per goods
// and line unit with its documents, and the line detail. Values are bound;
// the warehouse binding (cs_cgyh) shows only transfers from or to a
// warehouse of the operator.
#include "docframe/doclists.h"

#include <QDate>
#include <QString>

namespace velko {

class Grid;

// The advanced query's filters; empty means all.
struct KcdbFilter {
    QString ckOut, ckIn, uSn;
};

// Pending transfers (dcck, drck, u_name) whose number, note, warehouse
// codes, names or mnemonics contain `key`, by number.
doc::BoundSql kcdbPendingSql(const QString& key);
// Every line of a transfer with the goods' names, in line order.
doc::BoundSql kcdbLinesSql(const QString& djh);
// Approved transfers of the period, newest number first.
doc::BoundSql kcdbDocTableSql(const QDate& from, const QDate& to, const KcdbFilter& f);
// Per goods and line unit: quantity `sl` and amount `zje` of the period's approved transfers.
doc::BoundSql kcdbSummarySql(const QDate& from, const QDate& to, const KcdbFilter& f);
// The approved transfers of one goods in the period, one row per line.
doc::BoundSql kcdbSummaryDocsSql(const QDate& from, const QDate& to, const KcdbFilter& f, const QString& gSn);
// Every line of the period's approved transfers with head and goods.
doc::BoundSql kcdbDetailSql(const QDate& from, const QDate& to, const KcdbFilter& f);

// The transfer's price columns: cost-priced (rule 0 and 2) show price and
// amount to those who may see cost prices; sales-priced (rule 1) show the
// sales price to those who may see it and never the price.
void kcdbPriceColumns(Grid* g, const QString& dj, const QString& sj, const QString& zje);
// Line grids: amounts and quantities formatted, sums and the count below.
void kcdbLineFooters(Grid* g, const QString& count, const QString& sl, const QString& zje);
// The lines of one transfer (entry, pending and document tables).
void kcdbLineColumns(Grid& g);

} // namespace velko
