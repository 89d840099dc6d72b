// Goods sheets whose figures and names are formulas, saved as .xls: what the
// saving program computed is imported, as from the same sheet as .xlsx, and
// a formula the file keeps no result for refuses the file.
#include "biffbook.h"
#include "importfixture.h"

#include <QDir>

using namespace velko;
using velko::test::BiffBook;

namespace {

class XlsFormulaImportTest : public test::ImportTest {
protected:
    static double number(const QString& sql) { return value(sql).toDouble(); }
};

} // namespace

// Saved by LibreOffice from a sheet with 期初库存 =10+5, 预设进价 =0.5*3 and
// 预设售价 =E2*2 (one formula shared down the column).
TEST_F(XlsFormulaImportTest, FiguresSavedByLibreOfficeAreImported)
{
    const ImportCounts c = importGoods(QStringLiteral("goods-formulas.xls"));
    EXPECT_EQ(c.total, 3);
    EXPECT_EQ(c.imported, 3);
    const struct {
        const char* sn;
        double kc, jj, sj;
    } goods[] = {{"2001", 15, 1.5, 3}, {"2002", 5, 0.25, 0.5}, {"2003", 8, 0.3, 0.6}};
    for (const auto& g : goods) {
        SCOPED_TRACE(g.sn);
        const QString where = QStringLiteral(" from jxc_goods where g_sn='%1'").arg(QLatin1String(g.sn));
        EXPECT_DOUBLE_EQ(number("select g_kc" + where), g.kc);
        EXPECT_DOUBLE_EQ(number("select g_jj" + where), g.jj);
        EXPECT_DOUBLE_EQ(number("select g_sj" + where), g.sj);
    }
    EXPECT_DOUBLE_EQ(number("select kc_sl from jxc_kcsp where g_sn='2001' and ck_sn='100001'"), 15);
    // The opening stock also leaves a 'qc' line whose amount is stock times purchase price, 15 ×
    // 1.5 = 22.5, so it depends on both formula results.
    EXPECT_DOUBLE_EQ(number("select gl_zje from jxc_goodslist where gl_flag='qc' and g_sn='2001'"), 22.5);
}

TEST_F(XlsFormulaImportTest, FormulaNamesAreNamesAndRowsAreCounted)
{
    BiffBook b;
    const QStringList header{"商品编码", "商品名称", "单位", "期初库存", "预设进价"};
    for (int c = 0; c < header.size(); ++c)
        b.text(0, c, header.at(c));
    b.text(1, 0, "3001");
    // Tokens stand in postfix order, operands before their operator: "苹果", "汁", then the
    // concatenation. The last argument is the result kept with the formula, which has to arrive as
    // the goods name.
    b.textFormula(1, 1, BiffBook::tokStr("苹果") + BiffBook::tokStr("汁") + BiffBook::tokConcat(), "苹果汁");
    b.text(1, 2, "瓶");
    b.numberFormula(1, 3, BiffBook::tokInt(10) + BiffBook::tokInt(5) + BiffBook::tokAdd(), 15);
    b.numberFormula(1, 4, BiffBook::tokNum(0.5) + BiffBook::tokInt(3) + BiffBook::tokMul(), 1.5);
    b.text(2, 0, "3002");
    b.text(2, 1, "梨");
    b.text(2, 2, "个");
    b.number(2, 3, 5);
    b.number(2, 4, 2);
    // This row has neither a stock nor a price cell, yet it counts as a record and is imported,
    // which makes up the total of 3.
    b.text(3, 0, "3003");
    b.textFormula(3, 1, BiffBook::tokStr("香蕉"), "香蕉");
    b.text(3, 2, "个");
    const QString file = path(QStringLiteral("公式商品.xls"));
    ASSERT_TRUE(b.save(file));

    const ImportCounts c = importGoods(file);
    EXPECT_EQ(c.total, 3);
    EXPECT_EQ(c.imported, 3);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入3条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    EXPECT_EQ(value("select g_name from jxc_goods where g_sn='3001'"), QStringLiteral("苹果汁"));
    EXPECT_EQ(value("select g_name from jxc_goods where g_sn='3003'"), QStringLiteral("香蕉"));
    EXPECT_DOUBLE_EQ(number("select g_kc from jxc_goods where g_sn='3001'"), 15);
    EXPECT_DOUBLE_EQ(number("select g_jj from jxc_goods where g_sn='3001'"), 1.5);
}

// Cell indexes are zero-based, so the formula at (2, 1) is the cell the message calls B3, in row 3
// with the header as row 1. The complete row before it must not be mapped either, because the
// refusal covers the whole file.
TEST_F(XlsFormulaImportTest, AFormulaWithoutItsResultRefusesTheFileAndMapsNothing)
{
    BiffBook b;
    b.text(0, 0, "商品名称");
    b.text(0, 1, "预设进价");
    b.text(1, 0, "梨");
    b.number(1, 1, 2);
    b.text(2, 0, "苹果");
    // The tokens would join to the text 15, but the import does not work formulas out itself:
    // without a kept result it refuses.
    b.formulaWithoutResult(2, 1, BiffBook::tokStr("1") + BiffBook::tokStr("5") + BiffBook::tokConcat());
    const QString file = path(QStringLiteral("无结果.xls"));
    ASSERT_TRUE(b.save(file));

    MapImport w(MapKind::Goods);
    const QString msg = w.openFile(file);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("不能读取Excel文件：") + QDir::toNativeSeparators(file))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("第3行（单元格B3）的公式"))) << msg.toStdString();
    EXPECT_EQ(value("select count(*) from jxc_importchk where a_name=?", {gOperatorName}), QStringLiteral("0"));
}

// openpyxl saves 期初库存 =2*4, 预设进价 =0.1+0.2 and 预设售价 =E3*2 without
// their results: the .xlsx is refused as the same sheet saved as .xls is,
// in the same words, and nothing is mapped.
TEST_F(XlsFormulaImportTest, AnXlsxFormulaWithoutItsResultIsRefusedAsInAnXls)
{
    const QString xlsx = test::fixture(QStringLiteral("goods-formulas-openpyxl.xlsx"));
    BiffBook b;
    const QStringList header{"商品编码", "商品名称", "单位", "期初库存", "预设进价", "预设售价"};
    for (int c = 0; c < header.size(); ++c)
        b.text(0, c, header.at(c));
    b.text(1, 0, "2101");
    b.text(1, 1, "农夫山泉");
    b.text(1, 2, "瓶");
    b.number(1, 3, 10);
    b.number(1, 4, 1.5);
    b.number(1, 5, 3);
    b.text(2, 0, "2102");
    b.text(2, 1, "可乐");
    b.text(2, 2, "罐");
    // Index (2, 3) is D3, the same cell the .xlsx is refused for. The two causes can only be equal
    // if the formula without a result stands at the same place in both files.
    b.formulaWithoutResult(2, 3, BiffBook::tokInt(2) + BiffBook::tokInt(4) + BiffBook::tokMul());
    const QString xls = path(QStringLiteral("无结果.xls"));
    ASSERT_TRUE(b.save(xls));

    // Taking the sections from index 1 drops the text before the first blank line. That part names
    // the file, whose path differs between the two, so only the reason is compared.
    auto cause = [](const QString& msg) { return msg.section(QStringLiteral("\r\n\r\n"), 1); };
    MapImport fromXls(MapKind::Goods);
    const QString xlsMsg = fromXls.openFile(xls);
    MapImport w(MapKind::Goods);
    const QString msg = w.openFile(xlsx);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("不能读取Excel文件：") + QDir::toNativeSeparators(xlsx))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("第3行（单元格D3）的公式没有保存计算结果"))) << msg.toStdString();
    EXPECT_EQ(cause(msg), cause(xlsMsg));
    // Both files have been opened by now, so the zero covers both refusals.
    EXPECT_EQ(value("select count(*) from jxc_importchk where a_name=?", {gOperatorName}), QStringLiteral("0"));
}
