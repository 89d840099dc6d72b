#include "core/rowupdate.h"

#include "core/db.h"
#include "core/helpers.h"

#include <QSqlQuery>
#include <algorithm>
#include <functional>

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

// Bound values per statement of the many-column forms.
constexpr int kValuesPerStatement = 3000;

QString castOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("double precision");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QStringLiteral("bigint");
    default:
        return QStringLiteral("text");
    }
}

// Runs `sqlFor(n)` over the rows n at a time, the statement of a full chunk prepared once.
void inChunks(const std::vector<std::vector<QVariant>>& rows, int perRow,
              const std::function<QString(int)>& sqlFor)
{
    if (rows.empty())
        return;
    const int chunk = std::max(1, kValuesPerStatement / std::max(1, perRow));
    const int full = int(std::min<size_t>(rows.size(), size_t(chunk)));
    QSqlQuery whole = prepareSql(sqlFor(full));
    SqlParams params;
    for (size_t start = 0; start < rows.size(); start += size_t(chunk)) {
        const size_t n = std::min<size_t>(size_t(chunk), rows.size() - start);
        params.clear();
        params.reserve(int(n) * perRow);
        for (size_t i = start; i < start + n; ++i)
            for (const QVariant& v : rows[i])
                params << v;
        if (int(n) == full) {
            execPrepared(whole, params);
        } else {
            QSqlQuery rest = prepareSql(sqlFor(int(n)));
            execPrepared(rest, params);
        }
    }
}

} // namespace

void updateRowsById(const QString& table, const QStringList& columns, const std::vector<std::vector<QVariant>>& rows)
{
    requireSqlName(table);
    for (const QString& c : columns)
        requireSqlName(c);
    if (rows.empty())
        return;
    // The casts give a server the types of the bound values; the last value of a row is its id.
    QString row = QStringLiteral("(cast(? as bigint)");
    QString set;
    for (int i = 0; i < columns.size(); ++i) {
        row += QStringLiteral(",cast(? as %1)").arg(castOf(rows.front().at(i)));
        if (i)
            set += QLatin1Char(',');
        set += QStringLiteral("%1=v.column%2").arg(columns.at(i)).arg(i + 2);
    }
    row += QLatin1Char(')');
    // The id goes first in the statement, last in the caller's rows.
    std::vector<std::vector<QVariant>> ordered;
    ordered.reserve(rows.size());
    for (const auto& r : rows) {
        std::vector<QVariant> o;
        o.reserve(r.size());
        o.push_back(r.back());
        o.insert(o.end(), r.begin(), r.end() - 1);
        ordered.push_back(std::move(o));
    }
    inChunks(ordered, int(columns.size()) + 1, [&](int n) {
        QString sql = QStringLiteral("update %1 set %2 from (values ").arg(table, set);
        for (int i = 0; i < n; ++i) {
            if (i)
                sql += QLatin1Char(',');
            sql += row;
        }
        sql += QStringLiteral(") as v where %1.id=v.column1").arg(table);
        return sql;
    });
}

void insertRows(const QString& table, const QStringList& columns, const std::vector<std::vector<QVariant>>& rows)
{
    requireSqlName(table);
    for (const QString& c : columns)
        requireSqlName(c);
    QString row = QStringLiteral("(");
    for (int i = 0; i < columns.size(); ++i)
        row += i ? QStringLiteral(",?") : QStringLiteral("?");
    row += QLatin1Char(')');
    inChunks(rows, int(columns.size()), [&](int n) {
        QString sql = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(',')));
        for (int i = 0; i < n; ++i) {
            if (i)
                sql += QLatin1Char(',');
            sql += row;
        }
        return sql;
    });
}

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
