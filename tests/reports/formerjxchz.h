/*
 * Builds the summary inside one transaction: rows of eight figures go into jxc_jxchz and are then
 * summed per goods into the caller's DataSet. Each insert fills its own figure columns and puts
 * zero in the others, so the sum merges movements and balances across warehouses. Operator name
 * and a random run number tag the rows, and the same pair selects and deletes them. Movements must
 * be inserted before the opening balances, which can depend on the rows already there.
 */
#pragma once
// The purchase-sales-stock summary as it was built before it read the
// ledger once: a movement statement per kind into the work table and the
// balances by numbering every ledger row up to the date. Kept as the
// reference the summary's figures are checked and timed against.
#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "reports/reportsql.h"
#include "reports/stockreport.h"

#include <QRandomGenerator>
#include <climits>

namespace velko::reports::former {

// Carries its own SQL quotes because it is spliced into statement text, not bound.
inline const QString kPseudo = QStringLiteral("'00000000'");

// Appends the filter's values to p, so values for earlier placeholders must already be in it and
// later ones follow. The inner join drops ledger rows whose warehouse has no jxc_ckxx record.
inline QString ledgerFrom(const GoodsFilter& f, SqlParams& p)
{
    QString s = QStringLiteral(" from jxc_goodslist l join jxc_ckxx c on c.ck_sn=l.ck_sn where 1=1 ");
    s += goodsKeyClause(QStringLiteral("l"), f, p);
    s += warehouseClause(QStringLiteral("l"), QStringLiteral("c"), f, p);
    return s;
}

// Figures come as quantity and value pairs: opening, receipts, issues, closing. Each figures
// string must supply eight expressions in this order.
inline const QString kWorkCols = QStringLiteral(
    "insert into jxc_jxchz (g_sn,ck_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name,id2) ");

struct Movement {
    QString rows;
    QString figures;
};

// Cost mode values sales and returns by gl_zcb instead of gl_je: 8 sold at 9 with a unit cost of
// 170/30 is 72 by amount, 45.33 by cost.
inline QVector<Movement> movements(bool cost)
{
    const QString plusSigned = QStringLiteral("(l.gl_flag in ('db','cf','kb') and l.gl_sl>0)");
    const QString minusSigned = QStringLiteral("(l.gl_flag in ('db','cf','kb') and l.gl_sl<0)");
    const QString recFig = QStringLiteral("0,0,sum(abs(l.gl_sl)),sum(abs(l.gl_je)),0,0,0,0");
    const QString issFig = QStringLiteral("0,0,0,0,sum(abs(l.gl_sl)),sum(abs(l.gl_je)),0,0");
    QVector<Movement> m;
    // The balance inserts skip this goods, so its closing value is built here: cj of -3 and xs of
    // -2 give -3 + 2 = -1.
    m << Movement{QStringLiteral("l.g_sn=") + kPseudo + QStringLiteral(" and l.gl_flag='cj'"),
                  QStringLiteral("0,0,0,sum(l.gl_je),0,0,0,sum(l.gl_je)")};
    m << Movement{QStringLiteral("l.g_sn=") + kPseudo + QStringLiteral(" and l.gl_flag='xs'"),
                  QStringLiteral("0,0,0,0,0,sum(l.gl_je),0,sum(abs(l.gl_je))")};
    if (!cost) {
        m << Movement{QStringLiteral("l.g_sn<>") + kPseudo + QStringLiteral(" and (") +
                          flagIn(QStringLiteral("l.gl_flag"), {"cj", "xt", "lt", "sc", "jg", "ws", "by", "hh"}) +
                          QStringLiteral(" or ") + plusSigned + QStringLiteral(" or (l.gl_flag='xs' and l.gl_sl<0))"),
                      recFig};
    } else {
        m << Movement{QStringLiteral("l.g_sn<>") + kPseudo + QStringLiteral(" and (") +
                          flagIn(QStringLiteral("l.gl_flag"), {"cj", "lt", "sc", "jg", "ws", "by", "hh"}) +
                          QStringLiteral(" or ") + plusSigned + QStringLiteral(")"),
                      recFig};
        m << Movement{QStringLiteral("(l.gl_flag='xt' or (l.gl_flag='xs' and l.gl_sl<0))"),
                      QStringLiteral("0,0,sum(abs(l.gl_sl)),sum(abs(l.gl_zcb)),0,0,0,0")};
    }
    // Summed with its sign: a stocktake loss of 1 worth 5 lowers receipts and is not an issue.
    m << Movement{QStringLiteral("l.gl_flag in ('qc','pd')"), QStringLiteral("0,0,sum(l.gl_sl),sum(l.gl_je),0,0,0,0")};
    // A bare chain of "or" terms; users must bracket it, or its later terms would escape the
    // warehouse and period conditions.
    const QString issues = flagIn(QStringLiteral("l.gl_flag"),
                                  {"ct", "ly", "st", "pl", "wp", "bs", "wt", "dh", "bf", "jh"}) +
                           QStringLiteral(" or ") + minusSigned;
    if (!cost) {
        m << Movement{QStringLiteral("((l.gl_flag='xs' and l.gl_sl>0) or ") + issues + QStringLiteral(")"), issFig};
    } else {
        m << Movement{QStringLiteral("(") + issues + QStringLiteral(")"), issFig};
        m << Movement{QStringLiteral("(l.gl_flag='xs' and l.gl_sl>0)"),
                      QStringLiteral("0,0,0,0,sum(abs(l.gl_sl)),sum(abs(l.gl_zcb)),0,0")};
    }
    return m;
}

// Takes the running balance from the latest row per goods and warehouse. On equal dates the higher
// id wins: balances 3 then 6 at one time give 6.
inline void insertLastRows(const GoodsFilter& f, const QString& rows, const SqlParams& rowParams, const QString& figures,
                    int run)
{
    SqlParams p{gOperatorName, run};
    QString sql = kWorkCols + QStringLiteral("select t.g_sn,t.ck_sn,") + figures + QStringLiteral(",?,? from (select "
        "l.g_sn,l.ck_sn,l.gl_kc,l.gl_kczje,row_number() over (partition by l.g_sn,l.ck_sn order by l.gl_kdrq desc,"
        "l.id desc) as rn");
    sql += ledgerFrom(f, p);
    sql += QStringLiteral(" and l.g_sn<>") + kPseudo + QStringLiteral(" and ") + rows;
    // Bound last because the rows condition follows the filter clauses in the text.
    p += rowParams;
    sql += QStringLiteral(") t where t.rn=1");
    execSql(sql, p);
}

inline void runJxchz(DataSet& out, const JxchzQuery& q)
{
    const int run = int(QRandomGenerator::global()->bounded(1, INT_MAX));
    Transaction tx;
    for (const Movement& m : movements(q.costMode)) {
        SqlParams p{gOperatorName, run};
        QString sql = kWorkCols + QStringLiteral("select l.g_sn,l.ck_sn,") + m.figures + QStringLiteral(",?,?");
        sql += ledgerFrom(q, p);
        sql += periodClause(QStringLiteral("l.gl_kdrq"), q, p);
        sql += QStringLiteral(" and ") + m.rows + QStringLiteral(" group by l.g_sn,l.ck_sn");
        execSql(sql, p);
    }
    {
        // Without thisPeriod an older row still supplies the closing, so goods idle in the period
        // are listed.
        SqlParams rp{periodEnd(q.to)};
        QString rows = QStringLiteral("l.gl_kdrq<=?");
        if (q.thisPeriod) {
            rows += QStringLiteral(" and l.gl_kdrq>=?");
            rp << periodStart(q.from);
        }
        insertLastRows(q, rows, rp, QStringLiteral("0,0,0,0,0,0,t.gl_kc,t.gl_kczje"), run);
    }
    {
        SqlParams rp{periodStart(q.from)};
        QString rows = QStringLiteral("l.gl_kdrq<?");
        if (q.thisPeriod) {
            // Keeps openings only for goods and warehouse pairs this run has already written.
            rows += QStringLiteral(" and exists (select 1 from jxc_jxchz w where w.a_name=? and w.id2=? and "
                                   "w.g_sn=l.g_sn and w.ck_sn=l.ck_sn)");
            rp << gOperatorName << run;
        }
        insertLastRows(q, rows, rp, QStringLiteral("t.gl_kc,t.gl_kczje,0,0,0,0,0,0"), run);
    }
    SqlParams p{gOperatorName, run};
    QString sql = QStringLiteral(
        "select s.g_sn,s.gl_kc,s.gl_kczje,s.rksl,s.rkzje,s.cksl,s.ckzje,s.glkc,s.glkczje,k.gc_name,g.g_name,"
        "g.dw_name,g.gg_name,g.color_name,g.g_sccs");
    // Zero when the chain holds: 50 + 131.33 - 45.33 - 136. By document amount, sales at selling
    // price would leave a difference: 50 + 138 - 72 - 136 = -20.
    if (q.costMode)
        sql += QStringLiteral(",s.gl_kc+s.rksl-s.cksl-s.glkc as cesl,s.gl_kczje+s.rkzje-s.ckzje-s.glkczje as ceje");
    sql += QStringLiteral(
        " from (select g_sn,sum(hz_kc) as gl_kc,sum(hz_kczje) as gl_kczje,sum(hz_rksl) as rksl,sum(hz_rkzje) as rkzje,"
        "sum(hz_cksl) as cksl,sum(hz_ckzje) as ckzje,sum(hz_glkc) as glkc,sum(hz_glkczje) as glkczje from jxc_jxchz "
        "where a_name=? and id2=? group by g_sn) s join jxc_goods g on g.g_sn=s.g_sn left join jxc_goodsclass k on "
        "k.gc_sn=g.gc_sn where 1=1 ");
    // The key is tested again on the goods record, so both it and the ledger row must match; class
    // is tested only here.
    sql += goodsKeyClause(QStringLiteral("g"), q, p);
    sql += classClause(QStringLiteral("g"), q, p);
    sql += QStringLiteral(" order by s.g_sn");
    out.open(sql, p);
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=? and id2=?"), {gOperatorName, run});
    tx.commit();
}

} // namespace velko::reports::former
