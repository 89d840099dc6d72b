#pragma once
// Faults of a server that the lost-session tests make real: a session ended
// by an administrator, the books closed to new sessions as a server that is
// down, and a commit the server keeps whose answer never reaches the program.
#include "fixture.h"

#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace velko::test {

// The tests of `Base` about sessions a server ends: skipped on SQLite, with
// another PC's connection to the same books. A SetUp of its own returns
// first when IsSkipped().
template <class Base>
class ServerSessionTest : public Base {
protected:
    void SetUp() override
    {
        if (!testOnServer())
            GTEST_SKIP() << "sessions that a server ends";
        Base::SetUp();
        m_other = std::make_unique<OtherPc>();
    }
    void TearDown() override
    {
        m_other.reset();
        Base::TearDown();
    }
    std::unique_ptr<OtherPc> m_other;
};

// A connection named `name` to the books of the account-set connection,
// made and opened in the calling thread (a connection belongs to the thread
// that made it); `address` from booksAddress() in the test's own thread.
struct BooksAddress {
    QString host, user, dbName;
    int port = 0;
};
BooksAddress booksAddress();
QSqlDatabase openBooksIn(const QString& name, const BooksAddress& address);

// The server ends session `pid` (select pg_backend_pid()), as an
// administrator on another PC does from connection `other`; waits until it is gone.
void endSession(QSqlDatabase other, const QString& pid);

// From the server's own database: close() shuts the books' database to new
// sessions, open() (or the end) takes them again. Sessions open stay.
class ServerDown {
public:
    ServerDown();
    ~ServerDown();
    ServerDown(const ServerDown&) = delete;
    ServerDown& operator=(const ServerDown&) = delete;
    void close();
    void open();

private:
    void allow(bool on);
    QSqlDatabase m_admin;
    QString m_books;
    bool m_closed = false;
};

// The account-set session ends on its way to COMMIT of an operation that
// wrote `table`: a deferred trigger, run by COMMIT itself, has the server end
// the session before the operation is kept, after every statement the
// operation sent. For the session that is open now only; the trigger goes at the end.
class EndAtCommit {
public:
    explicit EndAtCommit(const QString& table);
    ~EndAtCommit();
    EndAtCommit(const EndAtCommit&) = delete;
    EndAtCommit& operator=(const EndAtCommit&) = delete;

private:
    QString m_table;
};

// The next commit of the account-set session is written by the server,
// which then waits for a standby that never answers (synchronous replication
// to a name no standby has); a thread of its own ends the session there, as a
// network that drops between the server's commit and its answer. Other
// sessions commit without waiting. The standby names are the whole
// server's: test programs running side by side take turns (a lock file),
// so that one's reset never lets another's commit through unseen. Needs the
// right to set the server's standby names: possible() first.
class CommitAnswerLost {
public:
    static bool possible();
    // `other`: a connection to the books of another PC.
    explicit CommitAnswerLost(QSqlDatabase other);
    ~CommitAnswerLost();
    CommitAnswerLost(const CommitAnswerLost&) = delete;
    CommitAnswerLost& operator=(const CommitAnswerLost&) = delete;
    // Waits for the thread: whether the session was ended waiting in COMMIT.
    bool ended();

private:
    int m_turn = -1; // the lock file held while the names are set
    QSqlDatabase m_other;
    std::atomic<bool> m_ended{false};
    std::thread m_admin;
};

} // namespace velko::test
