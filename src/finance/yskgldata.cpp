/*
 * Builds the SQL for three views of the party ledger jxc_ysyfk (by document, summed per party, and
 * in detail with goods lines) and re-chains its running balances. Fragments are joined through
 * Sql, which carries each text with its bound values; the public builders append those values to
 * the caller's list and return the text. Year-end closing rows are kept out of the movements in
 * every view and folded into the opening balance instead. The detail builder also writes work rows
 * to jxc_tempspxf, so its statement has to run while those rows still stand.
 */
#include "finance/yskgldata.h"

#include "core/combo.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/safestr.h"
#include "platform/prompt.h"
#include "platform/clock.h"
#include "posting/nzjs.h"

namespace velko::fin {

// Both sets are filled by position, so a field moved in AccountTexts must be moved here too. The
// last four entries are not labels but codes compared with k_djlx and gl_flag in the detail view.
// The sets are static, so the returned reference stays valid.
const AccountTexts& accountTexts(bool customer)
{
    static const AccountTexts kh{QStringLiteral("期初应收"), QStringLiteral("上期应收"), QStringLiteral("应收款"),
                                 QStringLiteral("收款"),     QStringLiteral("商品销售"), QStringLiteral("顾客退货"),
                                 QStringLiteral("期末应收"), QStringLiteral("YS"),       QStringLiteral("SK"),
                                 QStringLiteral("xs"),       QStringLiteral("xt")};
    static const AccountTexts ghs{QStringLiteral("期初应付"), QStringLiteral("上期应付"), QStringLiteral("应付款"),
                                  QStringLiteral("付款"),     QStringLiteral("采购进货"), QStringLiteral("采购退货"),
                                  QStringLiteral("期末应付"), QStringLiteral("YF"),       QStringLiteral("FK"),
                                  QStringLiteral("cj"),       QStringLiteral("ct")};
    return customer ? kh : ghs;
}

namespace {

// Vouchers are stamped to the minute, and as text "23:59" sorts before "23:59:00", so a voucher
// saved in the last minute of the day still falls within the bound.
QString endText(const QDate& d) { return dayText(d) + QStringLiteral(" 23:59:00"); }

// SQL text and its bound values built side by side, so the "?" stay in order.
struct Sql {
    QString text;
    SqlParams params;
    // Text and values must arrive in the same call, in the order of their question marks. A
    // fragment built early can still be placed late, because its values travel with it.
    Sql& add(const QString& s, const SqlParams& p = {})
    {
        text += s;
        params += p;
        return *this;
    }
    Sql& add(const Sql& o) { return add(o.text, o.params); }
};

// The parties the operator may see: with the warehouse binding those of
// his warehouses (not forbidden), otherwise the whole table.
Sql visibleParties(const PartySide& p)
{
    // A party with ck_sn '-1' matches every warehouse, so an operator listed in three warehouses
    // gets it three times. The statements built on this remove the repeats with distinct or union;
    // a new one has to do the same. The text has no alias: the caller adds " c".
    Sql s;
    if (!warehouseBindingOn())
        return s.add(p.table);
    return s.add(QStringLiteral("(select m.* from %1 m,jxc_ckxx n where (m.ck_sn=n.ck_sn or m.ck_sn='-1') and "
                                "m.%2=0 and n.ck_asn like ?)")
                     .arg(p.table, p.forbid),
                 {QStringLiteral("%") + gOperatorSn + QStringLiteral("%")});
}

// The party's balance after its last row before (`strict`) or up to `moment`.
Sql balanceAt(const PartySide& p, const QString& partyExpr, const QString& moment, bool strict)
{
    // Rows of the same minute are told apart by id, the later entry winning. The same order, k_rq
    // then id, is used wherever a last row is picked, and it is the order in which the balances
    // are chained.
    Sql s;
    return s.add(QStringLiteral("(select y.k_ljje from jxc_ysyfk y where y.k_type=? and y.k_ghskh=%1 and y.k_rq%2? "
                                "order by y.k_rq desc,y.id desc limit 1)")
                     .arg(partyExpr, strict ? QStringLiteral("<") : QStringLiteral("<=")),
                 {p.type, moment});
}

// The year-end closing replaces a party's rows up to its bound by one row
// dated at the bound that carries the balance as an amount due: in a period
// that holds the closing, that amount is the balance the period opens with.
QString notCarried(const QString& alias) { return QStringLiteral(" and coalesce(%1.k_djtxt,'')<>?").arg(alias); }

// What the closing carried forward to party `partyExpr` within D1..D2 (by
// the handler's rows when one is chosen); NULL when nothing.
Sql carriedIn(const PartySide& p, const QString& partyExpr, const QString& d1, const QString& d2,
              const QString& handler = {})
{
    // A sum over no rows is NULL, so callers wrap this in coalesce; without that the whole opening
    // balance would become NULL. The handler condition is added before the closing bracket so that
    // it stays inside the subquery.
    Sql s;
    s.add(QStringLiteral("(select sum(y.k_yfje) from jxc_ysyfk y where y.k_type=? and y.k_ghskh=%1 and y.k_rq>=? and "
                         "y.k_rq<=? and y.k_djtxt=?")
              .arg(partyExpr),
          {p.type, d1, d2, kNzjsText});
    if (!handler.isEmpty())
        s.add(QStringLiteral(" and y.u_sn=?"), {handler});
    return s.add(QStringLiteral(")"));
}

// The row a party's opening line stands on: its last row before D1, else
// the first row the closing carried to it within the period.
Sql openingRowId(const PartySide& p, const QString& partyExpr, const QString& d1, const QString& d2)
{
    // If the last row before D1 has id 40, the line stands on 40. If there is none but the closing
    // left row 75 within the period, it stands on 75. With neither the result is NULL, a.id=NULL
    // matches nothing, and the party gets no opening line.
    Sql s;
    return s.add(QStringLiteral("coalesce((select y.id from jxc_ysyfk y where y.k_type=? and y.k_ghskh=%1 and "
                                "y.k_rq<? order by y.k_rq desc,y.id desc limit 1),(select min(y.id) from jxc_ysyfk y "
                                "where y.k_type=? and y.k_ghskh=%1 and y.k_rq>=? and y.k_rq<=? and y.k_djtxt=?))")
                     .arg(partyExpr),
                 {p.type, d1, p.type, d1, d2, kNzjsText});
}

// What the closing carried to row `a`'s party within D1..D2 after `a` in the
// chain's order: a row dated before the closing but entered after it holds
// a balance without it, while the opening line holds it already.
Sql carriedAfter(const PartySide& p, const QString& d1, const QString& d2)
{
    // The text refers to the outer alias a, so it only works in a select that names the ledger row
    // a. Example: the closing carried 500 and an earlier-dated row holds a balance of 80, so that
    // row shows 580; a row after the closing gets 0 added, its own balance having the 500 already.
    Sql s;
    return s.add(QStringLiteral("coalesce((select sum(y.k_yfje) from jxc_ysyfk y where y.k_type=? and "
                                "y.k_ghskh=a.k_ghskh and y.k_rq>=? and y.k_rq<=? and y.k_djtxt=? and "
                                "(y.k_rq>a.k_rq or (y.k_rq=a.k_rq and y.id>a.id))),0)"),
                 {p.type, d1, d2, kNzjsText});
}

// The opening balance of the line standing on row `a`: the balance after it
// when it lies before D1, and what the closing carried within the period.
Sql openingBalance(const PartySide& p, const QString& partyExpr, const QString& d1, const QString& d2)
{
    // The case keeps the closing from counting twice. When the line stands on the closing row
    // itself, that row lies within the period, so its k_ljje gives 0 and only the carried 500 is
    // added. When it stands on an earlier row with balance 80, the result is 80 plus the carried
    // 500, so 580.
    Sql s;
    s.add(QStringLiteral("(case when a.k_rq<? then a.k_ljje else 0 end+coalesce("), {d1});
    return s.add(carriedIn(p, partyExpr, d1, d2)).add(QStringLiteral(",0))"));
}

Sql partyCond(const AccountFilter& f, const QString& column)
{
    // The column is passed in because the party code sits under different names: c's key in one
    // query, a.k_ghskh or ghs_sn in others.
    Sql s;
    if (f.byParty)
        s.add(QStringLiteral(" and %1=?").arg(column), {f.partySn});
    return s;
}

Sql keyCond(const AccountFilter& f, const QString& a, const QString& b)
{
    // likeAnyOf puts its values into p while it builds the text, so both have to be added
    // together. A key of blanks adds no condition.
    Sql s;
    const QString k = getSafeStr(f.key.trimmed());
    if (k.isEmpty())
        return s;
    SqlParams p;
    const QString like = likeAnyOf({a, b}, k, p);
    return s.add(QStringLiteral(" and ") + like, p);
}

QString partyCols(const PartySide& p, const QString& alias)
{
    // Customers bring three columns and suppliers one. Every branch of a union must take its party
    // columns from here, at the same position, or the column counts no longer agree.
    if (!p.customer)
        return alias + QStringLiteral(".ghs_name");
    return QStringLiteral("%1.kh_name,%1.kh_tele,%1.kh_address").arg(alias);
}

} // namespace

// Joins two selects with a union: one opening line per party (dsort 1) and the ledger rows of the
// range (dsort 2). The opening line shows the balance of the whole party, so it is left out when a
// single handler is chosen.
QString accountDocumentSql(const PartySide& p, const AccountFilter& f, SqlParams& params)
{
    const bool allHandlers = f.handler.isEmpty() || f.handler == QLatin1String("-1");
    const QString d1 = dayText(f.from), d2 = endText(f.to);
    Sql s;
    s.add(QStringLiteral("select * from ("));
    if (allHandlers) {
        Sql a;
        const QString party = QStringLiteral("c.") + p.sn;
        // The union matches columns by position, so a column added here must be added at the same
        // place in the second select. The casts give the bound labels a definite text type.
        a.add(QStringLiteral("select a.id,a.k_ghskh,'' as a_name,'' as u_sn,'' as u_name,cast(? as varchar(32)) as k_fkfs,0 as k_sfje,"
                             "0 as k_yhje,"),
              {accountTexts(p.customer).opening});
        // Opening and running balance are the same value on this line. The fragment is built twice
        // because each copy has its own question marks to bind.
        a.add(openingBalance(p, party, d1, d2)).add(QStringLiteral(" as k_qcje,"));
        a.add(openingBalance(p, party, d1, d2)).add(QStringLiteral(" as k_ljje,"));
        a.add(QStringLiteral("0 as k_yfje,'' as k_type,cast(? as varchar(32)) as k_djlx,"
                             "cast(? as varchar(32)) as k_djtxt,'' as k_note,0 as k_flag,cast(? as varchar(32)) as k_rq,'' as gl_djh,%1,1 as dsort "
                             "from ")
                  .arg(partyCols(p, QStringLiteral("c"))),
              {accountTexts(p.customer).opening, accountTexts(p.customer).opening, d1});
        // Party first (cross join keeps that order): its last row before D1 is one look-up per party.
        a.add(visibleParties(p));
        a.add(QStringLiteral(" c cross join jxc_ysyfk a where a.k_ghskh=c.%1 and c.%2=0 and a.k_type=? and a.id=")
                  .arg(p.sn, p.forbid),
              {p.type});
        a.add(openingRowId(p, party, d1, d2));
        a.add(partyCond(f, QStringLiteral("c.") + p.sn));
        // The test is the balance at the end of the range, not the movement in it: a party that
        // bought for 300 and paid 300 from a zero start disappears. The second select makes the
        // same test, so the opening line and the rows go together.
        if (f.hideZero)
            a.add(QStringLiteral(" and ")).add(balanceAt(p, QStringLiteral("c.") + p.sn, d2, false)).add(QStringLiteral("<>0"));
        s.add(a).add(QStringLiteral(" union "));
    }
    Sql b;
    b.add(QStringLiteral("select distinct a.id,a.k_ghskh,a.a_name,a.u_sn,b.u_name,a.k_fkfs,a.k_sfje,a.k_yhje,a.k_qcje,"
                         "a.k_ljje+"));
    // Placed right after "a.k_ljje+", so the sum becomes the balance shown. It keeps rows dated
    // before a closing in line with the opening line above them.
    b.add(carriedAfter(p, d1, d2));
    b.add(QStringLiteral(" as k_ljje,a.k_yfje,a.k_type,a.k_djlx,a.k_djtxt,a.k_note,a.k_flag,a.k_rq,a.gl_djh,%1,2 as dsort "
                         "from ")
              .arg(partyCols(p, QStringLiteral("c"))));
    b.add(visibleParties(p));
    b.add(QStringLiteral(" c cross join jxc_ysyfk a,jxc_user b where a.u_sn=b.u_sn and a.k_ghskh=c.%1 and c.%2=0 and a.k_type=? and a.k_rq>=? and "
                         "a.k_rq<=?")
              .arg(p.sn, p.forbid),
          {p.type, d1, d2});
    // The closing row is already part of the opening balance and must not show as a movement. A
    // row with no k_djtxt is kept, because notCarried reads NULL as empty text.
    b.add(notCarried(QStringLiteral("a")), {kNzjsText});
    if (!allHandlers)
        b.add(QStringLiteral(" and a.u_sn=?"), {f.handler});
    b.add(partyCond(f, QStringLiteral("c.") + p.sn));
    b.add(keyCond(f, QStringLiteral("a.gl_djh"), QStringLiteral("a.k_note")));
    if (f.hideZero)
        b.add(QStringLiteral(" and ")).add(balanceAt(p, QStringLiteral("c.") + p.sn, d2, false)).add(QStringLiteral("<>0"));
    // The opening line is dated D1 without a time and so sorts before the stamped rows of that
    // day; dsort settles an equal date, and id keeps rows of one minute in order of entry.
    s.add(b).add(QStringLiteral(") dt order by k_ghskh,k_rq,dsort,id"));
    params += s.params;
    return s.text;
}

// Works from the inside out: m sums the movements per party, v adds the opening balance, w derives
// the closing one as due plus opening minus paid. With an opening of 500, 300 due and 200 paid,
// wfje is 600.
QString accountSummarySql(const PartySide& p, const AccountFilter& f, SqlParams& params)
{
    const bool allHandlers = f.handler.isEmpty() || f.handler == QLatin1String("-1");
    const QString d1 = dayText(f.from), d2 = endText(f.to);

    // The opening balance: the last row of the last date before D1 (that
    // date among the handler's own rows when one is chosen).
    auto opening = [&](const QString& partyExpr, bool byHandler) {
        // Finds the last date first, then the highest id on that date. The result is NULL when no
        // earlier row exists, which part D turns into 0; part C needs no such step, as it starts
        // from parties that have a row before D1.
        Sql o;
        o.add(QStringLiteral("(select y.k_ljje from jxc_ysyfk y where y.k_type=? and y.k_ghskh=%1 and y.k_rq="
                             "(select max(z.k_rq) from jxc_ysyfk z where z.k_type=? and z.k_ghskh=%1 and z.k_rq<?")
                  .arg(partyExpr),
              {p.type, p.type, d1});
        if (byHandler)
            o.add(QStringLiteral(" and z.u_sn=?"), {f.handler});
        o.add(QStringLiteral(") order by y.id desc limit 1)"));
        return o;
    };

    Sql s;
    // Part D: parties with rows in the range.
    Sql d;
    d.add(QStringLiteral("select distinct %1,w.k_ghskh,w.yfje,w.sfje,w.qcje,w.wfje from (select v.k_ghskh,v.yfje,"
                         "v.sfje,coalesce(v.qc,0) as qcje,v.yfje+coalesce(v.qc,0)-v.sfje as wfje from (select "
                         "m.k_ghskh,m.yfje,m.sfje,")
              .arg(partyCols(p, QStringLiteral("c"))));
    d.add(QStringLiteral("coalesce(")).add(opening(QStringLiteral("m.k_ghskh"), !allHandlers));
    d.add(QStringLiteral(",0)+coalesce("))
        .add(carriedIn(p, QStringLiteral("m.k_ghskh"), d1, d2, allHandlers ? QString() : f.handler));
    // Closing rows are counted as 0 rather than filtered out. A party whose only row in the range
    // is the closing thus still forms a group, with no movement and the carried amount as its
    // opening. Filtered out here, it would be missing from both parts, since part C skips parties
    // with any row in the range.
    d.add(QStringLiteral(",0) as qc from (select a.k_ghskh,sum(case when a.k_djtxt=? then 0 else a.k_yfje end) as "
                         "yfje,sum(case when a.k_djtxt=? then 0 else a.k_sfje end) as sfje from jxc_ysyfk a "
                         "where a.k_type=? and a.k_rq>=? and a.k_rq<=?"),
          {kNzjsText, kNzjsText, p.type, d1, d2});
    if (!allHandlers)
        d.add(QStringLiteral(" and a.u_sn=?"), {f.handler});
    d.add(partyCond(f, QStringLiteral("a.k_ghskh")));
    d.add(keyCond(f, QStringLiteral("a.gl_djh"), QStringLiteral("a.k_note")));
    d.add(QStringLiteral(" group by a.k_ghskh) m) v) w,"));
    d.add(visibleParties(p));
    d.add(QStringLiteral(" c where w.k_ghskh=c.%1 and c.%2=0").arg(p.sn, p.forbid));
    // Uses the computed closing balance, so with a handler or key chosen it tests the figure
    // shown, not the party's ledger balance.
    if (f.hideZero)
        d.add(QStringLiteral(" and w.wfje<>0"));

    if (allHandlers && f.all) {
        // Part C: parties quiet in the range that carry a balance from before it.
        Sql c;
        // With no movement the closing balance equals the opening one, so qcje is selected twice.
        c.add(QStringLiteral("select %1,q.k_ghskh,0 as yfje,0 as sfje,q.qcje,q.qcje as wfje from (select r.k_ghskh,")
                  .arg(partyCols(p, QStringLiteral("c"))));
        c.add(opening(QStringLiteral("r.k_ghskh"), false));
        c.add(QStringLiteral(" as qcje from (select distinct a.k_ghskh from jxc_ysyfk a where a.k_type=? and a.k_rq<?"),
              {p.type, d1});
        c.add(partyCond(f, QStringLiteral("a.k_ghskh")));
        // Any row in the range rules a party out here, whether or not it matches the key. A party
        // that moved but has no matching row is therefore not shown as quiet.
        c.add(QStringLiteral(") r where not exists (select 1 from jxc_ysyfk e where e.k_type=? and "
                             "e.k_ghskh=r.k_ghskh and e.k_rq>=? and e.k_rq<=?)) q,"),
              {p.type, d1, d2});
        if (warehouseBindingOn())
            c.add(visibleParties(p));
        else
            c.add(p.table);
        c.add(QStringLiteral(" c where q.k_ghskh=c.%1").arg(p.sn));
        if (f.hideZero)
            c.add(QStringLiteral(" and q.qcje<>0"));
        // Part D was built first but stands second in the text; adding the fragments in text order
        // puts their values in that order too. The union also removes parties repeated by the
        // warehouse join.
        s.add(QStringLiteral("select * from (")).add(c).add(QStringLiteral(" union ")).add(d).add(
            QStringLiteral(") u order by k_ghskh"));
    } else {
        s.add(QStringLiteral("select * from (")).add(d).add(QStringLiteral(") u order by k_ghskh"));
    }
    params += s.params;
    return s.text;
}

// Runs in two steps: it commits a list of the parties that moved in the range to jxc_tempspxf,
// then returns a statement that joins six selects and keeps only the parties on that list.
QString accountDetailSql(const PartySide& p, const AccountFilter& f, SqlParams& params)
{
    const AccountTexts& t = accountTexts(p.customer);
    const bool allHandlers = f.handler.isEmpty() || f.handler == QLatin1String("-1");
    const QString d1 = dayText(f.from), d2 = endText(f.to), d2m = dayText(f.to) + QStringLiteral(" 23:59");

    {
        Transaction tx;
        // Clearing and refilling share one transaction, so a failure between the two inserts does
        // not leave a half-built list.
        clearTempSpxf();
        Sql w;
        // ownParams gives the two values for a_name and a_key, which mark the rows as this
        // operator's; they come first because their question marks stand in the select list.
        w.add(QStringLiteral("insert into jxc_tempspxf (rid,ghs_sn,ts_zje,a_name,a_key) select distinct 0,ghs_sn,0,?,? "
                             "from jxc_goodslist where (gl_flag=? or gl_flag=?) and gl_kdrq>=? and gl_kdrq<=?"),
              ownParams() << t.outFlag << t.backFlag << d1 << d2);
        w.add(partyCond(f, QStringLiteral("ghs_sn")));
        execSql(w.text, w.params);
        Sql v;
        // Adds parties that have vouchers but no goods lines; the "not in" keeps those already
        // listed from being entered again. A party with nothing but a closing row in the range is
        // not listed.
        v.add(QStringLiteral("insert into jxc_tempspxf (rid,ghs_sn,ts_zje,a_name,a_key) select distinct 0,k_ghskh,0,?,? "
                             "from jxc_ysyfk where k_type=? and (k_djlx=? or k_djlx=?) and k_rq>=? and k_rq<=?"),
              ownParams() << p.type << t.dueKind << t.payKind << d1 << d2);
        v.add(partyCond(f, QStringLiteral("k_ghskh")));
        v.add(QStringLiteral(" and coalesce(k_djtxt,'')<>?"), {kNzjsText});
        v.add(QStringLiteral(" and k_ghskh not in (select ghs_sn from jxc_tempspxf where ") + ownRows() +
                  QLatin1Char(')'),
              ownParams());
        execSql(v.text, v.params);
        tx.commit();
    }

    const QString pc = partyCols(p, QStringLiteral("c"));
    const QString noGoods = QStringLiteral("'' as g_sn,'' as g_name,'' as dw_name,'' as gg_name,'' as color_name,"
                                           "'' as gl_bz,0 as gl_sl,0 as gl_taxdj,");
    const QString noGoodsTail = QStringLiteral("0 as gl_dzl,0 as gl_tax,0 as gl_dj,0 as gl_taxje,0 as gl_je,");
    auto from = [&](Sql& s, const QString& tables) {
        s.add(QStringLiteral(" from ") + tables);
        s.add(visibleParties(p));
        s.add(QStringLiteral(" c"));
    };

    // Opening and closing rows: the party's last ledger row before D1 (with
    // what the closing carried within the period) / up to D2.
    auto edgeRow = [&](bool closing) {
        Sql e;
        // The closing line reads k_ljje straight from the last row up to D2, which has anything
        // carried in its chain. The opening line may stand on a row older than the closing and so
        // needs openingBalance.
        e.add(QStringLiteral("select %1 as id,a.k_ghskh,").arg(closing ? QStringLiteral("a.id") : QStringLiteral("0")));
        if (closing)
            e.add(noGoods + QStringLiteral("a.k_ljje as gl_zje,") + noGoodsTail);
        else
            e.add(noGoods).add(openingBalance(p, QStringLiteral("a.k_ghskh"), d1, d2)).add(QStringLiteral(" as gl_zje,") + noGoodsTail);
        // The dates are set for sorting: D1 without a time comes before that day's stamped rows,
        // and D2 at 23:59 ties with a voucher of the last minute, where dsort 3 still puts the
        // closing line after it.
        e.add(QStringLiteral("cast(? as varchar(32)) as djlx,cast(? as varchar(32)) as k_rq,'' as gl_djh,'' as a_name,'' as u_name,%1,%2 as dsort")
                  .arg(pc, closing ? QStringLiteral("3") : QStringLiteral("1")),
              {closing ? t.closing : t.previous, closing ? d2m : d1});
        from(e, QStringLiteral("jxc_ysyfk a,"));
        e.add(QStringLiteral(" where a.k_ghskh=c.%1 and c.%2=0 and a.k_type=? and a.id=").arg(p.sn, p.forbid), {p.type});
        if (closing)
            e.add(QStringLiteral("(select y.id from jxc_ysyfk y where y.k_type=? and y.k_ghskh=a.k_ghskh and y.k_rq<=? "
                                 "order by y.k_rq desc,y.id desc limit 1)"),
                  {p.type, d2});
        else
            e.add(openingRowId(p, QStringLiteral("a.k_ghskh"), d1, d2));
        e.add(partyCond(f, QStringLiteral("a.k_ghskh")));
        if (closing)
            e.add(keyCond(f, QStringLiteral("a.gl_djh"), QStringLiteral("a.k_note")));
        return e;
    };

    auto voucherRows = [&](bool due) {
        Sql v;
        // Paid amounts are turned negative so that all vouchers share one amount column: 300 due
        // shows as 300, a receipt of 200 as -200.
        v.add(QStringLiteral("select a.id,a.k_ghskh,") + noGoods +
              (due ? QStringLiteral("a.k_yfje") : QStringLiteral("-1*a.k_sfje")) + QStringLiteral(" as gl_zje,") +
              noGoodsTail);
        v.add(QStringLiteral("cast(? as varchar(32)) as djlx,a.k_rq,a.gl_djh,a.a_name,b.u_name,%1,2 as dsort").arg(pc),
              {due ? t.voucherDue : t.voucherPay});
        from(v, QStringLiteral("jxc_ysyfk a,jxc_user b,"));
        v.add(QStringLiteral(" where a.u_sn=b.u_sn and a.k_ghskh=c.%1 and c.%2=0 and a.k_type=? and a.k_djlx=? and "
                             "a.k_rq>=? and a.k_rq<=?")
                  .arg(p.sn, p.forbid),
              {p.type, due ? t.dueKind : t.payKind, d1, d2});
        v.add(notCarried(QStringLiteral("a")), {kNzjsText});
        if (!allHandlers)
            v.add(QStringLiteral(" and a.u_sn=?"), {f.handler});
        v.add(partyCond(f, QStringLiteral("a.k_ghskh")));
        v.add(keyCond(f, QStringLiteral("a.gl_djh"), QStringLiteral("a.k_note")));
        return v;
    };

    // Goods lines come from jxc_goodslist and carry the handler's name themselves, so no join to
    // jxc_user is needed. Their remark is gl_bz, which the key search uses in place of k_note.
    auto goodsRows = [&](bool out) {
        Sql g;
        g.add(QStringLiteral("select a.id,a.ghs_sn as k_ghskh,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.gl_bz,"
                             "a.gl_sl,a.gl_taxdj,a.gl_zje,a.gl_dzl,a.gl_tax,a.gl_dj,a.gl_taxje,a.gl_je,cast(? as varchar(32)) as djlx,"
                             "a.gl_kdrq as k_rq,a.gl_djh,a.a_name,a.u_name,%1,2 as dsort")
                  .arg(pc),
              {out ? t.goodsOut : t.goodsBack});
        from(g, QStringLiteral("jxc_goodslist a,"));
        g.add(QStringLiteral(" where a.ghs_sn=c.%1 and c.%2=0 and a.gl_flag=? and a.gl_kdrq>=? and a.gl_kdrq<=?")
                  .arg(p.sn, p.forbid),
              {out ? t.outFlag : t.backFlag, d1, d2});
        if (!allHandlers)
            g.add(QStringLiteral(" and a.u_name=?"), {f.handlerName});
        g.add(partyCond(f, QStringLiteral("a.ghs_sn")));
        g.add(keyCond(f, QStringLiteral("a.gl_djh"), QStringLiteral("a.gl_bz")));
        return g;
    };

    Sql s;
    // The join with the work rows limits the result to the listed parties, and distinct removes
    // repeats. The operator's own values are bound last, since their condition stands after all
    // six selects.
    s.add(QStringLiteral("select distinct x.* from jxc_tempspxf y,("));
    s.add(edgeRow(false)).add(QStringLiteral(" union "));
    s.add(voucherRows(true)).add(QStringLiteral(" union "));
    s.add(voucherRows(false)).add(QStringLiteral(" union "));
    s.add(goodsRows(true)).add(QStringLiteral(" union "));
    s.add(goodsRows(false)).add(QStringLiteral(" union "));
    s.add(edgeRow(true));
    s.add(QStringLiteral(") x where x.k_ghskh=y.ghs_sn and ") + ownRows(QStringLiteral("y")) +
              QStringLiteral(" order by x.k_ghskh,x.k_rq,x.dsort,x.id"),
          ownParams());
    params += s.params;
    return s.text;
}

bool recomputeBalances(const PartySide& p, bool nameTyped, const QString& pickedSn, const QString& fromDate)
{
    if (nameTyped && pickedSn.isEmpty()) {
        showMsg(p.refusal);
        return false;
    }
    Transaction tx;
    QStringList parties;
    {
        // The party codes are read into a list first and the query is closed at the end of this
        // block, before any balance is changed. A picked code that is not in the table gives an
        // empty list: nothing is recomputed and the result is still true.
        QSqlQuery q = nameTyped
                          ? runSql(mainDb(), QStringLiteral("select %1 from %2 where %1=? order by id").arg(p.sn, p.table),
                                   {pickedSn})
                          : runSql(mainDb(), QStringLiteral("select %1 from %2 order by id").arg(p.sn, p.table));
        while (q.next())
            parties << variantText(q.value(0));
    }
    // All parties share the one transaction; an error part way leaves before the commit, so no
    // party is left re-chained on its own.
    for (const QString& sn : parties)
        updateLjje(sn, p.type, fromDate);
    tx.commit();
    return true;
}

} // namespace velko::fin
