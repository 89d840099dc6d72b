// A full disk or missing rights under the books: said as such, the books
// left whole, and the program working again once the cause is mended,
// without a restart.
#include "core/apperror.h"
#include "core/backup.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/firststart.h"
#include "fixture.h"
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velko;

namespace {

class DiskFullTest : public test::ProgramDirTest {
protected:
    void SetUp() override
    {
        ProgramDirTest::SetUp();
        VELKO_SQLITE_ONLY();
        ensureProgramData();
        closeDatabase();
        m_disk = std::make_unique<test::SmallDisk>(data(QString()), 8 << 20);
        if (!m_disk->ok())
            GTEST_SKIP() << "needs root to mount a small file system";
    }
    void TearDown() override
    {
        closeDatabase();
        m_disk.reset();
        setProgramExit({});
        ProgramDirTest::TearDown();
    }
    QString data(const QString& f) const { return path(QStringLiteral("data/") + f); }

    // The books as SQLite sees them, through a connection of the test's own.
    static QString integrity(const QString& file)
    {
        QString result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                    result = q.value(0).toString();
                else
                    result = q.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return result;
    }

    std::unique_ptr<test::SmallDisk> m_disk;
};

// A restore would throw away every entry since the backup: it is never the
// advice for a disk without room.
void expectDiskFullMessage(const QString& message, const char* what)
{
    EXPECT_TRUE(message.contains(QStringLiteral("磁盘空间不足"))) << what << ": " << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("jxc.mdb"))) << what;
    EXPECT_FALSE(message.contains(QStringLiteral("格式不可识别"))) << what;
    EXPECT_FALSE(message.contains(QStringLiteral("改名"))) << what;
    EXPECT_FALSE(message.contains(QStringLiteral("恢复"))) << what;
    EXPECT_FALSE(message.contains(QStringLiteral("disk I/O error"))) << what;
}

TEST_F(DiskFullTest, BooksOnAFullDiskAreSaidToBeOnAFullDiskAndStayWhole)
{
    const QByteArray before = [&] {
        QFile f(data(QStringLiteral("jxc.mdb")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    m_disk->fill(4096);

    // The start-up check, before anything opens the file.
    const FileProblem p = checkDatabaseFile(data(QStringLiteral("jxc.mdb")), DbFileKind::AccountSet);
    EXPECT_EQ(p.kind, FileProblem::DiskFull);
    expectDiskFullMessage(p.message(), "start-up check");
    EXPECT_FALSE(startProgramData());
    ASSERT_FALSE(m_prompt.records().empty());
    expectDiskFullMessage(m_prompt.lastText(), "start-up box");

    // Opening the books later (a login, a restore) says the same, and the
    // error handler does not end the program although the text names jxc.mdb.
    int exitCode = -1;
    setProgramExit([&](int c) { exitCode = c; });
    try {
        openDatabase(QStringLiteral("jxc.mdb"));
        ADD_FAILURE() << "opened on a full disk";
    } catch (const DbError& e) {
        expectDiskFullMessage(e.message(), "open");
        EXPECT_FALSE(ApplicationEvents1Exception(e));
        expectDiskFullMessage(m_prompt.lastText(), "handler");
    }
    EXPECT_EQ(exitCode, -1);
    // A foreign file still ends the program, as it always did.
    EXPECT_TRUE(ApplicationEvents1Exception(QStringLiteral("Cannot open data/jxc.mdb")));
    EXPECT_EQ(exitCode, 1);

    // Nothing was written to the books; with room again they open as they were.
    closeDatabase();
    m_disk->release();
    QFile f(data(QStringLiteral("jxc.mdb")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    EXPECT_EQ(integrity(data(QStringLiteral("jxc.mdb"))), QStringLiteral("ok"));
    EXPECT_NO_THROW(ensureProgramData());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin where a_name='admin'")), QStringLiteral("1"));
}

TEST_F(DiskFullTest, WorkRefusedForWantOfRoomIsUndoneAndGoesThroughOnceRoomIsFreed)
{
    ensureProgramData();
    execSql(QStringLiteral("create table t_fill (id integer primary key, note text)"));
    const QString note(400, QLatin1Char('x'));
    // About 2 MB of rows in one operation: more than any of the cases leave.
    auto bigOperation = [&] {
        Transaction tx;
        for (int i = 0; i < 5000; ++i)
            execSql(QStringLiteral("insert into t_fill (note) values (?)"), {note});
        tx.commit();
    };
    struct Case {
        const char* what;
        qint64 leave;
    } cases[] = {{"no room", 0}, {"32 KB", 32 << 10}, {"256 KB", 256 << 10}};
    int done = 0;
    for (const Case& c : cases) {
        m_disk->fill(c.leave);
        try {
            bigOperation();
            ADD_FAILURE() << c.what << ": went through";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("磁盘空间不足"))) << c.what << ": "
                                                                               << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("已撤销"))) << c.what;
        }
        // All or nothing, and the same connection goes on once room is freed.
        m_disk->release();
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from t_fill")), QString::number(done)) << c.what;
        EXPECT_NO_THROW(bigOperation()) << c.what;
        done += 5000;
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from t_fill")), QString::number(done)) << c.what;
        EXPECT_EQ(getSqlValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok")) << c.what;
    }
}

TEST_F(DiskFullTest, ABackupOnAFullDiskIsRefusedInWordsAndLeavesNothing)
{
    ensureProgramData();
    const QString target = data(QStringLiteral("backup.DAT"));
    m_disk->fill(64 << 10);
    QString why;
    EXPECT_FALSE(copyDatabaseTo(target, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("磁盘空间不足"))) << why.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    m_disk->release();
    EXPECT_TRUE(copyDatabaseTo(target, &why)) << why.toStdString();
    EXPECT_EQ(integrity(target), QStringLiteral("ok"));
}

// Books the operator has no rights to, made so that the rights stop root
// too: the permission problem is said as such, and the program goes on.
class BooksWithoutRightsTest : public test::ProgramDirTest {
protected:
    void SetUp() override
    {
        ProgramDirTest::SetUp();
        VELKO_SQLITE_ONLY();
        ensureProgramData();
        closeDatabase();
    }
    void TearDown() override
    {
        closeDatabase();
        setProgramExit({});
        ProgramDirTest::TearDown();
    }
    QString data(const QString& f) const { return path(QStringLiteral("data/") + f); }

    // Opens the books and hands what failed to the error handler: the
    // problem's kind, whether the program ended and the box shown.
    QString openOutcome()
    {
        int exitCode = -1;
        setProgramExit([&](int c) { exitCode = c; });
        QString out;
        try {
            openDatabase(QStringLiteral("jxc.mdb"));
            out = QStringLiteral("opened");
        } catch (const std::exception& e) {
            const auto* f = dynamic_cast<const ProgramFileError*>(&e);
            ApplicationEvents1Exception(e);
            out = QStringLiteral("kind=%1\nexit=%2\n%3")
                      .arg(f ? int(f->problem().kind) : -1)
                      .arg(exitCode)
                      .arg(m_prompt.lastText());
        }
        setProgramExit({});
        closeDatabase();
        return out;
    }
    // The same in a child process that has become "nobody", whom the
    // books' owner-only rights keep out as they keep out another user.
    QString openOutcomeAsNobody()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return QStringLiteral("no pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const QByteArray out = (::setgid(65534) == 0 && ::setuid(65534) == 0)
                ? openOutcome().toUtf8()
                : QByteArray("not nobody");
            const ssize_t written = ::write(fds[1], out.constData(), size_t(out.size()));
            ::_exit(written == out.size() ? 0 : 1);
        }
        ::close(fds[1]);
        QByteArray out;
        char buf[4096];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, n);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return QString::fromUtf8(out);
    }
};

TEST_F(BooksWithoutRightsTest, BooksThatCannotBeOpenedForWantOfRightsAreSaidSoWithoutEndingTheProgram)
{
    const QString books = data(QStringLiteral("jxc.mdb"));
    const QByteArray booksName = QFile::encodeName(books);
    const QByteArray folder = QFile::encodeName(data(QString()));
    struct Case {
        const char* what;
        std::function<bool()> stage; // false: cannot be made real here
        std::function<void()> undo;
        bool asNobody;
    } cases[] = {
        {"a file the operator may not read",
         [&] {
             // Root reads whatever the rights say: the books are opened as another user.
             if (::geteuid() == 0)
                 return ::chmod(QFile::encodeName(path(QString())).constData(), 0755) == 0
                     && ::chmod(folder.constData(), 0777) == 0;
             return ::chmod(booksName.constData(), 0) == 0;
         },
         [&] {
             ::chmod(QFile::encodeName(path(QString())).constData(), 0700);
             ::chmod(folder.constData(), 0700);
             ::chmod(booksName.constData(), 0600);
         },
         ::geteuid() == 0},
        {"a data folder the operator may not enter",
         [&] {
             if (::geteuid() == 0)
                 return ::chmod(QFile::encodeName(path(QString())).constData(), 0755) == 0;
             return ::chmod(folder.constData(), 0) == 0;
         },
         [&] {
             ::chmod(QFile::encodeName(path(QString())).constData(), 0700);
             ::chmod(folder.constData(), 0700);
         },
         ::geteuid() == 0},
        {"a data folder mounted read-only",
         [&] {
             return ::geteuid() == 0 && ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0
                 && ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
         },
         [&] { ::umount2(folder.constData(), MNT_DETACH); }, false},
        {"an immutable file in a writable folder",
         [&] {
             const int fd = ::open(booksName.constData(), O_RDONLY);
             int flags = 0;
             const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                 && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
             if (fd >= 0)
                 ::close(fd);
             return set;
         },
         [&] {
             const int fd = ::open(booksName.constData(), O_RDONLY);
             int flags = 0;
             if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                 flags &= ~FS_IMMUTABLE_FL;
                 ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
             }
             if (fd >= 0)
                 ::close(fd);
         },
         false},
    };
    const QByteArray before = [&] {
        QFile f(books);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    int real = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        if (!c.stage()) {
            c.undo();
            continue;
        }
        ++real;
        const QString outcome = c.asNobody ? openOutcomeAsNobody() : openOutcome();
        c.undo();
        const QString shown = outcome.section(QLatin1Char('\n'), 2);
        EXPECT_EQ(outcome.section(QLatin1Char('\n'), 0, 1),
                  QStringLiteral("kind=%1\nexit=-1").arg(int(FileProblem::NotWritable)))
            << outcome.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(books))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("权限"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("格式不可识别"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("恢复"))) << shown.toStdString();

        // The books were left as they were and open once the rights are back.
        QFile f(books);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_NO_THROW(openDatabase(QStringLiteral("jxc.mdb")));
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin where a_name='admin'")),
                  QStringLiteral("1"));
        closeDatabase();
    }
    if (real == 0)
        GTEST_SKIP() << "no way to take the rights to the books here";
}

} // namespace
