// Sales entered through the document frame without widgets: barcode,
// picker and line editor with customer prices and cost, the stock,
// lowest-discount and below-cost checks, kits, the whole-document
// discount, numbering between operators, save and approval.
#include "salefixture.h"

#include "docframe/lineeditor.h"
#include "docframe/staging.h"
#include "platform/prompt.h"
#include "posting/balance.h"

using namespace velko;
using namespace velko::test;
using doc::BarcodeResult;
using doc::EditorMode;
using doc::LineEditor;
using doc::LineField;

namespace {

class SaleEntryTest : public SaleTest {
protected:
    double line(const QString& djh, const QString& g, const char* col, const QString& who = "admin")
    {
        return num(QStringLiteral("select %1 from jxc_lsxssp where gl_djh=? and g_sn=? and a_name=?")
                       .arg(QLatin1String(col)),
                   {djh, g, who});
    }
    qint64 lineId(const QString& djh, const QString& g)
    {
        return qint64(num("select id from jxc_lsxssp where gl_djh=? and g_sn=?", {djh, g}));
    }
    // Saves the entry as pending, answering the save's question.
    bool savePending(doc::DocEntry& e)
    {
        m_prompt.answerYes();
        return e.save();
    }
    // Stages goods through the picker's add-several and moves them into the entry.
    int pick(doc::DocEntry& e, const QStringList& goods, double qty)
    {
        doc::Staging st(spxsKind());
        st.open();
        st.header = &e.header;
        st.setWarehouse(e.header.ckSn);
        st.setDocNumber(e.djh());
        st.addBatch(goods, qty);
        return st.commit(e);
    }
};

} // namespace

TEST_F(SaleEntryTest, BarcodeSellsAtTheCustomersPriceWithTheWarehouseCost)
{
    auto e = newEntry();
    const QString djh = e->djh();
    EXPECT_TRUE(djh.startsWith("XS"));
    EXPECT_EQ(e->addByBarcode("6900000000011", false), BarcodeResult::Added);
    EXPECT_EQ(e->addByBarcode("6900000000028", false), BarcodeResult::Added);
    // G1 at the agreed price 9, G2 at its sales price 4; cost from the receipt.
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_dj"), 9);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zje"), 9);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cbj"), 6);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cbj2"), 6);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zcb"), 6);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cksl"), 1);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_lsj"), 12);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "g_zhxs"), 1);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_dj"), 4);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_cbj"), 3);
    EXPECT_DOUBLE_EQ(e->header.due, 13);
    EXPECT_DOUBLE_EQ(e->header.paid, 13); // cs_xsje "0": received follows due

    // Scanning again with cs_possk on counts the line up, cost with it.
    setXtcs("cs_possk", 1);
    EXPECT_EQ(e->addByBarcode("6900000000011", false), BarcodeResult::CountedUp);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_sl"), 2);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zje"), 18);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zcb"), 12);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cksl"), 2);
    // The same goods may be refused a second time.
    EXPECT_EQ(e->addByBarcode("6900000000011", true), BarcodeResult::Duplicate);
    EXPECT_TRUE(m_prompt.saw("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
}

TEST_F(SaleEntryTest, BarcodeUnitBarcodeSellsTheUnitAtItsPriceAndFactor)
{
    setXtcs("cs_fzdw", 1);
    execSql("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_sj,g_lsj) values ('G2','盒','6900000000099',5,18,22)");
    auto e = newEntry();
    EXPECT_EQ(e->addByBarcode("6900000000099", false), BarcodeResult::Added);
    const QString djh = e->djh();
    EXPECT_EQ(val("select dw_name from jxc_lsxssp where gl_djh=?", {djh}), "盒");
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_dj"), 18);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_zsl"), 5);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "g_zhxs"), 5);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_cbj"), 15); // 3 per piece x 5
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_cbj2"), 3);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_lsj"), 22);
}

TEST_F(SaleEntryTest, BarcodeFindsOnlyGoodsOfTheWarehouseAndAsksAboutStock)
{
    addGoods(GoodsSpec{"G4", "弹簧", 1});
    execSql("update jxc_goods set g_sptm='6900000000042',g_sj=3 where g_sn='G4'");
    auto e = newEntry();
    // No stock row in the warehouse: not found.
    EXPECT_EQ(e->addByBarcode("6900000000042", false), BarcodeResult::NotFound);
    EXPECT_TRUE(m_prompt.saw("当前仓库中没有找到与该条码匹配的商品，请检查！"));
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_zcb,kc_xssl) values ('G4','300001',0,0,0,0,0)");
    // Negative stock off: a stock of 0 is not listed either.
    m_prompt.clear();
    EXPECT_EQ(e->addByBarcode("6900000000042", false), BarcodeResult::NotFound);
    EXPECT_TRUE(m_prompt.saw("当前仓库中没有找到与该条码匹配的商品，请检查！"));
    // Negative stock on: asked; No adds nothing, Yes adds.
    setXtcs("cs_kc", 1);
    m_prompt.answerNo();
    EXPECT_EQ(e->addByBarcode("6900000000042", false), BarcodeResult::Refused);
    EXPECT_FALSE(e->hasLines());
    m_prompt.answerYes();
    EXPECT_EQ(e->addByBarcode("6900000000042", false), BarcodeResult::Added);
    EXPECT_TRUE(m_prompt.saw("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
    EXPECT_TRUE(e->hasLines());
}

TEST_F(SaleEntryTest, PickerStagesAtCustomerPricesWithCostAndTheDocumentDiscount)
{
    auto e = newEntry();
    e->header.dzl = 0.9;
    EXPECT_EQ(pick(*e, {"G1", "G2"}, 2), 2);
    const QString djh = e->djh();
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_dj"), 9);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_dzl"), 0.9);
    EXPECT_NEAR(line(djh, "G1", "ls_zje"), 16.2, 1e-9);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cbj"), 6);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zcb"), 12);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cksl"), 2);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "g_zhxs"), 1);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_dj"), 4);
    EXPECT_NEAR(line(djh, "G2", "ls_zje"), 7.2, 1e-9);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_cbj2"), 3);
    EXPECT_NEAR(e->header.due, 23.4, 1e-9);
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2 where a_name='admin'"), 0);
}

TEST_F(SaleEntryTest, PickerRefusesGoodsShortOfStockOncePerAdd)
{
    addGoods(GoodsSpec{"G5", "A", 1});
    addGoods(GoodsSpec{"G6", "B", 1});
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_zcb,kc_xssl) values ('G5','300001',0.5,0.5,1,0.5,0)");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_zcb,kc_xssl) values ('G6','300001',0.5,0.5,1,0.5,0)");
    auto e = newEntry();
    EXPECT_EQ(pick(*e, {"G5", "G1", "G6"}, 1), 1);
    int refusals = 0;
    for (const QString& t : m_prompt.texts())
        refusals += t == "库存数量小于销售数量，不能销售！";
    EXPECT_EQ(refusals, 1);
    // With negative stock on, one Yes stages the rest without asking.
    setXtcs("cs_kc", 1);
    m_prompt.clear();
    m_prompt.answerYes();
    EXPECT_EQ(pick(*e, {"G5", "G6"}, 1), 2);
    EXPECT_EQ(m_prompt.records().size(), 1u);
}

TEST_F(SaleEntryTest, LineEditorTakesTheCustomerPriceAndWritesCost)
{
    auto e = newEntry();
    LineEditor ed(spxsKind());
    ed.load(EditorMode::New, "G1", 0, e.get());
    EXPECT_DOUBLE_EQ(ed.P, 9);
    ed.setQuantity(3);
    EXPECT_TRUE(ed.ok(e.get()).isEmpty());
    const QString djh = e->djh();
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_sl"), 3);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zje"), 27);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zcb"), 18);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cksl"), 3);
    // Editing the line in the window keeps its cost up to date.
    LineEditor ed2(spxsKind());
    ed2.load(EditorMode::Line, "G1", lineId(djh, "G1"), e.get());
    EXPECT_DOUBLE_EQ(ed2.Q, 3);
    ed2.setQuantity(4);
    EXPECT_TRUE(ed2.ok(e.get()).isEmpty());
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zcb"), 24);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cksl"), 4);
}

TEST_F(SaleEntryTest, LineEditorChecksAndQuestionsInOrder)
{
    struct Case {
        const char* name;
        double price, discount, qty;
        bool kc;
        QString zdzk;
        std::vector<Answer> answers;
        QString expectText; // the last box's text
        bool written;
    };
    const QString stockQ = "库存数量小于销售数量，销售后将产生负库存，继续销售吗?";
    const std::vector<Case> cases = {
        {"discount 0", 9, 0, 1, false, "", {}, "打折率错误，重新输入！", false},
        {"quantity 0", 9, 1, 0, false, "", {}, "数量不能为0或负数，重新输入！", false},
        {"lowest discount", 9, 0.7, 1, false, "0.8", {}, "商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！", false},
        {"beyond stock, negative off", 12, 1, 45, false, "", {}, "库存数量小于销售数量，不能出库！", false},
        {"beyond stock, negative on, No", 12, 1, 45, true, "", {Answer::No}, stockQ, false},
        {"beyond stock, negative on, Yes", 12, 1, 45, true, "", {Answer::Yes}, stockQ, true},
        // 9.99 x 0.9 = 8.99 below the purchase price 9 (g_jj set below): asked.
        {"below purchase price, No", 9.99, 0.9, 1, false, "", {Answer::No}, "打折后售价小于进价，继续销售吗?", false},
        // At 10 x 0.9 = 9.00 it is not below the purchase price, but below the cost 9.5.
        {"below cost, No", 10, 0.9, 1, false, "", {Answer::No}, "该商品销售价格低于其成本价格，是否继续销售?", false},
        {"below cost, Yes", 10, 0.9, 1, false, "", {Answer::Yes}, "该商品销售价格低于其成本价格，是否继续销售?", true},
        {"all fine", 12, 1, 1, false, "0.8", {}, "", true},
    };
    execSql("update jxc_goods set g_jj=9,g_gdcbj=0 where g_sn='G1'");
    // A cost of 9.5 for G1: a second receipt at 13 of 20 averages (20x6+20x13)/40.
    receive("CJ" + velko::today().addDays(-1).toString("yyMMdd") + "10002", {{"G1", 20, 13}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setXtcs("cs_kc", c.kc ? 1 : 0);
        setXtcs("cs_zdzk", c.zdzk);
        m_prompt.clear();
        for (Answer a : c.answers)
            m_prompt.answer(a);
        auto e = newEntry();
        LineEditor ed(spxsKind());
        ed.load(EditorMode::New, "G1", 0, e.get());
        ed.setPrice(c.price);
        ed.setDiscount(c.discount);
        ed.setQuantity(c.qty);
        const QString r = ed.ok(e.get());
        if (!r.isEmpty() && r != doc::kEditorKeepOpen)
            prompt().information(kCaptionSystem, r);
        EXPECT_EQ(m_prompt.lastText(), c.expectText);
        EXPECT_EQ(e->hasLines() || num("select count(*) from jxc_lsxssp where gl_djh=?", {e->djh()}) > 0, c.written);
        e->discardLines();
    }
}

TEST_F(SaleEntryTest, LineEditorOpensAndWritesTheDocumentDiscount)
{
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("6900000000011", false), BarcodeResult::Added);
    applyDocDiscount(*e, 0.9);
    const QString djh = e->djh();
    LineEditor ed(spxsKind());
    ed.load(EditorMode::Line, "G1", lineId(djh, "G1"), e.get());
    EXPECT_DOUBLE_EQ(ed.D, 0.9);
    ed.setQuantity(2);
    EXPECT_TRUE(ed.ok(e.get()).isEmpty());
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_dzl"), 0.9);
    EXPECT_NEAR(line(djh, "G1", "ls_zje"), 16.2, 1e-9);
    // A new line takes it too.
    LineEditor ed2(spxsKind());
    ed2.load(EditorMode::New, "G2", 0, e.get());
    EXPECT_DOUBLE_EQ(ed2.D, 0.9);
}

TEST_F(SaleEntryTest, GridEditsFollowTheSaleRules)
{
    setXtcs("cs_zdzk", "0.8");
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("6900000000011", false), BarcodeResult::Added);
    const QString djh = e->djh();
    const qint64 id = lineId(djh, "G1");
    // Below the lowest discount: told, and no discount.
    EXPECT_TRUE(e->setChange(id, LineField::Dzl, "0.5"));
    EXPECT_TRUE(m_prompt.saw("商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！\r\n\r\n已恢复到无折扣状态！"));
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_dzl"), 1);
    EXPECT_TRUE(e->setChange(id, LineField::Dzl, "0.85"));
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_dzl"), 0.85);
    // Quantity: cost and shipped quantity follow; 0 becomes 1.
    EXPECT_TRUE(e->setChange(id, LineField::Sl, "3"));
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_zcb"), 18);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_cksl"), 3);
    EXPECT_TRUE(e->setChange(id, LineField::Sl, "0"));
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_sl"), 1);
    // A tax rate leaves the amount before tax.
    const double je = line(djh, "G1", "ls_je");
    EXPECT_TRUE(e->setChange(id, LineField::Tax, "13"));
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_je"), je);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_taxdj"), 10.17);
    EXPECT_FALSE(e->setChange(id, LineField::Dj, "abc"));
}

TEST_F(SaleEntryTest, KitSellsItsComponentsAtCustomerPricesWithCostAndChecksTheirStock)
{
    addGoods(GoodsSpec{"K1", "套装", 0});
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G2',2)");
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G3',1)");
    auto e = newEntry();
    e->addKit("K1", "套装", 3);
    const QString djh = e->djh();
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_sl"), 6);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_dj"), 4);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_zje"), 24);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_cbj"), 3);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_zcb"), 18);
    EXPECT_DOUBLE_EQ(line(djh, "G3", "ls_sl"), 3);
    EXPECT_DOUBLE_EQ(line(djh, "G3", "ls_zcb"), 4.5);
    EXPECT_EQ(e->header.note, "套装：【数量：3】 配料出库。");
    // Six kits need 12 of G2, of which 10 are in stock.
    e->discardLines();
    e->addKit("K1", "套装", 6);
    EXPECT_TRUE(m_prompt.saw("至少一个配料：G2，库存数量小于出库数量，不能出库！"));
    EXPECT_FALSE(e->hasLines());
    setXtcs("cs_kc", 1);
    m_prompt.answerYes();
    e->addKit("K1", "套装", 6);
    EXPECT_TRUE(e->hasLines());
}

TEST_F(SaleEntryTest, DocumentDiscountRewritesOnlyTheOperatorsLines)
{
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("6900000000011", false), BarcodeResult::Added);
    const QString djh = e->djh();
    // Another operator's unsaved line under the same tentative number.
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_dj,ls_sl,ls_zsl,ls_dzl,ls_tax,ls_taxdj,ls_je,ls_taxje,ls_zje,"
            "g_zhxs,ls_cksl) values (?,'G2','李四',4,1,1,1,0,4,4,0,4,1,1)",
            {djh});
    applyDocDiscount(*e, 0.8);
    EXPECT_DOUBLE_EQ(line(djh, "G1", "ls_dzl"), 0.8);
    EXPECT_NEAR(line(djh, "G1", "ls_zje"), 7.2, 1e-9);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_dzl", "李四"), 1);
    EXPECT_DOUBLE_EQ(line(djh, "G2", "ls_zje", "李四"), 4);
    // The totals are the operator's own.
    EXPECT_NEAR(e->header.due, 7.2, 1e-9);
    // Saved: the operator's lines move to a free number; the head carries the discount.
    ASSERT_TRUE(savePending(*e));
    const QString saved = e->savedNumber();
    EXPECT_NE(saved, djh);
    EXPECT_DOUBLE_EQ(num("select ls_dzl from jxc_lsxsd where gl_djh=?", {saved}), 0.8);
    EXPECT_NEAR(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {saved}), 7.2, 1e-9);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?", {saved}), 1);
    EXPECT_EQ(val("select a_name from jxc_lsxssp where gl_djh=?", {djh}), "李四");
}

TEST_F(SaleEntryTest, TwoOperatorsOnOneNumber)
{
    auto mine = newEntry();
    const QString djh = mine->djh();
    ASSERT_EQ(mine->addByBarcode("6900000000011", false), BarcodeResult::Added);
    // 李四 draws the same number (no head saved yet) and saves first: his lines are
    // under the number too, so he is moved first when he adds.
    gOperatorName = "李四";
    auto his = newEntry();
    EXPECT_EQ(his->djh(), djh);
    ASSERT_EQ(his->addByBarcode("6900000000028", false), BarcodeResult::Added);
    EXPECT_NE(his->djh(), djh); // my lines held it
    ASSERT_TRUE(savePending(*his));
    const QString hisNo = his->savedNumber();
    gOperatorName = "admin";
    // A head of his number exists now: were I on it, I would move; I am on mine.
    ASSERT_TRUE(savePending(*mine));
    EXPECT_EQ(mine->savedNumber(), djh);
    EXPECT_NE(hisNo, djh);
    EXPECT_EQ(val("select a_name from jxc_lsxsd where gl_djh=?", {djh}), "admin");
    EXPECT_EQ(val("select g_sn from jxc_lsxssp where gl_djh=?", {djh}), "G1");
    EXPECT_EQ(val("select g_sn from jxc_lsxssp where gl_djh=?", {hisNo}), "G2");

    // A saved head on the entry's number makes the save move to a free one.
    auto next = newEntry();
    const QString taken = next->djh();
    ASSERT_EQ(next->addByBarcode("6900000000011", false), BarcodeResult::Added);
    execSql("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,ls_status,ls_jsfs) "
            "values (?,'200001','300001',?,0,0,'400001','王五',0,1)",
            {taken, today()});
    ASSERT_TRUE(savePending(*next));
    EXPECT_NE(next->savedNumber(), taken);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?", {next->savedNumber()}), 1);
}

TEST_F(SaleEntryTest, WholeSaleFromAReceiptWithAnAuxiliaryUnit)
{
    setXtcs("cs_fzdw", 1);
    addGoods(GoodsSpec{"G7", "瓶装水", 0});
    execSql("update jxc_goods set g_sj=2,g_lsj=2.5 where g_sn='G7'");
    execSql("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sj) values ('G7','箱',12,22)");
    const QString cj = "CJ" + velko::today().toString("yyMMdd") + "10009";
    // 2 boxes of 12 at 18 a box: 1.5 a bottle.
    Head h;
    h.djh = cj;
    h.date = today() + " 09:00";
    h.party = "500001";
    h.ckSn = "300001";
    h.uSn = "400001";
    h.note = "整单";
    writeCgjh(h, {{"G7", 2, 18, 0, 12}});
    execSql("update jxc_jhsp set dw_name='箱' where gl_djh=?", {cj});
    postCgjh(cj);
    auto e = newEntry();
    e->header.ckSn.clear();
    ASSERT_TRUE(copyWholeSale(*e, cj));
    const QString djh = e->djh();
    EXPECT_EQ(e->header.ckSn, "300001");
    EXPECT_EQ(e->header.uName, "张三");
    EXPECT_EQ(e->header.note, "整单");
    // Priced per box (2 x 12), costed at 1.5 a bottle per box.
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_dj"), 24);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_sl"), 2);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_zsl"), 24);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "g_zhxs"), 12);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_je"), 48);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_zje"), 48);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_cbj"), 18);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_cbj2"), 1.5);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_zcb"), 36);
    EXPECT_EQ(val("select gl_djh3 from jxc_lsxssp where gl_djh=?", {djh}), cj);
    EXPECT_DOUBLE_EQ(e->header.due, 48);
    // The grid's own arithmetic on the next edit gives the same figures.
    EXPECT_TRUE(e->setChange(lineId(djh, "G7"), LineField::Sl, "2"));
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_je"), 48);
    EXPECT_DOUBLE_EQ(line(djh, "G7", "ls_zcb"), 36);
    // Approved: the profit is 48 - 36 and 24 bottles leave.
    setXtcs("cs_shdj", 1);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_DOUBLE_EQ(num("select ls_lr from jxc_lsxsd where gl_djh=?", {djh}), 12);
    EXPECT_DOUBLE_EQ(stock("G7"), 0);
}

TEST_F(SaleEntryTest, SaveChecksStockCustomerAndPrepayment)
{
    auto e = newEntry();
    // Nothing to save.
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.lastText(), "单据中没有业务发生，不能保存！");
    setXtcs("cs_kc", 1);
    m_prompt.answerYes();
    LineEditor ed(spxsKind());
    ed.load(EditorMode::New, "G3", 0, e.get());
    ed.setQuantity(8); // 5 in stock
    ASSERT_TRUE(ed.ok(e.get()).isEmpty());
    // A name typed but not picked is refused.
    e->header.partyName = "乙客户";
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.lastText(), "请选择客户！");
    e->header.partyName = "甲客户";
    // Negative stock off: refused, nothing written.
    setXtcs("cs_kc", 0);
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.lastText(), "该单据中至少一种商品库存不足，\r\n\r\n“G3”：不能销售！");
    EXPECT_EQ(num("select count(*) from jxc_lsxsd"), 0);
    // On: the question decides.
    setXtcs("cs_kc", 1);
    m_prompt.answerNo();
    EXPECT_FALSE(e->save());
    EXPECT_EQ(num("select count(*) from jxc_lsxsd"), 0);
    // Settled to account with the prepayment check on: asked when the prepayment is short.
    setXtcs("cs_cs001", 1);
    e->header.jsfs = 1;
    e->header.paid = 0;
    m_prompt.answerYes(); // stock
    m_prompt.answerNo();  // prepayment
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.lastText(), "该客户当前的预付款余额为：0，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？");
    m_prompt.answerYes();
    m_prompt.answerYes();
    EXPECT_TRUE(savePending(*e));
    EXPECT_EQ(num("select count(*) from jxc_lsxsd where ls_status=0"), 1);
}

TEST_F(SaleEntryTest, ThePrepaymentQuestionOfAnApprovalWaitsWithNoOperationOpen)
{
    // A pending sale on account that the customer's prepayment does not cover.
    const QString n = pendingSales("G3", 2, 1).at(0);
    execSql("update jxc_lsxsd set ls_jsfs=1,ls_sfje=0 where gl_djh=?", {n});
    setXtcs("cs_cs001", 1);
    auto e = newEntry();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        m_prompt.clear();
        bool open = true;
        m_prompt.meanwhile([&] { open = inTransaction(); });
        m_prompt.answer(yes ? Answer::Yes : Answer::No);
        EXPECT_EQ(e->checkDj(n), yes);
        ASSERT_EQ(m_prompt.texts().size(), 1) << m_prompt.texts().join("|").toStdString();
        EXPECT_TRUE(m_prompt.texts().at(0).startsWith("该客户当前的预付款余额为："));
        // The books are not locked while the operator reads it.
        EXPECT_FALSE(open);
        EXPECT_EQ(num("select count(*) from jxc_lsxsd where ls_status=1 and gl_djh=?", {n}), yes ? 1 : 0);
    }
}

TEST_F(SaleEntryTest, ApprovalOnSavePostsAndApproveAllSkipsTheSaleShortOfStock)
{
    // Three pending sales of G3 (5 in stock): 2, 2 and 2.
    const QStringList numbers = pendingSales("G3", 2, 3);
    // Meanwhile 2 more leave by a sale approved on save.
    setXtcs("cs_shdj", 1);
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("6900000000035", false), BarcodeResult::Added);
    ASSERT_TRUE(e->setChange(lineId(e->djh(), "G3"), LineField::Sl, "2"));
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_DOUBLE_EQ(stock("G3"), 3);
    // Approving all: the first goes (3 -> 1), the next two are short.
    m_prompt.clear();
    int approved = 0;
    for (const QString& n : numbers)
        approved += e->checkDj(n) ? 1 : 0;
    EXPECT_EQ(approved, 1);
    EXPECT_EQ(m_prompt.texts().count("该单据中至少一种商品库存不足，\r\n\r\n“G3”：不能销售！"), 2);
    EXPECT_DOUBLE_EQ(stock("G3"), 1);
    EXPECT_EQ(num("select count(*) from jxc_lsxsd where ls_status=0"), 2);
    // Approving an approved sale again posts nothing.
    const double rows = num("select count(*) from jxc_goodslist where gl_flag='xs'");
    EXPECT_TRUE(e->checkDj(numbers[0]));
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_flag='xs'"), rows);
}

TEST_F(SaleEntryTest, AQuoteInEveryField)
{
    addCustomer("200002", "O'Brien\"s");
    auto e = newEntry();
    e->header.partySn = "200002";
    e->header.partyName = "O'Brien\"s";
    gKhSn = "200002";
    EXPECT_EQ(e->addByBarcode("69'00\"", false), BarcodeResult::NotFound);
    ASSERT_EQ(e->addByBarcode("6900000000011", false), BarcodeResult::Added);
    applyDocDiscount(*e, 0.95);
    e->header.note = "备注'\"";
    e->header.ref = "R'1";
    e->header.fpno = "F'\"";
    e->header.kmmc = "现'金";
    e->header.uName = "张'三";
    ASSERT_TRUE(savePending(*e));
    const QString djh = e->savedNumber();
    EXPECT_EQ(val("select ls_note from jxc_lsxsd where gl_djh=?", {djh}), "备注'\"");
    EXPECT_EQ(val("select gl_djh2 from jxc_lsxsd where gl_djh=?", {djh}), "R'1");
    EXPECT_EQ(val("select ls_fpno from jxc_lsxsd where gl_djh=?", {djh}), "F'\"");
    EXPECT_EQ(val("select kh_sn from jxc_lsxsd where gl_djh=?", {djh}), "200002");
}
