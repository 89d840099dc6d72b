// The header change of sales and sales returns in both modes, and of a
// pending sales order: rewritten, renumbered and, when approved, posted
// again as if entered so; stock checked after the reversal; one
// transaction, so a failure half-way leaves everything as it was.
#include "orderfixture.h"

#include "posting/uncheck.h"
#include "sales/modidatexs.h"
#include "txwatch.h"

using namespace velko;
using namespace velko::test;

namespace {

class ModiDateXsTest : public SalesOrderTest {
protected:
    void SetUp() override
    {
        SalesOrderTest::SetUp();
        gModiDateMode.clear();
        addWarehouse("300002", "三号仓");
        // Warehouse 300002 holds 8 of G1 at cost 7.
        Head h{"CJ" + velko::today().addDays(-2).toString("yyMMdd") + "10001",
               velko::today().addDays(-2).toString("yyyy-MM-dd") + " 08:00"};
        h.party = "500001";
        h.ckSn = "300002";
        h.uSn = "400001";
        writeCgjh(h, {{"G1", 8, 7}});
        postCgjh(h.djh);
    }
    // An approved sale to customer 200001 from 300001, dated today 10:00.
    QString approvedSale(const std::vector<Line>& lines)
    {
        const QString xs = "XS" + velko::today().toString("yyMMdd") + "10001";
        Head h{xs, today() + " 10:00"};
        h.party = "200001";
        h.ckSn = "300001";
        h.uSn = "400001";
        writeSpxs(h, lines);
        postSpxs(xs);
        return xs;
    }
    static double stockIn(const QString& g, const QString& ck)
    {
        return num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {g, ck});
    }
};

} // namespace

// An approved sale moved to yesterday and to warehouse 300002 stays
// approved under a number of yesterday, its ledger rows there at that
// warehouse's cost, the stock of both warehouses as if it had been entered so.
TEST_F(ModiDateXsTest, ApprovedSaleMovedToAnotherDateAndWarehouse)
{
    const QString xs = approvedSale({{"G1", 5, 10, 6}});
    ASSERT_DOUBLE_EQ(stockIn("G1", "300001"), 15);
    ModiDateXs m;
    ASSERT_TRUE(m.load(xs, "jthcx"));
    EXPECT_EQ(m.head.ghsName, "甲客户");
    ASSERT_TRUE(m.changeDate(yesterday()));
    m.head.ckSn = "300002";
    m.head.ckName = "三号仓";
    m.head.note = "改仓库";
    m_prompt.answerYes(); // the un-approval
    ASSERT_TRUE(m.save()) << m_prompt.lastText().toStdString();
    const QString n = "XS" + velko::today().addDays(-1).toString("yyMMdd") + "10001";
    EXPECT_EQ(m.savedNumber(), n);
    EXPECT_EQ(rows("select ls_status,ck_sn,ls_note from jxc_lsxsd where gl_djh=?", {n}), "1|300002|改仓库");
    EXPECT_TRUE(val("select ls_xsrq from jxc_lsxsd where gl_djh=?", {n}).startsWith(yesterday() + " "));
    EXPECT_EQ(num("select count(*) from jxc_lsxsd where gl_djh=?", {xs}), 0);
    EXPECT_DOUBLE_EQ(stockIn("G1", "300001"), 20);
    EXPECT_DOUBLE_EQ(stockIn("G1", "300002"), 3);
    EXPECT_EQ(rows("select ck_sn,gl_sl from jxc_goodslist where gl_djh=? and gl_flag='xs'", {n}), "300002|5.000000");
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {xs}), 0);
    EXPECT_DOUBLE_EQ(num("select ls_cbj from jxc_lsxssp where gl_djh=?", {n}), 7);
    EXPECT_EQ(num("select count(*) from jxc_ysyfk where gl_djh=?", {n}), 1);
}

// The sale of the last units: a note-only change finds no shortage, since
// the stock is checked after the reversal put the units back.
TEST_F(ModiDateXsTest, NoteOnlyChangeOfASaleOfTheLastUnits)
{
    const QString xs = approvedSale({{"G2", 10, 4, 3}});
    ASSERT_DOUBLE_EQ(stockIn("G2", "300001"), 0);
    ModiDateXs m;
    ASSERT_TRUE(m.load(xs, "jthcx"));
    m.head.note = "只改备注";
    m_prompt.clear();
    m_prompt.answerYes();
    ASSERT_TRUE(m.save()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(m.savedNumber(), xs);
    EXPECT_EQ(rows("select ls_status,ls_note,ls_xsrq from jxc_lsxsd where gl_djh=?", {xs}), "1|只改备注|" + today() + " 10:00");
    EXPECT_DOUBLE_EQ(stockIn("G2", "300001"), 0);
    // Moving it where the goods are not is refused before anything changes.
    const QString before = books();
    ASSERT_TRUE(m.load(xs, "jthcx"));
    m.head.ckSn = "300002";
    m_prompt.clear();
    m_prompt.answerYes();
    EXPECT_FALSE(m.save());
    EXPECT_EQ(books(), before);
    EXPECT_EQ(val("select ck_sn from jxc_lsxsd where gl_djh=?", {xs}), "300001");
}

// The posting fails half-way (its ledger rows cannot be written): the sale
// is approved and posted as before, under its old number.
TEST_F(ModiDateXsTest, AFailureHalfWayLeavesEverythingAsItWas)
{
    const QString xs = approvedSale({{"G1", 5, 10, 6}});
    const QString before = books();
    const QString head = rows("select gl_djh,ls_status,ls_xsrq,ck_sn,ls_note from jxc_lsxsd order by gl_djh");
    addFailingTrigger("t_fail", "jxc_goodslist", {}, "disk full");
    ModiDateXs m;
    ASSERT_TRUE(m.load(xs, "jthcx"));
    ASSERT_TRUE(m.changeDate(yesterday()));
    m.head.note = "不会保存";
    m_prompt.answerYes();
    EXPECT_FALSE(m.save());
    dropFailingTrigger("t_fail", "jxc_goodslist");
    EXPECT_TRUE(m_prompt.lastText().contains("disk full")) << m_prompt.lastText().toStdString();
    EXPECT_EQ(books(), before);
    EXPECT_EQ(rows("select gl_djh,ls_status,ls_xsrq,ck_sn,ls_note from jxc_lsxsd order by gl_djh"), head);
}

// Pending sale and sales return in mode "cgjh"; a pending order whose
// goods the chosen warehouse never held is refused; an approved order is
// not changed.
TEST_F(ModiDateXsTest, PendingSaleReturnAndOrder)
{
    const QString xs = "XS" + velko::today().toString("yyMMdd") + "10001";
    Head h{xs, today() + " 11:00"};
    h.party = "200001";
    h.ckSn = "300001";
    h.uSn = "400001";
    writeSpxs(h, {{"G2", 12, 4, 3}});
    ModiDateXs m;
    ASSERT_TRUE(m.load(xs, "cgjh"));
    m.head.note = "待审核";
    m_prompt.clear();
    EXPECT_FALSE(m.save()); // 12 of G2 where 10 are, negative stock off
    EXPECT_FALSE(m_prompt.lastText().isEmpty());
    setXtcs("cs_kc", 1);
    m_prompt.answerYes();
    ASSERT_TRUE(m.save());
    EXPECT_EQ(rows("select ls_status,ls_note from jxc_lsxsd where gl_djh=?", {xs}), "0|待审核");

    const QString xt = "XT" + velko::today().toString("yyMMdd") + "10001";
    Head r{xt, today() + " 12:00"};
    r.party = "200001";
    r.ckSn = "300001";
    r.uSn = "400001";
    writeXsth(r, {{"G1", 1, 10, 6}});
    ModiDateXs t;
    ASSERT_TRUE(t.load(xt, "cgjh"));
    EXPECT_TRUE(t.isReturn());
    ASSERT_TRUE(t.changeDate(yesterday()));
    ASSERT_TRUE(t.save());
    EXPECT_EQ(t.savedNumber(), "XT" + velko::today().addDays(-1).toString("yyMMdd") + "10001");
    EXPECT_EQ(num("select count(*) from jxc_xsthsp where gl_djh=?", {t.savedNumber()}), 1);

    auto e = newOrder();
    addLine(*e, "G2", 1, 4);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString xd = e->savedNumber();
    ModiDateXs o;
    ASSERT_TRUE(o.load(xd, "cgjh"));
    o.head.ckSn = "300002";
    m_prompt.clear();
    EXPECT_FALSE(o.save());
    EXPECT_EQ(m_prompt.lastText(), "当前仓库中不存在商品：“G2”，不能更换仓库！");
    o.head.ckSn = "300001";
    ASSERT_TRUE(o.changeDate(yesterday()));
    ASSERT_TRUE(o.save());
    EXPECT_EQ(o.savedNumber(), "XD" + velko::today().addDays(-1).toString("yyMMdd") + "10001");
    const QString moved = o.savedNumber();
    ASSERT_TRUE(e->checkDj(moved));
    ASSERT_TRUE(o.load(moved, "jthcx"));
    m_prompt.clear();
    EXPECT_FALSE(o.save());
    EXPECT_EQ(m_prompt.lastText(), "只能修改“待审核”的销售订单！");
}

// An approved return of 5 G1 into 300002 (8 there, 13 after it), of which a
// sale took 10 since: 3 are left, so moving the return to 300001 takes
// 5 out where 3 are and leaves 300002 at -2. Without negative stock it is
// refused and nothing changes; with it the shortage is asked once, before
// the transaction, and Yes moves the return: 300002 -2, 300001 20 + 5 = 25.
TEST_F(ModiDateXsTest, ApprovedReturnMovedAwayChecksItsOldWarehouseFirst)
{
    const QString xt = "XT" + velko::today().toString("yyMMdd") + "10001";
    Head r{xt, today() + " 09:00"};
    r.party = "200001";
    r.ckSn = "300002";
    r.uSn = "400001";
    writeXsth(r, {{"G1", 5, 10, 7}});
    postXsth(xt);
    Head h{"XS" + velko::today().toString("yyMMdd") + "10001", today() + " 10:00"};
    h.party = "200001";
    h.ckSn = "300002";
    h.uSn = "400001";
    writeSpxs(h, {{"G1", 10, 10, 7}});
    postSpxs(h.djh);
    ASSERT_DOUBLE_EQ(stockIn("G1", "300002"), 3);
    ASSERT_DOUBLE_EQ(stockIn("G1", "300001"), 20);
    const QString before = books();

    struct Case { bool negativeAllowed; bool yes; bool saved; };
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "cs_kc " << c.negativeAllowed << " answer " << c.yes);
        setXtcs("cs_kc", c.negativeAllowed ? 1 : 0);
        m_prompt.clear();
        ModiDateXs m;
        ASSERT_TRUE(m.load(xt, "jthcx"));
        m.head.ckSn = "300001";
        m.head.note = "改仓库";
        m_prompt.answerYes(); // the un-approval
        if (c.negativeAllowed)
            (c.yes ? m_prompt.answerYes() : m_prompt.answerNo());
        TxWatch watch(m_prompt);
        EXPECT_EQ(m.save(), c.saved) << m_prompt.lastText().toStdString();
        for (const QString& q : watch.asked)
            EXPECT_TRUE(q.startsWith("out:")) << q.toStdString();
        EXPECT_EQ(watch.asked.size(), c.negativeAllowed ? 2 : 1) << watch.asked.join("\n").toStdString();
        if (!c.saved) {
            EXPECT_FALSE(m_prompt.lastText().isEmpty());
            EXPECT_EQ(books(), before);
            EXPECT_EQ(rows("select th_status,ck_sn from jxc_xsthd where gl_djh=?", {xt}), "1|300002");
        }
    }
    EXPECT_EQ(rows("select th_status,ck_sn,th_note from jxc_xsthd where gl_djh=?", {xt}), "1|300001|改仓库");
    EXPECT_DOUBLE_EQ(stockIn("G1", "300002"), -2);
    EXPECT_DOUBLE_EQ(stockIn("G1", "300001"), 25);
}
