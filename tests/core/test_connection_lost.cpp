// The server ends the program's session (an administrator's
// pg_terminate_backend, a restart, a dropped network): the action in
// progress fails with a Chinese message and keeps nothing, it is never run
// again on its own, and the next action works on a new session made with
// the same settings, or says that the server cannot be reached.
#include "core/db.h"
#include "core/dbserver.h"
#include "core/dbtx.h"
#include "fixture.h"
#include "platform/appdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <functional>
#include <unistd.h>

using namespace velko;
using velko::test::BooksTest;
using velko::test::OtherPc;

namespace {

class ConnectionLostTest : public BooksTest {
protected:
    void SetUp() override
    {
        if (!test::testOnServer())
            GTEST_SKIP() << "sessions that a server ends";
        BooksTest::SetUp();
        test::createTestTable("t_lost", {{"s", "varchar(20)"}});
        m_other = std::make_unique<OtherPc>();
    }
    void TearDown() override
    {
        m_other.reset();
        BooksTest::TearDown();
    }

    // The server ends the account-set connection's session, as an
    // administrator does from another PC; waits until it is gone.
    void endSession()
    {
        const QString pid = getSqlValueOn(mainDb(), "select pg_backend_pid()");
        ASSERT_EQ(getSqlValueOn(m_other->db(), "select pg_terminate_backend(?::int,5000)", {pid}), "True");
    }
    int rows() { return int(getSqlNumber("select count(*) from t_lost")); }
    QString booksDb() { return mainDb().databaseName(); }

    // Runs `fn`, which must fail for the lost session; gives what it threw.
    static QString lostMessage(const std::function<void()>& fn, bool* unknown = nullptr)
    {
        try {
            fn();
        } catch (const DbError& e) {
            const DbConnectionLost* lost = connectionLost(e);
            EXPECT_TRUE(lost) << "not reported as a lost connection: " << e.what();
            if (lost && unknown)
                *unknown = lost->outcomeUnknown();
            return e.message();
        }
        ADD_FAILURE() << "the action went through on a session the server ended";
        return {};
    }
    // The operator reads Chinese, not libpq's English nor the connection's name.
    static void expectPlainChinese(const QString& m)
    {
        for (const char* raw : {"server", "terminat", "connection", "ADOConn", "未打开", "jxc.mdb"})
            EXPECT_FALSE(m.contains(QLatin1String(raw), Qt::CaseInsensitive)) << m.toStdString();
    }

    std::unique_ptr<OtherPc> m_other;
};

} // namespace

TEST_F(ConnectionLostTest, AnOperationCutOffMidwayKeepsNothingIsNotRunAgainAndTheNextActionReconnects)
{
    int runs = 0;
    const QString m = lostMessage([&] {
        runTransaction([&] {
            ++runs;
            execSql("insert into t_lost (s) values ('first')");
            endSession();
            execSql("insert into t_lost (s) values ('second')");
        });
    });
    EXPECT_EQ(m.toStdString(), "与数据库服务器的连接已中断，当前操作未完成，所有更改均已撤销。\r\n\r\n"
                               "下次操作时程序将自动重新连接数据库服务器。");
    expectPlainChinese(m);
    EXPECT_EQ(runs, 1) << "an operation cut off by a lost session must not run again on its own";
    EXPECT_FALSE(inTransaction());

    // The next action: a new session, the same books, nothing of the cut-off operation.
    EXPECT_EQ(rows(), 0);
    runTransaction([] { execSql("insert into t_lost (s) values ('again')"); });
    EXPECT_EQ(test::queryRows("select s from t_lost"), "again");
    EXPECT_EQ(m_other->db().databaseName(), booksDb());
}

TEST_F(ConnectionLostTest, AStatementOnASessionEndedWhileIdleFailsInChineseAndTheNextOneReconnects)
{
    execSql("insert into t_lost (s) values ('kept')");
    endSession();
    const QString m = lostMessage([&] { rows(); });
    EXPECT_EQ(m.toStdString(), "与数据库服务器的连接已中断，当前操作未完成。\r\n\r\n"
                               "下次操作时程序将自动重新连接数据库服务器。");
    expectPlainChinese(m);
    EXPECT_EQ(rows(), 1);

    // An operation begun on an ended session fails at its start, and the next one goes through.
    endSession();
    const QString m2 = lostMessage([] { runTransaction([] { execSql("insert into t_lost (s) values ('x')"); }); });
    expectPlainChinese(m2);
    runTransaction([] { execSql("insert into t_lost (s) values ('y')"); });
    EXPECT_EQ(test::queryRows("select s from t_lost order by s"), "kept\ny");
}

TEST_F(ConnectionLostTest, ASessionEndedOnTheWayToCommitIsReportedAsOfUnknownOutcome)
{
    bool unknown = false;
    const QString m = lostMessage(
        [&] {
            runTransaction([&] {
                execSql("insert into t_lost (s) values ('maybe')");
                endSession();
            });
        },
        &unknown);
    EXPECT_TRUE(unknown);
    EXPECT_TRUE(m.contains(QStringLiteral("无法确定更改是否已保存"))) << m.toStdString();
    expectPlainChinese(m);
    // The books tell: the session ended before COMMIT reached the server.
    EXPECT_EQ(rows(), 0);
}

TEST_F(ConnectionLostTest, AServerThatTakesNoSessionsIsNamedAndTriedAgainAtEveryAction)
{
    const QString db = booksDb();
    // The server's own database, from where the books' database is closed to new sessions.
    QSqlDatabase admin = QSqlDatabase::cloneDatabase(mainDb(), QStringLiteral("velko_lost_admin"));
    admin.setDatabaseName(QStringLiteral("postgres"));
    ASSERT_TRUE(admin.open());
    // As a server that is down: the books take no new session.
    execSqlOn(admin, QStringLiteral("alter database %1 allow_connections false").arg(db));
    endSession();
    lostMessage([&] { rows(); });
    for (int action = 0; action < 2; ++action) {
        const QString m = lostMessage([&] { rows(); });
        EXPECT_EQ(m.toStdString(), "无法连接数据库服务器，当前操作未进行。\r\n\r\n请检查网络连接和服务器是否已启动；"
                                   "下次操作时程序将再次尝试连接。");
    }
    execSqlOn(admin, QStringLiteral("alter database %1 allow_connections true").arg(db));
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("velko_lost_admin"));
    // Back: the next action finds the books as they were.
    EXPECT_EQ(rows(), 0);
    execSql("insert into t_lost (s) values ('back')");
    EXPECT_EQ(rows(), 1);
}

namespace {

// A server of the test's own, which it may stop and restart without
// touching the sessions of the other tests: initdb in a temporary folder,
// listening on a socket there only, as the suite's throwaway cluster does.
class OwnServer {
public:
    OwnServer()
    {
        const QStringList bins = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& v : bins)
            if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(v)))
                m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(v);
        if (m_bin.isEmpty() || !m_dir.isValid())
            return;
        // The server refuses to run as root.
        if (geteuid() == 0) {
            m_as = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")};
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()});
        }
        m_ready = run({m_bin + QStringLiteral("initdb"), QStringLiteral("-D"), data(), QStringLiteral("-U"),
                       QStringLiteral("velko"), QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"),
                       QStringLiteral("--locale=C")})
            && ctl(QStringLiteral("start"));
    }
    ~OwnServer()
    {
        if (m_ready)
            run({m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    bool ready() const { return m_ready; }
    QString socketDir() const { return m_dir.path(); }
    // "start", "stop" or "restart", waiting until it is done.
    bool ctl(const QString& what)
    {
        QStringList args{m_bin + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data(), QStringLiteral("-w"),
                         QStringLiteral("-l"), m_dir.path() + QStringLiteral("/server.log")};
        if (what != QLatin1String("stop"))
            args << QStringLiteral("-o")
                 << QStringLiteral("-c listen_addresses='' -k %1 -p 5432 -c fsync=off").arg(m_dir.path());
        else
            args << QStringLiteral("-m") << QStringLiteral("fast");
        return run(args << what);
    }

private:
    QString data() const { return m_dir.path() + QStringLiteral("/data"); }
    bool run(const QStringList& command)
    {
        const QStringList full = m_as + command;
        QProcess p;
        p.setWorkingDirectory(QStringLiteral("/"));
        p.start(full.first(), full.mid(1));
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    QString m_bin;
    QStringList m_as;
    bool m_ready = false;
};

} // namespace

// The server itself restarts, and stops for a while: the action that meets
// the ended session fails in Chinese, one that meets a stopped server says
// so, and the first action after the server is back goes through.
TEST_F(ConnectionLostTest, AServerRestartedOrStoppedAndStartedAgainIsReachedAgainAtTheNextAction)
{
    OwnServer server;
    if (!server.ready())
        GTEST_SKIP() << "no PostgreSQL server of the test's own can be started here";
    // The account-set connection on that server, as a PC pointed at it by its settings.
    const QString ini = serverSettingsPath();
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray suite = f.readAll();
    f.close();
    ServerSettings own = serverSettings();
    own.host = server.socketDir();
    own.port = 5432;
    own.user = QStringLiteral("velko");
    writeServerSettings(own, ini);
    struct Back {
        QString ini;
        QByteArray suite;
        ~Back()
        {
            closeDatabase();
            QFile out(ini);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(suite);
            out.close();
            openDatabase(QStringLiteral("jxc.mdb"));
        }
    } back{ini, suite};
    m_other.reset();
    openServerDatabase(QStringLiteral("postgres"), QStringLiteral("jxc.mdb"));
    execSql("create table t_restart (s varchar(20))");
    execSql("insert into t_restart values ('before')");

    ASSERT_TRUE(server.ctl(QStringLiteral("restart")));
    const QString m = lostMessage([] { execSql("insert into t_restart values ('lost')"); });
    expectPlainChinese(m);
    execSql("insert into t_restart values ('after restart')");

    ASSERT_TRUE(server.ctl(QStringLiteral("stop")));
    lostMessage([] { execSql("insert into t_restart values ('lost')"); });
    EXPECT_EQ(lostMessage([] { getSqlValue("select count(*) from t_restart"); }).toStdString(),
              "无法连接数据库服务器，当前操作未进行。\r\n\r\n请检查网络连接和服务器是否已启动；"
              "下次操作时程序将再次尝试连接。");
    ASSERT_TRUE(server.ctl(QStringLiteral("start")));
    EXPECT_EQ(test::queryRows("select s from t_restart order by s"), "after restart\nbefore");
}
