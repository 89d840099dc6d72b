/*
 * Builds the SQL of the purchase and sales queries, with a QueryKind supplying the tables, columns
 * and flags in which the two differ. Placeholders are positional: each helper returns a piece of
 * SQL and appends its values to the same SqlParams, so pieces must be joined in the order in which
 * their helpers ran. The document list reads the document head tables, while the summary,
 * drill-down, detail and daily series read the ledger jxc_goodslist. Most builders only return
 * text and parameters for the caller to run; dailySales opens its statement itself and returns the
 * points.
 */
#include "docframe/docquery.h"

#include "core/globals.h"
#include "core/listwindow.h"
#include "core/params.h"
#include "core/safestr.h"
#include "core/dataset.h"
#include "docframe/docreturn.h"

namespace velko::doc {

const QueryKind& purchaseQueryKind()
{
    // The values are matched to the fields by position, so a field added in the middle of
    // QueryKind shifts everything after it. The static object is built on the first call, and the
    // returned reference stays valid afterwards.
    static const QueryKind k{false, "cj", "ct", "CJ", "CT", "djh", "jxc_ghsxx", "ghs"};
    return k;
}

const QueryKind& salesQueryKind()
{
    static const QueryKind k{true, "xs", "xt", "XS", "XT", "gl_djh", "jxc_khxx", "kh"};
    return k;
}

namespace {

// The warehouse binding: an operator bound to warehouses sees only theirs.
QString binding(const QString& alias, SqlParams& p)
{
    // The restriction applies only when gCsCgyh is "1" and the role is not 100001; otherwise
    // neither text nor parameter is added. The alias must be that of jxc_ckxx in the caller's
    // statement, which is why the queries join that table even where they select nothing from it.
    if (gCsCgyh != QLatin1String("1") || gRoleSn == QLatin1String("100001"))
        return {};
    p << likeEscaped(gOperatorSn);
    return QStringLiteral(" and ") + alias + QStringLiteral(".ck_asn like ?") + QLatin1String(kLikeEscape) + ' ';
}

QString safeKey(const QueryFilter& f) { return getSafeStr(f.key.trimmed()); }
QString upper(const QueryFilter& f) { return f.date2 + QStringLiteral(" 23:59:00"); }

// Date range on a column.
QString range(const QString& column, const QueryFilter& f, SqlParams& p)
{
    // The lower bound is a bare date, which sorts before the same date with a time, so
    // "2024-03-05" includes that day's rows from its start. The upper bound becomes "2024-03-05
    // 23:59:00".
    p << f.date1 << upper(f);
    return QStringLiteral(" and ") + column + QStringLiteral(">=? and ") + column + QStringLiteral("<=? ");
}

// The ledger kinds of the summary, drill-down and detail. The open-balance
// filter is a property of heads, not of ledger rows: those views then show
// both kinds.
QString flagCond(const QueryKind& k, const QueryFilter& f, const QString& alias, SqlParams& p)
{
    const QString col = alias.isEmpty() ? QStringLiteral("gl_flag") : alias + QStringLiteral(".gl_flag");
    if (f.kind == k.flagIn || f.kind == k.flagOut) {
        p << f.kind;
        return QStringLiteral(" and ") + col + QStringLiteral("=? ");
    }
    // The parentheses matter: "and" binds tighter than "or", so without them rows of the first
    // flag would escape the conditions that follow, and rows of the second those before.
    p << k.flagIn << k.flagOut;
    return QStringLiteral(" and (") + col + QStringLiteral("=? or ") + col + QStringLiteral("=?) ");
}

// The advanced-search filters on ledger rows.
QString ledgerFilters(const QueryFilter& f, const QString& ledger, const QString& goods, SqlParams& p)
{
    // `ledger` and `goods` are the aliases of jxc_goodslist and jxc_goods in the calling
    // statement, and they differ: c and gg in the summary, a and c in the drill-down, a and b in
    // the detail. An empty filter adds neither text nor parameter.
    QString s;
    if (!f.ckSn.isEmpty()) {
        s += QStringLiteral(" and ") + ledger + QStringLiteral(".ck_sn=?");
        p << f.ckSn;
    }
    if (!f.aName.isEmpty()) {
        s += QStringLiteral(" and ") + ledger + QStringLiteral(".a_name=?");
        p << f.aName;
    }
    if (!f.gcSn.isEmpty()) {
        s += QStringLiteral(" and ") + goods + QStringLiteral(".gc_sn like ?") + QLatin1String(kLikeEscape);
        p << likePrefix(f.gcSn);
    }
    return s + ' ';
}

QString dateCol(const QueryFilter& f, const QString& alias)
{
    return (alias.isEmpty() ? QString() : alias + '.') + (f.byCheckDate ? QStringLiteral("gl_chkrq") : QStringLiteral("gl_kdrq"));
}

QString detailOrder(const QueryFilter& f, const QString& a)
{
    // The flag stays ascending in both directions, so at the same date "cj" comes before "ct" and
    // "xs" before "xt". The row id settles the remaining ties and keeps the lines of a document in
    // a stable order.
    const QString g = dateCol(f, a);
    return f.descending ? QStringLiteral(" order by %1 desc,%2.gl_flag,%2.gl_djh desc,%2.id desc").arg(g, a)
                        : QStringLiteral(" order by %1,%2.gl_flag,%2.gl_djh,%2.id").arg(g, a);
}

} // namespace

QuerySql docListSql(const QueryKind& k, const QueryFilter& f)
{
    QuerySql q;
    SqlParams& p = q.params;
    // Only the opposite flag switches a branch off. "cj" gives receipts alone, while "" and "qk"
    // leave both branches on and need the union.
    const bool in = f.kind != k.flagOut, out = f.kind != k.flagIn;
    QString s = QStringLiteral("select * from (");
    if (!k.sales) {
        // The two selects of a union are matched by column position, so a column added to one
        // needs a counterpart at the same place in the other; returns fill the columns they lack
        // with 0 or ''. The coalesce calls keep a null from making the whole balance null: 1000
        // due, 600 paid, no discount and 150 in j_hkje leave wfje 250.
        if (in) {
            s += QStringLiteral(
                "select a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,"
                "(a.j_yfje-a.j_sfje-coalesce(a.j_yhje,0)-coalesce(a.j_hkje,0)) as wfje,a.j_yhje as yhje,'采购进货' as gtype,a.u_sn,"
                "a.j_note as dnote,a.a_name,a.gl_djh2,a.j_th,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'1' as dsort,"
                "a.ht_sn,a.j_checker as checker,a.j_chkrq as chkrq,a.j_hkje as hkje,a.j_yf,a.j_bzf,a.j_yffs "
                "from jxc_jhd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn "
                "and a.ck_sn=d.ck_sn and a.j_status=1 ");
            // Each branch carries its own binding, so with both on the operator is bound twice,
            // ahead of the dates and the key.
            s += binding("d", p);
        }
        if (in && out)
            s += QStringLiteral(" union all ");
        if (out) {
            s += QStringLiteral(
                "select a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.th_thrq as rq,a.th_yfje as yfje,a.th_sfje as sfje,"
                "(a.th_yfje-a.th_sfje-coalesce(a.th_hkje,0)) as wfje,0 as yhje,'采购退货' as gtype,a.u_sn,"
                "a.th_note as dnote,a.a_name,'' as gl_djh2,0 as j_th,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,"
                "'2' as dsort,'' as ht_sn,a.th_checker as checker,a.th_chkrq as chkrq,a.th_hkje as hkje,"
                "0 as j_yf,0 as j_bzf,'' as j_yffs from jxc_thd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d "
                "where a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1 ");
            s += binding("d", p);
        }
    } else {
        if (in) {
            s += QStringLiteral(
                "select a.gl_djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,a.ls_yfje as yfje,a.ls_sfje as sfje,"
                "(a.ls_yfje-a.ls_sfje-coalesce(a.ls_yhje,0)-coalesce(a.ls_hkje,0)) as wfje,a.ls_yhje as yhje,'商品销售' as gtype,a.u_sn,"
                "a.ls_note as dnote,a.a_name,a.gl_djh2,a.ls_th,b.kh_name,b.kh_jm,b.kh_tele,c.u_name,d.ck_name,"
                "'1' as dsort,a.ht_sn,a.ls_checker as checker,a.ls_chkrq as chkrq,a.ls_hkje as hkje,a.ls_yf,"
                "a.ls_bzf,a.ls_yffs,a.ls_lr from jxc_lsxsd a,jxc_khxx b,jxc_user c,jxc_ckxx d "
                "where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.ls_status=1 ");
            s += binding("d", p);
        }
        if (in && out)
            s += QStringLiteral(" union all ");
        if (out) {
            s += QStringLiteral(
                "select a.gl_djh,a.kh_sn,a.ck_sn,a.th_xsrq as rq,a.th_yfje as yfje,a.th_sfje as sfje,"
                "(a.th_yfje-a.th_sfje-coalesce(a.th_hkje,0)) as wfje,0 as yhje,'顾客退货' as gtype,a.u_sn,a.th_note as dnote,"
                "a.a_name,'' as gl_djh2,0 as ls_th,b.kh_name,b.kh_jm,b.kh_tele,c.u_name,d.ck_name,'2' as dsort,"
                "'' as ht_sn,a.th_checker as checker,a.th_chkrq as chkrq,a.th_hkje as hkje,0 as ls_yf,"
                "0 as ls_bzf,'' as ls_yffs,a.th_lr as ls_lr from jxc_xsthd a,jxc_khxx b,jxc_user c,jxc_ckxx d "
                "where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1 ");
            s += binding("d", p);
        }
    }
    // The remaining conditions stand outside the union, where the aliases rq, chkrq and wfje can
    // be used and one condition covers both branches.
    const QString F = f.byCheckDate ? QStringLiteral("chkrq") : QStringLiteral("rq");
    s += QStringLiteral(") derivedtbl where 1=1") + range(F, f, p) + QStringLiteral(" and ");
    const QString key = safeKey(f);
    if (!k.sales)
        s += likeAnyOf({"ghs_sn", "ghs_name", "ghs_jm", "djh", "gl_djh2", "dnote"}, key, p);
    else // the original number is not searched here
        s += likeAnyOf({"kh_sn", "kh_name", "kh_jm", "kh_tele", "gl_djh", "dnote"}, key, p);
    // Settled documents, with wfje at 0 or below, drop out here.
    if (f.kind == QLatin1String("qk"))
        s += QStringLiteral(" and wfje>0 ");
    if (!f.ckSn.isEmpty()) {
        s += QStringLiteral(" and ck_sn=?");
        p << f.ckSn;
    }
    if (!f.aName.isEmpty()) {
        s += QStringLiteral(" and a_name=?");
        p << f.aName;
    }
    // dsort stays ascending in both directions, putting a document before a return with the same
    // date value.
    const QString n = k.numberField;
    s += f.descending ? QStringLiteral(" order by %1 desc,dsort,%2 desc").arg(F, n)
                      : QStringLiteral(" order by %1,dsort,%2").arg(F, n);
    q.sql = s;
    return q;
}

QuerySql docLinesSql(const QueryKind& k, const QString& djh)
{
    // Sales lines also get sj, the product of gl_dj and gl_dzl: 80 and 0.9 give 72.
    if (k.sales)
        return {QStringLiteral("select a.*,a.gl_dj*a.gl_dzl as sj from jxc_goodslist a where a.gl_djh=? order by a.id"),
                {djh}};
    return {QStringLiteral("select * from jxc_goodslist where gl_djh=? order by id"), {djh}};
}

namespace {

// Key condition on the ledger row c and the party d.
QString partyKey(const QueryKind& k, const QueryFilter& f, const QString& c, const QString& d, SqlParams& p)
{
    // The prefix makes the column names, so alias d with "ghs" gives d.ghs_name, d.ghs_jm and
    // d.ghs_sn. Only the customer table is searched by telephone.
    const QString pp = d + '.' + k.partyPrefix;
    QStringList cols{c + ".gl_djh", pp + "_name", pp + "_jm", pp + "_sn", c + ".gl_note"};
    if (k.sales)
        cols.insert(3, pp + "_tele");
    return QStringLiteral(" and ") + likeAnyOf(cols, safeKey(f), p);
}

} // namespace

QuerySql summarySql(const QueryKind& k, const QueryFilter& f)
{
    QuerySql q;
    SqlParams& p = q.params;
    // The ledger keeps the party number in ghs_sn for sales too, so it is joined to kh_sn there.
    QString inner = QStringLiteral("select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,sum(c.gl_je) as je,"
                                   "sum(c.gl_taxje) as taxje from jxc_goodslist c,%1 d,jxc_ckxx e,jxc_goods gg "
                                   "where c.ghs_sn=d.%2_sn and c.ck_sn=e.ck_sn and c.g_sn=gg.g_sn ")
                        .arg(k.partyTable, k.partyPrefix);
    // Each helper has a statement of its own. Within one chain of + the operands may be evaluated
    // in any order, and the values could then be appended out of step with their placeholders.
    inner += binding("e", p);
    inner += flagCond(k, f, "c", p);
    inner += range(dateCol(f, "c"), f, p);
    inner += partyKey(k, f, "c", "d", p);
    inner += ledgerFilters(f, "c", "gg", p);
    inner += QStringLiteral(" group by c.g_sn");
    // Goods without a class are summed too (left join).
    q.sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje,"
                           "b.je,b.taxje,g.gc_name from jxc_goods a left join jxc_goodsclass g on a.gc_sn=g.gc_sn,(")
        + inner + QStringLiteral(") b where a.g_sn=b.g_sn order by a.id");
    return q;
}

QuerySql drillSql(const QueryKind& k, const QueryFilter& f, const QString& gSn)
{
    // The conditions repeat those of summarySql, plus the goods number. A filter changed in one
    // must be changed in the other, or the listed rows no longer add up to the summary row.
    QuerySql q;
    SqlParams& p = q.params;
    QString s = QStringLiteral("select a.*,d.gc_name from jxc_goodslist a join %1 b on a.ghs_sn=b.%2_sn "
                               "join jxc_goods c on a.g_sn=c.g_sn left join jxc_goodsclass d on c.gc_sn=d.gc_sn "
                               "join jxc_ckxx e on a.ck_sn=e.ck_sn where 1=1 ")
                    .arg(k.partyTable, k.partyPrefix);
    s += binding("e", p);
    s += flagCond(k, f, "a", p);
    s += QStringLiteral(" and a.g_sn=? ");
    p << gSn;
    s += partyKey(k, f, "a", "b", p);
    s += range(dateCol(f, "a"), f, p);
    s += ledgerFilters(f, "a", "c", p);
    q.sql = s + detailOrder(f, "a");
    return q;
}

QuerySql detailSql(const QueryKind& k, const QueryFilter& f)
{
    QuerySql q;
    SqlParams& p = q.params;
    QString s;
    if (!k.sales) {
        // Purchases match the party name held in the ledger row itself and need no party table.
        // The sales branch joins jxc_khxx for address, contact and telephone, so a line without a
        // customer record is left out.
        s = QStringLiteral("select a.*,c.gc_name from jxc_goodslist a join jxc_goods b on a.g_sn=b.g_sn "
                           "left join jxc_goodsclass c on b.gc_sn=c.gc_sn join jxc_ckxx d on a.ck_sn=d.ck_sn where 1=1 ");
        s += binding("d", p);
        s += flagCond(k, f, "a", p);
        s += QStringLiteral(" and a.gl_djh<>'' and ") + likeAnyOf({"a.gl_djh", "a.ghs_name", "a.gl_note"}, safeKey(f), p);
    } else {
        // The case avoids dividing by a zero amount and gives 0 instead. A profit of 30 on 120
        // gives lrl 25, and a return with -30 on -120 gives 25 as well.
        s = QStringLiteral("select a.*,a.gl_lr as lr,case when a.gl_je<>0 then a.gl_lr*100.0/a.gl_je else 0 end as lrl,"
                           "c.gc_name,e.kh_address,e.kh_lxr,e.kh_tele from jxc_goodslist a "
                           "join jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn "
                           "join jxc_ckxx d on a.ck_sn=d.ck_sn join jxc_khxx e on a.ghs_sn=e.kh_sn where 1=1 ");
        s += binding("d", p);
        s += flagCond(k, f, "a", p);
        s += QStringLiteral(" and ")
            + likeAnyOf({"a.gl_djh", "e.kh_name", "e.kh_sn", "e.kh_jm", "e.kh_tele", "a.gl_note"}, safeKey(f), p);
    }
    s += range(dateCol(f, "a"), f, p);
    s += ledgerFilters(f, "a", "b", p);
    q.sql = s + detailOrder(f, "a");
    return q;
}

bool isReturnedWhole(const QueryKind& k, const QString& djh)
{
    // This calls the overload that takes a return source; the argument type keeps it from calling
    // itself.
    return isReturnedWhole(k.sales ? saleSource() : receiptSource(), djh);
}

QVector<DayPoint> dailySales(const QueryFilter& f, const QString& gSn)
{
    SqlParams p;
    // The first ten characters cut "2024-03-05 14:20:00" down to its day for the grouping. A day
    // without matching rows yields no point, so the series can have gaps.
    QString s = QStringLiteral("select substr(a.gl_kdrq,1,10) as ls_xsrq,sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,"
                               "sum(a.gl_lr) as xslr from jxc_goodslist a,jxc_khxx b,jxc_ckxx c "
                               "where a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn and (a.gl_flag='xs' or a.gl_flag='xt') ");
    s += binding("c", p);
    s += range(QStringLiteral("a.gl_kdrq"), f, p);
    s += QStringLiteral(" and ") + likeAnyOf({"a.gl_djh", "b.kh_sn", "b.kh_jm", "b.kh_name", "b.kh_tele"}, safeKey(f), p);
    if (!gSn.isEmpty()) {
        s += QStringLiteral(" and a.g_sn=?");
        p << gSn;
    }
    s += QStringLiteral(" group by substr(a.gl_kdrq,1,10) order by substr(a.gl_kdrq,1,10)");
    DataSet ds;
    ds.open(s, p);
    QVector<DayPoint> out;
    for (ds.first(); !ds.eof(); ds.next())
        out.push_back({ds.text("ls_xsrq"), ds.number("xssl"), ds.number("xsje"), ds.number("xslr")});
    return out;
}

} // namespace velko::doc
