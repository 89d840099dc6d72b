/*
 * Gives each test its own books, on SQLite or on a PostgreSQL server as VELKO_TEST_ENGINE says,
 * and the means to inspect and disturb them. A fixture makes a temporary program folder; the one
 * with books fills it from a template built once and copied by later processes, then opens the
 * books and logs in. Tearing down closes the databases before it drops them or deletes the folder.
 * Other helpers stage trouble: failing triggers, unreadable tables, a second connection, or the
 * test program started again as a second process. The program folder, the open databases, the
 * operator globals and the server prefix are process-wide, so tests within one process must run
 * one after another.
 */
#include "fixture.h"

#include "core/backup.h"
#include "core/db.h"
#include "core/dbserver.h"
#include "core/dbtx.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/schema.h"
#include "core/runningcopy.h"
#include "platform/appdir.h"

#include <QCoreApplication>
#include <cmath>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

namespace velko::test {

// Returns the rows as text, one line a row with fields joined by '|', so that whole results
// compare as one string. Nothing is escaped: a '|' or line break inside a value looks like a
// separator. Without an "order by" in the statement the line order is up to the engine.
QString queryRows(const QString& sql, const SqlParams& p)
{
    QSqlQuery q = prepareSql(sql);
    execPrepared(q, p);
    QStringList out;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Fractions are printed alike however the driver delivers them: the double 12.5 and
            // the text "12.5" both give 12.500000, while the integer 12 stays 12. Text counts as a
            // number only if it has a point and parses whole, so a code such as "1.10" is
            // rewritten too.
            bool isNum = false;
            const double d = v.toDouble(&isNum);
            const bool real = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ||
                              (v.typeId() == QMetaType::QString && v.toString().contains('.'));
            f << (isNum && real ? QString::number(d, 'f', 6) : v.toString());
        }
        out << f.join('|');
    }
    return out.join('\n');
}

// Scans the existing schema tables and lists offenders as table.column=value; an empty list means
// none. Only values the driver returns as doubles are judged, not integers or decimals delivered
// as text.
QStringList numbersOutOfRange()
{
    QStringList out;
    for (const QString& t : schemaTableOrder()) {
        if (!tableExists(t))
            continue;
        QSqlQuery q = runSql(mainDb(), QStringLiteral("select * from %1").arg(t), {});
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant v = q.value(c);
                // Written as a negated <= so that NaN, for which every comparison is false, is
                // reported as well.
                if (v.typeId() == QMetaType::Double && !(std::fabs(v.toDouble()) <= 99999999999.99))
                    out << t + QLatin1Char('.') + q.record().fieldName(c) + QLatin1Char('=') + QString::number(v.toDouble());
            }
    }
    return out;
}

// Maps each existing schema table to its rows as text, ordered by id, so that two snapshots taken
// around an action can be compared directly or table by table.
QMap<QString, QString> booksSnapshot()
{
    QMap<QString, QString> out;
    for (const QString& t : schemaTableOrder())
        if (tableExists(t))
            out.insert(t, queryRows(QStringLiteral("select * from %1 order by id").arg(t)));
    return out;
}


namespace {

// Building 174 tables costs more than most tests: every test runs in a
// process of its own, so the first process of a test program builds the
// account set once into the temporary folder and every later one copies it.
// The folder is named after the program's file as built (path, size, time),
// so a rebuild makes a new one and removes the copies of earlier builds.
QString templateBooks()
{
    // Remembered for the life of the process, so that the folder is checked or built once.
    static QString file;
    if (!file.isEmpty())
        return file;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString family = QStringLiteral("velko-test-books-")
        + QString::fromLatin1(QCryptographicHash::hash(exe.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(12));
    const QString stamp = QStringLiteral("%1-%2").arg(exe.size()).arg(exe.lastModified().toMSecsSinceEpoch());
    QDir tmp(QDir::tempPath());
    const QString name = family + QLatin1Char('-') + stamp;
    const QString data = tmp.filePath(name) + QStringLiteral("/data");
    // The folder alone is no proof: both the books and the catalogue must be there.
    const auto complete = [&] {
        return QFileInfo::exists(data + QStringLiteral("/jxc.mdb")) && QFileInfo::exists(data + QStringLiteral("/codeinfo.dll"));
    };
    if (!complete()) {
        // Built aside and renamed into place: a process that starts meanwhile
        // sees either no folder or a complete one.
        QTemporaryDir build(tmp.filePath(name + QStringLiteral(".XXXXXX")));
        // ensureProgramData is made to fill the build folder by pointing the program folder at it
        // for a while. Both databases are closed before the rename, so that no connection is left
        // on files under the old path.
        build.setAutoRemove(true);
        const QString saved = programDir();
        setProgramDir(build.path());
        ensureProgramData();
        closeDatabase();
        closeZtDatabase();
        setProgramDir(saved);
        // The rename also fails when another process has put its folder there first, which is fine
        // as long as that one is complete.
        if (!tmp.rename(QFileInfo(build.path()).fileName(), name) && !complete())
            throw DbError(QStringLiteral("测试帐套模板无法放入临时文件夹：") + tmp.filePath(name));
        // The build path still existing means the rename did not happen and the copy is surplus.
        // After a successful rename the path is gone and there is nothing left to remove.
        if (QFileInfo::exists(build.path()))
            build.remove(); // another process was first
        else
            build.setAutoRemove(false);
        // Names with a dot are build folders of the XXXXXX pattern, perhaps still being filled by
        // another process, so they are left alone. Finished folders of the same program path with
        // another size or time are removed.
        for (const QString& old : tmp.entryList({family + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
            if (old != name && !old.contains(QLatin1Char('.')))
                QDir(tmp.filePath(old)).removeRecursively();
    }
    file = data;
    return file;
}

// ---- Server runs -------------------------------------------------------------

// Databases of one test: t + process id + a counter, so that tests running
// at once never share one.
QString nextServerPrefix()
{
    // Process 4711 gets t4711_1_ for its first test and t4711_2_ for its second.
    static int n = 0;
    return QStringLiteral("t%1_%2_").arg(QCoreApplication::applicationPid()).arg(++n);
}

// Writes a server.ini that puts both the books and the catalogue under `prefix`, so that dropping
// by prefix reaches them all.
void writeTestSettings(const QString& folder, const QString& prefix)
{
    ServerSettings s;
    s.enabled = true;
    s.catalogue = prefix + QStringLiteral("codeinfo");
    s.prefix = prefix;
    writeServerSettings(s, folder + QStringLiteral("/server.ini"));
}

// A connection to the server's maintenance database, optionally holding a
// session-level lock shared by all test processes: one builds the templates
// while the others wait.
class ServerLock {
public:
    // The advisory lock belongs to the session, so it lasts until the destructor closes the
    // connection. The connection name is fixed: only one ServerLock may exist in a process at a
    // time.
    explicit ServerLock(bool lock = true)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name());
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            throw DbError(QStringLiteral("测试数据库服务器无法连接：") + db.lastError().text());
        if (lock)
            execSqlOn(db, QStringLiteral("select pg_advisory_lock(hashtext('velko test templates'))"));
    }
    ~ServerLock()
    {
        {
            // The handle must be out of scope before removeDatabase, which otherwise warns that
            // the connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(name(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name());
    }
    // Templates are marked when complete, so that copies (which need the
    // template free of sessions) can be taken without waiting for the lock.
    bool ready(const QString& dbName) const
    {
        // A database that is missing or has no comment yields no matching text and so counts as
        // not ready.
        return getSqlValueOn(QSqlDatabase::database(name(), false),
                             QStringLiteral("select shobj_description(oid,'pg_database') from pg_database "
                                            "where datname=?"),
                             {dbName})
            == QLatin1String("velko test template");
    }
    void markReady(const QString& dbName) const
    {
        execSqlOn(QSqlDatabase::database(name(), false),
                  QStringLiteral("comment on database %1 is 'velko test template'").arg(dbName));
    }

private:
    static QString name() { return QStringLiteral("velko_test_lock"); }
};

// The template account set and catalogue on the server, named after what
// they are built from (the tables' definitions and the statements rendered
// from them, indexes and table options included, and the server functions),
// so that any change to the schema builds a new pair.
QString serverTemplatePrefix()
{
    static QString prefix;
    if (!prefix.isEmpty())
        return prefix;
    // The first 12 hex digits of the hash go into the name, which gives vtpl_<hash>_jxc and
    // vtpl_<hash>_codeinfo.
    QCryptographicHash h(QCryptographicHash::Sha1);
    QFile schema(QStringLiteral(":/schema/tables.json"));
    if (schema.open(QIODevice::ReadOnly))
        h.addData(schema.readAll());
    h.addData(serverFunctionSql().join(QLatin1Char('\n')).toUtf8());
    for (const QString& name : schemaTableOrder()) {
        const TableDef& t = schemaTable(name);
        h.addData(renderCreateTable(t, SqlDialect::PostgreSQL).toUtf8());
        h.addData(renderIndexes(t, SqlDialect::PostgreSQL).join(QLatin1Char('\n')).toUtf8());
    }
    const QString p = QStringLiteral("vtpl_") + QString::fromLatin1(h.result().toHex().left(12)) + QLatin1Char('_');
    const QString books = p + QStringLiteral("jxc");
    const QString catalogue = p + QStringLiteral("codeinfo");
    // A quick look without the lock, enough once the templates exist. The temporary is destroyed
    // with this condition, which frees the connection name for the lock taken below.
    if (ServerLock(false).ready(catalogue)) {
        prefix = p;
        return prefix;
    }

    static QTemporaryDir dir;
    const QString saved = programDir();
    writeTestSettings(dir.path(), p);
    setProgramDir(dir.path());
    try {
        ServerLock lock;
        // Asked again under the lock: another process may have built the pair while this one
        // waited.
        if (!lock.ready(catalogue)) {
            ensureProgramData();
            closeDatabase();
            closeZtDatabase();
            lock.markReady(books);
            // ready() is asked about the catalogue alone, so marking it before the books would
            // announce a pair that is not finished.
            lock.markReady(catalogue); // last: the pair is complete
        }
    } catch (...) {
        // Without this a failed build would leave the process working in the template's folder.
        setProgramDir(saved);
        throw;
    }
    setProgramDir(saved);
    prefix = p;
    return prefix;
}

void dropServerDatabases(const QString& prefix)
{
    for (const QString& db : serverDatabases(prefix))
        dropServerDatabase(db);
}

} // namespace

// The name is compared without regard to case; an unset variable or any other value means SQLite.
bool testOnServer()
{
    return qEnvironmentVariable("VELKO_TEST_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

// Copies the open books to `fileName` beside them. PostgreSQL copies a database only while no
// session uses it, so on the server the books are closed for the copy and opened again; query
// objects and connections held across this call are no longer usable there.
void copyOpenBooks(const QString& fileName)
{
    if (!onServer()) {
        QString why;
        if (!copyDatabaseTo(programPath(QStringLiteral("data/") + fileName), &why))
            throw DbError(why);
        return;
    }
    const QString open = QFileInfo(currentDatabasePath()).fileName();
    closeDatabase();
    copyServerDatabase(serverDatabaseName(open), serverDatabaseName(fileName));
    openDatabase(open);
}

// Goes through the program's own rendering, so one list of column names and types serves both
// engines.
void createTestTable(const QString& name, std::initializer_list<std::pair<const char*, const char*>> columns)
{
    TableDef t;
    t.name = name;
    for (const auto& [col, type] : columns)
        t.columns.push_back({QString::fromLatin1(col), QString::fromLatin1(type), false});
    execSql(renderCreateTable(t, currentDialect()));
}

// Runs `sql` on a backup and returns the first column of the first row, or an empty string when
// the backup does not open, the query fails or there is no row. An SQLite backup is opened
// directly and read-only; a server backup is first restored into a scratch database.
QString valueInBackup(const QString& file, const QString& sql)
{
    // The modification time in the key makes a backup rewritten under the same path restore
    // afresh, while repeated questions about an unchanged file share one restore.
    static QHash<QString, QString> restored; // backup file and modification time -> scratch database
    QString out;
    const QString conn = QStringLiteral("backup_check");
    {
        QSqlDatabase db;
        if (onServer()) {
            const QFileInfo fi(file);
            const QString key = fi.absoluteFilePath() + fi.lastModified().toString(Qt::ISODateWithMs);
            QString name = restored.value(key);
            if (name.isEmpty() || !serverDatabaseExists(name)) {
                name = serverSettings().prefix + QStringLiteral("restore_%1").arg(restored.size() + 1);
                // A database left under this name by an earlier failed restore would make the
                // creation fail.
                dropServerDatabase(name);
                createServerDatabase(name);
                QProcess p;
                p.start(QStringLiteral("pg_restore"), {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                                       QStringLiteral("-d"), name, file});
                if (!p.waitForFinished(120000) || p.exitCode() != 0) {
                    ADD_FAILURE() << "pg_restore: " << p.readAllStandardError().toStdString();
                    return {};
                }
                restored.insert(key, name);
            }
            openServerConnection(conn, name, fi.fileName());
            db = QSqlDatabase::database(conn, false);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open())
                db = QSqlDatabase();
        }
        if (db.isValid() && db.isOpen()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                out = q.value(0).toString();
            // The query is let go before its connection closes, and `db` ends with the block, so
            // that removeDatabase finds the connection unused.
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return out;
}

// Makes `event` on `table` fail with `message` for rows that meet `condition`, or for every row
// when it is empty. Condition and message are pasted into the statement as they are, so the
// message must hold no single quote. Write the event "delete" in lower case, since the choice
// between old and new compares it exactly.
void addFailingTrigger(const QString& name, const QString& table, const QString& condition, const QString& message,
                       const QString& event)
{
    if (currentDialect() == SqlDialect::PostgreSQL) {
        // A delete trigger has no new row to return; old lets it go on.
        execSql(QStringLiteral("create or replace function %1_fn() returns trigger language plpgsql as $f$ begin "
                               "if %2 then raise exception '%3'; end if; return %4; end $f$")
                    .arg(name, condition.isEmpty() ? QStringLiteral("true") : condition, message,
                         event == QLatin1String("delete") ? QStringLiteral("old") : QStringLiteral("new")));
        execSql(QStringLiteral("create trigger %1 before %3 on %2 for each row execute function %1_fn()")
                    .arg(name, table, event));
        return;
    }
    execSql(QStringLiteral("create trigger %1 before %4 on %2 %3 begin select raise(abort,'%5'); end")
                .arg(name, table, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition, event, message));
}

// PostgreSQL names a trigger per table and needs the table; SQLite names it per database. The
// server function <name>_fn stays behind, and a later addFailingTrigger of the same name replaces
// it.
void dropFailingTrigger(const QString& name, const QString& table)
{
    if (currentDialect() == SqlDialect::PostgreSQL)
        execSql(QStringLiteral("drop trigger %1 on %2").arg(name, table));
    else
        execSql(QStringLiteral("drop trigger %1").arg(name));
}

// Makes reads of the table fail until the object is destroyed, by a different trick on each
// engine.
UnreadableTable::UnreadableTable(const QString& table) : m_table(table)
{
    if (currentDialect() != SqlDialect::PostgreSQL) {
        // The generated column is computed when it is read. Its argument is -9223372036854775808,
        // whose absolute value does not fit 64 bits, so SQLite raises an integer overflow. Reads
        // must include this column to fail, as "select *" does.
        execSql(QStringLiteral("alter table %1 add column velko_unreadable as (abs(-9223372036854775807 - 1))")
                    .arg(table));
        return;
    }
    m_holder = QStringLiteral("velko_lock_holder");
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainDb(), m_holder);
    if (!other.open())
        throw DbError(other.lastError().text());
    // Access exclusive mode conflicts even with a plain select. The transaction stays open on the
    // second connection to hold the lock, and the timeout on the main connection turns an endless
    // wait into an error after 300 ms.
    runSql(other, QStringLiteral("begin"));
    runSql(other, QStringLiteral("lock table %1 in access exclusive mode").arg(table));
    execSql(QStringLiteral("set lock_timeout='300ms'"));
}

UnreadableTable::~UnreadableTable()
{
    try {
        // An empty holder name marks the SQLite case, since the constructor sets it only on
        // PostgreSQL.
        if (m_holder.isEmpty()) {
            execSql(QStringLiteral("alter table %1 drop column velko_unreadable").arg(m_table));
            return;
        }
        // Zero turns the timeout off again for the main connection; the rollback below then
        // releases the table.
        execSql(QStringLiteral("set lock_timeout=0"));
        {
            QSqlDatabase other = QSqlDatabase::database(m_holder, false);
            runSql(other, QStringLiteral("rollback"));
            other.close();
        }
        QSqlDatabase::removeDatabase(m_holder);
    } catch (const std::exception& e) {
        // An exception must not leave a destructor, so a failed clean-up is reported as a test
        // failure instead.
        ADD_FAILURE() << e.what();
    }
}

// A second session on the same database, with locks and transactions of its own. The connection
// name is fixed, so only one OtherPc may exist at a time.
OtherPc::OtherPc() : m_db(QSqlDatabase::cloneDatabase(mainDb(), QStringLiteral("velko_other_pc")))
{
    if (!m_db.open())
        ADD_FAILURE() << "the other PC's connection did not open";
}

OtherPc::~OtherPc()
{
    m_db.close();
    // The member still refers to the connection and has to be emptied before removeDatabase.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("velko_other_pc"));
}

// Tells whether `lock`, run on the second connection, meets a lock held elsewhere: a DbConflict
// gives true, running through gives false, and other errors pass to the caller. "set local" is
// PostgreSQL's and ends with the transaction, so the short timeout does not linger on the
// connection.
bool OtherPc::waits(const std::function<void(QSqlDatabase)>& lock)
{
    Transaction tx(m_db);
    execSqlOn(m_db, QStringLiteral("set local lock_timeout='200ms'"));
    try {
        lock(m_db);
    } catch (const DbConflict&) {
        return true;
    }
    return false;
}

namespace {
QHash<QString, ChildTask>& childTasks()
{
    // A local static is created on first use, so tasks can be registered from static initialisers
    // whatever order the source files are initialised in.
    static QHash<QString, ChildTask> t;
    return t;
}
const char* const kChildFlag = "--velko-child=";
} // namespace

bool registerChildTask(const char* name, ChildTask task)
{
    // The constant result lets a registration stand as the initialiser of a namespace-level
    // variable. A second task of the same name replaces the first.
    childTasks().insert(QString::fromLatin1(name), task);
    return true;
}

// This process's key with only the last part changed: 000000 becomes 000001 and anything else
// becomes 000000, so the result always differs from the own key.
QString runningCopyKeyOnThisPc()
{
    const QStringList p = copyKeyParts(copyKey());
    return makeCopyKey(p[0], p[1], p[2].toLongLong(), p[3].toLongLong(),
                       p[4] == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000"));
}

QString goneCopyKey()
{
    // Only the fourth part differs from this process's own key, by one.
    const QStringList p = copyKeyParts(copyKey());
    return makeCopyKey(p[0], p[1], p[2].toLongLong(), p[3].toLongLong() + 1, p[4]);
}

// Starts this same test program with the flag and task name, the program folder and then `args`,
// so that the child works on the caller's books. It returns once the child has started, not when
// the task is done; the caller owns the process and waits for it.
std::unique_ptr<QProcess> startChildTask(const char* name, const QStringList& args, QProcess::ProcessChannelMode mode)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(mode);
    p->start(QCoreApplication::applicationFilePath(),
             QStringList{QString::fromLatin1(kChildFlag) + QString::fromLatin1(name), programDir()} + args);
    if (!p->waitForStarted(10000))
        ADD_FAILURE() << "the second process did not start";
    return p;
}

// To be called before the tests run: true means the arguments asked for a child task and
// `exitCode` is set, false means an ordinary test run. For example "--velko-child=hold /tmp/x a b"
// runs the task hold in /tmp/x with the arguments a and b. Exit code 90 stands for an unknown task
// and 91 for an exception; other codes come from the task.
bool runChildTaskFromArgs(int argc, char** argv, int* exitCode)
{
    if (argc < 3 || !QByteArray(argv[1]).startsWith(kChildFlag))
        return false;
    const QString name = QString::fromLocal8Bit(argv[1] + qstrlen(kChildFlag));
    const ChildTask task = childTasks().value(name);
    if (!task) {
        *exitCode = 90;
        return true;
    }
    setProgramDir(QString::fromLocal8Bit(argv[2]));
    QStringList args;
    for (int i = 3; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        openDatabase(kBuiltinDbFile);
        loginAdmin();
        *exitCode = task(args);
    } catch (const std::exception& e) {
        fprintf(stderr, "child task %s: %s\n", argv[1], e.what());
        *exitCode = 91;
    }
    closeDatabase();
    return true;
}

// Sets the operator and account set globals directly, without a login dialog. Tests with books and
// child tasks both use it and so act as the same operator.
void loginAdmin()
{
    gOperatorName = QStringLiteral("admin");
    gOperatorSn = QStringLiteral("100001");
    gRoleSn = QStringLiteral("100001");
    gZtDbName = kBuiltinDbFile;
    gZtName = kBuiltinZtName;
    gZtSn = kBuiltinZtSn;
}

namespace {

// The server prefix of the test running now, empty on SQLite.
QString& currentPrefix()
{
    static QString p;
    return p;
}

void prepareServerFolder(const QString& folder)
{
    currentPrefix() = nextServerPrefix();
    writeTestSettings(folder, currentPrefix());
    setProgramDir(folder);
    // Left behind by a crashed run whose process id came round again.
    dropServerDatabases(currentPrefix());
}

void endTest()
{
    // Connections go first, because PostgreSQL refuses to drop a database that still has sessions.
    // The prefix is then cleared, so that a later call does not drop again.
    closeDatabase();
    closeZtDatabase();
    if (!currentPrefix().isEmpty()) {
        dropServerDatabases(currentPrefix());
        currentPrefix().clear();
    }
    setProgramDir({});
}

} // namespace

// Offers a program folder without building or opening any books; on the server it also gets
// settings with a fresh prefix.
void ProgramDirTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    if (testOnServer())
        prepareServerFolder(m_dir->path());
    else
        setProgramDir(m_dir->path());
}

void ProgramDirTest::TearDown()
{
    // The databases are closed before their folder is deleted.
    endTest();
    m_dir.reset();
}

QString ProgramDirTest::path(const QString& relative) const { return m_dir->path() + QLatin1Char('/') + relative; }

void BooksTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    QDir().mkpath(m_dir->path() + QStringLiteral("/data"));
    if (testOnServer()) {
        // The template is looked up or built before the test's own prefix is set; its databases
        // are only copied from and outlive the test.
        const QString tpl = serverTemplatePrefix();
        prepareServerFolder(m_dir->path());
        copyServerDatabase(tpl + QStringLiteral("jxc"), serverDatabaseName(kBuiltinDbFile));
        copyServerDatabase(tpl + QStringLiteral("codeinfo"), serverSettings().catalogue);
    } else {
        const QString tpl = templateBooks();
        for (const QString& f : {QStringLiteral("jxc.mdb"), QStringLiteral("codeinfo.dll")})
            ASSERT_TRUE(QFile::copy(tpl + QLatin1Char('/') + f, m_dir->path() + QStringLiteral("/data/") + f));
        // Set only after both files are in place, and before openDatabase, which is given just a
        // file name.
        setProgramDir(m_dir->path());
    }
    openDatabase(kBuiltinDbFile);
    loginAdmin();
}

void BooksTest::TearDown()
{
    endTest();
    m_dir.reset();
}

QString BooksTest::path(const QString& relative) const { return m_dir->path() + QLatin1Char('/') + relative; }

// Finds `name` in the data folder next to a source file, usually given as __FILE__. That path may
// be relative to where the compiler ran, so it is tried as it stands, from the current folder and
// from its parent: tests/a/x.cpp leads to tests/a/data/<name>. When nothing is found the bare name
// comes back, and opening it is left to the caller.
QString dataFileBeside(const char* sourceFile, const QString& name)
{
    const QString src = QString::fromUtf8(sourceFile);
    for (const QString& base : {QString(), QDir::currentPath() + "/", QDir::currentPath() + "/../"}) {
        const QFileInfo f(base + QFileInfo(src).path() + "/data/" + name);
        if (f.exists())
            return f.absoluteFilePath();
    }
    return name;
}

} // namespace velko::test
