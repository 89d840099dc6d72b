#include "core/backup.h"
#include "platform/clock.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "fixture.h"
#include "iofaults.h"
#include "serverfaults.h"
#include "platform/appdir.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <thread>
#include <sqlite3.h>
#include <vector>

using namespace velko;

namespace {

class BackupTest : public test::BooksTest {
protected:
    void setBackupRow(int autoOn, int hours, const QVariant& days, const QString& folder, int exitOn)
    {
        execSql(QStringLiteral("delete from jxc_backup"));
        execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) "
                               "values (?,?,?,?,?)"),
                {autoOn, hours, days, folder, exitOn});
    }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QString valueIn(const QString& file, const QString& sql) { return test::valueInBackup(file, sql); }
    static void touch(const QString& file, const QDateTime& when)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        f.close();
    }
};

TEST(BackupNaming, NameTimeStampAndCleanedSetName)
{
    const QDateTime when(QDate(2023, 11, 19), QTime(14, 5, 9));
    struct Case {
        const char* setName;
        const char* expected;
    } cases[] = {
        {"默认帐套", "默认帐套23_11_19_14_05_09.DAT"},
        {"分店/二号", "分店_二号23_11_19_14_05_09.DAT"},
        {"../../etc/x", "___.._etc_x23_11_19_14_05_09.DAT"},
        {"C:\\帐套*?", "C__帐套__23_11_19_14_05_09.DAT"},
        {".隐藏", "_隐藏23_11_19_14_05_09.DAT"},
    };
    for (const Case& c : cases) {
        const QString name = backupFileName(QString::fromUtf8(c.setName), when);
        EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.setName;
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
        EXPECT_TRUE(isBackupFileName(name, {QString::fromUtf8(c.setName)}));
    }
    // Afternoon hours are 24-hour hours.
    EXPECT_EQ(backupFileName(QStringLiteral("A"), QDateTime(QDate(2024, 1, 2), QTime(23, 59, 58))),
              QStringLiteral("A24_01_02_23_59_58.DAT"));
}

TEST(BackupNaming, OwnNamingOnly)
{
    const QStringList sets{QStringLiteral("默认帐套"), QStringLiteral("分店2"), QStringLiteral("Shop")};
    struct Case {
        const char* file;
        bool own;
    } cases[] = {
        {"默认帐套23_11_19_14_05_09.DAT", true},
        {"默认帐套(数据结算)23_11_19_14_05_09.DAT", true},
        {"默认帐套23_11_19_14_05_09.dat", true},
        {"分店223_11_19_14_05_09.DAT", true}, // a name ending in a digit
        {"shop23_11_19_14_05_09.DAT", true},  // set names compare without letter case
        // A user's file with a time in its name is not ours.
        {"重要合同2024_01_01_10_00_00.dat", false},
        {"默认帐套2024_01_01_10_00_00.DAT", false},
        {"x23_11_19_14_05_09.dat", false},
        {"23_11_19_14_05_09.DAT", false},
        {"notes.DAT", false},
        {"默认帐套23_13_19_14_05_09.DAT", false}, // no month 13
        {"默认帐套23_11_19_25_05_09.DAT", false},
        {"默认帐套23_11_19_14_05_09.DAT.part", false},
        {"默认帐套23_11_19_14_05_09.mdb", false},
        {"默认帐套(结算)23_11_19_14_05_09.DAT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBackupFileName(QString::fromUtf8(c.file), sets), c.own) << c.file;
    EXPECT_FALSE(isBackupFileName(QStringLiteral("默认帐套23_11_19_14_05_09.DAT"), {}));
}

TEST(BackupNaming, DevelopmentFolders)
{
    EXPECT_TRUE(isDevelopmentFolder(QStringLiteral("/opt/Release/数据备份/")));
    EXPECT_TRUE(isDevelopmentFolder(QStringLiteral("/home/a/DEBUG/数据备份/")));
    EXPECT_TRUE(isDevelopmentFolder(QStringLiteral("/x/ZZInstall/y/")));
    EXPECT_FALSE(isDevelopmentFolder(QStringLiteral("/opt/velko/数据备份/")));
}

TEST_F(BackupTest, WithoutSettingsWritesDefaultsAndBacksUp)
{
    const QDateTime when(QDate(2023, 11, 19), QTime(14, 5, 9));
    const BackupResult r = backupDatabase(QStringLiteral("0"), QStringLiteral("0"), when);
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();

    const QString folder = path(QStringLiteral("数据备份")) + QLatin1Char('/');
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_backup")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_auto || ',' || back_sj || ',' || back_days || ',' || back_exit "
                                         "from jxc_backup")),
              QStringLiteral("0,12,15,1"));
    // Stored relative to the program folder, so the backups move with it.
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_path from jxc_backup")), QStringLiteral("数据备份/"));

    EXPECT_EQ(r.file, folder + QStringLiteral("默认帐套23_11_19_14_05_09.DAT"));
    ASSERT_TRUE(QFile::exists(r.file));
    // A real, whole database: the tables and the row written just before.
    EXPECT_EQ(valueIn(r.file, QStringLiteral("select a_name from jxc_admin where a_sn='100001'")), QStringLiteral("admin"));
    EXPECT_EQ(valueIn(r.file, QStringLiteral("select back_days from jxc_backup")), QStringLiteral("15"));
    if (!test::testOnServer())
        EXPECT_EQ(valueIn(r.file, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("默认帐套23_11_19_14_05_09.DAT")});
}

TEST_F(BackupTest, DevelopmentFolderWritesNothing)
{
    const QString dev = path(QStringLiteral("build/Release"));
    QDir().mkpath(dev);
    setProgramDir(dev);
    const BackupResult r = backupDatabase(QString(), QString());
    EXPECT_EQ(r.status, BackupResult::Skipped);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_backup")), QStringLiteral("0"));
    EXPECT_FALSE(QDir(dev + QStringLiteral("/数据备份")).exists());
}

TEST_F(BackupTest, ConfiguredFolderGetsTrailingSeparator)
{
    const QString folder = path(QStringLiteral("bk"));
    setBackupRow(0, 12, 15, folder, 1);
    const BackupResult r = backupDatabase(QStringLiteral("1"), QStringLiteral("0"));
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_TRUE(r.file.startsWith(folder + QLatin1Char('/')));
    EXPECT_EQ(filesIn(folder).size(), 1);
    // The settings row was the operator's and stays so.
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_path from jxc_backup")), folder);
}

TEST_F(BackupTest, EmptyFolderSettingMeansNoBackup)
{
    setBackupRow(1, 12, 15, QString(), 1);
    const BackupResult r = backupDatabase(QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(r.status, BackupResult::NoFolder);
    EXPECT_FALSE(QDir(path(QStringLiteral("数据备份"))).exists());
}

TEST_F(BackupTest, SetNameCannotLeaveTheFolder)
{
    const QString folder = path(QStringLiteral("bk/inner"));
    setBackupRow(0, 12, 0, folder + QLatin1Char('/'), 1);
    gZtName = QStringLiteral("../../逃逸");
    const BackupResult r = backupDatabase(QStringLiteral("1"), QString());
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.file).absolutePath(), QDir(folder).absolutePath());
    EXPECT_EQ(filesIn(folder).size(), 1);
    EXPECT_TRUE(filesIn(path(QStringLiteral("bk"))).isEmpty());
}

TEST_F(BackupTest, FailedCopyIsReportedAndKeepsOldBackups)
{
    // The folder cannot be made: a plain file sits where it should be.
    touch(path(QStringLiteral("blocker")), velko::now());
    const QString folder = path(QStringLiteral("blocker/sub/"));
    setBackupRow(0, 12, 1, folder, 1);
    const BackupResult r = backupDatabase(QStringLiteral("1"), QString());
    EXPECT_EQ(r.status, BackupResult::Failed);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());

    // Old backups are not cleaned up after a failed one: here a folder holds
    // the name the new backup needs.
    const QDateTime when(QDate(2023, 11, 19), QTime(14, 5, 9));
    const QString real = path(QStringLiteral("bk2/"));
    QDir().mkpath(real + QStringLiteral("默认帐套23_11_19_14_05_09.DAT/inside"));
    touch(real + QStringLiteral("默认帐套20_01_01_00_00_00.DAT"), velko::now().addDays(-30));
    setBackupRow(0, 12, 1, real, 1);
    const BackupResult r2 = backupDatabase(QStringLiteral("1"), QString(), when);
    EXPECT_EQ(r2.status, BackupResult::Failed);
    EXPECT_TRUE(QFile::exists(real + QStringLiteral("默认帐套20_01_01_00_00_00.DAT")));
    EXPECT_FALSE(QFile::exists(real + QStringLiteral("默认帐套23_11_19_14_05_09.DAT.part")));
}

TEST_F(BackupTest, CopyHoldsOnlyCommittedRows)
{
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2024-01-01 10:00:00','admin','已提交')"));
    const QString target = path(QStringLiteral("copy/a23_11_19_14_05_09.DAT"));
    {
        Transaction tx;
        execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2024-01-01 10:00:01','admin','未提交')"));
        QString why;
        ASSERT_TRUE(copyDatabaseTo(target, &why)) << why.toStdString();
    }
    EXPECT_EQ(valueIn(target, QStringLiteral("select count(*) from jxc_log where log_note='已提交'")), QStringLiteral("1"));
    EXPECT_EQ(valueIn(target, QStringLiteral("select count(*) from jxc_log where log_note='未提交'")), QStringLiteral("0"));
    // The copy is one self-contained file.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    // A second copy of the same name replaces the first.
    QString why;
    ASSERT_TRUE(copyDatabaseTo(target, &why)) << why.toStdString();
    EXPECT_EQ(filesIn(path(QStringLiteral("copy"))).size(), 1);
}

// The disk under the backup fails or fills at each of the backup's syncs
// and writes in turn, the last ones (where the copy is made one file of its
// own) among them: each is said as a disk problem, the way the books' own
// statements say it, and nothing is left under the backup's names.
TEST_F(BackupTest, ADiskThatFailsAtAnyWriteOrSyncOfTheBackupIsSaidAsADiskProblem)
{
    VELKO_SQLITE_ONLY();
    const QString target = path(QStringLiteral("bk/默认帐套23_11_19_14_05_09.DAT"));
    const struct {
        const char* what;
        test::SqliteIoFault::Op op;
        int code;
        const char* says;
    } faults[] = {
        {"sync fails", test::SqliteIoFault::Op::Sync, SQLITE_IOERR_FSYNC, "读写数据库时磁盘出错"},
        {"write fails", test::SqliteIoFault::Op::Write, SQLITE_IOERR_WRITE, "读写数据库时磁盘出错"},
        {"disk fills", test::SqliteIoFault::Op::Write, SQLITE_FULL, "磁盘空间不足"},
    };
    for (const auto& f : faults) {
        int total = 0;
        {
            const test::SqliteIoFault count({QStringLiteral(".DAT.part")}, f.op, 0, f.code);
            QString why;
            ASSERT_TRUE(copyDatabaseTo(target, &why)) << why.toStdString();
            total = count.seen();
        }
        ASSERT_GT(total, 1) << f.what;
        // Every sync; of the writes the first, one amid the pages and the last ones.
        std::vector<int> at;
        for (int nth = 1; nth <= total; ++nth)
            if (f.op == test::SqliteIoFault::Op::Sync || nth == 1 || nth == total / 2 || nth > total - 6)
                at.push_back(nth);
        for (const int nth : at) {
            SCOPED_TRACE(std::string(f.what) + " at " + std::to_string(nth) + " of " + std::to_string(total));
            ASSERT_TRUE(QFile::remove(target));
            QString why;
            bool ok = false;
            {
                const test::SqliteIoFault fault({QStringLiteral(".DAT.part")}, f.op, nth, f.code);
                ok = copyDatabaseTo(target, &why);
                EXPECT_TRUE(fault.fired());
            }
            EXPECT_FALSE(ok);
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(f.says))) << why.toStdString();
            EXPECT_FALSE(why.contains(QStringLiteral("校验"))) << why.toStdString();
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_EQ(filesIn(path(QStringLiteral("bk"))).join(QLatin1Char(' ')).toStdString(), "");
            // The disk mended, the backup goes through.
            ASSERT_TRUE(copyDatabaseTo(target, &why)) << why.toStdString();
        }
    }
}

TEST_F(BackupTest, RetentionDeletesOnlyOwnOldBackups)
{
    const QString folder = path(QStringLiteral("keep/"));
    QDir().mkpath(folder);
    const QDateTime now(QDate(2024, 3, 20), QTime(9, 30));
    const QDate today = now.date();
    struct File {
        const char* name;
        int daysAgo;
        bool deleted;
    } files[] = {
        {"默认帐套24_03_04_10_00_00.DAT", 16, true},  // 15.6 days before midnight
        {"默认帐套24_03_05_10_00_00.DAT", 15, false}, // 14.6 days
        {"默认帐套(数据结算)24_01_01_10_00_00.DAT", 79, true},
        {"默认帐套24_01_01_10_00_00.dat", 79, true},
        {"分店帐套24_01_01_10_00_00.DAT", 79, true}, // another set of the catalogue
        {"重要合同2024_01_01_10_00_00.dat", 79, false},
        {"lower24_01_01_10_00_00.dat", 79, false},
        {"notes.DAT", 79, false},
        {"默认帐套24_01_01_10_00_00.txt", 79, false},
        {"默认帐套24_03_20_08_00_00.DAT", 0, false},
    };
    openZtDatabase();
    execSqlOn(ztDb(), QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,"
                                     "zt_dbpwd) values ('100002','分店帐套',0,0,'','jxc_100002.mdb','')"));
    closeZtDatabase();
    for (const File& f : files)
        touch(folder + QString::fromUtf8(f.name), QDateTime(today.addDays(-f.daysAgo), QTime(10, 0)));

    setBackupRow(0, 12, 15, folder, 1);
    EXPECT_EQ(deleteBackupFiles(folder, now), 4);
    for (const File& f : files)
        EXPECT_EQ(QFile::exists(folder + QString::fromUtf8(f.name)), !f.deleted) << f.name;
}

TEST_F(BackupTest, RetentionOffKeepsEverything)
{
    const QString folder = path(QStringLiteral("keep/"));
    QDir().mkpath(folder);
    touch(folder + QStringLiteral("默认帐套20_01_01_00_00_00.DAT"), velko::now().addDays(-400));
    for (const QVariant& days : {QVariant(0), QVariant()}) {
        setBackupRow(0, 12, days, folder, 1);
        EXPECT_EQ(deleteBackupFiles(folder), 0);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("默认帐套20_01_01_00_00_00.DAT")));
    }
    execSql(QStringLiteral("delete from jxc_backup"));
    EXPECT_EQ(deleteBackupFiles(folder), 0);
}

TEST_F(BackupTest, FolderInsideTheProgramFolderIsStoredRelative)
{
    EXPECT_EQ(storedBackupFolder(path(QStringLiteral("数据备份"))), QStringLiteral("数据备份/"));
    EXPECT_EQ(storedBackupFolder(path(QStringLiteral("a/b/"))), QStringLiteral("a/b/"));
    EXPECT_EQ(storedBackupFolder(QStringLiteral("/srv/backup")), QStringLiteral("/srv/backup/"));
    EXPECT_EQ(resolveBackupFolder(QStringLiteral("数据备份/")), path(QStringLiteral("数据备份/")));
    EXPECT_EQ(resolveBackupFolder(QStringLiteral("/srv/backup")), QStringLiteral("/srv/backup/"));
    EXPECT_EQ(resolveBackupFolder(QStringLiteral("D:\\备份\\")), QStringLiteral("D:/备份/"));
    EXPECT_EQ(resolveBackupFolder(QStringLiteral("  ")), QString());

    // The default settings name the folder relative; the backup lands there,
    // and still there after the program folder moved.
    execSql(QStringLiteral("delete from jxc_backup"));
    BackupResult r = backupDatabase(QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_path from jxc_backup")), QStringLiteral("数据备份/"));
    EXPECT_EQ(filesIn(path(QStringLiteral("数据备份"))).size(), 1);

    closeDatabase();
    const QString moved = path(QStringLiteral("moved"));
    QDir().mkpath(moved);
    if (QFile::exists(path(QStringLiteral("server.ini")))) // the server settings go with the folder
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("server.ini")), moved + QStringLiteral("/server.ini")));
    ASSERT_TRUE(QDir().rename(path(QStringLiteral("data")), moved + QStringLiteral("/data")));
    ASSERT_TRUE(QDir().rename(path(QStringLiteral("数据备份")), moved + QStringLiteral("/数据备份")));
    setProgramDir(moved);
    openDatabase(QStringLiteral("jxc.mdb"));
    r = backupDatabase(QStringLiteral("1"), QStringLiteral("0"), velko::now().addSecs(5));
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_TRUE(r.file.startsWith(moved + QStringLiteral("/数据备份/")));
    EXPECT_EQ(filesIn(moved + QStringLiteral("/数据备份")).size(), 2);
}

TEST_F(BackupTest, BackupsAreTheOwnersAlone)
{
    const QString folder = path(QStringLiteral("bk/"));
    setBackupRow(0, 12, 15, folder, 1);
    const BackupResult r = backupDatabase(QStringLiteral("1"), QStringLiteral("0"));
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(QFileInfo(r.file).permissions() & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFileInfo(r.file).permissions() & others);
    // The folder the backup made is closed to others too.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("bk"))).permissions() & others);
}

// On a server the dump is checked before it takes the backup's name: a dump
// that fails, or one that pg_restore cannot read back, is a failed backup,
// nothing is left under the new name and the older backups stay.
TEST_F(BackupTest, ServerDumpThatFailsItsCheckIsAFailedBackup)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "the dump of a server account set";
    const QString bin = path(QStringLiteral("fakebin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QByteArray savedPath = qgetenv("PATH");
    struct RestorePath {
        QByteArray p;
        ~RestorePath() { qputenv("PATH", p); }
    } restore{savedPath};
    qputenv("PATH", QFile::encodeName(bin) + ':' + savedPath);

    const QString folder = path(QStringLiteral("bk/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + QStringLiteral("默认帐套20_01_01_00_00_00.DAT"), velko::now().addDays(-30));
    setBackupRow(0, 12, 1, folder, 1);
    // pg_dump stands in for the real one: it writes what is given after --file.
    const struct {
        const char* name;
        QByteArray script;
        const char* says;
    } cases[] = {
        {"NotADump",
         "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --file ] && printf 'not a dump' > \"$2\"; shift; done\nexit 0\n",
         "备份文件校验失败"},
        {"DumpFails", "#!/bin/sh\necho 'connection refused' >&2\nexit 1\n", "pg_dump 出错"},
    };
    const QDateTime when(QDate(2023, 11, 19), QTime(14, 5, 9));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(bin + QStringLiteral("/pg_dump"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.script);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const BackupResult r = backupDatabase(QStringLiteral("1"), QString(), when);
        EXPECT_EQ(r.status, BackupResult::Failed);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("connection refused"))) << r.error.toStdString();
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("默认帐套20_01_01_00_00_00.DAT")});
    }
    // The program's own words go to the error log, not to the operator.
    const BackupResult r = backupDatabase(QStringLiteral("1"), QString(), when);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("connection refused"))) << r.detail.toStdString();
}

// Another PC holds the goods table locked, so that pg_dump waits at its
// start; the server then ends a session, the program's own (`victim`) or,
// with 0, pg_dump's, and the lock goes.
class SessionEndedDuringDump {
public:
    explicit SessionEndedDuringDump(int victim)
    {
        m_thread = std::thread([this, victim, address = test::booksAddress()] {
            const QString name = QStringLiteral("velko_dump_lock");
            {
                QSqlDatabase db = test::openBooksIn(name, address);
                QSqlQuery q(db);
                if (db.isOpen() && q.exec(QStringLiteral("begin"))
                    && q.exec(QStringLiteral("lock table jxc_goods in access exclusive mode"))) {
                    m_locked = true;
                    for (int i = 0; i < 500 && !m_ended; ++i) {
                        QSqlQuery w(db);
                        // The lock's transaction would see one snapshot of the sessions.
                        w.exec(QStringLiteral("select pg_stat_clear_snapshot()"));
                        const bool waiting = w.exec(QStringLiteral("select pid from pg_stat_activity where "
                                                                   "application_name='pg_dump' and wait_event_type='Lock'"))
                            && w.next();
                        if (waiting) {
                            const int pid = victim ? victim : w.value(0).toInt();
                            QSqlQuery t(db);
                            t.prepare(QStringLiteral("select pg_terminate_backend(?,5000)"));
                            t.addBindValue(pid);
                            m_ended = t.exec() && t.next() && t.value(0).toBool();
                        } else {
                            QThread::msleep(10);
                        }
                    }
                    q.exec(QStringLiteral("rollback"));
                }
                m_ready = true;
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        while (!m_locked && !m_ready)
            QThread::msleep(5);
    }
    ~SessionEndedDuringDump() { ended(); }
    SessionEndedDuringDump(const SessionEndedDuringDump&) = delete;
    SessionEndedDuringDump& operator=(const SessionEndedDuringDump&) = delete;
    // Waits for the thread: whether the session was ended while pg_dump waited.
    bool ended()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_ended;
    }

private:
    std::atomic<bool> m_locked{false}, m_ready{false}, m_ended{false};
    std::thread m_thread;
};

// The server ends a session while the backup's pg_dump runs. The program's
// own: the dump goes on and is checked, so the backup is there and is said
// to be made. pg_dump's: nothing is left and the operator is told in Chinese
// that no backup was made, pg_dump's words kept for the error log. A server
// closed to new sessions is said as one that cannot be reached.
TEST_F(BackupTest, ASessionTheServerEndsDuringTheDumpLeavesABackupSaidAsMadeOrNoneSaidAsNone)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "the dump of a server account set";
    const QString folder = path(QStringLiteral("bk/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime when(QDate(2023, 11, 19), QTime(14, 5, 9));
    touch(folder + QStringLiteral("默认帐套20_01_01_00_00_00.DAT"), when.addDays(-30));
    setBackupRow(0, 12, 1, folder, 1);
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_jy) values ('BK1','备份前','100001',0,0)"));
    const QString made = folder + QStringLiteral("默认帐套23_11_19_14_05_09.DAT");

    {
        SCOPED_TRACE("pg_dump's session ended");
        BackupResult r;
        {
            SessionEndedDuringDump end(0);
            r = backupDatabase(QStringLiteral("1"), QString(), when);
            ASSERT_TRUE(end.ended());
        }
        EXPECT_EQ(r.status, BackupResult::Failed);
        EXPECT_TRUE(r.error.contains(QStringLiteral("与数据库服务器的连接在 pg_dump 运行时中断"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("没有做成备份"))) << r.error.toStdString();
        for (const char* english : {"error", "FATAL", "terminating", "LOCK TABLE"})
            EXPECT_FALSE(r.error.contains(QString::fromUtf8(english))) << r.error.toStdString();
        EXPECT_TRUE(r.detail.contains(QStringLiteral("terminating connection"))) << r.detail.toStdString();
        // The older backup stays, as always after a failed one.
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("默认帐套20_01_01_00_00_00.DAT")});
    }
    {
        SCOPED_TRACE("the program's session ended");
        const int pid = getSqlValue(QStringLiteral("select pg_backend_pid()")).toInt();
        BackupResult r;
        {
            SessionEndedDuringDump end(pid);
            EXPECT_NO_THROW(r = backupDatabase(QStringLiteral("1"), QString(), when));
            ASSERT_TRUE(end.ended());
        }
        EXPECT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
        EXPECT_EQ(r.file, made);
        EXPECT_EQ(checkBackupFile(made), QString());
        EXPECT_EQ(valueIn(made, QStringLiteral("select g_name from jxc_goods where g_sn='BK1'")), QStringLiteral("备份前"));
        // The clean-up ran with the days read before the dump: the month-old backup is gone.
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("默认帐套23_11_19_14_05_09.DAT")});
        // The program's next statement meets the ended session once and then goes on in a new one.
        try {
            getSqlValue(QStringLiteral("select 1"));
        } catch (const DbConnectionLost&) {
        }
        EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn='BK1'")), QStringLiteral("备份前"));
    }
    {
        SCOPED_TRACE("the server closed to new sessions");
        test::ServerDown down;
        down.close();
        const BackupResult r = backupDatabase(QStringLiteral("1"), QString(), when.addSecs(1));
        down.open();
        EXPECT_EQ(r.status, BackupResult::Failed);
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("无法连接数据库服务器，没有做成备份"))) << r.error.toStdString();
        EXPECT_TRUE(r.detail.contains(QStringLiteral("not currently accepting connections"))) << r.detail.toStdString();
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("默认帐套23_11_19_14_05_09.DAT")});
    }
}

} // namespace
