/*
 * Looks up and maintains small facts about goods, units and zones, mostly with one short query
 * each, and tests permissions, texts and SQL names. Values reach the database as bound parameters.
 * The switch gCsFzdw decides in fillComDw and getDwSptm whether the table of auxiliary units is
 * consulted at all.
 */
#include "core/helpers.h"

#include "core/db.h"
#include "core/numbering.h"
#include "core/params.h"
#include "core/pinyin.h"

#include <QRegularExpression>

namespace velko {

bool checkPriceRight(const QString& param, const QString& kind)
{
    // The parameter is tested before the rights, so a column switched off stays hidden even from
    // an operator who may see every price.
    if (param == QLatin1String("0") || param == QLatin1String("False"))
        return false;
    if (kind == QLatin1String("cj"))
        return gCanSeeCbj;
    if (kind == QLatin1String("xs"))
        return gCanSeeSj;
    if (kind == QLatin1String("all"))
        return gCanSeeCbj && gCanSeeSj;
    return true;
}

void addZone(const QString& name)
{
    if (name.isEmpty())
        return;
    Transaction tx;
    // A zone already there is no failure: the guard is committed on both
    // paths, or a caller's transaction it joined would be rolled back.
    if (getSqlValue(QStringLiteral("select z_name from jxc_zone where z_name=?"), {name}).isEmpty()) {
        // Drawn only once the name is known to be missing, so a zone already there uses up no
        // number.
        const QString code = getNewSN(QStringLiteral("jxc_zone"), QStringLiteral("z_sn"));
        execSql(QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values (?,?,?,0)"),
                {code, name, getPyJm(name)});
    }
    tx.commit();
}

void fillComDw(ComboRef combo, const QString& gSn)
{
    combo->clear();
    // dsort exists only for the ordering: the base unit gets 1 and the auxiliary units 2, so the
    // base unit heads the list.
    QString sql = QStringLiteral("select dw_name from (select dw_name,1 as dsort from jxc_goods where g_sn=? ");
    SqlParams params{gSn};
    if (isParaOn(gCsFzdw)) {
        sql += QStringLiteral(" union select dw_name,2 as dsort from jxc_goodsdw where g_sn=? ");
        // The second select has a placeholder of its own, so the goods code is bound twice.
        params << gSn;
    }
    sql += QStringLiteral(") DERIVEDTBL order by dsort");
    QSqlQuery q = prepareSql(sql);
    execPrepared(q, params);
    while (q.next())
        combo->addItem(variantText(q.value(0)), std::nullopt);
    combo->setCurrentIndex(-1);
}

double getZhxs(const QString& gSn, const QString& dwName)
{
    const QString v =
        getSqlValue(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn=? and dw_name=?"), {gSn, dwName});
    return v.isEmpty() ? 1.0 : textNum(v);
}

QString getDwSptm(const QString& gSn, const QString& dwName)
{
    if (!isParaOn(gCsFzdw))
        return getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sn=?"), {gSn});
    QString tm = getSqlValue(QStringLiteral("select g_sptm from jxc_goodsdw where g_sn=? and dw_name=?"), {gSn, dwName});
    if (tm.isEmpty())
        tm = getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sn=?"), {gSn});
    if (tm.isEmpty())
        tm = getSqlValue(QStringLiteral("select g_sptm from jxc_goodstm where g_sn=? and g_sptm<>'' order by id "
                                        "limit 1"),
                         {gSn});
    return tm;
}

// With "," in "a,b,c" and n = 2 the searches hit index 1, then 3, and the result is 4; with n = 5
// the third search fails and the result is still 4.
int posOfNth(const QString& sub, const QString& text, int n)
{
    if (n <= 0 || sub.isEmpty())
        return 0;
    int found = -1;
    int from = 0;
    for (int i = 0; i < n; ++i) {
        const int at = text.indexOf(sub, from);
        if (at < 0)
            break;
        found = at;
        // Moves on by one character, not by the length of sub, so overlapping occurrences count:
        // "aa" is found twice in "aaa".
        from = at + 1;
    }
    return found + 1;
}

QString SortableSql::sql() const
{
    // A blank clause must add nothing, since a bare "order by" is a syntax error.
    return orderBy.trimmed().isEmpty() ? base : base + QStringLiteral(" order by ") + orderBy;
}

void requireSqlName(const QString& name, bool allowList)
{
    // Both patterns ask for at least one character, so an empty name throws as well.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression list(QStringLiteral("^[A-Za-z0-9_.,\\s]+$"));
    if (!(allowList ? list : plain).match(name).hasMatch())
        throw DbError(QStringLiteral("SQL 名称无效：") + name);
}

} // namespace velko
