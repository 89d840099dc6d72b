#include "reports/stockreport.h"

#include "core/globals.h"
#include "posting/ledger.h"

#include <QRandomGenerator>
#include <climits>
#include <cmath>

namespace velko::reports {

namespace {

const QString kPseudo = QStringLiteral("'00000000'");

// A fresh key for the work rows of one run.
int newRunKey() { return int(QRandomGenerator::global()->bounded(1, INT_MAX)); }

// Ledger l joined with its warehouse c (rows of a warehouse that is gone
// stay out), the goods key on the ledger row and the warehouse filter.
QString ledgerFrom(const GoodsFilter& f, SqlParams& p)
{
    QString s = QStringLiteral(" from jxc_goodslist l join jxc_ckxx c on c.ck_sn=l.ck_sn where 1=1 ");
    s += goodsKeyClause(QStringLiteral("l"), f, p);
    s += warehouseClause(QStringLiteral("l"), QStringLiteral("c"), f, p);
    return s;
}

const QString kWorkCols = QStringLiteral(
    "insert into jxc_jxchz (g_sn,ck_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name,id2) ");

// One movement statement: the eight figures (opening, received, issued,
// closing; quantity and amount each) over the rows `rows` of the period.
struct Movement {
    QString rows;
    QString figures; // eight expressions
};

QVector<Movement> movements(bool cost)
{
    const QString plusSigned = QStringLiteral("(l.gl_flag in ('db','cf','kb') and l.gl_sl>0)");
    const QString minusSigned = QStringLiteral("(l.gl_flag in ('db','cf','kb') and l.gl_sl<0)");
    const QString recFig = QStringLiteral("0,0,sum(abs(l.gl_sl)),sum(abs(l.gl_je)),0,0,0,0");
    const QString issFig = QStringLiteral("0,0,0,0,sum(abs(l.gl_sl)),sum(abs(l.gl_je)),0,0");
    QVector<Movement> m;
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
    m << Movement{QStringLiteral("l.gl_flag in ('qc','pd')"), QStringLiteral("0,0,sum(l.gl_sl),sum(l.gl_je),0,0,0,0")};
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

// The last ledger row of every goods and warehouse among `rows` (greatest
// date, then greatest id) as one work row with `figures` of it.
void insertLastRows(const GoodsFilter& f, const QString& rows, const SqlParams& rowParams, const QString& figures,
                    int run)
{
    SqlParams p{gOperatorName, run};
    QString sql = kWorkCols + QStringLiteral("select t.g_sn,t.ck_sn,") + figures + QStringLiteral(",?,? from (select "
        "l.g_sn,l.ck_sn,l.gl_kc,l.gl_kczje,row_number() over (partition by l.g_sn,l.ck_sn order by l.gl_kdrq desc,"
        "l.id desc) as rn");
    sql += ledgerFrom(f, p);
    sql += QStringLiteral(" and l.g_sn<>") + kPseudo + QStringLiteral(" and ") + rows;
    p += rowParams;
    sql += QStringLiteral(") t where t.rn=1");
    execSql(sql, p);
}

} // namespace

void runJxchz(DataSet& out, const JxchzQuery& q)
{
    const int run = newRunKey();
    Transaction tx;
    // Rows of this operator's earlier runs (an older program left them);
    // rows of a run still going on elsewhere are not visible to us.
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=? and (id2 is null or id2=0)"), {gOperatorName});

    for (const Movement& m : movements(q.costMode)) {
        SqlParams p{gOperatorName, run};
        QString sql = kWorkCols + QStringLiteral("select l.g_sn,l.ck_sn,") + m.figures + QStringLiteral(",?,?");
        sql += ledgerFrom(q, p);
        sql += periodClause(QStringLiteral("l.gl_kdrq"), q, p);
        sql += QStringLiteral(" and ") + m.rows + QStringLiteral(" group by l.g_sn,l.ck_sn");
        execSql(sql, p);
    }

    // Closing: the last row up to the end (of the period with 统计本期).
    {
        SqlParams rp{periodEnd(q.to)};
        QString rows = QStringLiteral("l.gl_kdrq<=?");
        if (q.thisPeriod) {
            rows += QStringLiteral(" and l.gl_kdrq>=?");
            rp << periodStart(q.from);
        }
        insertLastRows(q, rows, rp, QStringLiteral("0,0,0,0,0,0,t.gl_kc,t.gl_kczje"), run);
    }
    // Opening: the last row before the period (with 统计本期 only of the
    // goods and warehouses this run already holds).
    {
        SqlParams rp{periodStart(q.from)};
        QString rows = QStringLiteral("l.gl_kdrq<?");
        if (q.thisPeriod) {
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
    if (q.costMode)
        sql += QStringLiteral(",s.gl_kc+s.rksl-s.cksl-s.glkc as cesl,s.gl_kczje+s.rkzje-s.ckzje-s.glkczje as ceje");
    sql += QStringLiteral(
        " from (select g_sn,sum(hz_kc) as gl_kc,sum(hz_kczje) as gl_kczje,sum(hz_rksl) as rksl,sum(hz_rkzje) as rkzje,"
        "sum(hz_cksl) as cksl,sum(hz_ckzje) as ckzje,sum(hz_glkc) as glkc,sum(hz_glkczje) as glkczje from jxc_jxchz "
        "where a_name=? and id2=? group by g_sn) s join jxc_goods g on g.g_sn=s.g_sn left join jxc_goodsclass k on "
        "k.gc_sn=g.gc_sn where 1=1 ");
    sql += goodsKeyClause(QStringLiteral("g"), q, p);
    sql += classClause(QStringLiteral("g"), q, p);
    sql += QStringLiteral(" order by s.g_sn");
    out.open(sql, p);
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=? and id2=?"), {gOperatorName, run});
    tx.commit();
}

// ---- Detail ----------------------------------------------------------------------

const QVector<MovementKind>& movementKinds()
{
    auto k = [](const char* rows, const char* dnote, bool rec, const char* price, const char* qty, const char* amt) {
        return MovementKind{QLatin1String(rows), QString::fromUtf8(dnote), rec, QLatin1String(price),
                            QLatin1String(qty), QLatin1String(amt)};
    };
    static const QVector<MovementKind> kinds{
        k("l.gl_flag='qc' and l.gl_sl<>0", "期初数", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='cj'", "采购入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_je"),
        k("l.gl_flag='ct'", "采购退货单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_je"),
        k("l.gl_flag='xs' and l.gl_sl>=0", "商品销售单", false, "l.gl_cbj", "l.gl_sl", "l.gl_zcb"),
        k("(l.gl_flag='xt' or (l.gl_flag='xs' and l.gl_sl<0))", "销售退货单", true, "l.gl_cbj", "-l.gl_sl",
          "abs(l.gl_zcb)"),
        k("l.gl_flag='pd'", "库存盘点单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='db' and l.gl_sl>0", "库存调拨入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='db' and l.gl_sl<0", "库存调拨出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='bs'", "商品报损", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='by'", "商品报溢", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='cf' and l.gl_sl<0", "被拆分出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='cf' and l.gl_sl>0", "拆分入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='kb' and l.gl_sl<0", "被捆绑出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='kb' and l.gl_sl>0", "捆绑入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='dh'", "积分换赠品", false, "l.gl_dj", "l.gl_sl", "l.gl_je"),
        k("l.gl_flag='sc'", "生产入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='st'", "生产退回单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='ly'", "部门领用单", false, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='lt'", "部门退回单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='jg'", "加工入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='pl'", "配料出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='ws'", "外发加工收货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='wp'", "外发配料消耗", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='wt'", "外发配料调整", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='jh'", "客户借货", false, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='hh'", "客户还货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
    };
    return kinds;
}

namespace {

const QString kMxCols = QStringLiteral(
    "l.id,l.gl_flag,l.gl_djh,l.gl_kdrq,l.g_sn,l.gl_sqsl,l.gl_sqje,l.gl_kc,l.gl_pjjj,l.gl_kczje,l.gl_checker,"
    "l.gl_chkrq,l.a_name,l.ghs_name,c.ck_name,l.gl_note,k.gc_name,");

// CASE over the kinds: the expression of each kind on its side, 0 elsewhere.
QString sideCase(bool receipt, QString MovementKind::*field)
{
    QString s = QStringLiteral("case");
    for (const MovementKind& m : movementKinds())
        if (m.receipt == receipt)
            s += QStringLiteral(" when ") + m.rows + QStringLiteral(" then ") + m.*field;
    return s + QStringLiteral(" else 0 end");
}

} // namespace

BoundStmt jxcmxSql(const JxcmxQuery& q)
{
    BoundStmt b;
    SqlParams& p = b.params;
    if (q.openingView) {
        b.sql = QStringLiteral("select ") + kMxCols + QStringLiteral(
            "l.g_name,l.dw_name,l.gg_name,l.color_name,g.g_sccs,'期初数' as dnote,l.gl_dj as rkdj,l.gl_sl as rksl,"
            "l.gl_zje as rkje,0 as ckdj,0 as cksl,0 as ckje from jxc_goodslist l join jxc_ckxx c on c.ck_sn=l.ck_sn "
            "left join jxc_goods g on g.g_sn=l.g_sn left join jxc_goodsclass k on k.gc_sn=g.gc_sn where l.gl_flag='qc'");
        if (q.hideZero)
            b.sql += QStringLiteral(" and l.gl_sl<>0");
        b.sql += goodsKeyClause(QStringLiteral("l"), q, p);
        b.sql += classClause(QStringLiteral("g"), q, p);
        b.sql += warehouseClause(QStringLiteral("l"), QStringLiteral("c"), q, p);
        b.sql += QStringLiteral(" order by l.g_sn,l.gl_kdrq,l.id");
        return b;
    }
    // One pass over the ledger: each row's kind picks its name and side.
    QString dnote = QStringLiteral("case");
    QStringList any;
    for (const MovementKind& m : movementKinds()) {
        dnote += QStringLiteral(" when ") + m.rows + QStringLiteral(" then '") + m.dnote + QLatin1Char('\'');
        any << QLatin1Char('(') + m.rows + QLatin1Char(')');
    }
    dnote += QStringLiteral(" end");
    b.sql = QStringLiteral("select ") + kMxCols + QStringLiteral("g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_sccs,") +
            dnote + QStringLiteral(" as dnote,") + sideCase(true, &MovementKind::price) + QStringLiteral(" as rkdj,") +
            sideCase(true, &MovementKind::qty) + QStringLiteral(" as rksl,") + sideCase(true, &MovementKind::amount) +
            QStringLiteral(" as rkje,") + sideCase(false, &MovementKind::price) + QStringLiteral(" as ckdj,") +
            sideCase(false, &MovementKind::qty) + QStringLiteral(" as cksl,") + sideCase(false, &MovementKind::amount) +
            QStringLiteral(" as ckje from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_ckxx c on "
                           "c.ck_sn=l.ck_sn left join jxc_goodsclass k on k.gc_sn=g.gc_sn where (") +
            any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    b.sql += periodClause(QStringLiteral("l.gl_kdrq"), q, p);
    b.sql += goodsKeyClause(QStringLiteral("g"), q, p);
    b.sql += classClause(QStringLiteral("g"), q, p);
    b.sql += warehouseClause(QStringLiteral("l"), QStringLiteral("c"), q, p);
    b.sql += QStringLiteral(" order by c.ck_name,l.g_sn,l.gl_kdrq,l.id");
    return b;
}

// ---- Difference check ------------------------------------------------------------

void repairLedger(const QString& gSn, const QString& ckSn, const QString& rewriteDocs, const QString& from)
{
    Transaction tx;
    lockGoodsWarehouse(gSn, ckSn);
    execSql(QStringLiteral("delete from jxc_goodslist where gl_flag='qc' and ghs_name in ('期初结转','库存同步') and "
                           "g_sn=? and ck_sn=? and gl_kdrq>=?"),
            {gSn, ckSn, from});
    const QString id = getSqlValue(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? and "
                                                  "gl_kdrq>=? order by gl_kdrq,id limit 1"),
                                   {gSn, ckSn, from});
    if (!id.isEmpty())
        updateGlistCbj(id.toLongLong(), rewriteDocs);
    tx.commit();
}

bool qualifiesForCheck(const QString& gSn, double ceje, bool alsoZero)
{
    if (gSn == QLatin1String("00000000"))
        return false;
    return alsoZero || std::fabs(ceje) > 1;
}

QVector<QPair<QString, QString>> checkPairs(const DataSet& summary, int currentRow, const CheckScope& s)
{
    QStringList warehouses;
    if (s.ckSn == QLatin1String("-1")) {
        DataSet ck;
        ck.open(QStringLiteral("select ck_sn from jxc_ckxx order by id"));
        for (int r = 0; r < ck.rowCount(); ++r)
            warehouses << ck.textAt(r, "ck_sn");
    } else {
        warehouses << s.ckSn;
    }
    QVector<QPair<QString, QString>> out;
    for (const QString& ck : warehouses) {
        const int first = s.allGoods ? 0 : currentRow;
        const int last = s.allGoods ? summary.rowCount() - 1 : currentRow;
        for (int r = first; r >= 0 && r <= last && r < summary.rowCount(); ++r) {
            const QString g = summary.textAt(r, "g_sn");
            if (qualifiesForCheck(g, summary.numberAt(r, "ceje"), s.alsoZero))
                out.append({g, ck});
        }
    }
    return out;
}

} // namespace velko::reports
