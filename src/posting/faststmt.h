#pragma once
// A prepared statement for the hot loops of the ledger walks and postings.
// On SQLite it drives the library directly: for one-row statements the Qt
// layer costs more than the statement itself. On any other driver it falls
// back to QSqlQuery with the same calls. Values are always bound, never
// spliced into the SQL text. Errors throw DbError.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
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
    bool isNull(int col) const;
    // Ends the current result early so the statement can run again.
    void finish();

private:
    void check(int rc) const;
    void run(const QVariant* begin, const QVariant* end);
    QString m_sql;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_pendingRow = false; // the first step of a select already fetched a row
    bool m_started = false;
    std::unique_ptr<QSqlQuery> m_q; // fallback
};

} // namespace velko
