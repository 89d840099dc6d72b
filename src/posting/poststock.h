#pragma once
// Posting of the stock documents whose windows approve them: transfers
// (DB) move goods between two warehouses without touching the goods'
// totals.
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

} // namespace velko
