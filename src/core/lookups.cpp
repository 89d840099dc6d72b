/*
 * Answers small questions from the open account set (default records, stock, prices, party
 * balances) and keeps a few derived columns in step with the rows they come from. Most look-ups
 * are a single-row select whose empty result means "no answer", which then leads to a second query
 * or a fixed text. The price functions build on each other: the customer's type picks a price
 * column, the column supplies a price when no better source has one, and rounding comes last.
 * Column names are joined into the SQL text while values are bound, so names have to come from
 * code or pass a check first. The routines that write to two places wrap both writes in one
 * transaction.
 */
#include "core/lookups.h"
#include "core/runningcopy.h"
#include "core/runningsum.h"

#include "core/db.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"

namespace velko {

namespace {

// The first query, or the fallback when it gives the empty text.
QString firstOr(const QString& sql, const QString& fallback)
{
    const QString v = getSqlValue(sql);
    // Only the text is tested, so a row that exists but holds an empty value in this column leads
    // to the fallback just as a missing row does.
    return v.isEmpty() ? getSqlValue(fallback) : v;
}

// The column name goes into the SQL as it is; it must be a fixed name from the code, never
// something typed.
QString userDefault(const QString& col)
{
    return firstOr(QStringLiteral("select ") + col +
                       QStringLiteral(" from jxc_user where u_name='' or u_name is null order by id limit 1"),
                   QStringLiteral("select ") + col + QStringLiteral(" from jxc_user order by id limit 1"));
}

// Code and name are fetched by separate calls. Both use the same filters and the same id order, so
// they describe one supplier as long as the column asked for is filled in that row.
QString ghsDefault(const QString& col)
{
    return firstOr(QStringLiteral("select ") + col +
                       QStringLiteral(" from jxc_ghsxx where ghs_default<>0 and ghs_forbid=0 order by id limit 1"),
                   QStringLiteral("select ") + col +
                       QStringLiteral(" from jxc_ghsxx where ghs_forbid=0 order by id limit 1"));
}

// A customer marked as default but forbidden is passed over, and the first customer not forbidden
// takes its place.
QString khDefault(const QString& col)
{
    return firstOr(QStringLiteral("select ") + col +
                       QStringLiteral(" from jxc_khxx where kh_default<>0 and kh_forbid=0 order by id limit 1"),
                   QStringLiteral("select ") + col +
                       QStringLiteral(" from jxc_khxx where kh_forbid=0 order by id limit 1"));
}

// Warehouses are filtered by no forbid flag here, unlike suppliers and customers.
QString ckDefault(const QString& col)
{
    return firstOr(QStringLiteral("select ") + col +
                       QStringLiteral(" from jxc_ckxx where ck_default<>0 order by id limit 1"),
                   QStringLiteral("select ") + col + QStringLiteral(" from jxc_ckxx order by id limit 1"));
}

// The shared last step of both price functions: text to number, rounded to gCsXsws decimals, and
// back to text.
QString roundedPrice(const QString& v) { return numText(roundRule(textNum(v), gCsXsws)); }

// Any text other than "1", the empty one included, sorts ascending. The result is one of two fixed
// words, so the caller's text never becomes part of the SQL.
QString direction(const QString& sort) { return sort == QLatin1String("1") ? QStringLiteral("desc") : QStringLiteral("asc"); }

} // namespace

QString levelPriceColumn(const QString& type)
{
    // The length is tested before the fourth character is read. That character is the level:
    // "1003" gives g_sj3, while "1000" and "1006" give g_sj. The result is one of six fixed column
    // names, which is why callers can join it into their SQL.
    if (type.size() >= 4) {
        const QChar c = type.at(3);
        if (type != QLatin1String("1000") && c >= QLatin1Char('1') && c <= QLatin1Char('5'))
            return QStringLiteral("g_sj") + c;
    }
    return QStringLiteral("g_sj");
}

QString getDefaultUserSn() { return userDefault(QStringLiteral("u_sn")); }
QString getDefaultUserName() { return userDefault(QStringLiteral("u_name")); }
QString getDefaultGhsSn() { return ghsDefault(QStringLiteral("ghs_sn")); }
QString getDefaultGhsName() { return ghsDefault(QStringLiteral("ghs_name")); }
QString getDefaultKhSn() { return khDefault(QStringLiteral("kh_sn")); }
QString getDefaultKhName() { return khDefault(QStringLiteral("kh_name")); }
QString getDefaultCkSn() { return ckDefault(QStringLiteral("ck_sn")); }
QString getDefaultCkName() { return ckDefault(QStringLiteral("ck_name")); }

QString getKcSl(const QString& ckSn, const QString& gSn)
{
    // The bound values follow the placeholders, goods first and warehouse second, which is the
    // reverse of the parameter order.
    const QString v = getSqlValue(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
    return v.isEmpty() ? QStringLiteral("0") : v;
}

QString getKhType(const QString& khSn)
{
    // With the switch off the customer is not read at all and everyone counts as "1000". A
    // customer without a type ends there too.
    if (isParaOn(gCsCs013)) {
        const QString t = getSqlValue(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=? limit 1"), {khSn});
        if (!t.isEmpty())
            return t;
    }
    return QStringLiteral("1000");
}

QString getKhPrice(const QString& khSn, const QString& gSn)
{
    // Prices are tried from the most specific to the most general, and the first non-empty one
    // wins: the newest agreed price in jxc_khbj, then what gCsXsdj selects, then the plain g_sj of
    // the goods.
    QString v = getSqlValue(
        QStringLiteral("select kb_bj from jxc_khbj where g_sn=? and kh_sn=? order by id desc limit 1"), {gSn, khSn});
    // Kept as a lambda so that its queries run only in the branches that need the level price.
    const auto levelPrice = [&] {
        return getSqlValue(QStringLiteral("select ") + levelPriceColumn(getKhType(khSn)) +
                               QStringLiteral(" from jxc_goods where g_sn=?"),
                           {gSn});
    };
    if (v.isEmpty() && gCsXsdj == QLatin1String("1")) {
        // The last price this customer paid on a document with ls_status=1. The join on dw_name
        // keeps only lines sold in the unit of the goods record; a line sold by the box would
        // otherwise set the price of a single piece.
        v = getSqlValue(QStringLiteral("select a.ls_dj from jxc_lsxssp a,jxc_lsxsd b,jxc_goods c where "
                                       "a.gl_djh=b.gl_djh and a.g_sn=c.g_sn and a.dw_name=c.dw_name and "
                                       "b.ls_status=1 and b.kh_sn=? and a.g_sn=? order by a.id desc limit 1"),
                        {khSn, gSn});
        if (v.isEmpty())
            v = levelPrice();
    } else if (v.isEmpty() && gCsXsdj == QLatin1String("0")) {
        // For type "1000" the level price is g_sj itself, which the last step reads anyway, so the
        // query is spared.
        if (isParaOn(gCsCs013) && getKhType(khSn) != QLatin1String("1000"))
            v = levelPrice();
    }
    // Reached for any other value of gCsXsdj as well, and when the level column is empty: a "1003"
    // customer whose g_sj3 is blank pays g_sj.
    if (v.isEmpty())
        v = getSqlValue(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {gSn});
    return roundedPrice(v);
}

QString getKhPriceByDw(const QString& khSn, const QString& gSn, const QString& dwName)
{
    QString v;
    // Here the newest sale is decided by the document's ls_xsrq and only then by line id, whereas
    // getKhPrice goes by line id alone.
    if (gCsXsdj == QLatin1String("1"))
        v = getSqlValue(QStringLiteral("select a.ls_dj from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and "
                                       "a.dw_name=? and b.ls_status=1 and b.kh_sn=? and a.g_sn=? "
                                       "order by b.ls_xsrq desc,a.id desc limit 1"),
                        {dwName, khSn, gSn});
    // The price comes from the unit's own row in jxc_goodsdw. No further fallback to the goods
    // record follows, because that price belongs to another unit.
    if (v.isEmpty())
        v = getSqlValue(QStringLiteral("select ") + levelPriceColumn(getKhType(khSn)) +
                            QStringLiteral(" from jxc_goodsdw where g_sn=? and dw_name=?"),
                        {gSn, dwName});
    return roundedPrice(v);
}

QString getImportField(const QString& fieldName, const QString& tableName)
{
    return getSqlValue(QStringLiteral("select i_fieldid from jxc_import where i_tablename=? and i_fieldname=?"),
                       {tableName, fieldName});
}

bool hasRecord(const QString& table, const QString& field, const SqlWhere& where)
{
    // Table and column names cannot be bound as parameters, so they are checked before they are
    // joined into the statement. The clause from SqlWhere has to bring its own "where".
    requireSqlName(table);
    requireSqlName(field);
    return !getSqlValue(QStringLiteral("select ") + field + QStringLiteral(" from ") + table + QLatin1Char(' ') +
                            where.clause() + QStringLiteral(" limit 1"),
                        where.params())
                .isEmpty();
}

bool hasFieldValue(const QString& table, const QString& field, const QString& value)
{
    requireSqlName(table);
    requireSqlName(field);
    // Selects id instead of the field, so a row matching an empty value still counts as found.
    return !getSqlValue(QStringLiteral("select id from ") + table + QStringLiteral(" where ") + field +
                            QStringLiteral("=? order by id desc limit 1"),
                        {value})
                .isEmpty();
}

QString getFirstId(const QString& table, const QString& field, const QString& value)
{
    requireSqlName(table);
    requireSqlName(field);
    return getSqlValue(QStringLiteral("select id from ") + table + QStringLiteral(" where ") + field +
                           QStringLiteral("=? order by id limit 1"),
                       {value});
}

QString getLjje(const QString& code, const QString& kind)
{
    // The rounding is done inside the query, so its number of decimals is the first bound value,
    // ahead of kind and code.
    const QString v = getSqlValue(QStringLiteral("select roundrule(k_ljje,?) from jxc_ysyfk where k_type=? and "
                                                 "k_ghskh=? order by k_rq desc,id desc limit 1"),
                                  {totalDecimals(), kind, code});
    return v.isEmpty() ? QStringLiteral("0") : v;
}

QString getLjjeAt(const QString& code, const QString& kind, const QString& beforeId, const QString& date)
{
    QString sql = QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<=?");
    SqlParams params{kind, code, date};
    // The id limit is added to the date limit and does not replace it. With beforeId "9", a row
    // with id 12 is left out even when its date is earlier.
    if (!beforeId.isEmpty() && beforeId != QLatin1String("0")) {
        sql += QStringLiteral(" and id<?");
        params << beforeId.toLongLong();
    }
    const QString v = getSqlValue(sql + QStringLiteral(" order by k_rq desc,id desc limit 1"), params);
    return v.isEmpty() ? QStringLiteral("0") : v;
}

void updateLjje(const QString& code, const QString& kind, const QString& fromDate)
{
    // The ledger rows and the balance in the party's own row change together. The chain starts
    // from the balance before fromDate, and an error before commit leaves both as they were.
    Transaction tx;
    const RunningBalance ledger = partyLedgerBalance(code, kind);
    // A back-dated entry moves every later row of the party.
    storePartyBalance(code, kind, rechainBalances(ledger, fromDate, balanceBefore(ledger, fromDate)));
    tx.commit();
}

void storePartyBalance(const QString& code, const QString& kind, double balance)
{
    // A kind other than "kh" or "ghs" writes nothing and raises no error.
    if (kind == QLatin1String("kh"))
        execSql(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {balance, code});
    else if (kind == QLatin1String("ghs"))
        execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"), {balance, code});
}

void initYhspKcsp(const QString& /*month*/)
{
    // The "not exists" test is what allows repeated runs: only warehouses still lacking the row
    // get one, with all quantities at 0.
    execSql(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,ck_sn,g_sn,kc_zsl) "
                           "select 0,0,0,a.ck_sn,'00000000',0 from jxc_ckxx a where not exists "
                           "(select 1 from jxc_kcsp b where b.g_sn='00000000' and b.ck_sn=a.ck_sn)"));
}

void afterKcUpdate(const QString& /*ckSn*/, const QString& /*month*/) {}

void clearTempSpxf()
{
    // One transaction, so the two tables are never left with only one of them cleared.
    Transaction tx;
    clearOwnRows(QStringLiteral("jxc_tempspxf"));
    clearOwnRows(QStringLiteral("jxc_tempspxf2"));
    tx.commit();
}

void setGoodsDw2(const QString& gSn)
{
    // Of several auxiliary units the one with the lowest id counts; units with a factor of 0 or
    // less are ignored.
    const DataSet unit = openQuerySelect(
        QStringLiteral("select g_zhxs,dw_name from jxc_goodsdw where g_zhxs>0 and g_sn=? order by id limit 1"), {gSn});
    if (!unit.isEmpty()) {
        // The copy is skipped on a goods table of an older layout that lacks
        // the second unit; any other failure is the operator's to see.
        if (!columnExists(QStringLiteral("jxc_goods"), QStringLiteral("g_zhxs"))
            || !columnExists(QStringLiteral("jxc_goods"), QStringLiteral("dw_name2")))
            return;
        const QString zhxs = unit.text(QStringLiteral("g_zhxs"));
        execSql(QStringLiteral("update jxc_goods set g_zhxs=?,dw_name2=? where g_sn=?"),
                {zhxs.isEmpty() ? 1.0 : textNum(zhxs), unit.text(QStringLiteral("dw_name")), gSn});
        return;
    }
    execSql(QStringLiteral("update jxc_goods set dw_name2=dw_name,g_zhxs=1 where g_sn=?"), {gSn});
}

void openGhsList(const QString& sort)
{
    // The binding clause contains a placeholder, so its value is passed only in the branch that
    // adds the clause. The new SQL stays in Q_Ghsxx, and openGhsQuery later runs it again.
    const QString order = QStringLiteral(" order by id ") + direction(sort);
    if (warehouseBindingOn())
        Q_Ghsxx.open(QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0 and ") + warehouseBindingClause() +
                         order,
                     {warehouseBindingValue()});
    else
        Q_Ghsxx.open(QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0") + order);
}

void openKhList(const QString& sort)
{
    // An inner join: a customer whose kt_sn has no row in jxc_khtype does not appear in the list.
    // With two tables in the query, the binding clause needs the "a." prefix.
    const QString head = QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b where "
                                        "a.kt_sn=b.kt_sn and a.kh_forbid=0");
    const QString order = QStringLiteral(" order by a.id ") + direction(sort);
    if (warehouseBindingOn())
        Q_Khxx.open(head + QStringLiteral(" and ") + warehouseBindingClause(QStringLiteral("a.")) + order,
                    {warehouseBindingValue()});
    else
        Q_Khxx.open(head + order);
}

void openGhsQuery() { Q_Ghsxx.open(); }

void openKhQuery() { Q_Khxx.open(); }

} // namespace velko
