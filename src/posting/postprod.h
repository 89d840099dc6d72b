#pragma once
// Posting of production receipts (SC) and returns (ST): documents of
// jxc_scrkd / jxc_scrksp (sc_flag 1 and -1) whose party is the producing
// department.
//
// The contract is that of the trade postings (postdoc.h): the routine
// approves the pending head itself, first thing in its transaction, and
// refuses with PostRefused, writing nothing, a document that is no longer
// pending, that is of the other kind, or whose employee, warehouse,
// department or the goods of a line no longer exists. The caller runs the
// return's stock check (checkKcSl "ST") before.
#include "posting/postdoc.h"

#include <QString>

namespace velko {

// Per line (every operator's, in line order) one "sc" ledger row of +sc_sl
// at the typed cost with the department in ghs_sn/ghs_name; the stock row
// of the warehouse (a missing one inserted at the line's cost), the running
// costs, the goods' total stock and average cost over its warehouses (the
// line's cost where that average is undefined or negative), the log and
// the placeholder stock rows.
void postScrk(const QString& djh);
// The same with "st" rows of -sc_sl, -sc_zje out of the warehouse.
void postSctk(const QString& djh);

} // namespace velko
