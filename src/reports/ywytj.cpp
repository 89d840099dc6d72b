/*
 * Builds the statements for sales per salesman and works out commissions. The ywy functions turn a
 * query into SQL plus bound values and leave running it to the caller. runCommissionSummary
 * instead writes working rows to jxc_jxchz under the operator's name and a run key, rolls them up,
 * reads the result and deletes it within one transaction. commissionDetailSql lists commissions
 * row by row and writes nothing. Placeholders are positional throughout, so each value must be
 * pushed in the order in which its question mark appears in the final text.
 */
#include "reports/ywytj.h"

#include "core/globals.h"
#include "core/listwindow.h"
#include "core/safestr.h"

#include <QRandomGenerator>
#include <climits>

namespace velko::reports {

namespace {

// An empty name and the list entry for all staff both mean that no salesman filter is added.
bool allSalesmen(const QString& s) { return s.isEmpty() || s == QStringLiteral("所有员工"); }

// Adds a period with both ends included. The column name is spliced into the text twice by one arg
// call, so it must come from code; the two dates are bound, start first.
QString range(const QString& col, const QDate& from, const QDate& to, SqlParams& p)
{
    p << periodStart(from) << periodEnd(to);
    return QStringLiteral(" and %1>=? and %1<=? ").arg(col);
}

// The clause opens with "and", so the statement must already have a where condition. The value is
// bound and the column name is spliced in.
QString eq(const QString& col, const QString& v, SqlParams& p)
{
    p << v;
    return QStringLiteral(" and ") + col + QStringLiteral("=? ");
}

} // namespace

// ---- Sales per salesman ----------------------------------------------------------

BoundStmt ywyDocumentsSql(const YwyQuery& q)
{
    BoundStmt b;
    // Both halves use the aliases a, c and d for the document, the salesman and the warehouse, so
    // one lambda serves them. It runs once per half and pushes its values again each time, because
    // each half has its own placeholders.
    auto filters = [&](QString& s) {
        s += bindingClause(QStringLiteral("d"), b.params);
        if (!allSalesmen(q.salesman))
            s += eq(QStringLiteral("c.u_name"), q.salesman, b.params);
        if (!q.khSn.isEmpty())
            s += eq(QStringLiteral("a.kh_sn"), q.khSn, b.params);
        if (!q.ckName.isEmpty())
            s += eq(QStringLiteral("d.ck_name"), q.ckName, b.params);
    };
    QStringList parts;
    // Each half is skipped just for the opposite kind, so an empty or other kind yields both, and
    // parts holds at least one select.
    if (q.kind != QStringLiteral("退货单")) {
        // wfje is what remains after payment, discount and ls_hkje: 100 due, 60 received, ls_yhje
        // 5 and ls_hkje 10 leave 25.
        QString s = QStringLiteral(
            "select a.gl_djh as djh,a.kh_sn as khsn,a.ck_sn,a.u_sn,a.a_name as aname,a.ls_xsrq as rq,a.ls_yfje as yfje,"
            "a.ls_sfje as sfje,a.ls_yfje-a.ls_sfje-a.ls_yhje-a.ls_hkje as wfje,a.ls_yhje as yhje,'销售付款' as fktype,"
            "a.ls_note as dnote,a.gl_djh2,cast(a.ls_th as varchar(16)) as ls_th,a.ht_sn,b.kh_name as khname,b.kh_jm,b.kh_tele,c.u_name as uname,"
            "d.ck_name as ckname,'1' as dsort,a.ls_checker as checker,a.ls_chkrq as chkrq,a.ls_hkje as hkje,a.ls_yf,"
            "a.ls_bzf,a.ls_yffs,a.ls_lr as lr from jxc_lsxsd a join jxc_khxx b on b.kh_sn=a.kh_sn join jxc_user c on "
            "c.u_sn=a.u_sn join jxc_ckxx d on d.ck_sn=a.ck_sn where a.ls_status=1");
        // The period goes before the other filters here and in the values; swapping just one of
        // the two would bind dates to the wrong columns.
        s += range(QStringLiteral("a.ls_xsrq"), q.from, q.to, b.params);
        filters(s);
        parts << s;
    }
    if (q.kind != QStringLiteral("销售单")) {
        // The columns must match the sales half in number and order for the union. Fields that a
        // return does not supply are filled with 0 or an empty text, and dsort '2' marks the rows
        // as returns.
        QString s = QStringLiteral(
            "select a.gl_djh as djh,a.kh_sn as khsn,a.ck_sn,a.u_sn,a.a_name as aname,a.th_xsrq as rq,a.th_yfje as yfje,"
            "a.th_sfje as sfje,a.th_yfje-a.th_sfje-a.th_hkje as wfje,0 as yhje,'退货支出' as fktype,a.th_note as dnote,"
            "'' as gl_djh2,'' as ls_th,'' as ht_sn,b.kh_name as khname,b.kh_jm,b.kh_tele,c.u_name as uname,"
            "d.ck_name as ckname,'2' as dsort,a.th_checker as checker,a.th_chkrq as chkrq,a.th_hkje as hkje,0 as ls_yf,"
            "0 as ls_bzf,'' as ls_yffs,a.th_lr as lr from jxc_xsthd a join jxc_khxx b on b.kh_sn=a.kh_sn join "
            "jxc_user c on c.u_sn=a.u_sn join jxc_ckxx d on d.ck_sn=a.ck_sn where a.th_status=1");
        s += range(QStringLiteral("a.th_xsrq"), q.from, q.to, b.params);
        filters(s);
        parts << s;
    }
    // A plain union merges identical rows, but the differing dsort keeps a sale and a return apart
    // even when the rest is equal. The derived table lets the sort use the common names rq and
    // djh.
    b.sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union ")) +
            QStringLiteral(") DERIVEDTBL order by rq desc,djh desc");
    return b;
}

BoundStmt ywyGoodsTotalsSql(const YwyQuery& q)
{
    BoundStmt b;
    // The ledger is summed per goods and salesman first and joined to jxc_goods afterwards, so the
    // descriptive columns need not be in the group by. The join is an inner one: goods without a
    // record in jxc_goods drop out.
    QString s = QStringLiteral(
        "select t.g_sn,g.g_name,t.u_name,g.dw_name,t.sl,t.je,t.taxje,t.zje,t.lr,g.g_kc,g.gg_name,g.color_name,g.g_sccs,"
        "g.g_bz from (select x.g_sn,x.u_name,sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,sum(x.gl_lr) as lr,"
        "sum(x.gl_je) as je,sum(x.gl_taxje) as taxje from jxc_goodslist x join jxc_ckxx y on y.ck_sn=x.ck_sn where "
        "x.gl_flag in ('xs','xt')");
    // These filters belong to the inner select, so they must be appended before the group by that
    // closes it.
    s += range(QStringLiteral("x.gl_kdrq"), q.from, q.to, b.params);
    s += bindingClause(QStringLiteral("y"), b.params);
    if (!allSalesmen(q.salesman))
        s += eq(QStringLiteral("x.u_name"), q.salesman, b.params);
    s += QStringLiteral(" group by x.g_sn,x.u_name) t join jxc_goods g on g.g_sn=t.g_sn order by t.g_sn,t.u_name");
    b.sql = s;
    return b;
}

namespace {

// Shared by the goods lines and the goods ledger; both must therefore give jxc_goodslist the alias
// a.
const QString kLineCols = QStringLiteral(
    "a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.gl_sl,a.gl_dj,a.gl_tax,a.gl_taxdj,"
    "a.gl_taxje,a.gl_je,a.gl_zje,a.gl_lr,a.gl_cbj,a.gl_zcb,a.ghs_sn,a.ghs_name,a.u_name,a.ck_name");

} // namespace

BoundStmt ywyGoodsLinesSql(const YwyQuery& q)
{
    BoundStmt b;
    // The margin rate is profit in percent of gl_je, the amount before tax: a profit of 20 on 80
    // gives 25. The case avoids a division by zero and shows 0 for lines without an amount.
    QString s = QStringLiteral("select ") + kLineCols + QStringLiteral(
        ",case when a.gl_je<>0 then round(a.gl_lr*100/a.gl_je,2) else 0 end as lrl from jxc_goodslist a join "
        "jxc_ckxx b on b.ck_sn=a.ck_sn where a.gl_flag in ('xs','xt')");
    // Here the warehouse binding comes before the period, unlike in the totals. Either order works
    // as long as text and values are appended by the same calls.
    s += bindingClause(QStringLiteral("b"), b.params);
    s += range(QStringLiteral("a.gl_kdrq"), q.from, q.to, b.params);
    if (!allSalesmen(q.salesman))
        s += eq(QStringLiteral("a.u_name"), q.salesman, b.params);
    if (!q.khSn.isEmpty())
        s += eq(QStringLiteral("a.ghs_sn"), q.khSn, b.params);
    if (!q.ckName.isEmpty())
        s += eq(QStringLiteral("a.ck_name"), q.ckName, b.params);
    // The ledger stores the kinds in lower case.
    if (q.kind == QStringLiteral("销售单"))
        s += QStringLiteral(" and a.gl_flag='xs' ");
    else if (q.kind == QStringLiteral("退货单"))
        s += QStringLiteral(" and a.gl_flag='xt' ");
    // The key is tested after trimming and getSafeStr, so a key that is empty by then adds no
    // condition. Otherwise one match among code, g_jm and name is enough.
    const QString k = getSafeStr(q.key.trimmed());
    if (!k.isEmpty())
        s += QStringLiteral(" and ") +
             likeAnyOf({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")}, k, b.params);
    s += QStringLiteral(" order by a.gl_kdrq desc,a.gl_djh");
    b.sql = s;
    return b;
}

BoundStmt ywyDocLinesSql(const QString& djh)
{
    BoundStmt b;
    // The document number is the sole condition. Name, unit, model and colour come from the goods
    // record here, whereas the line lists above take them from the ledger row; the order by id
    // gives the lines a fixed sequence.
    b.sql = QStringLiteral(
        "select a.g_sn,a.gl_sl as sl,a.gl_dj as dj,a.gl_zje as zje,a.gl_tax as tax,a.gl_je as je,a.gl_taxdj as taxdj,"
        "a.gl_taxje as taxje,b.g_name,b.dw_name,b.gg_name,b.color_name,a.gl_cbj as cbj,a.gl_zcb as zcb from "
        "jxc_goodslist a join jxc_goods b on b.g_sn=a.g_sn where a.gl_djh=? order by a.id");
    b.params << djh;
    return b;
}

BoundStmt ywyGoodsLedgerSql(const YwyQuery& q, const QString& gSn)
{
    BoundStmt b;
    QString s = QStringLiteral("select ") + kLineCols +
                QStringLiteral(" from jxc_goodslist a join jxc_ckxx b on b.ck_sn=a.ck_sn where a.gl_flag in ('xs','xt')");
    // The goods code is bound first, ahead of the period, the binding and the salesman, following
    // the order of the text.
    s += eq(QStringLiteral("a.g_sn"), gSn, b.params);
    s += range(QStringLiteral("a.gl_kdrq"), q.from, q.to, b.params);
    s += bindingClause(QStringLiteral("b"), b.params);
    if (!allSalesmen(q.salesman))
        s += eq(QStringLiteral("a.u_name"), q.salesman, b.params);
    s += QStringLiteral(" order by a.gl_djh");
    b.sql = s;
    return b;
}

// ---- Commissions -------------------------------------------------------------------

namespace {

// Carries the query and the run key through the commission steps. The query is held by reference,
// so it must outlive this object.
struct TcRun {
    const TcQuery& q;
    int run;

    // U(t): the salesman's code of table t.
    QString u(const QString& t, SqlParams& p) const
    {
        // Both "-1" and an empty code mean every salesman; then no text is added and no value is
        // pushed.
        if (q.uSn == QLatin1String("-1") || q.uSn.isEmpty())
            return {};
        return eq(t + QStringLiteral(".u_sn"), q.uSn, p);
    }
    // Drops goods whose name ends in the gift mark, when the query asks for it. It binds nothing,
    // so its place among the clauses does not affect the values.
    QString gifts(const QString& t) const
    {
        return q.noGifts ? QStringLiteral(" and ") + t + QStringLiteral(".g_name not like '%(赠品)' ") : QString();
    }

    // insert ... select a.u_sn,a.u_name,<text>,<flag>,<figures>,op,run from jxc_user a,(<sub>) b where ...
    void insert(const char* text, const char* flag, const QString& figures, const QString& sub,
                const SqlParams& subParams, const QString& onSalesman = {}) const
    {
        // The text, flag, operator and run placeholders stand in the select list, ahead of the
        // subselect, so their values come before subParams. The figures must be exactly eight
        // expressions without placeholders, matching hz_kc to hz_glkczje.
        SqlParams p{QString::fromUtf8(text), QString::fromLatin1(flag), gOperatorName, run};
        p += subParams;
        // The columns are reused for this report: g_sn holds the salesman's code and hz_txt1 the
        // name. ownRows relies on this when it groups by g_sn.
        execSql(QStringLiteral("insert into jxc_jxchz (g_sn,hz_txt1,hz_txt2,hz_flag,hz_kc,hz_kczje,hz_rksl,hz_rkzje,"
                               "hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,a_name,id2) select a.u_sn,a.u_name,?,?,") +
                    figures + QStringLiteral(",?,? from jxc_user a,(") + sub +
                    QStringLiteral(") b where a.u_sn=b.u_sn ") + onSalesman,
                p);
    }

    // The summary of this run's rows of `flag` per salesman.
    QString ownRows(const QString& select, const char* flag, SqlParams& p) const
    {
        // hz_glkczje holds the salesman's rate in rows 101 and 201, the same value in each of one
        // salesman's rows, so max merely picks it out of the group.
        p << gOperatorName << run;
        return QStringLiteral("select g_sn as u_sn,max(hz_glkczje) as tc,") + select +
               QStringLiteral(" from jxc_jxchz where a_name=? and id2=? and hz_flag='") + QLatin1String(flag) +
               QStringLiteral("' group by g_sn");
    }

    // Collects several partial sums as rows of flag 101, then condenses them into one 1001 and one
    // 1002 row per salesman. The two roll-ups must come last, since they read what the earlier
    // inserts wrote.
    void salesAmount() const
    {
        // Limits this scheme to salesmen with u_tcfs 0 and a positive rate, while profit takes
        // those with u_tcfs 1.
        const QString onA = QStringLiteral(" and a.u_tcfs=0 and a.u_tc>0");
        // Commission is paid on the amount received, with u_tc as a percentage: 1000 received at a
        // rate of 2 gives 20 in hz_ckzje.
        const QString fig = QStringLiteral("b.yfje,b.sfje,0,0,0,b.sfje*a.u_tc*0.01,0,a.u_tc");
        // Goods corrections enter hz_kc and hz_kczje with the same amount, so they change the
        // commission but cancel out of the difference that the 1002 row is built from.
        const QString figZ = QStringLiteral("b.zje,b.zje,0,0,0,b.zje*a.u_tc*0.01,0,a.u_tc");
        const char* text = "业务员按销售额提成";
        for (const char* head : {"lsxsd:ls_status", "xsthd:th_status"}) {
            // Each entry packs a table suffix and its status column, split at the colon; the two
            // then replace %1 and %2 in one call.
            const QStringList h = QString::fromLatin1(head).split(':');
            SqlParams p;
            QString s = QStringLiteral("select x.u_sn,sum(x.k_yfje) as yfje,sum(x.k_sfje) as sfje from jxc_ysyfk x,"
                                       "jxc_%1 y,jxc_ckxx z where x.k_type='kh' and x.gl_djh=y.gl_djh and y.%2=1 and "
                                       "y.ck_sn=z.ck_sn")
                            .arg(h[0], h[1]);
            s += range(QStringLiteral("x.k_rq"), q.from, q.to, p);
            s += bindingClause(QStringLiteral("z"), p);
            s += u(QStringLiteral("x"), p);
            insert(text, "101", fig, s + QStringLiteral(" group by x.u_sn"), p, onA);
        }
        {
            SqlParams p;
            // These ledger rows are selected by k_djlx without joining a document table, so there
            // is no warehouse here to apply the binding to.
            QString s = QStringLiteral("select x.u_sn,sum(x.k_yfje) as yfje,sum(x.k_sfje) as sfje from jxc_ysyfk x "
                                       "where x.k_type='kh' and x.k_djlx in ('YS','SK')");
            s += range(QStringLiteral("x.k_rq"), q.from, q.to, p);
            s += u(QStringLiteral("x"), p);
            insert(text, "101", fig, s + QStringLiteral(" group by x.u_sn"), p, onA);
        }
        {
            SqlParams p;
            // Goods with their own commission kind (g_tclb not 0) are paid by goodsKind, so their
            // sales are taken out of the base with a minus sign; otherwise they would earn twice.
            // The coalesce matters: a null t_zp compared directly would be unknown and the line
            // would be lost.
            QString s = QStringLiteral("select y.u_sn,-sum(x.ls_zje) as zje from jxc_lsxssp x,jxc_lsxsd y,jxc_goods w,"
                                       "jxc_ckxx z where x.gl_djh=y.gl_djh and y.ls_status=1 and x.g_sn=w.g_sn and "
                                       "w.g_tclb<>0 and coalesce(x.t_zp,'')<>'(赠品)' and y.ck_sn=z.ck_sn");
            s += range(QStringLiteral("y.ls_xsrq"), q.from, q.to, p);
            s += bindingClause(QStringLiteral("z"), p);
            s += u(QStringLiteral("y"), p);
            insert(text, "101", figZ, s + QStringLiteral(" group by y.u_sn"), p, onA);
        }
        {
            SqlParams p;
            // Returned goods enter with the opposite sign to sold ones: sales of 500 and returns
            // of 200 give -500 and 200, a net deduction of 300.
            QString s = QStringLiteral("select y.u_sn,sum(x.th_zje) as zje from jxc_xsthsp x,jxc_xsthd y,jxc_goods w,"
                                       "jxc_ckxx z where x.gl_djh=y.gl_djh and y.th_status=1 and x.g_sn=w.g_sn and "
                                       "w.g_tclb<>0 and y.ck_sn=z.ck_sn");
            s += range(QStringLiteral("y.th_xsrq"), q.from, q.to, p);
            s += bindingClause(QStringLiteral("z"), p);
            s += u(QStringLiteral("y"), p);
            insert(text, "101", figZ, s + QStringLiteral(" group by y.u_sn"), p, onA);
        }
        {
            SqlParams p;
            const QString s = ownRows(QStringLiteral("sum(hz_kc) as yfje,sum(hz_kczje) as sfje,sum(hz_ckzje) as tcje"),
                                      "101", p);
            // No condition on the salesman is needed, as the 101 rows were already limited by it.
            // The commission is the sum of the partial ones, not a new calculation.
            insert(text, "1001", QStringLiteral("b.yfje,b.sfje,0,0,0,b.tcje,0,b.tc"), s, p);
        }
        {
            SqlParams p;
            // The unpaid part with a minus sign: 1000 due and 700 received give -300, which at a
            // rate of 2 puts -6 in hz_ckzje.
            const QString s = ownRows(QStringLiteral("-1*(sum(hz_kc-hz_kczje)) as zje"), "101", p);
            insert("业务员按销售额提成欠款", "1002", QStringLiteral("0,b.zje,0,0,0,b.zje*b.tc*0.01,0,b.tc"), s, p);
        }
    }

    void profit() const
    {
        // hz_rksl takes the ledger profit and hz_rkzje the part that earns commission. hz_ckzje
        // stays 0 in the 201 rows; the commission is worked out in the 2001 roll-up.
        const QString fig = QStringLiteral("0,0,b.zlr,b.tclr,0,0,a.u_zdlr,a.u_tc");
        const char* text = "业务员按利润提成";
        struct Arm {
            const char* flag;
            bool threshold;
        } arms[] = {{"xs", true}, {"xt", true}, {"xs", false}, {"xt", false}};
        // Sales and returns are each run twice, with and without a minimum profit. u_zdlr is
        // either 0 or not, so a line is counted in just one of the two variants.
        for (const Arm& arm : arms) {
            SqlParams p;
            // The minimum u_zdlr is deducted per piece. With gl_dj 50, gl_dzl 1, gl_cbj 30, u_zdlr
            // 5 and 4 pieces, tclr is (50-30-5)*4 = 60. The ledger carries the salesman's name and
            // not the code, hence the join on u_name.
            QString s = QStringLiteral(
                "select y.u_sn,sum(x.gl_lr) as zlr,sum((x.gl_dj*x.gl_dzl-x.gl_cbj-y.u_zdlr)*x.gl_sl) as tclr from "
                "jxc_goodslist x,jxc_user y,jxc_goods w,jxc_ckxx z where x.u_name=y.u_name and y.u_tcfs=1 and "
                "y.u_tc>0 and x.g_sn=w.g_sn and w.g_tclb=0 and x.ck_sn=z.ck_sn and x.gl_flag='%1'")
                            .arg(QLatin1String(arm.flag));
            // With a minimum set, a line must exceed it: at u_zdlr 5 a difference of 5 between
            // price and cost earns nothing.
            s += arm.threshold ? QStringLiteral(" and y.u_zdlr<>0 and x.gl_dj-x.gl_cbj>y.u_zdlr")
                               : QStringLiteral(" and y.u_zdlr=0");
            s += range(QStringLiteral("x.gl_kdrq"), q.from, q.to, p);
            s += bindingClause(QStringLiteral("z"), p);
            s += u(QStringLiteral("y"), p);
            s += gifts(QStringLiteral("x"));
            insert(text, "201", fig, s + QStringLiteral(" group by y.u_sn"), p);
        }
        SqlParams p;
        // The aliases yfje and sfje carry profit figures here: total profit and the part above the
        // minimum. 60 of the latter at a rate of 10 gives a commission of 6.
        const QString s = ownRows(QStringLiteral("sum(hz_rksl) as yfje,sum(hz_rkzje) as sfje"), "201", p);
        insert(text, "2001", QStringLiteral("0,0,b.yfje,b.sfje,0,b.sfje*b.tc*0.01,a.u_zdlr,b.tc"), s, p);
    }

    // Commission by the goods' own rate g_tc, for goods whose g_tclb equals tclb. The salesman's
    // u_tcfs and u_tc play no part. withGifts set to true applies the gifts filter, which still
    // excludes nothing unless noGifts is set.
    void goodsKind(int tclb, const char* text, const char* flag, const QString& sums, const QString& fig,
                   bool withGifts) const
    {
        SqlParams p;
        QString s = QStringLiteral("select y.u_sn,") + sums + QStringLiteral(
            " from jxc_goodslist x,jxc_user y,jxc_goods w,jxc_ckxx z where x.u_name=y.u_name and x.g_sn=w.g_sn and "
            "x.ck_sn=z.ck_sn and x.gl_flag in ('xs','xt') and w.g_tclb=") + QString::number(tclb);
        s += range(QStringLiteral("x.gl_kdrq"), q.from, q.to, p);
        s += bindingClause(QStringLiteral("z"), p);
        s += u(QStringLiteral("y"), p);
        if (withGifts)
            s += gifts(QStringLiteral("x"));
        insert(text, flag, fig, s + QStringLiteral(" group by y.u_sn"), p);
    }
};

// The upper bound is exclusive, so the key lies between 1 and INT_MAX-1. It is never 0, the value
// that the first delete of a run treats as a row without a key.
int newStatsRunKey() { return int(QRandomGenerator::global()->bounded(1, INT_MAX)); }

} // namespace

void runCommissionSummary(DataSet& out, const TcQuery& q)
{
    const TcRun r{q, newStatsRunKey()};
    Transaction tx;
    // Clears this operator's rows that have no run key; rows under another key stay, so a second
    // run of the same operator is not disturbed.
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=? and (id2 is null or id2=0)"), {gOperatorName});
    // Kind 0 runs every scheme and 1 to 5 a single one; any other value inserts nothing and gives
    // an empty result.
    if (q.kind == 0 || q.kind == 1)
        r.salesAmount();
    if (q.kind == 0 || q.kind == 2)
        r.profit();
    // g_tc is an amount per piece here, so there is no factor 0.01: 3 pieces at 2 give 6.
    if (q.kind == 0 || q.kind == 3)
        r.goodsKind(1, "商品按件提成", "3001", QStringLiteral("sum(x.gl_sl) as zsl,sum(x.gl_sl*w.g_tc) as tcje"),
                    QStringLiteral("0,0,0,0,b.zsl,b.tcje,0,0"), true);
    // For amounts and profits g_tc is a percentage: 500 at 3 gives 15. This scheme passes false
    // and so keeps gift lines whatever noGifts says.
    if (q.kind == 0 || q.kind == 4)
        r.goodsKind(2, "商品按金额提成", "4001",
                    QStringLiteral("sum(x.gl_zje) as zje,sum(x.gl_zje*w.g_tc)*0.01 as tcje"),
                    QStringLiteral("b.zje,b.zje,0,0,0,b.tcje,0,0"), false);
    if (q.kind == 0 || q.kind == 5)
        r.goodsKind(3, "商品按利润提成", "5001",
                    QStringLiteral("sum(x.gl_lr) as zlr,sum(x.gl_lr*w.g_tc)*0.01 as tcje"),
                    QStringLiteral("0,0,b.zlr,b.zlr,0,b.tcje,0,0"), true);
    // The 101 and 201 rows are already contained in 1001, 1002 and 2001, so they must go before
    // the result is read or they would show up as extra rows. Arrears rows with a zero commission
    // go too.
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=? and id2=? and (hz_flag in ('101','201') or "
                           "(hz_flag='1002' and hz_ckzje=0))"),
            {gOperatorName, r.run});
    // Must run before the next delete, which removes the very rows it selects.
    out.open(QStringLiteral("select g_sn,hz_txt1,hz_txt2,hz_flag,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,"
                            "hz_glkc,hz_glkczje from jxc_jxchz where a_name=? and id2=? order by g_sn,hz_flag"),
             {gOperatorName, r.run});
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=? and id2=?"), {gOperatorName, r.run});
    tx.commit();
}

BoundStmt commissionDetailSql(const TcQuery& q)
{
    BoundStmt b;
    SqlParams& p = b.params;
    // Just u and gifts are used from here on, and neither reads the run key, so 0 will do.
    const TcRun r{q, 0};
    QStringList parts;
    // Blank goods columns for rows that stand for a whole document or payment, so that they line
    // up with the goods lines in the union.
    const QString goodsEmpty = QStringLiteral("'' as g_sn,'' as g_name,'' as dw_name,'' as gg_name,'' as color_name,");
    auto head = [](const char* tcfs, const char* dsort) {
        return QStringLiteral("select a.u_sn,a.u_name,'%1' as tcfs,'%2' as dsort,")
            .arg(QString::fromUtf8(tcfs), QLatin1String(dsort));
    };
    if (q.kind == 0 || q.kind == 1) {
        const QString onA = QStringLiteral(" and a.u_tcfs=0 and a.u_tc>0");
        for (const char* h : {"lsxsd", "xsthd"}) {
            // The arg call applies to the last literal alone, as head has already replaced its own
            // markers. Rows with k_sfje 0 are skipped since they would earn nothing; the left join
            // keeps rows whose customer has no record.
            QString s = head("业务员按销售额提成", "1001") + goodsEmpty + QStringLiteral(
                "b.gl_djh,b.k_rq as gl_kdrq,b.k_ghskh as ghs_sn,e.kh_name as ghs_name,0 as gl_sl,0 as gl_taxdj,"
                "b.k_sfje as gl_zje,0 as gl_lr,0 as gl_cbj,0 as gl_zcb,a.u_tc,a.u_zdlr,b.k_sfje*a.u_tc*0.01 as tcje "
                "from jxc_ysyfk b join jxc_user a on a.u_sn=b.u_sn join jxc_%1 d on d.gl_djh=b.gl_djh and "
                "d.kh_sn=b.k_ghskh join jxc_ckxx c on c.ck_sn=d.ck_sn left join jxc_khxx e on e.kh_sn=b.k_ghskh "
                "where b.k_type='kh' and b.k_sfje<>0").arg(QLatin1String(h)) + onA;
            s += range(QStringLiteral("b.k_rq"), q.from, q.to, p);
            s += bindingClause(QStringLiteral("c"), p);
            s += r.u(QStringLiteral("a"), p);
            parts << s;
        }
        {
            QString s = head("业务员按销售额提成", "1001") + goodsEmpty + QStringLiteral(
                "b.gl_djh,b.k_rq as gl_kdrq,b.k_ghskh as ghs_sn,e.kh_name as ghs_name,0 as gl_sl,0 as gl_taxdj,"
                "b.k_sfje-b.k_yfje as gl_zje,0 as gl_lr,0 as gl_cbj,0 as gl_zcb,a.u_tc,a.u_zdlr,"
                "b.k_sfje*a.u_tc*0.01 as tcje from jxc_ysyfk b join jxc_user a on a.u_sn=b.u_sn left join jxc_khxx e "
                "on e.kh_sn=b.k_ghskh where b.k_type='kh' and b.k_djlx='SK'") + onA;
            s += range(QStringLiteral("b.k_rq"), q.from, q.to, p);
            s += r.u(QStringLiteral("a"), p);
            parts << s;
        }
        {
            // The deduction for goods with their own commission kind, shown line by line: a gl_zje
            // of 500 at a rate of 2 appears as -500 and -10. The sign flip works on the ledger
            // amount, so one select covers sales and returns.
            QString s = head("业务员按销售额提成-扣除商品提成", "1001") + QStringLiteral(
                "b.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,b.gl_djh,b.gl_kdrq,b.ghs_sn,b.ghs_name,b.gl_sl,"
                "b.gl_taxdj,-b.gl_zje as gl_zje,0 as gl_lr,b.gl_cbj,b.gl_zcb,a.u_tc,a.u_zdlr,"
                "-b.gl_zje*a.u_tc*0.01 as tcje from jxc_goodslist b join jxc_user a on a.u_name=b.u_name join "
                "jxc_goods w on w.g_sn=b.g_sn join jxc_ckxx c on c.ck_sn=b.ck_sn where b.gl_flag in ('xs','xt') and "
                "b.gl_zje<>0 and w.g_tclb<>0") + onA;
            s += range(QStringLiteral("b.gl_kdrq"), q.from, q.to, p);
            s += bindingClause(QStringLiteral("c"), p);
            s += r.u(QStringLiteral("a"), p);
            parts << s;
        }
        {
            // The arrears row: one per salesman over every customer-ledger row of the period.
            p << periodStart(q.from);
            // The date placeholder stands in the select list, ahead of those in the subselect,
            // which is why the period start is pushed before range is called. The row has no date
            // of its own and takes that start: 1000 due and 700 received show as -300.
            QString s = head("业务员按销售额提成欠款", "1002") + goodsEmpty + QStringLiteral(
                "'' as gl_djh,? as gl_kdrq,'' as ghs_sn,'' as ghs_name,0 as gl_sl,0 as gl_taxdj,t.yfje as gl_zje,"
                "0 as gl_lr,0 as gl_cbj,0 as gl_zcb,a.u_tc,a.u_zdlr,t.yfje*a.u_tc*0.01 as tcje from jxc_user a join "
                "(select b.u_sn,-1*(sum(b.k_yfje-b.k_sfje)) as yfje from jxc_ysyfk b where b.k_type='kh'");
            s += range(QStringLiteral("b.k_rq"), q.from, q.to, p);
            s += r.u(QStringLiteral("b"), p);
            // The "1=1" gives onA, which opens with "and", a condition to follow.
            s += QStringLiteral(" group by b.u_sn) t on t.u_sn=a.u_sn where 1=1") + onA;
            parts << s;
        }
    }
    const QString ledgerCols = QStringLiteral(
        "b.g_sn,b.g_name,b.dw_name,b.gg_name,b.color_name,b.gl_djh,b.gl_kdrq,b.ghs_sn,b.ghs_name,b.gl_sl,b.gl_taxdj,"
        "b.gl_zje,");
    // Ends in "where", so the caller must put a condition without a leading "and" directly after
    // it.
    const QString ledgerFrom = QStringLiteral(
        " from jxc_goodslist b join jxc_user a on a.u_name=b.u_name join jxc_goods w on w.g_sn=b.g_sn join jxc_ckxx c "
        "on c.ck_sn=b.ck_sn where ");
    // Appends text and values together, in the order period, binding, salesman. Call it last on a
    // statement, after the caller's fixed conditions.
    auto ledgerTail = [&](QString& s, bool withGifts) {
        s += range(QStringLiteral("b.gl_kdrq"), q.from, q.to, p);
        s += bindingClause(QStringLiteral("c"), p);
        s += r.u(QStringLiteral("a"), p);
        if (withGifts)
            s += r.gifts(QStringLiteral("b"));
    };
    if (q.kind == 0 || q.kind == 2) {
        struct Arm {
            const char* flag;
            bool threshold;
        } arms[] = {{"xs", true}, {"xt", true}, {"xs", false}, {"xt", false}};
        for (const Arm& arm : arms) {
            // gl_lr shows the profit after deducting the minimum, not the ledger's own figure, so
            // that gl_lr times u_tc percent gives the tcje beside it.
            QString s = head("业务员按利润提成", "2001") + ledgerCols + QStringLiteral(
                "(b.gl_dj*b.gl_dzl-b.gl_cbj-a.u_zdlr)*b.gl_sl as gl_lr,b.gl_cbj,b.gl_zcb,a.u_tc,a.u_zdlr,"
                "(b.gl_dj*b.gl_dzl-b.gl_cbj-a.u_zdlr)*b.gl_sl*a.u_tc*0.01 as tcje") + ledgerFrom +
                QStringLiteral("a.u_tcfs=1 and a.u_tc>0 and w.g_tclb=0 and b.gl_flag='%1'").arg(QLatin1String(arm.flag));
            s += arm.threshold ? QStringLiteral(" and a.u_zdlr<>0 and b.gl_dj-b.gl_cbj>a.u_zdlr")
                               : QStringLiteral(" and a.u_zdlr=0");
            ledgerTail(s, true);
            parts << s;
        }
    }
    // kind is matched against the query and tclb against the goods record; lr and tcje are SQL
    // expressions spliced into the select list.
    struct GoodsArm {
        int kind, tclb;
        const char *text, *dsort, *lr, *tcje;
        bool gifts;
    } goods[] = {
        {3, 1, "商品按件提成", "3001", "0", "b.gl_sl*w.g_tc", true},
        {4, 2, "商品按金额提成", "4001", "0", "b.gl_zje*w.g_tc*0.01", false},
        {5, 3, "商品按利润提成", "5001", "b.gl_lr", "b.gl_lr*w.g_tc*0.01", true},
    };
    for (const GoodsArm& g : goods) {
        if (q.kind != 0 && q.kind != g.kind)
            continue;
        // The goods' rate is put out under the name u_tc and the minimum as 0, so the columns
        // agree with the arms that use the salesman's rate.
        QString s = head(g.text, g.dsort) + ledgerCols +
                    QStringLiteral("%1 as gl_lr,b.gl_cbj,b.gl_zcb,w.g_tc as u_tc,0 as u_zdlr,%2 as tcje")
                        .arg(QLatin1String(g.lr), QLatin1String(g.tcje)) +
                    ledgerFrom + QStringLiteral("b.gl_flag in ('xs','xt') and w.g_tclb=") + QString::number(g.tclb);
        ledgerTail(s, g.gifts);
        parts << s;
    }
    // A kind outside 0 to 5 leaves no select, and an empty derived table would be a syntax error.
    // This one returns the same columns and, through 1>2, no rows.
    if (parts.isEmpty())
        parts << QStringLiteral("select '' as u_sn,'' as u_name,'' as tcfs,'' as dsort,") + goodsEmpty +
                     QStringLiteral("'' as gl_djh,'' as gl_kdrq,'' as ghs_sn,'' as ghs_name,0 as gl_sl,0 as gl_taxdj,"
                                    "0 as gl_zje,0 as gl_lr,0 as gl_cbj,0 as gl_zcb,0 as u_tc,0 as u_zdlr,0 as tcje "
                                    "from jxc_user where 1>2");
    // Needs union all: two identical lines of one document are separate sales, and a plain union
    // would merge them and lose commission.
    b.sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
            QStringLiteral(") DERIVEDTBL order by u_sn,dsort,gl_kdrq desc");
    return b;
}

} // namespace velko::reports
