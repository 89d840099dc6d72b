/*
 * Builds the SQL fragments for a requisition line's open quantity and unit factor, and moves a
 * department document's lines into the stock ledger and on into stock. insertDeptLedgerRows must
 * run before moveDeptLedgerRows, which finds the rows again by document number and flag. The sign
 * stored in gl_sl carries the direction, so one walk serves both requisitions and returns.
 */
#include "posting/postdept.h"

#include "core/db.h"
#include "core/globals.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"
#include "posting/stockbook.h"

#include <vector>

namespace velko {

// A line without ly_zsl falls back to ly_sl. With 24 drawn, 10 returned and 4 written off, 10
// remain open.
QString deptOpenQtySql(const QString& a)
{
    return QStringLiteral("(coalesce(%1.ly_zsl,%1.ly_sl)-coalesce(%1.ly_hhsl,0)-coalesce(%1.ly_qxsl,0))").arg(a);
}

QString deptLineOpenSql(const QString& a)
{
    return QStringLiteral("coalesce(%1.ly_zsl,%1.ly_sl)>coalesce(%1.ly_hhsl,0)+coalesce(%1.ly_qxsl,0)").arg(a);
}

QString deptFactorSql(const QString& a)
{
    return QStringLiteral("(case when coalesce(%1.g_zhxs,0)=0 then 1 else %1.g_zhxs end)").arg(a);
}

// Inner joins supply the goods, employee and warehouse texts, so a line whose goods is gone would
// silently yield no row; callers run refuseMissingReferences first. The department is not joined,
// hence its name comes as a parameter.
void insertDeptLedgerRows(const QString& djh, const QString& flag, int sign, const QString& deName)
{
    // Prefixed to quantities and amounts but not to prices. At ly_dj 120, factor 12 and ly_zsl 24
    // the price is 10, and a return stores -24 at 10.
    const QString s = sign > 0 ? QString() : QStringLiteral("-");
    const QString zsl = QStringLiteral("coalesce(b.ly_zsl,b.ly_sl)");
    // Times 1.0: SQLite divides whole numbers as integers.
    const QString dj = QStringLiteral("(b.ly_dj*1.0)/") + deptFactorSql(QStringLiteral("b"));
    const QString cols = QStringLiteral(
        "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,u_name,"
        "a_name,ck_sn,ck_name,ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
        "gl_sqsl,gl_sqje,gl_bz,gl_note,gl_tax,gl_taxje,gl_taxdj,gl_je,gl_lsj,gl_cbj,gl_zcb,id2");
    // Expressions pair with the columns above by position, so a column added to one list needs its
    // counterpart at the same place in the other. The question marks bind in the order flag,
    // department name, operator, today.
    const QString sel = QStringLiteral(
        "?,b.gl_djh,c.ly_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,%2,%1%3,%1b.ly_zje,0,1,"
        "e.u_name,b.a_name,c.ck_sn,f.ck_name,c.de_sn,?,%3,'',0,0,coalesce(d.g_pjjj,0),0,?,?,0,0,b.t_ph,"
        "c.ly_note,0,0,%2,%1b.ly_zje,0,%2,%1b.ly_zje,b.id2")
                            .arg(s, dj, zsl);
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from jxc_bmlysp b,jxc_bmlyd c,jxc_goods d,"
                           "jxc_user e,jxc_ckxx f where b.gl_djh=c.gl_djh and c.ly_status=1 and b.g_sn=d.g_sn and "
                           "c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and b.gl_djh=? order by b.id")
                .arg(cols, sel),
            {flag, deName, gOperatorName, todayText(), djh});
}

int moveDeptLedgerRows(const QString& djh, const QString& flag, const QString& ckSn,
                       const std::function<void(const DeptLedgerRow&)>& each)
{
    // All rows are collected before the first stock change, so the query is no longer being read
    // while the loop writes.
    std::vector<DeptLedgerRow> rows;
    {
        FastStmt q(QStringLiteral("select id,g_sn,gl_sl,gl_dj,id2 from jxc_goodslist where gl_djh=? and gl_flag=? "
                                  "order by id"));
        q.exec({djh, flag});
        while (q.next()) {
            DeptLedgerRow r;
            r.id = q.int64(0);
            r.gSn = q.text(1);
            r.sl = q.num(2);
            r.dj = q.num(3);
            r.id2 = q.int64(4);
            rows.push_back(r);
        }
    }
    StockLines stock;
    for (const DeptLedgerRow& r : rows) {
        // Negating gl_sl gives the stock change: 24 drawn lowers stock by 24, and -24 returned
        // raises it by 24.
        stock.move(r.gSn, ckSn, -r.sl, r.dj);
        stock.addGoodsStock(r.gSn, -r.sl);
        if (each)
            each(r);
        stock.walk(r.id);
    }
    // Must follow the last row, since stock changes may still be held in memory until here.
    stock.finish();
    return int(rows.size());
}

} // namespace velko
