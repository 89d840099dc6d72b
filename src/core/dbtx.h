#pragma once
// Operations that several PCs run at once on one server: the locks they take
// in one order, and the whole operation run again when another PC broke it off.
#include "core/db.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace velko {

// A statement the engine broke off because another connection held what it
// needed (deadlock, serialisation failure, a lock not granted, a busy file):
// the whole operation may succeed when run again from its start.
class DbConflict : public DbError {
public:
    explicit DbConflict(const QString& message);
    DbConflict(const QString& message, const QString& sql, const SqlParams& params);
};

// True for a DbConflict.
bool isConflict(const std::exception& e);

// A statement that could not reach the server: the server ended the
// program's session (an administrator, a restart) or the network dropped
// it. Inside an operation nothing of it was kept (the server rolls an open
// transaction back when the session ends), unless `outcomeUnknown`: the
// session ended while COMMIT was on its way, so the operation may have been
// kept or not, and only the books can tell. Never retried on its own: the
// account-set connection is made again, with the same settings, at the next
// statement outside an operation.
class DbConnectionLost : public DbError {
public:
    DbConnectionLost(const QString& message, const QString& sql, const SqlParams& params, bool outcomeUnknown);
    bool outcomeUnknown() const { return m_unknown; }

private:
    bool m_unknown;
};

// The DbConnectionLost behind `e`, or nullptr.
const DbConnectionLost* connectionLost(const std::exception& e);

// Runs `work`, outside any operation, and once more when the server had
// ended the session before it (nothing of it was kept): the second run
// connects again. For what the program writes on its own at a clean exit
// (the log row, the heartbeat), where no next action will connect again.
inline void runOnLiveSession(const std::function<void()>& work)
{
    try {
        work();
    } catch (const DbConnectionLost& e) {
        if (e.outcomeUnknown() || inTransaction())
            throw;
        work();
    }
}

// A code (g_sn, ck_sn, ...) as both engines compare codes: ASCII letters
// without letter case. Equal keys name one row.
QString codeKey(const QString& code);

// Takes the locks named by `keys` (two texts each, compared without letter
// case) in one statement, in one order that is the same on every PC: two
// operations that lock this way wait for each other but never deadlock.
// Held until the open operation ends; nothing on SQLite. A goods and
// warehouse key is (g_sn, ck_sn), the key lockGoodsWarehouse takes (which
// then costs no statement); other kinds of rows put a name of their kind
// first ("velko employee", u_sn). Postings use lockDocumentGoods
// (posting/postlocks.h), which names their keys.
//
// Every key falls in one of kLockBuckets buckets. Up to kKeysBeforeBuckets
// new keys take their buckets shared and then the keys themselves, so
// operations of other goods pass each other; more take only their buckets,
// exclusive, at most kLockBuckets locks whatever the document's size (a
// server's lock table holds max_locks_per_transaction per connection, 6,400
// locks by default, and a document of thousands of goods took two each). The
// order stays one for all: buckets ascending, then keys ascending.
inline constexpr int kLockBuckets = 1024;
inline constexpr int kKeysBeforeBuckets = 256;
void lockKeys(const QVector<QPair<QString, QString>>& keys, QSqlDatabase db = mainDb());

// Takes every bucket of lockKeys, exclusive and ascending, in one statement:
// the open operation then holds every key there is, and every operation that
// locks this way (postings of any goods, the other PCs' tools) waits for it
// before its first write, as it waits for them. kLockBuckets locks whatever
// the size of the book. For the tools that rewrite the whole book (the stock
// recompute, the year-end closing, the clean-up): called first in their
// operation, before any write. lockKeys and lockGoodsWarehouse cost nothing
// afterwards, until the operation ends. Nothing on SQLite, where the write
// transaction holds the whole file.
void lockWholeBook(QSqlDatabase db = mainDb());

// Takes the lock of each document number of `djhs` (compared without letter
// case), exclusive, ascending, in one statement, held until the open
// operation ends: two PCs' operations on one document (approval,
// un-approval, header change, deletion, the edits of its lines) run one
// after the other. Every operation that writes a document's head or lines
// calls it FIRST, for every number it will touch (a header change: the old
// and the new), before it reads what it checks, and then finds the document
// again by its number: what the operator saw may have changed meanwhile.
// Taken before any lockKeys of the operation, so that the order stays one
// (documents, then goods), and in a number range of its own. Nothing on
// SQLite, where BEGIN IMMEDIATE already holds the whole file.
void lockDocuments(const QStringList& djhs, QSqlDatabase db = mainDb());

// Holds the rows of document `djh` (column gl_djh) in each of `tables`
// until the open operation ends, in one statement: what the operation read
// of them to decide (an approval's check of head against lines, an
// un-approval's rows to reverse) is what it writes by, even against a
// writer that takes no document lock (an older build of the program, a
// script), whose change waits for the operation. Called after the
// operation's lockDocuments, before it reads what it checks. Nothing on
// SQLite, where the write transaction holds the whole file.
void lockDocumentRows(const QStringList& tables, const QString& djh, QSqlDatabase db = mainDb());

// Runs `work` as one business operation (a Transaction around it) and, when
// the engine breaks it off for a conflict with another PC (DbConflict),
// rolls it back and runs it again from its start, a few times, with a short
// pause growing between the tries. `work` must take all its inputs anew on
// every run. After the last try the operator's message (a DbConflict) says
// that nothing was changed and the operation may be done again, after
// `failedText` when given ("单据CJ…未审核，可以重新审核。"). Inside an
// operation already open `work` joins it, and a conflict goes on to the
// outer operation, which retries as a whole.
void runTransaction(const std::function<void()>& work, const QString& failedText = {},
                    QSqlDatabase db = mainDb());

// Shows `text` in a "系统提示" box once the operation open on `db` has ended,
// committed or rolled back (at once when none is open): a refusal found
// inside an operation must not wait for the operator while the operation
// holds its locks and the server's patience with a session idle inside one.
// Dropped when the operation is broken off by a conflict, which runs it again.
void tellAfterOperation(const QString& text, QSqlDatabase db = mainDb());

// How many times runTransaction runs an operation that keeps conflicting.
inline constexpr int kConflictTries = 6;

} // namespace velko
