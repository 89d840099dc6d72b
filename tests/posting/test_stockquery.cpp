// The stock services: current stock per warehouse and over all warehouses
// with footers that sum the listed rows, the stock at the end of a day, the
// stock check against the ledger's closing balance, its sync in both
// directions and the recompute of one warehouse.
#include "core/dataset.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "posting/stockquery.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

const QString kA = QStringLiteral("100001");
const QString kB = QStringLiteral("200001");

// Stock is brought in by posting real receipts, so stock rows, ledger rows and goods totals start
// out in agreement. Tests then disturb one of them by SQL and look at what the services report or
// repair.
class StockQueryTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(QStringLiteral("G001"), 9);
        addGoods(QStringLiteral("G002"), 4);
        addWarehouse(kB, QStringLiteral("二号库"));
        // The price g_sj of 5 is the factor behind every expected xszje. The pseudo goods 00000000
        // is left as it is.
        execSql(QStringLiteral("update jxc_goods set gc_sn='1000',g_sj=5 where g_sn<>'00000000'"));
        // G001: 10 at 2 in A and 30 at 3 in B; G002: 4 at 1 in A.
        receive(QStringLiteral("CJ26121410001"), kA, {{QStringLiteral("G001"), 10, 2}, {QStringLiteral("G002"), 4, 1}});
        receive(QStringLiteral("CJ26121410002"), kB, {{QStringLiteral("G001"), 30, 3}});
    }
    // The document must be written before it is posted, since posting gets nothing but its number.
    // The default date is the day that the end-of-day test asks for, so a receipt meant to fall
    // outside it needs its own date.
    static void receive(const QString& djh, const QString& ck, const std::vector<Line>& lines,
                        const QString& date = QStringLiteral("2026-06-14 09:00"))
    {
        Head h{djh, date};
        h.ckSn = ck;
        writeCgjh(h, lines);
        postCgjh(djh);
    }
    // Runs the list alone. The footers come from currentStockTotals() with the same query, so
    // tests call both and compare.
    static DataSet list(const StockQuery& q)
    {
        const StockSql s = currentStockSql(q);
        return openQuerySelect(s.sql, s.params);
    }
    // The running balance of the last ledger row. Rows of the same minute are told apart by id, so
    // the one written later counts.
    static double closing(const QString& g, const QString& ck)
    {
        return getSqlNumber(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq "
                                           "desc,id desc limit 1"),
                            {g, ck});
    }
};

// Over all warehouses the average cost is weighted by quantity: 10 * 2 + 30 * 3 = 110, and 110 /
// 40 = 2.75, where a plain mean of the two costs would give 2.5.
TEST_F(StockQueryTest, CurrentStockPerWarehouseAndOverAllWithFootersOfTheListedRows)
{
    const struct {
        const char* name;
        // "-1" asks for all warehouses as one row per goods.
        QString ck;
        double kcsl, cbjj, kczje;
    } cases[] = {{"all warehouses", QStringLiteral("-1"), 40, 2.75, 110}, {"A", kA, 10, 2, 20}, {"B", kB, 30, 3, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StockQuery q;
        q.ckSn = c.ck;
        q.key = QStringLiteral("G001");
        const DataSet ds = list(q);
        ASSERT_EQ(ds.rowCount(), 1);
        EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("kcsl")), c.kcsl);
        EXPECT_NEAR(ds.number(QStringLiteral("cbjj")), c.cbjj, 1e-9);
        EXPECT_NEAR(ds.number(QStringLiteral("kczje")), c.kczje, 1e-9);
        EXPECT_NEAR(ds.number(QStringLiteral("xszje")), c.kcsl * 5, 1e-9);
        const StockTotals t = currentStockTotals(q);
        EXPECT_EQ(t.count, 1);
        EXPECT_DOUBLE_EQ(t.kcsl, c.kcsl);
        EXPECT_NEAR(t.kczje, c.kczje, 1e-9);
        EXPECT_NEAR(t.xszje, c.kcsl * 5, 1e-9);
    }
    // Every goods of A, and the footers sum just those rows.
    StockQuery a;
    a.ckSn = kA;
    EXPECT_EQ(list(a).rowCount(), 2);
    const StockTotals ta = currentStockTotals(a);
    // 10 of G001 and 4 of G002; their value is 10 * 2 + 4 * 1 = 24.
    EXPECT_DOUBLE_EQ(ta.kcsl, 14);
    EXPECT_NEAR(ta.kczje, 24, 1e-9);
}

// Each case runs the list and the footers with one and the same query, so a filter that reached
// only one of them would show. With no warehouse set, G001 counts 40 and G002 4, together 44.
TEST_F(StockQueryTest, FiltersOfTheDialogAndTheBindingReachListAndFooters)
{
    const struct {
        const char* name;
        // Compared with the stock summed over the warehouses. Text that is no known operator must
        // drop the filter and never reach the SQL, hence both goods in that case.
        QString op;
        double value;
        QString ghs;
        QString key;
        int rows;
        double kcsl;
    } cases[] = {
        {">= 10", QStringLiteral(">="), 10, {}, {}, 1, 40},
        {"< 10", QStringLiteral("<"), 10, {}, {}, 1, 4},
        {"not an operator counts as none", QStringLiteral("=0 or 1=1;"), 0, {}, {}, 2, 44},
        {"supplier", {}, 0, QStringLiteral("100001"), {}, 2, 44},
        {"other supplier", {}, 0, QStringLiteral("999"), {}, 0, 0},
        {"key with quote and percent", {}, 0, {}, QStringLiteral("G0'%"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StockQuery q;
        q.kcOp = c.op;
        q.kcValue = c.value;
        q.ghsSn = c.ghs;
        q.key = c.key;
        EXPECT_EQ(list(q).rowCount(), c.rows);
        const StockTotals t = currentStockTotals(q);
        EXPECT_EQ(t.count, c.rows);
        EXPECT_DOUBLE_EQ(t.kcsl, c.kcsl);
    }
    // An operator bound to warehouse A sees the sums over A alone.
    addRole(QStringLiteral("200001"), QStringLiteral("kcgl"), QString(60, QLatin1Char('1')));
    // ck_asn lists operator numbers, each followed by a comma. A goes to the clerk 200002 and B to
    // another operator, so B's 30 must vanish from the clerk's sums.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='200002,' where ck_sn=?"), {kA});
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='100001,' where ck_sn=?"), {kB});
    gCsCgyh = QStringLiteral("1");
    loginAs(QStringLiteral("200002"), QStringLiteral("clerk"), QStringLiteral("200001"));
    StockQuery q;
    // No warehouse is chosen, yet the clerk gets 10 and a value of 10 * 2 = 20, not the 40 and 110
    // seen by the administrator.
    q.key = QStringLiteral("G001");
    const DataSet ds = list(q);
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("kcsl")), 10);
    EXPECT_DOUBLE_EQ(currentStockTotals(q).kczje, 20);
    // Login and setting are global, so both are put back after use.
    loginAdmin();
    gCsCgyh = QStringLiteral("0");
}

// Both values are divisors: the factor g_zhxs for fzkc, and the summed book quantity for the
// average cost. The list must still deliver its row, with fzkc at 0 and the cost taken from
// g_pjjj.
TEST_F(StockQueryTest, AFactorOfZeroOrAnEmptyBookDoesNotFailTheList)
{
    execSql(QStringLiteral("update jxc_goods set g_zhxs=0,g_pjjj=9 where g_sn='G001'"));
    execSql(QStringLiteral("update jxc_kcsp set kc_zsl=0 where g_sn='G001'"));
    StockQuery q;
    q.key = QStringLiteral("G001");
    const DataSet ds = list(q);
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("fzkc")), 0);
    // Every stock row at book 0: the goods' own average cost.
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("cbjj")), 9);
}

// On the 16th G002 is still listed, with its row of the 14th, because the last row up to the day
// counts and not just rows of that day. G001 then stands at 10 + 2 = 12. Before the first receipt
// there is no row at all, rather than rows of 0.
TEST_F(StockQueryTest, StockAtTheEndOfADayIsTheLastLedgerRowUpToIt)
{
    // After the day: 2 more into A, which the day's stock does not show.
    receive(QStringLiteral("CJ26121610001"), kA, {{QStringLiteral("G001"), 2, 2}}, QStringLiteral("2026-06-16 08:00"));
    const struct {
        const char* name;
        QDate day;
        int rows;
        double g001;
    } cases[] = {{"the day", QDate(2026, 6, 14), 2, 10},
                 {"after", QDate(2026, 6, 16), 2, 12},
                 {"before any row", QDate(2026, 6, 13), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StockSql s = stockAtDateSql(kA, c.day, {}, {});
        DataSet ds = openQuerySelect(s.sql, s.params);
        EXPECT_EQ(ds.rowCount(), c.rows);
        // locate() moves ds to the row of G001, which number() then reads; the list's order is not
        // relied on.
        if (c.rows && ds.locate(QStringLiteral("g_sn"), QStringLiteral("G001")))
            EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("gl_kc")), c.g001);
    }
}

// One difference is repaired in both directions: either the stock rises from 8 to the ledger's 10,
// or the ledger comes down to the stock's 8. The goods total has to follow in both cases, to 10 +
// 30 = 40 or 8 + 30 = 38.
TEST_F(StockQueryTest, SyncMakesStockAndLedgerAgreeInTheChosenDirection)
{
    for (SyncWay way : {SyncWay::LedgerToStock, SyncWay::StockToLedger}) {
        SCOPED_TRACE(syncWayText(way).toStdString());
        // Stock 8 against a closing balance of 10 in A.
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=8,kc_zsl=8 where g_sn='G001' and ck_sn=?"), {kA});
        // Just A differs; B agrees with its ledger and must not be listed, or the sync would touch
        // it too.
        const QVector<StockDiff> diffs = stockDiffs(QStringLiteral("-1"), {});
        ASSERT_EQ(diffs.size(), 1);
        EXPECT_EQ(diffs[0].ckSn, kA);
        EXPECT_DOUBLE_EQ(diffs[0].kcSl, 8);
        EXPECT_DOUBLE_EQ(diffs[0].glKc, 10);

        syncStock(way, diffs);

        EXPECT_TRUE(stockDiffs(QStringLiteral("-1"), {}).isEmpty());
        const double want = way == SyncWay::LedgerToStock ? 10 : 8;
        EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kA).sl, want);
        EXPECT_DOUBLE_EQ(closing(QStringLiteral("G001"), kA), want);
        EXPECT_DOUBLE_EQ(getSqlNumber(QStringLiteral("select g_kc from jxc_goods where g_sn='G001'")),
                         getSqlNumber(QStringLiteral("select sum(kc_sl) from jxc_kcsp where g_sn='G001'")));
        // The ledger is corrected by an added row, not by changing old ones: 8 - 10 gives a
        // quantity of -2 and a balance of 8. Dated at the current time, it becomes the closing
        // row.
        if (way == SyncWay::StockToLedger)
            EXPECT_EQ(queryRows(QStringLiteral("select gl_flag,gl_kdrq,gl_sl,gl_kc,ghs_name,gl_note from jxc_goodslist "
                                               "order by id desc limit 1")),
                      QStringLiteral("qc|") + now().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                          QStringLiteral("|-2.000000|8.000000|同步|库存同步"));
        // Back to 10 for the next direction.
        execSql(QStringLiteral("delete from jxc_goodslist where gl_flag='qc'"));
        // Without the added row the ledger closes at 10 again, so the stock must return to 10 as
        // well.
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=10,kc_zsl=10 where g_sn='G001' and ck_sn=?"), {kA});
    }
}

// The first call takes A alone and must leave B's damage visible; the second takes all warehouses
// and must clear it. Goods totals are the exception, as they always span every warehouse.
TEST_F(StockQueryTest, RecomputeOfOneWarehouseLeavesTheOtherAlone)
{
    // Damage the running balances of both warehouses and a sales quantity, and duplicate a stock row of A.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=99 where g_sn='G001'"));
    // A second, empty row for the same goods and warehouse. The recompute must leave one row
    // holding the right quantity.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values ('G001',?,0,0,0,0,0)"),
            {kA});
    execSql(QStringLiteral("update jxc_goods set g_kc=1"));
    addLedgerRow(QStringLiteral("qc"), QString(), QStringLiteral("2026-06-14 09:30"), QStringLiteral("G002"), kB, 0, 0, 0);
    // This name marks the row as carried forward. It lies in B, so the recompute of A has to spare
    // it and the one over all warehouses removes it.
    execSql(QStringLiteral("update jxc_goodslist set ghs_name='期初结转' where gl_flag='qc'"));

    // The start lies before the first receipt of 14 June, so no ledger row of A falls outside the
    // recompute.
    recomputeBalances(QDate(2026, 6, 1), kA);

    EXPECT_DOUBLE_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_kcsp where g_sn='G001' and ck_sn=?"), {kA}), 1);
    EXPECT_DOUBLE_EQ(closing(QStringLiteral("G001"), kA), 10);
    // B was not walked, and its carried-forward row stays.
    EXPECT_DOUBLE_EQ(closing(QStringLiteral("G001"), kB), 99);
    EXPECT_DOUBLE_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='qc'")), 1);
    // Goods totals follow the stock rows of every warehouse.
    EXPECT_DOUBLE_EQ(getSqlNumber(QStringLiteral("select g_kc from jxc_goods where g_sn='G001'")), 40);

    // Now B is walked too: its balance of 99 is rebuilt as 30 from the one receipt.
    recomputeBalances(QDate(2026, 6, 1), QStringLiteral("-1"));
    EXPECT_DOUBLE_EQ(closing(QStringLiteral("G001"), kB), 30);
    EXPECT_DOUBLE_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='qc'")), 0);
    EXPECT_TRUE(stockDiffs(QStringLiteral("-1"), {}).isEmpty());
}

} // namespace
} // namespace velko::test
