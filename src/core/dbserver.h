#pragma once
// Account sets on a PostgreSQL server, for several PCs on one set of books.
//
// A PC is pointed at a server by the file server.ini in the program folder:
//
//   [database]
//   engine=postgresql
//   host=192.168.1.10        ; empty: libpq's default (PGHOST, local socket)
//   port=5432                ; empty: libpq's default (PGPORT, 5432)
//   user=velko               ; empty: libpq's default (PGUSER, the login name)
//   catalogue=velko_codeinfo ; the database of the account-set catalogue
//   prefix=velko_            ; account set "jxc_100002.mdb" lives in velko_jxc_100002
//
// The password is never stored by the program: libpq reads it from the
// user's password file (~/.pgpass, %APPDATA%\postgresql\pgpass.conf) or the
// environment (PGPASSWORD). Without the file, or with engine=sqlite, the
// account sets are SQLite files in data/ as always.
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace velko {

struct ServerSettings {
    bool enabled = false;
    QString host;
    int port = 0; // 0: libpq's default
    QString user;
    QString catalogue = QStringLiteral("velko_codeinfo");
    QString prefix = QStringLiteral("velko_");
};

// The settings file's path: programDir()/server.ini.
QString serverSettingsPath();
// The settings of the program folder in use (read again when the folder or the file changes).
ServerSettings serverSettings();
void writeServerSettings(const ServerSettings& s, const QString& path = serverSettingsPath());
// True when the account sets live on a server.
bool onServer();

// The server database of an account-set file name: prefix + the name
// without extension, in lower case, other characters than a-z 0-9 _ as "_"
// ("jxc.mdb" -> "velko_jxc").
QString serverDatabaseName(const QString& fileName);

// How long the program's sessions wait on a server for one another, in
// milliseconds, set on every session as it is opened. A statement waits
// `lockWait` for a lock another session holds, then its operation is broken
// off as a conflict and run again (runTransaction): the waiting PC is told
// within a minute. The server ends a session left `idleInOperation` inside an
// open operation (a PC that froze, or whose network went away), which rolls
// it back whole and frees its locks. Neither bounds a statement that works,
// however long: the server's statement_timeout is left alone.
struct ServerWaits {
    int lockWait = 8000;
    int idleInOperation = 90000;
};
ServerWaits& serverWaits();

// Opens connection `connection` to database `dbName` of the configured
// server; throws DbError naming `shownName` (the catalogue's file name) on failure.
void openServerConnection(const QString& connection, const QString& dbName, const QString& shownName);
// Makes the session of server connection `db` again, with the settings it
// was opened with, after the server ended it. False, with libpq's words in
// `error`, when the server cannot be reached.
bool reopenServerConnection(QSqlDatabase db, QString* error = nullptr);
// True when the server holds database `dbName`.
bool serverDatabaseExists(const QString& dbName);
// Creates an empty database (UTF-8, C collation: text compares and sorts as
// the embedded engine's does); nothing when it exists.
void createServerDatabase(const QString& dbName);
// Drops a database, ending other sessions on it.
void dropServerDatabase(const QString& dbName);
// Creates `dbName` as a copy of `templateName` (no session may be on the template).
void copyServerDatabase(const QString& templateName, const QString& dbName);
// Renames a database, ending the other sessions on it first (the new name
// must be free). The caller's own connections to it must be closed.
void renameServerDatabase(const QString& from, const QString& to);
// Puts database `from` in the place of `to` in one step, the database that
// was `to` renamed to `aside` (which must be free): `to` names one complete
// database throughout. Other sessions on either are ended first.
void swapServerDatabases(const QString& from, const QString& to, const QString& aside);
// Names of the server's databases beginning with `prefix`.
QStringList serverDatabases(const QString& prefix);

// First start on a server: the catalogue database with jxc_xtzt and the
// built-in account set's database with every table, where missing; leaves
// the account-set connection on the built-in set. True when anything was made.
bool ensureServerData();

// The account-set catalogue table jxc_xtzt on `db`, when missing, with the
// row of the built-in account set.
void createCatalogueTable(QSqlDatabase db);

// Connects the account-set connection to database `dbName` of the
// configured server, shown and compared as the file `fileName`.
void openServerDatabase(const QString& dbName, const QString& fileName);

// Keeps every other connection's writes to `tables` out until the open
// operation ends (reads go on): on a server an exclusive table lock, taken
// in the order given; on SQLite the write lock of the open transaction
// does it already. Call inside a Transaction.
void lockTablesForWrite(const QStringList& tables, QSqlDatabase db);
void lockTablesForWrite(const QStringList& tables);

// The server connection of `connection`: the database name and how to reach
// it, as pg_dump and psql take them (-h -p -U -d); empty for an SQLite connection.
QStringList serverClientArgs(const QString& connection);

} // namespace velko
