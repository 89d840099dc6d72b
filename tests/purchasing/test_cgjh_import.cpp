// The Excel line import of receipts and orders, over workbooks written by another
// program (tests/purchasing/data, made by make_workbooks.py).
#include "receiptfixture.h"
#include "importsheet.h"

#include "docframe/lineimport.h"
#include "core/navigation.h"
#include "platform/grid.h"
#include "platform/workbook.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/register.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

// The fixture folder, wherever the build runs the test from.
QString dataFile(const QString& name)
{
    // The compiler may leave a relative path in __FILE__, so the folder is tried as it stands,
    // then under the working directory, then under its parent. An absolute path already matches on
    // the first try.
    const QString src = QStringLiteral(__FILE__);
    for (const QString& base : {QString(), QDir::currentPath() + "/", QDir::currentPath() + "/../"}) {
        const QFileInfo f(base + QFileInfo(src).path() + "/data/" + name);
        if (f.exists())
            return f.absoluteFilePath();
    }
    // With no match the bare name goes back, which then resolves against the working directory
    // only.
    return name;
}

} // namespace

TEST_F(ReceiptTest, LineImportStatusesAndLines)
{
    auto e = newEntry();
    // Counted before the sheet is read, so that the last check can compare against it.
    const QString goods = val("select count(*) from jxc_goods");
    LineImport im(cgjhKind());
    const ImportContext ctx{e->djh(), e->header.date, e->header.ckSn, e->header.partySn};
    ASSERT_TRUE(im.read(dataFile("receipt_lines.xlsx"), ctx));
    EXPECT_EQ(im.total(), 8);
    EXPECT_EQ(im.failures(), 5);
    DataSet pv;
    im.openPreview(pv);
    ASSERT_EQ(pv.rowCount(), 8);
    struct Row {
        QString gSn, note;
        int status;
    };
    // Status 0 marks a row that can be imported, 2 one that is refused. The five 2s agree with
    // failures() and the three 0s with the lines imported below. A refused row still carries its
    // goods code when the goods were found, as G3 does, and an empty one when they were not.
    const Row expected[] = {
        {"G1", "可顺利导入", 0},        {"G2", "可顺利导入", 0},        {"", "商品不存在", 2},
        {"G3", "单价不是有效的数字", 2}, {"G3", "数量不能为空", 2},     {"G3", "数量不能为零或负数", 2},
        {"", "商品不存在", 2},          {"G2", "可顺利导入", 0},
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pv.textAt(i, "g_sn"), expected[i].gSn) << i;
        EXPECT_EQ(pv.textAt(i, "ts_note"), expected[i].note) << i;
        EXPECT_EQ(int(pv.numberAt(i, "ztv")), expected[i].status) << i;
    }
    EXPECT_EQ(pv.textAt(0, "zt"), "✔");
    EXPECT_EQ(pv.textAt(2, "zt"), "✘");

    // Another operator holds the number: the import moves to a free one.
    const QString held = e->djh();
    // The row stands under the entry's number but another a_name, which makes the number taken.
    // `held` is a copy, so it keeps the old number after the import changes the entry's.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,a_name) values (?,'G1',1,'李四')", {held});
    EXPECT_EQ(im.import(*e), "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条");
    EXPECT_NE(e->djh(), held);
    // The number is asked of the entry again, since the import has just moved it. Ordering by id
    // gives the lines in the order they were inserted: sheet rows 0, 1 and 7.
    const DataSet lines =
        openQuerySelect("select * from jxc_jhsp where gl_djh=? and a_name='admin' order by id", {e->djh()});
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(lines.textAt(0, "g_sn"), "G1");
    EXPECT_DOUBLE_EQ(lines.numberAt(0, "jh_zje"), 20);
    EXPECT_DOUBLE_EQ(lines.numberAt(0, "jh_rksl"), 2);
    EXPECT_DOUBLE_EQ(lines.numberAt(0, "jh_dzl"), 1);
    EXPECT_EQ(lines.textAt(1, "jh_bz"), "O'Brien的货"); // the remark as written, a bound value
    EXPECT_DOUBLE_EQ(lines.numberAt(1, "jh_je"), 16.5);
    EXPECT_DOUBLE_EQ(lines.numberAt(2, "jh_dj"), 0); // empty price
    EXPECT_DOUBLE_EQ(lines.numberAt(2, "jh_sl"), 4);
    // The import clears the operator's staged rows, the refused ones included.
    EXPECT_EQ(val("select count(*) from jxc_tempspxf2 where a_name='admin'"), "0");
    // The entry's total follows the imported lines: 20 + 16.5 + 4 × 0 = 36.5.
    EXPECT_DOUBLE_EQ(e->header.due, 36.5);
    EXPECT_EQ(val("select count(*) from jxc_goods"), goods); // the quoted code changed nothing
}

TEST_F(ReceiptTest, LineImportSecondFileNothingReadAndReceivedZero)
{
    auto e = newEntry();
    LineImport im(cgjhKind());
    // Importing before any read returns the no-data message instead of a count of zero rows.
    EXPECT_EQ(im.import(*e), kImportNoData);
    const ImportContext ctx{e->djh(), e->header.date, e->header.ckSn, e->header.partySn};
    ASSERT_TRUE(im.read(dataFile("receipt_lines.xlsx"), ctx));
    ASSERT_TRUE(im.read(dataFile("receipt_lines_2.xlsx"), ctx)); // replaces the first
    EXPECT_EQ(im.total(), 1);
    EXPECT_EQ(im.failures(), 0);
    // The setting changes after the sheet was read and before it is imported, so jh_rksl has to be
    // settled at the import. With '1' the line keeps its quantity of 6 in jh_sl but starts with 0
    // in jh_rksl; in the test above jh_rksl equals the quantity.
    execSql("update jxc_xtcs set cs_sprk='1'");
    loadXtcs();
    EXPECT_EQ(im.import(*e), "导入完毕\r\n\r\n共1条记录\r\n\r\n成功导入1条\r\n\r\n失败0条");
    EXPECT_DOUBLE_EQ(num("select jh_sl from jxc_jhsp where gl_djh=?", {e->djh()}), 6);
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_jhsp where gl_djh=?", {e->djh()}), 0);
    // A file that is no workbook.
    QString error;
    EXPECT_FALSE(im.read(dataFile("make_workbooks.py"), ctx, &error));
    EXPECT_TRUE(error.startsWith(kImportNotExcel)) << error.toStdString();
    // The reader's reason follows, naming the file.
    EXPECT_TRUE(error.contains("make_workbooks.py")) << error.toStdString();
}

TEST_F(ReceiptTest, OrderLinesImportedAndTheTemplateWrittenOnce)
{
    // The order takes the same sheet into its own lines.
    DocEntry order(cgdKind());
    // The date is set before initTab, the party and ckSn after it. All of them, with the number,
    // must be in place before the import context is built from them.
    order.header.date = today();
    order.initTab();
    order.header.partySn = "200001";
    order.header.ckSn = "300001";
    LineImport im(cgdKind());
    const ImportContext ctx{order.djh(), order.header.date, order.header.ckSn, order.header.partySn};
    ASSERT_TRUE(im.read(dataFile("receipt_lines_2.xlsx"), ctx));
    EXPECT_EQ(im.import(order), "导入完毕\r\n\r\n共1条记录\r\n\r\n成功导入1条\r\n\r\n失败0条");
    const DataSet lines = openQuerySelect("select * from jxc_cgsp where gl_djh=? and a_name='admin'", {order.djh()});
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines.numberAt(0, "jh_sl"), 6);
    EXPECT_DOUBLE_EQ(lines.numberAt(0, "jh_rksl"), 6);
    EXPECT_TRUE(order.djh().startsWith("CD"));
    // The sheet is the one the receipts use, so this shows that the kind given to LineImport picks
    // the table the lines go to.
    EXPECT_EQ(val("select count(*) from jxc_jhsp"), "0");

    // The link's template: written when missing in the purchase layout, so
    // that the importer reads its sample row; an operator's own copy stays.
    const QString path = importTemplatePath(cgjhKind().lineImport);
    // A copy left by an earlier run would make the next call succeed without writing anything.
    QFile::remove(path);
    ASSERT_TRUE(ensureImportTemplate(cgjhKind().lineImport));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(importTemplatePath(cgdKind().lineImport), path);
    // The template's sample row names this code. Without the goods the row would be refused as
    // unknown and its status would be 2, not 0.
    execSql("insert into jxc_goods (g_sn,g_name,g_jy,dw_name) values ('10000001','示例商品',0,'个')");
    ASSERT_TRUE(im.read(path, ctx));
    DataSet pv;
    im.openPreview(pv);
    ASSERT_EQ(pv.rowCount(), 1);
    EXPECT_EQ(pv.textAt(0, "g_sn"), "10000001");
    EXPECT_DOUBLE_EQ(pv.numberAt(0, "ts_dj"), 12.5);
    EXPECT_DOUBLE_EQ(pv.numberAt(0, "ts_sl"), 10);
    EXPECT_EQ(int(pv.numberAt(0, "ztv")), 0);
    QFile f(path);
    // One extra byte makes the file differ in length from a freshly written template, so an
    // unchanged size after the second call shows it was not overwritten. The file is closed first
    // so that the byte is on disk when the size is taken.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
    f.close();
    const qint64 size = QFileInfo(path).size();
    EXPECT_TRUE(ensureImportTemplate(cgjhKind().lineImport));
    EXPECT_EQ(QFileInfo(path).size(), size);
}

// The wizard through its widgets: the staged rows shown with their status,
// then imported into the receipt window's entry.
TEST_F(ReceiptTest, ImportDialogShowsTheRowsAndFillsTheWindow)
{
    // The window and dialog live in the inner block, so both are destroyed before the registry is
    // cleared again at the end.
    clearFormRegistry();
    registerPurchasingForms();
    {
        TF_Cgjh w;
        w.show();
        // Declared after the window, the dialog is destroyed before it, while the window it was
        // given still exists.
        TF_Cgjh_Import d(&w); // opened by the window, as its menu does
        d.show();
        EXPECT_FALSE(d.btnNext3->isEnabled());
        d.btnOpenClick(dataFile("receipt_lines.xlsx"));
        // Must hold before the click, as Qt ignores a mouse click on a disabled button and the
        // grid would stay empty.
        ASSERT_TRUE(d.btnNext3->isEnabled());
        QTest::mouseClick(d.btnNext3, Qt::LeftButton);
        ASSERT_EQ(d.cxGrid1View->rowCount(), 8);
        EXPECT_TRUE(d.cxGrid1View->caption("zt").trimmed().isEmpty());
        EXPECT_EQ(d.cxGrid1View->visibleFields(),
                  (QStringList{"zt", "g_sn", "g_name", "dw_name", "gg_name", "ts_dj", "ts_sl", "ts_note"}));
        const QFontMetrics fm = d.cxGrid1View->view()->horizontalHeader()->fontMetrics();
        // No caption may be cut off: each column is at least as wide as its heading in the
        // header's own font.
        for (const QString& f : d.cxGrid1View->visibleFields())
            EXPECT_GE(d.cxGrid1View->columnWidth(f), fm.horizontalAdvance(d.cxGrid1View->caption(f))) << f.toStdString();
        QTest::mouseClick(d.btnImport, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条");
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(w.cxGridView->rowCount(), 3);
        EXPECT_EQ(w.tyfje->text(), "￥36.50");
        // The lines were imported but the receipt never saved, so they are dropped before the
        // window goes.
        w.entry().discardLines();
    }
    clearFormRegistry();
}

// A sheet longer than a statement's list: every row staged in sheet order
// with its goods, unit, price and verdict (the last refusal's text), codes
// in any letter case, a repeated code read like its first row, names for
// unknown codes, empty cells; the importable rows become lines in order.
TEST_F(ReceiptTest, LongSheetStagesEveryRowInOrderWithItsGoodsUnitPriceAndVerdict)
{
    const int fillers = 450;
    addFillerGoods(fillers);
    // G3 gets a unit of its own, so a row given another goods' unit shows up; G1 and G2 both have
    // 个.
    execSql("update jxc_goods set dw_name='盒' where g_sn='G3'");

    // The cells are what the sheet holds; the other members are what the preview must show for
    // that row.
    struct Case {
        QStringList cells; // code, name, price, quantity, remark
        const char *gSn, *dw, *note;
        int status;
        double price, qty;
    };
    const char* ok = "可顺利导入";
    // Row 3 has an unknown code but a known name, so it is taken as G1. Row 9 fails on goods,
    // price and quantity together and shows only the quantity's text. A price or quantity that is
    // empty or unreadable is staged as 0. Row 11 repeats row 0 and stays a row of its own.
    const Case cases[] = {
        {{"G1", "", "12.5", "3", "第一行"}, "G1", "个", ok, 0, 12.5, 3},
        {{"g3", "", "1", "2", ""}, "G3", "盒", ok, 0, 1, 2},
        {{"", "螺母", "2", "1", ""}, "G2", "个", ok, 0, 2, 1},
        {{"X1", "螺丝", "", "4", ""}, "G1", "个", ok, 0, 0, 4},
        {{"X1", "", "1", "1", ""}, "", "", "商品不存在", 2, 1, 1},
        {{"G3", "", "abc", "1", ""}, "G3", "盒", "单价不是有效的数字", 2, 0, 1},
        {{"G3", "", "1", "", ""}, "G3", "盒", "数量不能为空", 2, 1, 0},
        {{"G3", "", "1", "0", ""}, "G3", "盒", "数量不能为零或负数", 2, 1, 0},
        {{"G3", "", "1", "两个", ""}, "G3", "盒", "数量不是有效的数字", 2, 1, 0},
        {{"X1", "", "abc", "", ""}, "", "", "数量不能为空", 2, 0, 0},
        {{"", "", "", "", ""}, "", "", "数量不能为空", 2, 0, 0},
        {{"G1", "", "12.5", "3", ""}, "G1", "个", ok, 0, 12.5, 3},
    };
    QList<QVariantList> sheet = sheetRowsOf(cases);
    // Fillers 3, 10, 17 and so on are written in lower case. The price grows by 0.5 a row, so a
    // row matched to its neighbour's values is caught: filler 5 costs 2.5 with quantity 2.
    for (int i = 0; i < fillers; ++i)
        sheet << QVariantList{i % 7 == 3 ? fillerGoods(i).toLower() : fillerGoods(i), QString(), 0.5 * i, 1 + i % 4, QString()};
    auto e = newEntry();
    LineImport im(cgjhKind());
    DataSet pv;
    ASSERT_TRUE(readSheet(im, *e, sheet, pv));
    ASSERT_EQ(pv.rowCount(), int(std::size(cases)) + fillers);
    int refused = 0;
    QStringList wantLines;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(pv.textAt(i, "g_sn"), c.gSn);
        EXPECT_EQ(pv.textAt(i, "dw_name"), c.dw);
        EXPECT_EQ(pv.textAt(i, "ts_note"), QString::fromUtf8(c.note));
        EXPECT_EQ(int(pv.numberAt(i, "ztv")), c.status);
        EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_dj"), c.price);
        EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_sl"), c.qty);
        // The amount is worked out for refused rows too: row 0 gives 12.5 × 3 = 37.5, while the
        // unreadable price in row 5 gives 0.
        EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_zje"), c.price * c.qty);
        EXPECT_EQ(pv.textAt(i, "t_ph"), c.cells[4]);
        refused += c.status == 2;
        if (c.status == 0)
            wantLines << QString(c.gSn);
    }
    for (int i = 0; i < fillers; ++i) {
        // The fillers follow the 12 cases, so filler 0 is preview row 12.
        const int row = int(std::size(cases)) + i;
        SCOPED_TRACE(fillerGoods(i).toStdString());
        // Codes written in lower case come back in the spelling the goods are stored under.
        EXPECT_EQ(pv.textAt(row, "g_sn"), fillerGoods(i));
        EXPECT_EQ(pv.textAt(row, "dw_name"), "箱");
        EXPECT_EQ(pv.textAt(row, "g_sptm"), "TM" + fillerGoods(i));
        EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_dj"), 0.5 * i);
        EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_sl"), 1 + i % 4);
        EXPECT_EQ(int(pv.numberAt(row, "ztv")), 0);
        wantLines << fillerGoods(i);
    }
    EXPECT_EQ(im.total(), int(std::size(cases)) + fillers);
    EXPECT_EQ(im.failures(), refused);
    im.import(*e);
    // Comparing one joined text checks the count and the order together: 5 accepted cases and 450
    // fillers make 455 lines, with G1 three times because repeated goods are not merged.
    EXPECT_EQ(queryRows("select g_sn from jxc_jhsp where gl_djh=? order by id", {e->djh()}), wantLines.join('\n'));
}
