/*
 * Builds the shared filters of the stock reports as pieces of SQL text. The clause builders append
 * their values to the caller's `p` as they write the question marks, so a caller must add the
 * pieces to its statement in the order it calls them. A filter that is not set gives an empty
 * string and binds nothing, which lets callers join the pieces without testing them.
 */
#include "reports/reportsql.h"

#include "core/globals.h"
#include "core/listwindow.h"
#include "core/params.h"
#include "core/safestr.h"

namespace velko::reports {

QString periodStart(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString periodEnd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:00"); }

bool warehouseBound() { return gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"); }

QString keyContainsClause(const QString& alias, const QStringList& columns, const QString& key, SqlParams& p)
{
    const QString k = getSafeStr(key.trimmed());
    if (k.isEmpty())
        return {};
    // Each column has its own placeholder, so the same key is bound once per column: four columns
    // add four values.
    QStringList ors;
    for (const QString& c : columns) {
        ors << QStringLiteral("upper(%1.%2) like ?").arg(alias, c) + QLatin1String(kLikeEscape);
        p << likeEscaped(k.toUpper());
    }
    return QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

QString goodsKeyClause(const QString& alias, const GoodsFilter& f, SqlParams& p)
{
    const QStringList cols{QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("g_name"),
                           QStringLiteral("gg_name")};
    if (!f.exact)
        return keyContainsClause(alias, cols, f.key, p);
    // Equality takes wildcard characters as they are, so this branch needs neither the escaping
    // nor the escape suffix.
    const QString k = getSafeStr(f.key.trimmed());
    if (k.isEmpty())
        return {};
    QStringList ors;
    for (const QString& c : cols) {
        ors << QStringLiteral("upper(%1.%2)=?").arg(alias, c);
        p << k.toUpper();
    }
    return QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

QString bindingClause(const QString& ck, SqlParams& p)
{
    if (!warehouseBound())
        return {};
    p << likeEscaped(gOperatorSn);
    return QStringLiteral(" and ") + ck + QStringLiteral(".ck_asn like ?") + QLatin1String(kLikeEscape) + ' ';
}

QString warehouseClause(const QString& ledger, const QString& ck, const GoodsFilter& f, SqlParams& p)
{
    // A chosen warehouse replaces the binding; empty and "-1" both fall through to it.
    if (!f.ckSn.isEmpty() && f.ckSn != QLatin1String("-1")) {
        p << f.ckSn;
        return QStringLiteral(" and ") + ledger + QStringLiteral(".ck_sn=? ");
    }
    return bindingClause(ck, p);
}

QString classClause(const QString& goods, const GoodsFilter& f, SqlParams& p)
{
    if (f.classSn.isEmpty())
        return {};
    p << likePrefix(f.classSn);
    return QStringLiteral(" and ") + goods + QStringLiteral(".gc_sn like ?") + QLatin1String(kLikeEscape) + ' ';
}

QString periodClause(const QString& column, const GoodsFilter& f, SqlParams& p)
{
    // Two values for two placeholders, start first; `arg` puts the column in both places.
    p << periodStart(f.from) << periodEnd(f.to);
    return QStringLiteral(" and %1>=? and %1<=? ").arg(column);
}

QString flagIn(const QString& column, const QStringList& flags)
{
    QStringList q;
    // The flags are quoted into the text without escaping and bind nothing, so pass constants
    // only.
    for (const QString& fl : flags)
        q << QLatin1Char('\'') + fl + QLatin1Char('\'');
    return column + QStringLiteral(" in (") + q.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace velko::reports
