#include "core/db.h"

#include "core/dbserver.h"
#include "core/dbtx.h"
#include "core/firststart.h"
#include "core/sqlcount.h"
#include "core/helpers.h"
#include "core/safestr.h"
#include "platform/appdir.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <utility>
#include <cmath>
#include <sqlite3.h>
#include <unistd.h>

namespace velko {

namespace {
// A conflict was reported since the outermost operation began: a statement
// refused afterwards because the server's transaction is aborted, or an inner
// guard rolled back by it, is the same conflict and worth a retry.
thread_local bool tConflictSeen = false;
// The last conflict was a lock wait that ended (not a deadlock).
thread_local bool tLockWaitEnded = false;
qint64 gStatements = 0;
SqlTraceHook gTraceHook = nullptr;
} // namespace

qint64 sqlStatementCount() { return gStatements; }
void countSqlStatement() { ++gStatements; }
void setSqlTraceHook(SqlTraceHook hook) { gTraceHook = hook; }
SqlTraceHook sqlTraceHook() { return gTraceHook; }

namespace {
// Times what it encloses for the trace hook, when one is set.
class TraceTimer {
public:
    explicit TraceTimer(const QString& sql) : m_sql(gTraceHook ? &sql : nullptr)
    {
        if (m_sql)
            m_t.start();
    }
    ~TraceTimer()
    {
        if (m_sql && gTraceHook)
            gTraceHook(*m_sql, m_t.nsecsElapsed());
    }
    TraceTimer(const TraceTimer&) = delete;
    TraceTimer& operator=(const TraceTimer&) = delete;

private:
    const QString* m_sql;
    QElapsedTimer m_t;
};
} // namespace

DbError::DbError(const QString& message) : std::runtime_error(message.toStdString()) {}

DbError::DbError(const QString& message, const QString& sql, const SqlParams& params)
    : std::runtime_error(message.toStdString()), m_sql(sql), m_params(params)
{
}

DbConflict::DbConflict(const QString& message) : DbError(message) { tConflictSeen = true; }

DbConflict::DbConflict(const QString& message, const QString& sql, const SqlParams& params)
    : DbError(message, sql, params)
{
    tConflictSeen = true;
}

bool isConflict(const std::exception& e) { return dynamic_cast<const DbConflict*>(&e) != nullptr; }

DbConnectionLost::DbConnectionLost(const QString& message, const QString& sql, const SqlParams& params,
                                   bool outcomeUnknown)
    : DbError(message, sql, params), m_unknown(outcomeUnknown)
{
}

const DbConnectionLost* connectionLost(const std::exception& e) { return dynamic_cast<const DbConnectionLost*>(&e); }

namespace {

struct TxState {
    int depth = 0;
    bool failed = false;
    // The locks lockKeys and lockGoodsWarehouse took in the open operation.
    QSet<QString> held;
    // lockWholeBook ran: every key is held.
    bool whole = false;
    // What tellAfterOperation keeps for the end of the operation.
    QStringList toTell;
};

// Shows what the operation that just ended kept to tell, unless a conflict
// broke it off.
void tellKept(TxState& st)
{
    const QStringList texts = std::exchange(st.toTell, {});
    if (tConflictSeen)
        return;
    for (const QString& t : texts) {
        try {
            prompt().information(kCaptionSystem, t);
        } catch (...) {
            // a box that cannot be shown changes nothing of the books
        }
    }
}

QHash<QString, TxState>& txStates()
{
    static QHash<QString, TxState> s;
    return s;
}

// The account-set file each server connection stands for.
QHash<QString, QString>& serverFiles()
{
    static QHash<QString, QString> s;
    return s;
}

// Statements run again and again on one connection (the posting locks),
// prepared once; dropped with the connection.
QHash<QString, QHash<QString, QSqlQuery>>& statementCache()
{
    static QHash<QString, QHash<QString, QSqlQuery>> s;
    return s;
}

const QString kReconnectLater = QStringLiteral("\r\n\r\n下次操作时程序将自动重新连接数据库服务器。");

QString lostText(bool inOperation)
{
    return (inOperation ? QStringLiteral("与数据库服务器的连接已中断，当前操作未完成，所有更改均已撤销。")
                        : QStringLiteral("与数据库服务器的连接已中断，当前操作未完成。"))
        + kReconnectLater;
}

const QString kLostAtCommit = QStringLiteral("与数据库服务器的连接在提交更改时中断，无法确定更改是否已保存。")
    + kReconnectLater + QStringLiteral("请先查看结果，再决定是否重做。");

bool inTransactionNamed(const QString& n)
{
    auto it = txStates().constFind(n);
    return it != txStates().constEnd() && it->depth > 0;
}

QSqlDatabase namedDb(const char* name)
{
    const QString n = QString::fromLatin1(name);
    if (!QSqlDatabase::contains(n))
        throw DbError(QStringLiteral("数据库连接 %1 未打开").arg(n));
    QSqlDatabase db = QSqlDatabase::database(n, false);
    if (db.isOpen())
        return db;
    if (!serverFiles().contains(n))
        throw DbError(QStringLiteral("数据库连接 %1 未打开").arg(n));
    // The server ended the session. Within an operation its writes are gone
    // with it: the operation must fail, not go on in a new session.
    if (inTransactionNamed(n))
        throw DbConnectionLost(lostText(true), {}, {}, false);
    statementCache().remove(n);
    QString why;
    if (!reopenServerConnection(db, &why))
        throw DbConnectionLost(QStringLiteral("无法连接数据库服务器，当前操作未进行。\r\n\r\n请检查网络连接和服务器是否已启动；"
                                              "下次操作时程序将再次尝试连接。"),
                               QStringLiteral("connect: ") + why.simplified(), {}, false);
    return db;
}

void closeNamed(const char* name)
{
    const QString n = QString::fromLatin1(name);
    if (!QSqlDatabase::contains(n))
        return;
    // The prepared statements go before their connection closes.
    statementCache().remove(n);
    {
        QSqlDatabase db = QSqlDatabase::database(n, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(n);
    txStates().remove(n);
    serverFiles().remove(n);
}

void openServerNamed(const char* name, const QString& dbName, const QString& fileName, bool create)
{
    closeNamed(name);
    if (create && !serverDatabaseExists(dbName))
        createServerDatabase(dbName);
    openServerConnection(QString::fromLatin1(name), dbName, fileName);
    serverFiles().insert(QString::fromLatin1(name), fileName);
}

void openNamed(const char* name, const QString& path, bool create)
{
    closeNamed(name);
    QFileInfo fi(path);
    const DbFileKind kind = QLatin1String(name) == QLatin1String(kZtConnection) ? DbFileKind::Catalogue
                                                                                 : DbFileKind::AccountSet;
    // A file behind a folder the user may not enter is not missing: that is said as a problem of rights.
    if (!fi.exists() && !create)
        throw ProgramFileError(
            {::access(QFile::encodeName(path).constData(), F_OK) != 0 && errno == EACCES ? FileProblem::NotWritable
                                                                                          : FileProblem::Missing,
             path, kind, {}});
    if (fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner)) {
        // A read-only database cannot take a single posting; make it writable
        // as the program always did. Failure here surfaces at the first write.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    if (create)
        QDir().mkpath(fi.absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(name));
    db.setDatabaseName(path);
    // Several copies of the program may share one file: wait for a lock rather than fail.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
    // Only a file that is not ours is named in the engine's words: they name
    // the books, which ends the program. Rights, room and locks are said as
    // the start-up check says them, and the program goes on.
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        closeNamed(name);
        const FileProblem p = diagnoseDatabaseFile(path, kind, e.nativeErrorCode().toInt(), e.databaseText());
        if (p.kind != FileProblem::NotOurs)
            throw ProgramFileError(p);
        throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(QDir::toNativeSeparators(path), e.text()));
    }
    // SQLite falls back to reading a file it may not write (an immutable
    // file, a read-only share); the refusal would come only at the first
    // posting, in the engine's words.
    if (sqlite3_db_readonly(sqliteHandle(db), "main") == 1) {
        db = QSqlDatabase();
        closeNamed(name);
        throw ProgramFileError(diagnoseDatabaseFile(path, kind, SQLITE_READONLY));
    }
    QSqlQuery q(db);
    // The first statement reads the file header, so a foreign file fails
    // here; so does a disk without room for the -shm file, which is no
    // fault of the file.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"))) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        closeNamed(name);
        const FileProblem p = diagnoseDatabaseFile(path, kind, e.nativeErrorCode().toInt(), e.databaseText());
        if (p.kind != FileProblem::NotOurs)
            throw ProgramFileError(p);
        throw DbError(QStringLiteral("数据库格式不可识别 %1：%2").arg(QDir::toNativeSeparators(path), e.text()));
    }
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Large approvals re-walk ledger rows scattered over the whole file: a
    // cache and a memory map that hold books of a few hundred MB.
    q.exec(QStringLiteral("PRAGMA cache_size=-262144"));
    q.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    // The log is folded back into the file at an idle moment, not inside
    // the commit of whichever operation happens to cross the threshold; a
    // large limit stays as the backstop when no idle moment comes.
    q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=50000"));
    registerSqlFunctions(db);
}

// The engine's own words on a failed statement. PostgreSQL's text goes on
// with the statement itself ("LINE 1: ..."), which is the log's business,
// not the operator's: only the lines before it are kept.
QString queryErrorText(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    if (!q.driver() || q.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return sqliteErrorText(e.nativeErrorCode().toInt(), e.text().trimmed());
    QStringList kept;
    for (const QString& line : e.databaseText().split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("LINE ")))
            break;
        kept << line.trimmed();
    }
    QString t = kept.join(QLatin1Char(' ')).trimmed();
    if (t.startsWith(QLatin1String("ERROR:")))
        t = t.mid(6).trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

// Deadlock, serialisation failure or a lock not granted on a server, a busy
// or locked file on SQLite: another connection was in the way.
bool isConflictError(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    const QString code = e.nativeErrorCode();
    if (q.driver() && q.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
        if (code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03"))
            return true;
        // "current transaction is aborted": after a conflict someone swallowed.
        return code == QLatin1String("25P02") && tConflictSeen;
    }
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok && ((n & 0xff) == 5 || (n & 0xff) == 6); // SQLITE_BUSY, SQLITE_LOCKED
}

// The session of a server connection ended under the statement (terminated,
// server restarted, network gone): libpq marks the connection bad.
bool isLostConnection(const QSqlQuery& q)
{
    if (!q.driver() || q.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    const QString code = q.lastError().nativeErrorCode();
    // 25P03: the server ended a session left idle inside an operation (ServerWaits).
    return !q.driver()->isOpen() || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || code == QLatin1String("57P02") || code == QLatin1String("57P03") || code == QLatin1String("25P03");
}

// True when an operation is open on the connection of `driver`.
bool inTransactionOf(const QSqlDriver* driver)
{
    for (auto it = txStates().constBegin(); it != txStates().constEnd(); ++it)
        if (it->depth > 0 && QSqlDatabase::contains(it.key())
            && QSqlDatabase::database(it.key(), false).driver() == driver)
            return true;
    return false;
}

QString lockWaitSeconds() { return QString::number((serverWaits().lockWait + 999) / 1000); }

[[noreturn]] void throwQuery(const QSqlQuery& q, const QString& sql, const SqlParams& params = {})
{
    if (isLostConnection(q))
        throw DbConnectionLost(lostText(inTransactionOf(q.driver())), sql, params, false);
    QString err = queryErrorText(q);
    if (err.isEmpty())
        err = QStringLiteral("未知错误");
    if (isConflictError(q)) {
        // The engine's words on a lock wait that ended are English and name no one.
        tLockWaitEnded = q.lastError().nativeErrorCode() == QLatin1String("55P03");
        if (tLockWaitEnded)
            err = QStringLiteral("其他电脑正在处理相同的单据、商品或往来单位，已等待%1秒仍未处理完，所有更改均已撤销。请稍后再"
                                 "试一次。")
                      .arg(lockWaitSeconds());
        throw DbConflict(err, sql, params);
    }
    throw DbError(err, sql, params);
}

// Codes compare without letter case on the server as lower() folds them in
// its C locale: ASCII letters only.
QString asciiLower(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

QString heldKey(const QString& a, const QString& b) { return asciiLower(a) + QChar(0x1f) + asciiLower(b); }

// `keysAsIs`: the texts are the program's own key lists, whose separator is a
// control character.
void bindAll(QSqlQuery& q, const SqlParams& params, bool keysAsIs = false)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        // Yes/no columns hold 0 and 1 on both engines; a bool would reach
        // PostgreSQL as TRUE, which a SMALLINT column refuses.
        if (v.typeId() == QMetaType::Bool)
            q.bindValue(i, v.toBool() ? 1 : 0);
        else if (v.typeId() == QMetaType::QString && !keysAsIs)
            q.bindValue(i, withoutControlChars(v.toString()));
        else
            q.bindValue(i, v);
    }
}

QSqlQuery& cachedQuery(QSqlDatabase db, const QString& sql)
{
    auto& perDb = statementCache()[db.connectionName()];
    auto it = perDb.find(sql);
    // A connection closed and opened again under its name has a new driver:
    // the statements prepared on the old one are gone with it.
    if (it != perDb.end() && it->driver() != db.driver()) {
        perDb.clear();
        it = perDb.end();
    }
    if (it == perDb.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throwQuery(q, sql);
        it = perDb.insert(sql, q);
    }
    return *it;
}

QSqlQuery runQuery(QSqlDatabase db, const QString& sql, const SqlParams& params, bool forwardOnly)
{
    countSqlStatement();
    const TraceTimer timer(sql);
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throwQuery(q, sql);
        return q;
    }
    if (!q.prepare(sql))
        throwQuery(q, sql, params);
    bindAll(q, params);
    if (!q.exec())
        throwQuery(q, sql, params);
    return q;
}

QString firstValueText(QSqlQuery& q)
{
    if (!q.next())
        return {};
    const QSqlField f = q.record().field(0);
    return variantText(q.value(0), isBitField(f));
}

} // namespace

QString sqliteErrorText(int code, const QString& engineText)
{
    switch (code & 0xff) {
    case 13: // SQLITE_FULL
        return QStringLiteral("磁盘空间不足，数据无法写入，本次操作没有完成，已做的更改均已撤销。"
                              "请腾出磁盘空间后重试。（%1）")
            .arg(engineText);
    case 10: // SQLITE_IOERR
        return QStringLiteral("读写数据库时磁盘出错，本次操作没有完成，已做的更改均已撤销。"
                              "请检查磁盘空间和磁盘后重试。（%1）")
            .arg(engineText);
    default:
        return engineText;
    }
}

QSqlDatabase mainDb() { return namedDb(kMainConnection); }
QSqlDatabase ztDb() { return namedDb(kZtConnection); }

SqlDialect dialectOf(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QPSQL") ? SqlDialect::PostgreSQL : SqlDialect::SQLite;
}

SqlDialect currentDialect() { return dialectOf(mainDb()); }

void openDatabase(const QString& fileName)
{
    if (onServer())
        openServerNamed(kMainConnection, serverDatabaseName(fileName), fileName, false);
    else
        openDatabasePath(programPath(QStringLiteral("data/") + fileName));
}

void openServerDatabase(const QString& dbName, const QString& fileName)
{
    openServerNamed(kMainConnection, dbName, fileName, false);
}

void openDatabasePath(const QString& path, bool create) { openNamed(kMainConnection, path, create); }

QString currentDatabasePath()
{
    const QString n = QString::fromLatin1(kMainConnection);
    if (!QSqlDatabase::contains(n))
        return {};
    QSqlDatabase db = QSqlDatabase::database(n, false);
    if (!db.isOpen())
        return {};
    if (dialectOf(db) == SqlDialect::PostgreSQL)
        return programPath(QStringLiteral("data/") + serverFiles().value(n));
    return db.databaseName();
}

void closeDatabase() { closeNamed(kMainConnection); }

void openZtDatabase(bool create)
{
    if (onServer())
        openServerNamed(kZtConnection, serverSettings().catalogue, QStringLiteral("codeinfo.dll"), create);
    else
        openNamed(kZtConnection, programPath(QStringLiteral("data/codeinfo.dll")), create);
}

QStringList serverClientArgs(const QString& connection)
{
    if (!QSqlDatabase::contains(connection))
        return {};
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen() || dialectOf(db) != SqlDialect::PostgreSQL)
        return {};
    QStringList args;
    if (!db.hostName().isEmpty())
        args << QStringLiteral("-h") << db.hostName();
    if (db.port() > 0)
        args << QStringLiteral("-p") << QString::number(db.port());
    if (!db.userName().isEmpty())
        args << QStringLiteral("-U") << db.userName();
    args << QStringLiteral("-d") << db.databaseName();
    return args;
}

QSqlQuery runSql(QSqlDatabase db, const QString& sql, const SqlParams& params)
{
    return runQuery(db, sql, params, true);
}

void closeZtDatabase() { closeNamed(kZtConnection); }

void execSqlOn(QSqlDatabase db, const QString& sql, const SqlParams& params)
{
    runQuery(db, sql, params, true);
}

void execSql(const QString& sql, const SqlParams& params) { execSqlOn(mainDb(), sql, params); }

int execSqlRows(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = runQuery(mainDb(), sql, params, true);
    return q.numRowsAffected();
}

QString getSqlValueOn(QSqlDatabase db, const QString& sql, const SqlParams& params)
{
    QSqlQuery q = runQuery(db, sql, params, true);
    return firstValueText(q);
}

QString getSqlValue(const QString& sql, const SqlParams& params) { return getSqlValueOn(mainDb(), sql, params); }

QString getSqlValueZT(const QString& sql, const SqlParams& params) { return getSqlValueOn(ztDb(), sql, params); }

double getSqlNumber(const QString& sql, const SqlParams& params)
{
    QSqlQuery q = runQuery(mainDb(), sql, params, true);
    if (!q.next())
        return 0;
    const QVariant v = q.value(0);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return textNum(v.toString());
    return v.toDouble();
}

void dropTableIfExists(const QString& table)
{
    requireSqlName(table);
    execSql(QStringLiteral("drop table if exists ") + table);
}

bool tableExists(const QString& table, QSqlDatabase db)
{
    return db.tables(QSql::Tables).contains(table, Qt::CaseInsensitive);
}

bool columnExists(const QString& table, const QString& column, QSqlDatabase db)
{
    return db.record(table).contains(column);
}

void insertRow(const QString& table, const QStringList& columns, const SqlParams& values)
{
    const QStringList marks(columns.size(), QStringLiteral("?"));
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
}

qint64 lastInsertId()
{
    // lastval(): the sequence value this session's last insert into a SERIAL key drew.
    return getSqlValue(currentDialect() == SqlDialect::PostgreSQL ? QStringLiteral("select lastval()")
                                                                  : QStringLiteral("select last_insert_rowid()"))
        .toLongLong();
}

QString codeKey(const QString& code) { return asciiLower(code); }

namespace {

// A key (two hashes of lower-case text) belongs to one of kLockBuckets
// buckets, each a one-number lock above the range of hashtext(), so no other
// lock of the program shares its number. The key's hashes k1, k2 are the
// columns of the query it is used in.
const QString kBucketOfKey =
    QStringLiteral("1099511627776+mod(mod(k1::bigint*31+k2,%1)+%1,%1)").arg(kLockBuckets);
const QString kKeysOfLists = QStringLiteral(
    "select distinct hashtext(lower(a)) as k1,hashtext(lower(b)) as k2 from "
    "unnest(string_to_array(?,chr(31)),string_to_array(?,chr(31))) as t(a,b)");

// Runs a statement of locks over lists of keys joined by chr(31): the keys
// are bound as they are, since the separator is a control character.
void execLockStatement(QSqlDatabase db, const QString& sql, const SqlParams& params)
{
    QSqlQuery& q = cachedQuery(db, sql);
    countSqlStatement();
    bindAll(q, params, true);
    if (!q.exec())
        throwQuery(q, sql, params);
    q.finish();
}

} // namespace

void lockGoodsWarehouse(const QString& gSn, const QString& ckSn, QSqlDatabase db)
{
    if (dialectOf(db) != SqlDialect::PostgreSQL)
        return;
    TxState* st = nullptr;
    if (inTransaction(db)) {
        st = &txStates()[db.connectionName()];
        if (st->whole || st->held.contains(heldKey(gSn, ckSn)))
            return;
    }
    // Codes compare without letter case, so the key is made of the lower-case
    // text. The bucket comes first, as in lockKeys; a select list runs in its order.
    const QString sql = QStringLiteral("select pg_advisory_xact_lock_shared(%1),pg_advisory_xact_lock(k1,k2) from "
                                       "(select hashtext(lower(?)) as k1,hashtext(lower(?)) as k2) k")
                            .arg(kBucketOfKey);
    QSqlQuery& q = cachedQuery(db, sql);
    countSqlStatement();
    bindAll(q, {gSn, ckSn});
    if (!q.exec())
        throwQuery(q, sql, {gSn, ckSn});
    q.finish();
    if (st)
        st->held.insert(heldKey(gSn, ckSn));
}

void lockKeys(const QVector<QPair<QString, QString>>& keys, QSqlDatabase db)
{
    if (dialectOf(db) != SqlDialect::PostgreSQL || keys.isEmpty())
        return;
    if (!inTransaction(db))
        throw DbError(QStringLiteral("lockKeys: no operation is open"));
    TxState& st = txStates()[db.connectionName()];
    if (st.whole)
        return;
    QStringList as, bs;
    QSet<QString> taken;
    const QChar sep(0x1f);
    for (const auto& [a, b] : keys) {
        // Separators cannot be in codes; a key holding one is refused rather than split.
        if (a.contains(sep) || b.contains(sep))
            throw DbError(QStringLiteral("锁定的编号无效：%1").arg(a + QLatin1Char(' ') + b));
        const QString k = heldKey(a, b);
        if (st.held.contains(k) || taken.contains(k))
            continue;
        as << a;
        bs << b;
        taken.insert(k);
    }
    if (as.isEmpty())
        return;
    // The order is that of the locks themselves, computed by the server: the
    // same for every PC whatever order the document lists its rows in. Buckets
    // come before keys, ascending each. Few keys: each key's bucket shared,
    // then the keys. Many: only their buckets, exclusive, which also stands
    // for every key in them (held from here on), so the lock table of a
    // server keeps room for a document of any size.
    const bool buckets = taken.size() > kKeysBeforeBuckets;
    const QString sql =
        buckets ? QStringLiteral("with k as (%1) select count(pg_advisory_xact_lock(b)) from "
                                 "(select distinct %2 as b from k order by 1) s")
                      .arg(kKeysOfLists, kBucketOfKey)
                : QStringLiteral("with k as (%1) select count(case when lvl=0 then pg_advisory_xact_lock_shared(b) "
                                 "else pg_advisory_xact_lock(k1,k2) end) from (select distinct 0 as lvl,%2 as b,"
                                 "0 as k1,0 as k2 from k union all select 1,0,k1,k2 from k order by 1,2,3,4) s")
                      .arg(kKeysOfLists, kBucketOfKey);
    execLockStatement(db, sql, {as.join(sep), bs.join(sep)});
    st.held.unite(taken);
}

void lockWholeBook(QSqlDatabase db)
{
    if (dialectOf(db) != SqlDialect::PostgreSQL)
        return;
    if (!inTransaction(db))
        throw DbError(QStringLiteral("lockWholeBook: no operation is open"));
    TxState& st = txStates()[db.connectionName()];
    if (st.whole)
        return;
    // The buckets of kBucketOfKey, all of them, in the order lockKeys takes them.
    const QString sql = QStringLiteral("select count(pg_advisory_xact_lock(b)) from (select 1099511627776+n as b "
                                       "from generate_series(0,%1) n order by 1) s")
                            .arg(kLockBuckets - 1);
    execSqlOn(db, sql);
    st.whole = true;
}

void lockDocuments(const QStringList& djhs, QSqlDatabase db)
{
    if (dialectOf(db) != SqlDialect::PostgreSQL || djhs.isEmpty())
        return;
    if (!inTransaction(db))
        throw DbError(QStringLiteral("lockDocuments: no operation is open"));
    TxState& st = txStates()[db.connectionName()];
    QStringList todo;
    const QChar sep(0x1f);
    for (const QString& djh : djhs) {
        if (djh.contains(sep))
            throw DbError(QStringLiteral("锁定的单据号无效：%1").arg(djh));
        const QString k = QStringLiteral("velko document") + sep + asciiLower(djh);
        if (djh.isEmpty() || st.held.contains(k))
            continue;
        todo << djh;
        st.held.insert(k);
    }
    if (todo.isEmpty())
        return;
    // Above the buckets (2^40 + n) and outside hashtext()'s range, which the
    // numbering locks use: no other lock of the program shares these numbers.
    const QString sql = QStringLiteral(
        "select count(pg_advisory_xact_lock(b)) from (select distinct 2199023255552+hashtext(lower(d))::bigint as b "
        "from unnest(string_to_array(?,chr(31))) as t(d) order by 1) s");
    try {
        execLockStatement(db, sql, {todo.join(sep)});
    } catch (const DbConflict& e) {
        if (!tLockWaitEnded)
            throw;
        // Here the program knows what it waited for.
        throw DbConflict(QStringLiteral("单据%1正由其他电脑处理，已等待%2秒仍未处理完，所有更改均已撤销。请稍后再试一次。")
                             .arg(todo.join(QStringLiteral("、")), lockWaitSeconds()),
                         e.sql(), e.params());
    }
}

void runTransaction(const std::function<void()>& work, const QString& failedText, QSqlDatabase db)
{
    if (inTransaction(db)) {
        Transaction tx(db);
        work();
        tx.commit();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            work();
            tx.commit();
            return;
        } catch (const DbConflict& e) {
            if (attempt >= kConflictTries)
                throw DbConflict(failedText
                                  + QStringLiteral("其他电脑正在同时处理相同的商品、往来单位或经手人，已自动重试%1次仍未"
                                                   "完成，所有更改均已撤销。请稍后再试一次。")
                                        .arg(kConflictTries),
                              e.sql(), e.params());
        }
        // Both PCs retrying at the same moment would meet again: a pause
        // that grows and differs between them.
        const int base = 20 << (attempt - 1);
        QThread::msleep(base + QRandomGenerator::global()->bounded(base));
    }
}

QSqlQuery prepareSql(const QString& sql, QSqlDatabase db)
{
    const QString traced = gTraceHook ? QStringLiteral("prepare: ") + sql : QString();
    const TraceTimer timer(traced);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throwQuery(q, sql);
    return q;
}

void execPrepared(QSqlQuery& q, const SqlParams& params)
{
    countSqlStatement();
    const QString traced = gTraceHook ? q.lastQuery() : QString();
    const TraceTimer timer(traced);
    bindAll(q, params);
    if (!q.exec())
        throwQuery(q, q.lastQuery(), params);
}

double textNum(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

bool isBitField(const QSqlField& f)
{
    if (f.metaType().id() == QMetaType::Bool)
        return true;
    // The driver gives PostgreSQL's type id; 21 is int2, which the schema uses only for bits.
    return f.metaType().id() == QMetaType::Int && f.typeID() == 21;
}

double roundRule(double v, int d)
{
    if (d < 0 || d > 8)
        d = 2;
    const double scale = std::pow(10.0, d);
    const double r = std::round((v + 0.000000001) * scale) / scale;
    return r == 0 ? 0.0 : r; // no "-0"
}

namespace {
// Folds the write-ahead log of `connection` into the database once the
// program has been idle for a moment after its last commit (a passive
// checkpoint: it never waits for other copies' readers). Without an event
// loop (tools, tests) nothing is scheduled; the backstop limit and closing
// the connection fold the log then.
void scheduleIdleCheckpoint(const QString& connection)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    static QHash<QString, QTimer*> timers;
    QTimer*& t = timers[connection];
    if (!t) {
        t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setInterval(1500);
        QObject::connect(t, &QTimer::timeout, [connection] {
            if (!QSqlDatabase::contains(connection) || inTransaction(QSqlDatabase::database(connection, false)))
                return;
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (db.isOpen() && sqliteHandle(db))
                QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        });
    }
    t->start(); // every commit moves the idle moment on
}
} // namespace

void lockTablesForWrite(const QStringList& tables) { lockTablesForWrite(tables, mainDb()); }

void lockTablesForWrite(const QStringList& tables, QSqlDatabase db)
{
    if (dialectOf(db) != SqlDialect::PostgreSQL || tables.isEmpty())
        return;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const QString& t : tables)
        if (!plain.match(t).hasMatch())
            throw DbError(QStringLiteral("无效的表名：%1").arg(t));
    execSqlOn(db, QStringLiteral("lock table %1 in exclusive mode").arg(tables.join(QLatin1Char(','))));
}

Transaction::Transaction(QSqlDatabase db) : m_connection(db.connectionName())
{
    TxState& st = txStates()[m_connection];
    if (st.depth == 0) {
        QSqlQuery q(db);
        // On SQLite IMMEDIATE takes the write lock at once, so two copies of
        // the program wait for each other instead of failing half-way. A
        // server locks rows as they are written.
        const QString begin = dialectOf(db) == SqlDialect::PostgreSQL ? QStringLiteral("BEGIN")
                                                                      : QStringLiteral("BEGIN IMMEDIATE");
        tConflictSeen = false;
        countSqlStatement();
        if (!q.exec(begin))
            throwQuery(q, begin);
        st.failed = false;
        st.held.clear();
        st.whole = false;
        st.toTell.clear();
        m_outer = true;
    }
    ++st.depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    auto it = txStates().find(m_connection);
    if (it == txStates().end())
        return; // connection closed under us
    --it->depth;
    if (!m_outer) {
        it->failed = true;
        return;
    }
    it->depth = 0;
    it->failed = false;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
    tellKept(*it);
}

void Transaction::commit()
{
    if (m_done)
        return;
    TxState& st = txStates()[m_connection];
    if (!m_outer) {
        --st.depth;
        m_done = true;
        return;
    }
    if (st.failed) {
        // Leave m_done unset: the destructor rolls back.
        if (QSqlDatabase::contains(m_connection) && !QSqlDatabase::database(m_connection, false).isOpen())
            throw DbConnectionLost(lostText(true), {}, {}, false);
        if (tConflictSeen)
            throw DbConflict(QStringLiteral("操作未完成，所有更改已撤销"));
        throw DbError(QStringLiteral("操作未完成，所有更改已撤销"));
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        throw DbConnectionLost(lostText(true), {}, {}, false);
    QSqlQuery q(db);
    countSqlStatement();
    const QString commitSql = QStringLiteral("COMMIT");
    {
        const TraceTimer timer(commitSql);
        if (!q.exec(commitSql)) {
            // The server may have kept the operation before the session ended.
            if (isLostConnection(q))
                throw DbConnectionLost(kLostAtCommit, commitSql, {}, true);
            throwQuery(q, commitSql);
        }
    }
    st.depth = 0;
    m_done = true;
    scheduleIdleCheckpoint(m_connection);
    tellKept(st);
}

void tellAfterOperation(const QString& text, QSqlDatabase db)
{
    if (!inTransaction(db)) {
        prompt().information(kCaptionSystem, text);
        return;
    }
    txStates()[db.connectionName()].toTell << text;
}

bool inTransaction(QSqlDatabase db)
{
    auto it = txStates().constFind(db.connectionName());
    return it != txStates().constEnd() && it->depth > 0;
}

void lockDocumentRows(const QStringList& tables, const QString& djh, QSqlDatabase db)
{
    if (dialectOf(db) != SqlDialect::PostgreSQL || tables.isEmpty())
        return;
    if (!inTransaction(db))
        throw DbError(QStringLiteral("lockDocumentRows: no operation is open"));
    // A row lock cannot stand beside an aggregate: each table's rows are
    // locked in a sub-select of their own, in id order, and only counted.
    QStringList parts;
    SqlParams params;
    for (const QString& t : tables) {
        requireSqlName(t);
        parts << QStringLiteral("(select count(*) from (select 1 from %1 where gl_djh=? order by id for update) r)").arg(t);
        params << djh;
    }
    execLockStatement(db, QStringLiteral("select ") + parts.join(QLatin1Char('+')), params);
}

} // namespace velko
