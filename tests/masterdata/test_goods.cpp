// Goods rules: add with and without units, barcodes and opening stock,
// modify with the code lock and the ledger carry-over, delete refusals,
// disabling, fixed cost, searches with quotes and percent signs.
#include "platform/clock.h"
#include "masterdata/goods.h"

#include "core/dataset.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/params.h"
#include "core/picturestore.h"
#include "core/schema.h"
#include "fixture.h"

#include <QFile>
#include <QImage>

using namespace velko;

namespace {

// Every test starts with the parameters loaded and builds its goods from one valid card, changing
// just the fields it is about. Refusals and questions are read back from m_prompt, and results are
// checked by SQL in the tables themselves.
class GoodsTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        loadXtcs();
    }
    // Returns a card that passes all checks of addGoods. Barcode, specification, colour and
    // opening quantity keep their defaults, and tests rely on that quantity being 0. The purchase
    // price of 10 is the base of the amounts expected later, such as 4 × 10 = 40.
    GoodsInput input(const QString& sn, const QString& name)
    {
        GoodsInput in;
        in.sn = sn;
        in.name = name;
        in.gcSn = QStringLiteral("1000");
        in.gcCid = 2;
        in.gcName = QStringLiteral("默认类别");
        in.dw = QStringLiteral("瓶");
        in.ckSn = QStringLiteral("100001");
        in.ckName = QStringLiteral("主仓库");
        in.jj = 10;
        in.sj = 15;
        return in;
    }
    // Returns the code of the stored goods, or an empty string when the add was refused or a
    // question was answered No. The mode names the form the card was opened from and decides how
    // an opening quantity of 0 is treated.
    QString add(const GoodsInput& in, const QString& mode = QStringLiteral("spxxgl"))
    {
        return addGoods(in, mode);
    }
    // modifyGoods and the disable and fixed-cost calls take this row id, while deleteGoods takes
    // the code. An empty result means that no such goods is stored.
    QString goodsId(const QString& sn) { return getSqlValue(QStringLiteral("select id from jxc_goods where g_sn=?"), {sn}); }
    double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
};

TEST_F(GoodsTest, AddWritesGoodsOpeningRowAndStock)
{
    // The first free code of class 2 is the class digit followed by a seven-digit counter: 2 and
    // 0000001.
    GoodsInput in = input(getNewGoodsSN(QStringLiteral("2")), QStringLiteral("矿泉水"));
    EXPECT_EQ(in.sn, QStringLiteral("20000001"));
    in.qcSl = 4;
    in.gg = QStringLiteral("500ml'");
    ASSERT_EQ(add(in), in.sn);
    // The mnemonic is built from the pinyin initials of the name: 矿泉水 gives KQS.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_jm from jxc_goods where g_sn=?"), {in.sn}), QStringLiteral("KQS"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gg_name from jxc_goods where g_sn=?"), {in.sn}), QStringLiteral("500ml‘"));
    // The card sets no supplier code here, so 100001 is filled in by the add itself.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_sn from jxc_goods where g_sn=?"), {in.sn}), QStringLiteral("100001"));
    // The opening stock is booked as one ledger row flagged qc, with quantity 4 and amount 4 × 10
    // = 40.
    DataSet qc = openQuerySelect(QStringLiteral("select * from jxc_goodslist where g_sn=?"), {in.sn});
    ASSERT_EQ(qc.rowCount(), 1);
    EXPECT_EQ(qc.text("gl_flag"), QStringLiteral("qc"));
    EXPECT_EQ(qc.number("gl_sl"), 4);
    EXPECT_EQ(qc.number("gl_zje"), 40);
    EXPECT_EQ(qc.text("ghs_name"), QStringLiteral("期初建账"));
    EXPECT_EQ(qc.text("gl_kdrq"), openingStockDate(velko::today()));
    EXPECT_EQ(qc.text("u_name"), QStringLiteral("默认员工"));
    // The stock row of the chosen warehouse must agree with the ledger row: the same quantity 4
    // and the same value 40.
    EXPECT_EQ(num(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'"), {in.sn}), 4);
    EXPECT_EQ(num(QStringLiteral("select kc_zcb from jxc_kcsp where g_sn=?"), {in.sn}), 40);
    // The opening date is 1 January five years before the year passed in, so any day of 2025
    // should land on the date shown for 1 June.
    EXPECT_EQ(openingStockDate(QDate(2025, 6, 1)), QStringLiteral("2020-01-01"));

    // Opening quantity 0 still writes the row and a stock row, and locks the code.
    GoodsInput zero = input(QStringLiteral("X2"), QStringLiteral("空"));
    ASSERT_FALSE(add(zero).isEmpty());
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_goodslist where g_sn='X2' and gl_flag='qc' and gl_sl=0")), 1);
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_kcsp where g_sn='X2'")), 1);
    EXPECT_FALSE(goodsCodeEditable(QStringLiteral("X2")));
}

TEST_F(GoodsTest, AddChecksRunInOrder)
{
    // A1 must exist for the duplicate-code case below to have something to clash with.
    ASSERT_FALSE(add(input(QStringLiteral("A1"), QStringLiteral("甲"))).isEmpty());
    struct Case {
        // Each change spoils one card. The first clears class and code together, and getting only
        // the class message proves that the class is checked first.
        std::function<void(GoodsInput&)> change;
        const char* message;
        const char* focus;
    } cases[] = {
        {[](GoodsInput& g) { g.gcName.clear(); g.sn.clear(); }, "类别名称必须填写！", "class"},
        {[](GoodsInput& g) { g.sn = QStringLiteral("  "); }, "商品编号必须填写！", "sn"},
        {[](GoodsInput& g) { g.name = QStringLiteral(" "); }, "商品名称必须填写！", "name"},
        {[](GoodsInput& g) { g.dw = QStringLiteral("增加新单位..."); }, "商品单位必须填写！", "dw"},
        {[](GoodsInput& g) { g.gg = QStringLiteral("增加新规格型号..."); }, "商品规格型号错误，请重新填写！", "gg"},
        {[](GoodsInput& g) { g.color = QStringLiteral("增加新颜色..."); }, "商品颜色错误，请重新填写！", "color"},
        {[](GoodsInput& g) { g.sn = QStringLiteral("A1"); }, "商品编号已经存在，请重新输入！", "sn"},
        {[](GoodsInput& g) { g.ckSn.clear(); }, "请添加仓库信息！", "ck"},
    };
    for (const Case& c : cases) {
        // A2 can be reused in each round because every add in this loop is refused and stores
        // nothing. The "增加新..." items of the combo boxes count as no valid choice. The unit is
        // mandatory, whereas A1 went through with specification and colour left blank.
        GoodsInput in = input(QStringLiteral("A2"), QStringLiteral("乙"));
        c.change(in);
        m_prompt.clear();
        QString focus;
        EXPECT_TRUE(addGoods(in, QStringLiteral("spxxgl"), &focus).isEmpty()) << c.message;
        // Comparing the whole list of prompts, not just the last one, shows that checking stops at
        // the first failure.
        EXPECT_EQ(m_prompt.texts(), QStringList{QString::fromUtf8(c.message)});
        // The third argument of addGoods reports which field the form should put the cursor in.
        EXPECT_EQ(focus, QString::fromLatin1(c.focus));
    }
    // Only A1 was stored. The built-in goods 00000000 is there from the start and is left out of
    // the count.
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_goods where g_sn<>'00000000'")), 1);
}

TEST_F(GoodsTest, AddQuestionsForBarcodeNameZeroPriceAndSalesOpeners)
{
    // B1 holds the barcode and the name that B2 then repeats.
    GoodsInput first = input(QStringLiteral("B1"), QStringLiteral("O'Neil 50%"));
    first.sptm = QStringLiteral("690123");
    ASSERT_FALSE(add(first).isEmpty());

    GoodsInput in = input(QStringLiteral("B2"), QStringLiteral("O'Neil 50%"));
    in.sptm = QStringLiteral("690123");
    // The name question is asked with this flag on. The answers are used up in order, so Yes goes
    // to the barcode question and No to the name question.
    in.dupNameCheck = true;
    m_prompt.answerYes();
    m_prompt.answerNo(); // the name question is asked on the stored form and stops
    EXPECT_TRUE(add(in).isEmpty());
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("商品条码已经存在，确认输入吗？"), QStringLiteral("商品名称已经存在，确认输入吗？")}));

    m_prompt.clear();
    in = input(QStringLiteral("B3"), QStringLiteral("丙"));
    // A price of 0 together with an opening quantity of 5 raises a question. No stops the add
    // before anything is written and sends the focus to the price.
    in.jj = 0;
    in.qcSl = 5;
    m_prompt.answerNo();
    QString focus;
    EXPECT_TRUE(addGoods(in, QStringLiteral("spxxgl"), &focus).isEmpty());
    EXPECT_EQ(focus, QStringLiteral("jj"));
    EXPECT_TRUE(goodsId(QStringLiteral("B3")).isEmpty());

    // From a sales form an opening quantity of 0 is refused or asked by cs_kc.
    in = input(QStringLiteral("B4"), QStringLiteral("丁"));
    // With "0" a sales form refuses an opening quantity of 0 outright. With "1" it asks, and Yes
    // lets the same card through.
    gCsKc = QStringLiteral("0");
    m_prompt.clear();
    EXPECT_TRUE(add(in, QStringLiteral("spxs")).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("期初库存数量必须大于零！"));
    gCsKc = QStringLiteral("1");
    m_prompt.answerYes();
    EXPECT_FALSE(add(in, QStringLiteral("spxs")).isEmpty());
    EXPECT_TRUE(add(input(QStringLiteral("B5"), QStringLiteral("戊")), QStringLiteral("cgjh")).size() > 0); // no stock check
}

TEST_F(GoodsTest, AuxiliaryUnitsAndExtraBarcodesFromScratchRowsDropClashes)
{
    // C0 owns barcode 111, which the scratch rows below try to use again.
    GoodsInput other = input(QStringLiteral("C0"), QStringLiteral("旧"));
    other.sptm = QStringLiteral("111");
    ASSERT_FALSE(add(other).isEmpty());
    // Units and barcodes of an unsaved card wait in scratch rows that the add later collects, so
    // rows left from before would end up in C1.
    clearGoodsScratch();
    // The goods is not stored yet, so the scratch checks get its main unit 瓶 and main barcode 999
    // from this context.
    const CardContext card{QStringLiteral("瓶"), QStringLiteral("999"), {}};
    AuxUnitInput box;
    box.dw = QStringLiteral("箱");
    box.zhxs = 12;
    box.sptm = QStringLiteral("222");
    box.jj = 120;
    EXPECT_TRUE(saveAuxUnit(QStringLiteral("spxxgl_add"), {}, box, card));
    AuxUnitInput same = box;
    // The barcode is cleared so that the repeated unit name alone causes the refusal.
    same.sptm.clear();
    EXPECT_FALSE(saveAuxUnit(QStringLiteral("spxxgl_add"), {}, same, card));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您添加的单位已经存在，不能重复添加！"));
    AuxUnitInput base = box;
    // 瓶 is the main unit given in the card context, so it cannot be an auxiliary unit as well.
    base.dw = QStringLiteral("瓶");
    EXPECT_FALSE(saveAuxUnit(QStringLiteral("spxxgl_add"), {}, base, card));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("辅助单位不能与主单位重复！"));
    AuxUnitInput bad = box;
    bad.dw = QStringLiteral("袋");
    // The conversion factor must be above 0, so 0 itself is already refused.
    bad.zhxs = 0;
    EXPECT_FALSE(saveAuxUnit(QStringLiteral("spxxgl_add"), {}, bad, card));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("转换系数必须大于0！"));
    AuxUnitInput taken = box;
    taken.dw = QStringLiteral("盒");
    taken.sptm = QStringLiteral("111"); // another goods' barcode: accepted now, dropped at save
    EXPECT_TRUE(saveAuxUnit(QStringLiteral("spxxgl_add"), {}, taken, card));

    EXPECT_FALSE(saveExtraBarcode(QStringLiteral("spxxgl_add"), {}, QStringLiteral(" "), {}, card));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("商品条码不能为空！"));
    EXPECT_TRUE(saveExtraBarcode(QStringLiteral("spxxgl_add"), {}, QStringLiteral("333"), QStringLiteral("大"), card));
    // Only a repeat among the scratch rows is refused at entry. Clashes with the main barcode or
    // with other goods are accepted here and sorted out when the goods is saved.
    EXPECT_FALSE(saveExtraBarcode(QStringLiteral("spxxgl_add"), {}, QStringLiteral("333"), {}, card));
    EXPECT_TRUE(saveExtraBarcode(QStringLiteral("spxxgl_add"), {}, QStringLiteral("999"), {}, card)); // the main barcode
    EXPECT_TRUE(saveExtraBarcode(QStringLiteral("spxxgl_add"), {}, QStringLiteral("111"), {}, card)); // other goods

    GoodsInput in = input(QStringLiteral("C1"), QStringLiteral("新"));
    in.sptm = QStringLiteral("999");
    ASSERT_FALSE(add(in).isEmpty());
    // Unit 盒 is dropped because its barcode 111 belongs to C0, which leaves 箱. Of the extra
    // barcodes 333, 999 and 111 only 333 stays, since 999 is the main barcode of C1 itself and 111
    // is taken.
    EXPECT_EQ(getSqlValue(QStringLiteral("select group_concat(dw_name) from jxc_goodsdw where g_sn='C1'")), QStringLiteral("箱"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select group_concat(g_sptm) from jxc_goodstm where g_sn='C1'")), QStringLiteral("333"));
    // The goods row repeats the surviving auxiliary unit and its factor, so it has to agree with
    // jxc_goodsdw.
    EXPECT_EQ(getSqlValue(QStringLiteral("select dw_name2 from jxc_goods where g_sn='C1'")), QStringLiteral("箱"));
    EXPECT_EQ(num(QStringLiteral("select g_zhxs from jxc_goods where g_sn='C1'")), 12);
    // Saving empties the operator's scratch rows, so they cannot leak into the next card.
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_goodsdwtmp where a_name='admin'")), 0);
}

TEST_F(GoodsTest, ModifyLocksTheCodeAndCarriesNamesIntoTheLedger)
{
    GoodsInput in = input(QStringLiteral("D1"), QStringLiteral("可乐"));
    in.qcSl = 2;
    in.gg = QStringLiteral("330ml");
    in.color = QStringLiteral("红");
    ASSERT_FALSE(add(in).isEmpty());
    const QString id = goodsId(QStringLiteral("D1"));
    // An average cost of 12.5 differs from the preset price of 10, so the later check for 10 can
    // only pass if modifyGoods overwrote it.
    execSql(QStringLiteral("update jxc_goods set g_pjjj=12.5 where id=?"), {id});

    GoodsInput changed = in;
    // The opening row written by the add counts as business, so the code of D1 is already locked.
    changed.sn = QStringLiteral("D9");
    EXPECT_FALSE(modifyGoods(id, changed));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该商品已发生过业务，商品编号不能修改！"));

    // Starting again from the first card puts the code back to D1; otherwise the lock would refuse
    // this change too.
    changed = in;
    changed.name = QStringLiteral("可乐'新");
    changed.dw = QStringLiteral("罐");
    changed.gg = QStringLiteral("500ml");
    changed.color = QStringLiteral("黑");
    ASSERT_TRUE(modifyGoods(id, changed));
    // Ledger rows hold their own copies of name, unit, specification and colour. All four must
    // follow the goods, with the name in its stored form (' turned into ‘).
    DataSet gl = openQuerySelect(QStringLiteral("select * from jxc_goodslist where g_sn='D1'"));
    EXPECT_EQ(gl.text("g_name"), QStringLiteral("可乐‘新"));
    EXPECT_EQ(gl.text("dw_name"), QStringLiteral("罐"));
    EXPECT_EQ(gl.text("gg_name"), QStringLiteral("500ml"));
    EXPECT_EQ(gl.text("color_name"), QStringLiteral("黑"));
    // The preset purchase price becomes the average cost.
    EXPECT_EQ(num(QStringLiteral("select g_pjjj from jxc_goods where id=?"), {id}), 10);
    // The stock quantity is not part of the change and stays at the opening 2.
    EXPECT_EQ(num(QStringLiteral("select g_kc from jxc_goods where id=?"), {id}), 2);
    // The log note records the values from before the change. Only its beginning is compared.
    EXPECT_TRUE(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1"))
                    .startsWith(QStringLiteral("修改商品，原商品信息，编号：D1，名称：可乐，规格型号：330ml。")));
    // A second change finds the stored name again.
    changed.name = QStringLiteral("可乐二");
    ASSERT_TRUE(modifyGoods(id, changed));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goodslist where g_sn='D1'")), QStringLiteral("可乐二"));
}

TEST_F(GoodsTest, CodeChangeOfAGoodsWithoutBusinessMovesUnitsBarcodesAndPicture)
{
    // The row is inserted by SQL because addGoods would also write an opening row, and that would
    // lock the code.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,dw_name,gc_sn,gc_cid,g_zhxs,g_jy) values ('E1','导入','瓶','1000',2,1,0)"));
    execSql(QStringLiteral("insert into jxc_goodstm (g_sn,g_sptm,g_tmbz) values ('E1','444','')"));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    // Pictures are stored under the goods code, so a new code means that the file has to be
    // renamed as well.
    ASSERT_TRUE(saveImageAsPicture(img, QStringLiteral("E1.jpg")));
    ASSERT_TRUE(goodsCodeEditable(QStringLiteral("E1")));
    GoodsInput in = input(QStringLiteral("E2"), QStringLiteral("导入"));
    // The id still points to the row of E1 while the card already carries E2, and that difference
    // makes this a code change.
    ASSERT_TRUE(modifyGoods(goodsId(QStringLiteral("E1")), in));
    // The barcode row refers to the goods by code, so it would be orphaned if it kept E1.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_sn from jxc_goodstm where g_sptm='444'")), QStringLiteral("E2"));
    EXPECT_TRUE(pictureExists(QStringLiteral("E2.jpg")));
    EXPECT_FALSE(pictureExists(QStringLiteral("E1.jpg")));
}

TEST_F(GoodsTest, DeleteRefusesGoodsStillNamedAndNamesTheDocument)
{
    struct Case {
        // Each statement takes the code of the goods under test as its only parameter. In the
        // jxc_plxx case that code goes in as the ingredient, and the message names the product P1
        // instead of a document.
        const char* sql;
        const char* message;
    } cases[] = {
        {"insert into jxc_jhsp (gl_djh,g_sn) values ('CJ25010110001',?)", "该商品已发生过业务，单据号：CJ25010110001 不能删除！"},
        {"insert into jxc_cgsp (gl_djh,g_sn) values ('CD25010110001',?)", "该商品已发生过业务，单据号：CD25010110001 不能删除！"},
        {"insert into jxc_kcpdsp (gl_djh,g_sn) values ('PD25010110001',?)", "该商品已发生过业务，单据号：PD25010110001 不能删除！"},
        {"insert into jxc_goodslist (gl_flag,gl_djh,g_sn) values ('xs','XS25010110001',?)", "该商品已发生过业务，单据号：XS25010110001 不能删除！"},
        {"insert into jxc_plxx (g_sn,pl_gsn) values ('P1',?)", "该商品已用于产品配料，产品编号：P1 不能删除！"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A fresh goods for each case (F1, F2 and so on) keeps the row of one case from causing
        // the refusal of the next.
        const QString sn = QStringLiteral("F%1").arg(++i);
        ASSERT_FALSE(add(input(sn, QStringLiteral("删"))).isEmpty());
        execSql(QString::fromUtf8(c.sql), {sn});
        m_prompt.clear();
        EXPECT_FALSE(deleteGoods(sn));
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message));
        // A refused delete must leave the goods row untouched.
        EXPECT_FALSE(goodsId(sn).isEmpty());
    }
    // The built-in goods is refused for what it is and needs no document. goodsDeleteRefusal
    // returns the reason as text.
    EXPECT_EQ(goodsDeleteRefusal(QStringLiteral("00000000")), QStringLiteral("该商品为系统内置商品，不能删除！"));
}

// Every table whose rows carry a goods and a document number guards the goods: a pending
// POS, exchange or production line must not lose its goods under a later posting.
TEST_F(GoodsTest, EveryDocumentLineTableOfTheSchemaRefusesDeletionNamingTheDocument)
{
    QStringList tables;
    for (const QString& name : schemaTableOrder()) {
        // The list is taken from the schema, so a new table with both g_sn and gl_djh is covered
        // without editing this test. jxc_goodslist is left out because the add already writes a
        // row there; the cases above cover it with an xs row.
        const TableDef& t = schemaTable(name);
        if (name != QLatin1String("jxc_goodslist") && t.columnIndex(QStringLiteral("g_sn")) >= 0 &&
            t.columnIndex(QStringLiteral("gl_djh")) >= 0)
            tables << name;
    }
    // If the column search found nothing, the loop below would pass without checking anything.
    // These names make sure that the list really holds the document line tables.
    for (const char* named : {"jxc_posxssp", "jxc_xshhsp", "jxc_khjhsp", "jxc_cfsp", "jxc_kbsp", "jxc_jhsp"})
        ASSERT_TRUE(tables.contains(QLatin1String(named))) << named;
    int i = 0;
    for (const QString& table : tables) {
        const QString sn = QStringLiteral("T%1").arg(++i);
        // The number is padded to five digits, so the first table gets DJ00001. A different number
        // for each table shows that the message names the right document.
        const QString djh = QStringLiteral("DJ%1").arg(i, 5, 10, QLatin1Char('0'));
        ASSERT_FALSE(add(input(sn, QStringLiteral("删") + QString::number(i))).isEmpty());
        // A table name cannot be bound as an SQL parameter, so it is put in as text, while the two
        // values are bound.
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn) values (?,?)").arg(table), {djh, sn});
        m_prompt.clear();
        EXPECT_FALSE(deleteGoods(sn)) << qPrintable(table);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该商品已发生过业务，单据号：") + djh + QStringLiteral(" 不能删除！"))
            << qPrintable(table);
        EXPECT_FALSE(goodsId(sn).isEmpty()) << qPrintable(table);
    }
}

TEST_F(GoodsTest, DeleteOfAGoodsWithOnlyItsOpeningRowRemovesEverything)
{
    // The add leaves a ledger row and a stock row behind. A ledger row flagged qc does not block
    // deletion, unlike the xs row in the refusal cases.
    GoodsInput in = input(QStringLiteral("G1"), QStringLiteral("删掉"));
    in.qcSl = 3;
    ASSERT_FALSE(add(in).isEmpty());
    // The add writes no auxiliary unit here, so without this row the later count for jxc_goodsdw
    // would be 0 whether or not the delete cleans that table.
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values ('G1','箱',6)"));
    QImage img(4, 4, QImage::Format_RGB32);
    ASSERT_TRUE(saveImageAsPicture(img, QStringLiteral("G1.jpg")));
    m_prompt.answerYes();
    ASSERT_TRUE(deleteGoods(QStringLiteral("G1")));
    for (const char* t : {"jxc_goods", "jxc_goodsdw", "jxc_goodslist", "jxc_kcsp"})
        EXPECT_EQ(num(QStringLiteral("select count(*) from %1 where g_sn='G1'").arg(QString::fromLatin1(t))), 0) << t;
    EXPECT_FALSE(pictureExists(QStringLiteral("G1.jpg")));
}

TEST_F(GoodsTest, BatchDisableFlipsEachAndPseudoGoodsStaysDisabled)
{
    ASSERT_FALSE(add(input(QStringLiteral("H1"), QStringLiteral("一"))).isEmpty());
    ASSERT_FALSE(add(input(QStringLiteral("H2"), QStringLiteral("二"))).isEmpty());
    // H2 is disabled beforehand, so a single batch shows the flip in both directions.
    setGoodsDisabled(goodsId(QStringLiteral("H2")), true);
    m_prompt.answerYes();
    // One confirmation covers the whole selection. The built-in goods may be part of it, but it is
    // passed over and not flipped to enabled.
    ASSERT_TRUE(toggleGoodsDisabled({goodsId(QStringLiteral("H1")), goodsId(QStringLiteral("H2")), goodsId(QStringLiteral("00000000"))}));
    // The flag comes back from getSqlValue as the text True or False, not as 1 or 0.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_jy from jxc_goods where g_sn='H1'")), QStringLiteral("True"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_jy from jxc_goods where g_sn='H2'")), QStringLiteral("False"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_jy from jxc_goods where g_sn='00000000'")), QStringLiteral("True"));
    m_prompt.answerNo();
    EXPECT_FALSE(toggleGoodsDisabled({goodsId(QStringLiteral("H1"))}));
}

TEST_F(GoodsTest, FixedCostReportsTheNumberSet)
{
    QList<QString> ids;
    for (const char* sn : {"I1", "I2", "I3"}) {
        ASSERT_FALSE(add(input(QString::fromLatin1(sn), QStringLiteral("定"))).isEmpty());
        ids << goodsId(QString::fromLatin1(sn));
    }
    m_prompt.answerYes();
    // The result is the number of goods changed, and the message repeats it. The two spaces after
    // the number belong to the expected text.
    EXPECT_EQ(setGoodsFixedCost(ids, true), 3);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("成功设置：3  个商品预设进价作为销售成本价。"));
    m_prompt.answerNo();
    // Answering No returns -1, which a caller can tell apart from 0 goods changed. The count below
    // confirms that all three kept the setting.
    EXPECT_EQ(setGoodsFixedCost(ids, false), -1);
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_goods where g_gdcbj<>0")), 3);
}

TEST_F(GoodsTest, SearchesMatchCodeNameMnemonicAndQuotesLiterally)
{
    ASSERT_FALSE(add(input(QStringLiteral("J1"), QStringLiteral("红牛饮料"))).isEmpty());
    ASSERT_FALSE(add(input(QStringLiteral("J2"), QStringLiteral("O'Neil 50%"))).isEmpty());
    // J3 contains "50" but no percent sign, so it would turn up below if a typed % worked as a
    // wildcard.
    ASSERT_FALSE(add(input(QStringLiteral("J3"), QStringLiteral("5000元"))).isEmpty());
    auto find = [](const QString& key) {
        // The key is upper-cased before the query is built, which is how the lower-case "hnyl" and
        // "j2" match the mnemonic HNYL and the code J2.
        const GoodsQuery q = goodsListQuery(key.toUpper(), false);
        // The order is kept apart from the base query, so the same base can be run without
        // sorting, as the count further down does.
        DataSet ds = openQuerySelect(q.base + QStringLiteral(" order by ") + q.orderBy, q.params);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text("g_sn");
        return out;
    };
    EXPECT_EQ(find(QStringLiteral("hnyl")), QStringList{QStringLiteral("J1")}); // pinyin initials
    EXPECT_EQ(find(QStringLiteral("牛")), QStringList{QStringLiteral("J1")});
    EXPECT_EQ(find(QStringLiteral("j2")), QStringList{QStringLiteral("J2")});
    EXPECT_EQ(find(QStringLiteral("50％")), QStringList{QStringLiteral("J2")}); // stored safe form
    // The mnemonic keeps the typed signs; a typed ' or % matches only itself, never as a wildcard.
    EXPECT_EQ(find(QStringLiteral("'")), QStringList{QStringLiteral("J2")});
    EXPECT_EQ(find(QStringLiteral("%")), QStringList{QStringLiteral("J2")});
    EXPECT_EQ(find(QString()).size(), 3);              // the pseudo goods stays out
    const GoodsQuery all = goodsListQuery({}, true);
    // With true as the second argument the built-in goods is listed too: the three added here plus
    // 00000000 make 4.
    EXPECT_EQ(openQuerySelect(all.base, all.params).rowCount(), 4);
    // None of the three cards had an opening quantity, so the stock total over class 1000 is 0.
    EXPECT_EQ(goodsStockTotal({}, QStringLiteral("1000")), 0);
}

} // namespace
