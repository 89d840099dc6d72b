// Cash-settlement balancing, number clashes and contract attachments.
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/runningcopy.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "postfixture.h"
#include "posting/balance.h"
#include "serverfaults.h"
#include "statementwatch.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

namespace velko::test {
namespace {

// Runs the balancing, number-clash and contract functions against the test books and reads the
// tables back with SQL to see what each call wrote. BalanceTest adds the goods and the receipt
// helpers; ClashTest and ContractTest build on it with rows of their own, and
// LostSessionBalanceTest reuses the clash helpers on a server session that is cut. The balancing
// tests set the global gCsXsjgts before the call, because it chooses between one extra balancing
// line ("1") and spreading the difference over the existing lines ("0"). The clash tests depend on
// the order of their inserts and on gOperatorName, which decide who keeps a number.
class BalanceTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        // Set after loadXtcs(), so the value stands whatever that call loads; the share arithmetic
        // in these tests is worked at two decimals.
        gCsXsws = 2;
        addGoods(QStringLiteral("G001"));
        addGoods(QStringLiteral("G002"));
        addGoods(QStringLiteral("G003"));
    }
    // Both unit prices are derived as zje / sl, so sl must not be 0: 60 over 10 pieces gives 6.
    // Tax is 0, which makes the amounts with and without tax equal.
    static void receiptLine(const QString& djh, const QString& g, double sl, double zje)
    {
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_zsl,jh_dj,jh_taxdj,jh_zje,jh_je,jh_tax,"
                               "jh_taxje,a_name) values (?,?,?,?,?,?,?,?,0,0,'admin')"),
                {djh, g, sl, sl, zje / sl, zje / sl, zje, zje});
    }
    // The head starts pending and unpaid (j_status and j_sfje 0), so a later non-zero j_sfje can
    // only come from the call under test.
    static void receiptHead(const QString& djh, double due)
    {
        execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_yfje,j_sfje,j_status,a_name) values (?,'2026-12-15 09:00',?,0,0,'admin')"),
                {djh, due});
    }
    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
};

const QString kCj = QStringLiteral("CJ26121510001");

TEST_F(BalanceTest, OneBalancingLineIsWrittenOnceAndOverwritten)
{
    // With "1" the difference goes into one extra line under the goods number 00000000, and
    // neither the goods lines nor the head have to change.
    gCsXsjgts = QStringLiteral("1");
    receiptHead(kCj, 100);
    receiptLine(kCj, QStringLiteral("G001"), 10, 100);
    // The paid amount comes first, then the payable: 90 - 100 gives a line of -10.
    balanceCgjhJe(kCj, 90, 100);
    EXPECT_EQ(num("select count(*) from jxc_jhsp where g_sn='00000000' and gl_djh=?", {kCj}), 1);
    // No document number is needed here, since the test holds a single receipt; a second one would
    // make these short queries ambiguous.
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where g_sn='00000000'"), -10);
    EXPECT_DOUBLE_EQ(num("select jh_je from jxc_jhsp where g_sn='00000000'"), -10);
    EXPECT_DOUBLE_EQ(num("select jh_dzl from jxc_jhsp where g_sn='00000000'"), 1);
    // The new difference is 95 - 100 = -5. It replaces the -10 instead of being added to it, and
    // the count stays at 1, so balancing the same document again is harmless.
    balanceCgjhJe(kCj, 95, 100);
    EXPECT_EQ(num("select count(*) from jxc_jhsp where g_sn='00000000' and gl_djh=?", {kCj}), 1);
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where g_sn='00000000'"), -5);
    // The head is left alone, and a difference below 0.000001 does nothing.
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd"), 100);
    balanceCgjhJe(kCj, 100, 100.0000001);
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where g_sn='00000000'"), -5);
}

TEST_F(BalanceTest, SaleBalancingLineNamesTheDefaultSupplier)
{
    gCsXsjgts = QStringLiteral("1");
    const QString djh = QStringLiteral("XS26121510001");
    // No sale head or goods line exists for this number: the balancing line is written from the
    // arguments alone, as 80 - 100 = -20.
    balanceSpxsJe(djh, 80, 100);
    EXPECT_DOUBLE_EQ(num("select ls_zje from jxc_lsxssp where g_sn='00000000' and gl_djh=?", {djh}), -20);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn from jxc_lsxssp where gl_djh=?"), {djh}), QStringLiteral("100001"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_zhxs from jxc_lsxssp where gl_djh=?"), {djh}), QStringLiteral("1"));
}

// The difference of 10 is shared equally by line, not in proportion to amount: 5 off each turns 60
// into 55 and 40 into 35.
TEST_F(BalanceTest, SpreadReducesLinesAndSetsTheHead)
{
    gCsXsjgts = QStringLiteral("0");
    receiptHead(kCj, 100);
    receiptLine(kCj, QStringLiteral("G001"), 10, 60);
    receiptLine(kCj, QStringLiteral("G002"), 4, 40);
    balanceCgjhJe(kCj, 90, 100);
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where g_sn='G001'"), 55);
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where g_sn='G002'"), 35);
    // Unit prices are worked out again from the reduced amounts, 55 / 10 = 5.5 and 35 / 4 = 8.75;
    // otherwise price times quantity would no longer give the line's amount.
    EXPECT_DOUBLE_EQ(num("select jh_taxdj from jxc_jhsp where g_sn='G001'"), 5.5);
    EXPECT_DOUBLE_EQ(num("select jh_dj from jxc_jhsp where g_sn='G002'"), 8.75);
    EXPECT_DOUBLE_EQ(num("select jh_je from jxc_jhsp where g_sn='G002'"), 35);
    // Unlike the single-line way, spreading also rewrites the head: payable and paid both become
    // 90, the new total of the lines (55 + 35).
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd"), 90);
    EXPECT_DOUBLE_EQ(num("select j_sfje from jxc_jhd"), 90);
}

// Spreading only ever lowers lines here: with 120 paid on 100 there is nothing to take off, and
// the head records 100 as paid, not 120.
TEST_F(BalanceTest, PaidAbovePayableLeavesLinesAndSetsHeadToPayable)
{
    gCsXsjgts = QStringLiteral("0");
    receiptHead(kCj, 100);
    receiptLine(kCj, QStringLiteral("G001"), 10, 100);
    balanceCgjhJe(kCj, 120, 100);
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp"), 100);
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd"), 100);
    EXPECT_DOUBLE_EQ(num("select j_sfje from jxc_jhd"), 100);
}

// Three lines of 1: after the first pass 0.01 remains, whose third rounds to
// 0 at two decimals: the spread as written would never end.
TEST_F(BalanceTest, RemainderTooSmallToShareEndsOnOneLine)
{
    gCsXsjgts = QStringLiteral("0");
    receiptHead(kCj, 3);
    receiptLine(kCj, QStringLiteral("G001"), 1, 1);
    receiptLine(kCj, QStringLiteral("G002"), 1, 1);
    receiptLine(kCj, QStringLiteral("G003"), 1, 1);
    // 2.5 has to come off three lines. A third is 0.83 at two decimals, which leaves 0.17 on each
    // line, 0.51 in all, and so the last 0.01.
    balanceCgjhJe(kCj, 0.5, 3);
    EXPECT_NEAR(num("select sum(jh_zje) from jxc_jhsp"), 0.5, 1e-9);
    EXPECT_NEAR(num("select j_sfje from jxc_jhd"), 0.5, 1e-9);
    // The line that takes the remainder must not be pushed below zero by it.
    EXPECT_GE(num("select min(jh_zje) from jxc_jhsp"), 0);
}

TEST_F(BalanceTest, SpreadWhenNoLineReachesTheShare)
{
    // Gifts are left out of a sale's spread; the one real line carries it all.
    gCsXsjgts = QStringLiteral("0");
    const QString djh = QStringLiteral("XS26121510001");
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,ls_xsrq,ls_yfje,ls_sfje,ls_status,a_name) values (?,'2026-12-15',10.01,0,0,'admin')"), {djh});
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_dzl,ls_zje,ls_dj,ls_taxdj,ls_tax,t_zp) values (?,'G001',1,1,1,10,10,10,0,'')"), {djh});
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_dzl,ls_zje,ls_dj,ls_taxdj,ls_tax,t_zp) values (?,'G002',1,1,1,0.01,0.01,0.01,0,'赠品')"), {djh});
    // 10.005 is to come off, while the only line that may carry it holds 10. The gift's 0.01 must
    // come through untouched.
    balanceSpxsJe(djh, 0.005, 10.01);
    EXPECT_NEAR(num("select ls_zje from jxc_lsxssp where g_sn='G002'"), 0.01, 1e-9);
    EXPECT_LT(num("select ls_zje from jxc_lsxssp where g_sn='G001'"), 0.01);
    // The head is compared with the sum of all lines, the gift included, rather than with the
    // 0.005 passed in.
    EXPECT_NEAR(num("select ls_yfje from jxc_lsxsd"), num("select sum(ls_zje) from jxc_lsxssp"), 1e-9);
}

class ClashTest : public BalanceTest {
protected:
    // Writes a head and one goods line with the same number and operator. The operator's name is
    // what ties the two together once several copies share a number.
    static void copy(const QString& djh, const QString& op, int status)
    {
        execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values (?,'2026-12-15 09:00',?,?)"),
                {djh, status, op});
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,a_name) values (?,'G001',1,?)"), {djh, op});
    }
    // Looks at pending heads only, so an approved copy is not found. It expects one pending head
    // per operator; with more, the row returned is not determined.
    static QString numberOf(const QString& op)
    {
        return getSqlValue(QStringLiteral("select gl_djh from jxc_jhd where a_name=? and j_status=0"), {op});
    }
};

TEST_F(ClashTest, SingleHeadIsLeftAlone)
{
    copy(kCj, QStringLiteral("bob"), 0);
    EXPECT_EQ(fixDjhClash(kCj, QStringLiteral("CJ")), kCj);
    EXPECT_EQ(numberOf(QStringLiteral("bob")), kCj);
}

TEST_F(ClashTest, ApprovedCopyKeepsTheNumberOthersMove)
{
    copy(kCj, QStringLiteral("amy"), 1);
    // A second, pending head of amy's without lines of its own, beside the one she has approved.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values (?,'2026-12-15 09:00',0,'amy')"), {kCj});
    copy(kCj, QStringLiteral("bob"), 0);
    EXPECT_EQ(fixDjhClash(kCj, QStringLiteral("CJ")), kCj);
    // Three heads shared the number; the approved one alone still has it.
    EXPECT_EQ(num("select count(*) from jxc_jhd where gl_djh=?", {kCj}), 1);
    EXPECT_EQ(num("select j_status from jxc_jhd where gl_djh=?", {kCj}), 1);
    const QString bob = numberOf(QStringLiteral("bob"));
    // The moved copy gets the next number of the same series: 0001 at the end becomes 0002.
    EXPECT_EQ(bob, QStringLiteral("CJ26121510002"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_djh from jxc_jhsp where a_name='bob'")), bob);
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_djh from jxc_jhsp where a_name='amy'")), kCj);
}

TEST_F(ClashTest, ApprovingOperatorKeepsHisCopy)
{
    // bob's copy is older, but admin is the one approving.
    copy(kCj, QStringLiteral("bob"), 0);
    copy(kCj, QStringLiteral("admin"), 0);
    // bob now has two pending heads under the number but one set of lines, so only one head may
    // survive the move.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values (?,'2026-12-15 09:00',0,'bob')"), {kCj});
    EXPECT_EQ(fixDjhClash(kCj, QStringLiteral("CJ")), kCj);
    EXPECT_EQ(numberOf(QStringLiteral("admin")), kCj);
    const QString bob = numberOf(QStringLiteral("bob"));
    EXPECT_NE(bob, kCj);
    EXPECT_EQ(num("select count(*) from jxc_jhd where a_name='bob'"), 1); // his extra pending head is gone
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_djh from jxc_jhsp where a_name='bob'")), bob);

    // Nobody of the copies is approving: the oldest keeps the number.
    gOperatorName = QStringLiteral("carl");
    const QString other = QStringLiteral("CJ26121510009");
    // dan is inserted first and so has the lower id, which makes his copy the oldest.
    copy(other, QStringLiteral("dan"), 0);
    copy(other, QStringLiteral("eve"), 0);
    fixDjhClash(other, QStringLiteral("CJ"));
    EXPECT_EQ(numberOf(QStringLiteral("dan")), other);
    EXPECT_NE(numberOf(QStringLiteral("eve")), other);
}

TEST_F(ClashTest, ApproversCopyMovesOnlyWhenTheNumberIsAlreadyApproved)
{
    copy(kCj, QStringLiteral("amy"), 1);
    copy(kCj, QStringLiteral("admin"), 0);
    // The returned number is the one the caller has to go on with, since the approver's own
    // document may have moved.
    const QString mine = fixDjhClash(kCj, QStringLiteral("CJ"));
    EXPECT_NE(mine, kCj);
    EXPECT_EQ(numberOf(QStringLiteral("admin")), mine);
}

// Two running copies under one login are two copies of a number: the
// approving copy keeps it, the other goes with its own lines to a new one.
TEST_F(ClashTest, TwoCopiesUnderOneLoginAreTwoCopies)
{
    const QString other = runningCopyKeyOnThisPc();
    // All rows carry the name 'admin', so a_key alone tells the two copies apart. The differing
    // goods numbers show afterwards whose lines went where.
    const auto keyed = [](const QString& djh, const QString& key, int status, const QString& gSn) {
        execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name,a_key) "
                               "values (?,'2026-12-15 09:00',?,'admin',?)"),
                {djh, status, key});
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,a_name,a_key) values (?,?,1,'admin',?)"),
                {djh, gSn, key});
    };
    const auto goodsUnder = [](const QString& key) {
        return queryRows("select gl_djh,g_sn from jxc_jhsp where a_key=? order by g_sn", {key});
    };
    // The other copy's head is the older one; this copy is approving.
    keyed(kCj, other, 0, QStringLiteral("G002"));
    keyed(kCj, copyKey(), 0, QStringLiteral("G001"));
    EXPECT_EQ(fixDjhClash(kCj, QStringLiteral("CJ")), kCj);
    const QString moved = getSqlValue("select gl_djh from jxc_jhd where a_key=?", {other});
    EXPECT_NE(moved, kCj);
    EXPECT_EQ(num("select count(*) from jxc_jhd where gl_djh=?", {kCj}), 1);
    EXPECT_EQ(getSqlValue("select a_key from jxc_jhd where gl_djh=?", {kCj}), copyKey());
    EXPECT_EQ(goodsUnder(copyKey()), kCj + "|G001");
    EXPECT_EQ(goodsUnder(other), moved + "|G002");

    // Under a number this copy approved already, the other copy's pending head
    // is no stray second head of the approver: it moves, lines and all.
    const QString approved = QStringLiteral("CJ26121510007");
    keyed(approved, copyKey(), 1, QStringLiteral("G003"));
    keyed(approved, other, 0, QStringLiteral("G001"));
    EXPECT_EQ(fixDjhClash(approved, QStringLiteral("CJ")), approved);
    // The other copy still has its head from the first half, so that number is excluded to find
    // the one moved now.
    const QString again = getSqlValue("select gl_djh from jxc_jhd where a_key=? and gl_djh<>?", {other, moved});
    // Checked on its own because an empty result would also pass the comparison with the approved
    // number below.
    EXPECT_FALSE(again.isEmpty()) << "the other copy's head is gone";
    EXPECT_NE(again, approved);
    EXPECT_EQ(queryRows("select g_sn from jxc_jhsp where gl_djh=?", {again}), "G001");
    EXPECT_EQ(queryRows("select g_sn,a_key from jxc_jhsp where gl_djh=?", {approved}), "G003|" + copyKey());
}

// The server ends the session inside a balancing or a clash settlement, right
// after the list each reads to loop over (their statements go the way of every
// other, seen by the program's statement trace): the operation fails as any
// statement of the program does when its session is lost, in Chinese and
// undone, and the next one goes through on a new session.
class LostSessionBalanceTest : public ServerSessionTest<ClashTest> {};

TEST_F(LostSessionBalanceTest, ASessionLostInsideIsReportedAsLostAndUndone)
{
    // Spreading has to read the document's lines, which is the statement the first case waits for.
    gCsXsjgts = QStringLiteral("0");
    // A payable above the lines' total: no line reaches the share, the remainder goes on the largest.
    receiptHead(kCj, 20);
    receiptLine(kCj, QStringLiteral("G001"), 10, 10);
    const QString clash = QStringLiteral("CJ26121510005");
    copy(clash, QStringLiteral("bob"), 0);
    copy(clash, QStringLiteral("admin"), 0);
    const struct {
        const char* name;
        const char* list; // the statement after which the session ends
        std::function<void()> run;
    } cases[] = {
        {"balance", "select id,jh_zje from jxc_jhsp", [] { balanceCgjhJe(kCj, 1, 20); }},
        {"clash", "select a_name,min(id)", [&] { fixDjhClash(clash, QStringLiteral("CJ")); }},
    };
    // Lines and heads in one string, used both to prove that nothing changed after the failure and
    // that something did after the rerun.
    const auto picture = [] {
        return queryRows("select gl_djh,g_sn,jh_zje,a_name from jxc_jhsp order by id") + "#" +
               queryRows("select gl_djh,j_yfje,j_sfje,a_name from jxc_jhd order by id");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh in each round, since the rerun of the round before has changed the books
        // for good.
        const QString before = picture();
        // Asked for in each round too: the previous round ended its session, so an older process
        // id would no longer be the one in use.
        const QString pid = getSqlValue("select pg_backend_pid()");
        int seen = 0;
        std::function<void(const QString&)> onStatement = [&](const QString& sql) {
            // The counter moves only on a matching statement, and only the first match ends the
            // session. It is ended through the second connection, m_other.
            if (sql.startsWith(QLatin1String(c.list), Qt::CaseInsensitive) && ++seen == 1)
                endSession(m_other->db(), pid);
        };
        StatementWatch watch(onStatement);
        try {
            c.run();
            ADD_FAILURE() << "went through on a session the server ended";
        } catch (const DbError& e) {
            EXPECT_TRUE(connectionLost(e)) << "not reported as a lost connection: " << e.what();
            EXPECT_EQ(e.message(), QStringLiteral("与数据库服务器的连接已中断，当前操作未完成，所有更改均已撤销。\r\n\r\n"
                                                  "下次操作时程序将自动重新连接数据库服务器。"));
        }
        watch.stop();
        // Proves the session ended at the intended list; had the statement's text changed, nothing
        // would have been cut.
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(picture(), before);
        c.run();
        EXPECT_NE(picture(), before) << "the next run did nothing";
    }
    EXPECT_NE(numberOf(QStringLiteral("bob")), clash);
}

class ContractTest : public BalanceTest {
protected:
    static void contract(const QString& sn, const QString& dir, const QString& name)
    {
        execSql(QStringLiteral("insert into jxc_htgl (ht_sn,ht_path,ht_fjname) values (?,?,?)"), {sn, dir, name});
    }
    // The ASSERT leaves only this helper, not the calling test, which would go on without the
    // file.
    static void touch(const QString& file)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};

TEST_F(ContractTest, LinkWritesPartyAndNumber)
{
    contract(QStringLiteral("100001"), QString(), QString());
    linkHtDj(QStringLiteral("100001"), QStringLiteral("200002"), kCj);
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn||'/'||gl_djh from jxc_htgl")), QStringLiteral("200002/") + kCj);
}

TEST_F(ContractTest, DeleteRemovesRowAndOnlyFilesInsideTheContractFolder)
{
    const QString inside = htFileDir() + QStringLiteral("/a.pdf");
    const QString outside = path(QStringLiteral("data/secret.txt"));
    touch(inside);
    touch(outside);
    contract(QStringLiteral("100001"), htFileDir() + QLatin1Char('/'), QStringLiteral("a.pdf"));
    // The path begins with the contract folder but climbs out of it through "..", so comparing the
    // beginning of the text would not be enough to keep the outside file.
    contract(QStringLiteral("100002"), htFileDir() + QStringLiteral("/../data/"), QStringLiteral("secret.txt"));
    // Its folder is a remote server's label, while the file name equals that of the local a.pdf,
    // which must not be deleted in its place.
    contract(QStringLiteral("100003"), QStringLiteral("远程FTP服务器"), QStringLiteral("a.pdf"));

    // This row goes first, while a.pdf still exists; after the deletion of 100001 the check would
    // prove nothing.
    deleteHtFile(QStringLiteral("100003"));
    EXPECT_TRUE(QFile::exists(inside));
    deleteHtFile(QStringLiteral("100002"));
    EXPECT_TRUE(QFile::exists(outside));
    deleteHtFile(QStringLiteral("100001"));
    EXPECT_FALSE(QFile::exists(inside));
    // All three rows are gone, also the two whose files were left alone.
    EXPECT_EQ(num("select count(*) from jxc_htgl"), 0);
    deleteHtFile(QStringLiteral("100009")); // nothing there: no error
}

} // namespace
} // namespace velko::test
