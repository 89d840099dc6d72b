// The mapping wizard's work: goods, customers and suppliers from workbooks
// written by LibreOffice, with Chinese text, codes that look like numbers,
// empty rows and cells, bad numbers and quotes.
#include "core/dataset.h"
#include "imports/importcommon.h"
#include "importfixture.h"
#include "platform/workbook.h"
#include "qtprint.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace velko;
using velko::test::fixture;

namespace {

// Runs MapImport without its window, from a workbook to the goods, customer and supplier tables.
// The usual order is openFile, which reads the sheet and proposes a mapping, then offerRows, which
// fills jxc_importdata with the rows to choose from, then run, which checks and writes the ticked
// rows. run leaves a status on the offered rows and returns counts, or an empty result if nothing
// was offered or the writing broke off. The tests with a file parameter expect the same outcome
// from .xlsx and .xls.
class MapImportTest : public test::ImportTest {};

// Reads the outcome of a run from the operator's own rows. Sorting by id gives the order in which
// they were offered, so positions count offered rows, not sheet rows: a row left out by offerRows
// has no entry here.
QStringList statuses()
{
    DataSet ds = openQuerySelect(QStringLiteral("select id_status from jxc_importdata where a_name=? order by id"),
                                 {gOperatorName});
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.textAt(r, 0);
    return out;
}

// The parameter is a fixture file name. Both formats share one set of expected values, so a
// difference in how the two are read shows up as a failure.
class GoodsFromBothFormats : public MapImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoodsFromBothFormats, ChecksWritesAndCountsEveryRow)
{
    MapImport w(MapKind::Goods);
    // openFile returns its error text, and an empty text means the workbook was read.
    ASSERT_EQ(w.openFile(fixture(QString::fromLatin1(GetParam()))), QString());
    // Captions of the catalogue map themselves; 产地 stays without a target.
    DataSet map = openQuerySelect(w.mappingSql(), w.mappingParams());
    ASSERT_EQ(map.rowCount(), 12);
    // locate moves the data set to the row it finds, and the text and flag calls that follow read
    // from that row. It therefore has to succeed before them and be repeated for the next caption.
    ASSERT_TRUE(map.locate(QStringLiteral("i_excelfield"), QStringLiteral("商品编码")));
    EXPECT_EQ(map.text(QStringLiteral("i_fieldid")), QStringLiteral("g_sn"));
    EXPECT_TRUE(map.flag(QStringLiteral("i_sele")));
    ASSERT_TRUE(map.locate(QStringLiteral("i_excelfield"), QStringLiteral("产地")));
    EXPECT_EQ(map.text(QStringLiteral("i_fieldid")), QString());
    EXPECT_FALSE(map.flag(QStringLiteral("i_sele")));

    // The row without a name is neither offered nor counted.
    EXPECT_EQ(w.offerRows(true, false, QStringLiteral("2")), 7);
    // The label is the code in brackets followed by the name. With false as the second argument of
    // offerRows the code is the sheet's own, zeros included; with true it would be a generated one
    // such as 20000001.
    EXPECT_EQ(value(QStringLiteral("select id_exceldata from jxc_importdata where a_name=? order by id limit 1"), {gOperatorName}),
              QStringLiteral("[00123]农夫山泉550ml"));

    GoodsImportOptions o;
    // The same choice as the false given to offerRows above: the sheet's codes are used.
    o.autoCode = false;
    o.classSn = QStringLiteral("1000");
    o.classCid = 2;
    o.ckSn = QStringLiteral("100001");
    o.ckName = QStringLiteral("主仓库");
    const auto c = w.run(o);
    ASSERT_TRUE(c);
    // The counts add up: 7 offered rows are 3 imported, 4 failed and 0 cancelled.
    EXPECT_EQ(c->total, 7);
    EXPECT_EQ(c->imported, 3);
    EXPECT_EQ(c->failed(), 4);
    EXPECT_EQ(c->cancelled, 0);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入3条\r\n\r\n失败4条\r\n\r\n取消导入0条"));
    // The four refusals come from different checks: a cell that is no number, a barcode repeated
    // within the sheet, a required cell left empty and a code already in use. A refusal concerns
    // its own row alone, so the seventh row is still imported.
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("导入成功"), QStringLiteral("导入成功"),
                                       QStringLiteral("导入失败,预设进价必须为数字!"),
                                       QStringLiteral("导入失败,商品条码在表格中重复!"),
                                       QStringLiteral("导入失败,单位不能为空!"),
                                       QStringLiteral("导入失败,商品编号已经存在!"), QStringLiteral("导入成功")}));
    // Codes keep their zeros; a quote in a name imports as typed.
    EXPECT_EQ(value(QStringLiteral("select g_name from jxc_goods where g_sn='00123'")), QStringLiteral("农夫山泉550ml"));
    // The name is bound as a parameter, so its apostrophe needs no escaping in the query.
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goods where g_name=?"), {QStringLiteral("王老吉's 凉茶")}),
              QStringLiteral("1002"));
    EXPECT_EQ(value(QStringLiteral("select g_bz from jxc_goods where g_sn='00123'")), QStringLiteral("含\"引号\""));
    // A barcode of 13 digits has to come back digit for digit, not rounded or in exponent form.
    EXPECT_EQ(value(QStringLiteral("select g_sptm from jxc_goods where g_sn='00123'")), QStringLiteral("6901234567890"));
    // The class is the one given in the options.
    EXPECT_EQ(value(QStringLiteral("select gc_sn from jxc_goods where g_sn='1006'")), QStringLiteral("1000"));
    // g_jm holds the initials of the name in pinyin: 可乐 is ke le, which gives KL.
    EXPECT_EQ(value(QStringLiteral("select g_jm from jxc_goods where g_sn='1006'")), QStringLiteral("KL"));
    // A refused row must leave no goods behind, not even a partly filled one.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goods where g_sn in ('1003','1004','1005')")), QStringLiteral("0"));
    // Opening stock for every imported goods, zero stock included.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='qc' and g_sn in ('00123','1002','1006')")),
              QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("select gl_zje from jxc_goodslist where g_sn='00123'")), QStringLiteral("12"));
    // The stock row is found under the warehouse code passed in the options.
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='00123' and ck_sn='100001'")), QStringLiteral("10"));
    EXPECT_EQ(value(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='1006' and ck_sn='100001'")), QStringLiteral("0"));
    // New dictionary entries.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_dw where dw_name='罐'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ggxh where gg_name='310ml'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_color where color_name='白'")), QStringLiteral("1"));
    // This comes last because the statuses read above live in the rows it deletes.
    w.clearAll();
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_importdata")), QStringLiteral("0"));
}

// The test body runs once for each name, with a newly set up fixture each time.
INSTANTIATE_TEST_SUITE_P(Formats, GoodsFromBothFormats, ::testing::Values("goods.xlsx", "goods.xls"));

// The LibreOffice goods sheet as .xls with a 预设进价 patched to NaN or
// infinity: the file is refused naming the sheet, the row and the column,
// and nothing is offered or imported.
TEST_F(MapImportTest, AnXlsPriceOfNaNOrInfinityRefusesTheFileNamingItsCell)
{
    // Row 1 holds the captions, so H2 is in the first goods row, while H9 lies further down.
    // Together they show that the whole column is checked and not just its start.
    const struct {
        const char* file;
        const char* cell;
    } cases[] = {
        {"goods-nan.xls", "工作表“goods”第2行第H列（单元格H2）的数值“NaN”不是有效的数字"},
        {"goods-inf.xls", "工作表“goods”第9行第H列（单元格H9）的数值“INF”不是有效的数字"},
    };
    for (const auto& c : cases) {
        // Both files go through the same checks, so the trace tells which one a failure belongs
        // to.
        SCOPED_TRACE(c.file);
        MapImport w(MapKind::Goods);
        const QString path = fixture(QString::fromLatin1(c.file));
        const QString msg = w.openFile(path);
        // The path appears in the message with the platform's own separators, so the expected text
        // is converted in the same way.
        EXPECT_TRUE(msg.startsWith(QStringLiteral("不能读取Excel文件：") + QDir::toNativeSeparators(path)))
            << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.cell))) << msg.toStdString();
        // The refused file must leave no rows behind to offer, not even the good ones before the
        // bad cell.
        EXPECT_EQ(w.offerRows(true, false, QStringLiteral("2")), 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_importdata")), QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goods where g_sn in ('00123','1002','1006')")),
                  QStringLiteral("0"));
    }
}

TEST_F(MapImportTest, FiguresBeyondTheBoundRefuseTheirRow)
{
    // Four rows break the bound in one figure each: purchase price, sale price, opening stock and
    // stock amount. The fifth is within it and is imported.
    const ImportCounts c = importGoods(QStringLiteral("bounds_goods.xlsx"));
    EXPECT_EQ(c.total, 5);
    EXPECT_EQ(c.imported, 1);
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("导入失败,预设进价超出范围!"),
                                       QStringLiteral("导入失败,预设售价超出范围!"),
                                       QStringLiteral("导入失败,期初库存超出范围!"),
                                       QStringLiteral("导入失败,库存金额超出范围!"), QStringLiteral("导入成功")}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goods where g_sn like '200%'")), QStringLiteral("1"));
    // The bound itself is still allowed: 99999999999.99 is stored to the last cent.
    EXPECT_EQ(value(QStringLiteral("select g_jj from jxc_goods where g_sn='2005'")), QStringLiteral("99999999999.99"));
    EXPECT_EQ(test::numbersOutOfRange(), QStringList());
}

TEST_F(MapImportTest, AutomaticCodesRiseOnlyForWrittenRowsAndUntickedRowsAreCancelled)
{
    // With generated codes the sheet's own code column no longer matters, so the row refused
    // elsewhere for an existing code is accepted here.
    MapImport w(MapKind::Goods);
    ASSERT_EQ(w.openFile(fixture(QStringLiteral("goods.xlsx"))), QString());
    ASSERT_EQ(w.offerRows(true, true, QStringLiteral("2")), 7);
    EXPECT_EQ(value(QStringLiteral("select id_exceldata from jxc_importdata where a_name=? order by id limit 1"), {gOperatorName}),
              QStringLiteral("[20000001]农夫山泉550ml"));
    // Untick the second offered row.
    const QString second = value(QStringLiteral("select id from jxc_importdata where a_name=? order by id limit 1 offset 1"),
                                 {gOperatorName});
    // Rows are ticked by their id in jxc_importdata, so this has to come after offerRows has
    // created them and before run reads the ticks.
    w.setSelected(second, false);
    // autoCode keeps its default here, and the codes checked below show that this means generated
    // ones.
    GoodsImportOptions o;
    o.classSn = QStringLiteral("1000");
    o.classCid = 2;
    o.ckSn = QStringLiteral("100001");
    o.ckName = QStringLiteral("主仓库");
    // Also refuses names that are already stored. It changes nothing in the first run but decides
    // the second.
    o.uniqueName = true;
    const auto c = w.run(o);
    ASSERT_TRUE(c);
    // Of the 7 rows 1 is cancelled and 3 are refused, which leaves 3 imported.
    EXPECT_EQ(c->total, 7);
    EXPECT_EQ(c->cancelled, 1);
    // 00123 row, 重复编码 (its code is generated) and 可乐: bad price, shared barcode and no unit refused.
    EXPECT_EQ(c->imported, 3);
    // Sorted by code, the goods appear in the order they were written. 可乐 is the last row of the
    // sheet and still gets 20000003, since the cancelled and the refused rows use up no number.
    DataSet g = openQuerySelect(QStringLiteral("select g_sn,g_name from jxc_goods where gc_sn='1000' order by g_sn"));
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.textAt(0, 0), QStringLiteral("20000001"));
    EXPECT_EQ(g.textAt(1, 0), QStringLiteral("20000002"));
    EXPECT_EQ(g.textAt(2, 0), QStringLiteral("20000003"));
    EXPECT_EQ(g.textAt(2, 1), QStringLiteral("可乐"));

    // 商品名称不允许重复: a second pass refuses every stored name.
    w.offerRows(true, true, QStringLiteral("2"));
    // The options are unchanged, so the names written by the first run now count as taken.
    const auto again = w.run(o);
    ASSERT_TRUE(again);
    // 王老吉's 凉茶 (cancelled before) and 重复条码 (its barcode twin is refused by name now) are new.
    EXPECT_EQ(again->imported, 2);
    EXPECT_TRUE(statuses().contains(QStringLiteral("导入失败,商品名称已经存在!")));
}

TEST_F(MapImportTest, EachRowNamesItsClassUnderTheRoot)
{
    MapImport w(MapKind::Goods);
    ASSERT_EQ(w.openFile(fixture(QStringLiteral("goods.xlsx"))), QString());
    // "0" takes the place of the class "2" used in the other goods tests, and the options below
    // leave the class empty as well.
    w.offerRows(true, true, QStringLiteral("0"));
    GoodsImportOptions o; // no class: each row names its own
    o.ckSn = QStringLiteral("100001");
    o.ckName = QStringLiteral("主仓库");
    const auto c = w.run(o);
    // A run that refuses all of its rows still returns counts. An empty result is kept for a run
    // that could not be carried out.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->imported, 0);
    EXPECT_EQ(statuses().first(), QStringLiteral("导入失败,商品类别不能为空!"));
}

TEST_F(MapImportTest, AFailureHalfWayLeavesNothingImportedAndSaysSo)
{
    MapImport w(MapKind::Goods);
    ASSERT_EQ(w.openFile(fixture(QStringLiteral("goods.xlsx"))), QString());
    w.offerRows(true, false, QStringLiteral("2"));
    // The stock table is gone: the first goods is written, then its stock row fails.
    execSql(QStringLiteral("alter table jxc_kcsp rename to jxc_kcsp_away"));
    // These options would import three goods if the stock table were there, so the failure comes
    // from the missing table alone.
    GoodsImportOptions o;
    o.autoCode = false;
    o.classSn = QStringLiteral("1000");
    o.classCid = 2;
    o.ckSn = QStringLiteral("100001");
    const auto c = w.run(o);
    // The table gets its name back before the first check, so a failing check can't leave the
    // database without it.
    execSql(QStringLiteral("alter table jxc_kcsp_away rename to jxc_kcsp"));
    // No counts at all, unlike a run with refused rows: the failure undoes the goods already
    // written as well.
    EXPECT_FALSE(c);
    EXPECT_TRUE(m_prompt.lastText().startsWith(QStringLiteral("导入失败，没有导入任何数据。")));
    // 00000000 is in the table without an import, so it is left out of the count.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goods where g_sn<>'00000000'")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("0"));
}

TEST_F(MapImportTest, AnUnreadableWorkbookIsNamed)
{
    MapImport w(MapKind::Goods);
    const QString msg = w.openFile(fixture(QStringLiteral("broken.xlsx")));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("不能读取Excel文件："))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("broken.xlsx")));
    // The message must not tell the operator to install anything (安装), since the cause is the file
    // itself.
    EXPECT_FALSE(msg.contains(QStringLiteral("安装")));
    // The same object is used again after a failed open, this time with a file that doesn't exist.
    // Its name has to appear in the message too.
    const QString missing = w.openFile(fixture(QStringLiteral("nowhere.xlsx")));
    EXPECT_TRUE(missing.contains(QStringLiteral("nowhere.xlsx")));
}

TEST_F(MapImportTest, NothingOfferedSaysTheTemplateIsEmpty)
{
    MapImport w(MapKind::Goods);
    // Without openFile and offerRows there are no rows for the operator, so run stops with the
    // prompt below and returns no counts.
    EXPECT_FALSE(w.run());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
}

class CustomersFromBothFormats : public MapImportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CustomersFromBothFormats, TypesZonesOpeningReceivablesAndRefusals)
{
    MapImport w(MapKind::Customer);
    ASSERT_EQ(w.openFile(fixture(QString::fromLatin1(GetParam()))), QString());
    DataSet map = openQuerySelect(w.mappingSql(), w.mappingParams());
    // 手机 matches no customer field, so it stays without a target, as 产地 does for goods.
    ASSERT_TRUE(map.locate(QStringLiteral("i_excelfield"), QStringLiteral("手机")));
    EXPECT_EQ(map.text(QStringLiteral("i_fieldid")), QString());
    // Customers need neither generated goods codes nor a class, so the other two arguments are
    // left at their defaults.
    EXPECT_EQ(w.offerRows(true), 5);
    const auto c = w.run();
    ASSERT_TRUE(c);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入3条\r\n\r\n失败2条\r\n\r\n取消导入0条"));
    // The bad amount and the existing name are refused one after the other, and the row after them
    // is still imported.
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("导入成功"), QStringLiteral("导入成功"),
                                       QStringLiteral("导入失败,期初应收必须为数字!"),
                                       QStringLiteral("导入失败,客户已经存在!"), QStringLiteral("导入成功")}));
    // The customer's code is not known in advance, so it is looked up by name and used in the
    // queries below. With an empty code those would find nothing, hence the assert.
    const QString obrien = value(QStringLiteral("select kh_sn from jxc_khxx where kh_name=?"), {QStringLiteral("O'Brien 贸易")});
    ASSERT_FALSE(obrien.isEmpty());
    EXPECT_EQ(value(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=?"), {obrien}), QStringLiteral("1001"));
    EXPECT_EQ(value(QStringLiteral("select ck_name from jxc_khxx where kh_sn=?"), {obrien}), QStringLiteral("所有仓库"));
    // An opening receivable is written twice: as the customer's balance in jxc_ysyfk and as an
    // entry with its own note in jxc_ysyfk_dj.
    EXPECT_EQ(value(QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh=?"), {obrien}), QStringLiteral("150.5"));
    EXPECT_EQ(value(QStringLiteral("select k_note from jxc_ysyfk_dj where k_ghskh=?"), {obrien}), QStringLiteral("导入时应收款"));
    EXPECT_EQ(value(QStringLiteral("select kt_name from jxc_khxx where kh_name='示例客户二'")), QStringLiteral("零售客户"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk a,jxc_khxx b where a.k_ghskh=b.kh_sn and "
                                   "b.kh_name='示例客户二'")),
              QStringLiteral("0"));
    // LibreOffice stores the typed 0.00 as the number 0, which reads "0": no opening rows.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ysyfk_dj a,jxc_khxx b where a.k_ghskh=b.kh_sn and "
                                   "b.kh_name='零金额'")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_zone where z_name='华东'")), QStringLiteral("1"));
    // The customer refused for its opening amount is not stored without it either.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_khxx where kh_name='坏金额客户'")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Formats, CustomersFromBothFormats, ::testing::Values("customers.xlsx", "customers.xls"));

// A note of 5,000 characters in a customer sheet is kept to the 200 its
// column holds, as the customer card keeps it.
TEST_F(MapImportTest, ACustomersLongNoteIsKeptToItsColumn)
{
    // The running number makes the pieces of the note differ, so text cut at the wrong end or
    // place would not match. The loop overshoots a little and truncate brings the note to exactly
    // 5,000.
    QString note;
    for (int i = 0; note.size() < 5000; ++i)
        note += QStringLiteral("备注%1；").arg(i);
    note.truncate(5000);
    // The directory and the workbook in it are deleted when dir goes out of scope, so it has to
    // outlive openFile.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.xlsx"));
    ASSERT_TRUE(writeWorkbook(file, {QStringLiteral("客户名称"), QStringLiteral("备注")},
                              {QVariantList{QStringLiteral("长备注客户"), note}}));
    MapImport w(MapKind::Customer);
    ASSERT_EQ(w.openFile(file), QString());
    EXPECT_EQ(w.offerRows(true), 1);
    const auto c = w.run();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->imported, 1);
    EXPECT_EQ(value(QStringLiteral("select kh_note from jxc_khxx where kh_name=?"), {QStringLiteral("长备注客户")}),
              note.left(200));
}

// A name or note whose cut to its column (128, 200) falls inside a character
// of two code units keeps the text before that character whole.
TEST_F(MapImportTest, PartiesTextsAreCutBeforeACharacterOfTwoCodeUnits)
{
    // This character lies beyond U+FFFF, so a QString holds it as two code units, a surrogate
    // pair.
    const QString face = QStringLiteral("\U0001F600");
    // The pair takes units 128 and 129, so a plain cut to 128 would keep its first half alone. The
    // pair has to go as a whole, which leaves 127 units. The note works the same way: 199 units,
    // the pair at 200 and 201, and 199 left after the cut to 200.
    const QString name = QString(127, u'名') + face + QStringLiteral("尾");
    const QString note = QString(199, u'注') + face + QStringLiteral("尾");
    // One workbook serves both kinds, as it has a name column for each of them; the other kind's
    // column is simply not used.
    const struct {
        MapKind kind;
        const char* nameCaption;
        const char* table;
        const char* p;
    } cases[] = {{MapKind::Customer, "客户名称", "jxc_khxx", "kh_"}, {MapKind::Supplier, "供货商名称", "jxc_ghsxx", "ghs_"}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("parties.xlsx"));
    ASSERT_TRUE(writeWorkbook(file, {QStringLiteral("客户名称"), QStringLiteral("供货商名称"), QStringLiteral("备注")},
                              {QVariantList{name, name, note}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        MapImport w(c.kind);
        ASSERT_EQ(w.openFile(file), QString());
        EXPECT_EQ(w.offerRows(true), 1);
        const auto done = w.run();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->imported, 1);
        // The row is found by the start of its note, because the name is itself under test.
        // Joining both texts with a bar checks them in one comparison.
        const QString sql = QStringLiteral("select %1name||'|'||%1note from %2 where %1note like ?")
                                .arg(QLatin1String(c.p), QLatin1String(c.table));
        EXPECT_EQ(value(sql, {QStringLiteral("注%")}), QString(127, u'名') + "|" + QString(199, u'注'));
    }
}

TEST_F(MapImportTest, SuppliersAddTheirTypeOnceAndAnOpeningPayable)
{
    MapImport w(MapKind::Supplier);
    ASSERT_EQ(w.openFile(fixture(QStringLiteral("suppliers.xlsx"))), QString());
    EXPECT_EQ(w.offerRows(true), 2);
    const auto c = w.run();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->imported, 2);
    // Two suppliers are imported, but the type must be in the dictionary exactly once.
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_ghstype where gt_name='五金'")), QStringLiteral("1"));
    const QString a = value(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_name=?"), {QStringLiteral("供货商'A")});
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(value(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {a}), QStringLiteral("200"));
    // The inner query reads k_type from the supplier's own row, so the check is about the note and
    // doesn't depend on a fixed type value.
    EXPECT_EQ(value(QStringLiteral("select k_note from jxc_ysyfk where k_ghskh=? and k_type=?"),
                    {a, value(QStringLiteral("select k_type from jxc_ysyfk where k_ghskh=?"), {a})}),
              QStringLiteral("导入时应付款"));
}

TEST(ImportCommon, NumberCellsAreStrict)
{
    // Spaces around a number are accepted, and so is an exponent. Grouping or decimal commas,
    // units, hexadecimal and the words nan and inf are not. The bound of 99999999999.99 is
    // included on both sides, and -1e12 is already past it.
    const std::pair<const char*, bool> cases[] = {{"12", true},  {"-0.5", true}, {" 3.25 ", true}, {"1e3", true},
                                                  {"", false},   {"abc", false}, {"1,5", false},   {"12元", false},
                                                  {"十元", false}, {"0x10", false}, {"nan", false},   {"inf", false},
                                                  {"99999999999.99", true}, {"-99999999999.99", true},
                                                  {"1e308", false}, {"99999999999999999999", false},
                                                  {"-1e12", false}, {"1e999", false}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(cellNumber(QString::fromUtf8(text)), number) << text;
    // Beyond the bound, not merely no number.
    for (const char* text : {"1e308", "99999999999999999999", "-1e12", "1e999"})
        EXPECT_TRUE(cellBeyondRange(QString::fromLatin1(text))) << text;
    // The word inf is no number at all, whereas 1e999 above is a number too large even for a
    // double, so the two must be told apart. 12 is a number within the bound.
    for (const char* text : {"abc", "nan", "inf", "", "12"})
        EXPECT_FALSE(cellBeyondRange(QString::fromLatin1(text))) << text;
}

} // namespace
