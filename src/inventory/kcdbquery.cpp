/*
 * Builds the SQL text and bound values for the transfer lists and prepares the grids that show
 * their lines. Most statements start from a fixed join, and small helpers then append a condition
 * to the text and its values to the parameter list in one step, so the order of the calls is also
 * the order of the question marks. The joins use different aliases, so each caller passes the
 * helpers the ones that fit its own text. Ordering and grouping come after the last condition.
 */
#include "inventory/kcdbquery.h"

#include "core/formats.h"
#include "core/globals.h"
#include "docframe/docui.h"
#include "inventory/stockparts.h"
#include "platform/grid.h"
#include "core/params.h"
#include "core/safestr.h"

namespace velko {

namespace {

// Both tests must hold: the parameter has to be "1", and role 100001 is exempt, so it sees every
// warehouse even with the binding on.
bool ckBound() { return gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"); }

// The warehouse binding over the two warehouse aliases.
void addBinding(QString& sql, SqlParams& p, const char* a, const char* b)
{
    if (!ckBound())
        return;
    // The brackets keep the "or" inside the chain of "and" conditions. Without them a match on the
    // second warehouse would let rows past the status test and the joins.
    sql += QStringLiteral(" and (%1.ck_asn like ? or %2.ck_asn like ?)").arg(QLatin1String(a), QLatin1String(b));
    const QString like = QLatin1Char('%') + gOperatorSn + QLatin1Char('%');
    // One value for each of the two marks, so a transfer shows if either of its warehouses
    // matches.
    p << like << like;
}

void addPeriod(QString& sql, SqlParams& p, const char* head, const QDate& from, const QDate& to)
{
    // Both ends belong to the period. The alias goes into the text because a name cannot be bound;
    // the dates are bound.
    sql += QStringLiteral(" and %1.db_dbrq>=? and %1.db_dbrq<=?").arg(QLatin1String(head));
    p << doc::periodFrom(from) << doc::periodTo(to);
}

void addFilter(QString& sql, SqlParams& p, const char* head, const KcdbFilter& f)
{
    // An empty field adds neither text nor value, which keeps marks and parameters in step. With
    // only ckIn set and head "a", the text gains " and a.ck_in=?" and the list one value.
    const QPair<const char*, QString> cols[] = {{"ck_out", f.ckOut}, {"ck_in", f.ckIn}, {"u_sn", f.uSn}};
    for (const auto& [c, v] : cols)
        if (!v.isEmpty()) {
            sql += QStringLiteral(" and %1.%2=?").arg(QLatin1String(head), QLatin1String(c));
            p << v;
        }
}

// Head with the names of both warehouses and the employee, approved or pending.
const QString kHeadJoin = QStringLiteral(
    "from jxc_kcdbd a,jxc_ckxx b,jxc_ckxx c,jxc_user d where a.ck_in=b.ck_sn and a.ck_out=c.ck_sn and a.u_sn=d.u_sn "
    "and a.db_status=?");

} // namespace

doc::BoundSql kcdbPendingSql(const QString& key)
{
    // The 0 fills the mark at the end of kHeadJoin, so it must stay the first parameter, ahead of
    // those the binding adds.
    doc::BoundSql s{QStringLiteral("select a.*,b.ck_name as drck,c.ck_name as dcck,d.u_name ") + kHeadJoin, {0}};
    addBinding(s.sql, s.params, "c", "b");
    const QString k = QLatin1Char('%') + getSafeStr(key.trimmed()) + QLatin1Char('%');
    s.sql += QStringLiteral(" and (a.gl_djh like ? or a.db_note like ? or a.ck_out like ? or a.ck_in like ? or "
                            "b.ck_jm like ? or b.ck_name like ? or c.ck_jm like ? or c.ck_name like ?) order by a.gl_djh");
    // One value for each of the eight "like" marks above. A column added to that search needs the
    // count raised with it.
    for (int i = 0; i < 8; ++i)
        s.params << k;
    return s;
}

doc::BoundSql kcdbLinesSql(const QString& djh)
{
    return linesWithGoods(QStringLiteral("jxc_dbsp"), QStringLiteral("b.g_name,b.gg_name,b.color_name"), djh);
}

doc::BoundSql kcdbDocTableSql(const QDate& from, const QDate& to, const KcdbFilter& f)
{
    // Same join as the pending list, but status 1 selects the approved transfers. In this join b
    // is the receiving warehouse and c the issuing one.
    doc::BoundSql s{QStringLiteral("select a.*,b.ck_name as drck,c.ck_name as dcck,d.u_name ") + kHeadJoin, {1}};
    addBinding(s.sql, s.params, "b", "c");
    addPeriod(s.sql, s.params, "a", from, to);
    addFilter(s.sql, s.params, "a", f);
    s.sql += QStringLiteral(" order by a.gl_djh desc");
    return s;
}

doc::BoundSql kcdbSummarySql(const QDate& from, const QDate& to, const KcdbFilter& f)
{
    // Sums are taken per goods and unit before the goods table is joined, so a goods moved in two
    // units gives two rows. The warehouses w and v give the result no column; the binding needs
    // their ck_asn. The status is written into the text, so the parameter list starts empty.
    QString inner = QStringLiteral(
        "select x.g_sn,x.dw_name,sum(x.db_sl) as sl,sum(x.db_zje) as zje from jxc_dbsp x,jxc_kcdbd y,jxc_ckxx w,"
        "jxc_ckxx v where y.ck_out=w.ck_sn and y.ck_in=v.ck_sn and x.gl_djh=y.gl_djh and y.db_status=1");
    SqlParams p;
    addBinding(inner, p, "w", "v");
    addPeriod(inner, p, "y", from, to);
    addFilter(inner, p, "y", f);
    // Has to follow the three helpers, since their conditions belong to the where clause.
    inner += QStringLiteral(" group by x.g_sn,x.dw_name");
    // The outer statement adds no marks of its own, so the inner parameters serve the whole text
    // unchanged.
    return {QStringLiteral("select a.g_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.* from jxc_goods a,(%1) b "
                           "where a.g_sn=b.g_sn order by b.g_sn,b.dw_name")
                .arg(inner),
            p};
}

namespace {

// Lines of approved transfers joined with head, warehouses and employee.
doc::BoundSql approvedLines(const QString& cols, const QString& extraTables, const QString& extraWhere,
                            const QDate& from, const QDate& to, const KcdbFilter& f)
{
    // The three extras are spliced in as they stand, so columns and tables must bring their
    // leading comma and conditions their leading " and". Left empty, they give the plain join.
    doc::BoundSql s{QStringLiteral("select a.*,b.db_sl,b.db_dj,b.db_zje,b.db_sj,b.g_sn,b.dw_name,c.ck_name as dcck,"
                                   "d.ck_name as drck,e.u_name%1 from jxc_kcdbd a,jxc_dbsp b,jxc_ckxx c,jxc_ckxx d,"
                                   "jxc_user e%2 where a.gl_djh=b.gl_djh and a.ck_out=c.ck_sn and a.ck_in=d.ck_sn and "
                                   "a.u_sn=e.u_sn and a.db_status=1%3")
                        .arg(cols, extraTables, extraWhere),
                    {}};
    addBinding(s.sql, s.params, "c", "d");
    addPeriod(s.sql, s.params, "a", from, to);
    addFilter(s.sql, s.params, "a", f);
    return s;
}

} // namespace

doc::BoundSql kcdbSummaryDocsSql(const QDate& from, const QDate& to, const KcdbFilter& f, const QString& gSn)
{
    doc::BoundSql s = approvedLines({}, {}, {}, from, to, f);
    // The goods condition is appended after the filters, so its value is also the last in the
    // list.
    s.sql += QStringLiteral(" and b.g_sn=? order by a.id desc,b.id");
    s.params << gSn;
    return s;
}

doc::BoundSql kcdbDetailSql(const QDate& from, const QDate& to, const KcdbFilter& f)
{
    // Aliases a to e are taken by the shared join, so the goods table comes in as f.
    doc::BoundSql s = approvedLines(QStringLiteral(",f.g_name,f.gg_name,f.color_name"), QStringLiteral(",jxc_goods f"),
                                    QStringLiteral(" and b.g_sn=f.g_sn"), from, to, f);
    s.sql += QStringLiteral(" order by a.id desc,b.id");
    return s;
}

// The transfer's price columns: cost-priced (rule 0 and 2) show price and
// amount to those who may see cost prices; sales-priced (rule 1) show the
// sales price to those who may see it and never the price.
void kcdbPriceColumns(Grid* g, const QString& dj, const QString& sj, const QString& zje)
{
    // Any value other than "1" counts as cost-priced. Under "1", a user with gCanSeeSj but not
    // gCanSeeCbj sees sales price and amount; under another rule the same user sees neither price
    // nor amount.
    const bool sales = gCsDbdj == QLatin1String("1");
    // An empty field name means the caller has no such column, and it is passed over.
    if (!dj.isEmpty())
        g->setColumnVisible(dj, !sales && gCanSeeCbj);
    if (!sj.isEmpty())
        g->setColumnVisible(sj, sales && gCanSeeSj);
    if (!zje.isEmpty())
        g->setColumnVisible(zje, sales ? gCanSeeSj : gCanSeeCbj);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

// Line grids: amounts and quantities formatted, sums and the count below.
void kcdbLineFooters(Grid* g, const QString& count, const QString& sl, const QString& zje)
{
    setSlColumn(g, sl);
    setSlFooter(g, sl);
    // The two prices are formatted only where the grid has them, and get no sum, unlike quantity
    // and amount.
    for (const char* f : {"db_dj", "db_sj"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            setJeColumn(g, QLatin1String(f));
    setJeColumn(g, zje);
    setJeFooter(g, zje);
    g->setFooterCount(count, QStringLiteral("记录数："));
}

void kcdbLineColumns(Grid& g)
{
    // Columns are listed first and the price rules applied last, so the user's rights have the
    // final say on what stays visible.
    doc::showColumns(&g, stockColumns({"g_sn", "g_name", "db_dj", "db_sj", "db_sl", "db_zje", "dw_name", "gg_name",
                                       "color_name"},
                                      {{QStringLiteral("db_dj"), QStringLiteral("单价")},
                                       {QStringLiteral("db_sj"), QStringLiteral("售价")},
                                       {QStringLiteral("db_sl"), QStringLiteral("数量")},
                                       {QStringLiteral("db_zje"), QStringLiteral("总金额")}}));
    kcdbLineFooters(&g, QStringLiteral("g_sn"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
    kcdbPriceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
}

} // namespace velko
