/*
 * Runs one prepared statement through one of two engines, picked once in the constructor: the
 * SQLite library when the main connection gives a handle, otherwise a QSqlQuery kept in m_q. Later
 * methods test m_q first to follow that choice. On SQLite, running a statement already takes its
 * first step, so a select's first row is parked until next() hands it out. Column values may
 * therefore be read only after next() has returned true. The list select at the end builds on this
 * class and splits long lists where the dialect needs it.
 */
#include "posting/faststmt.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/rowupdate.h"
#include "core/safestr.h"
#include "core/sqlcount.h"

#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

#include <algorithm>

namespace velko {

FastStmt::FastStmt(const QString& sql) : m_sql(sql)
{
    QSqlDatabase db = mainDb();
    m_db = sqliteHandle(db);
    if (!m_db) {
        m_q = std::make_unique<QSqlQuery>(prepareSql(sql, db));
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                                      nullptr);
    // A throw here skips the destructor, but a failed prepare leaves m_stmt null, so there is
    // nothing to finalize.
    if (rc != SQLITE_OK)
        fail(rc, nullptr, nullptr);
}

FastStmt::~FastStmt()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// Said as every other statement's failure is: the engine's refusal in the
// operator's words (a full disk in Chinese), a busy file as a conflict the
// operation is tried again for, and the statement with its values for the
// error log only.
void FastStmt::fail(int rc, const QVariant* begin, const QVariant* end) const
{
    // SQLite keeps the message for the connection's latest call, so it is read before anything
    // else runs on the connection.
    const QString text = sqliteErrorText(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
    const SqlParams params = begin ? SqlParams(begin, end) : SqlParams();
    // The low byte is the primary code. The extended code 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
    // which is SQLITE_BUSY, and so still counts as a conflict.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw DbConflict(text, m_sql, params);
    throw DbError(text, m_sql, params);
}

void FastStmt::exec(std::initializer_list<QVariant> values) { run(values.begin(), values.end()); }

void FastStmt::exec(const QVariantList& values) { run(values.constData(), values.constData() + values.size()); }

void FastStmt::run(const QVariant* begin, const QVariant* end)
{
    if (m_q) {
        execPrepared(*m_q, SqlParams(begin, end));
        return;
    }
    countSqlStatement();
    // Binding to a statement that is part-way through its rows is refused, so it is rewound first.
    // The result only repeats the last step's error and is ignored. Old bindings survive a reset:
    // give a value for each mark.
    sqlite3_reset(m_stmt);
    // Bind positions count from 1, while the column readers count from 0.
    int i = 1;
    for (const QVariant* it = begin; it != end; ++it) {
        const QVariant& v = *it;
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            check(begin, end, sqlite3_bind_double(m_stmt, i, v.toDouble()));
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            check(begin, end, sqlite3_bind_int64(m_stmt, i, v.toLongLong()));
            break;
        default:
            if (v.isNull()) {
                check(begin, end, sqlite3_bind_null(m_stmt, i));
            } else {
                const QByteArray t = withoutControlChars(v.toString()).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes; t is gone before the step below
                // reads them.
                check(begin, end, sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT));
            }
            break;
        }
        ++i;
    }
    const int rc = sqlite3_step(m_stmt);
    // For a select this step has already fetched a row. It is held for next(), which would
    // otherwise skip it.
    if (rc == SQLITE_ROW) {
        m_pendingRow = true;
        m_started = false;
        return;
    }
    m_pendingRow = false;
    m_started = false; // no rows: next() must not run the statement again
    if (rc != SQLITE_DONE)
        fail(rc, begin, end);
    // Rewinding at once ends the statement's hold on the database instead of waiting for the next
    // run.
    sqlite3_reset(m_stmt);
}

bool FastStmt::next()
{
    if (m_q)
        return m_q->next();
    if (m_pendingRow) {
        m_pendingRow = false;
        m_started = true;
        return true;
    }
    // Stepping a finished statement would start it over from the first row, so the end is
    // remembered.
    if (!m_started)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    m_started = false;
    // The bound values were not kept after exec, so the error carries the SQL alone.
    if (rc != SQLITE_DONE)
        fail(rc, nullptr, nullptr);
    sqlite3_reset(m_stmt);
    return false;
}

double FastStmt::num(int col) const
{
    if (m_q) {
        const QVariant v = m_q->value(col);
        return v.isNull() ? 0.0 : v.toDouble();
    }
    // Text is parsed by textNum rather than by SQLite's own conversion; a NULL falls through and
    // reads as 0.
    if (sqlite3_column_type(m_stmt, col) == SQLITE_TEXT)
        return textNum(text(col));
    return sqlite3_column_double(m_stmt, col);
}

qint64 FastStmt::int64(int col) const
{
    if (m_q)
        return m_q->value(col).toLongLong();
    return sqlite3_column_int64(m_stmt, col);
}

QString FastStmt::text(int col) const
{
    if (m_q)
        return variantText(m_q->value(col));
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    // The byte count is asked for after the text call, so it is the length of the UTF-8 form.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col)) : QString();
}

QByteArray FastStmt::blob(int col) const
{
    if (m_q)
        return m_q->value(col).toByteArray();
    const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
    // SQLite gives a null pointer for an empty blob as well as for NULL; isNull() tells the two
    // apart.
    return p ? QByteArray(p, sqlite3_column_bytes(m_stmt, col)) : QByteArray();
}

bool FastStmt::isNull(int col) const
{
    if (m_q)
        return m_q->value(col).isNull();
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

void FastStmt::finish()
{
    if (m_q) {
        m_q->finish();
        return;
    }
    m_pendingRow = false;
    m_started = false;
    sqlite3_reset(m_stmt);
}

namespace {

// A list of codes or ids goes to SQLite this many at a time.
constexpr int kListChunk = 400;

// marks(3) gives "?,?,?", five characters of the six reserved.
QString marks(qsizetype n)
{
    QString s;
    s.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

} // namespace

void selectByList(const QString& sql, const QString& column, ListOf kind, const QVariantList& before,
                  const QVariantList& values, const std::function<void(FastStmt&)>& row)
{
    if (values.isEmpty())
        return;
    if (currentDialect() == SqlDialect::PostgreSQL) {
        // The values of `before` are bound first, so their marks must stand ahead of %1 in `sql`.
        FastStmt q(sql.arg(QStringLiteral("%1=any(cast(? as %2[]))")
                               .arg(column, kind == ListOf::Ids ? QStringLiteral("bigint") : QStringLiteral("citext"))));
        q.exec(before + QVariantList{serverArrayText(values)});
        while (q.next())
            row(q);
        return;
    }
    // A list of 900 values runs as 400, 400 and 100. A value repeated in two parts brings its rows
    // twice, and an aggregate in `sql` is worked out per part.
    for (qsizetype start = 0; start < values.size(); start += kListChunk) {
        const qsizetype n = std::min<qsizetype>(kListChunk, values.size() - start);
        // The number of marks is part of the SQL text, so the statement is prepared anew for each
        // part.
        FastStmt q(sql.arg(QStringLiteral("%1 in (%2)").arg(column, marks(n))));
        q.exec(before + values.mid(start, n));
        while (q.next())
            row(q);
    }
}

} // namespace velko
