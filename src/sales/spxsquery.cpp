/*
 * Builds the SQL text and the bound values for the sales queries; nothing here runs a statement.
 * Most builders start from fixed text holding the date range and let addFilters append the
 * warehouse, customer and key conditions together with their values. The marks are positional, so
 * the value list must follow the order of the question marks in the finished text. The operator
 * globals are read while a statement is built, so it carries the binding in force at that moment.
 */
#include "sales/spxsquery.h"

#include "core/globals.h"
#include "core/params.h"
#include "core/safestr.h"

namespace velko {

namespace {

// Expects a bare date: 2024-05-31 becomes 2024-05-31 23:59:00, which keeps the sales of the last
// day in the range.
QString endOf(const QString& d2) { return d2 + QStringLiteral(" 23:59:00"); }

// The binding needs the flag set to 1, and role 100001 is exempt from it.
bool bound() { return gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"); }

QString like(const QString& t) { return QStringLiteral("%") + getSafeStr(t.trimmed()) + QStringLiteral("%"); }

// Warehouse binding, customer and key conditions appended with their values.
void addFilters(QString& sql, SqlParams& p, const SaleQuery& q, const QString& ck, const QString& kh,
                const QStringList& keyCols, bool customerAlways = false)
{
    // ck is the alias the caller's own statement gives the warehouse table, as kh is for the
    // customers. A warehouse whose ck_asn is null matches nothing and drops out.
    if (bound()) {
        sql += QStringLiteral(" and ") + ck + QStringLiteral(".ck_asn like ?");
        p << QStringLiteral("%") + gOperatorSn + QStringLiteral("%");
    }
    // One text is tried on three columns, so its value is pushed three times, once per mark.
    if (customerAlways || !q.customer.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (%1.kh_sn like ? or %1.kh_name like ? or %1.kh_jm like ?)").arg(kh);
        const QString c = like(q.customer);
        p << c << c << c;
    }
    if (!q.key.trimmed().isEmpty()) {
        QStringList ors;
        // Mark and value are added in the same pass and stay in step; the brackets below keep the
        // or-chain from loosening the and-conditions before it.
        for (const QString& k : keyCols) {
            ors << k + QStringLiteral(" like ?");
            p << like(q.key);
        }
        sql += QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
}

// Gross margin in percent of a profit over a sales amount; 0 for no amount.
QString margin(const QString& lr, const QString& je)
{
    // The factor 100.00 keeps the division from being done in integers: a profit of 25 over 200
    // gives 12.5. A null amount fails the test as well and gives 0.
    return QStringLiteral("case when %2<>0 then %1*100.00/%2 else 0 end").arg(lr, je);
}

} // namespace

// The joins are inner, so a sale shows only if its customer, user and warehouse rows exist. The
// unpaid rest of a sale of 1000 with 600 received, 50 discount and 100 received later is 250.
SaleQueryStmt spxsDocumentSql(const SaleQuery& q)
{
    SaleQueryStmt s;
    s.sql = QStringLiteral(
        "select a.gl_djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,a.ls_yfje as yfje,a.ls_sfje as sfje,"
        "(a.ls_yfje-a.ls_sfje-a.ls_yhje-a.ls_hkje) as wfje,a.ls_yhje as yhje,'商品销售' as gtype,a.u_sn,"
        "a.ls_note as dnote,a.a_name,a.gl_djh2,a.ls_th,b.kh_name,b.kh_jm,b.kh_tele,c.u_name,d.ck_name,'1' as dsort,"
        "a.ls_checker as checker,a.ls_chkrq as chkrq,a.ls_hkje as hkje,a.ls_yf,a.ls_bzf,a.ls_yffs,a.ls_lr "
        "from jxc_lsxsd a,jxc_khxx b,jxc_user c,jxc_ckxx d where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and "
        "a.ck_sn=d.ck_sn and a.ls_status=1 and a.ls_xsrq>=? and a.ls_xsrq<=?");
    // These fill the two date marks already in the text, so they must be set before addFilters
    // appends its own values.
    s.params = {q.d1, endOf(q.d2)};
    addFilters(s.sql, s.params, q, QStringLiteral("d"), QStringLiteral("b"),
               {QStringLiteral("a.gl_djh"), QStringLiteral("a.gl_djh2"), QStringLiteral("a.ls_note")});
    s.sql += QStringLiteral(" order by a.ls_xsrq desc,a.gl_djh desc");
    return s;
}

// Filters and grouping sit in the inner select; the outer one adds the goods data and holds no
// marks of its own. The margin comes from the sums, not from an average of row margins: profits of
// 10 on 100 and 90 on 300 give 25 percent, not 20.
SaleQueryStmt spxsSummarySql(const SaleQuery& q)
{
    SaleQueryStmt s;
    QString inner = QStringLiteral(
        "select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,sum(c.gl_je) as je,sum(c.gl_taxje) as taxje,"
        "sum(c.gl_lr) as lr,sum(c.gl_zcb) as zcb from jxc_goodslist c,jxc_khxx d,jxc_ckxx e where c.ghs_sn=d.kh_sn "
        "and c.ck_sn=e.ck_sn and c.gl_flag='xs' and c.gl_kdrq>=? and c.gl_kdrq<=?");
    s.params = {q.d1, endOf(q.d2)};
    addFilters(inner, s.params, q, QStringLiteral("e"), QStringLiteral("d"),
               {QStringLiteral("c.g_sn"), QStringLiteral("c.g_name"), QStringLiteral("c.g_jm"),
                QStringLiteral("c.gl_bz")});
    // Has to follow the filters, since they extend the where clause.
    inner += QStringLiteral(" group by c.g_sn");
    // A goods without a class is still listed.
    s.sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje,"
                           "b.je,b.taxje,b.lr,b.zcb,%1 as lrl,g.gc_name from jxc_goods a inner join (%2) b on "
                           "a.g_sn=b.g_sn left join jxc_goodsclass g on a.gc_sn=g.gc_sn order by a.id")
                  .arg(margin(QStringLiteral("b.lr"), QStringLiteral("b.je")), inner);
    return s;
}

SaleQueryStmt spxsDetailSql(const SaleQuery& q)
{
    SaleQueryStmt s;
    s.sql = QStringLiteral("select a.*,a.gl_lr as lr,%1 as lrl,e.gc_name,c.kh_address,c.kh_lxr,c.kh_tele "
                           "from jxc_goodslist a inner join jxc_goods b on a.g_sn=b.g_sn inner join jxc_khxx c on "
                           "a.ghs_sn=c.kh_sn inner join jxc_ckxx d on a.ck_sn=d.ck_sn left join jxc_goodsclass e on "
                           "b.gc_sn=e.gc_sn where a.gl_flag='xs' and a.gl_kdrq>=? and a.gl_kdrq<=?")
                .arg(margin(QStringLiteral("a.gl_lr"), QStringLiteral("a.gl_je")));
    s.params = {q.d1, endOf(q.d2)};
    addFilters(s.sql, s.params, q, QStringLiteral("d"), QStringLiteral("c"),
               {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                QStringLiteral("a.gl_bz")});
    s.sql += QStringLiteral(" order by a.id");
    return s;
}

// Selects by document number alone, with no date range, warehouse binding or gl_flag test. The
// extra column sj is gl_dj times gl_dzl, so 80 and 0.9 give 72.
SaleQueryStmt spxsDocLinesSql(const QString& djh)
{
    return {QStringLiteral("select a.*,a.gl_dj*a.gl_dzl as sj from jxc_goodslist a,jxc_goods b where a.g_sn=b.g_sn and "
                           "a.gl_djh=? order by a.id"),
            {djh}};
}

SaleQueryStmt spxsGoodsRowsSql(const QString& gSn, const SaleQuery& q)
{
    SaleQueryStmt s;
    s.sql = QStringLiteral("select a.*,d.gc_name from jxc_goodslist a inner join jxc_khxx b on a.ghs_sn=b.kh_sn inner "
                           "join jxc_goods c on a.g_sn=c.g_sn inner join jxc_ckxx e on a.ck_sn=e.ck_sn left join "
                           "jxc_goodsclass d on c.gc_sn=d.gc_sn where a.gl_flag='xs' and a.g_sn=? and a.gl_kdrq>=? and "
                           "a.gl_kdrq<=?");
    // The goods code comes first because its mark stands before the two dates; it is matched
    // exactly, not as a part.
    s.params = {gSn, q.d1, endOf(q.d2)};
    addFilters(s.sql, s.params, q, QStringLiteral("e"), QStringLiteral("b"), {}, true);
    s.sql += QStringLiteral(" order by a.gl_djh,a.id");
    return s;
}

} // namespace velko
