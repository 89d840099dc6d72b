// Restores and backups stopped half-way (the program killed at a step), what
// the next start finds, and the books a restore takes, on either engine.
#include "core/backup.h"
#include "core/db.h"
#include "core/dbserver.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/restore.h"
#include "core/restorerecovery.h"
#include "core/schema.h"
#include "fixture.h"
#include "iofaults.h"
#include "platform/appdir.h"
#include "smalldisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velko;

namespace {

int restoreTask(const QStringList& args)
{
    QString why;
    const bool ok = restoreAccountSet(gZtDbName, args.value(0), &why);
    if (!ok)
        fprintf(stderr, "restore: %s\n", why.toUtf8().constData());
    return ok ? 0 : 1;
}
const bool restoreRegistered = test::registerChildTask("restore-books", restoreTask);

int backupTask(const QStringList& args)
{
    QString why;
    return copyDatabaseTo(args.value(0), &why) ? 0 : 1;
}
const bool backupRegistered = test::registerChildTask("backup-books", backupTask);

// A backup that stops at the first operation (the third argument: open,
// write or map, the mapping of a log's index) on the file that the second
// argument names.
int backupStoppingAtFileTask(const QStringList& args)
{
    const QString op = args.value(2);
    const test::SqliteIoFault stop({args.value(1)},
                                   op == QLatin1String("write") ? test::SqliteIoFault::Op::Write
                                       : op == QLatin1String("map") ? test::SqliteIoFault::Op::ShmMap
                                                                    : test::SqliteIoFault::Op::Open,
                                   1, test::SqliteIoFault::kStopThere);
    return backupTask(args);
}
const bool backupStoppingRegistered = test::registerChildTask("backup-books-stopping", backupStoppingAtFileTask);

// The exit code of a process the program ended at a step.
constexpr int kStoppedAtStep = 86;

// True while some process holds a lock on the file (a backup or restore writing it).
bool lockedByAnother(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// The processes other than this one that hold `file` open.
std::vector<qint64> processesWith(const QString& file)
{
    std::vector<qint64> out;
    const QFileInfo want(file);
    struct stat w {};
    if (::stat(QFile::encodeName(want.absoluteFilePath()).constData(), &w) != 0)
        return out;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.toLongLong() <= 0 || pid.toLongLong() == QCoreApplication::applicationPid())
            continue;
        const QString fds = QStringLiteral("/proc/") + pid + QStringLiteral("/fd");
        for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat st {};
            if (::stat(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), &st) == 0
                && st.st_dev == w.st_dev && st.st_ino == w.st_ino) {
                out.push_back(pid.toLongLong());
                break;
            }
        }
    }
    return out;
}

// True while process `pid` runs (it is there and no zombie).
bool runs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readLine();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// True once the process has stopped itself at the step it was told.
bool stoppedAtStep(const QProcess* p)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(p->processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "T";
}

bool waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

class InterruptedRestoreTest : public test::BooksTest {
protected:
    void TearDown() override
    {
        for (auto& p : m_children)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        test::BooksTest::TearDown();
    }
    void addGoods(const QString& sn)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_jy) values (?,?,'100001',0,0)"),
                {sn, QStringLiteral("货") + sn});
    }
    bool hasGoods(const QString& sn)
    {
        return getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_sn=?"), {sn}) == QLatin1String("1");
    }
    // Runs `task` in a second process, which ends at `step` or, with
    // `pause`, stops there until it is killed. This process leaves the books
    // meanwhile, as a second copy needs them to itself.
    QProcess* startStopping(const char* task, const char* step, bool pause, const QStringList& args)
    {
        const char* var = pause ? "VELKO_PAUSE_AT" : "VELKO_ABORT_AT";
        qputenv(var, step);
        m_children.push_back(test::startChildTask(task, args));
        qunsetenv(var);
        return m_children.back().get();
    }
    // The next start of the program, which opens the built-in set again.
    void nextStart()
    {
        closeDatabase();
        closeZtDatabase();
        ensureProgramData();
    }
    // Books that pass the engine's check and hold every table and column.
    void expectWholeBooks()
    {
        if (!onServer())
            EXPECT_EQ(getSqlValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(missingSchemaPart(mainDb()), QString());
    }
    // What restores left beside the books: files of data/ or server databases.
    QStringList leftovers()
    {
        QStringList out;
        if (onServer()) {
            for (const QString& db : serverDatabases(serverSettings().prefix))
                if (db.endsWith(QLatin1String("_restore")) || db.endsWith(QLatin1String("_replaced")))
                    out << db;
            return out;
        }
        for (const QString& f : QDir(programPath(QStringLiteral("data"))).entryList(QDir::Files))
            if (f.contains(QLatin1String(".restore")) || f.contains(QLatin1String(".replaced")))
                out << f;
        return out;
    }
    QStringList partsIn(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.part*")}, QDir::Files);
    }
    // The same as one line, for a message that names them.
    std::string partsText(const QString& folder) { return partsIn(folder).join(QLatin1Char(' ')).toStdString(); }
    // A backup holding goods INBAK but not LATER, which the books hold.
    QString backupThenMore()
    {
        addGoods(QStringLiteral("INBAK"));
        const QString file = path(QStringLiteral("备份/books.DAT"));
        QString why;
        EXPECT_TRUE(copyDatabaseTo(file, &why)) << why.toStdString();
        addGoods(QStringLiteral("LATER"));
        return file;
    }
    std::vector<std::unique_ptr<QProcess>> m_children;
};

// While it lives, the data folder is taken for one on a file system without
// hard links (vfat, some network mounts), in this process and the ones it starts.
class NoHardLinks {
public:
    explicit NoHardLinks(bool on = true) : m_on(on)
    {
        if (m_on)
            qputenv("VELKO_NO_HARDLINKS", "1");
    }
    ~NoHardLinks()
    {
        if (m_on)
            qunsetenv("VELKO_NO_HARDLINKS");
    }
    NoHardLinks(const NoHardLinks&) = delete;
    NoHardLinks& operator=(const NoHardLinks&) = delete;

private:
    bool m_on;
};

// The data folder on a small file system of its own with the books open on
// it; they close before it goes. The books are closed when it cannot be made.
class BooksOnSmallDisk {
public:
    BooksOnSmallDisk() : m_closed((closeDatabase(), true)), m_disk(programPath(QStringLiteral("data")), 8 << 20)
    {
        if (m_disk.ok())
            openDatabase(gZtDbName);
    }
    ~BooksOnSmallDisk() { closeDatabase(); }
    BooksOnSmallDisk(const BooksOnSmallDisk&) = delete;
    BooksOnSmallDisk& operator=(const BooksOnSmallDisk&) = delete;
    bool ok() const { return m_disk.ok(); }
    test::SmallDisk& disk() { return m_disk; }

private:
    bool m_closed;
    test::SmallDisk m_disk;
};

// Killed at any step of a restore, the next start finds whole books under
// their own name, the old ones or the restored ones, and nothing else; on
// a file system without hard links too.
TEST_F(InterruptedRestoreTest, KilledAtAnyStepTheNextStartFindsTheOldOrTheNewBooks)
{
    const QString file = backupThenMore();
    struct Case {
        const char* step;
        bool oldBooks;
        bool sqliteOnly;
        bool noHardLinks;
    } cases[] = {
        {"restore-copied", true, false, false},  // the backup is written beside the books
        {"restore-linked", true, true, false},   // the old books have their second name
        {"restore-swapped", false, false, false}, // the restored books are in place
        {"restore-copied", true, true, true},
        {"restore-linked", true, true, true},    // the old books are copied aside
        {"restore-swapped", false, true, true},
    };
    for (const Case& c : cases) {
        if (c.sqliteOnly && onServer())
            continue;
        SCOPED_TRACE(c.step);
        SCOPED_TRACE(c.noHardLinks ? "without hard links" : "with hard links");
        // What the backup lacks, again after a restore that went through.
        if (!hasGoods(QStringLiteral("LATER")))
            addGoods(QStringLiteral("LATER"));
        closeDatabase();
        QProcess* p = [&] {
            const NoHardLinks noLinks(c.noHardLinks);
            return startStopping("restore-books", c.step, false, {file});
        }();
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), kStoppedAtStep);
        nextStart();
        expectWholeBooks();
        EXPECT_TRUE(hasGoods(QStringLiteral("INBAK")));
        EXPECT_EQ(hasGoods(QStringLiteral("LATER")), c.oldBooks);
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_EQ(m_prompt.texts(), QStringList());
    }
}

// Where the file system has no hard links, a copy of the old books stands
// in for their second name: whole, from the moment the restored books take
// their place until these have opened, and gone once they have.
TEST_F(InterruptedRestoreTest, WithoutHardLinksTheOldBooksAreKeptAsideUntilTheNewOnesHaveOpened)
{
    VELKO_SQLITE_ONLY();
    const QString file = backupThenMore();
    const QString kept = programPath(QStringLiteral("data/jxc.mdb.replaced"));
    const NoHardLinks noLinks;
    closeDatabase();
    QProcess* p = startStopping("restore-books", "restore-swapped", true, {file});
    ASSERT_TRUE(waitFor([&] { return stoppedAtStep(p) || p->state() == QProcess::NotRunning; }));
    ASSERT_EQ(p->state(), QProcess::Running);
    ASSERT_TRUE(QFileInfo(kept).isFile());
    EXPECT_EQ(test::valueInBackup(kept, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(test::valueInBackup(kept, QStringLiteral("select count(*) from jxc_goods where g_sn='LATER'")),
              QStringLiteral("1"));
    EXPECT_EQ(test::valueInBackup(programPath(QStringLiteral("data/jxc.mdb")),
                                  QStringLiteral("select count(*) from jxc_goods where g_sn='LATER'")),
              QStringLiteral("0"));
    p->kill();
    ASSERT_TRUE(p->waitForFinished(10000));

    // The restore of the set in use, to its end in this process.
    nextStart();
    addGoods(QStringLiteral("LATER"));
    QString why;
    ASSERT_TRUE(restoreAccountSet(gZtDbName, file, &why)) << why.toStdString();
    expectWholeBooks();
    EXPECT_TRUE(hasGoods(QStringLiteral("INBAK")));
    EXPECT_FALSE(hasGoods(QStringLiteral("LATER")));
    EXPECT_EQ(leftovers(), QStringList());
}

// Without hard links and without room for a copy of the old books, the
// restore is refused before it touches them, said in words, and goes
// through once there is room.
TEST_F(InterruptedRestoreTest, WithoutHardLinksOrRoomToKeepTheOldBooksTheRestoreIsRefused)
{
    VELKO_SQLITE_ONLY();
    const QString file = backupThenMore();
    const QString books = programPath(QStringLiteral("data/jxc.mdb"));
    const qint64 size = QFileInfo(books).size();
    BooksOnSmallDisk small;
    if (!small.ok())
        GTEST_SKIP() << "needs root to mount a small file system";
    test::SmallDisk& disk = small.disk();
    const NoHardLinks noLinks;
    // Room for the restored copy beside the books, not for a second copy of them.
    disk.fill(size * 3 / 2);
    QString why;
    EXPECT_FALSE(restoreAccountSet(gZtDbName, file, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("帐套数据没有恢复，原帐套数据保持不变"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("磁盘空间不足"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(books))) << why.toStdString();
    EXPECT_TRUE(hasGoods(QStringLiteral("LATER")));
    expectWholeBooks();
    EXPECT_EQ(leftovers(), QStringList());

    disk.release();
    ASSERT_TRUE(restoreAccountSet(gZtDbName, file, &why)) << why.toStdString();
    EXPECT_FALSE(hasGoods(QStringLiteral("LATER")));
    expectWholeBooks();
    EXPECT_EQ(leftovers(), QStringList());
}

// A restore that cannot copy a good backup into the data folder, for a disk
// error or want of room there, says the disk problem and where, never that
// the backup is damaged; the books stay as they were. A file that is no
// backup is still named as such.
TEST_F(InterruptedRestoreTest, ACopyIntoTheDataFolderThatFailsIsSaidAsTheDiskProblemNotAsADamagedBackup)
{
    VELKO_SQLITE_ONLY();
    const QString file = backupThenMore();
    const QString data = QDir::toNativeSeparators(QFileInfo(programPath(QStringLiteral("data/jxc.mdb"))).absolutePath());
    auto expectDiskSaid = [&](const QString& why, const char* says) {
        EXPECT_TRUE(why.contains(QString::fromUtf8(says))) << why.toStdString();
        EXPECT_TRUE(why.contains(data)) << why.toStdString();
        for (const char* blame : {"不是本系统", "已损坏", "校验"})
            EXPECT_FALSE(why.contains(QString::fromUtf8(blame))) << why.toStdString();
        EXPECT_TRUE(hasGoods(QStringLiteral("LATER")));
        expectWholeBooks();
        EXPECT_EQ(leftovers(), QStringList());
    };
    const struct {
        const char* what;
        test::SqliteIoFault::Op op;
        int nth;
        int code;
        const char* says;
    } faults[] = {
        {"the first write fails", test::SqliteIoFault::Op::Write, 1, SQLITE_IOERR_WRITE, "磁盘出错"},
        {"a write amid the pages fails", test::SqliteIoFault::Op::Write, 40, SQLITE_IOERR_WRITE, "磁盘出错"},
        {"the first sync fails", test::SqliteIoFault::Op::Sync, 1, SQLITE_IOERR_FSYNC, "磁盘出错"},
        {"the disk fills amid the pages", test::SqliteIoFault::Op::Write, 40, SQLITE_FULL, "磁盘空间不足"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        QString why;
        bool ok = true;
        {
            const test::SqliteIoFault fault({QStringLiteral(".restore.part")}, f.op, f.nth, f.code);
            ok = restoreAccountSet(gZtDbName, file, &why);
            EXPECT_TRUE(fault.fired());
        }
        EXPECT_FALSE(ok);
        expectDiskSaid(why, f.says);
    }

    // A data folder on a file system that has no room for the copy.
    {
        BooksOnSmallDisk small;
        if (!small.ok())
            GTEST_SKIP() << "needs root to mount a small file system";
        small.disk().fill(64 << 10);
        QString why;
        EXPECT_FALSE(restoreAccountSet(gZtDbName, file, &why));
        expectDiskSaid(why, "磁盘空间不足");
        small.disk().release();
    }
    openDatabase(gZtDbName);

    // What is no backup of these books is still said to be none.
    const QString text = path(QStringLiteral("备份/list.DAT"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("备份清单\n");
    }
    QString why;
    EXPECT_FALSE(restoreAccountSet(gZtDbName, text, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("所选文件不是本系统的帐套备份"))) << why.toStdString();
    EXPECT_TRUE(hasGoods(QStringLiteral("LATER")));

    ASSERT_TRUE(restoreAccountSet(gZtDbName, file, &why)) << why.toStdString();
    EXPECT_FALSE(hasGoods(QStringLiteral("LATER")));
    expectWholeBooks();
    EXPECT_EQ(leftovers(), QStringList());
}

// An earlier version moved the books aside before it moved the restored
// copy in; stopped between the two, only the set-aside books were left.
TEST_F(InterruptedRestoreTest, BooksLeftOnlyUnderARestoresNameAreBroughtBackAtStart)
{
    backupThenMore();
    closeDatabase();
    if (onServer()) {
        const QString books = serverDatabaseName(kBuiltinDbFile);
        renameServerDatabase(books, books + QStringLiteral("_replaced"));
        createServerDatabase(books + QStringLiteral("_restore"));
    } else {
        const QString books = programPath(QStringLiteral("data/jxc.mdb"));
        ASSERT_TRUE(QFile::rename(books, books + QStringLiteral(".replaced")));
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("备份/books.DAT")), books + QStringLiteral(".restore")));
    }
    nextStart();
    expectWholeBooks();
    EXPECT_TRUE(hasGoods(QStringLiteral("LATER")));
    EXPECT_EQ(leftovers(), QStringList());
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.lastText().startsWith(
        QStringLiteral("上次恢复帐套数据时程序意外中断，帐套数据库已还原为恢复之前的数据")))
        << m_prompt.lastText().toStdString();
}

// What a restore under way in another copy of the program has written is
// its own until that copy ends.
TEST_F(InterruptedRestoreTest, ARestoreUnderWayKeepsItsCopyUntilItsProgramEnds)
{
    const QString file = backupThenMore();
    closeDatabase();
    QProcess* p = startStopping("restore-books", "restore-copied", true, {file});
    ASSERT_TRUE(waitFor([&] { return stoppedAtStep(p) || p->state() == QProcess::NotRunning; }));
    ASSERT_EQ(p->state(), QProcess::Running);
    const QStringList underWay = leftovers();
    ASSERT_FALSE(underWay.isEmpty());
    EXPECT_EQ(recoverInterruptedRestores(), 0);
    EXPECT_EQ(leftovers(), underWay);
    p->kill();
    ASSERT_TRUE(p->waitForFinished(10000));
    nextStart();
    EXPECT_EQ(leftovers(), QStringList());
    expectWholeBooks();
    EXPECT_TRUE(hasGoods(QStringLiteral("LATER")));
}

// A backup killed before its copy was put in place leaves a part file; the
// next backup into that folder removes it, but not the part a live backup
// of another copy is writing.
TEST_F(InterruptedRestoreTest, NextBackupClearsThePartsOfKilledBackupsOnly)
{
    const QString folder = path(QStringLiteral("备份"));
    QDir().mkpath(folder);
    const QString killed = folder + QStringLiteral("/A.DAT");
    const QString live = folder + QStringLiteral("/B.DAT");
    QProcess* a = startStopping("backup-books", "backup-written", false, {killed});
    ASSERT_TRUE(a->waitForFinished(120000));
    EXPECT_EQ(a->exitCode(), kStoppedAtStep);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(killed + QStringLiteral(".part")));

    QProcess* b = startStopping("backup-books", "backup-written", true, {live});
    const QString livePart = live + QStringLiteral(".part");
    // Written and checked, the copy waits to be put in place.
    ASSERT_TRUE(waitFor([&] { return stoppedAtStep(b) || b->state() == QProcess::NotRunning; }));
    ASSERT_EQ(b->state(), QProcess::Running);
    EXPECT_TRUE(lockedByAnother(livePart));
    QString why;
    ASSERT_TRUE(copyDatabaseTo(folder + QStringLiteral("/C.DAT"), &why)) << why.toStdString();
    EXPECT_EQ(partsIn(folder), QStringList{QStringLiteral("B.DAT.part")});

    b->kill();
    ASSERT_TRUE(b->waitForFinished(10000));
    ASSERT_TRUE(copyDatabaseTo(folder + QStringLiteral("/D.DAT"), &why)) << why.toStdString();
    EXPECT_EQ(partsIn(folder), QStringList());
    EXPECT_FALSE(QFileInfo::exists(live));
    EXPECT_EQ(test::valueInBackup(folder + QStringLiteral("/D.DAT"), QStringLiteral("select count(*) from jxc_admin")),
              QStringLiteral("1"));
}

// pg_dump ends with the program that started it: it goes on writing no
// part file behind the next start.
TEST_F(InterruptedRestoreTest, ServerDumpEndsWithTheProgram)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "the dump of a server account set";
    const QString folder = path(QStringLiteral("备份"));
    // A lock that keeps the dump waiting as long as this test holds it.
    const QString conn = QStringLiteral("holds_goods");
    openServerConnection(conn, serverDatabaseName(kBuiltinDbFile), kBuiltinDbFile);
    QSqlDatabase holder = QSqlDatabase::database(conn, false);
    execSqlOn(holder, QStringLiteral("begin"));
    execSqlOn(holder, QStringLiteral("lock table jxc_goods in access exclusive mode"));
    // Read outside the holder's transaction, which sees one snapshot of the sessions.
    const auto dumps = [] {
        return getSqlValue(QStringLiteral("select count(*) from pg_stat_activity where "
                                          "application_name='pg_dump' and datname=current_database()"))
            .toInt();
    };
    QProcess* p = startStopping("backup-books", "backup-dumping", false, {folder + QStringLiteral("/A.DAT")});
    const bool ended = p->waitForFinished(10000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(p->exitCode(), kStoppedAtStep);
    // A dump that lived on would wait here for the lock.
    QThread::msleep(1000);
    EXPECT_TRUE(waitFor([&] { return dumps() == 0; }, 5000)) << dumps();
    execSqlOn(holder, QStringLiteral("rollback"));
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(conn);
    if (!ended) {
        p->kill();
        p->waitForFinished(10000);
    }
    QString why;
    ASSERT_TRUE(copyDatabaseTo(folder + QStringLiteral("/B.DAT"), &why)) << why.toStdString();
    EXPECT_EQ(partsIn(folder), QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/A.DAT")));
}

// The moments of a backup on the engine in use: a step of the program, or
// the opening of a file beside the part, or the first write into it.
struct BackupMoment {
    const char* step;
    const char* file;
    const char* op;
    const char* what;
};
std::vector<BackupMoment> backupMoments()
{
    if (test::testOnServer())
        return {{"backup-started", nullptr, nullptr, "the part is made"},
                {"backup-dumping", nullptr, nullptr, "pg_dump writes the part"},
                {"backup-written", nullptr, nullptr, "the part is checked"}};
    return {{"backup-started", nullptr, nullptr, "the part is made"},
            {nullptr, ".DAT.part-journal", "write", "the pages are copied under a journal"},
            {"backup-copied", nullptr, nullptr, "the pages are copied"},
            {nullptr, ".DAT.part-wal", "open", "the copy opens the log its pages name"},
            {nullptr, ".DAT.part", "map", "the copy maps the log's index"},
            {"backup-written", nullptr, nullptr, "the part is checked"}};
}

// Killed at any moment of a backup, into the default folder or another,
// the backup leaves no part file (nor SQLite's journal or log of one) once
// the next start has cleaned up, nor after the next backup into the folder;
// the backups made before and after are whole.
TEST_F(InterruptedRestoreTest, ABackupKilledAtAnyMomentLeavesNoPartAfterTheNextStartOrBackup)
{
    addGoods(QStringLiteral("INBAK"));
    const QString folders[] = {path(QStringLiteral("数据备份")), path(QStringLiteral("别处/备份"))};
    for (const QString& folder : folders)
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString made = folders[0] + QStringLiteral("/before.DAT");
    QString why;
    ASSERT_TRUE(copyDatabaseTo(made, &why)) << why.toStdString();
    const auto expectWhole = [](const QString& file) {
        EXPECT_EQ(checkBackupFile(file), QString()) << file.toStdString();
        EXPECT_EQ(test::valueInBackup(file, QStringLiteral("select count(*) from jxc_goods where g_sn='INBAK'")),
                  QStringLiteral("1"));
    };
    int n = 0;
    for (const BackupMoment& m : backupMoments())
        for (const bool startFirst : {true, false}) {
            SCOPED_TRACE(m.what);
            SCOPED_TRACE(startFirst ? "the next start" : "the next backup");
            const QString folder = folders[n % 2];
            const QString killed = folder + QStringLiteral("/killed%1.DAT").arg(++n);
            QProcess* p = m.step ? startStopping("backup-books", m.step, true, {killed})
                                 : startStopping("backup-books-stopping", "", true,
                                                 {killed, QString::fromLatin1(m.file), QString::fromLatin1(m.op)});
            ASSERT_TRUE(waitFor([&] { return stoppedAtStep(p) || p->state() == QProcess::NotRunning; }));
            ASSERT_EQ(p->state(), QProcess::Running);
            ASSERT_FALSE(partsIn(folder).isEmpty());
            p->kill();
            ASSERT_TRUE(p->waitForFinished(10000));
            if (startFirst) {
                nextStart();
                EXPECT_EQ(partsText(folder), "");
            }
            const QString next = folder + QStringLiteral("/next%1.DAT").arg(n);
            ASSERT_TRUE(copyDatabaseTo(next, &why)) << why.toStdString();
            EXPECT_EQ(partsText(folder), "");
            EXPECT_FALSE(QFileInfo::exists(killed));
            expectWhole(next);
        }
    nextStart();
    for (const QString& folder : folders)
        EXPECT_EQ(partsText(folder), "");
    expectWhole(made);
}

// The part a live copy of the program is writing, and on a server the
// pg_dump writing it, are that copy's: another copy's start leaves them,
// and clears the part once that copy is killed.
TEST_F(InterruptedRestoreTest, TheStartLeavesThePartALiveCopyWritesAndClearsItOnceThatCopyIsKilled)
{
    const QString folder = path(QStringLiteral("数据备份"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString conn = QStringLiteral("holds_goods");
    // On a server the dump waits for the goods table as long as this test holds it.
    if (onServer()) {
        openServerConnection(conn, serverDatabaseName(kBuiltinDbFile), kBuiltinDbFile);
        execSqlOn(QSqlDatabase::database(conn, false), QStringLiteral("begin"));
        execSqlOn(QSqlDatabase::database(conn, false),
                  QStringLiteral("lock table jxc_goods in access exclusive mode"));
    }
    const auto dumps = [] {
        return getSqlValue(QStringLiteral("select count(*) from pg_stat_activity where application_name='pg_dump' "
                                          "and datname=current_database()"))
            .toInt();
    };
    QProcess* p = startStopping("backup-books", onServer() ? "backup-dumping" : "backup-copied", true,
                                {folder + QStringLiteral("/live.DAT")});
    ASSERT_TRUE(waitFor([&] { return stoppedAtStep(p) || p->state() == QProcess::NotRunning; }));
    ASSERT_EQ(p->state(), QProcess::Running);
    if (onServer())
        ASSERT_TRUE(waitFor([&] { return dumps() == 1; }));
    const QStringList underWay = partsIn(folder);
    ASSERT_FALSE(underWay.isEmpty());
    nextStart();
    EXPECT_EQ(partsText(folder), underWay.join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(lockedByAnother(folder + QStringLiteral("/live.DAT.part")));
    if (onServer()) {
        EXPECT_EQ(dumps(), 1);
        execSqlOn(QSqlDatabase::database(conn, false), QStringLiteral("rollback"));
        QSqlDatabase::database(conn, false).close();
        QSqlDatabase::removeDatabase(conn);
    }
    p->kill();
    ASSERT_TRUE(p->waitForFinished(10000));
    nextStart();
    EXPECT_EQ(partsText(folder), "");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/live.DAT")));
}

// A pg_dump that lives on after its program was killed (here a pg_dump of
// the PATH that runs the real one as a child of its own, out of reach of
// the signal the program's death sends) is stopped by the next start,
// which then clears its part: it writes nothing behind the start.
TEST_F(InterruptedRestoreTest, ThePgDumpOfAKilledProgramIsStoppedAtTheNextStart)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "the dump of a server account set";
    const QString real = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    ASSERT_FALSE(real.isEmpty());
    const QString bin = path(QStringLiteral("forkbin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile f(bin + QStringLiteral("/pg_dump"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n\"" + QFile::encodeName(real) + "\" \"$@\" &\nwait $!\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    const QString folder = path(QStringLiteral("数据备份"));
    const QString conn = QStringLiteral("holds_goods");
    openServerConnection(conn, serverDatabaseName(kBuiltinDbFile), kBuiltinDbFile);
    QSqlDatabase holder = QSqlDatabase::database(conn, false);
    execSqlOn(holder, QStringLiteral("begin"));
    execSqlOn(holder, QStringLiteral("lock table jxc_goods in access exclusive mode"));
    const auto waitingDumps = [] {
        return getSqlValue(QStringLiteral("select count(*) from pg_stat_activity where application_name='pg_dump' "
                                          "and wait_event_type='Lock' and datname=current_database()"))
            .toInt();
    };
    qputenv("PATH", QFile::encodeName(bin) + ':' + savedPath);
    m_children.push_back(test::startChildTask("backup-books", {folder + QStringLiteral("/A.DAT")}));
    qputenv("PATH", savedPath);
    QProcess* p = m_children.back().get();
    ASSERT_TRUE(waitFor([&] { return waitingDumps() == 1; }));
    p->kill();
    ASSERT_TRUE(p->waitForFinished(10000));
    // The program is gone, its pg_dump waits on, the part open.
    const std::vector<qint64> left = processesWith(folder + QStringLiteral("/A.DAT.part"));
    ASSERT_EQ(left.size(), 1u);
    nextStart();
    // Its session waits for the lock until the server finds the client gone.
    EXPECT_TRUE(waitFor([&] { return !runs(left[0]); }, 10000));
    EXPECT_EQ(partsText(folder), "");
    execSqlOn(holder, QStringLiteral("rollback"));
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(conn);
    EXPECT_TRUE(waitFor([&] {
        return getSqlValue(QStringLiteral("select count(*) from pg_stat_activity where application_name='pg_dump' "
                                          "and datname=current_database()"))
            == QLatin1String("0");
    }));
    EXPECT_EQ(partsText(folder), "");
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/A.DAT")));
    QString why;
    ASSERT_TRUE(copyDatabaseTo(folder + QStringLiteral("/B.DAT"), &why)) << why.toStdString();
    EXPECT_EQ(checkBackupFile(folder + QStringLiteral("/B.DAT")), QString());
    EXPECT_EQ(partsText(folder), "");
}

// A restore takes only books that hold the account set's schema (what the
// upgrade adds aside); the refusal names the file chosen and the books stay.
TEST_F(InterruptedRestoreTest, RestoreTakesOnlyBooksWithTheWholeSchema)
{
    addGoods(QStringLiteral("LATER"));
    const auto keepOnly = [](const QStringList& tables) {
        for (const QString& t : schemaTableOrder())
            if (!tables.contains(t))
                dropTableIfExists(t);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        QString lacks; // empty: the restore takes it
    } cases[] = {
        {"only the tables a simple check looks for",
         [&] {
             keepOnly({QStringLiteral("jxc_admin"), QStringLiteral("jxc_role"), QStringLiteral("jxc_xtcs"),
                       QStringLiteral("jxc_goods"), QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_ysyfk")});
         },
         QStringLiteral("jxc_")},
        {"no company table", [] { dropTableIfExists(QStringLiteral("jxc_company")); }, QStringLiteral("jxc_company")},
        {"a column missing",
         [] { execSql(QStringLiteral("alter table jxc_company drop column c_address")); },
         QStringLiteral("jxc_company.c_address")},
        {"an older level without what the upgrade adds",
         [] {
             dropTableIfExists(QStringLiteral("jxc_import"));
             execSql(QStringLiteral("alter table jxc_company drop column c_note"));
             execSql(QStringLiteral("update jxc_xtcs set cs_employdate='2023-01-01'"));
         },
         QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString set = QStringLiteral("jxc_10009%1.mdb").arg(++n);
        test::copyOpenBooks(set);
        openDatabase(set);
        execSql(QStringLiteral("delete from jxc_goods where g_sn='LATER'"));
        c.change();
        const QString file = path(QStringLiteral("备份/%1.DAT").arg(n));
        QString why;
        ASSERT_TRUE(copyDatabaseTo(file, &why)) << why.toStdString();
        openDatabase(gZtDbName);

        const bool ok = restoreAccountSet(gZtDbName, file, &why);
        EXPECT_EQ(ok, c.lacks.isEmpty()) << why.toStdString();
        if (!ok) {
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(file))) << why.toStdString();
            EXPECT_TRUE(why.contains(c.lacks)) << why.toStdString();
            EXPECT_FALSE(why.contains(QLatin1String(".restore"))) << why.toStdString();
            EXPECT_TRUE(hasGoods(QStringLiteral("LATER")));
        } else {
            EXPECT_FALSE(hasGoods(QStringLiteral("LATER")));
            EXPECT_EQ(upgradeDatabase(), QStringList());
            EXPECT_TRUE(tableExists(QStringLiteral("jxc_import")));
            EXPECT_TRUE(columnExists(QStringLiteral("jxc_company"), QStringLiteral("c_note")));
        }
        expectWholeBooks();
        EXPECT_EQ(leftovers(), QStringList());
    }
}

} // namespace
