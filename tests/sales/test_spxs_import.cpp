// The Excel line import of sales over a workbook written by another program
// (tests/sales/data, made by make_workbooks.py): the row rules, the customer's
// price where the sheet has none, tax, cost and the lines written.
#include "salefixture.h"
#include "importsheet.h"

#include "core/lookups.h"
#include "core/navigation.h"
#include "docframe/lineimport.h"
#include "platform/modal.h"
#include "platform/workbook.h"
#include "posting/ledger.h"
#include "sales/register.h"
#include "sales/spdd.h"
#include "sales/spddkind.h"
#include "sales/spxs.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>


using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

// Sets up the state shared by the import tests below: a tax rate of 13 and one more goods, G4,
// which gets no stock row here. The long sheet test relies on G4 being refused by code as not
// existing, although the goods itself has been added. A test that needs another rate sets it in
// its own body, after SetUp has run.
class SaleImportTest : public SaleTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, since the setting and the extra goods are written on
        // top of what it prepares.
        SaleTest::SetUp();
        setXtcs("cs_tax", 13);
        addGoods(GoodsSpec{"G4", "无库存商品", 1});
    }
};

} // namespace

// Follows one workbook through the three steps of an import: read judges the rows, openPreview
// shows the verdicts, and import writes the accepted rows as sale lines. Rows 1, 2 and 8 of the
// sheet pass and the five between them are refused, so the totals 8, 5 and 3 all follow from the
// same table of verdicts.
TEST_F(SaleImportTest, RowRulesPricesTaxAndCost)
{
    auto e = newEntry();
    LineImport im(spxsKind());
    const ImportContext ctx{e->djh(), e->header.date, e->header.ckSn, e->header.partySn};
    ASSERT_TRUE(im.read(dataFileBeside(__FILE__, "sale_lines.xlsx"), ctx));
    EXPECT_EQ(im.total(), 8);
    EXPECT_EQ(im.failures(), 5);
    DataSet pv;
    // The preview is opened before import, because after it jxc_tempspxf2 is expected to hold no
    // rows of admin.
    im.openPreview(pv);
    ASSERT_EQ(pv.rowCount(), 8);
    const QPair<QString, int> expected[] = {
        {"可顺利导入", 0},   {"可顺利导入", 0},   {"商品不存在", 2},         {"商品不存在", 2},
        {"单价不能为负数", 2}, {"数量不能为空", 2}, {"数量不能为零或负数", 2}, {"可顺利导入", 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pv.textAt(i, "ts_note"), expected[i].first) << i;
        // ztv is 0 for a row that can be imported and 2 for one that is refused.
        EXPECT_EQ(int(pv.numberAt(i, "ztv")), expected[i].second) << i;
    }

    const QString msg = im.import(*e);
    EXPECT_EQ(msg, "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条");
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2 where a_name='admin'"), 0);
    // Ordering by id gives the lines in the order they were inserted, which must be the order of
    // the accepted sheet rows for want[i] to match.
    const DataSet l = openQuerySelect("select * from jxc_lsxssp where gl_djh=? and a_name='admin' order by id", {e->djh()});
    ASSERT_EQ(l.rowCount(), 3);
    struct Want {
        const char* g;
        double dj, dzl, sl, je, taxdj, taxje, zje, cbj, zcb;
        const char* bz;
    };
    // G1 at the customer's agreed 9 less 10 %, G2 found by name at 5, G2 at 100 (a discount of 0 is none);
    // 13 % tax; cost of the warehouse: G1 6, G2 3.
    const Want want[] = {{"G1", 9, 0.9, 2, 16.2, 10.17, 2.106, 18.306, 6, 12, "第一行"},
                         {"G2", 5, 1, 3, 15, 5.65, 1.95, 16.95, 3, 9, "O'Brien的货"},
                         {"G2", 100, 1, 2, 200, 113, 26, 226, 3, 6, ""}};
    for (int i = 0; i < 3; ++i) {
        const Want& w = want[i];
        EXPECT_EQ(l.textAt(i, "g_sn"), w.g) << i;
        // The first pair is spelled out because it fixes the element type for the bare braces
        // after it. For the first line, ls_je is 9 x 0.9 x 2 = 16.2, ls_taxje is 13 % of that,
        // 2.106, and ls_zje is their sum, 18.306. ls_taxdj is taken from the price before
        // discount: 9 x 1.13 = 10.17. The tolerance absorbs the rounding of such products.
        for (const auto& [col, v] : {std::pair{"ls_dj", w.dj}, {"ls_dzl", w.dzl}, {"ls_sl", w.sl}, {"ls_je", w.je},
                                     {"ls_taxdj", w.taxdj}, {"ls_taxje", w.taxje}, {"ls_zje", w.zje},
                                     {"ls_zhje", w.zje}, {"ls_cbj", w.cbj}, {"ls_cbj2", w.cbj}, {"ls_zcb", w.zcb},
                                     {"ls_cksl", w.sl}, {"ls_zsl", w.sl}, {"ls_tax", 13.0}, {"g_zhxs", 1.0}})
            EXPECT_NEAR(l.numberAt(i, col), v, 1e-9) << i << " " << col;
        EXPECT_EQ(l.textAt(i, "ls_bz"), w.bz) << i;
    }
    e->updateBottomJe();
    // The amount due is the sum of the three line amounts with tax, 261.256, not the 231.2 before
    // tax.
    EXPECT_NEAR(e->header.due, 18.306 + 16.95 + 226, 1e-9);

    // A second file read counts afresh.
    ASSERT_TRUE(im.read(dataFileBeside(__FILE__, "sale_lines.xlsx"), ctx));
    // Counts carried over from the first read would give 16 and 10 here.
    EXPECT_EQ(im.total(), 8);
    EXPECT_EQ(im.failures(), 5);
}

// Writes the import template, reads it back through the ordinary sale import and checks that its
// single sample row is accepted with price 12.5, discount 1 and quantity 10.
TEST_F(SaleImportTest, TheTemplateWrittenForTheLinkReadsBackInTheSaleLayout)
{
    const QString path = importTemplatePath(spxsKind().lineImport);
    // Removing an existing copy first means that the file read below is the one written by this
    // call, not one left by an earlier run. The result is ignored because there may be nothing to
    // remove.
    QFile::remove(path);
    ASSERT_TRUE(ensureImportTemplate(spxsKind().lineImport));
    // The sample goods, in stock in the warehouse.
    addGoods(GoodsSpec{"10000001", "示例商品", 4});
    // The sample goods needs a stock row in the entry's warehouse, otherwise its row would be
    // refused as goods that do not exist. The total cost agrees with the quantity: 50 x 4 = 200.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_zcb,kc_xssl) values ('10000001','300001',50,50,4,200,0)");
    auto e = newEntry();
    LineImport im(spxsKind());
    ASSERT_TRUE(im.read(path, {e->djh(), e->header.date, e->header.ckSn, e->header.partySn}));
    DataSet pv;
    im.openPreview(pv);
    ASSERT_EQ(pv.rowCount(), 1);
    EXPECT_EQ(int(pv.numberAt(0, "ztv")), 0);
    EXPECT_DOUBLE_EQ(pv.numberAt(0, "ts_dj"), 12.5);
    EXPECT_DOUBLE_EQ(pv.numberAt(0, "ts_dzl"), 1);
    EXPECT_DOUBLE_EQ(pv.numberAt(0, "ts_sl"), 10);
}

// Imports the same workbook with cs_spck on: the same three lines are written, but with a shipped
// quantity of 0, where the first test expects ls_cksl to equal ls_sl.
TEST_F(SaleImportTest, ShippedQuantityIsZeroWithSeparateShipping)
{
    setXtcs("cs_spck", 1);
    auto e = newEntry();
    LineImport im(spxsKind());
    ASSERT_TRUE(im.read(dataFileBeside(__FILE__, "sale_lines.xlsx"), {e->djh(), e->header.date, e->header.ckSn, e->header.partySn}));
    im.import(*e);
    // The count is checked as well because the sum below says nothing about shipping if no lines
    // were written.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?", {e->djh()}), 3);
    EXPECT_EQ(num("select sum(ls_cksl) from jxc_lsxssp where gl_djh=?", {e->djh()}), 0);
}

// Triggers the first entry of the window's menu and identifies the dialog it opens by its title.
// The modal handler stands in for the user: it notes the title and answers Rejected, so the dialog
// is not run and nothing is imported.
TEST_F(SaleImportTest, TheEntryMenuOpensTheSalesImport)
{
    clearFormRegistry();
    registerSalesForms();
    QString shown;
    const ModalHandler old = setModalHandler([&](QDialog& d) {
        if (d.objectName() == "TF_Spxs_Import")
            shown = d.windowTitle();
        return int(QDialog::Rejected);
    });
    {
        // The window lives in its own block so that it is destroyed before the previous modal
        // handler is put back and the form registry is cleared.
        TF_Spxs w;
        w.show();
        // value(0) yields a null pointer for an empty list, so a menu without entries fails the
        // check below instead of reading out of range.
        QAction* item = w.btnInOut->menu()->actions().value(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "从Excel导入商品销售单(&E)");
        item->trigger();
    }
    // The handler refers to the local string shown, so it must be replaced before that string goes
    // out of scope.
    setModalHandler(old);
    clearFormRegistry();
    EXPECT_EQ(shown, "销售单数据导入");
}

// The sales order's import: the sale's sheet, but the price must be in the
// sheet (no customer's price in its place), no tax, and order lines with
// the warehouse's cost; opened from the order window's menu.
TEST_F(SaleImportTest, SalesOrderImportTakesThreeRowsRefusingTheOneWithoutPrice)
{
    // Replaces the 13 from SetUp, so the lines below are expected with ls_tax 0, ls_taxdj equal to
    // the plain price, and ls_je equal to ls_zje.
    setXtcs("cs_tax", 0);
    // The entry and the import must be of the same kind; the order's lines are then looked up in
    // jxc_xssp, not in the sale's jxc_lsxssp.
    auto e = newEntry(spddKind());
    LineImport im(spddKind());
    const ImportContext ctx{e->djh(), e->header.date, e->header.ckSn, e->header.partySn};
    ASSERT_TRUE(im.read(dataFileBeside(__FILE__, "order_lines.xlsx"), ctx));
    EXPECT_EQ(im.total(), 3);
    EXPECT_EQ(im.failures(), 1);
    DataSet pv;
    im.openPreview(pv);
    ASSERT_EQ(pv.rowCount(), 3);
    EXPECT_EQ(pv.textAt(1, "ts_note"), "单价不能为空");
    EXPECT_EQ(int(pv.numberAt(1, "ztv")), 2);

    EXPECT_EQ(im.import(*e), "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败1条");
    const DataSet l = openQuerySelect("select * from jxc_xssp where gl_djh=? order by id", {e->djh()});
    ASSERT_EQ(l.rowCount(), 2);
    struct Want {
        const char* g;
        double dj, dzl, sl, zje, cbj, zcb;
        const char* bz;
    };
    // 9 x 2 less 10 % at G1's cost 6; G3 found by name, 2 x 5 at its cost 1.5.
    const Want want[] = {{"G1", 9, 0.9, 2, 16.2, 6, 12, "加急"}, {"G3", 2, 1, 5, 10, 1.5, 7.5, ""}};
    for (int i = 0; i < 2; ++i) {
        const Want& w = want[i];
        EXPECT_EQ(l.textAt(i, "g_sn"), w.g) << i;
        for (const auto& [col, v] :
             {std::pair{"ls_dj", w.dj}, {"ls_dzl", w.dzl}, {"ls_sl", w.sl}, {"ls_zsl", w.sl}, {"ls_cksl", w.sl},
              {"ls_zje", w.zje}, {"ls_zhje", w.zje}, {"ls_je", w.zje}, {"ls_taxdj", w.dj}, {"ls_tax", 0.0},
              {"ls_taxje", 0.0}, {"ls_cbj", w.cbj}, {"ls_zcb", w.zcb}, {"g_zhxs", 1.0}})
            EXPECT_NEAR(l.numberAt(i, col), v, 1e-9) << i << " " << col;
        EXPECT_EQ(l.textAt(i, "ls_bz"), w.bz) << i;
    }
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2 where a_name='admin'"), 0);
}

TEST_F(SaleImportTest, TheOrderWindowsMenuOpensTheOrderImport)
{
    clearFormRegistry();
    registerSalesForms();
    QString shown;
    const ModalHandler old = setModalHandler([&](QDialog& d) {
        // The menu text is the same in the sale and the order window, so the object name and title
        // are what tell the two imports apart.
        shown = d.objectName() + ":" + d.windowTitle();
        return int(QDialog::Rejected);
    });
    {
        TF_Spdd w;
        w.show();
        QAction* item = w.btnInOut->menu()->actions().value(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "从Excel导入商品销售单(&E)");
        item->trigger();
    }
    setModalHandler(old);
    clearFormRegistry();
    EXPECT_EQ(shown, "TF_Spdd_Import:销售订单数据导入");
}

// A sheet longer than a statement's list, through the sale and the sales
// order: every row staged in sheet order with its goods (stocked in the
// warehouse; by code in any letter case, else by name), price (the sale's
// the customer's where the sheet has none), discount, cost, unit and the
// verdict of its kind; a repeat is read like its first row; the importable
// rows become lines in order.
TEST_F(SaleImportTest, LongSheetStagesEveryRowInOrderWithTheVerdictsOfTheSaleAndTheOrder)
{
    const int fillers = 450;
    addFillerGoods(fillers, "300001", 2.0);

    // One sheet row with what staging should make of it. gSn, price and dzl are the expected
    // staged values, not the cells: "abc" as a price gives 0, and an empty or zero discount gives
    // 1. An empty gSn means that no goods was found.
    struct Case {
        QStringList cells; // code, name, price, discount, quantity, remark
        const char* gSn;
        double price, dzl;
        bool customerPrice; // the sale takes the customer's price
        const char *sale, *order;
    };
    const char* ok = "可顺利导入";
    // Rows with several faults pin down which verdict wins. X with price "abc" and no quantity is
    // refused for its price, and the blank row for its quantity in the sale but for its price in
    // the order; neither reports the missing goods.
    const Case cases[] = {
        {{"G1", "", "", "0.9", "2", "第一行"}, "G1", 0, 0.9, true, ok, "单价不能为空"},
        {{"g2", "", "5", "", "3", ""}, "G2", 5, 1, false, ok, ok},
        {{"", "螺母", "5", "1", "1", ""}, "G2", 5, 1, false, ok, ok},
        {{"G4", "", "5", "1", "1", ""}, "", 5, 1, false, "商品不存在", "商品不存在"}, // not stocked
        {{"G4", "垫片", "5", "1", "1", ""}, "G3", 5, 1, false, ok, ok},
        {{"G1", "", "-1", "1", "1", ""}, "G1", -1, 1, false, "单价不能为负数", "单价不能为零或负数"},
        {{"G1", "", "abc", "1", "1", ""}, "G1", 0, 1, false, "单价不是有效的数字", "单价不是有效的数字"},
        {{"G1", "", "1", "1", "", ""}, "G1", 1, 1, false, "数量不能为空", "数量不能为空"},
        {{"G1", "", "1", "1", "0", ""}, "G1", 1, 1, false, "数量不能为零或负数", "数量不能为零或负数"},
        {{"X", "", "abc", "1", "", ""}, "", 0, 1, false, "单价不是有效的数字", "单价不是有效的数字"},
        {{"", "", "", "", "", ""}, "", 0, 1, false, "数量不能为空", "单价不能为空"},
        {{"G1", "", "0", "0", "2", ""}, "G1", 0, 1, true, ok, "单价不能为零或负数"},
        {{"g2", "", "5", "", "3", ""}, "G2", 5, 1, false, ok, ok},
    };
    QList<QVariantList> sheet = sheetRowsOf(cases);
    // Every seventh filler, from index 3 on, is written in lower case, yet the preview must show
    // the code as stored. Prices rise by 1 per row, so a row staged out of place is noticed.
    for (int i = 0; i < fillers; ++i)
        sheet << QVariantList{i % 7 == 3 ? fillerGoods(i).toLower() : fillerGoods(i), QString(), 1.0 + i, 1, 1 + i % 4, QString()};
    const QString file = path("long.xlsx");
    ASSERT_TRUE(writeWorkbook(file, {"商品编号", "商品名称", "单价", "折扣", "数量", "备注"}, sheet));

    const int n = int(std::size(cases));
    for (const DocKind* kind : {&spxsKind(), &spddKind()}) {
        // The kinds are told apart by address, which relies on spxsKind() returning the same
        // object each time.
        const bool sale = kind == &spxsKind();
        SCOPED_TRACE(kind->tag.toStdString());
        auto e = newEntry(*kind);
        LineImport im(*kind);
        const ImportContext ctx{e->djh(), e->header.date, e->header.ckSn, e->header.partySn};
        ASSERT_TRUE(im.read(file, ctx));
        DataSet pv;
        im.openPreview(pv);
        ASSERT_EQ(pv.rowCount(), n + fillers);
        // Refusals are counted from the table's verdicts: 7 of the 13 cases for the sale and 9 for
        // the order. The fillers add none, so a refused filler also breaks the comparison with
        // failures().
        int refused = 0;
        QStringList wantLines;
        for (int i = 0; i < n; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(i);
            const QString note = QString::fromUtf8(sale ? c.sale : c.order);
            const bool good = note == QString::fromUtf8(ok);
            EXPECT_EQ(pv.textAt(i, "g_sn"), c.gSn);
            EXPECT_EQ(pv.textAt(i, "ts_note"), note);
            EXPECT_EQ(pv.textAt(i, "ghs_sn"), good ? "0" : "2");
            // Only the sale replaces a missing or zero price by the customer's; the order keeps 0
            // and refuses the row.
            EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_dj"),
                             sale && c.customerPrice ? textNum(getKhPrice(ctx.partySn, c.gSn)) : c.price);
            EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_dzl"), c.dzl);
            // The sale stages a cost for every row whose goods was found, even a refused one,
            // while the order does so only for accepted rows. G1 at price -1 thus has its
            // warehouse cost in the sale and 0 in the order.
            const bool costed = *c.gSn && (sale || good);
            EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_cbj"), costed ? getCkCbj(c.gSn, ctx.ckSn, ctx.date) : 0.0);
            EXPECT_EQ(pv.textAt(i, "dw_name"), *c.gSn ? "个" : "");
            // The staged row carries the sheet's remark in t_ph.
            EXPECT_EQ(pv.textAt(i, "t_ph"), c.cells[5]);
            refused += !good;
            if (good)
                wantLines << QString(c.gSn);
        }
        for (int i = 0; i < fillers; ++i) {
            // The fillers follow the cases in the sheet, so filler 0 is preview row 13.
            const int row = n + i;
            SCOPED_TRACE(fillerGoods(i).toStdString());
            EXPECT_EQ(pv.textAt(row, "g_sn"), fillerGoods(i));
            EXPECT_EQ(pv.textAt(row, "ghs_sn"), "0");
            EXPECT_EQ(pv.textAt(row, "dw_name"), "箱");
            EXPECT_EQ(pv.textAt(row, "g_sptm"), "TM" + fillerGoods(i));
            EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_dj"), 1.0 + i);
            EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_sl"), 1 + i % 4);
            EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_lsj"), 2.0);
            EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_cbj"), 0.25 * i);
            wantLines << fillerGoods(i);
        }
        EXPECT_EQ(im.failures(), refused);
        im.import(*e);
        // Comparing the whole joined list checks number and order at once: 6 + 450 lines for the
        // sale, 4 + 450 for the order.
        EXPECT_EQ(queryRows(QStringLiteral("select g_sn from %1 where gl_djh=? order by id").arg(kind->lineTable),
                            {e->djh()}),
                  wantLines.join('\n'));
        e->discardLines();
    }
}
