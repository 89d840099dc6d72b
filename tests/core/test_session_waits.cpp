// The bounds of a server session's waits: they end a wait for another
// session, never a statement that works; and the heartbeat, which runs in
// the window's own thread, does not stop the window every minute on a
// server that no longer answers.
#include "core/db.h"
#include "core/dbserver.h"
#include "core/dbtx.h"
#include "core/runningcopy.h"

#include "fixture.h"
#include "serverfaults.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QThread>
#include <functional>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace velko;
using velko::test::BooksTest;

namespace {

class SessionWaitsTest : public test::ServerSessionTest<BooksTest> {
protected:
    void TearDown() override
    {
        serverWaits() = ServerWaits{};
        ServerSessionTest::TearDown();
    }
};

// A server that takes connections and never says a word, as one behind a
// network that went away after the connection was made.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(m_fd, 16) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            ADD_FAILURE() << "no listening socket";
        m_port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(m_fd); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

qint64 msecsOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

} // namespace

TEST_F(SessionWaitsTest, AStatementThatWorksLongerThanEveryBoundIsNotCut)
{
    serverWaits() = ServerWaits{300, 500};
    ASSERT_TRUE(reopenServerConnection(mainDb()));
    test::createTestTable("t_long", {{"s", "varchar(20)"}});
    runTransaction([] {
        execSql("insert into t_long (s) values ('begun')");
        execSql("select pg_sleep(1.5)");
        execSql("insert into t_long (s) values ('done')");
    });
    EXPECT_EQ(getSqlNumber("select count(*) from t_long"), 2);

    // Idle inside an operation beyond the bound: the server ends the session,
    // and the operation fails whole instead of going on in a new one.
    try {
        runTransaction([] {
            execSql("insert into t_long (s) values ('left')");
            QThread::msleep(1500);
            execSql("insert into t_long (s) values ('after')");
        });
        ADD_FAILURE() << "an operation idle beyond the bound went on";
    } catch (const DbError& e) {
        EXPECT_TRUE(connectionLost(e)) << e.what();
    }
    EXPECT_EQ(getSqlValueOn(m_other->db(), "select count(*) from t_long"), "2");
}

TEST_F(SessionWaitsTest, AHeartbeatOnAServerThatDoesNotAnswerWaitsOnceNotEveryMinute)
{
    const SilentServer silent;
    QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
    const QString host = db.hostName();
    const int port = db.port();
    db.close();
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(silent.port());

    // The first beat waits for the connect timeout, no longer.
    const qint64 first = msecsOf([] { beatCopy(); });
    EXPECT_LT(first, 15000);
    EXPECT_GT(first, 5000) << "the silent server was not asked";
    // The next ones leave the window alone until it is time to try again.
    for (int i = 1; i < kBeatsBetweenConnects; ++i)
        EXPECT_LT(msecsOf([] { beatCopy(); }), 500) << "beat " << i + 1;

    // The server is back: the beat after them connects again and writes.
    db.setHostName(host);
    db.setPort(port);
    beatCopy();
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from %1 where cb_key=?").arg(QLatin1String(kCopyBeatTable)),
                           {copyKey()}),
              1);
    endCopyAlive();
}
