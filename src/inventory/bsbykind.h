#pragma once
// Losses (BS) and gains (BY) as kinds of the document frame: documents of
// one warehouse without a party, priced at the warehouse's cost, whose lines
// carry a quantity and a note; the loss checks the stock at its approval.
// One window serves both (inventory/bsby.h); every list and action outside
// the entry tab takes the kind from the number's prefix.
#include "docframe/dockind.h"
#include "docframe/doclists.h"

#include <QDate>
#include <QString>

namespace velko {

class Grid;

const doc::DocKind& bsKind();
const doc::DocKind& byKind();
// The kind of a number by its first two characters ("BY" a gain, else a loss).
const doc::DocKind& bsbyKindOf(const QString& djh);

// The line editor's write of line `id` of the kind's line table: quantity
// `q` (refused when 0 or less or beyond the bound) and note; the amount
// from the stored price (refused when it leaves the bound).
// A line of a saved document (`pending`) takes the operator's name and is
// refused when its document is no longer pending. The refusal, empty when
// written; one transaction.
QString bsbyWriteLine(const doc::DocKind& k, qint64 id, double q, const QString& note, bool pending);

// Quantities and amounts formatted with their sums, the count below `count`;
// prices and amounts only for those who may see cost prices, colours by cs_cs026.
void bsbyLineColumns(Grid* g, const QString& count, const QString& dj, const QString& sl, const QString& zje);

// The filters of the query dialog; empty means all.
struct BsbyFilter {
    QString ckSn, uSn;
};

// The pending losses and gains of every operator together (djlx names the
// kind) whose number or note contains `key`, by number.
doc::BoundSql bsbyPendingSql(const QString& key);
// Every line of a document with its goods and class, in line order.
doc::BoundSql bsbyLinesSql(const QString& djh);
// Approved documents of the kind in the period, newest number first.
doc::BoundSql bsbyDocTableSql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                              const BsbyFilter& f);
// Per goods the quantity of the period's approved documents; the loss
// summary leaves out the stocktake's losses ("盘点库存报损").
doc::BoundSql bsbySummarySql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                             const BsbyFilter& f);
// The lines of one goods in the period's approved documents.
doc::BoundSql bsbySummaryDocsSql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                                 const BsbyFilter& f, const QString& gSn);
// Every line of the period's approved documents with head and goods.
doc::BoundSql bsbyDetailSql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                            const BsbyFilter& f);

} // namespace velko
