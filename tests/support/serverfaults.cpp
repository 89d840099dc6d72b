/*
 * Makes a PostgreSQL server end sessions or turn them away at chosen moments. Each fault is an
 * object: its constructor prepares the server, and its destructor takes the trigger, the setting
 * or the closed state away again. CommitAnswerLost also needs a thread with a connection of its
 * own, because the test's thread is then held in COMMIT and cannot end its own session.
 */
#include "serverfaults.h"

#include "core/db.h"
#include "core/helpers.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace velko::test {

BooksAddress booksAddress()
{
    const QSqlDatabase main = mainDb();
    return {main.hostName(), main.userName(), main.databaseName(), main.port()};
}

QSqlDatabase openBooksIn(const QString& name, const BooksAddress& a)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(a.host);
    // QSqlDatabase gives -1 for a port that was never set; the driver then keeps its default.
    if (a.port > 0)
        db.setPort(a.port);
    db.setUserName(a.user);
    db.setDatabaseName(a.dbName);
    db.open();
    return db;
}

void endSession(QSqlDatabase other, const QString& pid)
{
    EXPECT_EQ(getSqlValueOn(other, QStringLiteral("select pg_terminate_backend(?::int,5000)"), {pid}), "True");
}

namespace {
const QString kAdmin = QStringLiteral("velko_server_down_admin");
} // namespace

ServerDown::ServerDown() : m_books(mainDb().databaseName())
{
    m_admin = QSqlDatabase::cloneDatabase(mainDb(), kAdmin);
    // PostgreSQL refuses to bar connections to the database a session is itself in, so the
    // statement has to come from another one.
    m_admin.setDatabaseName(QStringLiteral("postgres"));
    if (!m_admin.open())
        ADD_FAILURE() << "no session on the server's own database";
}

ServerDown::~ServerDown()
{
    open();
    m_admin.close();
    // removeDatabase() warns while a handle to the connection is left, so the member lets go
    // first.
    m_admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(kAdmin);
}

void ServerDown::allow(bool on)
{
    requireSqlName(m_books);
    QSqlQuery q(m_admin);
    EXPECT_TRUE(q.exec(QStringLiteral("alter database %1 allow_connections %2")
                           .arg(m_books, on ? QStringLiteral("true") : QStringLiteral("false"))));
    m_closed = !on;
}

void ServerDown::close() { allow(false); }

void ServerDown::open()
{
    // After an open() of the test's own, the destructor's call sends nothing more.
    if (m_closed)
        allow(true);
}

EndAtCommit::EndAtCommit(const QString& table) : m_table(table)
{
    requireSqlName(table);
    // With true as its second argument current_setting gives null, not an error, in a session that
    // never made the setting, so writes from there pass. The sleep keeps the function from
    // returning before the signal has ended the session.
    execSql(QStringLiteral(
        "create or replace function velko_end_at_commit() returns trigger language plpgsql as $$ begin "
        "if current_setting('velko.end_at_commit', true) = 'on' then "
        "perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(10); end if; return null; end $$"));
    execSql(QStringLiteral("create constraint trigger velko_end_at_commit after insert or update or delete on %1 "
                           "deferrable initially deferred for each row execute function velko_end_at_commit()")
                .arg(table));
    // A session setting: the session the program makes again does not end itself.
    execSql(QStringLiteral("set velko.end_at_commit = 'on'"));
}

EndAtCommit::~EndAtCommit()
{
    // An exception leaving a destructor would end the whole test program, so it becomes a test
    // failure.
    try {
        execSql(QStringLiteral("drop trigger if exists velko_end_at_commit on %1").arg(m_table));
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
}

bool CommitAnswerLost::possible()
{
    return getSqlValue(QStringLiteral("select rolsuper::int from pg_roles where rolname=current_user")) == "1";
}

CommitAnswerLost::CommitAnswerLost(QSqlDatabase other) : m_other(other)
{
    const QByteArray turn = QFile::encodeName(QDir::temp().filePath(QStringLiteral("velko-commit-answer-lost.lock")));
    m_turn = ::open(turn.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_turn < 0 || ::flock(m_turn, LOCK_EX) != 0)
        ADD_FAILURE() << "no turn at the server's standby names";
    execSqlOn(m_other, QStringLiteral("alter system set synchronous_standby_names='velko_no_such_standby'"));
    execSqlOn(m_other, QStringLiteral("select pg_reload_conf()"));
    // A reload reaches each session in its own time, so the account-set session itself is asked,
    // for about two seconds (100 x 20 ms).
    for (int i = 0; i < 100 && getSqlValue(QStringLiteral("show synchronous_standby_names")) != "velko_no_such_standby";
         ++i)
        QThread::msleep(20);
    // Only this session waits for the standby: the suite's cluster commits without.
    execSql(QStringLiteral("set synchronous_commit to on"));
    const int pid = getSqlValue(QStringLiteral("select pg_backend_pid()")).toInt();
    // Another PC's administrator, while the operation waits in COMMIT.
    m_admin = std::thread([this, pid, address = booksAddress()] {
        const QString name = QStringLiteral("velko_admin_thread");
        {
            QSqlDatabase db = openBooksIn(name, address);
            if (db.isOpen()) {
                // About ten seconds of tries (500 x 20 ms). A session waits in SyncRep after its
                // commit is written locally, so ending it there loses the answer and not the data.
                for (int i = 0; i < 500 && !m_ended; ++i) {
                    QSqlQuery q(db);
                    q.prepare(QStringLiteral("select pg_terminate_backend(pid,5000) from pg_stat_activity where pid=? "
                                             "and wait_event='SyncRep'"));
                    q.addBindValue(pid);
                    if (q.exec() && q.next() && q.value(0).toBool())
                        m_ended = true;
                    else
                        QThread::msleep(20);
                }
                db.close();
            }
        }
        // The inner block has let go of the query and the connection by now, as removeDatabase()
        // needs.
        QSqlDatabase::removeDatabase(name);
    });
}

bool CommitAnswerLost::ended()
{
    // A second call finds nothing to join, so the destructor may call this after the test did.
    if (m_admin.joinable())
        m_admin.join();
    return m_ended;
}

CommitAnswerLost::~CommitAnswerLost()
{
    // The thread uses members of this object, so it must be over before they go.
    ended();
    QSqlQuery(m_other).exec(QStringLiteral("alter system reset synchronous_standby_names"));
    QSqlQuery(m_other).exec(QStringLiteral("select pg_reload_conf()"));
    if (m_turn >= 0)
        ::close(m_turn); // gives the turn up
}

} // namespace velko::test
