#include "posting/poststock.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"
#include "posting/postlocks.h"

#include <vector>

namespace velko {

namespace {

struct KcdbRow {
    qint64 id;
    QString gSn, ckSn;
    double sl, dj;
};

} // namespace

void postKcdb(const QString& djh)
{
    Transaction tx;
    {
        // Every lock of the transfer before its first write: both warehouses of every line.
        const DataSet h = openQuerySelect(QStringLiteral("select ck_out,ck_in from jxc_kcdbd where gl_djh=?"), {djh});
        if (!h.isEmpty()) {
            PostingLocks locks;
            locks.goodsOfLines(QStringLiteral("jxc_dbsp"), djh, h.text(QStringLiteral("ck_out")))
                .goodsOfLines(QStringLiteral("jxc_dbsp"), djh, h.text(QStringLiteral("ck_in")));
            lockDocumentGoods(locks);
        }
    }
    approvePendingHead(QStringLiteral("jxc_kcdbd"), QStringLiteral("db_status"), QStringLiteral("db_checker"),
                       QStringLiteral("db_chkrq"), djh);
    const DataSet head = openQuerySelect(
        QStringLiteral("select ck_out,ck_in,u_sn,db_dbrq from jxc_kcdbd where gl_djh=? and db_status=1"), {djh});
    const QString ckOut = head.text(QStringLiteral("ck_out")), ckIn = head.text(QStringLiteral("ck_in"));
    const QString date = head.text(QStringLiteral("db_dbrq"));
    refuseMissingReferences(
        djh, QStringLiteral("jxc_dbsp"),
        {{QStringLiteral("jxc_user"), QStringLiteral("u_sn"), head.text(QStringLiteral("u_sn")), QStringLiteral("经办人")},
         {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckOut, QStringLiteral("调出仓库")},
         {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckIn, QStringLiteral("调入仓库")}});
    if (getSqlNumber(QStringLiteral("select count(*) from jxc_dbsp where gl_djh=?"), {djh}) == 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("没有调拨商品，不能审核！"));

    // Price per base unit; a line whose quantities are 0 keeps its own price.
    const QString perBase = QStringLiteral(
        "case when b.db_sl=b.db_zsl or coalesce(b.db_sl,0)=0 or coalesce(b.db_zsl,0)=0 then b.db_dj "
        "else b.db_dj/(b.db_zsl/b.db_sl) end");
    const QString cols = QStringLiteral(
        "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,"
        "ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
        "gl_sqsl,gl_sqje,gl_note,gl_tax,gl_taxdj,gl_taxje,gl_je,gl_lsj,gl_djh2,idck");
    // sign, warehouse column of the head, its caption, batch columns.
    const struct {
        const char* sign;
        const char* ck;
        QString caption;
        const char* batch;
    } sides[] = {{"", "ck_in", QStringLiteral("调拨入库"), "'',0"},
                 {"-", "ck_out", QStringLiteral("调拨出库"), "coalesce(b.gl_djh2,''),coalesce(b.idck,0)"}};
    for (const auto& s : sides) {
        const QString sign = QLatin1String(s.sign);
        const QString sel =
            QStringLiteral("'db',b.gl_djh,c.db_dbrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,%1,%2b.db_zsl,%2b.db_dj*b.db_sl,"
                           "0,1,e.u_name,b.a_name,c.%3,f.ck_name,'',?,d.gg_name,d.color_name,b.db_sl,'',0,0,"
                           "coalesce(d.g_pjjj,0),0,?,?,0,0,c.db_note,0,b.db_dj,0,%2b.db_dj*b.db_sl,0,%4")
                .arg(perBase, sign, QLatin1String(s.ck), QLatin1String(s.batch));
        execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from jxc_dbsp b,jxc_kcdbd c,jxc_goods d,"
                               "jxc_user e,jxc_ckxx f where b.gl_djh=c.gl_djh and c.db_status=1 and b.g_sn=d.g_sn "
                               "and c.u_sn=e.u_sn and c.%3=f.ck_sn and b.gl_djh=? order by b.id")
                    .arg(cols, sel, QLatin1String(s.ck)),
                {s.caption, gOperatorName, todayText(), djh});
    }
    initYhspKcsp(date.left(7));

    std::vector<KcdbRow> rows;
    {
        FastStmt q(QStringLiteral("select id,g_sn,ck_sn,gl_sl,gl_dj from jxc_goodslist where gl_djh=? and gl_flag='db' "
                                  "order by id"));
        q.exec({djh});
        while (q.next())
            rows.push_back({q.int64(0), q.text(1), q.text(2), q.num(3), q.num(4)});
    }
    FastStmt hasStock(QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=? limit 1"));
    FastStmt insStock(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?,?,0,?,?,?)"));
    FastStmt updStock(QStringLiteral(
        "update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?,kc_zsl=coalesce(kc_zsl,0)+? where g_sn=? and ck_sn=?"));
    LedgerWalker walker(LedgerWalker::OncePerPair);
    for (const KcdbRow& r : rows) {
        // Before the stock row is looked up: another PC must not insert it, nor walk, meanwhile.
        lockGoodsWarehouse(r.gSn, r.ckSn);
        hasStock.exec({r.gSn, r.ckSn});
        const bool exists = hasStock.next();
        hasStock.finish();
        if (exists)
            updStock.exec({r.sl, r.sl, r.gSn, r.ckSn});
        else
            insStock.exec({r.sl, r.dj, r.gSn, r.ckSn, r.sl});
        walker.walk(r.id);
    }
    writeLog(QStringLiteral("增加已审核库存调拨单") + djh + QStringLiteral("，共") +
             QString::number(double(rows.size()) / 2.0) + QStringLiteral("种商品"));
    tx.commit();
}

} // namespace velko
