/*
 * Moves an order through approval, un-approval and voiding by updating its head and line tables
 * directly, with every table and column name taken from the OrderLink. setOrderLife hangs these
 * functions on the kind's hooks. Approval writes id2 = id into the order's lines, and
 * approvedTakings later joins the target's lines on that id2 and the goods key to find what was
 * taken. Approval and un-approval take the document lock and test the state under it before
 * committing, because another operator may have changed the order meanwhile.
 */
#include "docframe/docorder.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/dockind.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/postdoc.h"

namespace velko::doc {

namespace {

// `where` is spliced into the statement as text, so callers put only column names and placeholders
// there and pass the values through `p`.
double countWhere(const DocKind& k, const QString& where, const SqlParams& p)
{
    return getSqlNumber(QStringLiteral("select count(*) from %1 where %2").arg(k.headTable, where), p);
}

// Two tests must both hold before un-approval is refused: some line of the order shows a received
// quantity, and an approved document of the target really took from it. The first reads only the
// order's own lines and spares the three-table join when nothing was taken.
QString takenRefusal(const OrderLink& l, const QString& djh)
{
    const DocKind& o = l.order();
    if (getSqlNumber(QStringLiteral("select count(*) from %1 where gl_djh=? and %2>0").arg(o.lineTable, o.receivedCol()),
                     {djh}) == 0)
        return {};
    const QStringList docs = documentsOfOrder(l, djh);
    if (docs.isEmpty())
        return {};
    return o.typeName + djh + l.takenText + docs.join(QStringLiteral("、")) +
           QStringLiteral("，不能取消审核！\r\n\r\n") + l.takenHint;
}

// The lines a of an order (its number the one parameter) with the lines b
// of approved documents c of the target that took from them.
QString approvedTakings(const OrderLink& l)
{
    const DocKind& o = l.order();
    const DocKind& t = l.target();
    return QStringLiteral("%1 a,%2 b,%3 c where a.gl_djh=? and b.id3=a.id2 and b.g_sn=a.g_sn and b.gl_djh=c.gl_djh "
                          "and c.%4=1")
        .arg(o.lineTable, t.lineTable, t.headTable, t.hStatus);
}

// What approved documents of the target took from the lines of order `djh`
// stays taken through its approval: they took it while the order was
// un-approved under them (older books), and the reset would offer it again.
void keepTaken(const OrderLink& l, const QString& djh)
{
    const DocKind& o = l.order();
    // Grouping by the order line's id adds up the takings of several documents: a line of 10 taken
    // as 4 and 6 gives q = 10 and its done flag becomes 1, while 4 alone leaves it 0. A line
    // nobody took from returns no row and keeps the zeros of the reset.
    const DataSet taken = openQuerySelect(QStringLiteral("select a.id,sum(b.%1) as q from %2 group by a.id")
                                              .arg(l.target().col("sl"), approvedTakings(l)),
                                          {djh});
    for (int i = 0; i < taken.rowCount(); ++i) {
        const double q = taken.numberAt(i, QStringLiteral("q"));
        // q is bound twice, first as the new received quantity and then for the comparison with
        // the ordered one.
        execSql(QStringLiteral("update %1 set %2=?,%3=case when ?>=%4 then 1 else 0 end where id=?")
                    .arg(o.lineTable, o.receivedCol(), l.doneFlag, o.col("sl")),
                {q, q, taken.valueAt(i, taken.fieldIndex(QStringLiteral("id")))});
    }
}

} // namespace

// Returns SQL text that the database works out per line: with 10 ordered and 4 received, the
// quantity is 6, or 10 with `original`. The two leading placeholders stay in the text for the
// caller to bind.
QString OrderLink::copySelect(bool original) const
{
    const DocKind& o = order();
    const QString q = original ? o.col("sl") : QStringLiteral("(%1-%2)").arg(o.col("sl"), o.receivedCol());
    const QString r = takenLater && isParaOn(*takenLater) ? QStringLiteral("0") : q;
    return copyValues.arg(q, r);
}

void setOrderLife(DocKind& k, const OrderLink& (*link)())
{
    // The hooks keep the function pointer and fetch the link when they run, so the link need not
    // be built yet while the kind is being set up.
    k.post = [link](const QString& djh) { approveOrder(link(), djh); };
    k.unCheck = [link](const QString& djh) { unCheckOrder(link(), djh); };
    k.voidDoc = [link](const QString& djh, bool toVoid) { return voidOrder(link(), djh, toVoid); };
    k.fixClash = false;
}

void approveOrder(const OrderLink& l, const QString& djh)
{
    const DocKind& o = l.order();
    Transaction tx;
    lockDocuments({djh});
    const QString st = o.hStatus;
    if (countWhere(o, st + QStringLiteral("=1 and gl_djh=?"), {djh}) > 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("已审核，不能重复审核！"));
    // Several pending heads may carry the number. The one with the lowest id becomes the approved
    // head, and the others are deleted below.
    const QString first = getSqlValue(
        QStringLiteral("select id from %1 where %2=0 and gl_djh=? order by id limit 1").arg(o.headTable, st), {djh});
    if (first.isEmpty())
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("不存在或不是未审核的单据，不能审核！"));
    // The status is tested again inside the update, so a count of 1 proves that this call made the
    // change.
    if (execSqlRows(QStringLiteral("update %1 set %2=1,%3=?,%4=? where id=? and %2=0")
                        .arg(o.headTable, st, o.hChecker, o.hChkrq),
                    {gOperatorName, todayText(), first.toLongLong()}) != 1)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("已审核，不能重复审核！"));
    // Must follow the update: the chosen head now has status 1 and is spared, whereas before it
    // this would delete that head too.
    execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(o.headTable, st), {djh});
    QString reset = QStringLiteral("%1=0,%2=0,id2=id").arg(o.col("qxsl"), o.receivedCol());
    // Where the done flag is the qxsl column itself, it is already in the list, and adding it
    // would assign one column twice.
    if (l.doneFlag != o.col("qxsl"))
        reset += QLatin1Char(',') + l.doneFlag + QStringLiteral("=0");
    execSql(QStringLiteral("update %1 set %2 where gl_djh=?").arg(o.lineTable, reset), {djh});
    // Must follow the reset, which would otherwise overwrite the restored quantities and which
    // sets the id2 that the join needs.
    if (l.takenPosted && isParaOn(*l.takenPosted))
        keepTaken(l, djh);
    tx.commit();
}

QStringList documentsOfOrder(const OrderLink& l, const QString& djh)
{
    const DataSet r =
        openQuerySelect(QStringLiteral("select distinct b.gl_djh from %1 order by b.gl_djh").arg(approvedTakings(l)), {djh});
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.textAt(i, QStringLiteral("gl_djh"));
    return out;
}

// The checks before the question spare the operator a pointless confirmation; those under the lock
// decide. gUnChkResult is set only after the commit, so every refusal leaves it as it was.
void unCheckOrder(const OrderLink& l, const QString& djh)
{
    const DocKind& o = l.order();
    if (!checkRightNow(o.rightGroup, o.rightUncheck)) {
        prompt().information(kCaptionSystem, l.uncheckRefusal);
        return;
    }
    if (countWhere(o, o.hStatus + QStringLiteral("=1 and gl_djh=?"), {djh}) == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("单据") + djh + QStringLiteral("不是已审核的单据，不能取消审核！"));
        return;
    }
    if (const QString r = takenRefusal(l, djh); !r.isEmpty()) {
        prompt().information(kCaptionSystem, r);
        return;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将取消审核当前的单据，确认吗？")))
        return;
    // Declared outside the block so that the message appears after the transaction has ended and
    // no box waits while the order is locked.
    QString refusal;
    {
        Transaction tx;
        // Asked again under the order's lock: a taking document may have been
        // approved, the order changed or un-approved meanwhile.
        lockDocuments({djh});
        refusal = takenRefusal(l, djh);
        if (refusal.isEmpty() &&
            execSqlRows(QStringLiteral("update %1 set %2=0,%3='',%4='' where gl_djh=? and %2=1")
                            .arg(o.headTable, o.hStatus, o.hChkrq, o.hChecker),
                        {djh}) == 0)
            refusal = QStringLiteral("单据") + djh + QStringLiteral("已不是已审核的单据（可能已被他人取消审核），不能取消审核！");
        if (refusal.isEmpty()) {
            tx.commit();
            gUnChkResult = QStringLiteral("ok");
            return;
        }
    }
    prompt().information(kCaptionSystem, refusal);
}

bool voidOrder(const OrderLink& l, const QString& djh, bool toVoid)
{
    const DocKind& o = l.order();
    if (!prompt().question(kCaptionRemind, toVoid ? l.voidQuestion
                                                  : QStringLiteral("您的操作将取消该单据的作废状态，确认吗？")))
        return false;
    Transaction tx;
    // Only the void column of the heads changes; approval status and received quantities stay as
    // they are.
    execSql(QStringLiteral("update %1 set %2=? where gl_djh=?").arg(o.headTable, o.hVoid), {toVoid ? 1 : 0, djh});
    tx.commit();
    return true;
}

} // namespace velko::doc
