// The moving-average walk, the re-pricing walk and the cost look-ups.
#include "platform/clock.h"
#include "postfixture.h"

#include "core/params.h"
#include "fixture.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"

#include <QDate>
#include <QTime>

using namespace velko;
using namespace velko::test;

namespace {

class LedgerTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods(QStringLiteral("G1"));
        addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
    }

    // Posts a receipt of one line and returns its ledger row.
    qint64 receive(const QString& djh, const QString& date, double qty, double price, const QString& ck = "100001")
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.ckSn = ck;
        writeCgjh(h, {{QStringLiteral("G1"), qty, price}});
        postCgjh(djh);
        return ledgerIds(djh).front();
    }
    qint64 sell(const QString& djh, const QString& date, double qty, double price, double cost)
    {
        Head h;
        h.djh = djh;
        h.date = date;
        writeSpxs(h, {{QStringLiteral("G1"), qty, price, cost}});
        postSpxs(djh);
        return ledgerIds(djh).front();
    }
};

void expectState(qint64 id, double sqsl, double sqje, double p, double q, double v)
{
    const LedgerState s = ledgerState(id);
    ASSERT_TRUE(s.found) << id;
    EXPECT_NEAR(s.sqsl, sqsl, 1e-9) << "gl_sqsl of " << id;
    EXPECT_NEAR(s.sqje, sqje, 1e-9) << "gl_sqje of " << id;
    EXPECT_NEAR(s.pjjj, p, 1e-9) << "gl_pjjj of " << id;
    EXPECT_NEAR(s.kc, q, 1e-9) << "gl_kc of " << id;
    EXPECT_NEAR(s.kczje, v, 1e-9) << "gl_kczje of " << id;
}

} // namespace

TEST_F(LedgerTest, WorkedExampleThroughNegativeStockAndBackToZero)
{
    const qint64 r1 = receive("CJ1", "2026-01-01 09:00", 10, 10);
    expectState(r1, 0, 0, 10, 10, 100);
    const qint64 r2 = receive("CJ2", "2026-01-02 09:00", 5, 13);
    expectState(r2, 10, 100, 11, 15, 165);
    const qint64 r3 = sell("XS1", "2026-01-03 09:00", 6, 15, 11);
    expectState(r3, 15, 165, 11, 9, 99);
    StockState st = stockState("G1", "100001");
    EXPECT_NEAR(st.cbj, 11, 1e-9);
    EXPECT_NEAR(st.zcb, 99, 1e-9);
    EXPECT_NEAR(st.sl, 9, 1e-9);

    const qint64 r4 = sell("XS2", "2026-01-04 09:00", 12, 15, 11);
    expectState(r4, 9, 99, 279.0 / 21.0, -3, -39.86);
    const qint64 r5 = receive("CJ3", "2026-01-05 09:00", 3, 12);
    expectState(r5, -3, -39.86, 12, 0, 0);
    st = stockState("G1", "100001");
    EXPECT_NEAR(st.cbj, 12, 1e-9);
    EXPECT_NEAR(st.zcb, 0, 1e-9);
    EXPECT_NEAR(st.sl, 0, 1e-9);
    EXPECT_NEAR(getSqlNumber("select g_kc from jxc_goods where g_sn='G1'"), 0, 1e-9);
}

TEST_F(LedgerTest, BackDatedReceiptReWalksLaterRowsAndRepricingFollowsTheSale)
{
    receive("CJ1", "2026-01-01 09:00", 10, 10);
    const qint64 sale = sell("XS1", "2026-01-03 09:00", 5, 20, 10);
    expectState(sale, 10, 100, 10, 5, 50);

    const qint64 back = receive("CJ2", "2026-01-02 09:00", 10, 20);
    expectState(back, 10, 100, 15, 20, 300);
    // The sale's cost amount stays what it was entered at: 300 - 50.
    expectState(sale, 20, 300, 250.0 / 15.0, 15, 250);
    EXPECT_NEAR(stockState("G1", "100001").zcb, 250, 1e-9);

    // Re-pricing takes the sale out at the running cost before it.
    updateGlistCbj(back, "1");
    expectState(sale, 20, 300, 15, 15, 225);
    EXPECT_NEAR(getSqlNumber("select gl_zcb from jxc_goodslist where id=?", {sale}), 75, 1e-9);
    EXPECT_NEAR(getSqlNumber("select gl_lr from jxc_goodslist where id=?", {sale}), 100 - 75, 1e-9);
    EXPECT_NEAR(getSqlNumber("select ls_zcb from jxc_lsxssp where gl_djh='XS1'"), 75, 1e-9);
    EXPECT_NEAR(getSqlNumber("select ls_lr from jxc_lsxsd where gl_djh='XS1'"), 25, 1e-9);
    EXPECT_NEAR(stockState("G1", "100001").zcb, 225, 1e-9);
}

TEST_F(LedgerTest, SameDateRowsWalkInIdOrderAndModeOneSkipsOwnDocument)
{
    const qint64 a = addLedgerRow("cj", "CJA", "2026-02-01 10:00", "G1", "100001", 4, 40, 10);
    const qint64 b = addLedgerRow("cj", "CJB", "2026-02-01 10:00", "G1", "100001", 4, 80, 20);
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values ('G1','100001',8,8,0,0,0)");
    // Starting from the later row re-walks the earlier one of the same date.
    updateGlistPjjj(b, "0");
    expectState(a, 0, 0, 10, 4, 40);
    expectState(b, 4, 40, 15, 8, 120);

    // Un-approval of CJA: its own row is left out, CJB starts from nothing.
    updateGlistPjjj(a, "1");
    expectState(b, 0, 0, 20, 4, 80);
    EXPECT_NEAR(stockState("G1", "100001").cbj, 20, 1e-9);

    // The only document of a goods: no row walked, start values in the stock row.
    addGoods(GoodsSpec{"G2", {}, 7.5});
    const qint64 only = addLedgerRow("cj", "CJC", "2026-02-01 10:00", "G2", "100001", 2, 30, 15);
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values ('G2','100001',2,2,0,15,30)");
    updateGlistPjjj(only, "1");
    const StockState st = stockState("G2", "100001");
    EXPECT_NEAR(st.cbj, 7.5, 1e-9);
    EXPECT_NEAR(st.zcb, 0, 1e-9);

    // A missing row changes nothing.
    const QString before = tableFingerprint("jxc_goodslist") + tableFingerprint("jxc_kcsp");
    updateGlistPjjj(999999, "0");
    EXPECT_EQ(before, tableFingerprint("jxc_goodslist") + tableFingerprint("jxc_kcsp"));
}

TEST_F(LedgerTest, MovementKindsFollowTheirAveragingRules)
{
    struct Case {
        const char* name;
        const char* flag;
        double startQty, startVal; // a receipt before the row (0 = none)
        double sl, je, dj, zcb;
        double p, q, v;
    };
    const Case cases[] = {
        // Loss and gain re-derive the price from value over quantity.
        {"loss", "bs", 10, 100, -2, -30, 15, 0, 70.0 / 8.0, 8, 70},
        {"gain", "by", 10, 100, 2, 40, 20, 0, 140.0 / 12.0, 12, 140},
        // Transfer out to zero keeps the price (set 2 only for incoming).
        {"transfer out to zero", "db", 4, 40, -4, -40, 99, 0, 10, 0, 0},
        // Transfer in onto negative stock reaching zero takes its unit price.
        {"transfer in to zero", "db", -3, -30, 3, 36, 12, 0, 12, 0, 0},
        // Opening stock to zero: set 1 only, the price stays.
        {"opening to zero", "qc", -3, -30, 3, 36, 12, 0, 10, 0, 0},
        // A requisition leaves at its cost amount.
        {"requisition", "ly", 10, 100, 4, 0, 0, 44, 56.0 / 6.0, 6, 56},
        // An unknown kind moves only the value.
        {"unknown", "zz", 10, 100, 5, 20, 0, 0, 12, 10, 120},
        // A purchase return to zero takes its own unit price (both sets).
        {"purchase return to zero", "ct", 4, 40, -4, -48, 12, 0, 12, 0, 0},
        // Split and "bh" rows: the unit price only for incoming quantities.
        {"split component out to zero", "cf", 4, 40, -4, -40, 99, 0, 10, 0, 0},
        {"split product in to zero", "cf", -3, -30, 3, 36, 12, 0, 12, 0, 0},
        {"bh out to zero", "bh", 4, 40, -4, -40, 99, 0, 10, 0, 0},
        // Return of lent goods: no averaging at all.
        {"return of lent goods to zero", "hh", -3, -30, 3, 36, 12, 0, 10, 0, 0},
        // A sales return comes back at its (negative) cost amount.
        {"sales return", "xt", 10, 100, -2, -24, 12, -20, 10, 12, 120},
        // Lending out ("dh") leaves with its own amount, not a cost amount.
        {"lending out", "dh", 10, 100, 4, -44, 0, 99, 56.0 / 6.0, 6, 56},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString g = QStringLiteral("K%1").arg(++n);
        addGoods(g);
        if (c.startQty != 0) {
            // A negative start is a sale of more than is in stock.
            if (c.startQty > 0)
                addLedgerRow("cj", "S" + g, "2026-03-01 08:00", g, "100001", c.startQty, c.startVal,
                             c.startVal / c.startQty);
            else
                addLedgerRow("xs", "S" + g, "2026-03-01 08:00", g, "100001", -c.startQty, -c.startVal, 0,
                             -c.startVal);
        }
        const qint64 id = addLedgerRow(c.flag, "R" + g, "2026-03-02 08:00", g, "100001", c.sl, c.je, c.dj, c.zcb);
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,'100001',0,0,0,0,0)",
                {g});
        // Walk from the first row of the goods.
        updateGlistPjjj(ledgerIds(c.startQty != 0 ? "S" + g : "R" + g).front(), "0");
        const LedgerState s = ledgerState(id);
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(s.pjjj, c.p, 1e-9);
        EXPECT_NEAR(s.kc, c.q, 1e-9);
        EXPECT_NEAR(s.kczje, c.v, 1e-9);
    }
}

TEST_F(LedgerTest, RepricingRewritesLossAndRequisitionLines)
{
    const qint64 first = receive("CJ1", "2026-01-01 09:00", 10, 10);
    // A loss entered at 15 and a requisition at 9: both leave at the running cost.
    const qint64 loss = addLedgerRow("bs", "BS1", "2026-01-02 09:00", "G1", "100001", -2, -30, 15);
    execSql("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje) values ('BS1','G1',2,15,30)");
    const qint64 issue = addLedgerRow("ly", "LY1", "2026-01-03 09:00", "G1", "100001", 3, 27, 9, 27);
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje) values ('LY1','G1',3,9,27)");
    updateGlistCbj(first, "1");

    // The loss takes out what its re-costed row says, 20, so the running
    // value stays the sum of the rows and the cost price stays 10.
    expectState(loss, 10, 100, 10, 8, 80);
    EXPECT_NEAR(getSqlNumber("select gl_dj from jxc_goodslist where id=?", {loss}), 10, 1e-9);
    EXPECT_NEAR(getSqlNumber("select gl_je from jxc_goodslist where id=?", {loss}), -20, 1e-9);
    EXPECT_NEAR(getSqlNumber("select bs_dj from jxc_bssp"), 10, 1e-9);
    EXPECT_NEAR(getSqlNumber("select bs_zje from jxc_bssp"), 20, 1e-9); // the line keeps its positive sign
    expectState(issue, 8, 80, 10, 5, 50);
    EXPECT_NEAR(getSqlNumber("select gl_zje from jxc_goodslist where id=?", {issue}), 30, 1e-9);
    EXPECT_NEAR(getSqlNumber("select ly_dj from jxc_bmlysp"), 10, 1e-9);
    EXPECT_NEAR(getSqlNumber("select ly_zje from jxc_bmlysp"), 30, 1e-9);
}

TEST_F(LedgerTest, TransferBetweenWarehousesMovesCostAndStock)
{
    receive("CJ1", "2026-01-01 09:00", 10, 10);
    receive("CJ2", "2026-01-01 10:00", 10, 20, "100002");
    // Four units move from the main warehouse into the second at cost 10.
    const qint64 out = addLedgerRow("db", "DB1", "2026-01-02 09:00", "G1", "100001", -4, -40, 10);
    const qint64 in = addLedgerRow("db", "DB1", "2026-01-02 09:00", "G1", "100002", 4, 40, 10);
    updateGlistPjjj(out, "0");
    updateGlistPjjj(in, "0");
    expectState(out, 10, 100, 10, 6, 60);
    expectState(in, 10, 200, 240.0 / 14.0, 14, 240);
    EXPECT_NEAR(stockState("G1", "100002").cbj, 240.0 / 14.0, 1e-9);
    EXPECT_NEAR(stockState("G1", "100002").zcb, 240, 1e-9);
}

TEST_F(LedgerTest, RoundingFollowsTheDecimalsParameters)
{
    struct Case {
        int d;
        double qty;   // received quantity, rounded to the quantity decimals
        double value; // stock value after selling one unit at 10/3
    };
    const Case cases[] = {{0, 2, 7}, {2, 2.35, 6.67}, {8, 2.345, 6.66666667}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        setDecimals(c.d, c.d, c.d);
        const QString g = QStringLiteral("R%1").arg(c.d);
        addGoods(g);
        const qint64 a = addLedgerRow("cj", "A" + g, "2026-04-01 08:00", g, "100001", 2.345, 10, 10 / 2.345);
        const qint64 b = addLedgerRow("cj", "B" + g, "2026-04-02 08:00", g, "100001", 3, 10, 10.0 / 3);
        const qint64 s = addLedgerRow("xs", "C" + g, "2026-04-03 08:00", g, "100001", 1, 20, 0, 3.3333333333);
        updateGlistPjjj(a, "0");
        EXPECT_NEAR(ledgerState(a).kc, c.qty, 1e-9);
        // Without the first row the sale's value shows the total decimals.
        execSql("delete from jxc_goodslist where id=?", {a});
        updateGlistPjjj(b, "0");
        EXPECT_NEAR(ledgerState(s).kczje, c.value, 1e-9);
        EXPECT_NEAR(ledgerState(s).pjjj, 6.6666666667 / 2, 1e-9);
    }
    // Totals follow cs_jews only when cs_zjews is on.
    setDecimals(2, 2, 0);
    addGoods("RJ");
    const qint64 b = addLedgerRow("cj", "BJ", "2026-04-02 08:00", "RJ", "100001", 3, 10, 10.0 / 3);
    const qint64 s = addLedgerRow("xs", "CJ", "2026-04-03 08:00", "RJ", "100001", 1, 20, 0, 3.3333333333);
    updateGlistPjjj(b, "0");
    EXPECT_NEAR(ledgerState(s).kczje, 7, 1e-9);
}

TEST_F(LedgerTest, FixedCostGoodsAndCostLookups)
{
    addGoods(GoodsSpec{"F1", {}, 0, true, 8.125});
    EXPECT_NEAR(getCkCbj("F1", "100001", "2026-01-01"), 8.13, 1e-9);
    EXPECT_NEAR(getGlistCbj("F1", "100001", "2026-01-01", 0), 8.13, 1e-9);

    // A fixed-cost sale keeps its entered cost through re-pricing.
    const qint64 r = addLedgerRow("cj", "FJ", "2026-01-01 08:00", "F1", "100001", 10, 100, 10);
    const qint64 s = addLedgerRow("xs", "FX", "2026-01-02 08:00", "F1", "100001", 2, 30, 15, 16.25);
    updateGlistCbj(r, "0");
    EXPECT_NEAR(getSqlNumber("select gl_zcb from jxc_goodslist where id=?", {s}), 16.25, 1e-9);
    EXPECT_NEAR(ledgerState(s).kczje, 100 - 16.25, 1e-6);

    // getCkCbj: ledger first, then the stock row, then the goods.
    addGoods(GoodsSpec{"C1", {}, 4.444});
    EXPECT_NEAR(getCkCbj("C1", "100001", "2026-01-01 00:00"), 4.44, 1e-9);
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values ('C1','100001',0,0,0,5.5,0)");
    EXPECT_NEAR(getCkCbj("C1", "100001", "2026-01-01 00:00"), 5.5, 1e-9);
    const QString today = velko::today().toString("yyyy-MM-dd");
    const qint64 t = addLedgerRow("cj", "CT1", today + " 00:00", "C1", "100001", 1, 6, 6);
    updateGlistPjjj(t, "0");
    execSql("update jxc_kcsp set kc_cbj=5.25 where g_sn='C1'");
    // A bare date counts the rows of that day up to now.
    EXPECT_NEAR(getCkCbj("C1", "100001", today), 6, 1e-9);
    EXPECT_NEAR(getCkCbj("C1", "100001", "2026-01-01"), 5.25, 1e-9);
    setXtcs("cs_cs009", 1);
    EXPECT_NEAR(getCkCbj("C1", "100001", today), 5.25, 1e-9);
}

TEST_F(LedgerTest, GlistCbjPrefersEarlierRowsOtherThanOpening)
{
    addGoods(GoodsSpec{"L1", {}, 1});
    const qint64 q = addLedgerRow("qc", "QC", "2026-05-01 08:00", "L1", "100001", 1, 2, 2);
    const qint64 a = addLedgerRow("cj", "A1", "2026-05-01 08:00", "L1", "100001", 1, 4, 4);
    const qint64 b = addLedgerRow("cj", "B1", "2026-05-01 08:00", "L1", "100001", 2, 12, 6);
    updateGlistPjjj(q, "0");
    // Same date, below the id, not the opening row: row a.
    EXPECT_NEAR(getGlistCbj("L1", "100001", "2026-05-01 08:00", b), ledgerState(a).pjjj, 1e-9);
    // Nothing before on that date but the opening row: an earlier date has none,
    // so the newest row of any kind up to the date.
    EXPECT_NEAR(getGlistCbj("L1", "100001", "2026-05-01 08:00", a), ledgerState(b).pjjj, 1e-9);
    EXPECT_NEAR(getGlistCbj("L1", "100001", "2026-06-01", 0), ledgerState(b).pjjj, 1e-9);
    EXPECT_NEAR(getGlistCbj("L1", "100001", "2026-04-01", 0), 1, 1e-9);
}

TEST_F(LedgerTest, ResetKcspByQcRebuildsFromOpeningRow)
{
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values ('G1','100001',9,9,3,1,9)");
    resetKcspByQc("G1", "100001");
    EXPECT_FALSE(stockState("G1", "100001").found);
    addLedgerRow("qc", "QC1", "2026-01-01 00:00", "G1", "100001", 5, 60, 12);
    resetKcspByQc("G1", "100001");
    const StockState st = stockState("G1", "100001");
    ASSERT_TRUE(st.found);
    EXPECT_NEAR(st.sl, 5, 1e-9);
    EXPECT_NEAR(st.zsl, 5, 1e-9);
    EXPECT_NEAR(st.xssl, 0, 1e-9);
    EXPECT_NEAR(st.cbj, 12, 1e-9);
    EXPECT_NEAR(st.zcb, 60, 1e-9);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_kcsp where g_sn='G1'"), "1");
}

TEST_F(LedgerTest, FastStmtRunsEachStatementOnce)
{
    FastStmt upd("update jxc_goods set g_kc=coalesce(g_kc,0)+1 where g_sn=?");
    upd.exec({QStringLiteral("G1")});
    EXPECT_FALSE(upd.next());
    EXPECT_NEAR(getSqlNumber("select g_kc from jxc_goods where g_sn='G1'"), 1, 1e-9);

    FastStmt sel("select g_sn,g_kc from jxc_goods where g_sn like ? order by g_sn");
    sel.exec({QStringLiteral("nothing%")});
    EXPECT_FALSE(sel.next());
    EXPECT_FALSE(sel.next());
    addGoods("G2");
    for (int round = 0; round < 2; ++round) {
        sel.exec({QStringLiteral("g%")}); // the text compares without letter case
        QStringList seen;
        while (sel.next())
            seen << sel.text(0) + "=" + QString::number(sel.num(1));
        EXPECT_EQ(seen.join(","), "G1=1,G2=0");
    }
    EXPECT_THROW(FastStmt("select nope from jxc_goods"), DbError);
    EXPECT_THROW(upd.exec({QStringLiteral("G1"), 5}), DbError);
}
