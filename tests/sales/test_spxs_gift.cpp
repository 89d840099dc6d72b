// Gifts of a sale: the gift picker lists gift goods of the warehouse only
// and stages them at price 0 with their cost; the lines add nothing to the
// amount due and carry their cost; the gift editor keeps the price at 0 and
// re-reads the cost; with cs_spck on nothing is shipped yet.
#include "salefixture.h"

#include "docframe/lineeditor.h"
#include "docframe/staging.h"
#include "sales/spxs_add2.h"
#include "stagedpick.h"

using namespace velko;
using namespace velko::doc;
using namespace velko::test;
using doc::BarcodeResult;

namespace {

class GiftTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        execSql("update jxc_goods set g_iszp=case when g_sn in ('G1','G3') then 1 else 0 end");
        addGoods(GoodsSpec{"G4", "赠品袋", 1});
        execSql("update jxc_goods set g_iszp=1 where g_sn='G4'"); // no stock row in 300001
    }
    int pick(DocEntry& e, const QStringList& goods, double qty) { return pickStaged(spxsGiftKind(), e, goods, qty); }
    QStringList listed(bool negativeAllowed)
    {
        setXtcs("cs_kc", negativeAllowed ? 1 : 0);
        GoodsListFilter f;
        f.ckSn = "300001";
        GoodsListSql s;
        spxsGiftKind().goodsList(f, s);
        DataSet ds;
        ds.open(s.sql(), s.params);
        QStringList out;
        for (int i = 0; i < ds.rowCount(); ++i)
            out << ds.textAt(i, "g_sn");
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(GiftTest, PickerListsGiftGoodsOfTheWarehouseOnly)
{
    EXPECT_EQ(listed(false), QStringList({"G1", "G3"}));
    // A gift goods without a stock row there stays out even with negative stock allowed.
    EXPECT_EQ(listed(true), QStringList({"G1", "G3"}));
    execSql("update jxc_kcsp set kc_sl=0 where g_sn='G3'");
    EXPECT_EQ(listed(false), QStringList({"G1"}));
    EXPECT_EQ(listed(true), QStringList({"G1", "G3"}));
}

TEST_F(GiftTest, GiftLinesAtPriceZeroWithCostAndTheEditorKeepsThem)
{
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("6900000000028", false), BarcodeResult::Added);
    const double due = e->header.due;
    ASSERT_EQ(pick(*e, {"G1", "G3"}, 2), 2);
    EXPECT_EQ(val("select count(*) from jxc_lsxssp where gl_djh=? and t_zp='(赠品)' and ls_dj=0 and ls_zje=0 and "
                  "ls_je=0 and ls_dzl=1 and ls_cksl=2 and ls_sl=2",
                  {e->djh()}),
              "2");
    EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where gl_djh=? and g_sn='G1' and t_zp='(赠品)'", {e->djh()}), 12);
    EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where gl_djh=? and g_sn='G3'", {e->djh()}), 3);
    EXPECT_DOUBLE_EQ(e->header.due, due);

    // Editing a gift line: quantity 3, the cost read again, the price still 0.
    const qint64 id = qint64(num("select id from jxc_lsxssp where gl_djh=? and g_sn='G3'", {e->djh()}));
    EXPECT_EQ(giftLineEditor("jxc_lsxssp", id), "TF_Spxs_Sele2");
    execSql("update jxc_lsxssp set ls_cbj=0,ls_cbj2=0,ls_zcb=0 where id=?", {id});
    ASSERT_TRUE(e->lines().locate("id", id));
    LineEditor ed(spxsGiftKind());
    ed.ckSn = e->header.ckSn;
    ed.load(EditorMode::Line, "G3", id, e.get());
    ed.setQuantity(3);
    ASSERT_EQ(ed.ok(e.get()), QString());
    struct Want { const char* col; double v; };
    for (const Want w : {Want{"ls_sl", 3}, Want{"ls_dj", 0}, Want{"ls_zje", 0}, Want{"ls_cbj", 1.5}, Want{"ls_zcb", 4.5}})
        EXPECT_DOUBLE_EQ(num(QStringLiteral("select %1 from jxc_lsxssp where id=?").arg(w.col), {id}), w.v) << w.col;
    EXPECT_EQ(val("select t_zp from jxc_lsxssp where id=?", {id}), "(赠品)");
    // More than the stock (5) is refused without negative stock.
    ASSERT_TRUE(e->lines().locate("id", id));
    LineEditor big(spxsGiftKind());
    big.ckSn = e->header.ckSn;
    big.load(EditorMode::Line, "G3", id, e.get());
    big.setQuantity(6);
    EXPECT_NE(big.ok(e.get()), QString());
    EXPECT_EQ(m_prompt.lastText(), "库存数量小于出库数量，不能出库！");
    EXPECT_DOUBLE_EQ(num("select ls_sl from jxc_lsxssp where id=?", {id}), 3);
    // An ordinary line opens the ordinary editor.
    EXPECT_EQ(giftLineEditor("jxc_lsxssp", qint64(num("select id from jxc_lsxssp where gl_djh=? and t_zp<>'(赠品)'",
                                                     {e->djh()}))),
              QString());
}

TEST_F(GiftTest, WithSeparateIssueGiftsShipNothingYet)
{
    setXtcs("cs_spck", 1);
    auto e = newEntry();
    ASSERT_EQ(pick(*e, {"G1"}, 1), 1);
    EXPECT_DOUBLE_EQ(num("select ls_cksl from jxc_lsxssp where gl_djh=?", {e->djh()}), 0);
}
