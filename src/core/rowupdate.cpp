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

// On a server a statement of VALUES lists costs more to parse and plan than
// to run, and the planner joins it by hashing the whole table. There each
// column travels as one array instead (`unnest`), and the rows to change
// are found by the primary key first.
bool arrays() { return currentDialect() == SqlDialect::PostgreSQL; }

// Rows per statement of the array form: the statement's size, not the number
// of bound values, is what limits it.
constexpr size_t kArrayRows = 5000;

void appendArrayElement(QString& s, const QVariant& v)
{
    if (v.isNull()) {
        s += QLatin1String("NULL");
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 digits give the same double back.
        s += QString::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        s += QString::number(v.toLongLong());
        break;
    case QMetaType::Bool:
        s += v.toBool() ? QLatin1Char('1') : QLatin1Char('0');
        break;
    default: {
        // Quoted, so that no text reads as NULL, a comma or a brace.
        QString t = v.toString();
        t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        t.replace(QLatin1Char('"'), QLatin1String("\\\""));
        s += QLatin1Char('"') + t + QLatin1Char('"');
        break;
    }
    }
}

// One column of rows [start, end) as an array literal of the server's.
QString arrayLiteral(const std::vector<std::vector<QVariant>>& rows, size_t start, size_t end, int col)
{
    QString s;
    s.reserve(int(end - start) * 12 + 2);
    s += QLatin1Char('{');
    for (size_t i = start; i < end; ++i) {
        if (i > start)
            s += QLatin1Char(',');
        appendArrayElement(s, rows[i][size_t(col)]);
    }
    s += QLatin1Char('}');
    return s;
}

// `unnest(cast(? as t1[]),...) with ordinality as v(c1,...,n)` of the
// columns' types (taken from the first row's values); `names` gets c1,...
QString unnestOf(const std::vector<QVariant>& first, QString* names = nullptr)
{
    QString args, cols;
    for (size_t i = 0; i < first.size(); ++i) {
        if (i) {
            args += QLatin1Char(',');
            cols += QLatin1Char(',');
        }
        args += QStringLiteral("cast(? as %1[])").arg(castOf(first[i]));
        cols += QStringLiteral("c%1").arg(i + 1);
    }
    if (names)
        *names = cols;
    return QStringLiteral("unnest(%1) with ordinality as v(%2,n)").arg(args, cols);
}

// Runs `sql` over the rows kArrayRows at a time, a column to a bound array;
// `idColumn` >= 0 binds that column once more at the end (the key the
// statement finds its rows by).
void inArrays(const std::vector<std::vector<QVariant>>& rows, const QString& sql, int idColumn)
{
    if (rows.empty())
        return;
    const int cols = int(rows.front().size());
    for (size_t start = 0; start < rows.size(); start += kArrayRows) {
        const size_t end = std::min(rows.size(), start + kArrayRows);
        SqlParams params;
        for (int c = 0; c < cols; ++c)
            params << arrayLiteral(rows, start, end, c);
        if (idColumn >= 0)
            params << params.at(idColumn);
        execSql(sql, params);
    }
}

// update ... from unnest(...): column 1 of `ordered` is the id.
void updateByArrays(const QString& table, const QStringList& columns, const std::vector<std::vector<QVariant>>& ordered)
{
    QString set;
    for (int i = 0; i < columns.size(); ++i) {
        if (i)
            set += QLatin1Char(',');
        set += QStringLiteral("%1=v.c%2").arg(columns.at(i)).arg(i + 2);
    }
    inArrays(ordered,
             QStringLiteral("update %1 set %2 from %3 where %1.id=v.c1 and %1.id=any(cast(? as bigint[]))")
                 .arg(table, set, unnestOf(ordered.front())),
             0);
}

} // namespace

BoundRows boundRows(const std::vector<std::vector<QVariant>>& rows, size_t start, size_t end)
{
    BoundRows b;
    if (start >= end)
        return b;
    const std::vector<QVariant>& first = rows[start];
    if (arrays()) {
        QString names;
        const QString from = unnestOf(first, &names);
        b.sql = QStringLiteral("(select %1 from %2)").arg(names, from);
        for (int c = 0; c < int(first.size()); ++c)
            b.params << arrayLiteral(rows, start, end, c);
        return b;
    }
    QString cols, row;
    for (size_t i = 0; i < first.size(); ++i) {
        cols += QStringLiteral("%1column%2 as c%2").arg(i ? QStringLiteral(",") : QString()).arg(i + 1);
        row += i ? QStringLiteral(",?") : QStringLiteral("(?");
    }
    row += QLatin1Char(')');
    QString values;
    values.reserve(int((end - start) * size_t(row.size() + 1)));
    for (size_t i = start; i < end; ++i) {
        if (i > start)
            values += QLatin1Char(',');
        values += row;
        for (const QVariant& v : rows[i])
            b.params << v;
    }
    b.sql = QStringLiteral("(select %1 from (values %2))").arg(cols, values);
    return b;
}

size_t boundRowsPerStatement(int columns)
{
    return arrays() ? kArrayRows : size_t(std::max(1, kValuesPerStatement / std::max(1, columns)));
}

QString serverArrayText(const QVariantList& values)
{
    QString s = QStringLiteral("{");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        appendArrayElement(s, values.at(i));
    }
    s += QLatin1Char('}');
    return s;
}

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
    if (arrays()) {
        updateByArrays(table, columns, ordered);
        return;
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
    if (rows.empty())
        return;
    if (arrays()) {
        QString names;
        const QString from = unnestOf(rows.front(), &names);
        // In the order given, so the ids follow it.
        inArrays(rows,
                 QStringLiteral("insert into %1 (%2) select %3 from %4 order by v.n")
                     .arg(table, columns.join(QLatin1Char(',')), names, from),
                 -1);
        return;
    }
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
    if (arrays()) {
        std::vector<std::vector<QVariant>> ordered;
        ordered.reserve(values.size());
        for (const auto& [id, v] : values)
            ordered.push_back({id, v});
        updateByArrays(table, {column}, ordered);
        return;
    }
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
