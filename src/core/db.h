#pragma once
// Database access: the account-set connection, the catalogue connection and
// the small set of helpers every part of the program talks SQL through.
//
// Every value typed by a person, read from a file or copied from another
// record enters SQL as a bound parameter ("?" placeholders, `params` in
// order); SQL text is built only from the code's own names and numbers.
// Errors throw DbError; none is swallowed except where a routine says so.
#include "platform/numtext.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

struct sqlite3;
class QSqlField;

namespace velko {

using SqlParams = QVariantList;

// The two engines: SQLite files for one PC (the default), a PostgreSQL
// server for account sets that several PCs share.
enum class SqlDialect { SQLite, PostgreSQL };

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    // A statement the engine refused: `message` is the engine's text, which
    // the operator sees; the statement and its bound values are kept apart
    // for the error log.
    DbError(const QString& message, const QString& sql, const SqlParams& params);
    QString message() const { return QString::fromUtf8(what()); }
    const QString& sql() const { return m_sql; }
    const SqlParams& params() const { return m_params; }

private:
    QString m_sql;
    SqlParams m_params;
};

// SQLite's words on a failure with result `code`: a full disk and an I/O
// failure are said in Chinese (the operator can mend them, and the books are
// whole); other codes keep the engine's text.
QString sqliteErrorText(int code, const QString& engineText);

// Connection names (the old data module's names, kept for recognisability).
inline constexpr const char* kMainConnection = "ADOConn";
inline constexpr const char* kZtConnection = "ADOConnZT";

// The account-set connection; throws when it is not open.
QSqlDatabase mainDb();
// The catalogue connection; throws when it is not open.
QSqlDatabase ztDb();

// The engine of a connection, and of the account-set connection.
SqlDialect dialectOf(const QSqlDatabase& db);
SqlDialect currentDialect();

// Connects the account-set connection to programDir()/data/<fileName>, or,
// with a server configured (dbserver.h), to the account set's database on
// it. The file or database must exist; a read-only file is made writable first.
void openDatabase(const QString& fileName);
// Connects the account-set connection to a full path; with `create`, a
// missing file becomes a new empty database.
void openDatabasePath(const QString& path, bool create = false);
// Full path of the open account-set database, empty when none. On a server
// the path the file would have (data/ + the catalogue's file name), so that
// callers compare account sets the same way on both engines.
QString currentDatabasePath();
void closeDatabase();

// Connects the catalogue connection to programDir()/data/codeinfo.dll, or
// to the catalogue database of the configured server.
void openZtDatabase(bool create = false);
void closeZtDatabase();

// Runs a statement on `db` and gives the query positioned before its first
// row (forward only); throws on failure.
QSqlQuery runSql(QSqlDatabase db, const QString& sql, const SqlParams& params = {});
// Runs a statement without a result set.
void execSql(const QString& sql, const SqlParams& params = {});
// Same, returning the number of rows changed.
int execSqlRows(const QString& sql, const SqlParams& params = {});
void execSqlOn(QSqlDatabase db, const QString& sql, const SqlParams& params = {});

// First field of the first row as text; empty for no row or NULL. Bit
// columns give "True"/"False", numbers their shortest text ("3", "2.5").
QString getSqlValue(const QString& sql, const SqlParams& params = {});
QString getSqlValueZT(const QString& sql, const SqlParams& params = {});
QString getSqlValueOn(QSqlDatabase db, const QString& sql, const SqlParams& params = {});
// First field of the first row as a number; 0 for no row, NULL or text that is no number.
double getSqlNumber(const QString& sql, const SqlParams& params = {});

// Drops a table when it exists; a missing table is no error. DbError, and
// nothing dropped, unless `table` is a plain SQL name.
void dropTableIfExists(const QString& table);
bool tableExists(const QString& table, QSqlDatabase db = mainDb());
bool columnExists(const QString& table, const QString& column, QSqlDatabase db = mainDb());

// Inserts one row into `table`: `columns` (the code's own names) get
// `values`, bound in their order.
void insertRow(const QString& table, const QStringList& columns, const SqlParams& values);

// The id the last INSERT on the account-set connection assigned.
qint64 lastInsertId();

// A prepared statement for loops: prepare once, bind and run many times.
QSqlQuery prepareSql(const QString& sql, QSqlDatabase db = mainDb());
// Binds `params` in order and runs `q`; throws on failure.
void execPrepared(QSqlQuery& q, const SqlParams& params = {});

// True for a yes/no column (read as "True"/"False"): BOOLEAN on SQLite,
// SMALLINT on PostgreSQL, where the schema uses that type for bits only.
bool isBitField(const QSqlField& f);

// Number of a text the way the program reads typed amounts: empty or
// malformed text is 0.
double textNum(const QString& s);

// Rounds to d decimals after adding 0.000000001, halves away from zero; d
// outside 0..8 counts as 2. The same rule is the SQL function roundrule(x, d).
double roundRule(double v, int d);

// The SQL functions the program's SQL relies on (datediff, isnumeric, len,
// mid, val, roundrule; instr and group_concat are SQLite's own); registered on every SQLite connection; on
// PostgreSQL they are functions of the database, made with the schema.
// left/right are SQLite keywords: write substr(x,1,n).
void registerSqlFunctions(QSqlDatabase db);
// The statements that make the same functions on a PostgreSQL database.
QStringList serverFunctionSql();
// Makes them (and the case-blind text type) on a server database when
// missing; nothing on SQLite.
void ensureServerFunctions(QSqlDatabase db);

// Serialises postings of one goods in one warehouse between PCs sharing a
// server: waits until no other connection's open operation holds the pair,
// and holds it until this operation ends. On SQLite the write lock of the
// open transaction serialises already; nothing to do. Call inside a Transaction.
void lockGoodsWarehouse(const QString& gSn, const QString& ckSn, QSqlDatabase db = mainDb());

// The SQLite handle beneath a connection (for the backup API and tight
// loops); nullptr on another engine.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// One business operation: begins on construction, rolls back unless
// committed. Guards nest: an inner guard joins the outer one, and an inner
// guard left uncommitted makes the whole operation roll back.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db = mainDb());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    bool isOuter() const { return m_outer; }

private:
    QString m_connection;
    bool m_outer = false;
    bool m_done = false;
};

// True while a transaction is open on the connection.
bool inTransaction(QSqlDatabase db = mainDb());

} // namespace velko
