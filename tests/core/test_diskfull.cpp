// A full disk under the books: said as such, the books left whole, and the
// program working again once room is freed, without a restart.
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

} // namespace
