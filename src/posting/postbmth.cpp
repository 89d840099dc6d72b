/*
 * Approves a department return and posts it, and gives department scrap reports a plain approval
 * without posting. A return runs as one retried transaction: locks come first, then the head turns
 * approved, the references are checked, and the ledger rows are written and walked by the helpers
 * shared with the requisitions. While the walk runs, a callback adds each returned quantity to its
 * requisition line. The check against over-returning follows those updates, so a refusal there
 * relies on the transaction to undo everything already written. The log, placeholder stock rows
 * and income row come last.
 */
#include "posting/postbmth.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "posting/postcommon.h"
#include "posting/postdept.h"
#include "posting/postlocks.h"
#include "posting/sourcelinks.h"

namespace velko {

namespace {

// Checks the kind by the number's prefix, ignoring case, so "lt..." passes as "LT...". Both
// callers run it before they lock or write anything.
void refuseUnlessPrefix(const QString& djh, const char* prefix, const QString& kindName)
{
    if (!djh.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("不是") + kindName + QStringLiteral("，不能审核！"));
}

void postBmthOnce(const QString& djh)
{
    refuseUnlessPrefix(djh, "LT", QStringLiteral("部门退回单"));
    // With the requisitions its lines return to, in one statement: their
    // un-approval waits for the posting, and it finds them as it left them.
    const QStringList requisitions = currentDialect() == SqlDialect::PostgreSQL
        ? sourcesOfLines(TakenFrom::Requisition, djh)
        : QStringList();
    lockDocuments(QStringList{djh} + requisitions);
    {
        // Every lock of the document before its first write.
        const DataSet h = openQuerySelect(
            QStringLiteral("select ck_sn from jxc_bmlyd where gl_djh=? and ly_status=0 order by id limit 1"), {djh});
        // With no pending head there are no goods to lock; approvePendingHead below then throws
        // the refusal.
        if (!h.isEmpty()) {
            PostingLocks locks;
            locks.goodsOfLines(QStringLiteral("jxc_bmlysp"), djh, h.text(QStringLiteral("ck_sn")));
            lockDocumentGoods(locks);
        }
    }
    approvePendingHead(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly_status"), QStringLiteral("ly_checker"),
                       QStringLiteral("ly_chkrq"), djh);
    // Runs after the locks above are held; outside PostgreSQL the list passed here is empty.
    refuseSourcesNotApproved(TakenFrom::Requisition, djh, requisitions);
    const DataSet head = openQuerySelect(
        QStringLiteral("select ck_sn,u_sn,de_sn,ly_rq from jxc_bmlyd where gl_djh=? and ly_status=1"), {djh});
    const QString ckSn = head.text(QStringLiteral("ck_sn")), deSn = head.text(QStringLiteral("de_sn"));
    const QString uSn = head.text(QStringLiteral("u_sn")), rq = head.text(QStringLiteral("ly_rq"));
    refuseMissingReferences(djh, QStringLiteral("jxc_bmlysp"),
                            {{QStringLiteral("jxc_user"), QStringLiteral("u_sn"), uSn, QStringLiteral("经办人")},
                             {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckSn, QStringLiteral("仓库")},
                             {QStringLiteral("jxc_dept"), QStringLiteral("de_sn"), deSn, QStringLiteral("退回部门")}});
    // Without this test an empty return would turn approved with no ledger row behind it.
    if (getSqlNumber(QStringLiteral("select count(*) from jxc_bmlysp where gl_djh=?"), {djh}) == 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("中没有业务发生，不能审核！"));
    // The head's total is what its lines return, whatever was stored with it.
    execSql(QStringLiteral("update jxc_bmlyd set ly_zje=-(select coalesce(sum(ly_zje),0) from jxc_bmlysp where "
                           "gl_djh=?) where gl_djh=?"),
            {djh, djh});
    const QString deName = getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {deSn});

    // Sign -1 makes quantity and amounts negative while the unit price keeps its sign: a line of
    // 24 base units gives gl_sl -24, which the walk below turns into 24 more in stock.
    insertDeptLedgerRows(djh, QStringLiteral("lt"), -1, deName);
    // gl_sl is negative: the returned base quantity raises the requisition line's ly_hhsl.
    FastStmt returned(QStringLiteral("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl,0)-? where id=?"));
    // id2 was copied from the return line and holds the id of the requisition line, so 24 returned
    // units raise that line's ly_hhsl by 24.
    const int n = moveDeptLedgerRows(djh, QStringLiteral("lt"), ckSn,
                                     [&returned](const DeptLedgerRow& r) { returned.exec({r.sl, r.id2}); });
    // Checked after the requisition lines were written: their row locks make
    // a second PC's return of the same line wait and then see this one.
    const DataSet over = openQuerySelect(
        QStringLiteral("select b.g_sn,g.g_name from jxc_bmlysp b join jxc_goods g on g.g_sn=b.g_sn "
                       "left join jxc_bmlysp a on a.id=b.id2 and a.ly_flag=1 where b.gl_djh=? and (a.id is null or "
                       "coalesce(a.ly_hhsl,0)+coalesce(a.ly_qxsl,0)>coalesce(a.ly_zsl,a.ly_sl)+0.0000001) "
                       "order by b.id limit 1"),
        {djh});
    // The sum already includes this return. With 24 drawn, 4 written off and 10 returned before,
    // returning 10 gives 24 and passes, while 12 gives 26 and is refused. The small tolerance
    // absorbs floating-point rounding. A line whose id2 matches no requisition line is refused
    // too.
    if (!over.isEmpty())
        throw PostRefused(QStringLiteral("商品“") + over.text(QStringLiteral("g_name")) + QStringLiteral("”（") +
                          over.text(QStringLiteral("g_sn")) + QStringLiteral("）：退回数量不能大于剩余数量！"));

    writeLog(QStringLiteral("增加已审核部门退回单") + djh + QStringLiteral("，共") + QString::number(n) +
             QStringLiteral("种商品"));
    initYhspKcsp(rq.left(7));
    // Reads the total recomputed above, not the one stored at the save. Lines costing 30 and 20
    // leave ly_zje at -50, and negating it books an income of 50.
    execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,fy_flag,de_sn,"
                           "fy_kmmc,fy_chk) select ?,?,?,-coalesce(ly_zje,0),?,?,?,?,'2',?,?,'1' from jxc_bmlyd where "
                           "gl_djh=? and ly_status=1"),
            {djh, rq, QStringLiteral("收入"), uSn, QStringLiteral("退回单") + djh + QStringLiteral("成本收入"),
             gOperatorName, QStringLiteral("收入"), deSn, QStringLiteral("现金"), djh});
}

} // namespace

void postBmth(const QString& djh)
{
    // A conflict with another PC runs the whole approval again.
    runTransaction([&djh] { postBmthOnce(djh); }, QStringLiteral("单据") + djh + QStringLiteral("未审核，可以重新审核。"));
}

// The status condition in the update is the guard: a second approval changes 0 rows and is refused
// before the commit. No ledger, stock or expense row is written here.
void approveBmbf(const QString& djh)
{
    refuseUnlessPrefix(djh, "LF", QStringLiteral("部门报废单"));
    Transaction tx;
    lockDocuments({djh});
    const int n = execSqlRows(QStringLiteral("update jxc_bmlyd set ly_status=1,ly_checker=?,ly_chkrq=? where "
                                             "gl_djh=? and ly_status=0"),
                              {gOperatorName, todayText(), djh});
    if (n == 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("已审核或已不存在，不能审核！"));
    tx.commit();
}

} // namespace velko
