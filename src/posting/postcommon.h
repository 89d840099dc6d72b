#pragma once
// Small helpers shared by the posting routines (not for other subsystems).
#include "platform/clock.h"
#include "posting/faststmt.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace velko {

// First step of every posting, inside its transaction: the oldest pending
// head (status 0) of `djh` in `table` becomes approved by gOperatorName
// today, guarded by its old status; other pending copies are deleted. An
// approved or missing document throws PostRefused and changes nothing.
// keepApprover leaves an approver and date the head already carries.
void approvePendingHead(const QString& table, const QString& status, const QString& checker, const QString& chkrq,
                        const QString& djh, bool keepApprover = false);

// A head's reference that the posting's insert-select joins: the row of
// `table` whose `column` is `sn`, named `label` in the refusal.
struct PostReference {
    QString table, column, sn, label;
};
// Refuses, naming the first that is gone, a document whose references or
// the goods of one of its lines (`lineTable`) no longer exist: the inner
// joins of its ledger insert would leave rows out while the head turned
// approved.
void refuseMissingReferences(const QString& djh, const QString& lineTable, const QVector<PostReference>& refs);

// The lines of document `djh` in `lineTable` whose id2 is their own id
// (as the approval leaves them), by id: the folded goods code and the
// quantity `qExpr` (an expression over the line's columns). Postings and
// un-approvals pair their ledger rows with these by id2 and goods in memory:
// a join on the server is planned from statistics that have not seen a
// document's fresh rows, and scans the ledger's document index once per line.
struct LineQty {
    QString gKey;
    double q = 0;
};
QHash<qint64, LineQty> linesById(const QString& lineTable, const QString& djh, const QString& qExpr);

// The warehouse-weighted average cost of a goods over its stock rows,
// rounded to the price decimals, with `q` prepared as "select
// sum(kc_cbj*kc_zsl),sum(kc_zsl) from jxc_kcsp where g_sn=?"; -1 when the
// book quantities sum to 0.
double averageCost(FastStmt& q, const QString& gSn);

// One ledger row's move of a warehouse's stock row: its quantities change
// by `sl`, or a missing row is inserted at the ledger row's price `dj`.
// Locks the goods and warehouse first (lockGoodsWarehouse).
class StockRows {
public:
    void move(const QString& gSn, const QString& ckSn, double sl, double dj);

private:
    FastStmt m_has{QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=? limit 1")};
    FastStmt m_ins{QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?,?,0,?,?,?)")};
    FastStmt m_upd{QStringLiteral(
        "update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?,kc_zsl=coalesce(kc_zsl,0)+? where g_sn=? and ck_sn=?")};
};

} // namespace velko
