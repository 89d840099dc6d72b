#include "core/rowupdate.h"

#include "core/db.h"
#include "core/helpers.h"

#include <QSqlQuery>

namespace velko {

namespace {

// Rows per statement: 2 values each, well inside both engines' limits on bound values.
constexpr int kChunk = 500;

// `update T set C=v.column2 from (values (?,?),...) as v where T.id=v.column1`:
// both engines name the columns of a VALUES list column1, column2, ...; the
// casts give a server the types of the bound values.
QString chunkSql(const QString& table, const QString& column, int rows)
{
    QString sql = QStringLiteral("update %1 set %2=v.column2 from (values ").arg(table, column);
    sql.reserve(sql.size() + rows * 48 + 64);
    for (int i = 0; i < rows; ++i) {
        if (i)
            sql += QLatin1Char(',');
        sql += QLatin1String("(cast(? as bigint),cast(? as double precision))");
    }
    sql += QStringLiteral(") as v where %1.id=v.column1").arg(table);
    return sql;
}

} // namespace

void updateNumbersById(const QString& table, const QString& column, const std::vector<std::pair<qint64, double>>& values)
{
    requireSqlName(table);
    requireSqlName(column);
    if (values.empty())
        return;
    const int full = int(std::min<size_t>(values.size(), kChunk));
    QSqlQuery whole = prepareSql(chunkSql(table, column, full));
    SqlParams params;
    params.reserve(2 * full);
    for (size_t start = 0; start < values.size(); start += kChunk) {
        const size_t n = std::min<size_t>(kChunk, values.size() - start);
        params.clear();
        for (size_t i = start; i < start + n; ++i) {
            params << values[i].first << values[i].second;
        }
        if (int(n) == full) {
            execPrepared(whole, params);
        } else {
            QSqlQuery rest = prepareSql(chunkSql(table, column, int(n)));
            execPrepared(rest, params);
        }
    }
}

} // namespace velko
