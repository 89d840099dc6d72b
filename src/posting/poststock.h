#pragma once
// Posting of the stock documents whose windows approve them: transfers
// (DB) move goods between two warehouses without touching the goods'
// totals; losses (BS) and gains (BY) take goods out of or into one
// warehouse, change the goods' totals and book their cost as an expense or
// an income.
//
// The contract is that of the trade postings (postdoc.h): the routine
// approves the pending head itself, first thing in its transaction, and
// refuses with PostRefused, writing nothing, a document that is no longer
// pending. It also refuses, naming it, a document whose employee, one of
// its warehouses or the goods of a line no longer exists, rather than
// marking it approved with rows left out of the ledger. The caller runs the
// stock check of the source warehouse before.
#include "posting/postdoc.h"

#include <QString>

namespace velko {

// Per line one "db" ledger row into ck_in (all lines first, in line order)
// and one out of ck_out, the stock rows of both warehouses (a missing row
// inserted at the row's price), the running costs, the log and the
// placeholder stock rows.
void postKcdb(const QString& djh);

// Per line one "bs" ledger row with the negative quantity and amount, or
// one "by" row with the positive ones (a gain's lines first get idck = their
// id), stock rows and goods totals by the signed quantity, the running
// costs, the log, the placeholder stock rows and, unless the summed amount
// is 0, one jxc_yyfy row of it ("费用" for a loss, "收入" for a gain). The
// caller runs the loss's stock check before.
void postBs(const QString& djh);
void postBy(const QString& djh);

} // namespace velko
