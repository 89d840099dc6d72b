// The server ends the session while a receipt is being approved: the
// approval is never run again on its own; the books are asked whether it was
// kept, and the operator is told what they say. Ended in the middle of the
// posting or on the way to COMMIT, nothing was kept; ended while the server
// had committed and was still to answer, the receipt is approved.
#include "receiptfixture.h"
#include "../support/serverfaults.h"
#include "../support/statementwatch.h"

#include "core/dbtx.h"
#include "core/globals.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"

using namespace velko;
using namespace velko::test;

namespace {

class LostSessionApprovalTest : public ServerSessionTest<ReceiptTest> {
protected:
    void SetUp() override
    {
        ServerSessionTest::SetUp();
        if (IsSkipped())
            return;
        m_djh = savedReceipt(velko::today(), "200001", "甲供货商", {{"G1", 2, 10}, {"G2", 3, 5}}, false);
    }

    void endSession(const QString& pid) { test::endSession(m_other->db(), pid); }
    QString status() { return headValue(cgjhKind(), m_djh, "j_status"); }
    int ledgerRows() { return int(num("select count(*) from jxc_goodslist where gl_djh=?", {m_djh})); }
    double stockG1() { return num("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn='G1'"); }
    // Un-approves the receipt, answering its question Yes, with `cut` run at
    // the first statement that starts with `statement`; how often that began.
    int unapproveCutAt(const char* statement, const std::function<void()>& cut)
    {
        int runs = 0;
        std::function<void(const QString&)> onStatement = [&](const QString& sql) {
            if (sql.startsWith(QLatin1String(statement), Qt::CaseInsensitive) && ++runs == 1)
                cut();
        };
        StatementWatch watch(onStatement);
        m_prompt.clear();
        m_prompt.answerYes();
        gUnChkResult.clear();
        unCheckByPrefix(m_djh);
        return runs;
    }
    QString lead() const
    {
        return QStringLiteral("审核单据") + m_djh + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n");
    }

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
    if (!CommitAnswerLost::possible())
        GTEST_SKIP() << "needs the right to set the server's standby names";
    CommitAnswerLost lost(m_other->db());
    int posts = 0;
    doc::DocKind kind = cgjhKind();
    kind.post = [&](const QString& djh) {
        ++posts;
        postCgjh(djh);
    };
    doc::DocEntry e(kind);
    const bool approved = e.checkDj(m_djh);
    ASSERT_TRUE(lost.ended()) << "the session did not wait in COMMIT";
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
        EXPECT_EQ(unapproveCutAt(when, [&] { endSession(pid); }), 1) << "the un-approval ran again on its own";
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

// An un-approval cut off midway by a server that then takes no new session
// kept nothing for certain: the operator is told the receipt is still
// approved, not asked to find out.
TEST_F(LostSessionApprovalTest, AnUnapprovalCutOffMidwayWithTheServerGoneSaysItIsStillApproved)
{
    auto approve = newEntry();
    ASSERT_TRUE(approve->checkDj(m_djh));
    ServerDown down;
    const QString pid = getSqlValue("select pg_backend_pid()");
    EXPECT_EQ(unapproveCutAt("delete from jxc_goodslist",
                             [&] {
                                 down.close();
                                 endSession(pid);
                             }),
              1);
    EXPECT_EQ(m_prompt.lastText(),
              QStringLiteral("取消审核单据") + m_djh + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n单据") + m_djh +
                  QStringLiteral("仍是已审核的单据，所有更改均已撤销。\r\n\r\n现在无法连接数据库服务器，"
                                 "请检查网络连接和服务器是否已启动，恢复后可以重新取消审核。"));
    EXPECT_NE(gUnChkResult, QStringLiteral("ok"));
    down.open();
    EXPECT_EQ(status(), "1");
    EXPECT_EQ(ledgerRows(), 2);
}

// The server ends the session and then takes no new one (as a server that
// went down): cut off midway, the approval was certainly not kept and the
// operator is told so; cut off on the way to COMMIT, only the books can tell,
// later. Either way a run over many documents stops there.
TEST_F(LostSessionApprovalTest, WhenTheServerCannotBeReachedAgainTheOperatorIsToldWhatIsCertain)
{
    const struct {
        const char* name;
        bool midway;
        QString told;
    } cases[] = {
        {"midway", true,
         QStringLiteral("单据") + m_djh +
             QStringLiteral("未审核，所有更改均已撤销。\r\n\r\n现在无法连接数据库服务器，"
                            "请检查网络连接和服务器是否已启动，恢复后可以重新审核。")},
        {"before commit", false,
         QStringLiteral("现在无法连接数据库服务器，不能确定单据是否已审核。\r\n\r\n"
                        "请在服务器恢复后查看单据是否已审核，再决定是否重新审核。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerDown down;
        const QString pid = getSqlValue("select pg_backend_pid()");
        const auto goDown = [&] {
            down.close();
            endSession(pid);
        };
        int ledgerInserts = 0;
        std::function<void(const QString&)> onStatement = [&](const QString& sql) {
            if (c.midway && sql.startsWith(QLatin1String("insert into jxc_goodslist"), Qt::CaseInsensitive)
                && ++ledgerInserts == 1)
                goDown();
        };
        StatementWatch watch(onStatement);
        doc::DocKind kind = cgjhKind();
        kind.post = [&](const QString& djh) {
            postCgjh(djh);
            if (!c.midway)
                goDown();
        };
        doc::DocEntry e(kind);
        m_prompt.clear();
        EXPECT_FALSE(e.checkDj(m_djh));
        watch.stop();
        EXPECT_TRUE(e.lostConnection());
        ASSERT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(m_prompt.lastText(), lead() + c.told);
        down.open();
        EXPECT_EQ(status(), "0");
        EXPECT_EQ(ledgerRows(), 0);
    }
}
