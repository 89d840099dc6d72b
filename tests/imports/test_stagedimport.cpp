// The position-based importer: prices, shelf locations, auxiliary units and
// both bill-of-materials imports, from workbooks written by LibreOffice.
#include "core/dataset.h"
#include "imports/stagedimport.h"
#include "importfixture.h"

using namespace velko;
using velko::test::fixture;

namespace {

// Runs StagedImport without its window against goods that are imported before each test. readFile
// checks the sheet and leaves one finding per row in result(). Prices and shelf locations are
// written by that call, while auxiliary units and both kinds of bill wait in the operator's
// staging rows until importStaged. The price column or the product is set before readFile, which
// already works with it. A refused row never stops the others, so the tests compare findings,
// counts and stored values together.
class StagedImportTest : public test::ImportTest {
protected:
    // The base set-up comes first because importGoods writes to the database it prepares. The
    // prompt is cleared so that the message of the goods import can't pass for that of the import
    // under test.
    void SetUp() override
    {
        test::ImportTest::SetUp();
        importGoods(); // 00123, 1002, 1006
        m_prompt.clear();
    }
    // Collects one field from all result rows in their order, so a whole column of findings can be
    // compared at once.
    static QStringList column(DataSet& ds, const char* field)
    {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.textAt(r, QLatin1String(field));
        return out;
    }
    // Counts the operator's rows in the two staging tables, as "first/second": "0/4" means that
    // four rows wait in jxc_tempspxf2 and none in jxc_tempspxf.
    static QString staged()
    {
        return getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf where a_name=?"), {gOperatorName}) + "/" +
               getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2 where a_name=?"), {gOperatorName});
    }
};

TEST_F(StagedImportTest, PricesWriteTheAcceptedRowsAndListEveryRow)
{
    StagedImport w(StagedKind::Price);
    // Decides which goods column the prices go to, so it must be set before readFile writes them.
    w.setPriceColumn(QStringLiteral("g_sj"));
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("prices.xlsx"))));
    // The closing message already comes from readFile, as prices have no separate import step: 5
    // rows, 2 written and 3 refused.
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条"));
    EXPECT_EQ(column(w.result(), "t_zp"), (QStringList{QStringLiteral("可顺利导入"), QStringLiteral("商品不存在"),
                                                     QStringLiteral("单价不能为负数"), QStringLiteral("单价必须为数字"),
                                                     QStringLiteral("可顺利导入")}));
    // The field carries the verdict on the row: 0 for accepted, 2 for refused.
    EXPECT_EQ(column(w.result(), "ghs_sn"), (QStringList{"0", "2", "2", "2", "0"}));
    EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goods where g_sn='00123'")), QStringLiteral("2.5"));
    EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goods where g_sn='1006'")), QStringLiteral("0"));
    // 1002 keeps the price it got in SetUp.
    EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goods where g_sn='1002'")), QStringLiteral("5"));
    // Nothing may stay staged once the prices are written.
    EXPECT_EQ(staged(), QStringLiteral("0/0"));
    // A text that is not the name of a price column throws and is not used as one.
    EXPECT_THROW(w.setPriceColumn(QStringLiteral("g_sj;drop")), DbError);
}

TEST_F(StagedImportTest, PricesBeyondTheBoundOrNoNumberAreRefused)
{
    StagedImport w(StagedKind::Price);
    w.setPriceColumn(QStringLiteral("g_sj"));
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("bounds_prices.xlsx"))));
    // Of 6 rows 3 are beyond the bound and 2 are no number. The one accepted is exactly at the
    // bound, 99999999999.99.
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入1条\r\n\r\n失败5条"));
    const QString beyond = QStringLiteral("单价超出范围"), none = QStringLiteral("单价必须为数字");
    EXPECT_EQ(column(w.result(), "t_zp"),
              (QStringList{beyond, beyond, beyond, none, none, QStringLiteral("可顺利导入")}));
    // Refused prices leave the old ones in place: 2 and 5 are the values from SetUp.
    EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goods where g_sn='00123'")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goods where g_sn='1002'")), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goods where g_sn='1006'")), QStringLiteral("99999999999.99"));
    EXPECT_EQ(test::numbersOutOfRange(), QStringList());
}

TEST_F(StagedImportTest, ShelvesAreWrittenAsTyped)
{
    StagedImport w(StagedKind::Shelf);
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("shelves.xls"))));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条"));
    // The apostrophe in the location has to arrive unchanged.
    EXPECT_EQ(value(QStringLiteral("select hj_name from jxc_goods where g_sn='1002'")), QStringLiteral("B'02"));
    // The first two rows are the accepted ones, so mid(2) leaves the two refusals.
    EXPECT_EQ(column(w.result(), "t_zp").mid(2), (QStringList{QStringLiteral("商品不存在"), QStringLiteral("库位不能为空")}));
    // Not looked up in or added to the shelf dictionary.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_hjxx where hj_name='A-01'")), QStringLiteral("0"));
}

TEST_F(StagedImportTest, AuxiliaryUnitsAreCheckedStagedThenImported)
{
    StagedImport w(StagedKind::AuxUnit);
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("auxunits.xlsx"))));
    // 7 rows read and 5 refused leave 2 for the import.
    EXPECT_EQ(w.rowsRead(), 7);
    EXPECT_EQ(w.rowsRefused(), 5);
    EXPECT_EQ(column(w.result(), "ts_note"),
              (QStringList{QStringLiteral("可顺利导入"), QStringLiteral("商品名称和编号不一致"), QStringLiteral("转换系数不能为0或1"),
                           QStringLiteral("单位不能重复"), QStringLiteral("转换系数必须为数字"), QStringLiteral("商品条码已存在"),
                           QStringLiteral("可顺利导入")}));
    // Here 1 marks the row whose name and code disagree and 2 the other refusals. Both count as
    // refused: 1 + 4 = 5.
    EXPECT_EQ(column(w.result(), "ghs_sn"), (QStringList{"0", "1", "2", "2", "2", "2", "0"}));
    // Nothing of the goods changes until the import; the unit dictionary grows.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodsdw")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_dw where dw_name='提'")), QStringLiteral("1"));
    ASSERT_TRUE(w.importStaged());
    // The message counts the whole sheet, not just the 2 rows that were still staged for writing.
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入2条\r\n\r\n失败5条"));
    EXPECT_EQ(value(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn='00123' and dw_name='箱'")), QStringLiteral("24"));
    // The sheet has no price column: the unit's price is the goods' price times the factor, here 2
    // x 24 = 48.
    EXPECT_EQ(value(QStringLiteral("select g_sj from jxc_goodsdw where g_sn='00123'")), QStringLiteral("48"));
    EXPECT_EQ(value(QStringLiteral("select g_jj from jxc_goodsdw where g_sn='1006'")), QStringLiteral("30"));
    // The new unit is also entered on the goods itself, beside its own row in jxc_goodsdw.
    EXPECT_EQ(value(QStringLiteral("select dw_name2 from jxc_goods where g_sn='1006'")), QStringLiteral("箱"));
    EXPECT_EQ(staged(), QStringLiteral("0/0"));
    // A second pass of the same sheet finds the units there.
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("auxunits.xlsx"))));
    EXPECT_EQ(w.rowsRead(), 7);
    // The 5 bad rows are refused as before, and the 2 imported ones now because their units exist.
    EXPECT_EQ(w.rowsRefused(), 7);
}

// The factor findings come in their order and each replaces the one before:
// "0" is first "0 or 1", then "zero or below", and ends as the latter.
TEST_F(StagedImportTest, AuxiliaryUnitFactorsEndWithTheirLastFinding)
{
    StagedImport w(StagedKind::AuxUnit);
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("auxfactors.xlsx"))));
    // The factor stays in the result as typed even when it is refused, so the operator can see
    // what was wrong.
    EXPECT_EQ(column(w.result(), "ts_sl").mid(0, 3), (QStringList{"0", "1", "-2"}));
    // "1" meets only the first check and keeps "0 or 1", and "-2" meets only the second. The text
    // that is no number has a finding of its own.
    EXPECT_EQ(column(w.result(), "ts_note"),
              (QStringList{QStringLiteral("转换系数不能为零或负数"), QStringLiteral("转换系数不能为0或1"),
                           QStringLiteral("转换系数不能为零或负数"), QStringLiteral("转换系数必须为数字"),
                           QStringLiteral("可顺利导入")}));
    EXPECT_EQ(column(w.result(), "ghs_sn"), (QStringList{"2", "2", "2", "2", "0"}));
    ASSERT_TRUE(w.importStaged());
    // Of the five rows only the last, with factor 2, reaches the goods.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodsdw where g_sn='1006'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn='1006'")), QStringLiteral("2"));
}

// One cell of 1e308 in each import that takes a number: its row is refused
// as beyond the bound, not taken and not called no number.
TEST_F(StagedImportTest, ANumberBeyondTheBoundRefusesItsRowInEveryImport)
{
    // 1e308 still fits a double, so it arrives as an ordinary number and the bound has to catch
    // it.
    const double huge = 1e308;
    const struct {
        StagedKind kind;
        QStringList header;
        QVariantList row;
        const char* noteField;
        const char* note;
    } cases[] = {
        {StagedKind::Price, {"商品编号", "商品名称", "单价"}, {"00123", "农夫山泉550ml", huge}, "t_zp", "单价超出范围"},
        {StagedKind::AuxUnit, {"商品编号", "商品名称", "单位", "转换系数", "条码"}, {"1006", "可乐", "箱", huge, ""},
         "ts_note", "转换系数超出范围"},
        {StagedKind::Bom, {"配料编号", "配料名称", "配料数量", "配料仓库", "备注"},
         {"00123", "农夫山泉550ml", huge, "主仓库", ""}, "ts_note", "数量超出范围"},
        {StagedKind::Boms, {"产品编号", "产品名称", "配料编号", "配料名称", "配料数量", "配料仓库", "备注"},
         {"1006", "可乐", "00123", "农夫山泉550ml", huge, "主仓库", ""}, "ts_note", "数量超出范围"},
    };
    const QString file = path(QStringLiteral("beyond.xlsx"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // The same file is written again for each case, so it must be written before that case
        // reads it.
        ASSERT_TRUE(writeWorkbook(file, c.header, {c.row}));
        StagedImport w(c.kind);
        if (c.kind == StagedKind::Price)
            w.setPriceColumn(QStringLiteral("g_sj"));
        if (c.kind == StagedKind::Bom)
            w.setProduct(QStringLiteral("1006"));
        ASSERT_TRUE(w.readFile(file));
        EXPECT_EQ(column(w.result(), c.noteField), QStringList{QString::fromUtf8(c.note)});
        // The return value is not checked, because no accepted row is waiting. What matters is
        // that no number beyond the bound was stored on either path.
        w.importStaged();
        EXPECT_EQ(test::numbersOutOfRange(), QStringList());
    }
}

TEST_F(StagedImportTest, ImportWithoutASheetSaysSo)
{
    StagedImport w(StagedKind::Bom);
    // Without a readFile there are no staged rows, so the import says so and returns false.
    EXPECT_FALSE(w.importStaged());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
}

TEST_F(StagedImportTest, OneProductBillRefusesRepeatsAndBadRows)
{
    StagedImport w(StagedKind::Bom);
    w.setProduct(QStringLiteral("1006"));
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("bom.xlsx"))));
    // Of a repeated component the first row stays accepted and the later one is refused.
    EXPECT_EQ(column(w.result(), "ts_note"),
              (QStringList{QStringLiteral("可顺利导入"), QStringLiteral("可顺利导入"), QStringLiteral("配料信息不能重复"),
                           QStringLiteral("配料编号不正确"), QStringLiteral("数量不能为零或负数"),
                           QStringLiteral("数量不能为空"), QStringLiteral("配料仓库不存在")}));
    ASSERT_TRUE(w.importStaged());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入2条\r\n\r\n失败5条"));
    // Sorted by id, the bill shows the two components in the order of the sheet.
    DataSet bill = openQuerySelect(QStringLiteral("select pl_gsn,pl_sl,ck_sn,pl_note,pl_flag from jxc_plxx where g_sn='1006' order by id"));
    ASSERT_EQ(bill.rowCount(), 2);
    EXPECT_EQ(bill.textAt(0, 0), QStringLiteral("00123"));
    EXPECT_EQ(bill.textAt(0, 1), QStringLiteral("2"));
    // The sheet names the warehouse, but the bill stores its code: 主仓库 becomes 100001.
    EXPECT_EQ(bill.textAt(0, 2), QStringLiteral("100001"));
    EXPECT_EQ(bill.textAt(0, 3), QStringLiteral("备注'一"));
    EXPECT_EQ(bill.textAt(1, 1), QStringLiteral("1.5"));
    EXPECT_EQ(bill.textAt(1, 4), QStringLiteral("1"));
    // Again: the components are on the bill now.
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("bom.xlsx"))));
    // The finding differs from the one for a repeat within the sheet: this component is on the
    // stored bill from the first import.
    EXPECT_EQ(column(w.result(), "ts_note").first(), QStringLiteral("配料信息已存在"));
}

TEST_F(StagedImportTest, ManyProductBillsFlagEveryProductCode)
{
    StagedImport w(StagedKind::Boms);
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("boms.xls"))));
    EXPECT_EQ(w.rowsRead(), 4);
    EXPECT_EQ(w.rowsRefused(), 1);
    // The flag on the product is set by readFile already, before importStaged has written any
    // bill.
    EXPECT_EQ(value(QStringLiteral("select g_tssp from jxc_goods where g_sn='00123'")), QStringLiteral("True"));
    // In the staging rows of this import dw_name holds the product's code, so the join on it gives
    // the product's name.
    EXPECT_EQ(value(QStringLiteral("select gname from (") + QStringLiteral("select c.g_name as gname from jxc_tempspxf2 a left "
                                                                           "outer join jxc_goods c on a.dw_name=c.g_sn where "
                                                                           "a.a_name=?) x limit 1"),
                    {gOperatorName}),
              QStringLiteral("可乐"));
    ASSERT_TRUE(w.importStaged());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入3条\r\n\r\n失败1条"));
    // The 3 imported rows are spread over two products: 2 for 1006 and 1 for 00123.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_plxx where g_sn='1006'")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("select pl_note from jxc_plxx where g_sn='00123'")), QStringLiteral("第二个产品"));
}

TEST_F(StagedImportTest, AnUnreadableWorkbookLeavesTheStaging)
{
    StagedImport w(StagedKind::Boms);
    ASSERT_TRUE(w.readFile(fixture(QStringLiteral("boms.xls"))));
    // The second read fails after the first has filled the staging, and it must not clear those
    // rows.
    EXPECT_FALSE(w.readFile(fixture(QStringLiteral("broken.xlsx"))));
    EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("broken.xlsx")));
    // All 4 rows of the first sheet are still staged, the refused one included.
    EXPECT_EQ(staged(), QStringLiteral("0/4"));
}

} // namespace
