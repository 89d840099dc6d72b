// Sales returns through the document frame without widgets: barcodes under
// the customer restriction and in auxiliary units, the picker's lists, the
// whole return of a sale with its mark, costs, approval and un-approval.
#include "salefixture.h"

#include "docframe/doclists.h"
#include "docframe/lineeditor.h"
#include "docframe/staging.h"
#include "posting/uncheck.h"
#include "platform/numtext.h"
#include "sales/spxskind.h"
#include "sales/xsthkind.h"

using namespace velko;
using namespace velko::test;
using doc::BarcodeResult;

namespace {

class SalesReturnTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        addCustomer("200002", "乙客户");
        setXtcs("cs_xt", 0);
        gZdthDjh.clear();
        gUnChkResult.clear();
        // Sold yesterday to 甲客户: 5 G1 at the agreed 9, 2 G2 at 4 (stock costs 6 and 3).
        m_sale = "XS" + velko::today().addDays(-1).toString("yyMMdd") + "00001";
        Head h{m_sale, yesterday() + " 09:00"};
        h.party = "200001";
        h.ckSn = "300001";
        h.uSn = "400001";
        h.paid = 20;
        writeSpxs(h, {{"G1", 5, 9, 6}, {"G2", 2, 4, 3}});
        postSpxs(m_sale);
    }
    void TearDown() override
    {
        gZdthDjh.clear();
        SaleTest::TearDown();
    }

    // A new return of 甲客户 (or `customer`) into warehouse 300001.
    std::unique_ptr<doc::DocEntry> newReturn(const QString& customer = "200001")
    {
        auto e = std::make_unique<doc::DocEntry>(xsthKind());
        e->header.date = today();
        e->initTab();
        e->header.partySn = customer;
        e->header.partyName = val("select kh_name from jxc_khxx where kh_sn=?", {customer});
        gKhSn = customer;
        e->header.ckSn = "300001";
        e->header.ckName = "二号仓";
        e->header.uSn = "400001";
        e->header.uName = "张三";
        e->header.kmmc = "现金";
        return e;
    }
    QString savePending(doc::DocEntry& e)
    {
        m_prompt.answerYes();
        EXPECT_TRUE(e.save()) << m_prompt.lastText().toStdString();
        return e.savedNumber();
    }
    static double line(const QString& djh, const QString& g, const char* col)
    {
        return num(QStringLiteral("select %1 from jxc_xsthsp where gl_djh=? and g_sn=?").arg(QLatin1String(col)),
                   {djh, g});
    }
    // Every row of a query, one line per row: numbers as the grids show them.
    static QString rows(const QString& sql, const SqlParams& p = {})
    {
        DataSet ds;
        ds.open(sql, p);
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QStringList f;
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant v = ds.valueAt(r, c);
                bool isNum = false;
                const double d = v.toDouble(&isNum);
                f << (isNum && v.toString().contains('.') ? numText(d) : v.toString());
            }
            out << f.join('|');
        }
        return out.join('\n');
    }
    // The lines of return `djh`: goods, quantity, price, total, cost, total cost, source sale and line.
    static QString returnLines(const QString& djh)
    {
        return rows("select g_sn,th_sl,th_dj,th_zje,th_cbj,th_zcb,gl_djh2,idck from jxc_xsthsp where gl_djh=? order by g_sn",
                    {djh});
    }
    QString mark() const { return val("select ls_th||'|'||coalesce(ls_fdmc,'') from jxc_lsxsd where gl_djh=?", {m_sale}); }

    QString m_sale;
};

} // namespace

// With cs_xt on, a barcode returns only goods sold to this customer out of
// this warehouse; off, any goods at the customer's price.
TEST_F(SalesReturnTest, BarcodeUnderTheCustomerRestriction)
{
    struct Case {
        int xt;
        QString customer, code;
        BarcodeResult result;
        double price; // of the line written
    } cases[] = {
        {1, "200002", "6900000000011", BarcodeResult::NotFound, 0},  // G1, never sold to 乙客户
        {1, "200001", "6900000000035", BarcodeResult::NotFound, 0},  // G3, never sold to 甲客户
        {1, "200001", "6900000000011", BarcodeResult::Added, 9},     // G1 at the agreed price
        {0, "200002", "6900000000011", BarcodeResult::Added, 10},    // G1 at the sales price
        {0, "200001", "6900000000035", BarcodeResult::Added, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.customer + " " + c.code + " xt=" + QString::number(c.xt)).toStdString());
        setXtcs("cs_xt", c.xt);
        m_prompt.clear();
        auto e = newReturn(c.customer);
        EXPECT_EQ(e->addByBarcode(c.code, false), c.result);
        if (c.result == BarcodeResult::NotFound) {
            EXPECT_EQ(m_prompt.texts(), QStringList{"当前客户销售的商品没有找到与该条码匹配的商品，请检查！"});
            EXPECT_FALSE(e->hasLines());
            continue;
        }
        ASSERT_EQ(e->lines().rowCount(), 1);
        const QString g = e->lines().text("g_sn");
        EXPECT_DOUBLE_EQ(line(e->djh(), g, "th_dj"), c.price);
        EXPECT_DOUBLE_EQ(line(e->djh(), g, "th_zje"), c.price);
        // Cost at the warehouse's cost price: 6 for G1, 1.5 for G3.
        EXPECT_DOUBLE_EQ(line(e->djh(), g, "th_cbj"), g == "G1" ? 6 : 1.5);
        EXPECT_DOUBLE_EQ(e->header.due, c.price);
        e->discardLines();
    }
}

// A unit's barcode gives a line in that unit at the customer's price of the
// unit, with its factor, retail price and cost; a second scan with cs_possk
// counts the line up with amounts and cost following.
TEST_F(SalesReturnTest, BarcodeOfAnAuxiliaryUnitAndCountingUp)
{
    setXtcs("cs_fzdw", 1);
    setXtcs("cs_possk", 1);
    execSql("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_lsj) values ('G2','盒','6900000000099',5,18,22)");
    auto e = newReturn();
    EXPECT_EQ(e->addByBarcode("6900000000099", false), BarcodeResult::Added);
    const QString djh = e->djh();
    EXPECT_EQ(val("select dw_name from jxc_xsthsp where gl_djh=?", {djh}), "盒");
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_dj"), 18);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_zsl"), 5);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "g_zhxs"), 5);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_lsj"), 22);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_cbj"), 15); // 3 a piece
    EXPECT_EQ(e->addByBarcode("6900000000099", false), BarcodeResult::CountedUp);
    EXPECT_EQ(e->lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_sl"), 2);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_zsl"), 10);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_zje"), 36);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_zcb"), 30);
    EXPECT_DOUBLE_EQ(e->header.due, 36);
    // The option refuses the goods a second time.
    m_prompt.clear();
    EXPECT_EQ(e->addByBarcode("6900000000099", true), BarcodeResult::Duplicate);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "th_sl"), 2);
}

// The picker lists with the restriction only the customer's goods of the
// warehouse (with that warehouse's stock), without it every goods with the
// total stock; staged goods come in at the customer's price and the cost.
TEST_F(SalesReturnTest, PickerListsAndStagesAtCustomerPricesAndCost)
{
    addWarehouse("300002", "三号仓");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values ('G3','300002',4,4,0,1.5,6)");
    execSql("update jxc_goods set g_kc=g_kc+4 where g_sn='G3'");
    auto list = [](const QString& kh) {
        doc::GoodsListFilter f;
        f.ckSn = "300001";
        f.ghsSn = kh;
        doc::GoodsListSql s;
        xsthKind().goodsList(f, s);
        DataSet ds;
        ds.open(s.sql(), s.params);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text("g_sn") + ":" + numText(ds.number("kc_sl"));
        out.sort();
        return out.join(',');
    };
    setXtcs("cs_xt", 1);
    EXPECT_EQ(list("200001"), "G1:15,G2:8");
    EXPECT_EQ(list("200002"), "");
    setXtcs("cs_xt", 0);
    EXPECT_EQ(list("200002"), "G1:15,G2:8,G3:9");

    auto e = newReturn();
    doc::Staging st(xsthKind());
    st.open();
    st.header = &e->header;
    st.setWarehouse(e->header.ckSn);
    st.setDocNumber(e->djh());
    m_prompt.clear();
    ASSERT_TRUE(st.addBatch({"G1", "G2", "G3"}, 2));
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(st.commit(*e), 3);
    EXPECT_DOUBLE_EQ(line(e->djh(), "G1", "th_dj"), 9);
    EXPECT_DOUBLE_EQ(line(e->djh(), "G1", "th_zcb"), 12);
    EXPECT_DOUBLE_EQ(line(e->djh(), "G3", "th_cbj"), 1.5);
    EXPECT_DOUBLE_EQ(line(e->djh(), "G2", "g_zhxs"), 1);
    EXPECT_DOUBLE_EQ(e->header.due, 18 + 8 + 4);
}

// The whole return copies the sale with its costs and marks it at the save;
// a second whole return is refused, at the take-over and at a save that
// comes late; deleting the last pending line or the return clears the mark.
TEST_F(SalesReturnTest, WholeReturnMarksTheSaleAndIsRefusedTheSecondTime)
{
    const doc::HandOff& handOff = spxsKind().handOffs.at(0);
    ASSERT_EQ(handOff.caption, "整单退货");
    EXPECT_TRUE(doc::handOffRefusal(handOff, m_sale).isEmpty());
    auto e = newReturn("200002");
    ASSERT_TRUE(takeOverSale(*e, m_sale));
    EXPECT_EQ(gZdthDjh, m_sale);
    EXPECT_EQ(e->header.partySn, "200001");
    EXPECT_EQ(e->header.partyName, "甲客户");
    EXPECT_EQ(e->header.uName, "张三");
    EXPECT_DOUBLE_EQ(e->header.due, 53);
    EXPECT_EQ(returnLines(e->djh()),
              "G1|5|9|45|6|30|" + m_sale + "|" + val("select id2 from jxc_lsxssp where gl_djh=? and g_sn='G1'", {m_sale}) +
                  "\nG2|2|4|8|3|6|" + m_sale + "|" + val("select id2 from jxc_lsxssp where gl_djh=? and g_sn='G2'", {m_sale}));
    const QString xt = savePending(*e);
    EXPECT_EQ(mark(), "1|" + xt);
    // The sale window refuses the hand-off too, before it closes for the return.
    EXPECT_EQ(doc::handOffRefusal(handOff, m_sale), "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_TRUE(gZdthDjh.isEmpty());
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_xsthd where gl_djh=?", {xt}), -53);

    m_prompt.clear();
    auto again = newReturn();
    EXPECT_FALSE(takeOverSale(*again, m_sale));
    EXPECT_EQ(m_prompt.texts(), QStringList{"该单据已经进行过整单退货，不能重复退货！"});
    EXPECT_FALSE(again->hasLines());
    // A return taken over before another one marked the sale is not saved.
    execSql("update jxc_lsxsd set ls_th=0,ls_fdmc='' where gl_djh=?", {m_sale});
    ASSERT_TRUE(takeOverSale(*again, m_sale));
    execSql("update jxc_lsxsd set ls_th=1,ls_fdmc=? where gl_djh=?", {xt, m_sale});
    m_prompt.clear();
    EXPECT_FALSE(again->save());
    EXPECT_EQ(m_prompt.texts(), QStringList{"该单据已经进行过整单退货，不能重复退货！"});
    EXPECT_EQ(val("select count(*) from jxc_xsthd"), "1");
    gZdthDjh.clear();
    again->discardLines();

    // One line deleted keeps the mark; the last one clears it with the return.
    const qint64 g1 = qint64(num("select id from jxc_xsthsp where gl_djh=? and g_sn='G1'", {xt}));
    const qint64 g2 = qint64(num("select id from jxc_xsthsp where gl_djh=? and g_sn='G2'", {xt}));
    EXPECT_FALSE(doc::deletePendingLine(xsthKind(), xt, g1));
    EXPECT_EQ(mark(), "1|" + xt);
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_xsthd where gl_djh=?", {xt}), -8);
    EXPECT_TRUE(doc::deletePendingLine(xsthKind(), xt, g2));
    EXPECT_EQ(mark(), "0|");
    EXPECT_TRUE(doc::handOffRefusal(handOff, m_sale).isEmpty());
    EXPECT_EQ(val("select gl_djh from jxc_xsthd where gl_djh=?", {xt}), "");

    // Returned whole again, then the return deleted as a whole.
    auto third = newReturn();
    ASSERT_TRUE(takeOverSale(*third, m_sale));
    const QString xt2 = savePending(*third);
    EXPECT_EQ(mark(), "1|" + xt2);
    EXPECT_TRUE(doc::deletePendingDoc(xsthKind(), xt2));
    EXPECT_EQ(mark(), "0|");
}

// Approval posts the return at the sale's cost: stock back, ledger rows
// "xt", profit; un-approval takes the books back exactly.
// The approved list that offered the sale is older than another PC's
// un-approval of it: the whole return is refused, naming the sale.
TEST_F(SalesReturnTest, WholeReturnOfASaleNoLongerApprovedIsRefusedNamingIt)
{
    m_prompt.answerYes();
    unCheckSpxs(m_sale);
    auto e = newReturn("200002");
    m_prompt.clear();
    EXPECT_FALSE(takeOverSale(*e, m_sale));
    EXPECT_EQ(m_prompt.texts(),
              QStringList{"单据" + m_sale + "已不是已审核的单据（可能已被他人取消审核），不能整单退货！"});
    EXPECT_FALSE(e->hasLines());
    EXPECT_EQ(e->header.partySn, "200002");
}

TEST_F(SalesReturnTest, ApprovalAndUnapprovalRoundTrip)
{
    auto e = newReturn();
    ASSERT_TRUE(takeOverSale(*e, m_sale));
    const QString xt = savePending(*e);
    const QString before = tableFingerprint("jxc_kcsp") + tableFingerprint("jxc_ysyfk") + tableFingerprint("jxc_xjyh") +
                           rows("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn");
    EXPECT_DOUBLE_EQ(stock("G1"), 15);

    ASSERT_TRUE(e->checkDj(xt));
    EXPECT_EQ(val("select th_status from jxc_xsthd where gl_djh=?", {xt}), "1");
    EXPECT_DOUBLE_EQ(stock("G1"), 20);
    EXPECT_DOUBLE_EQ(stock("G2"), 10);
    EXPECT_EQ(rows("select g_sn,gl_sl,gl_zje,gl_cbj from jxc_goodslist where gl_flag='xt' and gl_djh=? order by g_sn",
                   {xt}),
              "G1|-5|-45|6\nG2|-2|-8|3");
    // Profit of a return: cost less amount, (30 - 45) + (6 - 8).
    EXPECT_DOUBLE_EQ(num("select th_lr from jxc_xsthd where gl_djh=?", {xt}), -17);

    m_prompt.answerYes();
    unCheckXsth(xt);
    EXPECT_EQ(gUnChkResult, "ok") << m_prompt.lastText().toStdString();
    EXPECT_EQ(val("select th_status from jxc_xsthd where gl_djh=?", {xt}), "0");
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {xt}), 0);
    EXPECT_EQ(tableFingerprint("jxc_kcsp") + tableFingerprint("jxc_ysyfk") + tableFingerprint("jxc_xjyh") +
                  rows("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"),
              before);
    // And approved once more it posts the same again.
    ASSERT_TRUE(e->checkDj(xt));
    EXPECT_DOUBLE_EQ(stock("G1"), 20);
}

// A line taken from the sale keeps the sale's cost when it is edited,
// while a new line takes the warehouse's current cost on the return's date.
TEST_F(SalesReturnTest, EditedLinesFromTheSaleKeepItsCost)
{
    // A later receipt moves the cost of G1 to (15 x 6 + 10 x 12) / 25 = 8.4.
    receive("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 10, 12}});
    auto e = newReturn();
    ASSERT_TRUE(takeOverSale(*e, m_sale));
    const qint64 id = qint64(num("select id from jxc_xsthsp where gl_djh=? and g_sn='G1'", {e->djh()}));
    e->lines().locate("id", id);
    doc::LineEditor ed(xsthKind());
    ed.ckSn = "300001";
    ed.load(doc::EditorMode::Line, "G1", id, e.get());
    ed.setQuantity(2);
    ASSERT_EQ(ed.ok(e.get()), QString());
    EXPECT_DOUBLE_EQ(line(e->djh(), "G1", "th_sl"), 2);
    EXPECT_DOUBLE_EQ(line(e->djh(), "G1", "th_cbj"), 6);
    EXPECT_DOUBLE_EQ(line(e->djh(), "G1", "th_zcb"), 12);
    EXPECT_DOUBLE_EQ(line(e->djh(), "G1", "th_zje"), 18);

    doc::LineEditor add(xsthKind());
    add.ckSn = "300001";
    add.load(doc::EditorMode::New, "G3", 0, e.get());
    EXPECT_DOUBLE_EQ(add.P, 2); // the customer's price
    ASSERT_EQ(add.ok(e.get()), QString());
    doc::LineEditor g1(xsthKind());
    g1.ckSn = "300001";
    g1.load(doc::EditorMode::New, "G1", 0, e.get());
    g1.setQuantity(3);
    ASSERT_EQ(g1.ok(e.get()), QString());
    EXPECT_DOUBLE_EQ(num("select th_cbj from jxc_xsthsp where gl_djh=? and g_sn='G1' and idck is null", {e->djh()}), 8.4);
    EXPECT_DOUBLE_EQ(num("select th_zcb from jxc_xsthsp where gl_djh=? and g_sn='G1' and idck is null", {e->djh()}),
                     25.2);
}
