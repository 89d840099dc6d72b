// Sales orders through the document frame: entry without stock checks,
// approval without posting, void, the approved lists and the print with
// the customer's balance; un-approval refused while sales shipped its goods.
#include "orderfixture.h"

#include "docframe/doclists.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"
#include "posting/prinvars.h"
#include "posting/uncheck.h"

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

class SpddTest : public SalesOrderTest {};

} // namespace

TEST_F(SpddTest, OrderEnteredApprovedWithoutPostingVoidedAndListed)
{
    auto e = newOrder();
    EXPECT_EQ(e->djh(), "XD" + velko::today().toString("yyMMdd") + "10001");
    // More than the stock (20) is ordered without any stock message.
    addLine(*e, "G1", 30, 9);
    addLine(*e, "G2", 2, 4);
    EXPECT_TRUE(m_prompt.records().empty());
    ASSERT_EQ(e->lines().rowCount(), 2);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString xd = e->savedNumber();
    EXPECT_TRUE(m_prompt.lastText().startsWith("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售订单"));
    EXPECT_EQ(val("select count(*) from jxc_log where log_note=?", {"增加未审核销售订单" + xd + "，共2种商品"}), "1");
    EXPECT_EQ(rows("select kh_sn,ck_sn,ls_status,ls_qk,ls_yfje from jxc_xsd where gl_djh=?", {xd}),
              "200001|300001|0|0|278.000000");
    // The line cost is the warehouse's cost price at the order date.
    EXPECT_EQ(rows("select g_sn,ls_sl,ls_cbj,ls_zcb from jxc_xssp where gl_djh=? order by g_sn", {xd}),
              "G1|30.000000|6.000000|180.000000\nG2|2.000000|3.000000|6.000000");

    const QString before = books();
    ASSERT_TRUE(e->checkDj(xd));
    EXPECT_EQ(rows("select ls_status,ls_checker,ls_chkrq from jxc_xsd where gl_djh=?", {xd}), "1|admin|" + today());
    EXPECT_EQ(val("select count(*) from jxc_xssp where gl_djh=? and ls_cksl=0 and ls_dhbz=0 and ls_qxsl=0 and id2=id",
                  {xd}),
              "2");
    EXPECT_EQ(books(), before); // nothing posted
    EXPECT_TRUE(e->checkDj(xd)); // a second approval changes nothing
    EXPECT_EQ(val("select count(*) from jxc_xsd where gl_djh=?", {xd}), "1");

    // The approved tab: the order with its open quantities, hidden while void.
    QuerySearch s;
    s.from = velko::today().addDays(-30);
    s.to = velko::today();
    auto listed = [&](bool showVoid) {
        s.showVoid = showVoid;
        const BoundSql b = docTableSql(spddKind(), s);
        DataSet ds;
        ds.open(b.sql, b.params);
        return ds.rowCount();
    };
    EXPECT_EQ(listed(false), 1);
    {
        const BoundSql b = docLinesSql(spddKind(), xd);
        DataSet ds;
        ds.open(b.sql, b.params);
        ASSERT_TRUE(ds.locate("g_sn", "G1"));
        EXPECT_DOUBLE_EQ(ds.number("dsl"), 30);
    }
    m_prompt.answerYes();
    ASSERT_TRUE(voidSpdd(xd, true));
    EXPECT_EQ(m_prompt.lastText(), "单据作废后不能继续导入到商品销售单，确认吗？");
    EXPECT_EQ(listed(false), 0);
    EXPECT_EQ(listed(true), 1);
    m_prompt.answerNo();
    EXPECT_FALSE(voidSpdd(xd, false));
    EXPECT_EQ(num("select count(*) from jxc_xsd where gl_djh=? and ls_qk=1", {xd}), 1);
}

// The printed order shows the customer's current balance; lines without a
// positive discount are left out.
TEST_F(SpddTest, PrintCarriesTheCustomersCurrentBalance)
{
    auto e = newOrder();
    addLine(*e, "G1", 2, 10);
    addLine(*e, "G2", 1, 4);
    execSql("update jxc_xssp set ls_dzl=0 where g_sn='G2'");
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString xd = e->savedNumber();
    execSql("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_ljje) values ('200001','kh',?,?)", {yesterday(), 345.5});
    report::Report r;
    setPrinVars(r, xd, "spdd");
    EXPECT_EQ(r.variable("khName"), "甲客户");
    EXPECT_EQ(r.variable("khqk"), r.variable("ljqkje"));
    EXPECT_DOUBLE_EQ(r.variable("khqk").toDouble(), 345.5);
    DataSet lines;
    const PrinSql ps = getPrinSpSql(xd, "XD");
    lines.open(ps.sql, ps.params);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.text("g_sn"), "G1");
}

// Un-approval is refused, naming the sales, while approved sales shipped
// goods of the order; once they are un-approved the order may go back.
TEST_F(SpddTest, UnapprovalRefusedWhileSalesShippedItsGoods)
{
    const QString xd = approvedOrder({{"G1", 10}});
    auto sale = newDoc(spxsKind());
    addLine(*sale, "G1", 4, 10);
    execSql("update jxc_lsxssp set id3=?,gl_djh2=? where gl_djh=?", {orderLine(xd, "G1"), xd, sale->djh()});
    m_prompt.answerYes();
    ASSERT_TRUE(sale->save());
    const QString xs = sale->savedNumber();
    ASSERT_TRUE(sale->checkDj(xs));
    EXPECT_EQ(rows("select ls_cksl,ls_dhbz from jxc_xssp where gl_djh=?", {xd}), "4.000000|0");

    m_prompt.clear();
    unCheckSpdd(xd);
    EXPECT_NE(gUnChkResult, "ok");
    EXPECT_EQ(m_prompt.lastText(), "销售订单" + xd + "已有销售单出库：" + xs +
                                       "，不能取消审核！\r\n\r\n请先取消这些销售单的审核，然后再取消审核！");
    EXPECT_EQ(val("select ls_status from jxc_xsd where gl_djh=?", {xd}), "1");

    m_prompt.answerYes();
    unCheckSpxs(xs);
    EXPECT_EQ(val("select ls_cksl from jxc_xssp where gl_djh=?", {xd}).toDouble(), 0);
    gUnChkResult.clear();
    m_prompt.answerYes();
    unCheckSpdd(xd);
    EXPECT_EQ(gUnChkResult, "ok");
    EXPECT_EQ(rows("select ls_status,ls_checker from jxc_xsd where gl_djh=?", {xd}), "0|");
}
