// What a failed approval or un-approval shows is what the error log holds,
// with the statement that failed and its values, whatever made it fail: a
// refusal from the books, a disk that fails under them, a session the
// server ends.
#include "receiptfixture.h"
#include "../support/iofaults.h"
#include "../support/serverfaults.h"
#include "../support/statementwatch.h"

#include "core/apperror.h"
#include "core/db.h"
#include "docframe/doclists.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>
#include <sqlite3.h>

using namespace velko;
using namespace velko::test;

namespace {

QString errorLog()
{
    QFile f(errorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The last log entry of `shown` (as the log writes it, on one line) with the lines under it.
QString entryOf(const QString& log, const QString& shown)
{
    const qsizetype at = log.lastIndexOf(shown.simplified());
    if (at < 0)
        return {};
    const qsizetype end = log.indexOf(QRegularExpression(QStringLiteral("\n\\d{4}-\\d{2}-\\d{2} ")), at);
    return log.mid(at, end < 0 ? -1 : end - at);
}

class ApprovalErrorLogTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        m_djh = savedReceipt(velko::today(), "200001", "甲供货商", {{"G1", 2, 10}, {"G2", 3, 5}}, false);
    }
    QString status() { return headValue(cgjhKind(), m_djh, "j_status"); }
    // Approves the receipt; the box it showed.
    QString approve()
    {
        doc::DocEntry e(cgjhKind());
        m_prompt.clear();
        EXPECT_FALSE(e.checkDj(m_djh));
        EXPECT_EQ(m_prompt.records().size(), 1u);
        return m_prompt.lastText();
    }
    QString m_djh;
};

TEST_F(ApprovalErrorLogTest, AnApprovalOrUnapprovalTheBooksRefuseIsLoggedAsShownWithItsStatement)
{
    addFailingTrigger(QStringLiteral("velko_refuse_ledger"), QStringLiteral("jxc_goodslist"), {},
                      QStringLiteral("账本拒绝写入"));
    const QString shown = approve();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("审核单据") + m_djh + QStringLiteral("失败，单据仍未审核"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("账本拒绝写入"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("insert into"))) << shown.toStdString();
    const QString entry = entryOf(errorLog(), shown);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("[admin] ") + shown.simplified())) << errorLog().toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("SQL: insert into jxc_goodslist"))) << errorLog().toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("参数: "))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QLatin1Char('\'') + m_djh + QLatin1Char('\''))) << entry.toStdString();
    EXPECT_EQ(status(), "0");
    dropFailingTrigger(QStringLiteral("velko_refuse_ledger"), QStringLiteral("jxc_goodslist"));

    // Approved, then refused its un-approval.
    auto e = newEntry();
    ASSERT_TRUE(e->checkDj(m_djh));
    addFailingTrigger(QStringLiteral("velko_keep_ledger"), QStringLiteral("jxc_goodslist"), {},
                      QStringLiteral("账本拒绝删除"), QStringLiteral("delete"));
    m_prompt.clear();
    m_prompt.answerYes();
    const doc::BatchResult r = doc::unapproveAll(cgjhKind(), {m_djh});
    EXPECT_EQ(r.done, 0);
    const QStringList failed = m_prompt.texts().filter(QStringLiteral("取消审核单据") + m_djh + QStringLiteral("失败"));
    ASSERT_EQ(failed.size(), 1) << m_prompt.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(failed[0].contains(QStringLiteral("账本拒绝删除")));
    const QString unEntry = entryOf(errorLog(), failed[0]);
    EXPECT_TRUE(unEntry.contains(QStringLiteral("SQL: delete from jxc_goodslist"))) << errorLog().toStdString();
    EXPECT_EQ(status(), "1");
}

// The disk under the books fails, or fills, as the approval is kept.
TEST_F(ApprovalErrorLogTest, AnApprovalWhoseDiskFailsIsLoggedAsShownWithTheStatementThatMetIt)
{
    VELKO_SQLITE_ONLY();
    const struct {
        const char* what;
        int code;
        const char* says;
    } faults[] = {
        {"the disk fails", SQLITE_IOERR_WRITE, "读写数据库时磁盘出错"},
        {"the disk fills", SQLITE_FULL, "磁盘空间不足"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        QString shown;
        closeDatabase();
        {
            // The books' log is where an operation's pages go first.
            const SqliteIoFault fault({QStringLiteral(".mdb-wal")}, SqliteIoFault::Op::Write, 1, f.code);
            openDatabase(gZtDbName);
            shown = approve();
            EXPECT_TRUE(fault.fired());
            closeDatabase();
        }
        openDatabase(gZtDbName);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("审核单据") + m_djh + QStringLiteral("失败，单据仍未审核")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(f.says))) << shown.toStdString();
        const QString entry = entryOf(errorLog(), shown);
        EXPECT_FALSE(entry.isEmpty()) << errorLog().toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("SQL: "))) << entry.toStdString();
        EXPECT_EQ(status(), "0");
        EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {m_djh}), 0);
    }
    // The disk mended, the approval goes through.
    auto e = newEntry();
    EXPECT_TRUE(e->checkDj(m_djh));
    EXPECT_EQ(status(), "1");
}

class LostSessionErrorLogTest : public ServerSessionTest<ApprovalErrorLogTest> {};

// The server ends the session amid the approval, the server then reachable
// or not, or at its COMMIT: what the operator is told of the books is
// logged, with COMMIT where that statement met the end.
TEST_F(LostSessionErrorLogTest, AnApprovalTheServerCutsOffIsLoggedAsShown)
{
    enum class Fault { Midway, MidwayServerDown, AtCommit };
    for (const Fault fault : {Fault::Midway, Fault::MidwayServerDown, Fault::AtCommit}) {
        SCOPED_TRACE(int(fault));
        const QString pid = getSqlValue("select pg_backend_pid()");
        ServerDown down;
        std::optional<EndAtCommit> atCommit;
        if (fault == Fault::AtCommit)
            atCommit.emplace(QStringLiteral("jxc_goodslist"));
        int inserts = 0;
        std::function<void(const QString&)> onStatement = [&](const QString& sql) {
            if (fault != Fault::AtCommit && sql.startsWith(QLatin1String("insert into jxc_goodslist"), Qt::CaseInsensitive)
                && ++inserts == 1) {
                if (fault == Fault::MidwayServerDown)
                    down.close();
                endSession(m_other->db(), pid);
            }
        };
        QString shown;
        {
            StatementWatch watch(onStatement);
            shown = approve();
        }
        down.open();
        atCommit.reset();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("审核单据") + m_djh + QStringLiteral("时与数据库服务器的连接中断")))
            << shown.toStdString();
        const QString entry = entryOf(errorLog(), shown);
        EXPECT_FALSE(entry.isEmpty()) << errorLog().toStdString();
        if (fault == Fault::AtCommit)
            EXPECT_TRUE(entry.contains(QStringLiteral("SQL: COMMIT"))) << entry.toStdString();
        EXPECT_EQ(status(), "0");
    }
}

} // namespace
