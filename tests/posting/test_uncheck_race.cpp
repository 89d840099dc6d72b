// Two copies of the program un-approving one receipt at the same time, on
// one database file. The other copy is this test program started a second
// time, running only OtherCopy.UnApprove against the first one's books; each
// side is held at its question while the other runs, which is exactly the
// moment between an un-approval's checks and its writes.
#include "core/firststart.h"
#include "platform/appdir.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>
#include <iostream>

namespace velko::test {
namespace {

// What the first copy tells the second one.
constexpr const char* kEnvDir = "VELKO_OTHER_COPY_DIR";     // program folder of the books
constexpr const char* kEnvDjh = "VELKO_OTHER_COPY_DJH";     // number to un-approve
constexpr const char* kEnvPause = "VELKO_OTHER_COPY_PAUSE"; // "1": hold at the question until <dir>/go exists

// Answers every question Yes, records every box and runs `atQuestion`
// before answering the first question.
class GatePrompt final : public Prompt {
public:
    explicit GatePrompt(std::function<void()> atQuestion = {}) : m_at(std::move(atQuestion))
    {
        m_previous = setPrompt(this);
    }
    ~GatePrompt() override { setPrompt(m_previous); }
    void information(const QString&, const QString& t) override { m_texts << t; }
    void warning(const QString&, const QString& t) override { m_texts << t; }
    void error(const QString&, const QString& t) override { m_texts << t; }
    bool question(const QString&, const QString& t) override
    {
        m_texts << t;
        if (m_at) {
            auto at = std::move(m_at);
            m_at = nullptr;
            at();
        }
        return true;
    }
    Answer questionYesNoCancel(const QString& c, const QString& t) override
    {
        return question(c, t) ? Answer::Yes : Answer::No;
    }
    QString lastText() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }

private:
    std::function<void()> m_at;
    Prompt* m_previous = nullptr;
    QStringList m_texts;
};

bool waitForFile(const QString& file, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!QFile::exists(file)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

void touch(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QString noLongerApproved(const QString& djh)
{
    return QStringLiteral("单据") + djh + QStringLiteral("已不是已审核的单据（可能已被他人取消审核），不能取消审核！");
}

} // namespace

// The second copy. Skipped unless started by a race test below.
TEST(OtherCopy, UnApprove)
{
    const QString dir = qEnvironmentVariable(kEnvDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the second copy of a race test";
    setProgramDir(dir);
    openDatabase(kBuiltinDbFile);
    loginAdmin();
    loadXtcs();
    gCsKc = QStringLiteral("0");
    gUnChkResult.clear();
    gDlgResult.clear();
    gModiDateMode.clear();
    const bool pause = qEnvironmentVariable(kEnvPause) == QLatin1String("1");
    GatePrompt p([&] {
        if (!pause)
            return;
        touch(dir + QStringLiteral("/ready"));
        ASSERT_TRUE(waitForFile(dir + QStringLiteral("/go"), 60000));
    });
    unCheckByPrefix(qEnvironmentVariable(kEnvDjh));
    std::cout << "RESULT:" << gUnChkResult.toStdString() << "\nLAST:" << p.lastText().toStdString() << "\n";
    closeDatabase();
}

namespace {

class UnCheckRaceTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        // In the database, so that the other copy links orders too.
        setXtcs(QStringLiteral("cs_cs007"), QStringLiteral("1"));
        addGoods(QStringLiteral("G001"), 5);
        execSql(QStringLiteral("insert into jxc_cgd (gl_djh,j_status,j_qk) values ('CD26121410001',1,0)"));
        execSql(QStringLiteral("insert into jxc_cgsp (gl_djh,g_sn,jh_sl,jh_zsl,jh_rksl,jh_qxsl,a_name) "
                               "values ('CD26121410001','G001',10,10,0,0,'admin')"));
        execSql(QStringLiteral("update jxc_cgsp set id2=id"));
        // Two receipts against the order line: 4 units, then 3.
        receipt(QStringLiteral("CJ26121510001"), 4);
        postCgjh(QStringLiteral("CJ26121510001"));
        receipt(m_djh, 3);
        m_before = snapshot();
        postCgjh(m_djh);
        ASSERT_EQ(num("select jh_rksl from jxc_cgsp"), 7);
    }
    static void receipt(const QString& djh, double qty)
    {
        Head h{djh, QStringLiteral("2026-12-15 10:00")};
        writeCgjh(h, {{QStringLiteral("G001"), qty, 6}});
        execSql(QStringLiteral("update jxc_jhsp set id3=(select id from jxc_cgsp) where gl_djh=?"), {djh});
    }

    // Starts the other copy on these books.
    std::unique_ptr<QProcess> otherCopy(bool pause)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kEnvDir), m_dir->path());
        env.insert(QString::fromLatin1(kEnvDjh), m_djh);
        env.insert(QString::fromLatin1(kEnvPause), pause ? QStringLiteral("1") : QStringLiteral("0"));
        // A batch run's share of the tests is this process's, not the other copy's.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OtherCopy.UnApprove")});
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }
    // Waits for the other copy and returns what it printed.
    static QString finish(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Exactly one reversal: the books as before the approval, the order
    // line back at 4 received, one log row, one pending head.
    void expectReversedOnce()
    {
        expectSame(m_before, snapshot());
        EXPECT_EQ(num("select jh_rksl from jxc_cgsp"), 4);
        EXPECT_EQ(num("select count(*) from jxc_log where log_note=?", {QStringLiteral("取消审核采购进货单") + m_djh}), 1);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*)||':'||min(j_status) from jxc_jhd where gl_djh=?"), {m_djh}),
                  QStringLiteral("1:0"));
        EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), QStringLiteral("100001")).sl, 4);
    }

    const QString m_djh = QStringLiteral("CJ26121510002");
    Snapshot m_before;
};

} // namespace

// The other copy un-approves while this one waits at its question: this one
// then finds the receipt no longer approved and changes nothing.
TEST_F(UnCheckRaceTest, OtherCopyWinsThisOneChangesNothing)
{
    QString other;
    {
        GatePrompt p([&] {
            auto copy = otherCopy(false);
            other = finish(*copy);
        });
        gUnChkResult = QStringLiteral("keep");
        unCheckCgjh(m_djh);
        EXPECT_EQ(p.lastText(), noLongerApproved(m_djh));
    }
    EXPECT_TRUE(other.contains(QStringLiteral("RESULT:ok"))) << other.toStdString();
    EXPECT_EQ(gUnChkResult, QStringLiteral("keep"));
    expectReversedOnce();
}

// This copy un-approves while the other waits at its question: the other
// one then refuses and changes nothing.
TEST_F(UnCheckRaceTest, ThisCopyWinsOtherOneChangesNothing)
{
    auto copy = otherCopy(true);
    ASSERT_TRUE(waitForFile(path(QStringLiteral("ready")), 60000));
    {
        GatePrompt p;
        unCheckCgjh(m_djh);
    }
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    touch(path(QStringLiteral("go")));
    const QString other = finish(*copy);
    EXPECT_TRUE(other.contains(QStringLiteral("RESULT:\n"))) << other.toStdString();
    EXPECT_TRUE(other.contains(QStringLiteral("LAST:") + noLongerApproved(m_djh))) << other.toStdString();
    expectReversedOnce();
}

} // namespace velko::test
