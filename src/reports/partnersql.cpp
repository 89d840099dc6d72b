/*
 * Builds the SQL text and matching parameter lists for the partner, gross profit, document and
 * requisition reports; no statement is run here. A builder starts from fixed joins, then appends
 * conditions, largely through small helpers that return text and push their values onto the
 * statement's list. The placeholders are positional, so text and values must grow in the same
 * order, and moving a clause means moving its values too. Reports with totals sum in an inner
 * select and join names and classes outside it, so one alias letter can stand for different tables
 * at the two levels.
 */
#include "reports/partnersql.h"

#include "core/listwindow.h"
#include "core/safestr.h"

namespace velko::reports {

namespace {

// Decodes literals that hold Chinese labels. QLatin1String would turn each UTF-8 byte into a
// character of its own, so it is kept for the pure ASCII fragments.
QString s(const char* t) { return QString::fromUtf8(t); }

// Narrows the query to the fields the shared goods clauses take. The partner and the employee are
// not carried over, so each builder has to add those conditions itself.
GoodsFilter goodsFilter(const PartnerQuery& q)
{
    GoodsFilter f;
    f.from = q.from;
    f.to = q.to;
    f.key = q.key;
    f.ckSn = q.ckSn;
    f.classSn = q.classSn;
    return f;
}

// " and <a>.ck_sn=?" for a chosen warehouse.
QString chosenCkClause(const QString& a, const QString& ck, SqlParams& p)
{
    // Both an empty code and "-1" mean no choice. The early return adds neither text nor value,
    // which keeps the placeholders and the parameters equal in number.
    if (ck.isEmpty() || ck == QLatin1String("-1"))
        return {};
    p << ck;
    return QStringLiteral(" and ") + a + QStringLiteral(".ck_sn=? ");
}

// The gross profit's customer (its own code, no departments) and warehouse.
QString customerAndCkClause(const QString& a, const PartnerQuery& q, SqlParams& p)
{
    // The customer's placeholder stands before the warehouse's, so the partner has to be pushed
    // before chosenCkClause pushes its own value.
    QString w;
    if (!q.partner.isEmpty()) {
        w += QStringLiteral(" and ") + a + QStringLiteral(".ghs_sn=? ");
        p << q.partner;
    }
    return w + chosenCkClause(a, q.ckSn, p);
}

// The ledger columns the partner windows show or filter on (not every
// column of the row: a year of all partners is tens of thousands of rows).
QString ledgerCols(const char* a = "a")
{
    static const char* cols[] = {"id", "gl_flag", "gl_djh", "gl_kdrq", "ghs_sn", "ghs_name", "g_sn", "g_name",
                                 "dw_name", "gg_name", "color_name", "ck_sn", "ck_name", "gl_sl", "gl_dj", "gl_cbj",
                                 "gl_zcb", "gl_dzl", "gl_tax", "gl_taxdj", "gl_je", "gl_taxje", "gl_zje", "gl_lr",
                                 "gl_bz", "gl_note", "u_name"};
    QStringList out;
    for (const char* c : cols)
        out << QLatin1String(a) + QLatin1Char('.') + QLatin1String(c);
    return out.join(QLatin1Char(','));
}

} // namespace

// ---- Partners -------------------------------------------------------------------

PartnerCode parsePartner(const QString& code)
{
    PartnerCode c;
    if (code.startsWith(QLatin1Char('d'))) {
        c.department = true;
        c.sn = code.mid(1);
    } else {
        c.sn = code;
    }
    return c;
}

// Customers and suppliers share one query shape that differs only in table and column prefix: "kh"
// gives kh_sn, kh_name and so on. The department arm aliases its columns to those names and fills
// the four it lacks with '', since a union needs the same number of columns in both arms. The
// order therefore works on the marked codes, as text.
QString partnerListSql(PartnerSide side, bool departments)
{
    const QString p = side == PartnerSide::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
    const QString t = side == PartnerSide::Customer ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    QString sql = QStringLiteral("select %1_sn,%1_name,%1_tele,%1_address,%1_lxr,%1_jm from %2 where %1_forbid=0")
                      .arg(p, t);
    if (departments)
        sql += QStringLiteral(" union select 'd'||de_sn as %1_sn,de_name as %1_name,'' as %1_tele,'' as %1_address,"
                              "'' as %1_lxr,'' as %1_jm from jxc_dept")
                   .arg(p);
    return sql + QStringLiteral(" order by %1_sn").arg(p);
}

// Turns a partner code into ledger conditions. With no partner, rows of both flag groups pass;
// otherwise the kind of code picks one group and ghs_sn must match. For "d7" with the flags xs and
// ly, that means ly rows with ghs_sn 7. The flag test is needed beside the code, because ghs_sn
// holds partner and department codes alike.
QString partnerKindClause(const QString& a, const QString& partner, const QStringList& partnerFlags,
                          const QStringList& departmentFlags, SqlParams& p)
{
    const PartnerCode c = parsePartner(partner);
    if (c.empty())
        return QStringLiteral(" and ") + flagIn(a + QStringLiteral(".gl_flag"), partnerFlags + departmentFlags) + ' ';
    p << c.sn;
    return QStringLiteral(" and ") + flagIn(a + QStringLiteral(".gl_flag"), c.department ? departmentFlags : partnerFlags)
           + QStringLiteral(" and ") + a + QStringLiteral(".ghs_sn=? ");
}

// ---- Shipment cost ----------------------------------------------------------------

namespace {
// Only the outgoing flags count as shipments; xt and lt, which dzdSql reads as well, stay out of
// both shipment reports.
const QStringList kFhcbPartner{QStringLiteral("xs")}, kFhcbDept{QStringLiteral("ly")};
// These columns exist in the ledger and in jxc_goods, so the list can be searched under an alias
// of either table.
const QStringList kGoodsKey{QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")};
} // namespace

BoundStmt fhcbDetailSql(const PartnerQuery& q)
{
    const GoodsFilter f = goodsFilter(q);
    BoundStmt b;
    // These are inner joins: a ledger row shows only if its warehouse, its goods and the goods'
    // class all have records. Rows with an empty document number are left out.
    b.sql = QStringLiteral("select ") + ledgerCols() + QStringLiteral(",a.gl_zcb as zje,d.gc_name from jxc_goodslist a,jxc_ckxx b,jxc_goods c,"
                           "jxc_goodsclass d where a.ck_sn=b.ck_sn and a.g_sn=c.g_sn and c.gc_sn=d.gc_sn and "
                           "a.gl_djh<>'' ");
    b.sql += periodClause(QStringLiteral("a.gl_kdrq"), f, b.params);
    // This class itself, not its subclasses.
    if (!q.classSn.isEmpty()) {
        b.sql += QStringLiteral(" and c.gc_sn=? ");
        b.params << q.classSn;
    }
    b.sql += bindingClause(QStringLiteral("b"), b.params);
    b.sql += keyContainsClause(QStringLiteral("a"), kGoodsKey, q.key, b.params);
    b.sql += partnerKindClause(QStringLiteral("a"), q.partner, kFhcbPartner, kFhcbDept, b.params);
    b.sql += QStringLiteral(" order by a.id desc");
    return b;
}

// Sums the ledger per goods and partner name in the inner select, then joins the goods and class
// records for display. Inside, a is the ledger and b the warehouse; outside, a is jxc_goods and b
// the sums. The period, binding and partner clauses must therefore be appended before the group by
// closes the inner select.
BoundStmt fhcbSummarySql(const PartnerQuery& q)
{
    const GoodsFilter f = goodsFilter(q);
    BoundStmt b;
    b.sql = QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.color_name,c.gc_name,b.* from jxc_goods a,"
                           "jxc_goodsclass c,(select a.g_sn,a.ghs_name,"
                           "sum(a.gl_sl) as zsl,sum(a.gl_zcb) as zje from jxc_goodslist a,jxc_ckxx b where "
                           "a.ck_sn=b.ck_sn ");
    b.sql += periodClause(QStringLiteral("a.gl_kdrq"), f, b.params);
    b.sql += bindingClause(QStringLiteral("b"), b.params);
    b.sql += partnerKindClause(QStringLiteral("a"), q.partner, kFhcbPartner, kFhcbDept, b.params);
    // By name: two partners of one name share a row, as the operator reads them.
    b.sql += QStringLiteral(" group by a.g_sn,a.ghs_name) b where a.g_sn=b.g_sn and a.gc_sn=c.gc_sn ");
    // The class is a column of jxc_goods, which only the outer select joins, so this value comes
    // after all those of the inner select.
    if (!q.classSn.isEmpty()) {
        b.sql += QStringLiteral(" and a.gc_sn=? ");
        b.params << q.classSn;
    }
    b.sql += QStringLiteral(" order by a.g_sn,b.ghs_name");
    return b;
}

// ---- Statements -------------------------------------------------------------------

BoundStmt dzdSql(const PartnerQuery& q, bool receipt)
{
    const GoodsFilter f = goodsFilter(q);
    BoundStmt b;
    b.sql = QStringLiteral("select ") + ledgerCols() + QStringLiteral(",d.gc_name from jxc_goodslist a,jxc_ckxx b,jxc_goods c,jxc_goodsclass d "
                           "where a.ck_sn=b.ck_sn and a.gl_djh<>'' and a.g_sn=c.g_sn and c.gc_sn=d.gc_sn ");
    b.sql += periodClause(QStringLiteral("a.gl_kdrq"), f, b.params);
    b.sql += classClause(QStringLiteral("c"), f, b.params);
    b.sql += bindingClause(QStringLiteral("b"), b.params);
    b.sql += chosenCkClause(QStringLiteral("a"), q.ckSn, b.params);
    b.sql += keyContainsClause(QStringLiteral("a"), kGoodsKey, q.key, b.params);
    if (receipt)
        b.sql += partnerKindClause(QStringLiteral("a"), q.partner, {QStringLiteral("cj"), QStringLiteral("ct")},
                                   {QStringLiteral("sc"), QStringLiteral("st")}, b.params);
    else
        b.sql += partnerKindClause(QStringLiteral("a"), q.partner, {QStringLiteral("xs"), QStringLiteral("xt")},
                                   {QStringLiteral("ly"), QStringLiteral("lt")}, b.params);
    b.sql += QStringLiteral(" order by a.gl_kdrq desc,a.id");
    return b;
}

// ---- Gross profit -----------------------------------------------------------------

namespace {
// Used only with a ledger alias. The warehouse name is among the columns, so a key can also find
// rows by warehouse.
const QStringList kXsmlKey{QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"),
                           QStringLiteral("ck_name")};
// The brackets keep the "or" to itself; without them the neighbouring "and" conditions would bind
// to one flag only. The marker takes the ledger alias, a in the detail and x in the summary.
const char* kXsFlags = " and (%1.gl_flag='xs' or %1.gl_flag='xt') ";
} // namespace

BoundStmt xsmlDetailSql(const PartnerQuery& q)
{
    const GoodsFilter f = goodsFilter(q);
    BoundStmt b;
    // The margin is profit over amount: gl_lr 25 on gl_zje 200 gives 12.5. The case avoids a
    // division by zero for rows without an amount, which show 0. The join to jxc_khxx drops rows
    // whose ghs_sn is not a customer code.
    b.sql = QStringLiteral("select ") + ledgerCols() + QStringLiteral(",a.gl_zcb as glcbj,a.gl_lr as xslr,c.gc_name,"
                           "case when a.gl_zje<>0 then a.gl_lr*100.00/a.gl_zje else 0 end as lrl,"
                           "e.kh_address,e.kh_tele from jxc_goodslist a,jxc_goods b,jxc_goodsclass c,jxc_ckxx d,"
                           "jxc_khxx e where a.g_sn=b.g_sn and b.gc_sn=c.gc_sn and a.gl_djh<>'' and "
                           "a.ck_sn=d.ck_sn and a.ghs_sn=e.kh_sn ");
    b.sql += periodClause(QStringLiteral("a.gl_kdrq"), f, b.params);
    b.sql += keyContainsClause(QStringLiteral("a"), kXsmlKey, q.key, b.params);
    b.sql += QString::fromLatin1(kXsFlags).arg(QLatin1String("a"));
    b.sql += bindingClause(QStringLiteral("d"), b.params);
    b.sql += classClause(QStringLiteral("c"), f, b.params);
    b.sql += customerAndCkClause(QStringLiteral("a"), q, b.params);
    b.sql += QStringLiteral(" order by a.id desc");
    return b;
}

// Groups by customer code, so customers with the same name stay apart, unlike in fhcbSummarySql.
// The margin is worked out from the sums and is not a mean of row margins: profits of 10 on 100
// and 90 on 300 give 100*100/400 = 25, where the mean of 10 and 30 would be 20.
BoundStmt xsmlSummarySql(const PartnerQuery& q)
{
    const GoodsFilter f = goodsFilter(q);
    BoundStmt b;
    b.sql = QStringLiteral("select a.g_name,b.gc_name,a.dw_name,a.gg_name,a.color_name,c.kh_name,c.kh_address,"
                           "c.kh_tele,d.*,case when d.zje<>0 then d.zlr*100.00/d.zje else 0 end as lrl "
                           "from jxc_goods a,jxc_goodsclass b,jxc_khxx c,(select x.g_sn,x.ghs_sn,"
                           "sum(x.gl_zcb) as glzcb,sum(x.gl_sl) as zsl,sum(x.gl_zje) as zje,"
                           "sum(x.gl_lr) as zlr from jxc_goodslist x,jxc_ckxx y where x.ck_sn=y.ck_sn ");
    b.sql += QString::fromLatin1(kXsFlags).arg(QLatin1String("x"));
    b.sql += periodClause(QStringLiteral("x.gl_kdrq"), f, b.params);
    b.sql += keyContainsClause(QStringLiteral("x"), kXsmlKey, q.key, b.params);
    b.sql += bindingClause(QStringLiteral("y"), b.params);
    b.sql += customerAndCkClause(QStringLiteral("x"), q, b.params);
    b.sql += QStringLiteral(" group by x.g_sn,x.ghs_sn) d where a.gc_sn=b.gc_sn and a.g_sn=d.g_sn and "
                            "c.kh_sn=d.ghs_sn ");
    // Alias b is the class table of the outer select, so this clause can't move into the inner
    // one, and its values follow the customer and warehouse values.
    b.sql += classClause(QStringLiteral("b"), f, b.params);
    b.sql += QStringLiteral(" order by a.g_sn desc,d.ghs_sn");
    return b;
}

// ---- Receipt and issue statistics -------------------------------------------------

BoundStmt tjSql(TjKind kind, const PartnerQuery& q)
{
    const GoodsFilter f = goodsFilter(q);
    BoundStmt b;
    if (kind == TjKind::Ck) {
        const PartnerCode c = parsePartner(q.partner);
        // Both arms start with these columns and must each add kh_address, z_name and gl_flag in
        // that order, or the union would not line up. The trailing comma leads into those three.
        const QString cols = QStringLiteral(
            "a.id,a.g_sn,a.g_name,a.gl_djh,a.gl_kdrq,a.ghs_name,a.gl_dj,a.gl_sl,a.gl_zje,a.dw_name,a.gg_name,"
            "a.color_name,a.u_name,a.ck_name,a.gl_bz,a.gl_note,c.gc_name,d.g_sccs,");
        QStringList parts;
        // Runs once for each arm and pushes its values again each time, because every arm has its
        // own placeholders. It has to be called while its arm is being built, so that the values
        // of the first arm all precede those of the second.
        auto common = [&](const QStringList& keyCols) {
            QString w = periodClause(QStringLiteral("a.gl_kdrq"), f, b.params);
            w += bindingClause(QStringLiteral("b"), b.params);
            w += classClause(QStringLiteral("d"), f, b.params);
            w += keyContainsClause(QStringLiteral("a"), keyCols, q.key, b.params);
            return w;
        };
        // The employee as a part of the name; the sales always carry the
        // condition, so with every employee their rows without one drop out.
        auto employee = [&](bool always) {
            // For the requisition arm an empty employee adds neither text nor value, so rows
            // without a user name stay in.
            if (q.employee.isEmpty() && !always)
                return QString();
            b.params << likeEscaped(q.employee);
            return QStringLiteral(" and a.u_name<>'' and a.u_name like ?") + QLatin1String(kLikeEscape) + ' ';
        };
        // No partner opens both arms, a customer code only this one and a department code only the
        // next. One of the two tests is therefore met for every input, and the list of parts can't
        // be empty when it is joined.
        if (c.empty() || !c.department) {
            QString p = QStringLiteral("select ") + cols
                        + QStringLiteral("e.kh_address,e.z_name,a.gl_flag from jxc_goodslist a,jxc_ckxx b,"
                                         "jxc_goodsclass c,jxc_goods d,jxc_khxx e where a.ck_sn=b.ck_sn and "
                                         "a.g_sn=d.g_sn and c.gc_sn=d.gc_sn and a.gl_djh<>'' and a.gl_flag='xs' "
                                         "and a.ghs_sn=e.kh_sn ");
            p += common({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"),
                         QStringLiteral("gl_note"), QStringLiteral("gl_bz"), QStringLiteral("gg_name"),
                         QStringLiteral("gl_djh")});
            p += employee(true);
            if (!c.empty()) {
                p += QStringLiteral(" and a.ghs_sn=? ");
                b.params << c.sn;
            }
            parts << p;
        }
        // Departments have no customer record, so there is no join to jxc_khxx, and the customer
        // columns are filled with ''. Leaving out the empty columns would break the union.
        if (c.empty() || c.department) {
            QString p = QStringLiteral("select ") + cols
                        + QStringLiteral("'' as kh_address,'' as z_name,a.gl_flag from jxc_goodslist a,jxc_ckxx b,"
                                         "jxc_goodsclass c,jxc_goods d where a.ck_sn=b.ck_sn and a.g_sn=d.g_sn and "
                                         "c.gc_sn=d.gc_sn and a.gl_djh<>'' and a.gl_flag='ly' ");
            p += common({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"),
                         QStringLiteral("gl_note"), QStringLiteral("gl_bz"), QStringLiteral("gg_name")});
            p += employee(false);
            if (!c.empty()) {
                p += QStringLiteral(" and a.ghs_sn=? ");
                b.params << c.sn;
            }
            parts << p;
        }
        // Each arm fixes a different gl_flag, so no row can come from both and "union all" needs
        // no duplicate check. The order names bare columns because alias a is not visible outside
        // the derived table.
        b.sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all "))
                + QStringLiteral(") t order by gl_kdrq desc,id");
        return b;
    }

    QStringList partnerFlags, deptFlags, keyCols;
    if (kind == TjKind::Rk) {
        partnerFlags = {QStringLiteral("cj")};
        deptFlags = {QStringLiteral("sc")};
        keyCols = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gg_name"), QStringLiteral("g_jm"),
                   QStringLiteral("gl_djh"), QStringLiteral("gl_note"), QStringLiteral("gl_bz")};
        b.sql = QStringLiteral("select ") + ledgerCols() + QStringLiteral(",c.gc_name,d.g_bz from jxc_goodslist a,jxc_ckxx b,jxc_goodsclass c,"
                               "jxc_goods d where a.ck_sn=b.ck_sn and a.g_sn=d.g_sn and c.gc_sn=d.gc_sn and "
                               "a.gl_djh<>'' ");
    } else {
        // Rkth takes the receipt returns ct and st; the remaining kind falls through to the sales
        // returns xt and lt.
        partnerFlags = {kind == TjKind::Rkth ? QStringLiteral("ct") : QStringLiteral("xt")};
        deptFlags = {kind == TjKind::Rkth ? QStringLiteral("st") : QStringLiteral("lt")};
        keyCols = {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("gg_name"),
                   QStringLiteral("gl_djh")};
        b.sql = QStringLiteral("select ") + ledgerCols() + QStringLiteral(" from jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn and a.gl_djh<>'' ");
    }
    b.sql += periodClause(QStringLiteral("a.gl_kdrq"), f, b.params);
    // Only the Rk select joins jxc_goods as d. For the return kinds the alias doesn't exist, and a
    // class clause on it would make the statement invalid.
    if (kind == TjKind::Rk)
        b.sql += classClause(QStringLiteral("d"), f, b.params);
    b.sql += keyContainsClause(QStringLiteral("a"), keyCols, q.key, b.params);
    b.sql += bindingClause(QStringLiteral("b"), b.params);
    b.sql += partnerKindClause(QStringLiteral("a"), q.partner, partnerFlags, deptFlags, b.params);
    b.sql += QStringLiteral(" order by a.gl_kdrq desc,a.id");
    return b;
}

// ---- Document query -------------------------------------------------------------

namespace {

// Describes one arm of the document query. Apart from the label and the sort number, the text
// members are raw SQL pasted into the arm, so a constant such as 0 or '' can stand in for a
// missing column. The head table must have alias a and supply gl_djh and a_name; bound requires a
// warehouse table as w, and linked requires a gl_djh2 column on the head.
struct DjKind {
    const char* zflx;
    const char* from;   // head table a with its look-ups
    const char* where;  // joins and the kind's rows
    const char* date;
    const char* yf;
    const char* sf;
    const char* note;
    const char* party;  // name expression
    const char* user;   // u_name expression
    const char* ck;     // ck_name expression
    const char* djh2;
    int dsort;
    bool bound;         // the warehouse binding applies (on table w)
    bool linked;        // the key also searches gl_djh2
};

// The inner quotes belong to the value: the text lands in the select as an SQL string constant,
// filling a column that the kind has no data for.
const char* const kDash9 = "'---------'";
const char* const kDash6 = "'------'";

// Kinds that share a head table are told apart in their where text: jxc_scrkd by sc_flag 1 or -1,
// jxc_bmlyd by the first letters of the number. A transfer joins its warehouse through ck_out, so
// the binding tests the sending side. Except for jxc_dhd, each kind demands status 1. The result
// is sorted by dsort, so the position in this table doesn't matter, and kinds with equal dsort mix
// by date.
const DjKind kDjKinds[] = {
    {"采购进货单", "jxc_jhd a,jxc_ghsxx p,jxc_user u,jxc_ckxx w",
     "a.ghs_sn=p.ghs_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.j_status=1", "a.j_jhrq", "a.j_yfje", "a.j_sfje",
     "a.j_note", "p.ghs_name", "u.u_name", "w.ck_name", "a.gl_djh2", 1, true, true},
    {"采购退货单", "jxc_thd a,jxc_ghsxx p,jxc_user u,jxc_ckxx w",
     "a.ghs_sn=p.ghs_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.th_status=1", "a.th_thrq", "a.th_yfje",
     "a.th_sfje", "a.th_note", "p.ghs_name", "u.u_name", "w.ck_name", "''", 2, true, false},
    {"商品销售单", "jxc_lsxsd a,jxc_khxx p,jxc_user u,jxc_ckxx w",
     "a.kh_sn=p.kh_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.ls_status=1", "a.ls_xsrq", "a.ls_yfje", "a.ls_sfje",
     "a.ls_note", "p.kh_name", "u.u_name", "w.ck_name", "a.gl_djh2", 4, true, true},
    {"销售退货单", "jxc_xsthd a,jxc_khxx p,jxc_user u,jxc_ckxx w",
     "a.kh_sn=p.kh_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.th_status=1", "a.th_xsrq", "a.th_yfje",
     "a.th_sfje", "a.th_note", "p.kh_name", "u.u_name", "w.ck_name", "''", 5, true, false},
    {"库存调拨单", "jxc_kcdbd a,jxc_user u,jxc_ckxx w", "a.u_sn=u.u_sn and a.ck_out=w.ck_sn and a.db_status=1",
     "a.db_dbrq", "0", "0", "a.db_note", kDash9, "u.u_name", "w.ck_name", kDash6, 7, true, false},
    {"赠品兑换单", "jxc_dhd a,jxc_ckxx w", "a.ck_sn=w.ck_sn", "a.dh_dhrq", "0", "0", "a.dh_note", kDash9, "''",
     "w.ck_name", kDash6, 12, true, false},
    {"商品报损单", "jxc_bsd a,jxc_user u,jxc_ckxx w", "a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.bs_status=1",
     "a.bs_bsrq", "0", "0", "a.bs_note", kDash9, "u.u_name", "w.ck_name", kDash6, 8, true, false},
    {"商品报溢单", "jxc_byd a,jxc_user u,jxc_ckxx w", "a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.by_status=1",
     "a.by_byrq", "0", "0", "a.by_note", kDash9, "u.u_name", "w.ck_name", kDash6, 9, true, false},
    {"商品拆分单", "jxc_cfd a,jxc_user u,jxc_ckxx w", "a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.cf_status=1",
     "a.cf_cfrq", "0", "0", "a.cf_note", kDash9, "u.u_name", "w.ck_name", kDash6, 10, true, false},
    {"商品捆绑单", "jxc_kbd a,jxc_user u,jxc_ckxx w", "a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.kb_status=1",
     "a.kb_kbrq", "0", "0", "a.kb_note", kDash9, "u.u_name", "w.ck_name", kDash6, 11, true, false},
    {"生产加工单", "jxc_scjgd a,jxc_user u,jxc_ckxx w", "a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.jg_status=1",
     "a.jg_scrq", "0", "0", "a.jg_note", kDash9, "u.u_name", "w.ck_name", kDash6, 12, false, false},
    {"外发加工单", "jxc_wfjgd a,jxc_ghsxx p,jxc_user u", "a.ghs_sn=p.ghs_sn and a.u_sn=u.u_sn and a.wf_status=1",
     "a.wf_fdrq", "0", "0", "a.wf_note", "p.ghs_name", "u.u_name", kDash6, kDash6, 13, false, false},
    {"生产入库单", "jxc_scrkd a,jxc_dept p,jxc_user u,jxc_ckxx w",
     "a.de_sn=p.de_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.sc_flag=1 and a.sc_status=1", "a.sc_rq", "0", "0",
     "a.sc_note", "p.de_name", "u.u_name", "w.ck_name", kDash6, 14, false, false},
    {"生产退库单", "jxc_scrkd a,jxc_dept p,jxc_user u,jxc_ckxx w",
     "a.de_sn=p.de_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.sc_flag=-1 and a.sc_status=1", "a.sc_rq", "0",
     "0", "a.sc_note", "p.de_name", "u.u_name", "w.ck_name", kDash6, 14, false, false},
    {"部门领用单", "jxc_bmlyd a,jxc_dept p,jxc_user u,jxc_ckxx w",
     "a.de_sn=p.de_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.gl_djh like 'LY%' and a.ly_status=1", "a.ly_rq",
     "0", "0", "a.ly_note", "p.de_name", "u.u_name", "w.ck_name", kDash6, 15, false, false},
    {"部门报废单", "jxc_bmlyd a,jxc_dept p,jxc_user u,jxc_ckxx w",
     "a.de_sn=p.de_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.gl_djh like 'LF%' and a.ly_status=1", "a.ly_rq",
     "0", "0", "a.ly_note", "p.de_name", "u.u_name", "w.ck_name", kDash6, 15, false, false},
    {"部门退回单", "jxc_bmlyd a,jxc_dept p,jxc_user u,jxc_ckxx w",
     "a.de_sn=p.de_sn and a.u_sn=u.u_sn and a.ck_sn=w.ck_sn and a.gl_djh like 'LT%' and a.ly_status=1", "a.ly_rq",
     "0", "0", "a.ly_note", "p.de_name", "u.u_name", "w.ck_name", kDash6, 15, false, false},
};

} // namespace

// Builds one select per document kind, all with the same twelve columns, and unites them. Each arm
// pushes its own copy of the dates, the key and the binding values, in the order of its
// placeholders. With a key, the 17 kinds push 34 dates and 36 patterns, two for each kind and a
// third for the two linked ones, besides what the binding adds.
BoundStmt djcxSql(const QDate& from, const QDate& to, const QString& key)
{
    BoundStmt b;
    const QString k = getSafeStr(key.trimmed());
    QStringList arms;
    for (const DjKind& d : kDjKinds) {
        // All twelve markers are filled by one arg call, so the inserted text, with the % of
        // patterns like 'LY%', is not scanned for markers again. Markers %10 to %12 are read as
        // two-digit numbers.
        QString arm = QStringLiteral("select a.gl_djh as djh,%1 as rq,%2 as yfje,%3 as sfje,'%4' as zflx,%5 as dnote,"
                                     "a.a_name,%6 as ghskh,%7 as u_name,%8 as ck_name,%9 as djh2,%10 as dsort "
                                     "from %11 where %12")
                          .arg(QLatin1String(d.date), QLatin1String(d.yf), QLatin1String(d.sf), s(d.zflx),
                               QLatin1String(d.note), QLatin1String(d.party), QLatin1String(d.user),
                               QLatin1String(d.ck), QLatin1String(d.djh2), QString::number(d.dsort),
                               QLatin1String(d.from), QLatin1String(d.where));
        arm += QStringLiteral(" and %1>=? and %1<=?").arg(QLatin1String(d.date));
        b.params << periodStart(from) << periodEnd(to);
        if (!k.isEmpty()) {
            // Key and columns are both put in upper case, so the search ignores case whatever the
            // database's own rule for like is.
            const QString like = likeEscaped(k.toUpper());
            arm += QStringLiteral(" and (upper(a.gl_djh) like ?") + QLatin1String(kLikeEscape);
            b.params << like;
            if (d.linked) {
                arm += QStringLiteral(" or upper(a.gl_djh2) like ?") + QLatin1String(kLikeEscape);
                b.params << like;
            }
            // Closes the bracket opened before the document number test. Without it, an "or" would
            // let rows past the joins and the period.
            arm += QStringLiteral(" or upper(%1) like ?").arg(QLatin1String(d.note)) + QLatin1String(kLikeEscape)
                   + QLatin1Char(')');
            b.params << like;
        }
        if (d.bound)
            arm += bindingClause(QStringLiteral("w"), b.params);
        arms << arm;
    }
    // The label differs in every arm, so the union can merge only identical rows within one kind,
    // never documents of two kinds.
    b.sql = QStringLiteral("select * from (") + arms.join(QStringLiteral(" union "))
            + QStringLiteral(") t order by dsort,rq,djh");
    return b;
}

// Finds the line table from the first two letters of the document number: "XS0001" reads ls_sl
// from jxc_lsxssp. Table and column names can't be bound, so they come from the fixed list, while
// the number itself is a parameter. An unknown prefix returns an empty statement, which the caller
// has to check for before running it.
BoundStmt djcxLinesSql(const QString& djh)
{
    // lineUnit tells where the unit name is read: from the line (a) when true, otherwise from the
    // goods record (b). Prefixes may share a table, as LY, LT and LF do, because the full number
    // still selects one document. For WF the table is the head table itself.
    struct Lines {
        const char* prefix;
        const char* table;
        const char* qty;
        bool lineUnit;
    };
    static const Lines kLines[] = {
        {"CJ", "jxc_jhsp", "jh_sl", true},     {"CT", "jxc_thsp", "th_sl", true},
        {"XS", "jxc_lsxssp", "ls_sl", true},   {"XT", "jxc_xsthsp", "th_sl", true},
        {"DB", "jxc_dbsp", "db_sl", true},     {"BS", "jxc_bssp", "bs_sl", false},
        {"BY", "jxc_bysp", "by_sl", false},    {"SC", "jxc_scrksp", "sc_sl", false},
        {"ST", "jxc_scrksp", "sc_sl", false},  {"LY", "jxc_bmlysp", "ly_sl", false},
        {"LT", "jxc_bmlysp", "ly_sl", false},  {"LF", "jxc_bmlysp", "ly_sl", false},
        {"CF", "jxc_cfsp", "cf_sl", false},    {"KB", "jxc_kbsp", "kb_sl", false},
        {"JG", "jxc_scjgdlb", "jg_sl", false}, {"WF", "jxc_wfjgd", "wf_sl", false},
        {"DH", "jxc_dhzp", "dh_sl", false},
    };
    const QString prefix = djh.left(2).toUpper();
    for (const Lines& l : kLines) {
        if (prefix != QLatin1String(l.prefix))
            continue;
        BoundStmt b;
        b.sql = QStringLiteral("select a.%1 as sl,a.g_sn,b.g_name,%2.dw_name,b.gg_name,b.color_name from %3 a,"
                               "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
                    .arg(QLatin1String(l.qty), QLatin1String(l.lineUnit ? "a" : "b"), QLatin1String(l.table));
        b.params << djh;
        return b;
    }
    return {};
}

// ---- Requisition query ----------------------------------------------------------

namespace {

// "-1" stands for all departments. An empty code counts as a choice here, so callers must pass
// "-1" to leave the filter off.
bool deptChosen(const BmlyQuery& q) { return q.deptSn != QLatin1String("-1"); }

// The kind is the start of the document number: "LT" keeps the numbers that begin with LT. An
// empty kind adds nothing, so all kinds pass.
QString kindPrefix(const QString& column, const BmlyQuery& q, SqlParams& p)
{
    if (q.kind.isEmpty())
        return {};
    p << likePrefix(q.kind);
    return QStringLiteral(" and ") + column + QStringLiteral(" like ?") + QLatin1String(kLikeEscape) + ' ';
}

// Labels a document by the first two letters of its number; other prefixes give null. The text
// holds Chinese characters and has to go through s().
const char* kLyNote = "case substr(a.gl_djh,1,2) when 'LY' then '领用单' when 'LT' then '退回单' "
                      "when 'LF' then '报废单' end";

} // namespace

// Lists the documents with their total quantity, summed per number in the inner select. The kind
// is tested only there, and the join on gl_djh carries it over to the heads; it also drops
// documents without lines. ly_flag gives the sign: lines of 4 and 6 with flag -1 total -10. The
// "where 1=1" is there so the optional condition can begin with "and".
BoundStmt bmlyDjbSql(const BmlyQuery& q)
{
    BoundStmt b;
    b.sql = QStringLiteral("select a.*,b.ck_name,c.de_name,d.u_name,e.zsl,") + s(kLyNote)
            + QStringLiteral(" as lynote from jxc_bmlyd a,jxc_ckxx b,jxc_dept c,jxc_user d,(select gl_djh,"
                             "sum(ly_flag*ly_sl) as zsl,sum(ly_flag*ly_zje) as zje from jxc_bmlysp where 1=1 ");
    b.sql += kindPrefix(QStringLiteral("gl_djh"), q, b.params);
    b.sql += QStringLiteral(" group by gl_djh) e where a.ck_sn=b.ck_sn and a.de_sn=c.de_sn and a.u_sn=d.u_sn and "
                            "a.gl_djh=e.gl_djh and a.ly_status=1 ");
    b.sql += bindingClause(QStringLiteral("b"), b.params);
    b.sql += QStringLiteral(" and a.ly_rq>=? and a.ly_rq<=? ");
    b.params << periodStart(q.from) << periodEnd(q.to);
    b.sql += keyContainsClause(QStringLiteral("a"), {QStringLiteral("gl_djh")}, q.key, b.params);
    if (deptChosen(q)) {
        b.sql += QStringLiteral(" and a.de_sn=? ");
        b.params << q.deptSn;
    }
    b.sql += QStringLiteral(" order by a.gl_djh desc");
    return b;
}

BoundStmt bmlyDjLinesSql(const QString& djh)
{
    return {QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name from jxc_bmlysp a,jxc_goods b "
                           "where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
            {djh}};
}

// Nets quantity and cost per goods and department: an issue of 10 with ly_flag 1 and a return of 3
// with -1 leave 7. Warehouse, kind and period narrow the lines before they are summed; department
// and key act on the finished groups, which changes no total since both depend only on the group's
// own goods and department.
BoundStmt bmlyHzbSql(const BmlyQuery& q)
{
    BoundStmt b;
    b.sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,c.de_name,b.de_sn,"
                           "b.zsl,b.zje,d.gc_name from jxc_goods a,(select m.g_sn,n.de_sn,sum(m.ly_flag*m.ly_zsl) "
                           "as zsl,sum(m.ly_flag*m.ly_zje) as zje from jxc_bmlysp m,jxc_bmlyd n,jxc_ckxx p "
                           "where m.gl_djh=n.gl_djh and n.ck_sn=p.ck_sn and n.ly_status=1 ");
    b.sql += bindingClause(QStringLiteral("p"), b.params);
    b.sql += kindPrefix(QStringLiteral("n.gl_djh"), q, b.params);
    b.sql += QStringLiteral(" and n.ly_rq>=? and n.ly_rq<=? group by m.g_sn,n.de_sn) b,jxc_dept c,"
                            "jxc_goodsclass d where a.g_sn=b.g_sn and b.de_sn=c.de_sn and a.gc_sn=d.gc_sn ");
    // The dates come after the values of the binding and the kind, as their placeholders do in the
    // inner select.
    b.params << periodStart(q.from) << periodEnd(q.to);
    if (deptChosen(q)) {
        b.sql += QStringLiteral(" and b.de_sn=? ");
        b.params << q.deptSn;
    }
    b.sql += keyContainsClause(QStringLiteral("a"), kGoodsKey, q.key, b.params);
    b.sql += QStringLiteral(" order by b.de_sn,a.g_sn");
    return b;
}

// Lists the lines behind one row of bmlyHzbSql. Goods and department come from that row, and q
// must carry the same period and kind for the lines to add up to it; its key and its own
// department are not used.
BoundStmt bmlyHzLinesSql(const BmlyQuery& q, const QString& deSn, const QString& gSn)
{
    BoundStmt b;
    // The unit price is cost over quantity, so 120 for 8 gives 15; a zero or null quantity falls
    // back to the stored ly_dj instead of dividing. The lyje column is read from the head, so it
    // repeats on every line of a document and must not be summed.
    b.sql = QStringLiteral("select a.*,b.ly_rq,b.ly_note,c.ck_name,d.u_name,e.de_name,b.ly_checker,g.gc_name,"
                           "b.ly_chkrq,a.ly_flag*a.ly_zsl as lysl,a.ly_flag*a.ly_zje as lycb,case when coalesce(a.ly_zsl,0)=0 "
                           "then a.ly_dj else a.ly_zje/a.ly_zsl end as lydj,b.ly_zje as lyje from jxc_bmlysp a,jxc_bmlyd b,"
                           "jxc_ckxx c,jxc_user d,jxc_dept e,jxc_goods f,jxc_goodsclass g where a.gl_djh=b.gl_djh "
                           "and b.ck_sn=c.ck_sn and b.u_sn=d.u_sn and b.de_sn=e.de_sn and b.ly_status=1 ");
    b.sql += bindingClause(QStringLiteral("c"), b.params);
    b.sql += QStringLiteral(" and a.g_sn=f.g_sn and f.gc_sn=g.gc_sn ");
    b.sql += kindPrefix(QStringLiteral("b.gl_djh"), q, b.params);
    b.sql += QStringLiteral(" and b.de_sn=? and a.g_sn=? and b.ly_rq>=? and b.ly_rq<=? order by a.id");
    b.params << deSn << gSn << periodStart(q.from) << periodEnd(q.to);
    return b;
}

// Reads the goods ledger instead of the requisition documents, so the kind is told by gl_flag and
// not by the number.
BoundStmt bmlyMxbSql(const BmlyQuery& q)
{
    BoundStmt b;
    b.sql = QStringLiteral("select a.*,case a.gl_flag when 'ly' then '领用单' when 'lt' then '退回单' "
                           "when 'lf' then '报废单' end as lynote,c.gc_name from jxc_goodslist a,jxc_goods b,"
                           "jxc_goodsclass c,jxc_ckxx d where a.g_sn=b.g_sn and b.gc_sn=c.gc_sn and a.ck_sn=d.ck_sn ");
    b.sql += bindingClause(QStringLiteral("d"), b.params);
    b.sql += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=? ");
    b.params << periodStart(q.from) << periodEnd(q.to);
    b.sql += keyContainsClause(QStringLiteral("a"), kGoodsKey + QStringList{QStringLiteral("gg_name")}, q.key,
                               b.params);
    const QStringList all{QStringLiteral("ly"), QStringLiteral("lt"), QStringLiteral("lf")};
    // The ledger flags are lower case while the kinds are number prefixes, so "LY" becomes ly.
    // With no kind, the three requisition flags still have to be named, or sales and receipts
    // would come in too.
    b.sql += QStringLiteral(" and ") + flagIn(QStringLiteral("a.gl_flag"), q.kind.isEmpty() ? all : QStringList{q.kind.toLower()}) + ' ';
    // In the ledger, a requisition row keeps its department code in ghs_sn, so the choice is
    // tested there and not on a de_sn column.
    if (deptChosen(q)) {
        b.sql += QStringLiteral(" and a.ghs_sn=? ");
        b.params << q.deptSn;
    }
    b.sql += QStringLiteral(" order by a.id desc");
    return b;
}

} // namespace velko::reports
