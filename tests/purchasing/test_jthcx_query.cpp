// The purchase query's views over a small book of receipts and a return.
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

// Checks the SQL builders behind the purchase query, then the query window that uses them. SetUp
// posts three receipts and one return, and the tests compare document numbers, goods and sums from
// that small book. The builder tests start from the march() filter, change one or two fields, and
// run the result through open() or column(). The window tests widen the range to all time, which
// brings in the April receipt as a fourth document, and then click the real buttons.
class JthcxQueryTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('1000100','五金','WJ',3,2,3)");
        addGoods(GoodsSpec{"G1", "螺丝"});
        addGoods(GoodsSpec{"G2", "螺母"});
        // One classed and one unclassed product let the tests tell a class filter from an empty
        // class name.
        execSql("update jxc_goods set gc_sn='1000100' where g_sn='G1'"); // G2 has no class
        addSupplier("200001", "甲供货商");
        addSupplier("200002", "丙供货商");
        addEmployee("400001", "张三");

        // CJ1: payable 120, paid 50, open 70.
        receipt("CJ1", "2026-03-02 10:00", "200001", {{"G1", 10, 10}, {"G2", 5, 4}}, 50);
        // CJ2 and CT1 at the same time, the evening of the last day of the range.
        receipt("CJ2", "2026-03-03 20:00", "200002", {{"G1", 2, 11}}, 22);
        Head t = head("CT1", "2026-03-03 20:00", "200001");
        // 3 x 10 = 30 going back to the supplier; no paid amount is set, so the whole 30 counts as
        // open.
        writeCgth(t, {{"G1", 3, 10}});
        postCgth("CT1");
        // Outside the range.
        receipt("CJ3", "2026-04-01 08:00", "200001", {{"G2", 1, 4}}, 0);
        execSql("update jxc_jhd set gl_djh2='YS-77' where gl_djh='CJ1'");
    }

    // Fills the fields that receipts and returns share. The caller sets the paid amount where
    // there is one.
    Head head(const QString& djh, const QString& date, const QString& party)
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.party = party;
        h.uSn = "400001";
        return h;
    }
    // Writes the receipt and posts it straight away, so it is in the ledger and in stock before a
    // query runs.
    void receipt(const QString& djh, const QString& date, const QString& party, const std::vector<Line>& lines,
                 double paid)
    {
        Head h = head(djh, date, party);
        h.paid = paid;
        writeCgjh(h, lines);
        postCgjh(djh);
    }

    static QueryFilter march()
    {
        QueryFilter f;
        f.date1 = "2026-03-01";
        // A bare date as the upper end must still take in the whole day: CJ2 and CT1 stand at
        // 20:00 on it.
        f.date2 = "2026-03-03";
        return f;
    }
    static DataSet open(const doc::QuerySql& q)
    {
        DataSet ds;
        ds.open(q.sql, q.params);
        return ds;
    }
    // Keeps the row order, so comparing the result with a list checks the sorting as well as the
    // selection.
    static QStringList column(const doc::QuerySql& q, const QString& field)
    {
        DataSet ds = open(q);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text(field);
        return out;
    }
    const doc::QueryKind& kind = doc::purchaseQueryKind();
};

} // namespace

TEST_F(JthcxQueryTest, DocumentListByKindFilterWithNetFooters)
{
    struct Case {
        QString kind;
        QStringList numbers;
        double yfje, wfje;
    };
    // Descending: the evening receipt before the return of the same time.
    const Case cases[] = {
        {"", {"CJ2", "CT1", "CJ1"}, 22 - 30 + 120, 0 - 30 + 70},
        {"cj", {"CJ2", "CJ1"}, 142, 70},
        {"ct", {"CT1"}, -30, -30},
        {"qk", {"CJ1"}, 120, 70},
    };
    // The sums are built from the listed rows, with the return counting negative: for all kinds 22
    // - 30 + 120 = 112 payable and 0 - 30 + 70 = 40 open. The kind qk leaves only CJ1, since CJ2
    // is paid in full and the return is not listed there.
    for (const Case& c : cases) {
        QueryFilter f = march();
        f.kind = c.kind;
        DataSet ds = open(doc::docListSql(kind, f));
        QStringList got;
        double yf = 0, wf = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            got << ds.text("djh");
            yf += ds.number("yfje");
            wf += ds.number("wfje");
        }
        EXPECT_EQ(got, c.numbers) << c.kind.toStdString();
        EXPECT_NEAR(yf, c.yfje, 1e-9) << c.kind.toStdString();
        EXPECT_NEAR(wf, c.wfje, 1e-9) << c.kind.toStdString();
    }
    QueryFilter f = march();
    f.descending = false;
    // Only the time order turns round. CJ2 comes before CT1 in both directions, because the two
    // share one time and the tie does not follow the descending flag.
    EXPECT_EQ(column(doc::docListSql(kind, f), "djh"), (QStringList{"CJ1", "CJ2", "CT1"}));
    DataSet ds = open(doc::docListSql(kind, march()));
    // Moves to the return's row, so the texts below are read from that document.
    ASSERT_TRUE(ds.locate("djh", "CT1"));
    EXPECT_EQ(ds.text("gtype"), "采购退货");
    EXPECT_EQ(ds.text("ghs_name"), "甲供货商");
    EXPECT_EQ(ds.text("u_name"), "张三");
}

TEST_F(JthcxQueryTest, KeyMatchesPartyNumberOriginalNumberAndIsSafe)
{
    struct Case {
        QString key;
        QStringList numbers;
    };
    const Case cases[] = {
        {"丙", {"CJ2"}},
        {"ct", {"CT1"}},          // without letter case
        {"YS", {"CJ1"}},         // the original number
        {"YS-77", {}},           // matched in its safe form, which drops the dash
        {" 甲 ", {"CT1", "CJ1"}}, // trimmed
        {"x'y(", {}},            // a quote and a bracket are only text
    };
    for (const Case& c : cases) {
        QueryFilter f = march();
        // The key goes in exactly as typed; trimming, letter case and special characters are left
        // to the query builder.
        f.key = c.key;
        EXPECT_EQ(column(doc::docListSql(kind, f), "djh"), c.numbers) << c.key.toStdString();
    }
}

TEST_F(JthcxQueryTest, SummaryNetsReturnsAndDrillDownMakesItUp)
{
    struct Case {
        QString kind;
        QStringList goods;
        QList<double> sl, zje;
    };
    const Case cases[] = {
        {"", {"G1", "G2"}, {10 - 3 + 2, 5}, {100 - 30 + 22, 20}},
        {"cj", {"G1", "G2"}, {12, 5}, {122, 20}},
        {"ct", {"G1"}, {-3}, {-30}},
        {"qk", {"G1", "G2"}, {9, 5}, {92, 20}}, // the balance filter does not apply to ledger rows
    };
    for (const Case& c : cases) {
        QueryFilter f = march();
        f.kind = c.kind;
        DataSet ds = open(doc::summarySql(kind, f));
        // The row count must match before the loop, which uses the row index to read the expected
        // lists.
        ASSERT_EQ(ds.rowCount(), c.goods.size()) << c.kind.toStdString();
        for (int i = 0; i < ds.rowCount(); ++i) {
            EXPECT_EQ(ds.textAt(i, "g_sn"), c.goods[i]);
            EXPECT_NEAR(ds.numberAt(i, "sl"), c.sl[i], 1e-9) << c.kind.toStdString();
            EXPECT_NEAR(ds.numberAt(i, "zje"), c.zje[i], 1e-9) << c.kind.toStdString();
            // The drill-down rows add up to the summary row.
            DataSet d = open(doc::drillSql(kind, f, c.goods[i]));
            double sl = 0;
            for (d.first(); !d.eof(); d.next())
                sl += d.number("gl_sl");
            EXPECT_NEAR(sl, c.sl[i], 1e-9);
        }
    }
    EXPECT_EQ(column(doc::drillSql(kind, march(), "G1"), "gl_djh"), (QStringList{"CJ2", "CT1", "CJ1"}));
    // G2 has no class and still gets its row, with an empty class name.
    EXPECT_EQ(column(doc::summarySql(kind, march()), "gc_name"), (QStringList{"五金", ""}));

    QueryFilter byClass = march();
    // The start of a class number is enough: 1000 takes in class 1000100, and with it G1.
    byClass.gcSn = "1000";
    EXPECT_EQ(column(doc::summarySql(kind, byClass), "g_sn"), (QStringList{"G1"}));
    // CJ1 appears once and not twice, because its G2 line falls outside the class.
    EXPECT_EQ(column(doc::detailSql(kind, byClass), "gl_djh"), (QStringList{"CJ2", "CT1", "CJ1"}));
}

TEST_F(JthcxQueryTest, DetailListsEveryPostedLine)
{
    DataSet ds = open(doc::detailSql(kind, march()));
    QStringList got;
    double zje = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        got << ds.text("gl_djh") + "/" + ds.text("g_sn");
        zje += ds.number("gl_zje");
    }
    // Newest document first, and within CJ1 the lines run G2 before G1, the reverse of the
    // document's own line list checked below.
    EXPECT_EQ(got, (QStringList{"CJ2/G1", "CT1/G1", "CJ1/G2", "CJ1/G1"}));
    EXPECT_NEAR(zje, 22 - 30 + 120, 1e-9);
    // Kind and key apply together: CJ1 has the same supplier but is no return, so only CT1
    // remains.
    QueryFilter f = march();
    f.kind = "ct";
    f.key = "甲";
    EXPECT_EQ(column(doc::detailSql(kind, f), "gl_djh"), (QStringList{"CT1"}));
    EXPECT_EQ(column(doc::docLinesSql(kind, "CJ1"), "g_sn"), (QStringList{"G1", "G2"}));
}

TEST_F(JthcxQueryTest, ApprovalDateOperatorWarehouseAndBinding)
{
    // Posting stamps the real day of the run, which has nothing to do with the document dates, so
    // the range is taken from a posted row and cut to its date part.
    const QString today = getSqlValue("select j_chkrq from jxc_jhd where gl_djh='CJ1'");
    ASSERT_FALSE(today.isEmpty());
    QueryFilter f;
    f.date1 = today.left(10);
    f.date2 = today.left(10);
    f.byCheckDate = true;
    // All four documents were approved in this run, the April one included. Their lines are 2 for
    // CJ1 and 1 each for CJ2, CT1 and CJ3, 5 in all.
    EXPECT_EQ(column(doc::docListSql(kind, f), "djh").size(), 4);
    EXPECT_EQ(column(doc::detailSql(kind, f), "gl_djh").size(), 5);

    QueryFilter o = march();
    o.aName = "nobody";
    EXPECT_TRUE(column(doc::docListSql(kind, o), "djh").isEmpty());
    EXPECT_TRUE(column(doc::summarySql(kind, o), "g_sn").isEmpty());
    o.aName = gOperatorName;
    o.ckSn = "100001";
    EXPECT_EQ(column(doc::docListSql(kind, o), "djh").size(), 3);

    // An operator bound to warehouses sees only those.
    gCsCgyh = "1";
    // This operator is not yet among those of the warehouse, so the list, the summary and the
    // detail must all come back empty.
    gRoleSn = "100002";
    gOperatorSn = "100009";
    EXPECT_TRUE(column(doc::docListSql(kind, march()), "djh").isEmpty());
    EXPECT_TRUE(column(doc::summarySql(kind, march()), "g_sn").isEmpty());
    EXPECT_TRUE(column(doc::detailSql(kind, march()), "gl_djh").isEmpty());
    // Adding the operator's number to the warehouse, each number followed by a comma, brings the
    // same three documents back.
    execSql("update jxc_ckxx set ck_asn='100001,100009,' where ck_sn='100001'");
    EXPECT_EQ(column(doc::docListSql(kind, march()), "djh").size(), 3);
    EXPECT_EQ(column(doc::drillSql(kind, march(), "G1"), "gl_djh").size(), 3);
}

TEST_F(JthcxQueryTest, ReturnedWholeMark)
{
    EXPECT_FALSE(doc::isReturnedWhole(kind, "CJ1"));
    // The mark is set directly in the table, so the test covers only how the query reads it.
    execSql("update jxc_jhd set j_th=1 where gl_djh='CJ1'");
    EXPECT_TRUE(doc::isReturnedWhole(kind, "CJ1"));
    DataSet ds = open(doc::docListSql(kind, march()));
    ASSERT_TRUE(ds.locate("djh", "CJ1"));
    EXPECT_EQ(ds.text("j_th"), "1");
}

// ---- The window, driven through its widgets -----------------------------------

#include "platform/grid.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "purchasing/jthcx.h"

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Records what the report engine was asked to show instead of showing it.
struct ReportCapture {
    QStringList texts;
    report::OutputHook previous;
    // The hook holds a pointer to this object, so it may work only while the object lives. The
    // destructor puts the previous hook back at the end of the scope.
    ReportCapture()
    {
        previous = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            texts << r.text();
            return true;
        });
    }
    ~ReportCapture() { report::Report::setOutputHook(previous); }
};

// Finds the menu entry by its full text, shortcut mark included. If no entry matched, the range
// would stay as it was and the row counts after the call would show it.
void allTime(doc::DocQueryWindow& w)
{
    for (QAction* a : w.dateMenu()->actions())
        if (a->text() == QStringLiteral("所有时间(&A)"))
            a->trigger();
}

} // namespace

TEST_F(JthcxQueryTest, WindowSearchesViewsPrintsAndUnapproves)
{
    report::installReportTemplates();
    TF_Jthcx w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "进退货查询");
    allTime(w);
    EXPECT_EQ(w.listSet().rowCount(), 4);
    EXPECT_EQ(w.listGrid()->footerText("djh"), "记录数：4");
    // The lines pane follows the current row.
    EXPECT_EQ(w.linesSet().rowCount(), 1); // CJ3, the newest
    // Rows are newest first, so the last of the four is CJ1 with its two lines.
    w.listGrid()->setCurrentRow(3);
    EXPECT_EQ(w.linesSet().rowCount(), 2); // CJ1

    QTest::mouseClick(w.viewRadio(doc::DocQueryWindow::Hzb), Qt::LeftButton);
    EXPECT_EQ(w.view(), doc::DocQueryWindow::Hzb);
    EXPECT_EQ(w.sumSet().rowCount(), 2);
    // The drill-down follows the current summary row, which is G1 after the switch.
    EXPECT_EQ(w.drillSet().rowCount(), 3); // G1: CJ2, CT1, CJ1

    {
        // Both prints must happen inside this block, since the capture ends with it.
        ReportCapture cap;
        QTest::mouseClick(w.button("btn_Prin"), Qt::LeftButton);
        ASSERT_EQ(cap.texts.size(), 1) << m_prompt.texts().join("|").toStdString() << w.button("btn_Prin")->isEnabled();
        EXPECT_TRUE(cap.texts[0].contains("螺丝")) << cap.texts[0].toStdString();
        // Viewing a document from the drill-down prints that ledger row's document.
        QTest::mouseClick(w.button("btn_ChaKan"), Qt::LeftButton);
        // The second text is the document of the first drill-down row, and the newest G1 movement
        // is CJ2.
        ASSERT_EQ(cap.texts.size(), 2);
        EXPECT_TRUE(cap.texts[1].contains("CJ2")) << cap.texts[1].toStdString();
    }

    // Un-approval is refused outside the list, then runs through the posting engine.
    QTest::mouseClick(w.button("btn_UnChk"), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "取消审核操作只能在“单据表”进行。");
    QTest::mouseClick(w.viewRadio(doc::DocQueryWindow::Djb), Qt::LeftButton);
    w.listGrid()->setCurrentRow(0);
    // Makes sure the right document is current before it is un-approved; row 0 is the newest.
    ASSERT_EQ(w.currentNumber(), "CJ3");
    m_prompt.answerYes();
    QTest::mouseClick(w.button("btn_UnChk"), Qt::LeftButton);
    // The status goes back to 0 and the list has already been read again, so CJ3 is gone from it.
    EXPECT_EQ(getSqlValue("select j_status from jxc_jhd where gl_djh='CJ3'"), "0");
    EXPECT_EQ(w.listSet().rowCount(), 3);
    EXPECT_FALSE(w.listSet().locate("djh", "CJ3"));
}

TEST_F(JthcxQueryTest, WindowWholeReturnRefusalsAndHandOff)
{
    TF_Jthcx w;
    w.show();
    allTime(w);
    ASSERT_TRUE(w.listSet().locate("djh", "CT1"));
    // The grid row comes from the record just located, so the button acts on that document and not
    // on the one selected before.
    w.listGrid()->setCurrentRow(w.listSet().recNo());
    QTest::mouseClick(w.button("btn_Zdth"), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "单据CT1不能退货，只有“CJ”开头的单据才能退货！");
    // Set after the list was loaded, and the click below still has to refuse the receipt.
    execSql("update jxc_jhd set j_th=1 where gl_djh='CJ1'");
    ASSERT_TRUE(w.listSet().locate("djh", "CJ1"));
    w.listGrid()->setCurrentRow(w.listSet().recNo());
    QTest::mouseClick(w.button("btn_Zdth"), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "该单据已经进行过整单退货，不能重复退货！");
    // Neither refusal may leave a number behind, or the return window could pick up a document
    // that was turned down.
    EXPECT_TRUE(gZdthDjh.isEmpty());
    ASSERT_TRUE(w.listSet().locate("djh", "CJ2"));
    w.listGrid()->setCurrentRow(w.listSet().recNo());
    QTest::mouseClick(w.button("btn_Zdth"), Qt::LeftButton);
    // Only a successful hand-off sets the number and accepts the dialog. The return window's test
    // gets its lines through the same button.
    EXPECT_EQ(gZdthDjh, "CJ2");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The number is global and would otherwise reach the next test.
    gZdthDjh.clear();
}

TEST_F(JthcxQueryTest, WindowUnapproveAllCountsRefusals)
{
    TF_Jthcx w;
    w.show();
    allTime(w);
    // Whatever the routines refuse stays listed; the message counts the rest.
    execSql("update jxc_jhd set j_checker='另一人' where gl_djh='CJ1'");
    m_prompt.answerYes();
    QTest::mouseClick(w.button("btn_UnChkAll"), Qt::LeftButton);
    const QString last = m_prompt.lastText();
    EXPECT_TRUE(last.startsWith("取消审核完成，共 4 个单据，")) << last.toStdString();
    // Read from the list instead of being fixed, so the message is checked against what really
    // stayed: with 1 left it must report 4 - 1 = 3.
    const int left = w.listSet().rowCount();
    EXPECT_TRUE(last.contains(QString("取消审核 %1 个单据").arg(4 - left))) << last.toStdString();
    EXPECT_TRUE(gDlgResult.isEmpty());
}
