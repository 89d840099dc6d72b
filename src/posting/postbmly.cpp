#include "posting/postbmly.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "posting/postcommon.h"
#include "posting/postdept.h"
#include "posting/postlocks.h"

namespace velko {

namespace {

void postBmlyOnce(const QString& djh)
{
    lockDocuments({djh});
    const DataSet pending = openQuerySelect(
        QStringLiteral("select ck_sn,ly_flag from jxc_bmlyd where gl_djh=? order by ly_status desc,id"), {djh});
    if (!pending.isEmpty()) {
        // A return's number handed in here would take its goods out of stock a second time.
        if (int(pending.number(QStringLiteral("ly_flag"))) != 1)
            throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("不是部门领用单，不能审核！"));
        // Every lock of the document before its first write.
        PostingLocks locks;
        locks.goodsOfLines(QStringLiteral("jxc_bmlysp"), djh, pending.text(QStringLiteral("ck_sn")));
        lockDocumentGoods(locks);
    }
    approvePendingHead(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly_status"), QStringLiteral("ly_checker"),
                       QStringLiteral("ly_chkrq"), djh);
    const DataSet head = openQuerySelect(
        QStringLiteral("select ck_sn,u_sn,de_sn,ly_rq,ly_zje from jxc_bmlyd where gl_djh=? and ly_status=1"), {djh});
    const QString ckSn = head.text(QStringLiteral("ck_sn")), uSn = head.text(QStringLiteral("u_sn"));
    const QString deSn = head.text(QStringLiteral("de_sn")), date = head.text(QStringLiteral("ly_rq"));
    refuseMissingReferences(djh, QStringLiteral("jxc_bmlysp"),
                            {{QStringLiteral("jxc_user"), QStringLiteral("u_sn"), uSn, QStringLiteral("经办人")},
                             {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckSn, QStringLiteral("仓库")},
                             {QStringLiteral("jxc_dept"), QStringLiteral("de_sn"), deSn, QStringLiteral("领用部门")}});
    if (getSqlNumber(QStringLiteral("select count(*) from jxc_bmlysp where gl_djh=?"), {djh}) == 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("中没有业务发生，不能审核！"));
    const QString deName = getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {deSn});
    // Every line names itself for later returns. What was returned or
    // consumed stays as it is: a re-approval must not open the lines for a
    // second return.
    execSql(QStringLiteral("update jxc_bmlysp set id2=id,ly_hhsl=coalesce(ly_hhsl,0),ly_qxsl=coalesce(ly_qxsl,0) "
                           "where gl_djh=?"),
            {djh});
    insertDeptLedgerRows(djh, QStringLiteral("ly"), 1, deName);
    const int n = moveDeptLedgerRows(djh, QStringLiteral("ly"), ckSn);
    writeLog(QStringLiteral("增加已审核部门领用单") + djh + QStringLiteral("，共") + QString::number(n) +
             QStringLiteral("种商品"));
    initYhspKcsp(date.left(7));
    // The expense is the head's total: what 总金额 showed at the save, or the lines' sum re-summed since.
    if (!head.value(QStringLiteral("ly_zje")).isNull())
        execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,de_sn,fy_note,a_name,fy_sc,fy_flag,"
                               "fy_kmmc,fy_chk) values (?,?,?,?,?,?,?,?,?,'1',?,'1')"),
                {djh, date, QStringLiteral("费用"), -head.number(QStringLiteral("ly_zje")), uSn, deSn,
                 QStringLiteral("领用单") + djh + QStringLiteral("成本支出"), gOperatorName, QStringLiteral("费用"),
                 QStringLiteral("现金")});
}

} // namespace

void postBmly(const QString& djh)
{
    runTransaction([&djh] { postBmlyOnce(djh); }, QStringLiteral("单据") + djh + QStringLiteral("未审核，可以重新审核。"));
}

} // namespace velko
