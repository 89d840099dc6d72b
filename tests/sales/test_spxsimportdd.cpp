// Sale lines from approved sales orders: open quantities in the order's
// unit with their base quantity, the cost step, shipped quantities posted
// back by the sale's approval and taken back by its un-approval, and the
// refusals of the line import.
#include "orderfixture.h"

#include "docframe/orderimport.h"
#include "posting/uncheck.h"
#include "sales/spxsimportdd.h"

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

class SaleOrderImportTest : public SalesOrderTest {
protected:
    void SetUp() override
    {
        SalesOrderTest::SetUp();
        // G1 also sells by the box of two.
        setXtcs("cs_fzdw", 1);
        receive("CJ" + velko::today().addDays(-1).toString("yyMMdd") + "10002", {{"G1", 20, 6}});
        execSql("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_lsj) values ('G1','箱','6900000000099',2,20,24)");
    }
    // An approved order of 10 boxes of G1 at 20 and 5 of G2 at 4.
    QString boxOrder()
    {
        auto e = newOrder();
        addLine(*e, "G1", 10, 20, "箱");
        addLine(*e, "G2", 5, 4);
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        const QString xd = e->savedNumber();
        EXPECT_TRUE(e->checkDj(xd));
        return xd;
    }
    bool approve(DocEntry& sale)
    {
        m_prompt.answerYes();
        if (!sale.save())
            return false;
        return sale.checkDj(sale.savedNumber());
    }
    int offeredLines(const QString& xd)
    {
        OrderImportFilter f;
        f.from = day(-30);
        f.to = today();
        QString sql;
        SqlParams p;
        orderLineListSql(spddLink(), f, sql, p);
        DataSet ds;
        ds.open(sql, p);
        int n = 0;
        for (int i = 0; i < ds.rowCount(); ++i)
            n += ds.textAt(i, "gl_djh") == xd;
        return n;
    }
    static QString day(int offset) { return velko::today().addDays(offset).toString("yyyy-MM-dd"); }
};

} // namespace

// 10 boxes ordered, 4 shipped: the next sale is offered 6 boxes (12 base
// units) at the order's price, costed at the warehouse's cost per box, and
// the earlier line of the goods is re-costed with it.
TEST_F(SaleOrderImportTest, OpenLinesShippedQuantitiesPostedBackAndTakenBack)
{
    const QString xd = boxOrder();
    auto s1 = newDoc(spxsKind());
    ASSERT_TRUE(importOrder(spddLink(), *s1, xd, false));
    EXPECT_EQ(s1->header.ref, xd);
    EXPECT_EQ(s1->header.partySn, "200001");
    ASSERT_EQ(s1->lines().rowCount(), 2);
    ASSERT_TRUE(s1->lines().locate("g_sn", "G2"));
    s1->deleteLine(s1->lines().value("id").toLongLong());
    ASSERT_TRUE(s1->lines().locate("g_sn", "G1"));
    ASSERT_TRUE(s1->setChange(s1->lines().value("id").toLongLong(), LineField::Sl, "4"));
    EXPECT_EQ(rows("select gl_djh2,id3 from jxc_lsxssp where gl_djh=?", {s1->djh()}),
              xd + "|" + QString::number(orderLine(xd, "G1")));
    ASSERT_TRUE(approve(*s1));
    const QString xs1 = s1->savedNumber();
    EXPECT_EQ(rows("select g_sn,ls_cksl,ls_dhbz from jxc_xssp where gl_djh=? order by g_sn", {xd}),
              "G1|4.000000|0\nG2|0.000000|0");

    // An earlier line of G1 carries a stale cost and a source reference of its own.
    auto s2 = newDoc(spxsKind());
    addLine(*s2, "G1", 1, 10);
    execSql("update jxc_lsxssp set ls_cbj=99,ls_cbj2=99,ls_zcb=99,gl_djh3='CJ-ref',idck=7 where gl_djh=?", {s2->djh()});
    EXPECT_EQ(importOrderLines(spddLink(), *s2, {orderLine(xd, "G1")}, false), 1);
    EXPECT_EQ(rows("select dw_name,ls_sl,ls_zsl,ls_je,ls_zje,ls_cksl,ls_cbj2,ls_cbj,ls_zcb,gl_djh3,idck from jxc_lsxssp "
                   "where gl_djh=? order by id",
                   {s2->djh()}),
              "个|1.000000|1.000000|10.000000|10.000000|1.000000|6.000000|6.000000|6.000000|CJ-ref|7\n"
              "箱|6.000000|12.000000|120.000000|120.000000|6.000000|6.000000|12.000000|72.000000||0");
    ASSERT_TRUE(approve(*s2));
    const QString xs2 = s2->savedNumber();
    EXPECT_EQ(rows("select g_sn,ls_cksl,ls_dhbz from jxc_xssp where gl_djh=? order by g_sn", {xd}),
              "G1|10.000000|1\nG2|0.000000|0");
    EXPECT_EQ(offeredLines(xd), 1); // only G2 is still open

    // Un-approving the second sale opens the boxes again.
    m_prompt.answerYes();
    unCheckSpxs(xs2);
    EXPECT_EQ(rows("select g_sn,ls_cksl,ls_dhbz from jxc_xssp where gl_djh=? order by g_sn", {xd}),
              "G1|4.000000|0\nG2|0.000000|0");
    EXPECT_EQ(offeredLines(xd), 2);
    EXPECT_FALSE(xs1.isEmpty());

    // With goods issued separately (cs_spck) an imported line ships nothing yet.
    setXtcs("cs_spck", 1);
    auto s3 = newDoc(spxsKind());
    ASSERT_TRUE(importOrder(spddLink(), *s3, xd, false));
    EXPECT_EQ(rows("select g_sn,ls_sl,ls_cksl from jxc_lsxssp where gl_djh=? order by g_sn", {s3->djh()}),
              "G1|6.000000|0.000000\nG2|5.000000|0.000000");
}

// Lines already on the sale, lines of another customer's order and lines
// of a void order are refused by name; a void order is not imported whole.
TEST_F(SaleOrderImportTest, LineImportRefusesAndAFailureLeavesTheSaleAsItWas)
{
    addCustomer("200002", "乙客户");
    const QString a = approvedOrder({{"G1", 3}, {"G2", 2}});
    const QString b = approvedOrder({{"G3", 4}}, 2, "200002");
    const QString c = approvedOrder({{"G3", 1}});
    auto s = newDoc(spxsKind());
    gKhSn = "200001";
    ASSERT_TRUE(importOrder(spddLink(), *s, a, false));
    m_prompt.answerYes();
    ASSERT_TRUE(voidSpdd(c, true));
    m_prompt.clear();
    EXPECT_EQ(importOrderLines(spddLink(), *s, {orderLine(a, "G1"), orderLine(b, "G3"), orderLine(c, "G3")}, false), 0);
    EXPECT_EQ(m_prompt.lastText(), "以下订单商品没有导入：\r\n\r\n" + a + "：G1（已在销售单中）\r\n" + b +
                                       "：G3（其他客户的订单）\r\n" + c + "：G3（订单已作废或未审核）");
    m_prompt.clear();
    EXPECT_FALSE(importOrder(spddLink(), *s, c, false));
    EXPECT_EQ(m_prompt.lastText(), "订单" + c + "已作废，不能导入！");

    // The cost step fails half-way: neither the new lines nor the costs stay.
    const QString before = rows("select g_sn,ls_sl,ls_cbj,ls_zcb,id3 from jxc_lsxssp where gl_djh=? order by id", {s->djh()});
    m_prompt.answerYes();
    ASSERT_TRUE(voidSpdd(c, false));
    addFailingTrigger("t_fail", "jxc_lsxssp", "new.g_sn='G3'", "disk full", "update");
    EXPECT_THROW(importOrderLines(spddLink(), *s, {orderLine(c, "G3")}, false), std::exception);
    dropFailingTrigger("t_fail", "jxc_lsxssp");
    EXPECT_EQ(rows("select g_sn,ls_sl,ls_cbj,ls_zcb,id3 from jxc_lsxssp where gl_djh=? order by id", {s->djh()}), before);
    EXPECT_EQ(importOrderLines(spddLink(), *s, {orderLine(c, "G3")}, false), 1);
}
