// A PC that stopped in the middle of an operation on a server (frozen, or
// its network gone) holds the document's lock and its head row. The other
// PCs that need them are told in Chinese within a minute, with nothing of
// their operation written, and the server ends the stopped PC's session, so
// that its operation is rolled back whole and the books are free again.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/dbserver.h"
#include "core/dbtx.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "posting/stockquery.h"
#include "purchasing/cgjhkind.h"
#include "scriptedprompt.h"
#include "serverfaults.h"

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

using namespace velko;
using namespace velko::test;

namespace {

// The PC that stops: the program's own session (its waits as the program
// sets them; args[3], when given, its idle bound in ms), inside an operation
// that holds what an approval of args[0] holds at its start: the document's
// lock, the goods' lock (args[1], warehouse args[2]) and the head row. Says
// its session's id and waits there for good.
int holdDocument(const QStringList& args)
{
    if (args.size() > 3) {
        serverWaits().idleInOperation = args[3].toInt();
        if (!reopenServerConnection(mainDb()))
            return 2;
    }
    Transaction tx;
    lockDocuments({args[0]});
    lockGoodsWarehouse(args[1], args[2]);
    runSql(mainDb(), QStringLiteral("select id from jxc_jhd where gl_djh=? for update"), {args[0]});
    std::printf("%s\n", qPrintable(getSqlValue(QStringLiteral("select pg_backend_pid()"))));
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
const bool holdRegistered = registerChildTask("hold-document", holdDocument);

class StoppedPcTest : public ServerSessionTest<BooksTest> {
protected:
    void SetUp() override
    {
        ServerSessionTest::SetUp();
        if (IsSkipped())
            return;
        loadXtcs();
        addGoods("G1", 5);
        addSupplier("200001", "甲供货商");
        Head h;
        h.djh = m_djh;
        h.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:00");
        h.party = QStringLiteral("200001");
        writeCgjh(h, {{"G1", 10, 4}});
    }
    void TearDown() override
    {
        if (m_holder) {
            ::kill(pid_t(m_holder->processId()), SIGKILL);
            m_holder->waitForFinished(10000);
        }
        serverWaits() = ServerWaits{};
        ServerSessionTest::TearDown();
    }

    // Starts the other PC and stops it (SIGSTOP) once it holds the document.
    void stopHolder(const QStringList& idleBound = {})
    {
        ASSERT_TRUE(holdRegistered);
        m_holder = startChildTask("hold-document", QStringList{m_djh, QStringLiteral("G1"), kMain} + idleBound,
                                  QProcess::ForwardedErrorChannel);
        ASSERT_TRUE(m_holder->waitForReadyRead(30000)) << "the other PC did not take the document";
        m_holderPid = QString::fromLatin1(m_holder->readLine()).trimmed();
        ASSERT_FALSE(m_holderPid.isEmpty());
        ASSERT_EQ(::kill(pid_t(m_holder->processId()), SIGSTOP), 0);
        m_stopped.start();
    }

    bool holderSessionThere() const
    {
        return getSqlNumber(QStringLiteral("select count(*) from pg_stat_activity where pid=?"), {m_holderPid}) > 0;
    }

    QString status() const
    {
        return getSqlValue(QStringLiteral("select min(j_status) from jxc_jhd where gl_djh=?"), {m_djh});
    }
    // What the approval and the tools write: the ledger, stock and goods.
    static QString books()
    {
        return getSqlValue(QStringLiteral("select (select count(*) from jxc_goodslist)||'/'||(select "
                                          "coalesce(sum(gl_kc),0) from jxc_goodslist)||'/'||(select count(*) from "
                                          "jxc_kcsp)||'/'||(select g_kc from jxc_goods where g_sn='G1')"));
    }

    const QString m_djh = QStringLiteral("CJ2612180001");
    std::unique_ptr<QProcess> m_holder;
    QString m_holderPid;
    QElapsedTimer m_stopped;
};

} // namespace

TEST_F(StoppedPcTest, ApprovalAndEditAreToldWithinAMinuteAndTheServerEndsTheStoppedSession)
{
    stopHolder();
    const QString before = books();

    // The approval: the program's own waits and retries, then its message naming the document.
    QElapsedTimer t;
    t.start();
    {
        doc::DocEntry e(cgjhKind());
        m_prompt.clear();
        EXPECT_FALSE(e.checkDj(m_djh));
    }
    EXPECT_LT(t.elapsed(), 60000);
    const QString shown = m_prompt.lastText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("审核单据") + m_djh + QStringLiteral("失败，单据仍未审核")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("其他电脑正在同时处理"))) << shown.toStdString();
    EXPECT_EQ(status(), "0");
    EXPECT_EQ(books(), before);

    // An edit of its pending line, from the pending list.
    const qint64 line = getSqlValue(QStringLiteral("select id from jxc_jhsp where gl_djh=?"), {m_djh}).toLongLong();
    t.restart();
    try {
        doc::writePendingLines(cgjhKind(), m_djh, line, [&] {
            return doc::editKindCell(cgjhKind(), cgjhKind().lineTable, line, doc::LineField::Sl, QStringLiteral("9"));
        });
        ADD_FAILURE() << "the edit went through a document another PC holds";
    } catch (const DbError& e) {
        EXPECT_TRUE(isConflict(e));
        EXPECT_TRUE(e.message().contains(QStringLiteral("单据") + m_djh + QStringLiteral("正由其他电脑处理")))
            << e.what();
    }
    EXPECT_LT(t.elapsed(), 60000);
    EXPECT_EQ(getSqlValue(QStringLiteral("select jh_sl from jxc_jhsp where id=?"), {line}).toDouble(), 10);
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_yfje from jxc_jhd where gl_djh=?"), {m_djh}).toDouble(), 40);

    // The stopped PC's session is ended by the server within two minutes of its last word.
    while (holderSessionThere() && m_stopped.elapsed() < 130000)
        QThread::msleep(200);
    EXPECT_FALSE(holderSessionThere());
    EXPECT_LT(m_stopped.elapsed(), 120000);

    // Its operation is rolled back and its locks are free: the approval goes through.
    m_prompt.clear();
    {
        doc::DocEntry e(cgjhKind());
        EXPECT_TRUE(e.checkDj(m_djh)) << m_prompt.lastText().toStdString();
    }
    EXPECT_EQ(status(), "1");
    EXPECT_EQ(getSqlValue(QStringLiteral("select sum(gl_sl) from jxc_goodslist where gl_djh=?"), {m_djh}).toDouble(),
              10);
}

// The waits shortened on both PCs, the mechanism the same.
TEST_F(StoppedPcTest, AWholeBookToolIsToldAndWritesNothingAndAnIdleBoundEndsTheStoppedSession)
{
    stopHolder({QStringLiteral("20000")});
    serverWaits().lockWait = 1000;
    ASSERT_TRUE(reopenServerConnection(mainDb()));
    const QString before = books();
    QElapsedTimer t;
    t.start();
    try {
        recomputeBalances(QDate(2026, 1, 1), QStringLiteral("-1"));
        ADD_FAILURE() << "the recompute went through goods another PC holds";
    } catch (const DbError& e) {
        EXPECT_TRUE(isConflict(e));
        EXPECT_TRUE(e.message().contains(QStringLiteral("其他电脑正在同时处理"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("所有更改均已撤销"))) << e.what();
    }
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(books(), before);
    EXPECT_FALSE(inTransaction());

    while (holderSessionThere() && m_stopped.elapsed() < 60000)
        QThread::msleep(200);
    EXPECT_FALSE(holderSessionThere());
    EXPECT_GT(m_stopped.elapsed(), 15000) << "ended before its idle bound";
    EXPECT_NO_THROW(recomputeBalances(QDate(2026, 1, 1), QStringLiteral("-1")));
}
