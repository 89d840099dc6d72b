/*
 * Builds a condition as SQL text beside a list of bound values. The placeholders are positional,
 * so text and values grow in the same order: andEq on a, then andNe on b, gives "a=? and b<>?"
 * with two values.
 */
#include "core/sqlwhere.h"

#include "core/helpers.h"

#include <QRegularExpression>

namespace velko {

SqlWhere& SqlWhere::add(const QString& column, const char* op, const QVariant& value)
{
    // A column name cannot be bound, so it is checked before it joins the text.
    requireSqlName(column);
    if (!m_sql.isEmpty())
        m_sql += QStringLiteral(" and ");
    m_sql += column + QLatin1String(op) + QLatin1Char('?');
    m_params << value;
    return *this;
}

SqlWhere& SqlWhere::andEq(const QString& column, const QVariant& value) { return add(column, "=", value); }
SqlWhere& SqlWhere::andNe(const QString& column, const QVariant& value) { return add(column, "<>", value); }
SqlWhere& SqlWhere::andLike(const QString& column, const QString& pattern) { return add(column, " like ", pattern); }

SqlWhere SqlWhere::fragment(const QString& condition, const SqlParams& params)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.,()=<>!+*/?\\s-]*$"));
    const QString text = condition.trimmed();
    // The allowed characters include -, / and *, so comment openers need their own test.
    if (!allowed.match(text).hasMatch() || text.contains(QLatin1String("--")) || text.contains(QLatin1String("/*")) ||
        text.count(QLatin1Char('?')) != params.size())
        throw DbError(QStringLiteral("SQL 条件无效：") + condition);
    SqlWhere w;
    w.m_sql = text;
    w.m_params = params;
    return w;
}

QString SqlWhere::clause() const { return m_sql.isEmpty() ? QString() : QStringLiteral("where ") + m_sql; }

} // namespace velko
