// The server ends the session while a receipt is being approved: the
// approval is never run again on its own; the books are asked whether it was
// kept, and the operator is told what they say. Ended in the middle of the
// posting or on the way to COMMIT, nothing was kept; ended while the server
// had committed and was still to answer, the receipt is approved.
#include "receiptfixture.h"
#include "../support/statementwatch.h"

#include "core/dbtx.h"
#include "core/globals.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <thread>

using namespace velko;
using namespace velko::test;

namespace {

class LostSessionApprovalTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        if (!testOnServer())
            GTEST_SKIP() << "sessions that a server ends";
        ReceiptTest::SetUp();
        m_other = std::make_unique<OtherPc>();
        m_djh = savedReceipt(velko::today(), "200001", "甲供货商", {{"G1", 2, 10}, {"G2", 3, 5}}, false);
    }
    void TearDown() override
    {
        m_other.reset();
        ReceiptTest::TearDown();
    }

    void endSession(const QString& pid)
    {
        EXPECT_EQ(getSqlValueOn(m_other->db(), "select pg_terminate_backend(?::int,5000)", {pid}), "True");
    }
    QString status() { return headValue(cgjhKind(), m_djh, "j_status"); }
    int ledgerRows() { return int(num("select count(*) from jxc_goodslist where gl_djh=?", {m_djh})); }
    double stockG1() { return num("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn='G1'"); }
    QString lead() const
    {
        return QStringLiteral("审核单据") + m_djh + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n");
    }

    std::unique_ptr<OtherPc> m_other;
    QString m_djh;
};

} // namespace

TEST_F(LostSessionApprovalTest, EndedMidwayOrOnTheWayToCommitTheBooksSayNotApprovedAndTheNextApprovalGoesThrough)
{
    enum class When { Midway, BeforeCommit };
    for (const When when : {When::Midway, When::BeforeCommit}) {
        SCOPED_TRACE(when == When::Midway ? "midway" : "before commit");
        const QString pid = getSqlValue("select pg_backend_pid()");
        int ledgerInserts = 0, posts = 0;
        std::function<void(const QString&)> onStatement = [&](const QString& sql) {
            if (sql.startsWith(QLatin1String("insert into jxc_goodslist"), Qt::CaseInsensitive)
                && ++ledgerInserts == 1 && when == When::Midway)
                endSession(pid);
        };
        StatementWatch watch(onStatement);
        doc::DocKind kind = cgjhKind();
        kind.post = [&](const QString& djh) {
            ++posts;
            postCgjh(djh);
            if (when == When::BeforeCommit)
                endSession(pid);
        };
        doc::DocEntry e(kind);
        m_prompt.clear();
        EXPECT_FALSE(e.checkDj(m_djh));
        watch.stop();
        EXPECT_EQ(posts, 1) << "the approval ran again on its own";
        EXPECT_TRUE(m_prompt.saw(lead() + QStringLiteral("经查，单据") + m_djh +
                                 QStringLiteral("未审核，所有更改均已撤销，可以重新审核。")))
            << m_prompt.lastText().toStdString();
        EXPECT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(status(), "0");
        EXPECT_EQ(ledgerRows(), 0);
        EXPECT_DOUBLE_EQ(stockG1(), 0);
    }
    // The operator approves again: a new session, the receipt posted once.
    auto e = newEntry();
    EXPECT_TRUE(e->checkDj(m_djh));
    EXPECT_EQ(status(), "1");
    EXPECT_EQ(ledgerRows(), 2);
    EXPECT_DOUBLE_EQ(stockG1(), 2);
}

// The server writes the commit and then waits for a standby that never
// answers (synchronous replication to a name no standby has); the session is
// ended there, as a network that drops between the server's commit and its
// answer. The program cannot know: it asks the books, which hold the approval.
TEST_F(LostSessionApprovalTest, EndedAfterTheServerCommittedTheBooksSayApprovedAndNothingIsPostedTwice)
{
    if (getSqlValue("select rolsuper::int from pg_roles where rolname=current_user") != "1")
        GTEST_SKIP() << "needs the right to set the server's standby names";
    execSqlOn(m_other->db(), "alter system set synchronous_standby_names='velko_no_such_standby'");
    execSqlOn(m_other->db(), "select pg_reload_conf()");
    struct Reset {
        QSqlDatabase db;
        ~Reset()
        {
            QSqlQuery(db).exec("alter system reset synchronous_standby_names");
            QSqlQuery(db).exec("select pg_reload_conf()");
        }
    } reset{m_other->db()};
    // Only this session waits for the standby: the others commit without one.
    for (int i = 0; i < 100 && getSqlValue("show synchronous_standby_names") != "velko_no_such_standby"; ++i)
        QThread::msleep(20);
    execSql("set synchronous_commit to on");

    const QString pid = getSqlValue("select pg_backend_pid()");
    const QSqlDatabase main = mainDb();
    const QString host = main.hostName(), user = main.userName(), dbName = main.databaseName();
    const int port = main.port();
    std::atomic<bool> ended{false};
    // Another PC's administrator, on a thread of its own while the approval waits in COMMIT.
    std::thread admin([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("velko_admin_thread"));
            db.setHostName(host);
            if (port > 0)
                db.setPort(port);
            db.setUserName(user);
            db.setDatabaseName(dbName);
            if (db.open()) {
                for (int i = 0; i < 500 && !ended; ++i) {
                    QSqlQuery q(db);
                    q.prepare("select pg_terminate_backend(pid,5000) from pg_stat_activity where pid=? and "
                              "wait_event='SyncRep'");
                    q.addBindValue(pid.toInt());
                    if (q.exec() && q.next() && q.value(0).toBool())
                        ended = true;
                    else
                        QThread::msleep(20);
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("velko_admin_thread"));
    });
    int posts = 0;
    doc::DocKind kind = cgjhKind();
    kind.post = [&](const QString& djh) {
        ++posts;
        postCgjh(djh);
    };
    doc::DocEntry e(kind);
    const bool approved = e.checkDj(m_djh);
    admin.join();
    ASSERT_TRUE(ended) << "the session did not wait in COMMIT";
    EXPECT_TRUE(approved);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(m_prompt.saw(lead() + QStringLiteral("经查，单据") + m_djh + QStringLiteral("已审核完成。")))
        << m_prompt.lastText().toStdString();
    EXPECT_EQ(status(), "1");
    EXPECT_EQ(ledgerRows(), 2);
    EXPECT_DOUBLE_EQ(stockG1(), 2);
}

// The same for an un-approval: ended at the ledger's delete or at the head's
// reset, the books are asked, say the receipt is still approved, and the
// operator's next un-approval goes through once.
TEST_F(LostSessionApprovalTest, UnapprovalCutOffIsLookedUpInTheBooksAndNotRunAgain)
{
    auto approve = newEntry();
    ASSERT_TRUE(approve->checkDj(m_djh));
    ASSERT_EQ(ledgerRows(), 2);
    const QString lead = QStringLiteral("取消审核单据") + m_djh + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n");
    for (const char* when : {"delete from jxc_goodslist", "update jxc_jhd"}) {
        SCOPED_TRACE(when);
        const QString pid = getSqlValue("select pg_backend_pid()");
        int runs = 0;
        std::function<void(const QString&)> onStatement = [&](const QString& sql) {
            if (sql.startsWith(QLatin1String(when), Qt::CaseInsensitive) && ++runs == 1)
                endSession(pid);
        };
        StatementWatch watch(onStatement);
        m_prompt.clear();
        m_prompt.answerYes();
        gUnChkResult.clear();
        unCheckByPrefix(m_djh);
        watch.stop();
        EXPECT_EQ(runs, 1) << "the un-approval ran again on its own";
        EXPECT_TRUE(m_prompt.saw(lead + QStringLiteral("经查，单据") + m_djh +
                                 QStringLiteral("仍是已审核的单据，所有更改均已撤销，可以重新取消审核。")))
            << m_prompt.lastText().toStdString();
        EXPECT_NE(gUnChkResult, QStringLiteral("ok"));
        EXPECT_EQ(status(), "1");
        EXPECT_EQ(ledgerRows(), 2);
        EXPECT_DOUBLE_EQ(stockG1(), 2);
    }
    m_prompt.clear();
    m_prompt.answerYes();
    gUnChkResult.clear();
    unCheckByPrefix(m_djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    EXPECT_EQ(status(), "0");
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_DOUBLE_EQ(stockG1(), 0);
}
