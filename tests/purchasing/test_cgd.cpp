// Purchase orders through the document frame: entry, approval without
// posting, void, un-approval refused while received, header change, kit
// lines; receipts taking their lines and posting received quantities back.
#include "returnfixture.h"

#include "docframe/lineeditor.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgjhimportdd.h"
#include "purchasing/modidatejh.h"

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

class OrderTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        setXtcs("cs_cs007", 1);
    }

    std::unique_ptr<DocEntry> newReceipt()
    {
        auto e = newEntry();
        return e;
    }

    static qint64 orderLine(const QString& cd, const QString& gSn)
    {
        return qint64(num("select id from jxc_cgsp where gl_djh=? and g_sn=?", {cd, gSn}));
    }
};

} // namespace

TEST_F(OrderTest, OrderSavedApprovedWithoutPostingAndVoided)
{
    auto e = newOrder();
    EXPECT_EQ(e->djh(), "CD" + velko::today().toString("yyMMdd") + "10001");
    addLine(*e, "G1", 10, 10);
    execSql("update jxc_goods set g_sptm='6900000000011' where g_sn='G3'");
    EXPECT_EQ(e->addByBarcode(cutBarcode(" 6900000000011，备注 "), false), BarcodeResult::Added);
    ASSERT_EQ(e->lines().rowCount(), 2);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString cd = e->savedNumber();
    EXPECT_TRUE(m_prompt.lastText().startsWith("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购订单"));
    EXPECT_EQ(val("select count(*) from jxc_log where log_note=?", {"增加未审核采购订单" + cd + "，共2种商品"}), "1");
    EXPECT_EQ(rows("select j_status,j_qk,j_yfje from jxc_cgd where gl_djh=?", {cd}), "0|0|102.500000");
    // The line writers set the received quantity to the quantity while pending.
    EXPECT_EQ(val("select count(*) from jxc_cgsp where gl_djh=? and jh_rksl=jh_sl", {cd}), "2");

    const QString before = books();
    ASSERT_TRUE(e->checkDj(cd));
    EXPECT_EQ(rows("select j_status,j_checker,j_chkrq from jxc_cgd where gl_djh=?", {cd}), "1|admin|" + today());
    EXPECT_EQ(val("select count(*) from jxc_cgsp where gl_djh=? and jh_rksl=0 and jh_qxsl=0 and id2=id", {cd}), "2");
    EXPECT_EQ(books(), before); // nothing posted
    // Approving twice changes nothing.
    EXPECT_TRUE(e->checkDj(cd));
    EXPECT_EQ(val("select count(*) from jxc_cgd where gl_djh=?", {cd}), "1");

    // Void: the import's default list leaves it out, the list with completed ones shows it.
    OrderImportFilter f;
    f.from = day(-30);
    f.to = today();
    auto listed = [&](bool showDone) {
        f.showDone = showDone;
        QString sql;
        SqlParams p;
        orderListSql(f, sql, p);
        DataSet ds;
        ds.open(sql, p);
        return ds.rowCount();
    };
    EXPECT_EQ(listed(false), 1);
    m_prompt.answerYes();
    ASSERT_TRUE(voidCgd(cd, true));
    EXPECT_EQ(m_prompt.lastText(), "单据作废后不能继续导入到采购进货，确认吗？");
    EXPECT_EQ(val("select count(*) from jxc_cgd where gl_djh=? and j_qk=1", {cd}), "1");
    EXPECT_EQ(listed(false), 0);
    EXPECT_EQ(listed(true), 1);
    m_prompt.answerYes();
    ASSERT_TRUE(voidCgd(cd, false));
    EXPECT_EQ(listed(false), 1);
}

// 10 ordered, 4 received: the order offers an open line of 6; the
// received quantities follow the receipt's approval and un-approval.
TEST_F(OrderTest, ReceiptTakesOpenLinesAndPostsReceivedQuantitiesBack)
{
    const QString cd = approvedOrder({{"G1", 10}, {"G2", 5}});
    auto r = newReceipt();
    ASSERT_TRUE(importOrder(*r, cd, false));
    EXPECT_EQ(r->header.ref, cd);
    EXPECT_EQ(r->header.partySn, "200001");
    ASSERT_EQ(r->lines().rowCount(), 2);
    // Receive 4 of G1 only.
    ASSERT_TRUE(r->lines().locate("g_sn", "G2"));
    r->deleteLine(r->lines().value("id").toLongLong());
    ASSERT_TRUE(r->lines().locate("g_sn", "G1"));
    ASSERT_TRUE(r->setChange(r->lines().value("id").toLongLong(), LineField::Sl, "4"));
    EXPECT_EQ(rows("select gl_djh2,id3 from jxc_jhsp where gl_djh=?", {r->djh()}),
              cd + "|" + QString::number(orderLine(cd, "G1")));
    m_prompt.answerYes();
    ASSERT_TRUE(r->save());
    const QString cj = r->savedNumber();
    ASSERT_TRUE(r->checkDj(cj));
    EXPECT_EQ(rows("select g_sn,jh_rksl,jh_qxsl from jxc_cgsp where gl_djh=? order by g_sn", {cd}),
              "G1|4.000000|0.000000\nG2|0.000000|0.000000");

    // The next receipt is offered 6 of G1 and 5 of G2, with amounts for them.
    auto r2 = newReceipt();
    ASSERT_TRUE(importOrder(*r2, cd, false));
    EXPECT_EQ(rows("select g_sn,jh_sl,jh_zsl,jh_rksl,jh_zje from jxc_jhsp where gl_djh=? order by g_sn", {r2->djh()}),
              "G1|6.000000|6.000000|6.000000|60.000000\nG2|5.000000|5.000000|5.000000|50.000000");
    // The ordered quantities when asked for.
    ASSERT_TRUE(importOrder(*r2, cd, true));
    EXPECT_EQ(rows("select g_sn,jh_sl from jxc_jhsp where gl_djh=? order by g_sn", {r2->djh()}),
              "G1|10.000000\nG2|5.000000");
    ASSERT_TRUE(importOrder(*r2, cd, false));
    m_prompt.answerYes();
    ASSERT_TRUE(r2->save());
    ASSERT_TRUE(r2->checkDj(r2->savedNumber()));
    EXPECT_EQ(rows("select g_sn,jh_rksl,jh_qxsl from jxc_cgsp where gl_djh=? order by g_sn", {cd}),
              "G1|10.000000|1.000000\nG2|5.000000|1.000000");
    // Completed: no longer offered.
    OrderImportFilter f;
    f.from = day(-30);
    f.to = today();
    QString sql;
    SqlParams p;
    orderListSql(f, sql, p);
    DataSet ds;
    ds.open(sql, p);
    EXPECT_EQ(ds.rowCount(), 0);

    // Un-approving the second receipt takes its quantities back.
    m_prompt.answerYes();
    unCheckCgjh(r2->savedNumber());
    ASSERT_EQ(gUnChkResult, "ok");
    EXPECT_EQ(rows("select g_sn,jh_rksl,jh_qxsl from jxc_cgsp where gl_djh=? order by g_sn", {cd}),
              "G1|4.000000|0.000000\nG2|0.000000|0.000000");
}

// With receipts as a step of their own (cs_sprk) a copied line is received
// later: its received quantity stays 0; otherwise it is the quantity taken.
TEST_F(OrderTest, CopiedLinesAreReceivedAtOnceUnlessReceiptsAreAStepOfTheirOwn)
{
    const QString cd = approvedOrder({{"G1", 10}});
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "cs_sprk on" : "cs_sprk off");
        setXtcs("cs_sprk", later ? 1 : 0);
        auto r = newReceipt();
        for (const bool original : {false, true}) {
            ASSERT_TRUE(importOrder(*r, cd, original));
            EXPECT_EQ(rows("select jh_sl,jh_rksl from jxc_jhsp where gl_djh=?", {r->djh()}),
                      later ? "10.000000|0.000000" : "10.000000|10.000000");
        }
        r->discardLines();
    }
}

TEST_F(OrderTest, UnapprovalRefusedWhileReceivedNamingTheReceipts)
{
    const QString cd = approvedOrder({{"G1", 10}});
    auto r = newReceipt();
    ASSERT_TRUE(importOrder(*r, cd, false));
    m_prompt.answerYes();
    ASSERT_TRUE(r->save());
    const QString cj = r->savedNumber();
    ASSERT_TRUE(r->checkDj(cj));

    m_prompt.clear();
    unCheckCgd(cd);
    EXPECT_TRUE(gUnChkResult.isEmpty());
    EXPECT_EQ(m_prompt.texts(), QStringList{"采购订单" + cd + "已有进货单入库：" + cj +
                                            "，不能取消审核！\r\n\r\n请先取消这些进货单的审核，然后再取消审核！"});
    EXPECT_EQ(val("select j_status from jxc_cgd where gl_djh=?", {cd}), "1");

    m_prompt.answerYes();
    unCheckCgjh(cj);
    ASSERT_EQ(gUnChkResult, "ok");
    gUnChkResult.clear();
    m_prompt.answerYes();
    unCheckCgd(cd);
    EXPECT_EQ(gUnChkResult, "ok");
    EXPECT_EQ(rows("select j_status,j_checker,j_chkrq from jxc_cgd where gl_djh=?", {cd}), "0||");
    // Pending again: it can be deleted.
    m_prompt.answerYes();
    EXPECT_TRUE(deleteCgd(cd));
    EXPECT_EQ(val("select count(*) from jxc_cgsp where gl_djh=?", {cd}), "0");
}

// 单据表 replaces the receipt's lines, 明细表 appends; lines already on the
// receipt, of another supplier or of a void order are refused.
TEST_F(OrderTest, DocumentImportReplacesLineImportAppendsAndRefuses)
{
    addSupplier("200002", "乙供货商");
    const QString a = approvedOrder({{"G1", 3}, {"G2", 2}});
    const QString b = approvedOrder({{"G3", 4}}, 2, "200002");
    const QString c = approvedOrder({{"G3", 1}});
    auto r = newReceipt();
    addLine(*r, "G3", 7, 1);
    ASSERT_TRUE(importOrder(*r, a, false));
    EXPECT_EQ(rows("select g_sn,jh_sl from jxc_jhsp where gl_djh=? order by g_sn", {r->djh()}),
              "G1|3.000000\nG2|2.000000");

    m_prompt.answerYes();
    ASSERT_TRUE(voidCgd(c, true));
    m_prompt.clear();
    const int n = importOrderLines(*r, {orderLine(a, "G1"), orderLine(b, "G3"), orderLine(c, "G3")}, false);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(m_prompt.lastText(), "以下订单商品没有导入：\r\n\r\n" + a + "：G1（已在进货单中）\r\n" + b +
                                       "：G3（其他供货商的订单）\r\n" + c + "：G3（订单已作废或未审核）");
    m_prompt.answerYes();
    ASSERT_TRUE(voidCgd(c, false));
    m_prompt.clear();
    EXPECT_EQ(importOrderLines(*r, {orderLine(c, "G3")}, false), 1);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(rows("select g_sn,jh_sl,gl_djh2 from jxc_jhsp where gl_djh=? order by g_sn,id", {r->djh()}),
              "G1|3.000000|" + a + "\nG2|2.000000|" + a + "\nG3|1.000000|" + c);

    // A void order is not imported whole.
    m_prompt.answerYes();
    ASSERT_TRUE(voidCgd(b, true));
    m_prompt.clear();
    EXPECT_FALSE(importOrder(*r, b, false));
    EXPECT_EQ(m_prompt.lastText(), "订单" + b + "已作废，不能导入！");
    EXPECT_EQ(r->lines().rowCount(), 3);

    // Lines chosen first on an empty receipt give it their order's head.
    r->discardLines();
    auto r2 = newReceipt();
    r2->header.partySn.clear();
    EXPECT_EQ(importOrderLines(*r2, {orderLine(a, "G2")}, true), 1);
    EXPECT_EQ(r2->header.partySn, "200001");
    EXPECT_EQ(r2->header.uName, "张三");
}

TEST_F(OrderTest, HeaderChangeRenumbersHeadAndLines)
{
    auto e = newOrder();
    addLine(*e, "G1", 2, 10);
    addLine(*e, "G2", 1, 5);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString cd = e->savedNumber();
    ModiDateJh m;
    ASSERT_TRUE(m.load(cd, "cgjh"));
    EXPECT_TRUE(m.isOrder());
    const QString d = day(-4);
    ASSERT_TRUE(m.changeDate(d));
    m.head.ref = "GYS-01";
    m.head.note = "改期";
    ASSERT_TRUE(m.save());
    const QString n = "CD" + QDate::fromString(d, "yyyy-MM-dd").toString("yyMMdd") + "10001";
    EXPECT_EQ(m.savedNumber(), n);
    EXPECT_EQ(val("select count(*) from jxc_cgd where gl_djh=?", {cd}), "0");
    EXPECT_EQ(val("select count(*) from jxc_cgsp where gl_djh=?", {n}), "2");
    EXPECT_EQ(rows("select gl_djh2,j_note,j_status from jxc_cgd where gl_djh=?", {n}), "GYS-01|改期|0");
    EXPECT_TRUE(val("select j_jhrq from jxc_cgd where gl_djh=?", {n}).startsWith(d + " "));
    // An approved order is not changed this way.
    ASSERT_TRUE(e->checkDj(n));
    ASSERT_TRUE(m.load(n, "jthcx"));
    EXPECT_FALSE(m.save());
}

// A kit of 2 products of a bill with a component row of 3 gives a line of 6,
// and the totals of every line of the number are rounded.
TEST_F(OrderTest, KitGivesLinesOfTheBillTimesTheCount)
{
    setXtcs("cs_xsws", 2);
    execSql("update jxc_goods set g_pjjj=1.005 where g_sn='G3'");
    addGoods(GoodsSpec{"K1", "套件", 0});
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G3',3)");
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G1',1)");
    auto e = newOrder();
    addLine(*e, "G2", 1, 1.333);
    e->addKit("K1", "套件", 2);
    EXPECT_EQ(rows("select g_sn,jh_sl,jh_zsl,jh_rksl,jh_zje from jxc_cgsp where gl_djh=? order by id", {e->djh()}),
              "G2|1.000000|1.000000|1.000000|1.330000\nG3|6.000000|6.000000|6.000000|6.030000\n"
              "G1|2.000000|2.000000|2.000000|20.000000");
    EXPECT_EQ(e->header.note, "套件：【数量：2】  配料入库。");
}
