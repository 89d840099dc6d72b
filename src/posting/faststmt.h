#pragma once
// A prepared statement for the hot loops of the ledger walks and postings.
// On SQLite it drives the library directly: for one-row statements the Qt
// layer costs more than the statement itself. On any other driver it falls
// back to QSqlQuery with the same calls. Values are always bound, never
// spliced into the SQL text. Errors throw DbError (DbConflict for a busy
// file), worded as every other statement's.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace velko {

class FastStmt {
public:
    explicit FastStmt(const QString& sql);
    ~FastStmt();
    FastStmt(const FastStmt&) = delete;
    FastStmt& operator=(const FastStmt&) = delete;

    // Binds the values in order (double, qint64/int, QString) and runs the
    // statement; for a select, read the rows with next().
    void exec(std::initializer_list<QVariant> values);
    void exec(const QVariantList& values);
    bool next();
    // Column values of the current row; NULL reads as 0 or empty.
    double num(int col) const;
    qint64 int64(int col) const;
    QString text(int col) const;
    QByteArray blob(int col) const;
    bool isNull(int col) const;
    // Ends the current result early so the statement can run again.
    void finish();

private:
    void check(const QVariant* begin, const QVariant* end, int rc) const
    {
        if (rc != 0)
            fail(rc, begin, end);
    }
    // Throws DbError for result `rc`, with the values bound, when given, for the log.
    [[noreturn]] void fail(int rc, const QVariant* begin, const QVariant* end) const;
    void run(const QVariant* begin, const QVariant* end);
    QString m_sql;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_pendingRow = false; // the first step of a select already fetched a row
    bool m_started = false;
    std::unique_ptr<QSqlQuery> m_q; // fallback
};

// What a list of codes or ids is compared as.
enum class ListOf { Codes, Ids };

// Runs `sql` (holding "%1" for "column is one of `values`"), `before` bound
// ahead of the list, handing every row to `row`. On SQLite the list goes a
// few hundred marks at a time (order clauses hold within each part); on a
// server it is one bound array: a statement of hundreds of marks costs more
// to parse and plan there than to run.
void selectByList(const QString& sql, const QString& column, ListOf kind, const QVariantList& before,
                  const QVariantList& values, const std::function<void(FastStmt&)>& row);

} // namespace velko
