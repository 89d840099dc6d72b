// Posting of purchase receipts, purchase returns, sales and sales returns.
#include "postfixture.h"

#include "core/params.h"
#include "fixture.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"

using namespace velko;
using namespace velko::test;

namespace {

// Posts purchase receipts, purchase returns, sales and sales returns and reads back what they
// leave in cash, party balances, invoices, expenses, ledger, stock and counters. The fixture sets
// up two goods, a supplier, a customer and an employee. A test fills a head, has it written with
// its lines as a document, adjusts single columns where needed and posts it by its number. Later
// documents build on the stock and balances left by earlier ones, so their order within a test
// matters. snapshot() turns a list of tables into one string, which lets the failure test check
// that a posting that throws has changed none of them.
class PostDocTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods("G1");
        addGoods("G2");
        addSupplier("200001", "甲供货商");
        addCustomer("300001", "乙客户");
        addEmployee("400001", "张三");
    }

    // Fields not set here keep the defaults of Head, and tests overwrite the ones they need. The
    // employee is the one added in SetUp, whose purchase and sales counters the postings raise.
    Head head(const QString& djh, const QString& date, const QString& party)
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.party = party;
        h.uSn = "400001";
        return h;
    }

    // The stock-moving and money tables a posting writes.
    QString snapshot()
    {
        QString s;
        // Only the tables named here are compared. One that a posting starts to write must be
        // added, or a leftover in it goes unnoticed.
        for (const char* t : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_xjyh", "jxc_ysyfk", "jxc_fpdjb",
                              "jxc_yyfy", "jxc_user", "jxc_log", "jxc_jhsp", "jxc_lsxssp", "jxc_lsxsd"})
            s += tableFingerprint(t) + ";";
        return s;
    }
};

double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }

} // namespace

TEST_F(PostDocTest, ReceiptWritesMoneyLedgerStockAndCounters)
{
    Head h = head("CJ260101", "2026-01-01 10:00", "200001");
    h.paid = 30;
    h.kmmc = "工行帐号";
    // A line is goods, quantity, price and then, where given, cost, factor and whether the goods
    // have moved. The pseudo goods 00000000 carry a negative price as a discount, so the lines
    // come to 100 + 10 - 4 = 106.
    writeCgjh(h, {{"G1", 10, 10}, {"G2", 2, 5}, {"00000000", 1, -4}});
    postCgjh(h.djh);

    // Cash: money paid out, chained.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh=?", {h.djh}), "1");
    // This is the first row of its account, so the running balance equals the payment: -30,
    // negative because money goes out.
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh=?", {h.djh}), -30, 1e-9);
    EXPECT_NEAR(num("select xj_ljje from jxc_xjyh where gl_djh=?", {h.djh}), -30, 1e-9);
    EXPECT_EQ(getSqlValue("select xj_dlx from jxc_xjyh where gl_djh=?", {h.djh}), "采购进货");
    EXPECT_EQ(getSqlValue("select xj_kmmc from jxc_xjyh where gl_djh=?", {h.djh}), "工行帐号");
    // Party: due 106 (lines), paid 30, balance 76.
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk where gl_djh=?", {h.djh}), 106, 1e-9);
    EXPECT_NEAR(num("select k_ljje from jxc_ysyfk where gl_djh=?", {h.djh}), 76, 1e-9);
    EXPECT_EQ(getSqlValue("select k_djtxt||k_type||k_djlx from jxc_ysyfk where gl_djh=?", {h.djh}),
              "采购进货单ghsCJ");
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn='200001'"), 76, 1e-9);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_fpdjb"), "0"); // invoices off

    // One ledger row per line, the pseudo goods included.
    EXPECT_EQ(ledgerIds(h.djh).size(), 3u);
    EXPECT_EQ(getSqlValue("select gl_flag||ghs_name||u_name||ck_name from jxc_goodslist where g_sn='G1'"),
              "cj甲供货商张三主仓库");
    const StockState s1 = stockState("G1", "100001");
    EXPECT_NEAR(s1.sl, 10, 1e-9);
    EXPECT_NEAR(s1.zsl, 10, 1e-9);
    EXPECT_NEAR(s1.cbj, 10, 1e-9);
    EXPECT_NEAR(s1.zcb, 100, 1e-9);
    EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn='G1'"), 10, 1e-9);
    EXPECT_NEAR(num("select g_pjjj from jxc_goods where g_sn='G2'"), 5, 1e-9);
    EXPECT_NEAR(num("select g_scjj from jxc_goods where g_sn='G2'"), 5, 1e-9);
    EXPECT_EQ(getSqlValue("select ghs_sn||g_cgpl from jxc_goods where g_sn='G1'"), "2000011");
    // The pseudo goods: a ledger row, no stock update, no walk.
    EXPECT_NEAR(num("select kc_sl from jxc_kcsp where g_sn='00000000' and ck_sn='100001'"), 0, 1e-9);
    EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn='00000000'"), 0, 1e-9);
    // Placeholder stock rows in every warehouse.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_kcsp where g_sn='00000000'"),
              getSqlValue("select count(*) from jxc_ckxx"));
    EXPECT_EQ(getSqlValue("select u_cgpl from jxc_user where u_sn='400001'"), "1");
    // Three lines but 2 goods, because the pseudo goods are not counted.
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"), "审核采购进货单CJ260101，共2种商品");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jhsp where gl_djh=? and id2=id", {h.djh}), "3");
}

TEST_F(PostDocTest, SettlementAtPaidUnreceivedLinesAndFreight)
{
    setXtcs("cs_kp", 1);
    Head h = head("CJ1", "2026-01-01 10:00", "200001");
    h.paid = 0; // a cash row is written all the same
    // With jsfs 0 the amount paid settles the receipt whatever the lines come to. The line is
    // worth 4 × 10 = 40, yet with 0 paid both the due and the balance stay 0.
    h.jsfs = 0;
    h.freight = 5;
    h.packing = 0;
    h.yffs = "我方付运费";
    h.fpje = 0;
    writeCgjh(h, {{"G1", 4, 10, 0, 1, false}});
    postCgjh(h.djh);

    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh=? and xj_dlx='采购进货'", {h.djh}), "1");
    // Settled at the amount paid: the paid amount is what is due.
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk where gl_djh=?", {h.djh}), 0, 1e-9);
    EXPECT_NEAR(num("select k_ljje from jxc_ysyfk where gl_djh=?", {h.djh}), 0, 1e-9);
    EXPECT_NEAR(num("select fp_yfje from jxc_fpdjb where gl_djh=?", {h.djh}), 0, 1e-9);
    EXPECT_EQ(getSqlValue("select fp_type||fp_djlx||fp_check from jxc_fpdjb where gl_djh=?", {h.djh}), "ghsCJ1");
    // Not yet received: the book quantity only.
    const StockState s = stockState("G1", "100001");
    EXPECT_NEAR(s.sl, 0, 1e-9);
    EXPECT_NEAR(s.zsl, 4, 1e-9);
    EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn='G1'"), 0, 1e-9);
    // Freight paid by us: one expense row and one cash row; no packing rows.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_yyfy where gl_djh=?", {h.djh}), "1");
    EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {h.djh}), -5, 1e-9);
    EXPECT_EQ(getSqlValue("select fy_note from jxc_yyfy where gl_djh=?", {h.djh}), "采购单CJ1产生的运费");
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where xj_dlx='费用付款' and gl_djh=?", {h.djh}), -5, 1e-9);
    // xj_ljje is a running balance per account, so the newest row by date and then by id gives the
    // current one.
    EXPECT_NEAR(getSqlNumber("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc,id desc limit 1"),
                -5, 1e-9);

    // Freight paid by the other party writes nothing.
    Head o = head("CJ2", "2026-01-02 10:00", "200001");
    o.freight = 8;
    o.yffs = "对方付运费";
    writeCgjh(o, {{"G1", 1, 10}});
    postCgjh(o.djh);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_yyfy where gl_djh='CJ2'"), "0");
}

TEST_F(PostDocTest, SaleTakesStockAtCostAndBooksProfit)
{
    Head r = head("CJ1", "2026-01-01 10:00", "200001");
    writeCgjh(r, {{"G1", 10, 10}});
    postCgjh(r.djh);

    Head h = head("XS1", "2026-01-02 10:00", "300001");
    h.paid = 50;
    // Four boxes of 2 at 25 a box, cost 20 a box; and a discount line.
    writeSpxs(h, {{"G1", 4, 25, 20, 2}, {"00000000", 1, -3}});
    postSpxs(h.djh);

    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='XS1'"), 50, 1e-9);
    EXPECT_NEAR(num("select k_ljje from jxc_ysyfk where gl_djh='XS1'"), 97 - 50, 1e-9);
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn='300001'"), 47, 1e-9);
    // Four boxes of 2 make 8 base units at 25 / 2 = 12.5, costing 20 / 2 = 10 each. Amount 100
    // less cost 80 gives a profit of 20; the discount of 3 brings the sale to 97 and its profit to
    // 17.
    const qint64 row = ledgerIds("XS1", "G1").front();
    EXPECT_NEAR(num("select gl_sl from jxc_goodslist where id=?", {row}), 8, 1e-9);
    EXPECT_NEAR(num("select gl_dj from jxc_goodslist where id=?", {row}), 12.5, 1e-9);
    EXPECT_NEAR(num("select gl_cbj from jxc_goodslist where id=?", {row}), 10, 1e-9);
    EXPECT_NEAR(num("select gl_lr from jxc_goodslist where id=?", {row}), 100 - 80, 1e-9);
    EXPECT_NEAR(num("select gl_lr from jxc_goodslist where gl_djh='XS1' and g_sn='00000000'"), -3, 1e-9);
    EXPECT_NEAR(num("select ls_lr from jxc_lsxsd where gl_djh='XS1'"), 20 - 3, 1e-9);
    const StockState s = stockState("G1", "100001");
    EXPECT_NEAR(s.sl, 2, 1e-9);
    EXPECT_NEAR(s.zsl, 2, 1e-9);
    EXPECT_NEAR(s.xssl, 8, 1e-9);
    EXPECT_NEAR(s.zcb, 20, 1e-9);
    EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn='G1'"), 2, 1e-9);
    EXPECT_NEAR(num("select g_pjjj from jxc_goods where g_sn='G1'"), 10, 1e-9); // sales leave it
    EXPECT_EQ(getSqlValue("select g_xspl from jxc_goods where g_sn='G1'"), "1");
    EXPECT_EQ(getSqlValue("select u_xspl from jxc_user where u_sn='400001'"), "1");
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"), "审核销售单XS1，共1种商品");
    // The ledger row has its own figure for the stock value after the sale, 2 × 10 = 20, which
    // must agree with the stock row.
    EXPECT_NEAR(ledgerState(row).kczje, 20, 1e-9);

    // An unshipped sale line books its quantity but moves nothing on hand.
    Head u = head("XS2", "2026-01-03 10:00", "300001");
    // The last value marks the line as not shipped. zsl drops from 2 to 1 while sl and the goods
    // total stay at 2, because zsl follows the books and the others follow what is on hand.
    writeSpxs(u, {{"G1", 1, 25, 10, 1, false}});
    postSpxs(u.djh);
    EXPECT_NEAR(stockState("G1", "100001").sl, 2, 1e-9);
    EXPECT_NEAR(stockState("G1", "100001").zsl, 1, 1e-9);
    EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn='G1'"), 2, 1e-9);
}

TEST_F(PostDocTest, ReturnsReverseStockAndMoney)
{
    Head r = head("CJ1", "2026-01-01 10:00", "200001");
    writeCgjh(r, {{"G1", 10, 10}});
    postCgjh(r.djh);

    // Purchase return of 3 at 10, refund 30 received.
    Head t = head("CT1", "2026-01-02 10:00", "200001");
    t.paid = 30;
    writeCgth(t, {{"G1", 3, 10}});
    postCgth(t.djh);
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='CT1'"), 30, 1e-9);
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk where gl_djh='CT1'"), -30, 1e-9);
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn='200001'"), 100, 1e-9); // 30 less due, 30 received back
    EXPECT_NEAR(stockState("G1", "100001").sl, 7, 1e-9);
    EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn='G1'"), 7, 1e-9);
    // The two counters differ: the goods' purchase count goes back from 1 to 0, while the
    // employee's count rises to 2, one for each document.
    EXPECT_EQ(getSqlValue("select g_cgpl from jxc_goods where g_sn='G1'"), "0");
    EXPECT_EQ(getSqlValue("select u_cgpl from jxc_user where u_sn='400001'"), "2");
    const qint64 ct = ledgerIds("CT1").front();
    EXPECT_NEAR(ledgerState(ct).kc, 7, 1e-9);
    EXPECT_NEAR(ledgerState(ct).kczje, 70, 1e-9);
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"), "增加采购退货单CT1，共1种商品");

    // Sale of 5, then 2 come back at their cost 10 with a refund of 24 paid out.
    Head s = head("XS1", "2026-01-03 10:00", "300001");
    writeSpxs(s, {{"G1", 5, 12, 10}});
    postSpxs(s.djh);
    Head x = head("XT1", "2026-01-04 10:00", "300001");
    x.paid = 24;
    writeXsth(x, {{"G1", 2, 12, 10}});
    postXsth(x.djh);
    EXPECT_NEAR(num("select xj_je from jxc_xjyh where gl_djh='XT1'"), -24, 1e-9);
    // The customer owes 5 × 12 = 60 for the sale. The return takes 24 off and the 24 paid out puts
    // it back, so 60 remain.
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn='300001'"), 60 - 24 + 24, 1e-9);
    const StockState st = stockState("G1", "100001");
    EXPECT_NEAR(st.sl, 4, 1e-9);
    EXPECT_NEAR(st.xssl, 5 - 2, 1e-9);
    EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn='G1'"), 4, 1e-9);
    // A return gives profit back: goods costing 2 × 10 come in against 2 × 12 credited, so the
    // result is -4, the mirror of the 4 earned on these two.
    EXPECT_NEAR(num("select th_lr from jxc_xsthd where gl_djh='XT1'"), 20 - 24, 1e-9);
    const qint64 xt = ledgerIds("XT1").front();
    EXPECT_NEAR(num("select gl_zcb from jxc_goodslist where id=?", {xt}), -20, 1e-9);
    EXPECT_NEAR(ledgerState(xt).kc, 4, 1e-9);
    EXPECT_NEAR(ledgerState(xt).kczje, 40, 1e-9);
    EXPECT_EQ(getSqlValue("select u_xspl from jxc_user where u_sn='400001'"), "2");
}

TEST_F(PostDocTest, OrderLinksCountReceivedAndShipped)
{
    setXtcs("cs_cs007", 1);
    setXtcs("cs_cs008", 1);
    // The approved orders the lines come from.
    execSql("insert into jxc_cgd (gl_djh,j_status,j_qk) values ('CG1',1,0)");
    execSql("insert into jxc_xsd (gl_djh,ls_status,ls_qk) values ('DD1',1,0)");
    execSql("insert into jxc_cgsp (gl_djh,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CG1','G1',5,0,0)");
    const qint64 cg = lastInsertId();
    execSql("update jxc_cgsp set id2=id where id=?", {cg});
    Head r = head("CJ1", "2026-01-01 10:00", "200001");
    writeCgjh(r, {{"G1", 3, 10}});
    // id3 ties a receipt line to its order line. It is set between writing and posting, since the
    // posting needs it to raise the order line's received quantity.
    execSql("update jxc_jhsp set id3=? where gl_djh='CJ1'", {cg});
    postCgjh("CJ1");
    EXPECT_NEAR(num("select jh_rksl from jxc_cgsp where id=?", {cg}), 3, 1e-9);
    EXPECT_NEAR(num("select jh_qxsl from jxc_cgsp where id=?", {cg}), 0, 1e-9);
    Head r2 = head("CJ2", "2026-01-02 10:00", "200001");
    writeCgjh(r2, {{"G1", 2, 10}});
    execSql("update jxc_jhsp set id3=? where gl_djh='CJ2'", {cg});
    postCgjh("CJ2");
    // 3 + 2 = 5 reaches the ordered quantity, and jh_qxsl turns from 0 to 1 as the sign that the
    // order line is complete.
    EXPECT_NEAR(num("select jh_qxsl from jxc_cgsp where id=?", {cg}), 1, 1e-9);

    execSql("insert into jxc_xssp (gl_djh,g_sn,ls_sl,ls_cksl,ls_dhbz) values ('DD1','G1',2,0,0)");
    const qint64 dd = lastInsertId();
    execSql("update jxc_xssp set id2=id where id=?", {dd});
    Head s = head("XS1", "2026-01-03 10:00", "300001");
    writeSpxs(s, {{"G1", 2, 12, 10}});
    execSql("update jxc_lsxssp set id3=? where gl_djh='XS1'", {dd});
    postSpxs("XS1");
    EXPECT_NEAR(num("select ls_cksl from jxc_xssp where id=?", {dd}), 2, 1e-9);
    EXPECT_NEAR(num("select ls_dhbz from jxc_xssp where id=?", {dd}), 1, 1e-9);
}

TEST_F(PostDocTest, FailureHalfWayLeavesNothing)
{
    Head r = head("CJ1", "2026-01-01 10:00", "200001");
    writeCgjh(r, {{"G1", 10, 10}});
    postCgjh(r.djh);
    Head h = head("XS1", "2026-01-02 10:00", "300001");
    h.paid = 10;
    writeSpxs(h, {{"G1", 1, 12, 10}, {"G2", 1, 12, 0}});
    // The log comes after the ledger, stock and goods writes.
    test::addFailingTrigger("t_fail", "jxc_log");
    // Taken with the sale written and not yet posted. After the throw, cash, party, ledger, stock,
    // goods and counters must all read as they did here.
    const QString before = snapshot();
    EXPECT_THROW(postSpxs(h.djh), DbError);
    EXPECT_EQ(before, snapshot());
    // Dropped so that the next failure can come only from the second trigger.
    test::dropFailingTrigger("t_fail", "jxc_log");

    // Inside a caller's transaction the caller's work goes as well.
    test::addFailingTrigger("t_fail2", "jxc_kcsp", "new.g_sn='G2'");
    const QString before2 = snapshot();
    try {
        // When the posting throws, tx goes out of scope without commit(), which rolls back. The
        // changed ls_note is in jxc_lsxsd, one of the compared tables, so the comparison below
        // shows that the caller's own update is gone as well.
        Transaction tx;
        execSql("update jxc_lsxsd set ls_note='改' where gl_djh='XS1'");
        postSpxs(h.djh);
        tx.commit();
        ADD_FAILURE() << "the posting should have failed";
    } catch (const DbError&) {
    }
    EXPECT_EQ(before2, snapshot());

    // A head without its party is refused, not half-posted.
    Head m = head("XS9", "2026-01-02 10:00", "999999");
    writeSpxs(m, {{"G1", 1, 12, 10}});
    const QString before3 = snapshot();
    EXPECT_THROW(postSpxs("XS9"), DbError);
    EXPECT_EQ(before3, snapshot());
}
