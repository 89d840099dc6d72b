// The sales query's views and the daily chart's series over a small book of
// sales and a return.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/dataset.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/docquery.h"
#include "posting/postdoc.h"

using namespace velko;
using namespace velko::test;
using velko::doc::QueryFilter;

namespace {

// Most tests below run on the small book that SetUp posts, and their expected figures are sums
// over its documents, written out term by term. Changing a quantity, price or payment here
// therefore changes the expectations in several tests.
class XsdjcxQueryTest : public BooksTest {
protected:
    // The goods, parties and employee exist before any document names them, and the purchase is
    // posted ahead of the sales so that stock covers them: 14 of G1 go out against 20 bought.
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝"});
        addGoods(GoodsSpec{"G2", "螺母"});
        addSupplier("200001", "甲供货商");
        addCustomer("300001", "乙客户");
        addCustomer("300002", "丁客户");
        addEmployee("400001", "张三");
        // Stock at cost 10 (G1) and 4 (G2).
        Head r = head("CJ1", "2026-02-01 10:00", "200001");
        // The figures of a line are goods, quantity and price; sale and return lines add the unit
        // cost as a fourth. Profit is quantity times price less cost, so 10 of G1 at 15 with cost
        // 10 give 50.
        writeCgjh(r, {{"G1", 20, 10}, {"G2", 10, 4}});
        postCgjh("CJ1");

        // 2 March: XS1 (profit 50 + 12, open 70), XS2 (profit 10), the return XT1 of 4 G1 (profit -20).
        sale("XS1", "2026-03-02 10:00", "300001", {{"G1", 10, 15, 10}, {"G2", 2, 10, 4}}, 100);
        // Paid in full, 1 x 20, like XS3 and XS4. XS1 is the one sale with money open, which the
        // "qk" case relies on.
        sale("XS2", "2026-03-02 15:00", "300002", {{"G1", 1, 20, 10}}, 20);
        // No payment is set on the return, so its whole 4 x 15 = 60 stays open, with a minus sign
        // in the sales list.
        Head t = head("XT1", "2026-03-02 18:00", "300001");
        writeXsth(t, {{"G1", 4, 15, 10}});
        postXsth("XT1");
        // 3 March: XS3 (profit 10).
        sale("XS3", "2026-03-03 10:00", "300002", {{"G1", 2, 15, 10}}, 30);
        // Outside the range.
        sale("XS4", "2026-04-01 10:00", "300001", {{"G1", 1, 15, 10}}, 15);
        // Gives XS1 a second number in its head, used to show that the search key does not look
        // there.
        execSql("update jxc_lsxsd set gl_djh2='YS-88' where gl_djh='XS1'");
    }

    // The employee number must match the one added in SetUp. The paid amount is not set here;
    // sale() fills it in afterwards.
    Head head(const QString& djh, const QString& date, const QString& party)
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.party = party;
        h.uSn = "400001";
        return h;
    }
    // Writes the document first and then posts it, because posting is given nothing but the
    // number.
    void sale(const QString& djh, const QString& date, const QString& party, const std::vector<Line>& lines, double paid)
    {
        Head h = head(djh, date, party);
        h.paid = paid;
        writeSpxs(h, lines);
        postSpxs(djh);
    }
    // The last day counts in full although only its date is given: XS3, at 10:00 on 3 March, is
    // expected in the results. Kind and key stay at their defaults, and tests set them on their
    // own copy.
    static QueryFilter march()
    {
        QueryFilter f;
        f.date1 = "2026-03-01";
        f.date2 = "2026-03-03";
        return f;
    }
    static DataSet open(const doc::QuerySql& q)
    {
        DataSet ds;
        ds.open(q.sql, q.params);
        return ds;
    }
    // Keeps the rows in the order the query returns them, so comparing with a list checks the
    // sorting as well as the content.
    static QStringList column(const doc::QuerySql& q, const QString& field)
    {
        DataSet ds = open(q);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text(field);
        return out;
    }
    const doc::QueryKind& kind = doc::salesQueryKind();
};

} // namespace

TEST_F(XsdjcxQueryTest, DocumentListByKindWithProfit)
{
    struct Case {
        QString kind;
        QStringList numbers;
        double yfje, lr;
    };
    // Each sum follows the row order, newest document first. XS1 adds 10 x 15 + 2 x 10 = 170 with
    // profit 62, while the return enters with -60 and -20. "qk" keeps XS1 alone, with 100 paid of
    // its 170.
    const Case cases[] = {
        {"", {"XS3", "XT1", "XS2", "XS1"}, 30 - 60 + 20 + 170, 10 - 20 + 10 + 62},
        {"xs", {"XS3", "XS2", "XS1"}, 220, 82},
        {"xt", {"XT1"}, -60, -20},
        {"qk", {"XS1"}, 170, 62},
    };
    for (const Case& c : cases) {
        QueryFilter f = march();
        f.kind = c.kind;
        DataSet ds = open(doc::docListSql(kind, f));
        QStringList got;
        double yf = 0, lr = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            got << ds.text("gl_djh");
            yf += ds.number("yfje");
            lr += ds.number("ls_lr");
        }
        EXPECT_EQ(got, c.numbers) << c.kind.toStdString();
        EXPECT_NEAR(yf, c.yfje, 1e-9) << c.kind.toStdString();
        EXPECT_NEAR(lr, c.lr, 1e-9) << c.kind.toStdString();
    }
    DataSet ds = open(doc::docListSql(kind, march()));
    ASSERT_TRUE(ds.locate("gl_djh", "XT1"));
    EXPECT_EQ(ds.text("gtype"), "顾客退货");
    EXPECT_NEAR(ds.number("wfje"), -60, 1e-9);
    // The original number is not searched in the sales list.
    QueryFilter f = march();
    f.key = "YS-88";
    EXPECT_TRUE(column(doc::docListSql(kind, f), "gl_djh").isEmpty());
    // The key matches part of the customer name: 丁客户 bought on XS2 and XS3.
    f.key = "丁";
    EXPECT_EQ(column(doc::docListSql(kind, f), "gl_djh"), (QStringList{"XS3", "XS2"}));
}

TEST_F(XsdjcxQueryTest, SummaryDrillDownAndDetailWithProfitRate)
{
    // One row per goods, with the return taken off: G1 comes to 10 + 1 - 4 + 2 = 9 pieces. XS4
    // would make it 10 but lies outside the dates.
    DataSet s = open(doc::summarySql(kind, march()));
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.textAt(0, "g_sn"), "G1");
    EXPECT_NEAR(s.numberAt(0, "sl"), 10 + 1 - 4 + 2, 1e-9);
    EXPECT_NEAR(s.numberAt(0, "zje"), 150 + 20 - 60 + 30, 1e-9);
    EXPECT_NEAR(s.numberAt(1, "sl"), 2, 1e-9);
    EXPECT_NEAR(s.numberAt(1, "zje"), 20, 1e-9);

    EXPECT_EQ(column(doc::drillSql(kind, march(), "G1"), "gl_djh"), (QStringList{"XS3", "XT1", "XS2", "XS1"}));
    QueryFilter xt = march();
    xt.kind = "xt";
    EXPECT_EQ(column(doc::drillSql(kind, xt, "G1"), "gl_djh"), (QStringList{"XT1"}));

    DataSet d = open(doc::detailSql(kind, march()));
    // One row per document line: two for XS1 and one each for XS2, XT1 and XS3.
    ASSERT_EQ(d.rowCount(), 5);
    double lr = 0;
    for (d.first(); !d.eof(); d.next())
        lr += d.number("lr");
    // 52 is the net profit of 2 March, 50 + 12 + 10 - 20, and 10 that of 3 March.
    EXPECT_NEAR(lr, 52 + 10, 1e-9);
    ASSERT_TRUE(d.locate("gl_djh", "XS2"));
    EXPECT_NEAR(d.number("lrl"), 10 * 100.0 / 20, 1e-9);
    EXPECT_EQ(d.text("kh_tele"), "");
    ASSERT_TRUE(d.locate("gl_djh", "XT1"));
    EXPECT_NEAR(d.number("lr"), -20, 1e-9);
    // Profit and amount are both negative on a return, so the rate comes out positive, about 33.3
    // percent.
    EXPECT_NEAR(d.number("lrl"), 100.0 * -20 / -60, 1e-9);
    EXPECT_EQ(column(doc::docLinesSql(kind, "XS1"), "g_sn"), (QStringList{"G1", "G2"}));
}

TEST_F(XsdjcxQueryTest, DailySeriesNetsReturnsAgainstSales)
{
    // Days come oldest first, unlike the document list.
    const auto days = doc::dailySales(march());
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].day, "2026-03-02");
    EXPECT_NEAR(days[0].qty, 10 + 2 + 1 - 4, 1e-9);
    EXPECT_NEAR(days[0].amount, 150 + 20 + 20 - 60, 1e-9);
    EXPECT_NEAR(days[0].profit, 50 + 12 + 10 - 20, 1e-9);
    EXPECT_EQ(days[1].day, "2026-03-03");
    EXPECT_NEAR(days[1].qty, 2, 1e-9);
    EXPECT_NEAR(days[1].amount, 30, 1e-9);
    EXPECT_NEAR(days[1].profit, 10, 1e-9);

    // One goods: the return counts against it as well.
    const auto g1 = doc::dailySales(march(), "G1");
    ASSERT_EQ(g1.size(), 2);
    EXPECT_NEAR(g1[0].qty, 10 + 1 - 4, 1e-9);
    EXPECT_NEAR(g1[0].amount, 150 + 20 - 60, 1e-9);
    EXPECT_NEAR(g1[0].profit, 50 + 10 - 20, 1e-9);
    EXPECT_NEAR(g1[1].qty, 2, 1e-9);

    // The key narrows to a customer; the kind filter does not apply.
    QueryFilter f = march();
    f.key = "乙";
    f.kind = "xs";
    const auto y = doc::dailySales(f);
    // Both of this customer's documents in the range fall on 2 March, and a day without documents
    // gets no point. If the kind "xs" did apply, the quantity would be 12 instead of 8.
    ASSERT_EQ(y.size(), 1);
    EXPECT_NEAR(y[0].qty, 10 + 2 - 4, 1e-9);
    EXPECT_NEAR(y[0].amount, 170 - 60, 1e-9);

    QueryFilter none = march();
    // A range without documents gives an empty series, not points of zero.
    none.date1 = none.date2 = "2026-03-05";
    EXPECT_TRUE(doc::dailySales(none).isEmpty());
}

TEST_F(XsdjcxQueryTest, ReturnedWholeMark)
{
    EXPECT_FALSE(doc::isReturnedWhole(kind, "XS1"));
    execSql("update jxc_lsxsd set ls_th=1 where gl_djh='XS1'");
    EXPECT_TRUE(doc::isReturnedWhole(kind, "XS1"));
    EXPECT_FALSE(doc::isReturnedWhole(kind, "XS2"));
}

// ---- The window and its chart, driven through their widgets ----------------------

#include "platform/grid.h"
#include "sales/saleschart.h"
#include "sales/xsdjcx.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QDateEdit>
#include <QTest>

namespace {
// Setting the dates is followed by a click on the search button, so the tests that call this start
// with the list already loaded for the range.
void inMarch(doc::DocQueryWindow& w)
{
    w.setDates(QDate(2026, 3, 1), QDate(2026, 3, 3));
    QTest::mouseClick(w.button("btnSearch"), Qt::LeftButton);
}
} // namespace

// Needs no fixture or database: the points are given directly, and the content choice only selects
// which of their three figures is charted.
TEST(SalesChartSeries, ContentPicksTheValues)
{
    const QVector<doc::DayPoint> days{{"2026-03-02", 9, 130, 52}, {"2026-03-03", 2, 30, 10}};
    const ChartSeries q = chartSeries(days, ChartContent::Quantity);
    EXPECT_EQ(q.labels, (QStringList{"2026-03-02", "2026-03-03"}));
    EXPECT_EQ(q.values, (QList<double>{9, 2}));
    EXPECT_EQ(chartSeries(days, ChartContent::Amount).values, (QList<double>{130, 30}));
    EXPECT_EQ(chartSeries(days, ChartContent::Profit).values, (QList<double>{52, 10}));
}

TEST_F(XsdjcxQueryTest, WindowChartViewRedrawsAndPicksGoods)
{
    TF_Xsdjcx w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "销售退货查询");
    inMarch(w);
    EXPECT_EQ(w.listSet().rowCount(), 4);
    EXPECT_EQ(w.listGrid()->footerText("gl_djh"), "记录数：4");

    QTest::mouseClick(w.viewRadio(doc::DocQueryWindow::Extra), Qt::LeftButton);
    SalesChartPanel* c = w.chartPanel();
    EXPECT_EQ(c->contentBox()->currentText(), "销售总数量");
    ASSERT_EQ(c->points().size(), 2);
    // Reads the bar heights back from the chart. If the single series is not a bar series the list
    // stays empty, so the comparison fails without dereferencing a null pointer.
    auto bars = [&] {
        const auto series = c->chart()->series();
        EXPECT_EQ(series.size(), 1);
        auto* b = qobject_cast<QBarSeries*>(series.value(0));
        QList<double> v;
        if (b)
            for (int i = 0; i < b->barSets().value(0)->count(); ++i)
                v << b->barSets().value(0)->at(i);
        return v;
    };
    EXPECT_EQ(bars(), (QList<double>{9, 2}));
    c->contentBox()->setCurrentIndex(0); // 销售总金额, no new query
    EXPECT_EQ(bars(), (QList<double>{130, 30}));
    // The switch to a line keeps the content chosen before, hence the amount 130 at the first
    // point.
    QTest::mouseClick(c->lineChoice(), Qt::LeftButton);
    ASSERT_EQ(c->chart()->series().size(), 1);
    auto* line = qobject_cast<QLineSeries*>(c->chart()->series().front());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 2);
    EXPECT_DOUBLE_EQ(line->at(0).y(), 130);

    // The goods panel: typing filters, OK charts that goods with its return netted.
    QTest::keyClicks(c->goodsKey(), "g1");
    EXPECT_TRUE(c->goodsPanelShown());
    EXPECT_EQ(c->goodsSet().rowCount(), 1);
    QTest::keyClick(c->goodsGrid(), Qt::Key_F5);
    EXPECT_FALSE(c->goodsPanelShown());
    EXPECT_EQ(c->pickedGoods(), "G1");
    ASSERT_EQ(c->points().size(), 2);
    EXPECT_DOUBLE_EQ(c->points()[0].amount, 150 + 20 - 60);
    // Wherever the focus is, the window's F5 picks and Esc hides the panel before Esc closes.
    QTest::keyClicks(c->goodsKey(), "2");
    ASSERT_TRUE(c->goodsPanelShown());
    // The key goes to the window, not the panel. The first Esc is used up by hiding the panel, so
    // the window must still be visible.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(c->goodsPanelShown());
    EXPECT_TRUE(w.isVisible());
    c->showGoodsPanel(true);
    c->filterGoods("g2");
    ASSERT_EQ(c->goodsSet().rowCount(), 1);
    c->goodsGrid()->setCurrentRow(0);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(c->pickedGoods(), "G2");
    EXPECT_FALSE(c->goodsPanelShown());

    // No whole return from the chart.
    QTest::mouseClick(w.button("btn_Zdth"), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "整单退货不能在统计图界面完成！");
}

TEST_F(XsdjcxQueryTest, WindowWholeReturnFromDetailAndRefusals)
{
    TF_Xsdjcx w;
    w.show();
    inMarch(w);
    QTest::mouseClick(w.viewRadio(doc::DocQueryWindow::Mxb), Qt::LeftButton);
    ASSERT_EQ(w.detailSet().rowCount(), 5);
    ASSERT_TRUE(w.detailSet().locate("gl_djh", "XT1"));
    // Locating moves the data set's cursor; the grid's current row is set to match before the
    // button is clicked.
    w.detailGrid()->setCurrentRow(w.detailSet().recNo());
    QTest::mouseClick(w.button("btn_Zdth"), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "单据XT1不能退货，只有“XS”开头的单据才能退货！");
    // The mark is set after the rows were loaded and no new search follows, so the refusal has to
    // come from the database's current state.
    execSql("update jxc_lsxsd set ls_th=1 where gl_djh='XS2'");
    ASSERT_TRUE(w.detailSet().locate("gl_djh", "XS2"));
    w.detailGrid()->setCurrentRow(w.detailSet().recNo());
    QTest::mouseClick(w.button("btn_Zdth"), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "该单据已经进行过整单退货，不能重复退货！");
    ASSERT_TRUE(w.detailSet().locate("gl_djh", "XS3"));
    w.detailGrid()->setCurrentRow(w.detailSet().recNo());
    QTest::mouseClick(w.button("btn_Zdth"), Qt::LeftButton);
    // An accepted whole return shows in this global, which receives the sale's number. It is
    // cleared afterwards so that later tests in the same process do not find it.
    EXPECT_EQ(gZdthDjh, "XS3");
    gZdthDjh.clear();
}

// A return is un-approved in jxc_xsthd and a sale in jxc_lsxsd. Each click asks for confirmation,
// so a yes is queued before each one. The list then reloads by itself without the document, going
// from 4 rows to 3 to 2, which is why XS1 is located only after the first un-approval.
TEST_F(XsdjcxQueryTest, WindowUnapprovesSaleAndReturnByPrefix)
{
    TF_Xsdjcx w;
    w.show();
    inMarch(w);
    ASSERT_TRUE(w.listSet().locate("gl_djh", "XT1"));
    w.listGrid()->setCurrentRow(w.listSet().recNo());
    m_prompt.answerYes();
    QTest::mouseClick(w.button("btn_UnChk"), Qt::LeftButton);
    EXPECT_EQ(getSqlValue("select th_status from jxc_xsthd where gl_djh='XT1'"), "0");
    EXPECT_EQ(w.listSet().rowCount(), 3);
    ASSERT_TRUE(w.listSet().locate("gl_djh", "XS1"));
    w.listGrid()->setCurrentRow(w.listSet().recNo());
    m_prompt.answerYes();
    QTest::mouseClick(w.button("btn_UnChk"), Qt::LeftButton);
    EXPECT_EQ(getSqlValue("select ls_status from jxc_lsxsd where gl_djh='XS1'"), "0");
    EXPECT_EQ(w.listSet().rowCount(), 2);
}

// F2 with the cursor still in a date box searches the day typed there.
TEST_F(XsdjcxQueryTest, WindowF2SearchesTheDayTypedInTheDateBox)
{
    TF_Xsdjcx w;
    w.show();
    w.setDates(QDate(2026, 3, 1), QDate(2026, 3, 2));
    QTest::mouseClick(w.button("btnSearch"), Qt::LeftButton);
    // Up to 2 March the list holds XS1, XS2 and XT1; XS3 becomes the fourth row once the end date
    // moves to 3 March.
    ASSERT_EQ(w.listSet().rowCount(), 3);
    auto* to = w.findChild<QDateEdit*>("tdate2");
    ASSERT_TRUE(to);
    to->setFocus();
    // With the day section selected, typing "03" replaces the day and leaves month and year alone.
    to->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(to, "03");
    QTest::keyClick(to, Qt::Key_F2);
    EXPECT_EQ(to->date(), QDate(2026, 3, 3));
    EXPECT_EQ(w.listSet().rowCount(), 4);
}
