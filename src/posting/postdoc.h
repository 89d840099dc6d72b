#pragma once
// Posting of approved purchase receipts (CJ), purchase returns (CT), sales
// (XS) and sales returns (XT): cash book, party ledger, invoice register,
// freight and packing costs, one stock-ledger row per line, per-warehouse
// stock, running costs, goods totals, log, placeholder stock rows, usage
// counters and order links.
//
// Each routine approves the head itself, first thing in its transaction:
// the pending head of the number (status 0; the oldest when there are
// several, the others are deleted) becomes approved (status 1, approver
// gOperatorName, approval date today; a header-change run, gModiDateMode
// "jthcx", keeps the approver and date the head carries). So the caller
// saves lines and head as pending, sets the head's other approval columns
// (j_yhje), settles number clashes and calls the posting; it does not mark
// the head approved nor delete pending copies. A document already approved
// or without a pending head is refused with PostRefused and nothing is
// written: a document is never posted twice, whether by a double click or
// by two copies of the program on one database.
//
// Each routine runs in one transaction (joining the caller's): on any
// error nothing is left and DbError propagates.
#include "core/db.h"

#include <QString>

namespace velko {

// A posting refused because of the document's state; nothing was written.
class PostRefused : public DbError {
public:
    using DbError::DbError;
};

void postCgjh(const QString& djh);
void postCgth(const QString& djh);
void postSpxs(const QString& djh);
void postXsth(const QString& djh);

// On a server a posting or un-approval reads its document's stock, goods
// and walked ledger rows in a few statements and writes them back in a few
// per table (posting/stockbook.h): each statement is a round trip there. On
// SQLite, where a statement costs microseconds, it goes line by line (a few
// statements per line), which is faster there. Both give the same books;
// tests and benchmarks choose one way for both engines with PerLine or
// Batched.
enum class PostingWay { ByEngine, PerLine, Batched };
void setPostingWay(PostingWay way);
// Whether postings and un-approvals go through a StockBook now.
bool postingsBatched();

} // namespace velko
