#pragma once
// The stocktake (PD) as a kind of the document frame: one warehouse, no
// party, no price; a line per goods with the counted quantity beside the
// book quantity captured when the line was entered, at the warehouse's
// cost. Approval posts through postKcpd after the later-business test.
#include "docframe/doclists.h"
#include "docframe/dockind.h"

#include <QDate>
#include <QString>

namespace velko {

const doc::DocKind& kcpdKind();

// The difference amount cost × (counted − book), rounded to the total
// decimals with cs_zjews.
double kcpdAmount(double cost, double counted, double book);

// Writes counted quantity `counted` on line `id` of jxc_kcpdsp: cost
// refreshed from the warehouse `ckSn`, book kept, amount recomputed. A line
// of a saved stocktake (`pending`) takes the operator's name and is refused
// when the stocktake is no longer pending, as are a count or an amount
// beyond the bound. The refusal text, empty when written; one transaction.
QString kcpdWriteCount(qint64 id, double counted, const QString& ckSn, bool pending);

// Head totals pd_sl and kc_sl of pending `djh` re-summed from its lines.
void kcpdUpdateTotals(const QString& djh);

// Lists: pending heads (key over the number; the warehouse binding), the
// lines of one stocktake, approved heads of a period (key over the number)
// and their lines (key over goods code, mnemonic and name).
doc::BoundSql kcpdPendingSql(const QString& key);
doc::BoundSql kcpdLinesSql(const QString& djh);
doc::BoundSql kcpdDocTableSql(const QDate& from, const QDate& to, const QString& key);
doc::BoundSql kcpdDetailSql(const QDate& from, const QDate& to, const QString& key);

// "审核全部": every listed pending stocktake without later business is
// approved; the refusals of the others are collected, one after the other.
QString kcpdApproveAll(doc::DocEntry& entry, const QStringList& numbers);

} // namespace velko
