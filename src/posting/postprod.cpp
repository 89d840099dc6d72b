/*
 * Approves production receipts and returns through one routine whose sign, 1 or −1, picks the
 * ledger flag, the expected document kind and the direction of the stock. After locks, approval
 * and checks, one insert writes the ledger rows; these are read back and drive the stock, walks
 * and costs line by line. All of it is one transaction, so a refusal after the approval undoes
 * that too.
 */
#include "posting/postprod.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"
#include "posting/postlocks.h"
#include "posting/stockbook.h"

#include <vector>

namespace velko {

namespace {

// A ledger row as written, so sl already carries the sign: negative on a return.
struct ProdRow {
    qint64 id;
    QString gSn;
    double sl, dj;
};

// receipt: +1 and 'sc'; return: -1 and 'st'.
void postProduction(const QString& djh, int sign)
{
    const QString flag = sign > 0 ? QStringLiteral("sc") : QStringLiteral("st");
    Transaction tx;
    lockDocuments({djh});
    // Status 1 sorts before 0, so an approved head is looked at first if there is one, otherwise
    // the oldest pending one.
    const DataSet pending = openQuerySelect(
        QStringLiteral("select ck_sn,sc_flag from jxc_scrkd where gl_djh=? order by sc_status desc,id"), {djh});
    // Without a head there is no kind to test and no warehouse to lock; the approval below then
    // refuses the number.
    if (!pending.isEmpty()) {
        // A receipt's number handed to the return's posting (or back) would book the stock the wrong way.
        if (pending.number(QStringLiteral("sc_flag")) != sign)
            throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("不是") +
                              (sign > 0 ? QStringLiteral("生产入库单") : QStringLiteral("生产退库单")) +
                              QStringLiteral("，不能审核！"));
        PostingLocks locks;
        locks.goodsOfLines(QStringLiteral("jxc_scrksp"), djh, pending.text(QStringLiteral("ck_sn")));
        lockDocumentGoods(locks);
    }
    approvePendingHead(QStringLiteral("jxc_scrkd"), QStringLiteral("sc_status"), QStringLiteral("sc_checker"),
                       QStringLiteral("sc_chkrq"), djh);
    const DataSet head = openQuerySelect(
        QStringLiteral("select ck_sn,u_sn,de_sn,sc_rq from jxc_scrkd where gl_djh=? and sc_status=1"), {djh});
    const QString ckSn = head.text(QStringLiteral("ck_sn")), deSn = head.text(QStringLiteral("de_sn"));
    // The insert joins goods, employee and warehouse, and a missing one would drop lines without
    // an error. The department is not joined: its name is looked up separately and would just come
    // out empty.
    refuseMissingReferences(
        djh, QStringLiteral("jxc_scrksp"),
        {{QStringLiteral("jxc_user"), QStringLiteral("u_sn"), head.text(QStringLiteral("u_sn")), QStringLiteral("经办人")},
         {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckSn, QStringLiteral("仓库")},
         {QStringLiteral("jxc_dept"), QStringLiteral("de_sn"), deSn, QStringLiteral("生产部门")}});
    if (getSqlNumber(QStringLiteral("select count(*) from jxc_scrksp where gl_djh=?"), {djh}) == 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("中没有业务发生，不能审核！"));
    const QString deName = getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {deSn});

    // Put before the quantity and the amounts in the select. A return of 5 at cost 2 with amount
    // 10 gives gl_sl −5 and gl_zje −10, while gl_dj stays 2 and gl_sysl stays 5.
    const QString s = sign > 0 ? QString() : QStringLiteral("-");
    const QString cols = QStringLiteral(
        "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,u_name,"
        "a_name,ck_sn,ck_name,ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
        "gl_sqsl,gl_sqje,gl_bz,gl_note,gl_tax,gl_taxje,gl_taxdj,gl_je,gl_lsj");
    const QString sel = QStringLiteral(
        "?,b.gl_djh,c.sc_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,b.sc_dj,%1b.sc_sl,%1b.sc_zje,0,1,"
        "e.u_name,b.a_name,c.ck_sn,f.ck_name,c.de_sn,?,b.sc_sl,'',0,0,coalesce(d.g_pjjj,0),0,?,?,0,0,b.sc_bz,"
        "c.sc_note,0,0,b.sc_dj,%1b.sc_zje,0")
                            .arg(s);
    // The values are bound in the order their placeholders stand in the text: flag, department
    // name, approver and date inside the select list, the number last.
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from jxc_scrksp b,jxc_scrkd c,jxc_goods d,"
                           "jxc_user e,jxc_ckxx f where b.gl_djh=c.gl_djh and c.sc_status=1 and b.g_sn=d.g_sn and "
                           "c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and b.gl_djh=? order by b.id")
                .arg(cols, sel),
            {flag, deName, gOperatorName, todayText(), djh});

    std::vector<ProdRow> rows;
    {
        // Rows are read in full before any stock is touched, so the loop below does not write
        // while this query is still open.
        FastStmt q(QStringLiteral("select id,g_sn,gl_sl,gl_dj from jxc_goodslist where gl_djh=? and gl_flag=? "
                                  "order by id"));
        q.exec({djh, flag});
        while (q.next())
            rows.push_back({q.int64(0), q.text(1), q.num(2), q.num(3)});
    }
    StockLines lines;
    for (const ProdRow& r : rows) {
        // The signed quantity does the work for both kinds: a return moves stock out through the
        // same call.
        lines.move(r.gSn, ckSn, r.sl, r.dj);
        lines.walk(r.id);
        // Comes after the move because the goods' average is taken over its warehouses' stock,
        // which must already include this line.
        lines.recostGoods(r.gSn, r.sl, r.dj);
    }
    lines.finish();
    writeLog((sign > 0 ? QStringLiteral("增加生产加入库商品") : QStringLiteral("增加生产退库单")) + djh +
             QStringLiteral("，共") + QString::number(rows.size()) + QStringLiteral("种商品"));
    initYhspKcsp(head.text(QStringLiteral("sc_rq")).left(7));
    tx.commit();
}

} // namespace

// The sign is also compared with the head's stored sc_flag, so no other values than 1 and −1 will
// do.
void postScrk(const QString& djh) { postProduction(djh, 1); }

void postSctk(const QString& djh) { postProduction(djh, -1); }

} // namespace velko
