/*
 * Builds the SQL for a document kind's pending and approved lists, line tables and goods
 * summaries, and carries out the deletes, line edits and batch approvals started from them.
 * DocKind supplies the table and column names, so one builder serves many kinds; an empty column
 * name means the kind lacks that column. Each builder adds a condition and its parameter in the
 * same step, because the ? marks are matched by position. Head status 0 is pending and 1 is
 * approved. Changes to pending documents open a transaction, lock the number and test the status
 * again before writing, since a list on screen may be out of date.
 */
#include "docframe/doclists.h"

#include "core/dbtx.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/navigation.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/rights.h"
#include "core/safestr.h"
#include "docframe/docentry.h"
#include "platform/prompt.h"
#include "posting/balance.h"

namespace velko::doc {

namespace {

QString like(const QString& key) { return QLatin1Char('%') + key + QLatin1Char('%'); }


// A typed key as searched: trimmed and made safe.
QString searchKey(const QString& typed) { return getSafeStr(typed.trimmed()); }

// The pending list's party field may hold one of the kind's fixed texts instead of a typed key.
// Those give an empty key, which pendingListSql takes as no party condition; without this step the
// caption itself would be searched as a name.
QString partyKeyOf(const DocKind& k, const QString& typed)
{
    const QString t = typed.trimmed();
    if ((!k.partyAllText.isEmpty() && t == k.partyAllText) ||
        (!k.partyCurrentText.isEmpty() && t == k.partyCurrentText))
        return {};
    return searchKey(t);
}

// A head column of the kind, or 0 when the kind's head has none.
QString colOr0(const QString& alias, const QString& col)
{
    // The literal 0 keeps a formula valid for kinds without the column: due minus paid minus
    // discount becomes a.due-a.paid-0.
    return col.isEmpty() ? QStringLiteral("0") : alias + QLatin1Char('.') + col;
}

// The party's search columns that exist.
QStringList partyCols(const DocKind& k, const QString& alias, bool withJm, bool snFirst)
{
    // snFirst only moves the number column to the front or the back; the same columns are searched
    // either way. The short-code column joins only when the caller wants it and the kind has one.
    QStringList c;
    if (snFirst)
        c << alias + QLatin1Char('.') + k.partyCol;
    c << alias + QLatin1Char('.') + k.partyNameCol;
    if (withJm && !k.partyJmCol.isEmpty())
        c << alias + QLatin1Char('.') + k.partyJmCol;
    if (!snFirst)
        c << alias + QLatin1Char('.') + k.partyCol;
    return c;
}

// The line's price after its discount; kinds without a line discount have the price.
QString discountedPrice(const DocKind& k, const QString& alias)
{
    if (!k.hasLineField("dzl"))
        return alias + QLatin1Char('.') + k.col("dj");
    // The discount is a factor, not a percentage to subtract: price 50 with 0.9 gives 45.
    return QStringLiteral("%1.%2*%1.%3").arg(alias, k.col("dj"), k.col("dzl"));
}

// Lines without their own unit show the goods' unit.
QString goodsUnit(const DocKind& k, const QString& alias)
{
    // The text starts with its own comma so that it can be appended to a select list, and is empty
    // when the line table already brings a unit.
    return k.lineUnit ? QString() : QStringLiteral(",%1.dw_name").arg(alias);
}

// The kind's own heads where two kinds share the head table.
QString kindFilter(const DocKind& k, const QString& alias)
{
    // headFilter is stored without an alias and the alias is put in front of it, so only the first
    // column named in it gets qualified.
    return k.headFilter.isEmpty() ? QString() : QStringLiteral(" and %1.%2").arg(alias, k.headFilter);
}

// Rounds document totals by the rule number in gCsJews when gCsZjews is on, and otherwise leaves
// the sum as it is.
double roundedTotal(double v) { return isParaOn(gCsZjews) ? roundRule(v, gCsJews.toInt()) : v; }

} // namespace

// Limits a query to warehouses whose ck_asn contains the operator's number. It does so only when
// gCsCgyh is "1" and the role is not 100001. The alias must be that of jxc_ckxx. The call has to
// stand exactly where the condition falls in the text, after earlier parameters are pushed and
// before later ones, or the values shift to the wrong marks.
void bindWarehouse(QString& sql, SqlParams& p, const QString& alias)
{
    if (gCsCgyh != QLatin1String("1") || gRoleSn == QLatin1String("100001"))
        return;
    sql += QStringLiteral(" and %1.ck_asn like ?").arg(alias);
    p << like(gOperatorSn);
}

// ---- Pending documents -------------------------------------------------------------

BoundSql pendingListSql(const DocKind& k, const PendingSearch& s)
{
    BoundSql b;
    // Kinds whose pending list shows a quantity (text "pendingQty") get each document's sum of it.
    const QString qty = !k.docQtyExpr.isEmpty() && !k.text("pendingQty", QString()).isEmpty()
        ? QStringLiteral(",(select sum(l.%1) from %2 l where l.gl_djh=a.gl_djh) as zsl").arg(k.docQtyExpr, k.lineTable)
        : QString();
    // For kinds with dueAsLines the head's due amount has the opposite sign to the lines, so pdue
    // turns it round: a due of -100 is listed as 100.
    const QString pdue = k.dueAsLines ? QStringLiteral(",-a.") + k.hDue + QStringLiteral(" as pdue") : QString();
    // wfje is what is still open: due 100, paid 30 and discount 5 give 65. The comma joins are
    // inner joins, so a head whose party, warehouse or user has no row does not appear.
    b.sql = QStringLiteral("select a.*,a.%1-a.%2-%3 as wfje,b.%4,c.ck_name,d.u_name%9 from %5 a,%6 b,jxc_ckxx c,"
                           "jxc_user d where a.%7=b.%7 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.%8=0")
                .arg(k.hDue, k.hPaid, colOr0(QStringLiteral("a"), k.hDiscount), k.partyNameCol, k.headTable,
                     k.partyTable, k.partyCol, k.hStatus, qty + pdue);
    if (!k.hPendingHold.isEmpty())
        b.sql += QStringLiteral(" and a.%1=0").arg(k.hPendingHold);
    b.sql += kindFilter(k, QStringLiteral("a"));
    bindWarehouse(b.sql, b.params, QStringLiteral("c"));
    // A fixed caption has already become an empty key here, so the party condition is left out for
    // it.
    const QString party = partyKeyOf(k, s.partyKey);
    if (!party.isEmpty())
        b.sql += QStringLiteral(" and ") + likeAnyOf(partyCols(k, QStringLiteral("b"), true, false), party, b.params);
    const QString key = searchKey(s.key);
    if (!key.isEmpty())
        b.sql += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("a.gl_djh"), QStringLiteral("c.ck_name"),
                                                    QStringLiteral("c.ck_sn"), QStringLiteral("a.") + k.hNote},
                                                   key, b.params);
    // The number and id settle the order among documents with the same date, which keeps the list
    // stable between reloads.
    b.sql += s.descending ? QStringLiteral(" order by a.%1 desc,a.gl_djh desc,a.id desc").arg(k.hDate)
                          : QStringLiteral(" order by a.%1,a.gl_djh,a.id").arg(k.hDate);
    return b;
}

// The lines of one number with the goods' descriptive columns. dj is the price after the line
// discount, computed in the query. The head is not consulted, so the status of the document has to
// be known by the caller.
BoundSql pendingLinesSql(const DocKind& k, const QString& djh)
{
    // The goods join is outer so that a line never vanishes from the list.
    return {QStringLiteral("select a.*,%1 as dj,b.g_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz,b.hj_name%2 "
                           "from %3 a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? order by a.id")
                .arg(discountedPrice(k, QStringLiteral("a")), goodsUnit(k, QStringLiteral("b")), k.lineTable),
            {djh}};
}

// Writes the head's amounts again from its lines, and must run after every change to the lines of
// a pending document. writePendingLines calls it with a transaction open and the number locked, so
// both Transaction and lockDocuments are entered a second time there. Only a head with status 0 is
// updated; when none is left, the updates match no row.
void updateCheckShdjYfje(const DocKind& k, const QString& djh)
{
    // Kinds without amounts on the head (transfers) have nothing to recompute.
    if (k.hDue.isEmpty())
        return;
    Transaction tx;
    // The lock comes before the sums, so that no other holder of it can change the lines between
    // reading and writing.
    lockDocuments({djh});
    // Lines with goods number 00000000 count in the full sum below but not in this one. With goods
    // lines of 100 and one such line of 20, due is 100 and all is 120.
    const double due = roundedTotal(getSqlNumber(
        QStringLiteral("select sum(%1) from %2 where g_sn<>'00000000' and gl_djh=?").arg(k.col("zje"), k.lineTable),
        {djh}));
    const double all = roundedTotal(
        getSqlNumber(QStringLiteral("select sum(%1) from %2 where gl_djh=?").arg(k.col("zje"), k.lineTable), {djh}));
    // Kinds without settlement keep both amounts equal to the lines.
    const QString jsfs = k.hJsfs.isEmpty()
        ? QString()
        : getSqlValue(QStringLiteral("select %1 from %2 where %3=0 and gl_djh=? order by id")
                          .arg(k.hJsfs, k.headTable, k.hStatus),
                      {djh});
    // The sign goes on after rounding, so a kind with negative amounts rounds the same magnitude
    // as any other: 120 becomes -120.
    const double sign = k.negativeAmounts ? -1.0 : 1.0;
    const double y = sign * due, p = sign * all;
    // The kind's own rule, where it has one, takes precedence over the gCsCgje parameter. It
    // matters only for settlement "1": then just the due amount is written and the paid amount
    // stays as entered. In the other cases the paid column is set to the sum of all lines.
    const bool keepPaid = k.paidStaysOnAccount ? k.paidStaysOnAccount() : isParaOn(gCsCgje);
    // A head with one amount column (department documents) names it as both.
    if ((jsfs == QLatin1String("1") && keepPaid) || k.hPaid == k.hDue)
        execSql(QStringLiteral("update %1 set %2=? where %3=0 and gl_djh=?").arg(k.headTable, k.hDue, k.hStatus),
                {k.hPaid == k.hDue ? p : y, djh});
    else
        execSql(QStringLiteral("update %1 set %2=?,%3=? where %4=0 and gl_djh=?")
                    .arg(k.headTable, k.hDue, k.hPaid, k.hStatus),
                {y, p, djh});
    tx.commit();
}

// Reads the header values back from a saved document. Sorting by status puts a pending head (0)
// before an approved one (1) when both carry the number. A number without a head gives a default
// DocHeader, so callers cannot tell a missing document from the return type alone.
DocHeader savedHeader(const DocKind& k, const QString& djh)
{
    DocHeader h;
    // Kinds without a document discount select the constant 1, so the query has the same columns
    // for all kinds. A stored discount of zero or less is also read as 1.0 below, so it cannot
    // wipe out a price.
    const QString dzl = k.hDocDiscount.isEmpty() ? QStringLiteral("1") : k.hDocDiscount;
    // Kinds without a party select their second warehouse (or none) in its place.
    const QString party = k.hasParty() ? k.partyCol + QStringLiteral(" as party_sn")
                          : k.hWarehouse2.isEmpty() ? QStringLiteral("'' as party_sn")
                                                    : k.hWarehouse2 + QStringLiteral(" as ck_sn2");
    const DataSet d = openQuerySelect(QStringLiteral("select %1,%2 as ck_sn,%3,%4 as jsfs,%5 as dzl from %6 where "
                                                     "gl_djh=? order by %7,id")
                                          .arg(party, k.hWarehouse, k.hDate,
                                               k.hJsfs.isEmpty() ? QStringLiteral("0") : k.hJsfs, dzl, k.headTable,
                                               k.hStatus),
                                      {djh});
    if (d.isEmpty())
        return h;
    if (k.hasParty())
        h.partySn = d.text(QStringLiteral("party_sn"));
    else if (!k.hWarehouse2.isEmpty())
        h.ckSn2 = d.text(QStringLiteral("ck_sn2"));
    h.ckSn = d.text(QStringLiteral("ck_sn"));
    // The first ten characters are the yyyy-MM-dd part; a time of day is cut off.
    h.date = d.text(k.hDate).left(10);
    h.jsfs = d.text(QStringLiteral("jsfs")).toInt();
    // The whole-document discount of kinds that keep one; 1 otherwise.
    h.dzl = d.number(QStringLiteral("dzl")) > 0 ? d.number(QStringLiteral("dzl")) : 1.0;
    return h;
}

// Builds the text shown when a document has left the pending state. `what` is placed directly
// after “不能”, so it has to be a verb phrase in the operator's language; the same holds for the two
// functions below.
QString notPendingRefusal(const QString& djh, const QString& what)
{
    return QStringLiteral("单据") + djh + QStringLiteral("已不是“待审核”单据，不能") + what + QStringLiteral("！");
}

// For a number under which no document is found any more, as opposed to one that merely changed
// its status.
QString goneRefusal(const QString& djh, const QString& what)
{
    return QStringLiteral("单据") + djh + QStringLiteral("已不存在（可能已被他人删除或更改了单据号），不能") + what +
           QStringLiteral("！");
}

// For steps that need an approved document whose approval has been withdrawn in the meantime.
QString notApprovedRefusal(const QString& djh, const QString& what)
{
    return QStringLiteral("单据") + djh + QStringLiteral("已不是已审核的单据（可能已被他人取消审核），不能") + what +
           QStringLiteral("！");
}

// Locks the number and tells whether it may still be edited: an empty string means yes, otherwise
// the text is the reason. It opens no transaction itself, so call it inside the one that does the
// write, as writePendingLines does. A lineId of 0 asks about the document only; any other value
// also requires that line to exist under the number.
QString lockPending(const DocKind& k, const QString& djh, qint64 lineId)
{
    lockDocuments({djh});
    QString sql = QStringLiteral("select count(*) from %1 where %2=0 and gl_djh=?").arg(k.headTable, k.hStatus);
    SqlParams p{djh};
    // The line test is appended after the head test, so its two parameters follow the number
    // already in the list.
    if (lineId) {
        sql += QStringLiteral(" and exists (select 1 from %1 where id=? and gl_djh=?)").arg(k.lineTable);
        p << lineId << djh;
    }
    if (getSqlNumber(sql, p) > 0)
        return {};
    // The count does not say which test failed. If a pending head is still there, it must be the
    // line that is gone; otherwise the document itself is no longer pending.
    if (lineId && !pendingMakers(k, djh).isEmpty())
        return QStringLiteral("单据") + djh + QStringLiteral("中的这个商品已不存在（可能已被他人删除），不能修改！");
    return notPendingRefusal(djh);
}

// The frame for edits of pending lines: lock and test, run `write`, recompute the head totals,
// commit. An empty result does not prove that something was saved, because a `write` that returns
// false also ends that way. A refusal has already been shown to the operator when it is returned,
// so callers need not show it again.
QString writePendingLines(const DocKind& k, const QString& djh, qint64 lineId, const std::function<bool()>& write)
{
    QString refusal;
    {
        Transaction tx;
        refusal = lockPending(k, djh, lineId);
        if (refusal.isEmpty()) {
            // Returning false from `write` leaves before the totals and the commit, so its changes
            // are not kept.
            if (!write())
                return {};
            updateCheckShdjYfje(k, djh);
            tx.commit();
        }
    }
    // The message waits for the operator, so it comes after the inner block has ended the
    // transaction; shown inside, it would keep the document locked for others until it is closed.
    if (!refusal.isEmpty())
        prompt().information(kCaptionSystem, refusal);
    return refusal;
}

// The distinct a_name values of the pending heads under a number. It gives one entry per row even
// if the name is blank, which is why lockPending can use an empty list as proof that no pending
// head exists.
QStringList pendingMakers(const DocKind& k, const QString& djh)
{
    const DataSet d = openQuerySelect(
        QStringLiteral("select distinct a_name from %1 where %2=0 and gl_djh=?").arg(k.headTable, k.hStatus), {djh});
    QStringList out;
    for (int i = 0; i < d.rowCount(); ++i)
        out << d.textAt(i, 0);
    return out;
}

// Deletes a pending document with its lines and, after the commit, its contract file. False means
// that there was no pending head to delete and nothing was changed; no message is shown here, so
// the caller has to report it.
bool deletePendingDoc(const DocKind& k, const QString& djh)
{
    Transaction tx;
    // Under the document's lock an approval or header change of it has ended:
    // what is deleted is what is pending now.
    lockDocuments({djh});
    // The contract's name is stored on the head, so it has to be read before the head is deleted.
    const QString ht = k.hContract.isEmpty()
                           ? QString()
                           : getSqlValue(QStringLiteral("select %1 from %2 where %3=0 and gl_djh=? order by id")
                                             .arg(k.hContract, k.headTable, k.hStatus),
                                         {djh});
    // No pending head left to delete: approved, moved or deleted meanwhile.
    if (execSqlRows(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(k.headTable, k.hStatus), {djh}) == 0)
        return false;
    // An approved head under the number owns the lines: they stay.
    const bool approvedTwin =
        !getSqlValue(QStringLiteral("select gl_djh from %1 where %2=1 and gl_djh=?").arg(k.headTable, k.hStatus), {djh})
             .isEmpty();
    // Else every line of the number is the document's, whoever wrote it: an
    // entry never stands on a number that has a head.
    if (!approvedTwin)
        execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(k.lineTable), {djh});
    // The log entry and the kind's own follow-up run before the commit, so an exception from
    // either leaves the deletion uncommitted.
    writeLog(k.logDelete + djh);
    if (k.afterDelete)
        k.afterDelete(djh);
    tx.commit();
    // A file cannot be rolled back, so it goes only once the deletion is committed. With an
    // approved head under the same number it is kept, like the lines.
    if (!ht.isEmpty() && !approvedTwin)
        deleteHtFile(ht);
    return true;
}

// Deletes one line and returns true only if it was the last one and the head went with it. False
// covers both a document that still has lines and a refusal; in the second case writePendingLines
// has already told the operator why.
bool deletePendingLine(const DocKind& k, const QString& djh, qint64 lineId)
{
    // Another operator may have approved, moved or deleted it since the list was loaded.
    bool emptied = false;
    writePendingLines(k, djh, lineId, [&] {
        execSql(QStringLiteral("delete from %1 where id=? and gl_djh=?").arg(k.lineTable), {lineId, djh});
        // The check runs after the delete in the same transaction, so it sees what is really left
        // under the number. One remaining row is enough to keep the head.
        if (!getSqlValue(QStringLiteral("select id from %1 where gl_djh=? limit 1").arg(k.lineTable), {djh}).isEmpty())
            return true;
        // The last line gone: the head goes with it (the totals then find no pending head to write).
        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(k.headTable, k.hStatus), {djh});
        writeLog(k.logDeleteEmpty + djh);
        if (k.afterDelete)
            k.afterDelete(djh);
        emptied = true;
        return true;
    });
    return emptied;
}

// ---- Many documents ------------------------------------------------------------------

BatchResult approveAll(DocEntry& entry, const QStringList& numbers, const QStringList& dates)
{
    // Approves the documents one after another, each on its own, so a refused one does not stop
    // the rest. Every number ends up either counted in done or listed in failed, so the two add up
    // to total.
    BatchResult r;
    r.total = int(numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        // dates runs parallel to numbers; value(i) yields an empty string instead of failing when
        // the list is shorter. Anything but "ok" is the reason for the refusal and is shown as it
        // stands.
        const QString m = canCheckDj(numbers[i], dates.value(i));
        if (m != QLatin1String("ok")) {
            prompt().information(kCaptionSystem, m);
            r.failed << numbers[i];
            continue;
        }
        if (entry.checkDj(numbers[i]))
            ++r.done;
        else
            r.failed << numbers[i];
        // The server cannot be reached: the rest is not tried one by one.
        if (entry.lostConnection()) {
            // The current number has been counted just above, so only those after it are added: if
            // the connection is lost at the third of five, the fourth and fifth are appended here.
            r.failed << numbers.mid(i + 1);
            break;
        }
    }
    return r;
}

// Withdraws approvals one by one through the kind's unCheck, which reports through the global
// gUnChkResult and not by a return value. A kind without unCheck gets all numbers back as failed,
// with done at 0.
BatchResult unapproveAll(const DocKind& k, const QStringList& numbers)
{
    BatchResult r;
    r.total = int(numbers.size());
    if (!k.unCheck) {
        r.failed = numbers;
        return r;
    }
    // gDlgResult is shared with other code, so its earlier value is kept and put back after the
    // loop. The exceptions caught inside the loop do not skip that step.
    const QString keep = gDlgResult;
    gDlgResult = QStringLiteral("kcpd");
    for (const QString& n : numbers) {
        // Cleared for each document; otherwise the "ok" of the one before would count for a
        // document whose unCheck set nothing.
        gUnChkResult.clear();
        try {
            k.unCheck(n);
        } catch (const std::exception& e) {
            // Nothing of this document stayed; the others go on.
            showError(ErrorBox::Warning,
                      QStringLiteral("取消审核单据") + n + QStringLiteral("失败：\r\n\r\n") + QString::fromUtf8(e.what()),
                      &e);
        }
        if (gUnChkResult == QLatin1String("ok"))
            ++r.done;
        else
            r.failed << n;
    }
    gUnChkResult.clear();
    gDlgResult = keep;
    return r;
}

namespace {
// Gives nothing when no document failed, so a message about a full success has no dangling
// heading.
QString failedTail(const QString& what, const BatchResult& r)
{
    if (r.failed.isEmpty())
        return {};
    return QStringLiteral("\r\n\r\n") + what + r.failed.join(QStringLiteral("，"));
}
} // namespace

// With 5 documents of which 3 were approved, the text gives both counts and then lists the 2
// remaining numbers.
QString approveAllMessage(const BatchResult& r)
{
    return QStringLiteral("审核完成，共 ") + QString::number(r.total) + QStringLiteral(" 个单据，\r\n\r\n审核 ") +
           QString::number(r.done) + QStringLiteral(" 个单据。") + failedTail(QStringLiteral("未审核的单据："), r);
}

QString unapproveAllMessage(const BatchResult& r)
{
    // The advice to withdraw the remaining approvals singly is part of the fixed text and also
    // appears when none failed; only the list of numbers depends on the result.
    return QStringLiteral("取消审核完成，共 ") + QString::number(r.total) + QStringLiteral(" 个单据，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(r.done) +
           QStringLiteral(" 个单据，") + QStringLiteral("\r\n\r\n") + QStringLiteral("如果有未取消审核的单据，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("请单独取消审核！") +
           failedTail(QStringLiteral("未取消审核的单据："), r);
}

// ---- Approved documents ----------------------------------------------------------------


QString periodFrom(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// The upper bound carries a time of day because a bare date would compare as midnight and drop the
// last day's documents. This way a period of a single day covers that day.
QString periodTo(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:00"); }

// The approved documents of a period, one row per head, with fixed column aliases (djh, rq, yfje
// and so on) whatever the kind calls its columns. The party text goes straight to searchKey, so
// the fixed captions that partyKeyOf recognises get no special treatment; for all parties the key
// must be empty.
BoundSql docTableSql(const DocKind& k, const QuerySearch& s)
{
    BoundSql b;
    // Only columns the kind has are selected, so a grid on this query cannot count on these being
    // present.
    QString optional;
    for (const QString& c : {k.hFreight, k.hPacking, k.hPayMode, k.hReturned, k.hKmmc, k.hVoid, k.hProfit})
        if (!c.isEmpty())
            optional += QStringLiteral(",a.") + c;
    if (!k.partyJmCol.isEmpty())
        optional += QStringLiteral(",b.") + k.partyJmCol;
    if (!k.docQtyExpr.isEmpty())
        optional += QStringLiteral(",(select sum(l.%1) from %2 l where l.gl_djh=a.gl_djh) as zsl")
                        .arg(k.docQtyExpr, k.lineTable);
    const QString payback = colOr0(QStringLiteral("a"), k.hPayback);
    const QString discount = colOr0(QStringLiteral("a"), k.hDiscount);
    // The first arg call fills %1 to %9 and the second %10 to %16, always the lowest numbers still
    // left, so a new placeholder must fit that order. wfje is due less paid, discount and payback:
    // 100, 30, 5 and 10 give 55. The sign turned for dueAsLines affects yfje only.
    b.sql = QStringLiteral("select a.id,a.gl_djh as djh,a.%1,a.ck_sn,a.%2 as rq,%16a.%3 as yfje,a.%4 as sfje,"
                           "(a.%3-a.%4-%5-%6) as wfje,%5 as yhje,? as gtype,a.u_sn,a.%7 as dnote,a.a_name,"
                           "%15 as gl_djh2,b.%8,c.u_name,d.ck_name,'1' as dsort,a.%9 as checker,a.%10 as chkrq,"
                           "%6 as hkje%11 from %12 a,%13 b,jxc_user c,jxc_ckxx d where a.%1=b.%1 and a.u_sn=c.u_sn "
                           "and a.ck_sn=d.ck_sn and a.%14=1 and a.%2>=? and a.%2<=?")
                .arg(k.partyCol, k.hDate, k.hDue, k.hPaid, discount, payback, k.hNote, k.partyNameCol, k.hChecker)
                .arg(k.hChkrq, optional, k.headTable, k.partyTable, k.hStatus,
                     k.hRef.isEmpty() ? QStringLiteral("''") : QStringLiteral("a.") + k.hRef,
                     k.dueAsLines ? QStringLiteral("-") : QString());
    // The type name belongs to a ? in the select list, ahead of the period's marks, so it has to
    // be the first parameter.
    b.params << k.typeName;
    b.params << periodFrom(s.from) << periodTo(s.to);
    b.sql += kindFilter(k, QStringLiteral("a"));
    bindWarehouse(b.sql, b.params, QStringLiteral("d"));
    if (!s.ckSn.isEmpty()) {
        b.sql += QStringLiteral(" and a.ck_sn=?");
        b.params << s.ckSn;
    }
    // Voided documents are left out unless asked for; kinds without a void column get no
    // condition.
    if (!k.hVoid.isEmpty() && !s.showVoid)
        b.sql += QStringLiteral(" and a.%1=0").arg(k.hVoid);
    const QString party = searchKey(s.partyKey);
    if (!party.isEmpty())
        b.sql += QStringLiteral(" and ") + likeAnyOf(partyCols(k, QStringLiteral("b"), true, true), party, b.params);
    const QString key = searchKey(s.key);
    if (!key.isEmpty())
        b.sql += QStringLiteral(" and ") +
                 likeAnyOf(k.hRef.isEmpty() ? QStringList{QStringLiteral("a.gl_djh"), QStringLiteral("a.") + k.hNote}
                                            : QStringList{QStringLiteral("a.gl_djh"), QStringLiteral("a.") + k.hRef,
                                                          QStringLiteral("a.") + k.hNote},
                           key, b.params);
    b.sql += QStringLiteral(" order by a.%1 desc,a.gl_djh desc").arg(k.hDate);
    return b;
}

// Totals per goods for the period, taken from the ledger jxc_goodslist by the kind's flag and not
// from its own line table. A kind may bring its own query, which then replaces all of this. The
// conditions and parameters sit in the inner query; the outer one only adds goods, class and party
// names.
BoundSql summarySql(const DocKind& k, const QuerySearch& s)
{
    if (k.summary && k.summary->goods)
        return k.summary->goods(k, s);
    BoundSql b;
    QString inner = QStringLiteral("select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,sum(c.gl_je) as je,"
                                   "sum(c.gl_taxje) as taxje from jxc_goodslist c,%1 d,jxc_ckxx e where c.ghs_sn=d.%2 "
                                   "and c.ck_sn=e.ck_sn and c.gl_flag=? and c.gl_kdrq>=? and c.gl_kdrq<=?")
                        .arg(k.partyTable, k.partyCol);
    b.params << k.ledgerFlag << periodFrom(s.from) << periodTo(s.to);
    bindWarehouse(inner, b.params, QStringLiteral("e"));
    const QString party = searchKey(s.partyKey);
    if (!party.isEmpty())
        inner += QStringLiteral(" and ") + likeAnyOf(partyCols(k, QStringLiteral("d"), true, true), party, b.params);
    const QString key = searchKey(s.key);
    if (!key.isEmpty())
        inner += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("c.g_sn"), QStringLiteral("c.g_name"),
                                                    QStringLiteral("c.g_jm"), QStringLiteral("c.gl_bz")},
                                                   key, b.params);
    if (k.summaryByParty) {
        // This exchange depends on the inner text starting with exactly this select list. If that
        // start is reworded the replace silently does nothing, and the outer query then fails on
        // the missing b.ghs_sn.
        inner.replace(QStringLiteral("select c.g_sn,"), QStringLiteral("select c.g_sn,c.ghs_sn,"));
        // Grouping by party as well gives goods traded with two parties two rows instead of one
        // sum.
        inner += QStringLiteral(" group by c.g_sn,c.ghs_sn");
        b.sql = QStringLiteral("select p.%1,b.ghs_sn,a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,"
                               "a.g_bz,b.sl,b.zje,b.je,b.taxje,g.gc_name from jxc_goods a inner join (")
                    .arg(k.partyNameCol) +
                inner +
                QStringLiteral(") b on a.g_sn=b.g_sn inner join %1 p on b.ghs_sn=p.%2 left join jxc_goodsclass g on "
                               "a.gc_sn=g.gc_sn order by b.ghs_sn,a.g_sn")
                    .arg(k.partyTable, k.partyCol);
        return b;
    }
    inner += QStringLiteral(" group by c.g_sn");
    // Goods without a class are summed as well (outer join on the class).
    b.sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje,"
                           "b.je,b.taxje,g.gc_name from jxc_goods a inner join (") +
            inner +
            QStringLiteral(") b on a.g_sn=b.g_sn left join jxc_goodsclass g on a.gc_sn=g.gc_sn order by a.id");
    return b;
}

// Ledger lines of the kind for the period, oldest first. The party is searched in the number and
// name kept on the ledger line itself, so the party table is joined only for the contact columns.
BoundSql lineDetailSql(const DocKind& k, const QuerySearch& s)
{
    BoundSql b;
    // Profit, margin rate (of the total, none without one) and the party's contact columns.
    QString margins, partyJoin;
    if (k.queryMargins) {
        // The contact columns share the prefix of the party's key column, up to and including the
        // first underscore: ghs_sn gives ghs_, and so p.ghs_tele. A key column without an
        // underscore gives no prefix.
        const QString pp = k.partyCol.left(k.partyCol.indexOf(QLatin1Char('_')) + 1);
        // The rate is profit as a percentage of the line's total: 20 on 80 gives 25. A total of
        // zero gives 0 instead of a division by zero.
        margins = QStringLiteral(",a.gl_lr as lr,case when a.gl_zje<>0 then a.gl_lr*100.00/a.gl_zje else 0 end as lrl,"
                                 "p.%1lxr,p.%1address,p.%1tele")
                      .arg(pp);
        // The join is outer, so a line without a matching party stays in the list with empty
        // contact columns.
        partyJoin = QStringLiteral(" left join %1 p on a.ghs_sn=p.%2").arg(k.partyTable, k.partyCol);
    }
    b.sql = QStringLiteral("select a.*,c.gc_name%1 from jxc_goodslist a inner join jxc_goods b on a.g_sn=b.g_sn "
                           "inner join jxc_ckxx d on a.ck_sn=d.ck_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn%2 "
                           "where a.gl_flag=? and a.gl_kdrq>=? and a.gl_kdrq<=?")
                .arg(margins, partyJoin);
    b.params << k.ledgerFlag << periodFrom(s.from) << periodTo(s.to);
    bindWarehouse(b.sql, b.params, QStringLiteral("d"));
    const QString party = searchKey(s.partyKey);
    if (!party.isEmpty())
        b.sql += QStringLiteral(" and a.gl_djh<>'' and ") +
                 likeAnyOf({QStringLiteral("a.ghs_sn"), QStringLiteral("a.ghs_name")}, party, b.params);
    const QString key = searchKey(s.key);
    if (!key.isEmpty())
        b.sql += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"),
                                                    QStringLiteral("a.g_jm"), QStringLiteral("a.gl_bz")},
                                                   key, b.params);
    b.sql += QStringLiteral(" order by a.gl_kdrq,a.gl_djh,a.id");
    return b;
}

// The ledger rows of one document. There is no flag, period or warehouse condition; the number
// alone selects them.
BoundSql docDetailSql(const QString& djh)
{
    return {QStringLiteral("select * from jxc_goodslist where gl_djh=? order by id"), {djh}};
}

namespace {
// The open quantity of a line: ordered less received.
QString openQty(const DocKind& k, const QString& alias)
{
    // Kinds that do not track receipts get the constant 0, so dsl exists in each query that uses
    // this. Elsewhere 10 ordered and 4 received leave 6, and receiving more than ordered gives a
    // negative value.
    if (!k.receivedQty && k.receivedCaption.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("%1.%2-%1.%3").arg(alias, k.col("sl"), k.receivedCol());
}
} // namespace

// Like pendingLinesSql, with the open quantity added as dsl. The goods join is outer here too, so
// lines of goods no longer on file are still listed.
BoundSql docLinesSql(const DocKind& k, const QString& djh)
{
    return {QStringLiteral("select a.*,%1 as dj,%2 as dsl,b.g_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                           "b.g_bz,b.hj_name%3 from %4 a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=? "
                           "order by a.id")
                .arg(discountedPrice(k, QStringLiteral("a")), openQty(k, QStringLiteral("a")),
                     goodsUnit(k, QStringLiteral("b")), k.lineTable),
            {djh}};
}

// Lines of approved documents across a period, newest number first. Status, date, void and
// warehouse are judged on the head f, while price, quantity and goods come from the line a; a line
// without an approved head under its number does not appear.
BoundSql lineTableSql(const DocKind& k, const QuerySearch& s)
{
    BoundSql b;
    const QString voidCol = k.hVoid.isEmpty() ? QString() : QStringLiteral(",f.") + k.hVoid;
    const QString kmmc = k.hKmmc.isEmpty() ? QString() : QStringLiteral(",f.") + k.hKmmc;
    b.sql = QStringLiteral("select a.*,b.%1,c.ck_name,d.u_name,f.%2,f.%3,f.%4,f.%5%6%7,e.g_name,e.gg_name,"
                           "e.color_name,e.g_sccs,%8 as dsl from %9 a inner join %10 f on a.gl_djh=f.gl_djh "
                           "inner join %11 b on f.%12=b.%12 inner join jxc_ckxx c on f.ck_sn=c.ck_sn inner join "
                           "jxc_user d on f.u_sn=d.u_sn left join jxc_goods e on a.g_sn=e.g_sn where f.%13=1 and "
                           "f.%2>=? and f.%2<=?")
                .arg(k.partyNameCol, k.hDate, k.hChecker, k.hChkrq, k.hNote, kmmc, voidCol,
                     openQty(k, QStringLiteral("a")), k.lineTable)
                .arg(k.headTable, k.partyTable, k.partyCol, k.hStatus);
    b.params << periodFrom(s.from) << periodTo(s.to);
    bindWarehouse(b.sql, b.params, QStringLiteral("c"));
    if (!s.ckSn.isEmpty()) {
        b.sql += QStringLiteral(" and f.ck_sn=?");
        b.params << s.ckSn;
    }
    if (!k.hVoid.isEmpty() && !s.showVoid)
        b.sql += QStringLiteral(" and f.%1=0").arg(k.hVoid);
    const QString party = searchKey(s.partyKey);
    if (!party.isEmpty())
        b.sql += QStringLiteral(" and ") + likeAnyOf(partyCols(k, QStringLiteral("b"), true, true), party, b.params);
    const QString key = searchKey(s.key);
    if (!key.isEmpty()) {
        QStringList cols{QStringLiteral("a.gl_djh"), QStringLiteral("f.") + k.hNote, QStringLiteral("a.") + k.col("bz"),
                         QStringLiteral("a.g_sn"), QStringLiteral("e.g_name"), QStringLiteral("e.g_jm"),
                         QStringLiteral("e.gg_name")};
        // The typed key also searches the party's columns, in addition to the separate party
        // field, whose condition must hold as well when both are filled.
        cols << partyCols(k, QStringLiteral("b"), true, true);
        b.sql += QStringLiteral(" and ") + likeAnyOf(cols, key, b.params);
    }
    b.sql += QStringLiteral(" order by a.gl_djh desc,a.id desc");
    return b;
}

// Ledger totals per party for the period, unless the kind brings its own query. The goods key in
// s.key is not used.
BoundSql partyTotalsSql(const DocKind& k, const QuerySearch& s)
{
    if (k.summary && k.summary->parties)
        return k.summary->parties(k, s);
    BoundSql b;
    QString inner = QStringLiteral("select c.ghs_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje from jxc_goodslist c,"
                                   "jxc_ckxx e where c.ck_sn=e.ck_sn and c.gl_flag=? and c.gl_kdrq>=? and c.gl_kdrq<=?");
    b.params << k.ledgerFlag << periodFrom(s.from) << periodTo(s.to);
    bindWarehouse(inner, b.params, QStringLiteral("e"));
    inner += QStringLiteral(" group by c.ghs_sn");
    b.sql = QStringLiteral("select p.%1,b.ghs_sn,b.sl,b.zje from (").arg(k.partyNameCol) + inner +
            QStringLiteral(") b inner join %1 p on b.ghs_sn=p.%2").arg(k.partyTable, k.partyCol);
    // The party's columns exist only in the outer query, so the condition goes there, after the
    // inner parameters. It begins with where because the outer query has no other condition.
    const QString party = searchKey(s.partyKey);
    if (!party.isEmpty())
        b.sql += QStringLiteral(" where ") + likeAnyOf(partyCols(k, QStringLiteral("p"), true, true), party, b.params);
    b.sql += QStringLiteral(" order by b.ghs_sn");
    return b;
}

// The ledger lines behind one row of the summary. partySn is given for summaries that separate the
// parties and narrows the lines to that party; left empty, all parties matching the search count.
// s.key is not used, as gSn already fixes the goods.
BoundSql summaryDetailSql(const DocKind& k, const QuerySearch& s, const QString& gSn, const QString& partySn)
{
    if (k.summary && k.summary->lines)
        return k.summary->lines(k, s, gSn, partySn);
    BoundSql b;
    b.sql = QStringLiteral("select a.* from jxc_goodslist a,%1 b,jxc_ckxx c where a.ghs_sn=b.%2 and a.ck_sn=c.ck_sn "
                           "and a.gl_flag=?")
                .arg(k.partyTable, k.partyCol);
    b.params << k.ledgerFlag;
    bindWarehouse(b.sql, b.params, QStringLiteral("c"));
    const QString party = searchKey(s.partyKey);
    b.sql += QStringLiteral(" and a.g_sn=?");
    b.params << gSn;
    if (!partySn.isEmpty()) {
        b.sql += QStringLiteral(" and a.ghs_sn=?");
        b.params << partySn;
    }
    // This condition is added even when the key is empty, unlike in the other builders. Its
    // parameters come before the period's, which is why the period is pushed last.
    b.sql += QStringLiteral(" and ") + likeAnyOf(partyCols(k, QStringLiteral("b"), false, true), party, b.params);
    b.sql += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    b.params << periodFrom(s.from) << periodTo(s.to);
    return b;
}

// A hand-off without a check of its own never refuses; an empty text means it may go ahead.
QString handOffRefusal(const HandOff& h, const QString& djh) { return h.refusal ? h.refusal(djh) : QString(); }

// Stops a second return of a whole document. Kinds without the column, and numbers without an
// approved head, are not refused here.
QString returnedWholeRefusal(const DocKind& k, const QString& djh)
{
    if (k.hReturned.isEmpty())
        return {};
    const QString th = getSqlValue(
        QStringLiteral("select %1 from %2 where %3=1 and gl_djh=? order by id").arg(k.hReturned, k.headTable, k.hStatus),
        {djh});
    // The flag may arrive as "1" or as "True", depending on how the column's type is turned into
    // text, so both count as returned.
    if (th == QLatin1String("1") || th == QLatin1String("True"))
        return QStringLiteral("该单据已经进行过整单退货，不能重复退货！");
    return {};
}

} // namespace velko::doc
