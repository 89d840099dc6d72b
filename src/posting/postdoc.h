#pragma once
// Posting of approved purchase receipts (CJ), purchase returns (CT), sales
// (XS) and sales returns (XT): cash book, party ledger, invoice register,
// freight and packing costs, one stock-ledger row per line, per-warehouse
// stock, running costs, goods totals, log, placeholder stock rows, usage
// counters and order links.
//
// Preconditions: the head is approved, its lines are saved under the
// number and pending copies of the number are gone. Each routine runs in
// one transaction (joining the caller's): on any error nothing is left
// and DbError propagates.
#include <QString>

namespace velko {

void postCgjh(const QString& djh);
void postCgth(const QString& djh);
void postSpxs(const QString& djh);
void postXsth(const QString& djh);

} // namespace velko
