#pragma once
// The locks of one posting or un-approval on a server shared by several PCs.
//
// EVERY posting and un-approval (and every new one: transfers, losses and
// gains, stocktakes, production, requisitions, finance) builds a
// PostingLocks of everything it will write that another posting may write
// too, and calls lockDocumentGoods with it FIRST in its transaction, before
// its first write (reads before it are fine). The locks are then taken in
// one statement, in one order the same on every PC:
//   - every goods and warehouse of its lines (stock rows, the walk),
//   - the goods-total rows of those goods (jxc_goods),
//   - the party's ledger and invoice rows, the employee's row, the cash
//     accounts, members and source orders it touches.
// A document of many goods locks buckets of keys instead, a fixed number
// whatever its size (lockKeys, core/dbtx.h), in the same one order.
// Two operations that lock this way wait for each other and never deadlock;
// a deadlock with a program that does not (a conflict) is retried whole by
// runTransaction (core/db.h), which every posting runs in.
//
// A lock missed here is still taken when the walk reaches its goods and
// warehouse (lockGoodsWarehouse), but late: after rows were written, which
// is how two PCs deadlock. On SQLite the whole file is locked by the write
// transaction and nothing of this costs a statement.
#include <QPair>
#include <QString>
#include <QVector>

namespace velko {

class PostingLocks {
public:
    PostingLocks();

    // One goods in one warehouse, with the goods' total row. The pseudo
    // goods (00000000) holds no stock and is passed over.
    PostingLocks& goods(const QString& gSn, const QString& ckSn);
    // Every goods of the lines of `djh` in `lineTable` (column g_sn), all in warehouse `ckSn`.
    PostingLocks& goodsOfLines(const QString& lineTable, const QString& djh, const QString& ckSn);
    // Every goods and warehouse of the stock-ledger rows of `djh` (un-approvals).
    PostingLocks& goodsOfLedger(const QString& djh);
    // The ledger and invoice rows of a party; `type` "ghs" (supplier) or "kh" (customer).
    PostingLocks& party(const QString& type, const QString& sn);
    // The employee row (usage counters).
    PostingLocks& employee(const QString& uSn);
    // The running balance of a cash or bank account.
    PostingLocks& cashAccount(const QString& account);
    // A member's totals.
    PostingLocks& member(const QString& hySn);
    // A source order whose lines get received or shipped quantities.
    PostingLocks& order(const QString& orderDjh);
    // The purchase orders (receipt) or sales orders (sale) the lines of `djh` came from.
    PostingLocks& ordersOfLines(bool receipt, const QString& djh);

    bool isEmpty() const { return m_keys.isEmpty(); }
    const QVector<QPair<QString, QString>>& keys() const { return m_keys; }

private:
    PostingLocks& add(const char* kind, const QString& value);
    bool m_server;
    QVector<QPair<QString, QString>> m_keys;
};

// Takes every lock of `locks` at once, waiting for the other PCs' operations
// that hold any of them. Call it first thing in the posting's transaction.
void lockDocumentGoods(const PostingLocks& locks);

} // namespace velko
