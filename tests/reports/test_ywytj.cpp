// Salesman commissions against the worked readings, and the sales lists
// per salesman.
#include "reportfixture.h"

#include "posting/postdoc.h"
#include "reports/ywytj.h"

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

// Checks the commission summary, its detail query and the sales lists per salesman with figures
// that can be worked out by hand. SetUp gives three salesmen different methods and four goods
// different commission kinds. The tests then enter sales either as posted documents through sell
// or as bare ledger rows through ledgerSale, and vouchers through receiptVoucher.
// runCommissionSummary fills a data set that rowsOf turns into short strings, while the detail and
// list queries are built as statements and opened by the test. All entries fall in March 2026, the
// period that march sets.
class CommissionTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addCustomer("200001", "甲客户");
        addEmployee("400001", "张三");
        addEmployee("400002", "李四");
        addEmployee("400003", "王五");
        // 400001 earns 5 % of the money received. 400002 earns 10 % of the profit above a minimum
        // of 2 a piece. 400003 has no rate, so he can earn only through goods with a kind of their
        // own.
        execSql("update jxc_user set u_tcfs=0,u_tc=5,u_zdlr=0 where u_sn='400001'");
        execSql("update jxc_user set u_tcfs=1,u_tc=10,u_zdlr=2 where u_sn='400002'");
        execSql("update jxc_user set u_tcfs=0,u_tc=0,u_zdlr=0 where u_sn='400003'");
        addGoods("N");
        addGoods("K");
        addGoods("P");
        addGoods("Q");
        // Has no condition and resets every goods, so it must come before the three that follow. K
        // then earns 8 % of its sales amount, P earns 0.5 a piece and Q earns 10 % of its profit;
        // N stays without a kind.
        execSql("update jxc_goods set g_tclb=0,g_tc=0");
        execSql("update jxc_goods set g_tclb=2,g_tc=8 where g_sn='K'");
        execSql("update jxc_goods set g_tclb=1,g_tc=0.5 where g_sn='P'");
        execSql("update jxc_goods set g_tclb=3,g_tc=10 where g_sn='Q'");
    }

    // An approved sale of salesman `uSn` with `paid` received at the sale.
    void sell(const QString& djh, const QString& uSn, const std::vector<Line>& lines, double paid)
    {
        Head h;
        h.djh = djh;
        h.date = "2026-03-10 09:00";
        h.party = "200001";
        h.uSn = uSn;
        h.paid = paid;
        // The document is written first and then posted by its number; posting needs the stored
        // document.
        writeSpxs(h, lines);
        postSpxs(djh);
    }
    // Writes the voucher row directly, without any posting. The amount goes into k_sfje, and the
    // salesman is named by number.
    void receiptVoucher(const QString& djh, const QString& uSn, double amount)
    {
        execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,"
                "u_sn,a_name,k_ghskh) values (?,'2026-03-12 10:00','现金',0,?,0,0,0,1,'kh','SK',?,'admin','200001')",
                {djh, amount, uSn});
    }
    // A ledger row of a sale or return as the postings write it.
    void ledgerSale(const QString& flag, const QString& djh, const QString& gSn, const QString& uName, double sl,
                    double dj, double dzl, double cbj, const QString& mark = {})
    {
        const double je = dj * dzl * sl, zcb = cbj * sl;
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,u_name,ghs_sn,ghs_name,"
                "gl_sl,gl_dj,gl_dzl,gl_cbj,gl_zcb,gl_je,gl_zje,gl_lr,gl_taxje,gl_tax,gl_taxdj) "
                "values (?,?,'2026-03-11 09:00',?,?,'100001','主仓库',?,'200001','甲客户',?,?,?,?,?,?,?,?,0,0,?)",
                {flag, djh, gSn, "商品" + gSn + mark, uName, sl, dj, dzl, cbj, zcb, je, je, je - zcb, dj * dzl});
    }
    // Kind 0 asks for all commission kinds together; the tests use 1 for the sales amount, 2 for
    // the profit and 3 for the amount per piece.
    static TcQuery march(int kind = 0)
    {
        TcQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.kind = kind;
        return q;
    }
    // "flag:figures" of one salesman's rows, figures as kc/kczje/rksl/rkzje/cksl/ckzje.
    static QStringList rowsOf(DataSet& d, const QString& uSn)
    {
        QStringList out;
        auto n = [&](int r, const char* f) { return QString::number(d.numberAt(r, QLatin1String(f)), 'f', 2); };
        for (int r = 0; r < d.rowCount(); ++r)
            if (d.textAt(r, "g_sn") == uSn)
                out << d.textAt(r, "hz_flag") + ':' + n(r, "hz_kc") + '/' + n(r, "hz_kczje") + '/' + n(r, "hz_rksl") +
                           '/' + n(r, "hz_rkzje") + '/' + n(r, "hz_cksl") + '/' + n(r, "hz_ckzje");
        return out;
    }
};

TEST_F(CommissionTest, SalesAmountMethodFollowsTheMoneyReceived)
{
    // Billed 1000, 600 received at the sale, 200 of it goods with their own kind; a voucher of 300.
    sell("XS2603100001", "400001", {{"N", 8, 100}, {"K", 2, 100}}, 600);
    // Received are 600 + 300 = 900, less 200 for K, so 700 at 5 % gives 35. Billed without K are
    // 800, which leaves 100 unpaid and takes back 5. K earns 200 at 8 % = 16 in its own row.
    receiptVoucher("SK2603120001", "400001", 300);
    DataSet d;
    runCommissionSummary(d, march());
    EXPECT_EQ(rowsOf(d, "400001"), QStringList({"1001:800.00/700.00/0.00/0.00/0.00/35.00",
                                                "1002:0.00/-100.00/0.00/0.00/0.00/-5.00",
                                                "4001:200.00/200.00/0.00/0.00/0.00/16.00"}));
    ASSERT_TRUE(d.locate("hz_flag", "1001"));
    EXPECT_EQ(d.text("hz_txt2"), "业务员按销售额提成");
    // This column carries the rate of the salesman.
    EXPECT_NEAR(d.number("hz_glkczje"), 5, 1e-9);
    // The summary must leave nothing behind in this table, whose rows are told apart by run.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz"), "0");

    // The detail adds up to the same commission: 30 + 15 − 10 on the money, −5 on the arrears.
    const BoundStmt s = commissionDetailSql(march(1));
    DataSet det;
    det.open(s.sql, s.params);
    double tc = 0;
    QStringList kinds;
    for (int r = 0; r < det.rowCount(); ++r) {
        tc += det.numberAt(r, "tcje");
        kinds << det.textAt(r, "tcfs");
    }
    EXPECT_NEAR(tc, 30, 1e-6);
    EXPECT_TRUE(kinds.contains("业务员按销售额提成-扣除商品提成"));
    EXPECT_TRUE(kinds.contains("业务员按销售额提成欠款"));
}

// The sale consists of K alone and is fully paid. The sales amount row still appears, with zeros,
// and the commission is 8 % of 100.
TEST_F(CommissionTest, AnOwnKindGoodsEarnsOnlyInItsOwnRow)
{
    sell("XS2603100002", "400001", {{"K", 1, 100}}, 100);
    DataSet d;
    runCommissionSummary(d, march());
    // Received and billed both reduced by 100; nothing unpaid, so no arrears row.
    EXPECT_EQ(rowsOf(d, "400001"), QStringList({"1001:0.00/0.00/0.00/0.00/0.00/0.00",
                                                "4001:100.00/100.00/0.00/0.00/0.00/8.00"}));
}

// The minimum is tested against the price before discount, while the commission is worked out from
// the price after it. That is why XS1 passes with a margin of 3, adds 10 to the profit and yet
// earns nothing.
TEST_F(CommissionTest, ProfitMethodCountsOnlyLinesAboveTheMinimumProfit)
{
    ledgerSale("xs", "XS1", "N", "李四", 5, 10, 0.9, 7);  // 10 − 7 > 2: counted, (9 − 7 − 2) × 5 = 0
    ledgerSale("xs", "XS2", "N", "李四", 5, 9.5, 1, 7.6); // margin 1.9: not counted
    ledgerSale("xs", "XS3", "N", "李四", 2, 20, 1, 10);   // (20 − 10 − 2) × 2 = 16
    ledgerSale("xt", "XT1", "N", "李四", -1, 20, 1, 10);  // returned: −8
    DataSet d;
    runCommissionSummary(d, march(2));
    // Profit 10 + 20 − 10 = 20 of the counted lines; commissionable 0 + 16 − 8 = 8 at 10 %.
    EXPECT_EQ(rowsOf(d, "400002"), QStringList({"2001:0.00/0.00/20.00/8.00/0.00/0.80"}));
    ASSERT_TRUE(d.locate("hz_flag", "2001"));
    // The minimum profit of the salesman, shown next to his figures.
    EXPECT_NEAR(d.number("hz_glkc"), 2, 1e-9);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz"), "0");
}

TEST_F(CommissionTest, GoodsKindsGoToTheSellerAndTheGiftSwitchLeavesGiftsOut)
{
    // Each of the three goods is sold once at a price and once as a gift with price 0 and the mark
    // in its name. A gift still has its cost and its pieces, so it changes P and Q but not K,
    // whose amount stays 100.
    ledgerSale("xs", "XS1", "P", "王五", 4, 10, 1, 5);
    ledgerSale("xs", "XS1", "P", "王五", 2, 0, 1, 5, "(赠品)");
    ledgerSale("xs", "XS1", "Q", "王五", 1, 50, 1, 30);
    ledgerSale("xs", "XS1", "Q", "王五", 1, 0, 1, 30, "(赠品)");
    ledgerSale("xs", "XS1", "K", "王五", 1, 100, 1, 60);
    ledgerSale("xs", "XS1", "K", "王五", 1, 0, 1, 60, "(赠品)");
    // With gifts P counts 4 + 2 = 6 pieces and earns 3, without them 4 pieces and 2. Q makes 20 −
    // 30 = −10 with the gift, hence −1, and 20 without it, hence 2. Kind 1 gives no rows because
    // the salesman has no rate.
    struct Case {
        bool noGifts;
        int kind;
        QStringList rows;
    } cases[] = {
        {false, 0,
         {"3001:0.00/0.00/0.00/0.00/6.00/3.00", "4001:100.00/100.00/0.00/0.00/0.00/8.00",
          "5001:0.00/0.00/-10.00/-10.00/0.00/-1.00"}},
        {true, 0,
         {"3001:0.00/0.00/0.00/0.00/4.00/2.00", "4001:100.00/100.00/0.00/0.00/0.00/8.00",
          "5001:0.00/0.00/20.00/20.00/0.00/2.00"}},
        {false, 3, {"3001:0.00/0.00/0.00/0.00/6.00/3.00"}},
        {false, 1, {}},
    };
    for (const Case& c : cases) {
        TcQuery q = march(c.kind);
        q.noGifts = c.noGifts;
        DataSet d;
        runCommissionSummary(d, q);
        // A salesman without a rate has no 1001, 1002 or 2001 row.
        EXPECT_EQ(rowsOf(d, "400003"), c.rows) << c.noGifts << ' ' << c.kind;
        EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz"), "0");
        const BoundStmt s = commissionDetailSql(q);
        DataSet det;
        det.open(s.sql, s.params);
        double tc = 0;
        for (int r = 0; r < det.rowCount(); ++r)
            tc += det.numberAt(r, "tcje");
        double expected = 0;
        // Adds up the rows of all salesmen, since the detail query is not limited to one either.
        for (int r = 0; r < d.rowCount(); ++r)
            expected += d.numberAt(r, "hz_ckzje");
        EXPECT_NEAR(tc, expected, 1e-6) << "detail adds up to the summary " << c.noGifts << ' ' << c.kind;
    }
}

TEST_F(CommissionTest, OneSalesmanOnlyAndAnotherRunsRowsUntouched)
{
    sell("XS2603100001", "400001", {{"N", 8, 100}}, 800);
    ledgerSale("xs", "XS1", "P", "王五", 4, 10, 1, 5);
    // A row of the same operator and salesman but with another id2, as a second run would own it.
    // If the summary read it, a row of 400001 would show up; if it cleaned up too widely, the row
    // would be gone at the end.
    execSql("insert into jxc_jxchz (g_sn,hz_flag,hz_ckzje,a_name,id2) values ('400001','101',999,?,5)",
            {gOperatorName});
    TcQuery q = march();
    q.uSn = "400003";
    DataSet d;
    runCommissionSummary(d, q);
    EXPECT_TRUE(rowsOf(d, "400001").isEmpty());
    EXPECT_EQ(rowsOf(d, "400003"), QStringList({"3001:0.00/0.00/0.00/0.00/4.00/2.00"}));
    // "-1" lifts the limit to one salesman. The same data set is filled again, and 400001 is back
    // with 800 at 5 % = 40.
    q.uSn = "-1";
    runCommissionSummary(d, q);
    EXPECT_EQ(rowsOf(d, "400001").value(0), "1001:800.00/800.00/0.00/0.00/0.00/40.00");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz where id2=5"), "1");
}

// Adds nothing to the books of the commission tests; it only groups the list tests under their own
// name.
class SalesmanListTest : public CommissionTest {};

TEST_F(SalesmanListTest, KindFilterOfTheGoodsLinesMatchesTheStoredKinds)
{
    ledgerSale("xs", "XS1", "N", "张三", 2, 10, 1, 5);
    ledgerSale("xt", "XT1", "N", "张三", -1, 10, 1, 5);
    ledgerSale("xs", "XS2", "P", "李四", 1, 10, 1, 5);
    // An empty kind does not filter, and neither does an empty salesman or "所有员工". The key "商品p"
    // must find 商品P, so the search ignores case.
    struct Case {
        const char* kind;
        const char* salesman;
        const char* key;
        QStringList numbers;
    } cases[] = {
        {"", "所有员工", "", {"XS1", "XS2", "XT1"}}, {"销售单", "", "", {"XS1", "XS2"}},
        {"退货单", "", "", {"XT1"}},               {"", "张三", "", {"XS1", "XT1"}},
        {"", "", "商品p", {"XS2"}},
    };
    for (const Case& c : cases) {
        YwyQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.kind = c.kind;
        q.salesman = c.salesman;
        q.key = c.key;
        const BoundStmt s = ywyGoodsLinesSql(q);
        DataSet d;
        d.open(s.sql, s.params);
        QStringList got;
        for (int r = 0; r < d.rowCount(); ++r)
            got << d.textAt(r, "gl_djh");
        // Sorted because the order of the lines is not under test here; the expected numbers are
        // written in sorted order.
        got.sort();
        EXPECT_EQ(got, c.numbers) << c.kind << ' ' << c.salesman << ' ' << c.key;
    }
}

TEST_F(SalesmanListTest, DocumentsPageListsSalesAndReturnsByKind)
{
    sell("XS2603100001", "400001", {{"N", 2, 10}}, 20);
    Head h;
    h.djh = "XT2603110001";
    h.date = "2026-03-11 09:00";
    h.party = "200001";
    h.uSn = "400001";
    writeXsth(h, {{"N", 1, 10}});
    postXsth(h.djh);
    struct Case {
        const char* kind;
        // These lists are not sorted before the comparison, so the order counts: the return of the
        // 11th stands before the sale of the 10th.
        QStringList numbers;
    } cases[] = {{"", {"XT2603110001", "XS2603100001"}}, {"销售单", {"XS2603100001"}}, {"退货单", {"XT2603110001"}}};
    for (const Case& c : cases) {
        YwyQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.kind = c.kind;
        const BoundStmt s = ywyDocumentsSql(q);
        DataSet d;
        d.open(s.sql, s.params);
        QStringList got;
        for (int r = 0; r < d.rowCount(); ++r)
            got << d.textAt(r, "djh");
        EXPECT_EQ(got, c.numbers) << c.kind;
        // The return was written with a positive quantity, but the list must show its amount as
        // negative.
        if (QString(c.kind) == "退货单")
            EXPECT_LT(d.numberAt(0, "yfje"), 0);
    }
}

} // namespace
