/*
 * Works out the next free code for master records, documents, goods classes and goods, in general
 * by reading the largest one in use and adding one. Nothing is reserved by reading: two callers
 * can get the same number unless they hold lockDocumentNumbers in their transactions from before
 * the reading until the row is stored. Table and field names cannot be bound as parameters, so
 * they pass requireSqlName before being joined into the SQL, while values are bound. Exhausted
 * document and class serials end in a DbError, whereas goods codes move on to another prefix.
 */
#include "core/numbering.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pinyin.h"
#include "core/runningcopy.h"
#include "platform/clock.h"

#include <QStringList>
#include <optional>

namespace velko {

namespace {

// The result is a plain number, so leading zeros are lost and the length can grow: "0099" gives
// "100" and "999" gives "1000". Callers that need a fixed width must check it themselves.
QString plusOne(const QString& code)
{
    bool ok = false;
    const qlonglong n = code.trimmed().toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("编号“%1”不是数字，无法生成新编号！").arg(code));
    return QString::number(n + 1);
}

QString newSnOn(QSqlDatabase db, const QString& table, const QString& field)
{
    requireSqlName(table);
    requireSqlName(field);
    const QString max = getSqlValueOn(db, QStringLiteral("select max(") + field + QStringLiteral(") as sn from ") + table);
    return max.isEmpty() ? QStringLiteral("100001") : plusOne(max);
}

// The five-digit serial of a document number (characters 9 to 13).
std::optional<int> serialOf(const QString& number)
{
    // A number is two prefix letters, six date digits and five serial digits, 13 characters in
    // all, so the serial starts at index 8. A prefix of another length would shift it. Characters
    // after the thirteenth are ignored.
    if (number.size() <= 12)
        return std::nullopt;
    bool ok = false;
    const int s = number.mid(8, 5).toInt(&ok);
    return ok ? std::optional<int>(s) : std::nullopt;
}

// Largest serial of the day key in one table's column; nullopt when the day
// has none. A typed number whose serial is no number is passed over.
std::optional<int> largestSerial(const QString& table, const QString& field, const QString& key)
{
    requireSqlName(table);
    requireSqlName(field);
    const QString like = key + QStringLiteral("%");
    const QString max = getSqlValue(QStringLiteral("select max(") + field + QStringLiteral(") as sn from ") + table +
                                        QStringLiteral(" where ") + field + QStringLiteral(" like ?"),
                                    {like});
    if (max.isEmpty())
        return std::nullopt;
    // Serials of equal width sort as text just as they do as numbers, so one max() normally
    // answers.
    if (auto s = serialOf(max))
        return s;
    // The text maximum is a malformed number: look at every number of the day.
    std::optional<int> best;
    QSqlQuery q = prepareSql(QStringLiteral("select distinct ") + field + QStringLiteral(" from ") + table +
                             QStringLiteral(" where ") + field + QStringLiteral(" like ?"));
    execPrepared(q, {like});
    // Compares the serials as integers. With 10007 and a typed number ending in letters on the
    // same day, max() returns the lettered one and this walk still finds 10007.
    while (q.next())
        if (auto s = serialOf(q.value(0).toString()); s && (!best || *s > *best))
            best = s;
    return best;
}

} // namespace

QString getNewSN(const QString& table, const QString& field) { return newSnOn(mainDb(), table, field); }

QString getNewSNZT(const QString& table, const QString& field) { return newSnOn(ztDb(), table, field); }

QString getNewDjh(const QString& table, const QString& field, const QString& prefix)
{
    return getNewDjhByDate(table, field, prefix, today().toString(QStringLiteral("yyyy-MM-dd")));
}

QString getNewDjhByDate(const QString& table, const QString& field, const QString& prefix, const QString& date)
{
    // Only the first ten characters are read, so a date followed by a time is accepted.
    const QDate day = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        throw DbError(QStringLiteral("“%1”不是有效的日期！").arg(date));
    const QString key = prefix + day.toString(QStringLiteral("yyMMdd"));

    std::optional<int> serial = largestSerial(table, field, key);
    // Raises the serial when another table holds a larger one for the same key; it never lowers
    // it.
    auto consider = [&](const QString& t) {
        if (auto s = largestSerial(t, QStringLiteral("gl_djh"), key); s && (!serial || *s > *serial))
            serial = s;
    };
    if (prefix == QLatin1String("XS")) {
        consider(QStringLiteral("jxc_posxssp"));
        consider(QStringLiteral("jxc_lsxssptemp"));
    } else if (prefix == QLatin1String("YF") || prefix == QLatin1String("FK") || prefix == QLatin1String("YS") ||
               prefix == QLatin1String("SK")) {
        consider(QStringLiteral("jxc_ysyfk_dj"));
    }
    if (!serial)
        return key + QStringLiteral("10001");
    // A small serial typed by hand does not pull the sequence below five digits: 37 leads to
    // 10001, while 10007 leads to 10008.
    const int next = qMax(*serial, 10000) + 1;
    // One more would need a sixth digit, and serialOf would read 100000 back as 10000.
    if (next > kLastDjhSerial)
        throw DbError(QStringLiteral("%1 当天的单据号已用完（流水号最大为99999），请改用其他日期！").arg(key));
    return key + QString::number(next);
}

void lockDocumentNumbers(const QString& prefix)
{
    if (currentDialect() != SqlDialect::PostgreSQL)
        return;
    // PostgreSQL holds this lock until the transaction ends, so it must be taken inside the
    // transaction that stores the number; outside one it is gone as soon as the statement
    // finishes. Upper-casing makes "xs" and "XS" wait for each other.
    execSql(QStringLiteral("select pg_advisory_xact_lock(hashtext(?))"),
            {QStringLiteral("velko numbers ") + prefix.toUpper()});
}

// True means that the number belongs to somebody else's work; rows this operator may continue do
// not make it used. The tests run from another operator's rows, through the copy keys of his own,
// to the sales tables.
bool isDjhUsed(const QString& table, const QString& field, const QString& number)
{
    requireSqlName(table);
    requireSqlName(field);
    const QString from = QStringLiteral(" from ") + table + QStringLiteral(" where ") + field + QStringLiteral("=?");
    const int rows = int(getSqlNumber(QStringLiteral("select count(*)") + from, {number}));
    if (rows > 0) {
        // Rows without a name belong to nobody and do not count.
        if (getSqlNumber(QStringLiteral("select count(*)") + from + QStringLiteral(" and a_name<>?"),
                         {number, gOperatorName}) > 0)
            return true;
        // The operator's rows are his in this copy, or left by a copy no
        // longer running (or before copies had keys), which this copy takes
        // over; those of another running copy are another's.
        QSqlQuery q = runSql(mainDb(), QStringLiteral("select distinct coalesce(a_key,'')") + from +
                                           QStringLiteral(" and a_name=?"),
                             {number, gOperatorName});
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString();
        bool mine = false;
        for (const QString& k : std::as_const(keys)) {
            if (k != copyKey() && !k.isEmpty() && copyRunning(k))
                return true;
            mine = true;
        }
        // Rows exist but none carries this operator's name, as when all of them are nameless: the
        // number counts as used.
        if (!mine)
            return true;
    }
    // Reached also when the rows above are the operator's own, so a sale number is still checked
    // against these two tables.
    if (number.left(2) == QLatin1String("XS")) {
        for (const QString& t : {QStringLiteral("jxc_lsxssptemp"), QStringLiteral("jxc_posxssp")})
            if (!getSqlValue(QStringLiteral("select gl_djh from ") + t + QStringLiteral(" where gl_djh=? limit 1"),
                             {number})
                     .isEmpty())
                return true;
    }
    return false;
}

QString getNewClassSN(const QString& gcKey)
{
    const QString parent =
        getSqlValue(QStringLiteral("select gc_pid from jxc_goodsclass where gc_key=?"), {gcKey.trimmed()});
    // Classes whose parent is "1" are the top level, with four-digit codes from 1000. A class
    // below takes its parent's code plus three digits from 100: under 1000 come 1000100, then
    // 1000101.
    if (parent == QLatin1String("1")) {
        const QString max =
            getSqlValue(QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where len(gc_sn)=4"));
        if (max.isEmpty())
            return QStringLiteral("1000");
        const QString next = plusOne(max);
        // Past 9999 a top code would grow to five digits and repeat at every call.
        if (next.size() != 4)
            throw DbError(QStringLiteral("顶级商品类别的编号已用完！"));
        return next;
    }
    const QString p = getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_key=?"), {parent});
    // The length test keeps deeper levels out, since a grandchild such as 1000100100 matches the
    // same pattern.
    const QString max = getSqlValue(QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where gc_sn like ? "
                                                   "and len(gc_sn)=?"),
                                    {p + QStringLiteral("%"), int(p.size()) + 3});
    if (max.isEmpty())
        return p + QStringLiteral("100");
    // Only the last three digits are counted up and the rest stays text, so the depth of the tree
    // cannot overflow the integer. After 999 the result has four digits and is refused.
    const QString last = plusOne(max.right(3));
    if (last.size() != 3)
        throw DbError(QStringLiteral("商品类别“%1”下的子类别编号已用完！").arg(p));
    return max.left(max.size() - 3) + last;
}

namespace {

// First code of a goods prefix: padded to nine, cut to seven, then "1".
QString firstGoodsSn(const QString& x) { return x.leftJustified(9, QLatin1Char('0')).left(7) + QStringLiteral("1"); }

// The value plus one, or nullopt when it is no integer.
std::optional<QString> tryPlusOne(const QString& v)
{
    bool ok = false;
    const qlonglong n = v.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(n + 1);
}

QString maxEightDigit(const QString& prefix)
{
    // With the length fixed at eight and only numeric codes admitted, the text maximum is also the
    // largest number.
    return getSqlValue(QStringLiteral("select max(g_sn) from jxc_goods where len(g_sn)=8 and isnumeric(g_sn)=1 and "
                                      "g_sn like ?"),
                       {prefix + QStringLiteral("%")});
}

} // namespace

QString getNewGoodsSN(const QString& prefix)
{
    // Short prefixes are filled to three characters: "12" becomes "120".
    const QString p = prefix.trimmed().leftJustified(3, QLatin1Char('0'));
    const QString like = p + QStringLiteral("%");
    const QString n = getSqlValue(QStringLiteral("select g_sn from jxc_goods where isnumeric(g_sn)=1 and g_sn like ? "
                                                 "order by id desc limit 1"),
                                  {like});
    // No numeric code under the prefix yet: prefix 101 starts at 10100001.
    if (n.isEmpty()) {
        const QString m = maxEightDigit(p);
        if (m.isEmpty())
            return firstGoodsSn(p);
        return tryPlusOne(m).value_or(firstGoodsSn(p));
    }
    // The newest goods row sets the width to continue: after a five-digit 10123 the largest
    // five-digit code is counted up. Longer codes are treated as eight digits, and if there are
    // none of that length the prefix starts at its first code.
    const int len = n.size() > 8 ? 8 : int(n.size());
    const QString m = getSqlValue(
        QStringLiteral("select max(g_sn) from jxc_goods where g_sn like ? and isnumeric(g_sn)=1 and len(g_sn)=?"),
        {like, len});
    if (m.isEmpty() || textNum(m) == 0)
        return firstGoodsSn(p);
    const std::optional<QString> v = tryPlusOne(m);
    if (!v)
        return firstGoodsSn(p);
    if (v->startsWith(p))
        return *v;
    // The serials of the prefix are used up: continue under the prefix the overflow leads to.
    const QString p2 = v->left(p.size());
    const QString m2 = maxEightDigit(p2);
    if (m2.isEmpty())
        return firstGoodsSn(p2);
    return tryPlusOne(m2).value_or(firstGoodsSn(p2));
}

void setNewClassValue(const QString& classId)
{
    Transaction tx;
    // The class row must already hold its gc_key, gc_pid and name, because the code is derived
    // from the parent and gc_jm from the name. If getNewClassSN throws, commit() is not reached.
    const QString key = getSqlValue(QStringLiteral("select gc_key from jxc_goodsclass where id=?"), {classId});
    const QString name = getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where id=?"), {classId});
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn=?,gc_jm=?,gc_cid=? where id=?"),
            {getNewClassSN(key), getPyJm(name), key.toLongLong(), classId});
    tx.commit();
}

void setClassName(const QString& classId, const QString& name)
{
    // gc_jm is derived from the name and has to change with it; the code gc_sn stays, so codes of
    // subclasses built on it still fit.
    execSql(QStringLiteral("update jxc_goodsclass set gc_name=?,gc_jm=? where id=?"), {name, getPyJm(name), classId});
}

} // namespace velko
