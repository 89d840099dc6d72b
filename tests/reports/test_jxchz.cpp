// The purchase-sales-stock summary: both modes on a posted book, the
// filters and look-ups on hand-written ledgers, and the repair of a broken
// chain by the difference check.
#include "reportfixture.h"

#include "posting/ledger.h"
#include "posting/nzjs.h"
#include "posting/postdoc.h"
#include "core/schema.h"
#include "reports/stockreport.h"

#include <QRegularExpression>

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

// Goods G in warehouse W: 10 at 5 before March; in March a purchase of 20
// at 6, a sale of 8 at 9 and a return of 2 of it, each costed at the
// running average 170/30.
class JxchzPostedTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        setDecimals(4, 4, 4);
        addGoods("G");
        addWarehouse("300001", "W");
        const qint64 qc = addLedgerRow("qc", "", "2026-02-01 08:00", "G", "300001", 10, 50, 5);
        updateGlistPjjj(qc);
        resetKcspByQc("G", "300001");
        Head h;
        h.ckSn = "300001";
        h.djh = "CJ2603050001";
        h.date = "2026-03-05 09:00";
        writeCgjh(h, {{"G", 20, 6}});
        postCgjh(h.djh);
        const double avg = 170.0 / 30.0;
        h.djh = "XS2603060001";
        h.date = "2026-03-06 09:00";
        writeSpxs(h, {{"G", 8, 9, avg}});
        postSpxs(h.djh);
        h.djh = "XT2603070001";
        h.date = "2026-03-07 09:00";
        writeXsth(h, {{"G", 2, 9, avg}});
        postXsth(h.djh);
    }

    JxchzQuery march(bool cost) const
    {
        JxchzQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.costMode = cost;
        return q;
    }
};

TEST_F(JxchzPostedTest, DocumentAmountAndCostModesOfTheWorkedBook)
{
    DataSet ds;
    runJxchz(ds, march(false));
    EXPECT_EQ(summaryRows(ds).value("G"), "10.00/50.00 22.00/138.00 8.00/72.00 24.00/136.00");
    EXPECT_FALSE(ds.hasField("ceje"));

    runJxchz(ds, march(true));
    EXPECT_EQ(summaryRows(ds).value("G"), "10.00/50.00 22.00/131.33 8.00/45.33 24.00/136.00");
    ASSERT_TRUE(ds.locate("g_sn", "G"));
    EXPECT_NEAR(ds.number("cesl"), 0, 1e-6);
    EXPECT_NEAR(ds.number("ceje"), 0, 0.005);
    // Nothing of either run stays behind in the work table.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz"), "0");
}

TEST_F(JxchzPostedTest, BrokenChainShowsADifferenceThatTheRepairClears)
{
    // The return's running value edited by hand: closing no longer follows the movements.
    execSql("update jxc_goodslist set gl_kczje=140 where gl_djh='XT2603070001'");
    DataSet ds;
    runJxchz(ds, march(true));
    ASSERT_TRUE(ds.locate("g_sn", "G"));
    EXPECT_NEAR(ds.number("ceje"), -4, 0.01);
    ASSERT_TRUE(qualifiesForCheck("G", ds.number("ceje"), false));

    repairLedger("G", "300001", "0", "2026-03-01");
    runJxchz(ds, march(true));
    ASSERT_TRUE(ds.locate("g_sn", "G"));
    EXPECT_NEAR(ds.number("ceje"), 0, 0.005);
    EXPECT_NEAR(ds.number("glkczje"), 136, 0.005);
}

TEST_F(JxchzPostedTest, ReCostingTheDocumentsLeavesNoDifferenceOfItsOwn)
{
    // A stocktake's loss of one piece, entered at 5 while the running cost is
    // about 5.67: the chain holds as entered, so the summary has no difference.
    const qint64 pd = ledgerRow("pd", "PD2603080001", "2026-03-08 09:00", "G", "300001", -1, -5, 0, 0);
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje) values ('PD2603080001','G',23,24,5,-5)");
    updateGlistPjjj(pd);
    DataSet ds;
    runJxchz(ds, march(true));
    ASSERT_TRUE(ds.locate("g_sn", "G"));
    EXPECT_NEAR(ds.number("ceje"), 0, 0.005);

    // Re-costed with the documents, the loss leaves at the running cost: the
    // ledger row, the stocktake line and the running value all follow it.
    repairLedger("G", "300001", "1", "2026-03-01");
    const double je = getSqlNumber("select gl_je from jxc_goodslist where id=?", {pd});
    EXPECT_NEAR(je, -getSqlNumber("select gl_pjjj from jxc_goodslist where gl_djh='XT2603070001'"), 0.0001);
    EXPECT_NEAR(getSqlNumber("select pd_zje from jxc_kcpdsp"), je, 1e-9);
    const LedgerState s = ledgerState(pd);
    EXPECT_NEAR(s.kczje, getSqlNumber("select gl_kczje from jxc_goodslist where gl_djh='XT2603070001'") + je, 0.0001);
    runJxchz(ds, march(true));
    ASSERT_TRUE(ds.locate("g_sn", "G"));
    EXPECT_NEAR(ds.number("ceje"), 0, 0.005);
    EXPECT_NEAR(ds.number("cesl"), 0, 1e-6);
}

TEST_F(JxchzPostedTest, APeriodHoldingTheClosingOpensWithTheCarriedStock)
{
    // Closed after the purchase and the sale: 22 pieces carried forward at 6 March.
    DataSet ds;
    runJxchz(ds, march(true));
    const QString whole = summaryRows(ds).value("G");
    ASSERT_TRUE(runYearEndClosing(QDate(2026, 3, 6), false).ok());
    struct Case {
        const char* what;
        QDate from;
        const char* row;
    } cases[] = {
        {"from the month's start", QDate(2026, 3, 1), "22.00/124.67 2.00/11.33 0.00/0.00 24.00/136.00"},
        {"from the closing date", QDate(2026, 3, 6), "22.00/124.67 2.00/11.33 0.00/0.00 24.00/136.00"},
        {"from the day after", QDate(2026, 3, 7), "22.00/124.67 2.00/11.33 0.00/0.00 24.00/136.00"},
    };
    for (const Case& c : cases) {
        JxchzQuery q = march(true);
        q.from = c.from;
        runJxchz(ds, q);
        EXPECT_EQ(summaryRows(ds).value("G"), QString::fromLatin1(c.row)) << c.what;
        ASSERT_TRUE(ds.locate("g_sn", "G")) << c.what;
        EXPECT_NEAR(ds.number("ceje"), 0, 0.005) << c.what;
    }
    // The closing value is the same as before the closing.
    EXPECT_EQ(whole.section(' ', 3), QStringLiteral("24.00/136.00"));
}

TEST_F(JxchzPostedTest, AClosingInThePeriodOpensWithWhatItCarriedAndLaterEntriesAreMovements)
{
    // H is bought on 2 March (10 at 4) and K on 2 March (10 at 3); the closing
    // on 4 March carries G's 10/50 of February, H's 10/40 and K's 10/30.
    // G's purchase (20 at 6), sale (8) and return (2) of 5 to 7 March stay.
    addGoods("H");
    addGoods("K");
    Head h;
    h.ckSn = "300001";
    h.djh = "CJ2603020001";
    h.date = "2026-03-02 09:00";
    writeCgjh(h, {{"H", 10, 4}, {"K", 10, 3}});
    postCgjh(h.djh);
    ASSERT_TRUE(runYearEndClosing(QDate(2026, 3, 4), false).ok());
    // Entered after the closing, dated before it: 5 of H at 4 on 3 March.
    h.djh = "CJ2603030001";
    h.date = "2026-03-03 09:00";
    writeCgjh(h, {{"H", 5, 4}});
    postCgjh(h.djh);

    struct Case {
        const char* what;
        QDate from, to;
        bool thisPeriod;
        const char *g, *h, *k; // cost mode; empty: not listed
    } cases[] = {
        // G: 10/50 carried, received 20 at 6 and the return of 2 at cost 170/30 (131.33), issued 8 at
        // cost (45.33): 24/136. H: 10/40 carried, the late 5/20 received: 15/60. K: carried 10/30 only.
        {"March", QDate(2026, 3, 1), QDate(2026, 3, 31), false, "10.00/50.00 22.00/131.33 8.00/45.33 24.00/136.00",
         "10.00/40.00 5.00/20.00 0.00/0.00 15.00/60.00", "10.00/30.00 0.00/0.00 0.00/0.00 10.00/30.00"},
        {"March, this period", QDate(2026, 3, 1), QDate(2026, 3, 31), true,
         "10.00/50.00 22.00/131.33 8.00/45.33 24.00/136.00", "10.00/40.00 5.00/20.00 0.00/0.00 15.00/60.00",
         "10.00/30.00 0.00/0.00 0.00/0.00 10.00/30.00"},
        // Ending on the closing day: only what it carried and the late receipt.
        {"to the closing day, this period", QDate(2026, 3, 1), QDate(2026, 3, 4), true,
         "10.00/50.00 0.00/0.00 0.00/0.00 10.00/50.00", "10.00/40.00 5.00/20.00 0.00/0.00 15.00/60.00",
         "10.00/30.00 0.00/0.00 0.00/0.00 10.00/30.00"},
        // After the closing the carried rows lie before the period: the opening holds them and the late receipt.
        {"after the closing", QDate(2026, 3, 5), QDate(2026, 3, 31), false,
         "10.00/50.00 22.00/131.33 8.00/45.33 24.00/136.00", "15.00/60.00 0.00/0.00 0.00/0.00 15.00/60.00",
         "10.00/30.00 0.00/0.00 0.00/0.00 10.00/30.00"},
        {"after the closing, this period", QDate(2026, 3, 5), QDate(2026, 3, 31), true,
         "10.00/50.00 22.00/131.33 8.00/45.33 24.00/136.00", "", ""},
    };
    for (const Case& c : cases) {
        JxchzQuery q = march(true);
        q.from = c.from;
        q.to = c.to;
        q.thisPeriod = c.thisPeriod;
        DataSet ds;
        runJxchz(ds, q);
        const QMap<QString, QString> rows = summaryRows(ds);
        EXPECT_EQ(rows.value("G").toStdString(), c.g) << c.what;
        EXPECT_EQ(rows.value("H").toStdString(), c.h) << c.what;
        EXPECT_EQ(rows.value("K").toStdString(), c.k) << c.what;
        for (int r = 0; r < ds.rowCount(); ++r)
            EXPECT_NEAR(ds.numberAt(r, "ceje"), 0, 0.005) << c.what << ' ' << ds.textAt(r, "g_sn").toStdString();
    }
    // In document-amount mode the carried rows are opening stock as well.
    JxchzQuery q = march(false);
    DataSet ds;
    runJxchz(ds, q);
    EXPECT_EQ(summaryRows(ds).value("H"), "10.00/40.00 5.00/20.00 0.00/0.00 15.00/60.00");
    EXPECT_EQ(summaryRows(ds).value("G"), "10.00/50.00 22.00/138.00 8.00/72.00 24.00/136.00");
}

TEST_F(JxchzPostedTest, RepairDropsCarriedOpeningEntriesOfThePeriodOnly)
{
    const qint64 early = ledgerRow("qc", "", "2026-02-15 00:00", "G", "300001", 0, 0, 10, 50);
    execSql("update jxc_goodslist set ghs_name='期初结转' where id=?", {early});
    const qint64 carried = ledgerRow("qc", "", "2026-03-02 00:00", "G", "300001", 0, 0, 10, 50);
    execSql("update jxc_goodslist set ghs_name='库存同步' where id=?", {carried});
    const qint64 own = ledgerRow("qc", "", "2026-03-03 00:00", "G", "300001", 0, 0, 10, 50);
    repairLedger("G", "300001", "0", "2026-03-01");
    EXPECT_TRUE(ledgerState(early).found);
    EXPECT_FALSE(ledgerState(carried).found);
    EXPECT_TRUE(ledgerState(own).found);
}

TEST_F(JxchzPostedTest, FailedRepairLeavesThatLedgerAsItWas)
{
    const qint64 carried = ledgerRow("qc", "", "2026-03-02 00:00", "G", "300001", 0, 0, 10, 50);
    execSql("update jxc_goodslist set ghs_name='期初结转' where id=?", {carried});
    execSql("update jxc_goodslist set gl_kczje=140 where gl_djh='XT2603070001'");
    const QString before = tableFingerprint("jxc_goodslist");
    addFailingTrigger("trg_repair", "jxc_kcsp", {}, "boom", "update");
    EXPECT_THROW(repairLedger("G", "300001", "0", "2026-03-01"), DbError);
    dropFailingTrigger("trg_repair", "jxc_kcsp");
    // Neither the deleted opening entry nor any re-costed row survived the failure.
    EXPECT_EQ(tableFingerprint("jxc_goodslist"), before);
}

TEST(JxchzCheck, OnlyDifferencesBeyondOneUnlessAskedAndNeverThePseudoGoods)
{
    struct Case {
        const char* g;
        double ceje;
        bool zero;
        bool expected;
    } cases[] = {
        {"G", 1, false, false},     {"G", -1, false, false},    {"G", 1.01, false, true}, {"G", -1.5, false, true},
        {"G", 0, true, true},       {"00000000", 50, false, false}, {"00000000", 0, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qualifiesForCheck(c.g, c.ceje, c.zero), c.expected) << c.g << ' ' << c.ceje << ' ' << c.zero;
}

// Hand-written ledgers: A has an opening and movements in both
// warehouses, one on the last day at 23:59; B went to 0 before the period;
// C has a row on the first day and two rows of one date.
class JxchzFilterTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addClass(10, "1001", "五金");
        addClass(11, "1002", "电器");
        addClass(12, "1001001", "螺丝", 10);
        addGoods("A");
        addGoods("B");
        addGoods("C");
        putInClass("A", "1001");
        putInClass("B", "1002");
        putInClass("C", "1001001");
        addWarehouse("300002", "二号仓");
        execSql("update jxc_ckxx set ck_asn='100001,' where ck_sn='100001'");
        execSql("update jxc_ckxx set ck_asn='100009,' where ck_sn='300002'");
        ledgerRow("qc", "", "2026-02-01 08:00", "A", "100001", 5, 10, 5, 10);
        ledgerRow("by", "BY1", "2026-03-31 23:59", "A", "100001", 1, 2, 6, 12);
        ledgerRow("by", "BY2", "2026-03-10 10:00", "A", "300002", 7, 14, 7, 14);
        ledgerRow("qc", "", "2026-01-01 08:00", "B", "100001", 3, 3, 3, 3);
        ledgerRow("bs", "BS1", "2026-02-10 08:00", "B", "100001", -3, -3, 0, 0);
        ledgerRow("by", "BY3", "2026-03-01 00:00", "C", "100001", 1, 1, 1, 1);
        ledgerRow("by", "BY4", "2026-03-05 10:00", "C", "100001", 2, 2, 3, 3);
        ledgerRow("by", "BY5", "2026-03-05 10:00", "C", "100001", 3, 3, 6, 6);
    }
    void TearDown() override
    {
        loginAdmin();
        BooksTest::TearDown();
    }
};

TEST_F(JxchzFilterTest, PeriodWarehouseClassAndBindingCases)
{
    struct Case {
        const char* name;
        bool thisPeriod;
        QDate to;
        const char* ck;
        const char* cls;
        bool bound;
        QMap<QString, QString> rows;
    };
    const QString a = "5.00/10.00 8.00/16.00 0.00/0.00 13.00/26.00";
    const QString bIdle = "0.00/0.00 0.00/0.00 0.00/0.00 0.00/0.00";
    const QString c = "0.00/0.00 6.00/6.00 0.00/0.00 6.00/6.00";
    const QDate end(2026, 3, 31);
    const Case cases[] = {
        // The 23:59 row of the last day counts; a goods gone to 0 is listed.
        {"all", false, end, "-1", "", false, {{"A", a}, {"B", bIdle}, {"C", c}}},
        // A period ending the day before leaves that row to later.
        {"end a day earlier", false, QDate(2026, 3, 30), "-1", "", false,
         {{"A", "5.00/10.00 7.00/14.00 0.00/0.00 12.00/24.00"}, {"B", bIdle}, {"C", c}}},
        {"统计本期", true, end, "-1", "", false, {{"A", a}, {"C", c}}},
        {"one warehouse", false, end, "300002", "", false, {{"A", "0.00/0.00 7.00/14.00 0.00/0.00 7.00/14.00"}}},
        {"class prefix", false, end, "-1", "1001", false, {{"A", a}, {"C", c}}},
        {"sub-class", false, end, "-1", "1001001", false, {{"C", c}}},
        {"binding", false, end, "-1", "", true,
         {{"A", "5.00/10.00 1.00/2.00 0.00/0.00 6.00/12.00"}, {"B", bIdle}, {"C", c}}},
        // A chosen warehouse is not narrowed further by the binding.
        {"binding, chosen warehouse", false, end, "300002", "", true,
         {{"A", "0.00/0.00 7.00/14.00 0.00/0.00 7.00/14.00"}}},
    };
    for (const Case& cs : cases) {
        if (cs.bound) {
            execSql("update jxc_xtcs set cs_cgyh='1'");
            loadXtcs();
            gRoleSn = "100002";
        } else {
            execSql("update jxc_xtcs set cs_cgyh='0'");
            loadXtcs();
            gRoleSn = "100001";
        }
        JxchzQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = cs.to;
        q.thisPeriod = cs.thisPeriod;
        q.ckSn = cs.ck;
        q.classSn = cs.cls;
        DataSet ds;
        runJxchz(ds, q);
        EXPECT_EQ(summaryRows(ds), cs.rows) << cs.name;
    }
}

TEST_F(JxchzFilterTest, GoodsKeyContainedOrExact)
{
    execSql("update jxc_goods set g_name='螺丝刀',gg_name='M3' where g_sn='A'");
    execSql("update jxc_goods set g_name='螺丝',gg_name='M30' where g_sn='C'");
    execSql("update jxc_goodslist set g_name=(select g_name from jxc_goods g where g.g_sn=jxc_goodslist.g_sn),"
            "gg_name=(select gg_name from jxc_goods g where g.g_sn=jxc_goodslist.g_sn)");
    struct Case {
        const char* key;
        bool exact;
        QStringList goods;
    } cases[] = {
        {"螺丝", false, {"A", "C"}}, {"螺丝", true, {"C"}}, {"m3", true, {"A"}}, {"m3", false, {"A", "C"}},
        {"c", true, {"C"}},
        // Wildcards typed are plain characters.
        {"%", false, {}},            {"_", false, {}},
    };
    for (const Case& c : cases) {
        JxchzQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.key = c.key;
        q.exact = c.exact;
        DataSet ds;
        runJxchz(ds, q);
        EXPECT_EQ(summaryRows(ds).keys(), c.goods) << c.key << ' ' << c.exact;
    }
}

TEST_F(JxchzFilterTest, ARunNeitherReadsNorRemovesAnotherRunsRowsOfTheSameName)
{
    // Rows another PC is building under the same login name.
    execSql("insert into jxc_jxchz (g_sn,ck_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,hz_glkczje,"
            "a_name,id2) values ('A','100001',100,100,100,100,100,100,100,100,?,7)",
            {gOperatorName});
    JxchzQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    DataSet ds;
    runJxchz(ds, q);
    EXPECT_EQ(summaryRows(ds).value("A"), "5.00/10.00 8.00/16.00 0.00/0.00 13.00/26.00");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz where id2=7"), "1");
}

TEST_F(JxchzFilterTest, PseudoGoodsShowsItsBalancingAmountsUnderTheRootOnly)
{
    ledgerRow("cj", "CJ1", "2026-03-02 08:00", "00000000", "100001", 0, -3, 0, 0);
    ledgerRow("xs", "XS1", "2026-03-03 08:00", "00000000", "100001", 0, -2, 0, 0);
    JxchzQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    DataSet ds;
    runJxchz(ds, q);
    EXPECT_EQ(summaryRows(ds).value("00000000"), "0.00/0.00 0.00/-3.00 0.00/-2.00 0.00/-1.00");
    q.classSn = "1001";
    runJxchz(ds, q);
    EXPECT_FALSE(summaryRows(ds).contains("00000000"));
}

// The pseudo goods has no balance rows: a period in which it has only rows
// of no movement kind lists it not at all, while a goods whose only row in
// the period is of no kind is listed with its balances.
TEST_F(JxchzFilterTest, RowsOfNoKindListNoPseudoGoodsAndAddNothing)
{
    ledgerRow("cj", "CJ1", "2026-02-02 08:00", "00000000", "100001", 0, -3, 0, 0);
    ledgerRow("zz", "ZZ1", "2026-03-02 08:00", "00000000", "100001", 4, 7, 0, 0);
    ledgerRow("xt", "XT1", "2026-03-03 08:00", "00000000", "100001", -1, -9, 0, 0, -6);
    ledgerRow("zz", "ZZ2", "2026-03-04 08:00", "B", "100001", 4, 7, 4, 7);
    JxchzQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    DataSet ds;
    runJxchz(ds, q);
    EXPECT_FALSE(summaryRows(ds).contains("00000000"));
    EXPECT_EQ(summaryRows(ds).value("B"), "0.00/0.00 0.00/0.00 0.00/0.00 4.00/7.00");
    // By cost a pseudo-goods return is a receipt at its cost.
    q.costMode = true;
    runJxchz(ds, q);
    EXPECT_EQ(summaryRows(ds).value("00000000"), "0.00/0.00 1.00/6.00 0.00/0.00 0.00/0.00");
}

// Ledger rows written in another letter case than their goods' code are
// that goods' rows, as the codes compare: listed once, with its names.
TEST_F(JxchzFilterTest, LedgerRowsOfACodeInAnotherLetterCaseAreItsGoods)
{
    addGoods("D");
    execSql("update jxc_goods set g_name='扳手' where g_sn='D'");
    const qint64 first = ledgerRow("by", "BY8", "2026-03-06 10:00", "D", "100001", 2, 4, 2, 4);
    ledgerRow("by", "BY9", "2026-03-07 10:00", "D", "100001", 1, 2, 3, 6);
    execSql("update jxc_goodslist set g_sn='d' where id=?", {first});
    JxchzQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    DataSet ds;
    runJxchz(ds, q);
    int listed = 0;
    for (int r = 0; r < ds.rowCount(); ++r) {
        if (ds.textAt(r, "g_sn").compare("D", Qt::CaseInsensitive) != 0)
            continue;
        ++listed;
        EXPECT_EQ(ds.textAt(r, "g_name"), "扳手");
        EXPECT_NEAR(ds.numberAt(r, "rksl"), 3, 0.005);
        EXPECT_NEAR(ds.numberAt(r, "glkczje"), 6, 0.005);
    }
    EXPECT_EQ(listed, 1);
}

// SQLite groups by sorting: the summary's one pass reads the ledger's
// movement index alone, in its goods order, movements and balances in the
// same pass, without a sort and without a look-up per warehouse.
TEST_F(JxchzFilterTest, SummaryReadsTheLedgerFromItsMovementIndexAlone)
{
    if (testOnServer())
        GTEST_SKIP() << "the server's planner hashes its groups";
    const QString index = QString::fromLatin1(kLedgerMovementIndex);
    for (const bool cost : {false, true}) {
        JxchzQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.costMode = cost;
        const BoundStmt s = jxchzPassSql(q);
        const QString plan = queryRows(QStringLiteral("explain query plan ") + s.sql, s.params);
        EXPECT_TRUE(plan.contains("SCAN l USING COVERING INDEX " + index)) << plan.toStdString();
        EXPECT_FALSE(plan.contains("SCAN l\n") || plan.contains("ix_jxc_goodslist_gl_kdrq") ||
                     plan.contains("GROUP BY") || plan.contains("SEARCH x"))
            << plan.toStdString();
    }
}

} // namespace
