#pragma once
// What the stock kinds and windows (transfer, loss and gain, stocktake) are
// made of: who each kind is, and the lists' columns named by field,
// captioned by the window's own captions or the ones the stock lists share.
#include "docframe/doclists.h"
#include "docframe/stockkind.h"

#include <QList>
#include <QPair>
#include <QString>

namespace velko {

// Who a stock kind is, by its number prefix: "DB", "BS", "BY" or "PD".
const doc::StockKindId& stockKindId(const QString& prefix);

// Every line of document `djh` in `lineTable` (aliased a) with the goods'
// (b) `columns`, in line order, or newest first.
doc::BoundSql linesWithGoods(const QString& lineTable, const QString& columns, const QString& djh,
                             bool newestFirst = false);

// The columns `fields` in their order, each captioned by `own`, else by the
// stock lists' shared captions (goods, class, warehouse, price, quantity,
// amount, employee, operator).
QList<QPair<QString, QString>> stockColumns(const QList<const char*>& fields,
                                            const QList<QPair<QString, QString>>& own = {});

} // namespace velko
