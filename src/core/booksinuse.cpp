#include "core/booksinuse.h"

#include "core/backupio.h"
#include "core/db.h"
#include "core/restoreowner.h"
#include "core/runningcopy.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>
#include <sqlite3.h>

namespace velko {

bool sqliteBookHeldElsewhere(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    OwnedDb db;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false; // not a book that opens: nobody works in it
    sqlite3_busy_timeout(db.db, 500);
    // Every connection of a book in WAL mode holds a shared lock on it while
    // open, so leaving WAL mode succeeds only for the one connection left.
    // The books are on their way out: the mode they are left in does not matter.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.db, "PRAGMA journal_mode=DELETE", -1, &st, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(st);
    bool held = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    if (rc == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        held = mode && QString::fromUtf8(mode).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    }
    sqlite3_finalize(st);
    return held;
}

bool serverBookHeldElsewhere(const QSqlDatabase& on, const QString& dbName, int ownPid)
{
    for (int tries = 0;; ++tries) {
        const int n = getSqlValueOn(on,
                                    QStringLiteral("select count(*) from pg_stat_activity where datname=? and "
                                                   "pid<>? and backend_type='client backend'"),
                                    {dbName, ownPid})
                          .toInt();
        if (n == 0)
            return false;
        if (tries >= 30)
            return true;
        QThread::msleep(100);
    }
}

QString bookHeldElsewhereText()
{
    return QStringLiteral("该帐套正被其他电脑或程序使用，请先在其他电脑或程序上退出本软件，然后再进行操作！");
}

namespace {

bool serverBooksInUseElsewhere()
{
    const QString dbName = getSqlValue(QStringLiteral("select current_database()"));
    const int ownPid = getSqlValue(QStringLiteral("select pg_backend_pid()")).toInt();
    // A restore of the set under way holds it too.
    const ServerRestoreOwner owner(dbName);
    return !owner.owned() || serverBookHeldElsewhere(owner.db(), dbName, ownPid);
}

// One statement on the connection's own handle; false when the engine refused it.
bool runPragma(sqlite3* db, const char* sql, QString* value = nullptr)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && value)
        *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

} // namespace

bool booksInUseElsewhere()
{
    if (inTransaction())
        throw DbError(QStringLiteral("booksInUseElsewhere: an operation is open"));
    if (currentDialect() == SqlDialect::PostgreSQL)
        return serverBooksInUseElsewhere();
    // The program's own connection holds the file as any other would.
    const QString path = currentDatabasePath();
    closeDatabase();
    const bool held = sqliteBookHeldElsewhere(path);
    openDatabasePath(path);
    return held;
}

BooksAlone::BooksAlone()
{
    if (inTransaction())
        throw DbError(QStringLiteral("BooksAlone: an operation is open"));
    if (currentDialect() == SqlDialect::PostgreSQL)
        return;
    m_sqlite = true;
    sqlite3* db = sqliteHandle(mainDb());
    QString busy;
    runPragma(db, "PRAGMA busy_timeout", &busy);
    m_busyMs = busy.toInt();
    // A connection that is there answers at once: it holds the file open.
    sqlite3_busy_timeout(db, 500);
    // Every connection of a book in WAL mode holds a shared lock on it, so
    // the lock that leaving WAL mode takes is granted only to the one
    // connection left; in exclusive locking mode it is kept until given back.
    QString mode;
    m_file = runPragma(db, "PRAGMA locking_mode=EXCLUSIVE") && runPragma(db, "PRAGMA journal_mode=DELETE", &mode)
             && mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
    if (!m_file)
        giveBack();
}

BooksAlone::~BooksAlone()
{
    if (m_file)
        giveBack();
}

void BooksAlone::giveBack()
{
    m_file = false;
    try {
        sqlite3* db = sqliteHandle(mainDb());
        // Back in WAL mode (the statement reads the file), the lock goes with the normal locking mode.
        runPragma(db, "PRAGMA locking_mode=NORMAL");
        runPragma(db, "PRAGMA journal_mode=WAL");
        sqlite3_busy_timeout(db, m_busyMs);
    } catch (...) {
        // the connection is gone: so is its lock
    }
}

bool BooksAlone::alone()
{
    if (!inTransaction())
        throw DbError(QStringLiteral("BooksAlone::alone: no operation is open"));
    if (m_sqlite)
        return m_file;
    return !serverBooksInUseElsewhere() && !otherCopyBeating();
}

} // namespace velko
