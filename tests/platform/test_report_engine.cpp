/*
 * Drives the report engine from template to result and checks laid-out pages, plain text, PDF
 * files, the preview window and barcodes. Helpers build a template of bands and a table of
 * numbered goods; a test gives both to a Report, sets variables and renders. The Report receives a
 * table's address, so the table must be alive whenever it renders, and later changes to the table
 * show in the next rendering. Output hooks and modal handlers outlast a single Report, so a test
 * that sets one puts the old one back. The PDF tests need the pdftotext program.
 */
#include "platform/barcode.h"
#include "barcodereader.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_preview.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace velko::report;

namespace {

// Places the object at the top of its band; a test that wants several lines in one band moves the
// rectangle down itself. The default height of 6 fills the 6 mm bands used below.
ReportObject textObj(double x, double w, const QString& text, double h = 6)
{
    ReportObject o;
    o.rect = QRectF(x, 0, w, h);
    o.text = text;
    return o;
}

// The dataset name matters for a detail band, which repeats once per row of it; the other bands
// here leave it empty.
ReportBand band(BandType t, double h, QVector<ReportObject> objs, const QString& ds = {})
{
    ReportBand b;
    b.type = t;
    b.height = h;
    b.dataset = ds;
    b.objects = std::move(objs);
    return b;
}

// A small page: 100 mm high with 10 mm margins leaves room for a few rows.
ReportTemplate smallList()
{
    ReportTemplate t;
    t.title = QStringLiteral("测试单");
    t.pageWidth = 150;
    t.pageHeight = 100;
    // The title takes 10 mm on the first page only, which is why that page holds fewer rows than
    // the next.
    t.bands << band(BandType::Title, 10, {textObj(0, 130, QStringLiteral("[comName]采购单"))});
    t.bands << band(BandType::PageHeader, 6, {textObj(0, 130, QStringLiteral("单号:[djh]"))});
    t.bands << band(BandType::ColumnHeader, 6, {textObj(0, 40, QStringLiteral("名称")), textObj(40, 30, QStringLiteral("金额"))});
    // Text after the bar inside a field is its number mask: 1000.5 under #,0.00 prints as
    // 1,000.50. The three cells lie side by side, and the text output separates them with tabs.
    t.bands << band(BandType::Detail, 6,
                    {textObj(0, 10, QStringLiteral("[Line#]")), textObj(10, 30, QStringLiteral("[Q.g_name]")),
                     textObj(40, 30, QStringLiteral("[Q.je|#,0.00]"))},
                    QStringLiteral("Q"));
    // The totals run over the whole dataset, not over the rows of the last page.
    t.bands << band(BandType::Summary, 6, {textObj(0, 130, QStringLiteral("合计:[SUM(Q.je)|#,0.00] 共[COUNT(Q)]行"))});
    // The number of pages is known only after all rows have been broken into pages, yet the first
    // footer must already print it.
    t.bands << band(BandType::PageFooter, 6, {textObj(0, 130, QStringLiteral("第[Page#]页/共[TotalPages#]页"))});
    return t;
}

// One detail band of automatic columns over the dataset "list".
ReportTemplate autoList()
{
    // No page size or band height is set, so the template's own defaults apply; tests that count
    // rows per page set the page height themselves.
    ReportTemplate t;
    ReportBand b;
    b.type = BandType::Detail;
    b.dataset = QStringLiteral("list");
    b.autoColumns = true;
    t.bands << b;
    return t;
}

// Row i holds the name with i appended and the amount 1000.5 * i. These amounts are exact in
// binary, so sums compare without rounding noise. With n = 0 the table has its columns but no
// rows.
ReportTable goods(int n)
{
    ReportTable d({QStringLiteral("g_name"), QStringLiteral("je")});
    for (int i = 1; i <= n; ++i)
        d.addRow({QStringLiteral("商品%1").arg(i), 1000.5 * i});
    return d;
}

} // namespace

TEST(ReportEngine, VariablesPrintAsTypedNotAsExpressions)
{
    Report r;
    ReportTemplate t = smallList();
    r.setTemplate(t);
    ReportTable d = goods(1);
    r.setDataSet(QStringLiteral("Q"), &d);
    // The value holds quotes and a bracketed field name. Both must come out untouched: a
    // substituted value is not scanned again, or [djh] would turn into the order number.
    r.setVariable(QStringLiteral("comName"), QStringLiteral("O'Brien \"百货\" [djh]"));
    // Set in capitals but read in small letters by the template and by variable() below, so names
    // match without regard to case.
    r.setVariable(QStringLiteral("DJH"), QStringLiteral("CJ26121510001"));
    const QString text = r.text();
    EXPECT_TRUE(text.contains(QStringLiteral("O'Brien \"百货\" [djh]采购单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("单号:CJ26121510001")));
    EXPECT_EQ(r.variable(QStringLiteral("djh")), QStringLiteral("CJ26121510001"));
}

TEST(ReportEngine, RowsBreakIntoPagesWithHeadersFootersAndTotals)
{
    Report r;
    r.setTemplate(smallList());
    // Page 1 has 80 - 10 - 6 - 6 - 6 = 52 mm for rows of 6 mm, so 8 fit. Later pages have no title
    // and 62 mm, so 10 fit. Twenty rows split 8 + 10 + 2, and the summary follows on page 3.
    ReportTable d = goods(20);
    r.setDataSet(QStringLiteral("Q"), &d);
    const RenderedReport out = r.render();
    // First page: 80 mm of room minus title, headers and footer: 8 rows.
    ASSERT_EQ(out.pages.size(), 3);
    // The text output puts a form feed on a line of its own between pages, so three pages give two
    // separators.
    const QStringList pages = out.toText().split(QStringLiteral("\n\f\n"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("采购单")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("采购单")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("名称\t金额")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1页/共3页").arg(i + 1))) << pages[i].toStdString();
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1\t商品1\t1,000.50")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("20\t商品20\t20,010.00")));
    // The sum is 1000.5 * (1 + 2 + ... + 20) = 1000.5 * 210 = 210,105.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("合计:210,105.00 共20行")));
    // Every row printed exactly once.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(out.toText().count(QStringLiteral("\t商品%1\t").arg(i)), 1) << i;
}

TEST(ReportEngine, BlankRowsCarryNoLineNumber)
{
    Report r;
    r.setTemplate(smallList());
    ReportTable d = goods(2);
    // A row of null values is kept and counted, so COUNT gives 3, but it takes no line number.
    d.addRow({QVariant(), QVariant()});
    r.setDataSet(QStringLiteral("Q"), &d);
    const QString text = r.text();
    EXPECT_TRUE(text.contains(QStringLiteral("2\t商品2\t2,001.00")));
    // If the blank row were numbered, its line would hold nothing but the 3.
    EXPECT_FALSE(text.contains(QStringLiteral("\n3\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("共3行")));

    // Blank rows sorted before the lines leave the lines numbered from 1.
    ReportTable first({QStringLiteral("g_name"), QStringLiteral("je")});
    first.addRow({QVariant(), QVariant()});
    first.addRow({QVariant(), QVariant()});
    first.addRow({QStringLiteral("商品7"), 5.0});
    r.setDataSet(QStringLiteral("Q"), &first);
    EXPECT_TRUE(r.text().contains(QStringLiteral("\n1\t商品7\t5.00"))) << r.text().toStdString();
}

TEST(ReportEngine, EmptyDatasetAndMissingValues)
{
    Report r;
    r.setTemplate(smallList());
    ReportTable d = goods(0);
    r.setDataSet(QStringLiteral("Q"), &d);
    const RenderedReport out = r.render();
    // A dataset without rows still gives one page, with its sum printed as 0.00 and its count as
    // 0.
    ASSERT_EQ(out.pages.size(), 1);
    EXPECT_TRUE(out.toText().contains(QStringLiteral("合计:0.00 共0行")));
    EXPECT_TRUE(out.toText().contains(QStringLiteral("单号:\n")) || out.toText().contains(QStringLiteral("单号:")));
}

TEST(ReportEngine, MasksZerosAndFallbacks)
{
    ReportTemplate t;
    // The mask can sit on the object, as here, or inside the field after a bar, as in the last
    // object.
    ReportObject a = textObj(0, 50, QStringLiteral("[n]"));
    a.mask = QStringLiteral("0.00");
    ReportObject b = textObj(0, 50, QStringLiteral("<[z]>"));
    // Each object gets its own top, so that the text output puts it on a line of its own, ordered
    // from top to bottom.
    b.rect.moveTop(10);
    b.hideZeros = true;
    ReportObject c = textObj(0, 50, QStringLiteral("[bTitle??默认标题]"));
    c.rect.moveTop(20);
    ReportObject e = textObj(0, 50, QStringLiteral("[word|0.00]"));
    e.rect.moveTop(30);
    t.bands << band(BandType::Title, 40, {a, b, c, e});
    Report r;
    r.setTemplate(t);
    // As a double 2.675 lies slightly below its decimal value, and plain rounding would print
    // 2.67. The expected 2.68 demands rounding half up on the decimal digits.
    r.setVariable(QStringLiteral("n"), QStringLiteral("2.675"));
    r.setVariable(QStringLiteral("z"), QStringLiteral("0"));
    r.setVariable(QStringLiteral("word"), QStringLiteral("壹佰元整"));
    EXPECT_EQ(r.text(), QStringLiteral("2.68\n<>\n默认标题\n壹佰元整"));
    r.setVariable(QStringLiteral("bTitle"), QStringLiteral("供货商采购业务单据表"));
    EXPECT_TRUE(r.text().contains(QStringLiteral("供货商采购业务单据表")));
    // A chain of fallbacks: the first variable that is not empty.
    ReportTemplate chain;
    chain.bands << band(BandType::Title, 10, {textObj(0, 50, QStringLiteral("[bTitle??title??表]"))});
    Report rc;
    rc.setTemplate(chain);
    // Neither variable is set yet, so the last part of the chain prints as literal text.
    EXPECT_EQ(rc.text(), QStringLiteral("表"));
    rc.setVariable(QStringLiteral("title"), QStringLiteral("商品信息表"));
    EXPECT_EQ(rc.text(), QStringLiteral("商品信息表"));
}

TEST(ReportEngine, AutoColumnsUseCaptionsAndSkipUncaptionedFields)
{
    ReportTemplate t = autoList();
    // The second list gives the captions by position. The empty one leaves id out of the print,
    // together with its cells and its footer text.
    ReportTable d({QStringLiteral("id"), QStringLiteral("g_name"), QStringLiteral("sl")},
                  {QString(), QStringLiteral("商品名称"), QStringLiteral("数量")});
    d.addRow({7, QStringLiteral("螺丝"), 2.5});
    d.addRow({8, QStringLiteral("螺母"), 3.0});
    Report r;
    r.setTemplate(t);
    r.setDataSet(QStringLiteral("other name"), &d); // single dataset: used whatever its name
    EXPECT_EQ(r.text(), QStringLiteral("商品名称\t数量\n螺丝\t2.50\n螺母\t3.00"));

    // The grid's footer becomes a totals row under the last row, its texts
    // printed as they stand; a row on its own page repeats the column heads.
    d.setFooters({QStringLiteral("9"), QStringLiteral("合计[2]"), QStringLiteral("5.50")});
    EXPECT_EQ(r.text(), QStringLiteral("商品名称\t数量\n螺丝\t2.50\n螺母\t3.00\n合计(2)\t5.50"));
    ReportTemplate shortPage = t;
    // Room for exactly three rows: the column heads and two goods fill the page, and the totals
    // row moves to a second one.
    shortPage.pageHeight = shortPage.marginTop + shortPage.marginBottom + 3 * t.bands.first().height;
    r.setTemplate(shortPage);
    EXPECT_EQ(r.text(), QStringLiteral("商品名称\t数量\n螺丝\t2.50\n螺母\t3.00\n\f\n商品名称\t数量\n合计(2)\t5.50"));
}

// A banded grid prints its bands over their columns: one cell per run of a
// band's columns, exactly as wide as they are; a column under no band
// keeps its caption across both header rows; a new page repeats both rows.
TEST(ReportEngine, AutoColumnsPrintTheGridsBandsOverTheirColumns)
{
    ReportTemplate t = autoList();
    t.pageWidth = 150;
    // Five goods split 3 + 2 over two pages, each starting with both header rows.
    t.pageHeight = 20 + 5 * 6; // margins, two header rows and three rows
    ReportTable d({QStringLiteral("g_name"), QStringLiteral("qc_sl"), QStringLiteral("qc_je"), QStringLiteral("rk_sl"),
                   QStringLiteral("rk_je"), QStringLiteral("note")},
                  {QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("数量"),
                   QStringLiteral("金额"), QStringLiteral("备注")});
    // One entry per column; equal neighbours form a run that prints as a single cell, and the
    // empty last entry puts the column under no band.
    d.setBands({QStringLiteral("商品"), QStringLiteral("上期结存"), QStringLiteral("上期结存"), QStringLiteral("本期入库"),
                QStringLiteral("本期入库"), QString()});
    for (int i = 1; i <= 5; ++i)
        d.addRow({QStringLiteral("螺丝%1").arg(i), i, 2.5 * i, 1, 2.5, QString()});
    Report r;
    r.setTemplate(t);
    r.setDataSet(QStringLiteral("list"), &d);
    const RenderedReport out = r.render();
    ASSERT_EQ(out.pages.size(), 2);
    const QStringList pages = out.toText().split(QStringLiteral("\n\f\n"));
    // The uncaptioned top row lists the three bands and the unbanded column's caption, which is
    // therefore absent from the second row.
    for (const QString& page : pages)
        EXPECT_TRUE(page.startsWith(QStringLiteral("商品\t上期结存\t本期入库\t备注\n名称\t数量\t金额\t数量\t金额\n")))
            << page.toStdString();
    // Finds the rectangle of the nth item with this text on the first page, counting from 0,
    // because a caption such as 数量 occurs under two bands. The count goes down on matching items
    // only. If none is found, the test is marked failed and an empty rectangle lets it go on.
    auto item = [&](const QString& text, int nth = 0) -> QRectF {
        for (const RenderedItem& it : out.pages[0].items)
            if (it.text == text && nth-- == 0) return it.object.rect;
        ADD_FAILURE() << text.toStdString();
        return {};
    };
    const QRectF band = item(QStringLiteral("上期结存"));
    const QRectF qty = item(QStringLiteral("数量")), amount = item(QStringLiteral("金额"));
    // The band starts with its first column and ends with its last, and its lower edge is the
    // upper edge of their captions.
    EXPECT_DOUBLE_EQ(band.left(), qty.left());
    EXPECT_DOUBLE_EQ(band.right(), amount.right());
    EXPECT_DOUBLE_EQ(band.bottom(), qty.top());
    EXPECT_DOUBLE_EQ(item(QStringLiteral("本期入库")).left(), item(QStringLiteral("数量"), 1).left());
    const QRectF note = item(QStringLiteral("备注"));
    // A column under no band spans the height of both header rows.
    EXPECT_DOUBLE_EQ(note.top(), band.top());
    EXPECT_DOUBLE_EQ(note.bottom(), qty.bottom());

    // Without bands the header stays one row.
    d.setBands({});
    EXPECT_TRUE(r.text().startsWith(QStringLiteral("名称\t数量\t金额\t数量\t金额\t备注\n螺丝1"))) << r.text().toStdString();
}

// A grid hands its cells over as the texts it shows ("￥2.50"): their columns
// print aligned as the grid shows them, numbers right under right-aligned sums.
TEST(ReportEngine, AutoColumnsAlignAsTheGridShowsThem)
{
    ReportTemplate t = autoList();
    ReportTable d({QStringLiteral("g_name"), QStringLiteral("je"), QStringLiteral("sl")});
    d.setFooters({QStringLiteral("合计"), QStringLiteral("￥5.00"), QStringLiteral("3")});
    d.addRow({QStringLiteral("螺丝"), QStringLiteral("￥2.50"), 1});
    d.addRow({QStringLiteral("螺母"), QStringLiteral("￥2.50"), 2});
    Report r;
    r.setTemplate(t);
    r.setDataSet(QStringLiteral("list"), &d);
    // Renders anew on each call, so alignments set on the table in between take effect. Only the
    // horizontal part is compared, because the vertical flags would make the values differ.
    auto alignOf = [&](const QString& text) -> Qt::Alignment {
        // value(0) returns a copy of the page, or an empty page if there is none, and the loop
        // keeps that copy alive after the rendered report is gone.
        for (const RenderedItem& it : r.render().pages.value(0).items)
            if (it.text == text) return it.object.align & Qt::AlignHorizontal_Mask;
        ADD_FAILURE() << text.toStdString();
        return {};
    };
    // Told nothing, the engine puts numbers right and texts left.
    EXPECT_EQ(alignOf(QStringLiteral("￥5.00")), Qt::AlignLeft);
    // The 3 is the footer of the last column; its rows hold 1 and 2, so the text is found just
    // once.
    EXPECT_EQ(alignOf(QStringLiteral("3")), Qt::AlignRight);
    // One alignment per column, and it overrides the engine's own choice both ways: the money
    // texts move right and the numbers move left. The footer follows its column.
    d.setAlignments({Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft});
    EXPECT_EQ(alignOf(QStringLiteral("螺丝")), Qt::AlignLeft);
    EXPECT_EQ(alignOf(QStringLiteral("￥5.00")), Qt::AlignRight);
    EXPECT_EQ(alignOf(QStringLiteral("3")), Qt::AlignLeft);
    // Counting the matches makes sure that both rows were seen; the check inside the loop alone
    // would also pass if no cell matched.
    int right = 0;
    for (const RenderedItem& it : r.render().pages.value(0).items)
        if (it.text == QStringLiteral("￥2.50")) {
            EXPECT_TRUE(it.object.align.testFlag(Qt::AlignRight));
            ++right;
        }
    EXPECT_EQ(right, 2);
}

TEST(ReportEngine, TemplateFilesRoundTripAndErrors)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.fr3"));
    saveTemplateFile(smallList(), file);
    Report a, b;
    a.setTemplate(smallList());
    b.loadFromFile(file);
    ReportTable d = goods(12);
    a.setDataSet(QStringLiteral("Q"), &d);
    b.setDataSet(QStringLiteral("Q"), &d);
    // Both reports get the same print time, so the moment of rendering cannot make their texts
    // differ.
    const QDateTime when(QDate(2026, 12, 15), QTime(8, 0));
    a.setPrintTime(when);
    b.setPrintTime(when);
    EXPECT_EQ(a.text(), b.text());
    EXPECT_EQ(b.reportTemplate().pageHeight, 100);

    Report c;
    try {
        c.loadFromFile(dir.filePath(QStringLiteral("missing.fr3")));
        FAIL() << "no error for a missing template";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.fr3")));
    }
    // Three kinds of refusal: valid JSON of another format, text that is not JSON, and the right
    // format with an unknown band type.
    EXPECT_THROW(parseTemplate("{\"format\":\"other\"}"), ReportError);
    EXPECT_THROW(parseTemplate("not json"), ReportError);
    EXPECT_THROW(parseTemplate("{\"format\":\"velko-report\",\"bands\":[{\"type\":\"nope\"}]}"), ReportError);
    // The failed load left this report without a template, and rendering without one is an error
    // as well.
    EXPECT_THROW(c.render(), ReportError);

    // The designer opens a missing file as an empty page; a broken one is
    // refused as a print refuses it, so that nothing is saved over it; a
    // good file it opens as it is.
    bool read = true;
    // The flag starts as true, so the false below must come from the call. The new page takes its
    // title from the file name without its extension.
    const ReportTemplate empty = loadTemplateForDesign(dir.filePath(QStringLiteral("missing.fr3")), &read);
    EXPECT_FALSE(read);
    EXPECT_TRUE(empty.bands.isEmpty());
    EXPECT_EQ(empty.title, QStringLiteral("missing"));
    const QString broken = dir.filePath(QStringLiteral("broken.fr3"));
    {
        // The inner scope closes the file, so its bytes are on disk before the template is loaded.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not a template");
    }
    // Raised again because the missing file lowered it; the flag must also be false when the load
    // ends in an exception.
    read = true;
    try {
        loadTemplateForDesign(broken, &read);
        ADD_FAILURE() << "a broken template opened for design";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("broken.fr3"))) << e.message().toStdString();
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(loadTemplateForDesign(file, &read).bands.size(), smallList().bands.size());
    EXPECT_TRUE(read);
}

TEST(ReportEngine, PdfHoldsTheTextsAndPages)
{
    QTemporaryDir dir;
    Report r;
    ReportTemplate t = smallList();
    ReportObject bc;
    bc.kind = ObjectKind::Barcode;
    bc.rect = QRectF(80, 0, 50, 10);
    bc.text = QStringLiteral("[djh]");
    // Band 1 is the page header, so the barcode is drawn on every page.
    t.bands[1].objects << bc;
    r.setTemplate(t);
    ReportTable d = goods(20);
    r.setDataSet(QStringLiteral("Q"), &d);
    r.setVariable(QStringLiteral("comName"), QStringLiteral("维克商贸"));
    r.setVariable(QStringLiteral("djh"), QStringLiteral("CJ26121510001"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    r.exportPdf(pdf);
    QProcess p;
    // The final dash sends the text to standard output, and -layout keeps cells of one row on one
    // line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program cannot be started, which ends the test here.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("维克商贸采购单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("210,105.00")));
    // pdftotext ends every page with a form feed, so three pages give three, unlike the engine's
    // own text output, which puts them between pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
    // Missing directories are not created; a file that cannot be written is reported as an error.
    EXPECT_THROW(r.exportPdf(dir.filePath(QStringLiteral("no/such/dir/x.pdf"))), ReportError);
}

TEST(ReportEngine, OutputHookReplacesPreviewAndPrinter)
{
    Report r;
    r.setTemplate(smallList());
    QVector<OutputKind> seen;
    // The hook gets the very report that was asked to print, and its answer becomes the result of
    // print(). Here it refuses the dialog only, so print(false) succeeds and print(true) does not.
    const OutputHook old = Report::setOutputHook([&](const Report& rep, OutputKind k) {
        EXPECT_EQ(&rep, &r);
        seen << k;
        return k != OutputKind::PrintDialog;
    });
    r.preview();
    EXPECT_TRUE(r.print(false));
    EXPECT_FALSE(r.print(true));
    // The hook refers to local variables, so it must be gone before the test returns.
    Report::setOutputHook(old);
    EXPECT_EQ(seen, (QVector<OutputKind>{OutputKind::Preview, OutputKind::Print, OutputKind::PrintDialog}));
}

// The preview draws its pages at the screen's resolution: each page image
// is as many device pixels as the paper at the screen's dots per inch and
// pixel ratio, drawn straight at that size (not a printer-resolution page
// scaled down), and the zoom draws it again at the new size.
TEST(ReportEngine, PreviewDrawsPagesAtTheScreensResolution)
{
    Report r;
    r.setTemplate(smallList());
    ReportTable d = goods(12);
    r.setDataSet(QStringLiteral("Q"), &d);
    r.setVariable(QStringLiteral("comName"), QStringLiteral("维克商贸"));
    int pages = 0;
    // The handler is called in place of running the dialog, so the test can work with the open
    // preview while preview() waits for its result.
    const velko::ModalHandler old = velko::setModalHandler([&](QDialog& dlg) {
        auto* p = qobject_cast<ReportPreview*>(&dlg);
        EXPECT_NE(p, nullptr);
        // A fatal assertion returns without a value, which this function cannot do, so the null
        // case leaves by hand.
        if (!p)
            return int(QDialog::Rejected);
        p->show();
        pages = p->pageCount();
        EXPECT_DOUBLE_EQ(p->zoom(), 1.0);
        const double dpr = p->devicePixelRatioF();
        // At 96 dots per inch and a pixel ratio of 1 this is about 3.78 pixels per mm.
        const double perMm = p->logicalDpiX() / 25.4 * dpr;
        EXPECT_DOUBLE_EQ(p->devicePixelsPerMm(), perMm);
        for (double zoom : {1.0, 1.5, 0.5}) {
            p->setZoom(zoom);
            for (int i = 0; i < p->pageCount(); ++i) {
                const QImage shown = p->pageImage(i);
                // Sizes are rounded, not cut off. At 3.78 pixels per mm the 150 x 100 mm page
                // gives 567 x 378 pixels at zoom 1 and 850 x 567 at 1.5.
                EXPECT_EQ(shown.size(), QSize(int(std::lround(150 * perMm * zoom)), int(std::lround(100 * perMm * zoom))))
                    << "page " << i << " zoom " << zoom;
                // Exactly what drawing the page at that size gives.
                QImage direct = p->renderPage(i, zoom).convertToFormat(shown.format());
                // Images of different formats do not compare equal, hence the conversion before
                // the pixels are compared.
                EXPECT_TRUE(direct == shown) << "page " << i << " zoom " << zoom;
            }
        }
        // Something is drawn: dark pixels of the texts.
        const QImage first = p->pageImage(0);
        // The zoom is still 0.5 from the loop's last round, so even the smallest page drawn here
        // must show its texts.
        int dark = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                dark += qGray(first.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(dark, 50);
        // 放大 and 缩小 step through the offered zooms.
        p->setZoom(1.0);
        QTest::mouseClick(p->btnZoomIn, Qt::LeftButton);
        // One step up from 1.0 is 1.25; two steps down pass 1.0 again and end at 0.75.
        EXPECT_DOUBLE_EQ(p->zoom(), 1.25);
        QTest::mouseClick(p->btnZoomOut, Qt::LeftButton);
        QTest::mouseClick(p->btnZoomOut, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(p->zoom(), 0.75);
        // A picture of the window is saved only if this variable names a directory; no check
        // depends on it.
        const QString dir = qEnvironmentVariable("VELKO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            p->setZoom(1.0);
            p->grab().save(dir + QStringLiteral("/velko-preview.png"));
        }
        return int(QDialog::Rejected);
    });
    r.preview();
    velko::setModalHandler(old);
    // Twelve rows split 8 + 4, so there is more than one page. If the handler had not run, the
    // count would still be 0.
    EXPECT_EQ(pages, r.render().pages.size());
    EXPECT_GT(pages, 1);
}

TEST(Barcode, EncodesAndRejects)
{
    const velko::BarcodeBars ok = velko::encodeBarcode(QStringLiteral("code128"), QStringLiteral("6901234567892"));
    EXPECT_TRUE(ok.ok());
    EXPECT_GT(ok.bars.size(), 10);
    EXPECT_TRUE(velko::encodeBarcode(QStringLiteral("ean13"), QStringLiteral("6901234567892")).ok());
    // An EAN-13 takes digits only, and an empty code has nothing to encode in any symbology tried
    // here.
    EXPECT_FALSE(velko::encodeBarcode(QStringLiteral("ean13"), QStringLiteral("ABC")).ok());
    EXPECT_FALSE(velko::encodeBarcode(QStringLiteral("code128"), QString()).ok());
}

// A symbology carries a code only as it stands: nothing zint would add (a
// check digit, zeros in front), make of it (an EAN-8, an add-on symbol) or
// change in it (small letters, accents) passes, and each refusal says why.
TEST(Barcode, CarriesACodeOnlyAsItStands)
{
    using P = velko::BarcodeCheck;
    // The expected finding for one code: chars lists the characters the symbology cannot carry,
    // and checkDigit the digit that should have stood last.
    struct Case { const char* symbology; QString data; P::Problem problem; QString chars; QString checkDigit; };
    // For 690123456789 the check digit is 2: the digits in odd places add up to 26, those in even
    // places to 34, and 26 + 3 * 34 = 128 lacks 2 to the next ten. Wrong characters are reported
    // before a wrong length, as ABC shows. Each wrong character is listed once, in order of
    // appearance, so 甲0*1甲 gives 甲*.
    const Case cases[] = {
        {"ean13", QStringLiteral("6901234567892"), P::None, {}, {}},
        {"ean13", QStringLiteral("6901234567891"), P::CheckDigit, {}, QStringLiteral("2")},
        {"ean13", QStringLiteral("690123456789"), P::Length, {}, {}},
        {"ean13", QStringLiteral("69012345678"), P::Length, {}, {}},
        {"ean13", QStringLiteral("12345670"), P::Length, {}, {}},
        {"ean13", QStringLiteral("1234567"), P::Length, {}, {}},
        {"ean13", QStringLiteral("12345"), P::Length, {}, {}},
        {"ean13", QStringLiteral("12"), P::Length, {}, {}},
        {"ean13", QStringLiteral("6901234567892+12"), P::Chars, QStringLiteral("+"), {}},
        {"ean13", QStringLiteral("ABC"), P::Chars, QStringLiteral("ABC"), {}},
        {"code39", QStringLiteral("ABC-123"), P::None, {}, {}},
        {"code39", QStringLiteral("abc-123"), P::Chars, QStringLiteral("abc"), {}},
        {"code39", QStringLiteral("6901234567892"), P::None, {}, {}},
        {"code39", QStringLiteral("甲0*1甲"), P::Chars, QStringLiteral("甲*"), {}},
        {"code128", QStringLiteral("A*b"), P::None, {}, {}},
        {"code128", QStringLiteral("7"), P::None, {}, {}},
        {"code128", QStringLiteral("货号1"), P::Chars, QStringLiteral("货号"), {}},
        {"code128", QStringLiteral("é1"), P::Chars, QStringLiteral("é"), {}},
        {"code128", QString(201, QLatin1Char('A')), P::Length, {}, {}},
        {"qr", QStringLiteral("甲001"), P::None, {}, {}},
        {"qr", QStringLiteral("é1"), P::None, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.data.toStdString());
        const velko::BarcodeCheck check = velko::checkBarcode(QString::fromLatin1(c.symbology), c.data);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_EQ(check.chars, c.chars);
        EXPECT_EQ(check.checkDigit, c.checkDigit);
        // Checking and encoding must agree: a code with a problem gets no bars and no text, and an
        // accepted one carries its text unchanged.
        const velko::BarcodeBars b = velko::encodeBarcode(QString::fromLatin1(c.symbology), c.data);
        EXPECT_EQ(b.ok(), c.problem == P::None);
        EXPECT_EQ(b.text, c.problem == P::None ? c.data : QString());
    }

    // Within a place on the print: modules of two 300 dpi dots with the quiet zones.
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST"); // 255 modules and 2 x 10 quiet
    velko::BarcodeCheck narrow = velko::checkBarcode(QStringLiteral("code128"), twenty, QSizeF(28, 9.5));
    EXPECT_EQ(narrow.problem, P::Width);
    EXPECT_NEAR(narrow.neededMm, 275 * 2 * 25.4 / 300, 1e-9);
    EXPECT_DOUBLE_EQ(narrow.roomMm, 28);
    // 275 modules of 2/300 inch need 46.57 mm, so 46.6 is just enough and 46.5 is not.
    EXPECT_TRUE(velko::checkBarcode(QStringLiteral("code128"), twenty, QSizeF(46.6, 9.5)).ok());
    EXPECT_EQ(velko::checkBarcode(QStringLiteral("code128"), twenty, QSizeF(46.5, 9.5)).problem, P::Width);
    // A QR symbol is as high as it is wide: 21 modules and 2 x 4 quiet.
    EXPECT_TRUE(velko::checkBarcode(QStringLiteral("qr"), QStringLiteral("ABC"), QSizeF(30, 4.92)).ok());
    EXPECT_EQ(velko::checkBarcode(QStringLiteral("qr"), QStringLiteral("ABC"), QSizeF(30, 4.9)).problem, P::Width);
}

// Printed: under the bars what they carry, a reader reads the same at 300
// dpi; a code they cannot carry prints as its text, without bars.
TEST(Barcode, PrintedBarsReadAsTheirCode)
{
    // The last field tells whether bars are expected, or just the text of the code.
    struct Case { const char* symbology; QString code; bool bars; };
    const Case cases[] = {
        {"code39", QStringLiteral("ABC-123"), true},
        {"code39", QStringLiteral("abc-123"), false},
        {"code128", QStringLiteral("7"), true},
        {"ean13", QStringLiteral("6901234567892"), true},
        {"ean13", QStringLiteral("690123456789"), false},
        {"qr", QStringLiteral("甲001"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbology) + " " + c.code.toStdString());
        ReportTemplate t;
        ReportObject bc;
        bc.kind = ObjectKind::Barcode;
        bc.symbology = QString::fromLatin1(c.symbology);
        bc.rect = QRectF(0, 0, 60, 15);
        // The code arrives through a variable, as it does when a real document is printed.
        bc.text = QStringLiteral("[code]");
        t.bands << band(BandType::Title, 20, {bc});
        Report r;
        r.setTemplate(t);
        r.setVariable(QStringLiteral("code"), c.code);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bc.pdf"));
        r.exportPdf(pdf);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The comparison goes through std::string because two plain character pointers would
        // compare as addresses. The QR case is judged by its symbol alone.
        if (c.symbology != std::string("qr"))
            EXPECT_TRUE(text.contains(c.code)) << text.toStdString();
        // A refused code must give an empty list. The twelve-digit one in particular must not be
        // completed to a valid EAN-13 and printed.
        EXPECT_EQ(velko::test::decodedCodes(pdf, 300, dir.path()), c.bars ? QStringList{c.code} : QStringList{});
    }
}
