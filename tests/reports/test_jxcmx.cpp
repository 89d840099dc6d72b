// The ledger detail: the kinds of the movement view and their sides, the
// opening-entries view, and un-approval from the window.
#include "reportfixture.h"
#include "outsidesheet.h"
#include "xlsxmerges.h"

#include "platform/clock.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "platform/grid.h"
#include "platform/gridbands.h"
#include "platform/numtext.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "platform/workbook.h"
#include "reports/jxcmx.h"
#include "reports/reportparts.h"
#include "reports/stockreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

// Runs the statement that jxcmxSql builds directly against the test books, without opening the
// window. SetUp leaves one goods, A, so a test that needs other goods adds them itself before
// writing ledger rows for them.
class JxcmxTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods("A");
    }
    // The text and its parameters travel together in the BoundStmt and must go to the DataSet
    // together, since the filter values are bound and not written into the text.
    static DataSet open(const JxcmxQuery& q)
    {
        const BoundStmt s = jxcmxSql(q);
        DataSet d;
        d.open(s.sql, s.params);
        return d;
    }
    // The base query of these tests: only the period is set, and each test changes its own copy.
    // Ledger rows therefore have to be dated in March 2026 to be listed, unless the opening view
    // is on.
    static JxcmxQuery march()
    {
        JxcmxQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        return q;
    }
};

// One ledger row of each kind (and of kinds the detail does not list):
// its name and the side its figures land on.
TEST_F(JxcmxTest, EveryKindGetsItsNameAndSide)
{
    // sl is the signed quantity as the ledger stores it, qty and amount are the unsigned figures
    // the detail shows. The sign picks the side for xs, db, cf and kb: db with 2 is a receipt, db
    // with -2 an issue. Sales show their cost, so 2 sold give 14 and not 20. A sale of quantity 0
    // still stays listed with its cost, while an opening entry of 0 drops out.
    struct Case {
        const char* flag;
        double sl;
        const char* dnote; // empty: not listed
        bool receipt;
        double qty, amount; // as shown on the side
    } cases[] = {
        {"qc", 2, "期初数", true, 2, 20},        {"qc", 0, "", true, 0, 0},
        {"cj", 2, "采购入库单", true, 2, 20},    {"ct", -2, "采购退货单", false, 2, 20},
        {"xs", 2, "商品销售单", false, 2, 14},   {"xs", 0, "商品销售单", false, 0, 14},
        {"xs", -2, "销售退货单", true, 2, 14},   {"xt", -2, "销售退货单", true, 2, 14},
        {"pd", 2, "库存盘点单", true, 2, 20},    {"db", 2, "库存调拨入库", true, 2, 20},
        {"db", -2, "库存调拨出库", false, 2, 20}, {"bs", -2, "商品报损", false, 2, 20},
        {"by", 2, "商品报溢", true, 2, 20},      {"cf", -2, "被拆分出库", false, 2, 20},
        {"cf", 2, "拆分入库", true, 2, 20},      {"kb", -2, "被捆绑出库", false, 2, 20},
        {"kb", 2, "捆绑入库", true, 2, 20},      {"dh", 2, "积分换赠品", false, 2, 20},
        {"sc", 2, "生产入库单", true, 2, 20},    {"st", -2, "生产退回单", false, 2, 20},
        {"ly", 2, "部门领用单", false, 2, 20},   {"lt", -2, "部门退回单", true, 2, 20},
        {"jg", 2, "加工入库", true, 2, 20},      {"pl", -2, "配料出库", false, 2, 20},
        {"ws", 2, "外发加工收货", true, 2, 20},  {"wp", -2, "外发配料消耗", false, 2, 20},
        {"wt", -2, "外发配料调整", false, 2, 20}, {"jh", 2, "客户借货", false, 2, 20},
        {"hh", 2, "客户还货", true, 2, 20},      {"zz", 2, "", true, 0, 0},
    };
    for (const Case& c : cases) {
        // The ledger is emptied for each case, so the row count below can only be 0 or 1 and row 0
        // is the row just written.
        execSql("delete from jxc_goodslist");
        // Amounts carry the quantity's sign as the postings write them; the cost of a sale 7 a unit.
        const double sign = c.sl < 0 ? -1 : 1;
        // For ct with -2 this stores the amount -20 and the cost -14, and the detail must turn
        // them into 2 and 20 on the issue side. With a quantity of 0 the sign counts as positive,
        // which is why the zero sale expects 14.
        const qint64 id = ledgerRow(c.flag, "D1", "2026-03-10 08:00", "A", "100001", c.sl, 20 * sign, 0, 0,
                                    14 * sign);
        DataSet d = open(march());
        if (QString(c.dnote).isEmpty()) {
            EXPECT_EQ(d.rowCount(), 0) << c.flag << ' ' << c.sl;
            continue;
        }
        ASSERT_EQ(d.rowCount(), 1) << c.flag << ' ' << c.sl;
        EXPECT_EQ(d.textAt(0, "id").toLongLong(), id);
        EXPECT_EQ(d.textAt(0, "dnote"), QString::fromUtf8(c.dnote)) << c.flag << ' ' << c.sl;
        const char* q = c.receipt ? "rksl" : "cksl";
        const char* a = c.receipt ? "rkje" : "ckje";
        // The opposite side has to stay at zero. Without this check a row whose figures landed on
        // both sides would pass, and the totals of the detail would count it twice.
        const char* otherQ = c.receipt ? "cksl" : "rksl";
        const char* otherA = c.receipt ? "ckje" : "rkje";
        EXPECT_NEAR(d.numberAt(0, q), c.qty, 1e-9) << c.flag << ' ' << c.sl;
        EXPECT_NEAR(d.numberAt(0, a), c.amount, 1e-9) << c.flag << ' ' << c.sl;
        EXPECT_NEAR(d.numberAt(0, otherQ), 0, 1e-9) << c.flag;
        EXPECT_NEAR(d.numberAt(0, otherA), 0, 1e-9) << c.flag;
    }
    // The table above has 28 listed rows under 26 different names: the two 商品销售单 rows share one,
    // and so do the 销售退货单 rows from a negative xs and from xt. A new kind needs a row in the table
    // as well as a new number here.
    EXPECT_EQ(movementKinds().size(), 26);
}

TEST_F(JxcmxTest, OpeningEntriesViewIgnoresDatesAndCanHideZeroQuantities)
{
    // The first opening entry lies a year before the period and the second inside it with quantity
    // 0. Together with the receipt they separate the two rules: the dates and the zero quantity.
    ledgerRow("qc", "", "2025-01-01 08:00", "A", "100001", 3, 30, 3, 30);
    ledgerRow("qc", "", "2026-03-02 08:00", "A", "100001", 0, 0, 3, 30);
    ledgerRow("cj", "CJ1", "2026-03-03 08:00", "A", "100001", 1, 10, 4, 40);
    JxcmxQuery q = march();
    EXPECT_EQ(open(q).rowCount(), 1); // the receipt; the zero opening entry is not a movement
    // The query keeps its March dates on purpose. The entry of 2025 appears all the same, and the
    // receipt CJ1 goes, so the count is 2.
    q.openingView = true;
    DataSet d = open(q);
    ASSERT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.textAt(0, "dnote"), "期初数");
    EXPECT_NEAR(d.numberAt(0, "rksl"), 3, 1e-9);
    // Of the two opening entries only the one of quantity 3 is left.
    q.hideZero = true;
    EXPECT_EQ(open(q).rowCount(), 1);
}

TEST_F(JxcmxTest, ExactKeyMatchesAnyOfTheFourGoodsFields)
{
    addGoods("B");
    // B can be found by the key only through g_jm, while A is found by its code. AB contains the
    // key without being equal to it, so it would show up if the exact flag fell back to a partial
    // match.
    execSql("update jxc_goods set g_jm='A' where g_sn='B'");
    addGoods("AB");
    ledgerRow("cj", "CJ1", "2026-03-03 08:00", "A", "100001", 1, 10, 1, 10);
    ledgerRow("cj", "CJ2", "2026-03-03 08:00", "B", "100001", 1, 10, 1, 10);
    ledgerRow("cj", "CJ3", "2026-03-03 08:00", "AB", "100001", 1, 10, 1, 10);
    JxcmxQuery q = march();
    // Typed in small letters against stored capitals: an exact match still ignores letter case.
    q.key = "a";
    q.exact = true;
    DataSet d = open(q);
    QStringList got;
    for (int r = 0; r < d.rowCount(); ++r)
        got << d.textAt(r, "g_sn");
    EXPECT_EQ(got, QStringList({"A", "B"}));
}

// A posted sale in the current month, seen in the window.
class JxcmxWindowTest : public BooksTest {
protected:
    // The order matters: the opening entry of 10 at 5 is written and passed through
    // updateGlistPjjj and resetKcspByQc before the sale of 2 is posted on top of it. The entry is
    // dated 2020, outside the current month, so it shows in the opening view but not in the month
    // the window opens with. The sale is dated today for the opposite reason.
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods("G");
        const QString d = velko::today().toString("yyyy-MM-dd");
        const qint64 qc = addLedgerRow("qc", "", "2020-01-01 08:00", "G", "100001", 10, 50, 5);
        updateGlistPjjj(qc);
        resetKcspByQc("G", "100001");
        Head h;
        h.djh = "XS" + velko::today().toString("yyMMdd") + "0001";
        h.date = d + " 08:00";
        writeSpxs(h, {{"G", 2, 9, 5}});
        postSpxs(h.djh);
        m_sale = h.djh;
    }
    // Gives the first row with that number, or -1 when the window does not list it. Tests that go
    // on to select the row assert first that it is there, or rely on SetUp having posted the sale
    // this month.
    int rowOf(TF_Jxcmx& w, const QString& djh)
    {
        for (int r = 0; r < w.result().rowCount(); ++r)
            if (w.result().textAt(r, "gl_djh") == djh)
                return r;
        return -1;
    }
    QString m_sale;
};

TEST_F(JxcmxWindowTest, UnApprovingASaleRemovesItsRowsAndARefusalLeavesTheList)
{
    TF_Jxcmx w;
    w.show();
    ASSERT_GE(rowOf(w, m_sale), 0);
    const int before = w.result().rowCount();

    w.grid()->setCurrentRow(rowOf(w, m_sale));
    // The answer is set before the click, because mouseClick runs the button's handler, question
    // included, before it returns.
    m_prompt.answerNo();
    QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(w.result().rowCount(), before);
    EXPECT_EQ(getSqlValue("select ls_status from jxc_lsxsd where gl_djh=?", {m_sale}), "1");

    // The sale is selected again, so that the second attempt does not depend on where the refused
    // one left the current row.
    w.grid()->setCurrentRow(rowOf(w, m_sale));
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(rowOf(w, m_sale), -1);
    // The sale has one line and thus one ledger row, so exactly one row disappears and the rest of
    // the list stays.
    EXPECT_EQ(w.result().rowCount(), before - 1);
    EXPECT_EQ(getSqlValue("select ls_status from jxc_lsxsd where gl_djh=?", {m_sale}), "0");
}

TEST_F(JxcmxWindowTest, PreviewShowsTheListedSaleAndNothingForAnOpeningEntry)
{
    report::installReportTemplates();
    QStringList shown;
    // The hook is shared by all reports and the lambda refers to a local list. The former hook has
    // to be put back before the test ends, or a later report would write into a list that no
    // longer exists.
    const report::OutputHook old = report::Report::setOutputHook([&](const report::Report& r, report::OutputKind) {
        shown << r.text();
        return true;
    });
    TF_Jxcmx w;
    w.show();
    w.grid()->setCurrentRow(rowOf(w, m_sale));
    QTest::mouseClick(w.btnChakan2, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(m_sale)) << shown[0].toStdString();
    // The opening entry has no number: nothing to preview.
    QTest::mouseClick(w.chkQcjz, Qt::LeftButton);
    ASSERT_GT(w.result().rowCount(), 0);
    w.grid()->setCurrentRow(0);
    QTest::mouseClick(w.btnChakan2, Qt::LeftButton);
    // Still the one output of the sale: the second click produced none.
    EXPECT_EQ(shown.size(), 1);
    report::Report::setOutputHook(old);
}

// A damaged template of the listed document is said, naming it, rather than
// shown as an empty preview as a missing one is.
TEST_F(JxcmxWindowTest, ADamagedTemplateIsSaidInsteadOfAnEmptyPreview)
{
    // The templates are installed first, so that there is a file to damage and the damage is not
    // overwritten afterwards.
    report::installReportTemplates();
    QFile f(report::reportPath("spxs.fr3"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray json = f.readAll();
    // Guards the replacement below. If the template spelled its version differently, replace would
    // change nothing and the test would run on an intact file.
    ASSERT_TRUE(json.contains("\"version\": 1,"));
    json.replace("\"version\": 1,", "\"version\": 99,");
    // The file is cut to nothing, which also brings the position that readAll left at the end back
    // to the start. It is closed before the window opens, so the whole text is on disk when the
    // template is read.
    f.resize(0);
    f.write(json);
    f.close();
    int shown = 0;
    const report::OutputHook old = report::Report::setOutputHook([&](const report::Report&, report::OutputKind) {
        ++shown;
        return true;
    });
    TF_Jxcmx w;
    w.show();
    w.grid()->setCurrentRow(rowOf(w, m_sale));
    QTest::mouseClick(w.btnChakan2, Qt::LeftButton);
    report::Report::setOutputHook(old);
    // Both halves count: no report is output at all, and the message names the file and the
    // version found in it.
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(m_prompt.lastText().contains("spxs.fr3")) << m_prompt.lastText().toStdString();
    EXPECT_TRUE(m_prompt.lastText().contains("版本“99”")) << m_prompt.lastText().toStdString();
}

TEST_F(JxcmxWindowTest, TheGridShowsItsBandsOverTheColumnsAndExportsThem)
{
    TF_Jxcmx w;
    w.resize(1320, 700);
    w.show();
    QApplication::processEvents();
    Grid* g = w.grid();
    EXPECT_EQ(bandCaptions(g), (QStringList{"商品信息", "上期", "入库", "出库", "结存", "其他信息"}));
    EXPECT_EQ(g->caption("gl_djh"), "单据号");
    EXPECT_EQ(g->caption("gl_kczje"), "成本额");
    EXPECT_EQ(columnBand(g, "gl_kczje"), "结存");
    EXPECT_EQ(columnBand(g, "rkdj"), "入库");
    keepScreenshot(&w, "velko-jxcmx.png");
    const QString file = path("mx.xlsx");
    ASSERT_TRUE(g->exportToFile(file));
    SheetData s;
    ASSERT_TRUE(readWorkbookSheet(file, s));
    // The top line of the sheet is the band row. A band's caption stands in its first cell and the
    // others stay empty: 商品信息 covers ten columns, so cells 1 to 9 are blank and 上期 starts at 10,
    // which is the merge A1:J1.
    EXPECT_EQ(s.header.first(), "商品信息");
    EXPECT_EQ(s.header.mid(1, 9), QStringList(9, QString()));
    EXPECT_EQ(s.header.value(10), "上期");
    ASSERT_FALSE(s.rows.isEmpty());
    // The captions are the second line of the sheet, and the reader takes only the top line as
    // header, so they arrive as the first data row.
    EXPECT_EQ(s.rows.first().mid(0, 2), (QStringList{"商品类别", "单据号"}));
    // Each band merged over its columns.
    const QStringList merges = xlsxMerges(file);
    EXPECT_EQ(merges.value(0), "A1:J1");
    EXPECT_EQ(merges, bandMerges(g));
}

TEST_F(JxcmxWindowTest, PrintListsTheShownRowsOverThePeriodAndNothingWhenEmpty)
{
    report::installReportTemplates();
    QStringList printed;
    const report::OutputHook old = report::Report::setOutputHook([&](const report::Report& r, report::OutputKind) {
        printed << r.fileName().section('/', -1) + ":" + r.text();
        return true;
    });
    TF_Jxcmx w;
    w.show();
    ASSERT_GE(rowOf(w, m_sale), 0);
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("jxctjmxb.fr3:")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains("进销存统计明细表"));
    EXPECT_TRUE(printed[0].contains(m_sale));
    const QDate t = velko::today();
    // The window opens on the current month, so the printed period has to begin on its first day.
    EXPECT_TRUE(printed[0].contains(QDate(t.year(), t.month(), 1).toString("yyyy-MM-dd"))) << printed[0].toStdString();

    // A key that matches no goods, followed by F2 to list again, empties the grid. Printing then
    // must output nothing, so the count stays at 1.
    w.tkey->setText("不存在");
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.grid()->rowCount(), 0);
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    EXPECT_EQ(printed.size(), 1);
    report::Report::setOutputHook(old);
}

// The printed detail: the grid's bands stand in a row over its captions.
TEST_F(JxcmxWindowTest, PrintedDetailCarriesTheGridsBands)
{
    report::installReportTemplates();
    TF_Jxcmx w;
    w.resize(1320, 700);
    w.show();
    QApplication::processEvents();
    const QStringList pages = printedPdfPages(w.btn_Prin, path("mx.pdf"), "velko-jxcmx-print.pdf");
    ASSERT_FALSE(pages.isEmpty());
    const QStringList lines = pages[0].split('\n');
    const int bandLine = lineWith(lines, "商品信息");
    ASSERT_GE(bandLine, 0) << pages[0].toStdString();
    // Each search starts after the band found before it, so the loop checks the order from left to
    // right as well as the presence. A band printed too early in the line would not be found any
    // more.
    QString rest = lines[bandLine];
    for (const QString& b : bandCaptions(w.grid())) {
        const int at = rest.indexOf(b);
        ASSERT_GE(at, 0) << b.toStdString() << " in " << lines[bandLine].toStdString();
        rest = rest.mid(at + b.size());
    }
    EXPECT_TRUE(lines.value(bandLine + 1).contains("单据号")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(m_sale));
}

TEST(PreviewKinds, TemplatesByPrefixAndTheCostRight)
{
    // Without the cost right CT, BY and LF take a template whose name ends in 2, as cgth2.fr3 for
    // cgth.fr3, but PD and HH have no such variant here. The prefix is accepted in small letters,
    // and the line kind comes back in capitals. LF prints as LY yet takes its lines as LT. An
    // empty prefix and QC give three empty texts.
    struct Case {
        const char* prefix;
        bool cost;
        const char* file;
        const char* printKind;
        const char* lineKind;
    } cases[] = {
        {"CT", true, "cgth.fr3", "cgth", "CT"},   {"CT", false, "cgth2.fr3", "cgth", "CT"},
        {"BY", false, "bsby2.fr3", "spby", "BY"}, {"ST", true, "sctkd.fr3", "SC", "SC"},
        {"LF", false, "bmbfd2.fr3", "LY", "LT"},  {"HH", false, "khjh.fr3", "khjh", "khjh"},
        {"PD", false, "kcpdd.fr3", "kcpd", "PD"}, {"xh", true, "xshh.fr3", "xshh", "XH"},
        {"", true, "", "", ""},                   {"QC", true, "", "", ""},
    };
    // The right is a global that the loop switches per case, so its value is kept and put back for
    // the tests that follow.
    const bool saved = gCanSeeCbj;
    for (const Case& c : cases) {
        gCanSeeCbj = c.cost;
        const PreviewKind k = previewKindOf(c.prefix);
        EXPECT_EQ(k.templateFile, c.file) << c.prefix << ' ' << c.cost;
        EXPECT_EQ(k.printKind, c.printKind) << c.prefix;
        EXPECT_EQ(k.lineKind, c.lineKind) << c.prefix;
    }
    gCanSeeCbj = saved;
}

TEST_F(JxcmxWindowTest, HandOffFromTheStockQueryShowsThatGoodsOnly)
{
    addGoods("H");
    // A receipt of other goods dated today. The plain detail would list it, so its absence below
    // shows that the handed-over code narrows the list.
    ledgerRow("cj", "CJ9", velko::today().toString("yyyy-MM-dd") + " 09:00", "H", "100001", 1, 1, 1, 1);
    gMxGoodsSn = "G";
    TF_Jxcmx w;
    w.setWindowTitle("商品库存明细表(商品G)");
    w.show();
    // Showing the window takes the code over and clears the global, otherwise the next opening
    // would be narrowed to G as well. The title set by the caller is kept in this case.
    EXPECT_TRUE(gMxGoodsSn.isEmpty());
    EXPECT_EQ(w.tkey->text(), "G");
    EXPECT_TRUE(w.chkJq->isChecked());
    EXPECT_EQ(w.windowTitle(), "商品库存明细表(商品G)");
    ASSERT_GT(w.result().rowCount(), 0);
    for (int r = 0; r < w.result().rowCount(); ++r)
        EXPECT_EQ(w.result().textAt(r, "g_sn"), "G");
    // An opening without a goods is the plain detail again.
    w.hide();
    // The hand-off is read on showing and not on construction, so the same window returns to its
    // own title and an empty key.
    w.show();
    EXPECT_EQ(w.windowTitle(), "进销存明细");
    EXPECT_TRUE(w.tkey->text().isEmpty());
}

} // namespace

// What a spreadsheet sees of the window's export: the document dates as date
// cells, the document numbers as text, each column as wide as its texts, and the
// footer's count and sums as the last row.
TEST_F(JxcmxWindowTest, TheExportHasDateCellsWidthsAndTheFooterRow)
{
    TF_Jxcmx w;
    w.show();
    QApplication::processEvents();
    Grid* g = w.grid();
    ASSERT_GE(rowOf(w, m_sale), 0);
    const QStringList fields = g->visibleFields();
    // The sheet has the visible fields in grid order, so a field's index here is also its column
    // in the file.
    const int date = int(fields.indexOf("gl_kdrq")), number = int(fields.indexOf("gl_djh"));
    ASSERT_GE(date, 0);
    ASSERT_GE(number, 0);
    for (const char* suffix : {"xlsx", "xls"}) {
        SCOPED_TRACE(suffix);
        const QString file = path(QStringLiteral("mx.") + QLatin1String(suffix));
        ASSERT_TRUE(g->exportToFile(file));
        const OutsideSheet s = readOutsideSheet(file);
        ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        // The band row, the captions, the rows, the footer.
        ASSERT_EQ(s.rows.size(), g->rowCount() + 3);
        EXPECT_EQ(s.cell(1, date).text, "开单日期");
        for (int r = 0; r < g->rowCount(); ++r) {
            // Two lines, bands and captions, stand above the data, so grid row r is sheet row r +
            // 2.
            const OutsideCell d = s.cell(r + 2, date);
            EXPECT_EQ(d.type, "date") << r;
            EXPECT_EQ(d.format, "yyyy-mm-dd hh:mm") << r;
            // The outside reader gives dates in ISO form with seconds: a grid text of 2026-03-10
            // 09:00 must come back as 2026-03-10T09:00:00.
            EXPECT_EQ(d.text, QString(g->cellText(r, "gl_kdrq")).replace(' ', 'T') + ":00") << r;
            EXPECT_EQ(s.cell(r + 2, number).type, g->cellText(r, "gl_djh").isEmpty() ? "empty" : "text") << r;
        }
        ASSERT_EQ(s.widths.size(), fields.size());
        for (int c = 0; c < fields.size(); ++c)
            EXPECT_GE(s.widths[c], 8) << fields[c].toStdString();
        EXPECT_GE(s.widths[number], m_sale.size());
        const QVector<OutsideCell>& last = s.rows.last();
        int footers = 0;
        for (int c = 0; c < fields.size(); ++c) {
            SCOPED_TRACE(fields[c].toStdString());
            const Grid::FooterKind k = g->footerKind(fields[c]);
            if (k == Grid::FooterKind::None) {
                EXPECT_EQ(last.value(c).type, "empty");
                continue;
            }
            ++footers;
            EXPECT_TRUE(last.value(c).bold);
            // A sum is a real number in the sheet but text with thousands commas in the grid. The
            // commas are removed and both sides go through numText, so 1,234.5 and 1234.5 compare
            // equal.
            if (last.value(c).type == "number")
                EXPECT_EQ(numText(last.value(c).number), numText(g->footerText(fields[c]).remove(',').toDouble()));
            else
                EXPECT_EQ(last.value(c).text, g->footerText(fields[c]));
        }
        EXPECT_GE(footers, 5); // the count and the sums of the quantities and amounts
        EXPECT_EQ(g->footerKind("gl_djh"), Grid::FooterKind::Count);
        EXPECT_TRUE(last.value(number).text.endsWith(QString::number(g->rowCount()))) << last.value(number).text.toStdString();
    }
}
