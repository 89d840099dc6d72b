// The saved receipts: pending changes and deletion, approving and
// un-approving many, the three tables of the approved tab, the hand-offs
// and the batch print.
#include "receiptfixture.h"

#include "core/datamodule.h"
#include "core/navigation.h"
#include "core/numbering.h"
#include "platform/modal.h"
#include "docframe/docprint.h"
#include "docframe/doclists.h"
#include "docframe/headerchange.h"
#include "docframe/lineeditor.h"
#include "docframe/staging.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

class ReceiptListsTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        addSupplier("200002", "乙供货商");
        report::installReportTemplates();
    }
    static QDate day(int offset) { return velko::today().addDays(offset); }
    static int count(const QString& sql, const SqlParams& p = {}) { return int(num(sql, p)); }
    static double sum(const DataSet& ds, const QString& field)
    {
        double s = 0;
        for (int i = 0; i < ds.rowCount(); ++i)
            s += ds.numberAt(i, field);
        return s;
    }
    static DataSet open(const BoundSql& b) { return openQuerySelect(b.sql, b.params); }
};

} // namespace

TEST_F(ReceiptListsTest, PendingListSearchesPartyKeyAndOrder)
{
    const QString a = savedReceipt(day(-2), "200001", "甲供货商", {{"G1", 1, 10}}, false);
    const QString b = savedReceipt(day(-1), "200002", "乙供货商", {{"G2", 2, 5}}, false);
    execSql("update jxc_jhd set j_note=? where gl_djh=?", {"加急单", b});

    struct Case {
        PendingSearch s;
        QStringList expected;
    };
    const Case cases[] = {
        {{"", "", false}, {a, b}},
        {{"", "", true}, {b, a}},
        {{"全部供货商", "", false}, {a, b}},
        {{"当前供货商", "", false}, {a, b}},
        {{"乙", "", false}, {b}},
        {{"200001", "", false}, {a}},
        {{"", "加急", false}, {b}},       // note
        {{"", "急'", false}, {}},         // a quote is a value, never SQL
        {{"", "二号仓", false}, {a, b}}, // warehouse name
        {{"", b.left(8), false}, {b}},   // part of the number: its day
        {{"甲", "加急", false}, {}},
    };
    for (const Case& c : cases) {
        const DataSet ds = open(pendingListSql(cgjhKind(), c.s));
        QStringList got;
        for (int i = 0; i < ds.rowCount(); ++i)
            got << ds.textAt(i, "gl_djh");
        EXPECT_EQ(got, c.expected) << c.s.partyKey.toStdString() << " / " << c.s.key.toStdString();
    }
    // The unpaid amount of a pending receipt.
    const DataSet one = open(pendingListSql(cgjhKind(), {"乙", "", false}));
    EXPECT_DOUBLE_EQ(one.numberAt(0, "wfje"), 0);
    EXPECT_EQ(one.textAt(0, "ghs_name"), "乙供货商");
    EXPECT_EQ(one.textAt(0, "u_name"), "张三");
}

TEST_F(ReceiptListsTest, WarehouseBindingNarrowsThePendingList)
{
    addWarehouse("300002", "三号仓");
    const QString a = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 1, 10}}, false);
    execSql("update jxc_ckxx set ck_asn='100002,' where ck_sn='300001'");
    execSql("update jxc_xtcs set cs_cgyh='1'");
    loadXtcs();
    gRoleSn = "100002";
    gOperatorSn = "100009";
    EXPECT_TRUE(open(pendingListSql(cgjhKind(), {})).isEmpty());
    gOperatorSn = "100002";
    EXPECT_EQ(open(pendingListSql(cgjhKind(), {})).rowCount(), 1);
    loginAdmin();
    gOperatorSn = "100009";
    EXPECT_EQ(open(pendingListSql(cgjhKind(), {})).textAt(0, "gl_djh"), a); // the administrator sees all
}

TEST_F(ReceiptListsTest, PendingLineEditsKeepTheTotalsAndTheLastLineTakesTheHead)
{
    const QString djh = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 2, 10}, {"G2", 3, 5}}, false);
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_yfje").toDouble(), 35);
    const DataSet lines = open(pendingLinesSql(cgjhKind(), djh));
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_DOUBLE_EQ(lines.numberAt(0, "dj"), 10); // price after discount

    // A grid edit on the pending tab, then the totals.
    editLineCell("jxc_jhsp", "jh_", "jh_rksl", lines.valueAt(1, lines.fieldIndex("id")).toLongLong(), LineField::Sl,
                 "4");
    updateCheckShdjYfje(cgjhKind(), djh);
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_yfje").toDouble(), 40);
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_sfje").toDouble(), 40);

    // Settled on account with cs_cgje on: the paid amount stays.
    execSql("update jxc_jhd set j_jsfs=1,j_sfje=7 where gl_djh=?", {djh});
    execSql("update jxc_xtcs set cs_cgje='1'");
    loadXtcs();
    EXPECT_FALSE(deletePendingLine(cgjhKind(), djh, lines.valueAt(0, lines.fieldIndex("id")).toLongLong()));
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_yfje").toDouble(), 20);
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_sfje").toDouble(), 7);

    // The last line takes the head with it.
    EXPECT_TRUE(deletePendingLine(cgjhKind(), djh, lines.valueAt(1, lines.fieldIndex("id")).toLongLong()));
    EXPECT_TRUE(headValue(cgjhKind(), djh, "gl_djh").isEmpty());
    EXPECT_EQ(count("select count(*) from jxc_log where log_note=?", {"因删除单据的所有商品而删除采购进货单：" + djh}), 1);
    EXPECT_TRUE(open(pendingListSql(cgjhKind(), {})).isEmpty());
}

TEST_F(ReceiptListsTest, DeletingAPendingReceiptTakesEveryLineOfItsNumberButAnApprovedTwins)
{
    // Lines other operators add or change on the pending tab are written
    // under their names and are the document's all the same.
    const QString a = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 1, 10}, {"G2", 1, 5}}, false);
    const qint64 g2 = qint64(num("select id from jxc_jhsp where gl_djh=? and g_sn='G2'", {a}));
    loginAs("李四");
    Staging st(cgjhKind());
    st.open();
    st.setDocNumber(a);
    st.beginAdd();
    ASSERT_TRUE(st.addGoods("G3", 2));
    EXPECT_EQ(st.commitTo(a), 1);
    // The head follows the lines the picker added in the same operation.
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), a, "j_yfje").toDouble(), 10 + 5 + 2 * 2.5);
    loginAs("王五");
    const DocHeader h = savedHeader(cgjhKind(), a);
    LineEditor ed(cgjhKind());
    ed.header = &h;
    ed.load(EditorMode::ModiPending, "G2", g2);
    ed.setQuantity(3);
    ASSERT_EQ(ed.ok(nullptr), QString());
    updateCheckShdjYfje(cgjhKind(), a);
    EXPECT_EQ(val("select a_name from jxc_jhsp where gl_djh=? and g_sn='G3'", {a}), "李四");
    EXPECT_EQ(val("select a_name from jxc_jhsp where id=?", {g2}), "王五");
    EXPECT_EQ(val("select a_name from jxc_jhsp where gl_djh=? and g_sn='G1'", {a}), "admin");
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), a, "j_yfje").toDouble(), 10 + 3 * 5 + 2 * 2.5);

    // Deleted: head and every line of the number go, the log says so.
    EXPECT_TRUE(deletePendingDoc(cgjhKind(), a));
    EXPECT_TRUE(headValue(cgjhKind(), a, "gl_djh").isEmpty());
    EXPECT_EQ(count("select count(*) from jxc_jhsp where gl_djh=?", {a}), 0);
    EXPECT_EQ(count("select count(*) from jxc_log where log_note=?", {"删除采购进货单：" + a}), 1);
    EXPECT_FALSE(deletePendingDoc(cgjhKind(), a)); // nothing pending any more
    // The picker of a pending tab that still shows it writes nothing under the number.
    loginAs("李四");
    st.beginAdd();
    ASSERT_TRUE(st.addGoods("G1", 1));
    m_prompt.clear();
    EXPECT_EQ(st.commitTo(a), -1);
    EXPECT_TRUE(m_prompt.saw(notPendingRefusal(a)));
    EXPECT_EQ(count("select count(*) from jxc_jhsp where gl_djh=?", {a}), 0);
    EXPECT_EQ(count("select count(*) from jxc_tempspxf2 where a_name='李四'"), 1); // still staged
    loginAs("admin");

    // An approved twin: the pending copy goes, the approved receipt keeps its lines.
    const QString b = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 2, 10}}, true);
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,u_sn,a_name,j_status,j_yfje,j_sfje,j_yhje) "
            "select gl_djh,ghs_sn,ck_sn,j_jhrq,u_sn,a_name,0,j_yfje,j_sfje,j_yhje from jxc_jhd where gl_djh=?",
            {b});
    ASSERT_EQ(count("select count(*) from jxc_jhd where gl_djh=?", {b}), 2);
    EXPECT_TRUE(deletePendingDoc(cgjhKind(), b));
    EXPECT_EQ(count("select count(*) from jxc_jhd where gl_djh=?", {b}), 1);
    EXPECT_EQ(headValue(cgjhKind(), b, "j_status"), "1");
    EXPECT_EQ(count("select count(*) from jxc_jhsp where gl_djh=?", {b}), 1);
    EXPECT_EQ(count("select count(*) from jxc_goodslist where gl_djh=?", {b}), 1);
}

TEST_F(ReceiptListsTest, AnEditorLeftOpenOnAPendingLineWritesNothingOnceTheDocumentChanged)
{
    // The editor of the pending tab stands on line G2 while another PC acts
    // on the document; its OK then refuses, naming the document, and writes nothing.
    struct Meanwhile {
        const char* what;
        std::function<void(const QString& djh, qint64 line)> act;
        bool shownNumber; // the editor knows the number it was opened under
    };
    const Meanwhile cases[] = {
        {"approved", [this](const QString& djh, qint64) { ASSERT_TRUE(newEntry()->checkDj(djh)); }, false},
        {"line deleted", [](const QString& djh, qint64 line) { EXPECT_FALSE(deletePendingLine(cgjhKind(), djh, line)); },
         true},
        {"moved to another number",
         [](const QString& djh, qint64) {
             EXPECT_FALSE(rewritePendingDate(cgjhKind(), djh, getNewDjhByDate("jxc_jhsp", "gl_djh", "CJ",
                                                                              day(-1).toString("yyyy-MM-dd")),
                                             day(-1).toString("yyyy-MM-dd"), "改日期")
                              .isEmpty());
         },
         true},
    };
    for (const Meanwhile& c : cases) {
        SCOPED_TRACE(c.what);
        const QString a = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 1, 10}, {"G2", 2, 5}}, false);
        const qint64 g2 = qint64(num("select id from jxc_jhsp where gl_djh=? and g_sn='G2'", {a}));
        const DocHeader h = savedHeader(cgjhKind(), a);
        LineEditor ed(cgjhKind());
        ed.header = &h;
        ed.load(EditorMode::ModiPending, "G2", g2);
        if (c.shownNumber)
            ed.pendingDjh = a;
        ed.setQuantity(7);
        c.act(a, g2);
        const QString where = val("select gl_djh from jxc_jhsp where id=?", {g2});
        const QString before = val("select jh_sl||'/'||coalesce(a_name,'') from jxc_jhsp where id=?", {g2});
        const QString refusal = ed.ok(nullptr);
        EXPECT_TRUE(refusal.startsWith("单据" + a)) << refusal.toStdString();
        EXPECT_EQ(val("select jh_sl||'/'||coalesce(a_name,'') from jxc_jhsp where id=?", {g2}), before);
        EXPECT_EQ(val("select gl_djh from jxc_jhsp where id=?", {g2}), where);
        // An approved document's ledger still holds the lines it was approved with.
        if (headValue(cgjhKind(), a, "j_status") == "1")
            EXPECT_DOUBLE_EQ(num("select sum(gl_sl) from jxc_goodslist where gl_djh=?", {a}), 3);
    }
}

TEST_F(ReceiptListsTest, AnEntryOnASavedHeadsNumberMovesOffBeforeItsFirstLine)
{
    // An entry drew its number before another window of the same operator
    // saved a receipt under it; that receipt's lines are all his own.
    for (const bool approved : {false, true}) {
        execSql("delete from jxc_jhsp");
        execSql("delete from jxc_jhd");
        auto stale = newEntry();
        const QString n = stale->djh();
        ASSERT_EQ(savedReceipt(day(0), "200001", "甲供货商", {{"G1", 2, 10}}, approved), n);
        ASSERT_EQ(headValue(cgjhKind(), n, "j_status"), approved ? "1" : "0");

        EXPECT_EQ(stale->addByBarcode("6901234567892", false), BarcodeResult::Added) << approved;
        // Moved to the day's next serial before the line was written.
        EXPECT_EQ(stale->djh(), n.left(n.size() - 5) + QString::number(n.right(5).toInt() + 1)) << approved;
        EXPECT_EQ(count("select count(*) from jxc_jhsp where gl_djh=?", {stale->djh()}), 1) << approved;
        // The saved receipt keeps exactly its one line of 2 × 10; the entry shows only its own.
        EXPECT_EQ(val("select g_sn from jxc_jhsp where gl_djh=?", {n}), "G1") << approved;
        EXPECT_EQ(count("select count(*) from jxc_jhsp where gl_djh=?", {n}), 1) << approved;
        ASSERT_EQ(stale->lines().rowCount(), 1) << approved;
        EXPECT_EQ(stale->lines().text("g_sn"), "G2") << approved;
        EXPECT_DOUBLE_EQ(stale->header.due, 5) << approved;
        // Closing it unsaved takes only its own line.
        stale->discardLines();
        EXPECT_EQ(count("select count(*) from jxc_jhsp where gl_djh=?", {n}), 1) << approved;
    }
}

TEST_F(ReceiptListsTest, ApproveAllNeverPostsTwice)
{
    const QString a = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 2, 10}}, false);
    const QString b = savedReceipt(day(0), "200001", "甲供货商", {{"G2", 3, 5}, {"G3", 1, 2.5}}, false);
    const DataSet listed = open(pendingListSql(cgjhKind(), {}));
    ASSERT_EQ(listed.rowCount(), 2);
    QStringList numbers, dates;
    for (int i = 0; i < listed.rowCount(); ++i) {
        numbers << listed.textAt(i, "gl_djh");
        dates << listed.textAt(i, "j_jhrq");
    }
    // Another copy approves the first one meanwhile, and a pending copy of it is left.
    auto e = newEntry();
    ASSERT_TRUE(e->checkDj(a));
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,u_sn,a_name,j_status,j_yfje,j_sfje,j_yhje) "
            "select gl_djh,ghs_sn,ck_sn,j_jhrq,u_sn,a_name,0,j_yfje,j_sfje,j_yhje from jxc_jhd where gl_djh=?",
            {a});

    const BatchResult r = approveAll(*e, numbers, dates);
    EXPECT_EQ(r.total, 2);
    EXPECT_EQ(r.done, 2);
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_EQ(count("select count(*) from jxc_goodslist where gl_djh=?", {a}), 1);
    EXPECT_EQ(count("select count(*) from jxc_goodslist where gl_djh=?", {b}), 2);
    EXPECT_EQ(count("select count(*) from jxc_jhd where gl_djh=?", {a}), 1);
    EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), 2);
    EXPECT_EQ(approveAllMessage(r), "审核完成，共 2 个单据，\r\n\r\n审核 2 个单据。");
}

TEST_F(ReceiptListsTest, UnapproveAllCountsTheRefusal)
{
    QStringList numbers;
    for (int i = 0; i < 5; ++i)
        numbers << savedReceipt(day(0), "200001", "甲供货商", {{"G1", 1.0 + i, 10}}, true);
    // A stock-in document holds the third one.
    execSql("insert into jxc_rksp (gl_djh) values (?)", {numbers[2]});
    const BatchResult r = unapproveAll(cgjhKind(), numbers);
    EXPECT_EQ(r.total, 5);
    EXPECT_EQ(r.done, 4);
    EXPECT_EQ(r.failed, QStringList{numbers[2]});
    EXPECT_TRUE(unapproveAllMessage(r).startsWith(
        "取消审核完成，共 5 个单据，\r\n\r\n取消审核 4 个单据，\r\n\r\n如果有未取消审核的单据，\r\n\r\n请单独取消审核！"));
    EXPECT_TRUE(unapproveAllMessage(r).endsWith("未取消审核的单据：" + numbers[2]));
    EXPECT_TRUE(m_prompt.saw("该单据" + numbers[2] + "已有入库信息，不能取消审核！\r\n\r\n请在商品入库单中删除该单据的所有信息，"
                             "\r\n\r\n然后再取消审核！"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(headValue(cgjhKind(), numbers[i], "j_status"), i == 2 ? "1" : "0") << i;
    EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), 3); // only the refused one's stock
    EXPECT_TRUE(gDlgResult.isEmpty());
}

TEST_F(ReceiptListsTest, QueryTablesOverASmallBook)
{
    // 甲 ten days ago: G1 2 x 10, G3 4 x 2.5; 乙 yesterday: G1 1 x 10, G2 3 x 5; 甲 today: G2 2 x 5.
    const QString r1 = savedReceipt(day(-10), "200001", "甲供货商", {{"G1", 2, 10}, {"G3", 4, 2.5}}, true);
    const QString r2 = savedReceipt(day(-1), "200002", "乙供货商", {{"G1", 1, 10}, {"G2", 3, 5}}, true);
    const QString r3 = savedReceipt(day(0), "200001", "甲供货商", {{"G2", 2, 5}}, true);
    savedReceipt(day(0), "200001", "甲供货商", {{"G2", 100, 5}}, false); // pending: never listed

    const QuerySearch recent{day(-1), day(0), "", ""};
    DataSet docs = open(docTableSql(cgjhKind(), recent));
    ASSERT_EQ(docs.rowCount(), 2);
    EXPECT_EQ(docs.textAt(0, "djh"), r3); // newest first; today counts up to 23:59:00
    EXPECT_EQ(docs.textAt(1, "djh"), r2);
    EXPECT_DOUBLE_EQ(sum(docs, "yfje"), 35);
    EXPECT_EQ(docs.textAt(0, "gtype"), "采购进货");
    EXPECT_EQ(docs.textAt(0, "checker"), "admin");

    DataSet hz = open(summarySql(cgjhKind(), recent));
    ASSERT_EQ(hz.rowCount(), 2);
    ASSERT_TRUE(hz.locate("g_sn", "G1"));
    EXPECT_DOUBLE_EQ(hz.number("sl"), 1);
    EXPECT_DOUBLE_EQ(hz.number("zje"), 10);
    ASSERT_TRUE(hz.locate("g_sn", "G2"));
    EXPECT_DOUBLE_EQ(hz.number("sl"), 5);
    EXPECT_DOUBLE_EQ(hz.number("zje"), 25);
    EXPECT_DOUBLE_EQ(hz.number("g_kc"), 5);

    DataSet mx = open(lineDetailSql(cgjhKind(), recent));
    EXPECT_EQ(mx.rowCount(), 3);
    EXPECT_DOUBLE_EQ(sum(mx, "gl_zje"), 35);

    const QuerySearch all{QDate(2000, 1, 1), QDate(9999, 12, 31), "", ""};
    hz = open(summarySql(cgjhKind(), all));
    ASSERT_EQ(hz.rowCount(), 3);
    ASSERT_TRUE(hz.locate("g_sn", "G1"));
    EXPECT_DOUBLE_EQ(hz.number("sl"), 3);
    EXPECT_DOUBLE_EQ(hz.number("zje"), 30);
    ASSERT_TRUE(hz.locate("g_sn", "G3"));
    EXPECT_DOUBLE_EQ(hz.number("zje"), 10);
    EXPECT_DOUBLE_EQ(sum(open(docTableSql(cgjhKind(), all)), "yfje"), 65);

    // Party key: 乙 only.
    const QuerySearch yi{QDate(2000, 1, 1), QDate(9999, 12, 31), "乙", ""};
    docs = open(docTableSql(cgjhKind(), yi));
    ASSERT_EQ(docs.rowCount(), 1);
    EXPECT_EQ(docs.textAt(0, "djh"), r2);
    hz = open(summarySql(cgjhKind(), yi));
    EXPECT_DOUBLE_EQ(sum(hz, "zje"), 25);
    EXPECT_EQ(open(lineDetailSql(cgjhKind(), yi)).rowCount(), 2);

    // Goods key (summary and detail) by name; document key by number.
    const QuerySearch nut{QDate(2000, 1, 1), QDate(9999, 12, 31), "", "螺母"};
    hz = open(summarySql(cgjhKind(), nut));
    ASSERT_EQ(hz.rowCount(), 1);
    EXPECT_DOUBLE_EQ(hz.numberAt(0, "sl"), 5);
    const QuerySearch byNumber{QDate(2000, 1, 1), QDate(9999, 12, 31), "", r1};
    EXPECT_EQ(open(docTableSql(cgjhKind(), byNumber)).rowCount(), 1);

    // The summary detail filters by goods, period and party, not by the goods key.
    const DataSet d = open(summaryDetailSql(cgjhKind(), nut, "G1"));
    EXPECT_EQ(d.rowCount(), 2);
    EXPECT_DOUBLE_EQ(sum(d, "gl_sl"), 3);
    EXPECT_EQ(open(summaryDetailSql(cgjhKind(), yi, "G1")).rowCount(), 1);
    // The document detail: the ledger rows of one receipt.
    EXPECT_EQ(open(docDetailSql(r1)).rowCount(), 2);

    // A period that ends the day before yesterday leaves both recent ones out.
    const QuerySearch old{QDate(2000, 1, 1), day(-2), "", ""};
    EXPECT_EQ(open(docTableSql(cgjhKind(), old)).rowCount(), 1);
}

TEST(DatePresets, RangesOfThePeriodMenu)
{
    const QDate t(2026, 3, 15);
    struct Case {
        DatePreset p;
        QDate from, to;
    };
    const Case cases[] = {
        {DatePreset::Today, t, t},
        {DatePreset::Yesterday, QDate(2026, 3, 14), QDate(2026, 3, 14)},
        {DatePreset::DayBefore, QDate(2026, 3, 13), QDate(2026, 3, 13)},
        {DatePreset::LastSevenDays, QDate(2026, 3, 8), t},
        {DatePreset::LastMonth, QDate(2026, 2, 1), t},
        {DatePreset::ThisMonth, QDate(2026, 3, 1), t},
        {DatePreset::PreviousMonth, QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {DatePreset::AllTime, QDate(2000, 1, 1), QDate(9999, 12, 31)},
    };
    for (const Case& c : cases) {
        const auto [from, to] = presetRange(c.p, t);
        EXPECT_EQ(from, c.from) << int(c.p);
        EXPECT_EQ(to, c.to) << int(c.p);
    }
    // January: the previous month is December of the year before.
    EXPECT_EQ(presetRange(DatePreset::PreviousMonth, QDate(2026, 1, 9)).first, QDate(2025, 12, 1));
    EXPECT_EQ(presetRange(DatePreset::PreviousMonth, QDate(2026, 1, 9)).second, QDate(2025, 12, 31));
    EXPECT_EQ(periodTo(t), "2026-03-15 23:59:00");
    EXPECT_EQ(periodFrom(t), "2026-03-15");
}

TEST_F(ReceiptListsTest, WholeReturnRefusedForAReceiptReturnedWhole)
{
    const QString a = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 1, 10}}, true);
    const HandOff& ret = cgjhKind().handOffs.at(0);
    ASSERT_EQ(ret.caption, "整单退货");
    EXPECT_TRUE(handOffRefusal(ret, a).isEmpty());
    execSql("update jxc_jhd set j_th=1 where gl_djh=?", {a});
    EXPECT_EQ(handOffRefusal(ret, a), "该单据已经进行过整单退货，不能重复退货！");
    // Requisition and sale are not refused for it.
    EXPECT_TRUE(handOffRefusal(cgjhKind().handOffs.at(1), a).isEmpty());
    EXPECT_TRUE(handOffRefusal(cgjhKind().handOffs.at(2), a).isEmpty());
}

TEST_F(ReceiptListsTest, BatchPrintToPdf)
{
    // G1 has no goods class: its line prints all the same.
    execSql("update jxc_goods set gc_sn='' where g_sn='G1'");
    const QString a = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 2, 10}, {"G2", 1, 5}}, false);
    const QString b = savedReceipt(day(0), "200002", "乙供货商", {{"G3", 4, 2.5}}, false);
    QTemporaryDir out;
    QStringList pdfs;
    const report::OutputHook old = report::Report::setOutputHook([&](const report::Report& r, report::OutputKind k) {
        EXPECT_EQ(k, report::OutputKind::Print); // straight to the printer, no dialog
        const QString path = out.filePath(QString::number(pdfs.size()) + ".pdf");
        r.exportPdf(path);
        pdfs << path;
        return true;
    });
    EXPECT_EQ(printDocuments(cgjhKind(), {a, b}, nullptr), 2);
    report::Report::setOutputHook(old);
    ASSERT_EQ(pdfs.size(), 2);
    auto text = [](const QString& pdf) {
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString t1 = text(pdfs[0]), t2 = text(pdfs[1]);
    EXPECT_TRUE(t1.contains(a)) << t1.toStdString();
    EXPECT_TRUE(t1.contains("螺丝")) << t1.toStdString();
    EXPECT_TRUE(t1.contains("螺母"));
    EXPECT_TRUE(t1.contains("甲供货商"));
    EXPECT_FALSE(t1.contains("垫片"));
    EXPECT_TRUE(t2.contains(b));
    EXPECT_TRUE(t2.contains("垫片"));
    EXPECT_TRUE(t2.contains("乙供货商"));
    EXPECT_FALSE(Q_GoodsPrin.isOpen());
}

TEST_F(ReceiptListsTest, StyleChooserAskedForSinglePrintsOnly)
{
    // The chooser is reached through the navigation; a stand-in records the calls.
    clearFormRegistry();
    int asked = 0;
    registerForm("TF_PrinSele", [&](QWidget* p) {
        ++asked;
        EXPECT_EQ(gPrinType, "cgjh");
        gPrinCgjh = "cgjh2.fr3";
        return new QDialog(p);
    }, false);
    const ModalHandler oldModal = setModalHandler([](QDialog&) { return int(QDialog::Accepted); });
    QStringList templates;
    const report::OutputHook old = report::Report::setOutputHook([&](const report::Report& r, report::OutputKind) {
        templates << QFileInfo(r.fileName()).fileName();
        return true;
    });
    const QString a = savedReceipt(day(0), "200001", "甲供货商", {{"G1", 1, 10}}, false);
    gPrinCgjh = "cgjh.fr3";
    printSavedDocument(cgjhKind(), a, PrintTarget::Preview, nullptr);
    EXPECT_EQ(asked, 0); // cs_cs011 off
    execSql("update jxc_xtcs set cs_cs011='1'");
    loadXtcs();
    gPrinCgjh = "cgjh.fr3";
    printSavedDocument(cgjhKind(), a, PrintTarget::Preview, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(gPrinType.isEmpty());
    printDocuments(cgjhKind(), {a}, nullptr); // the batch print does not ask
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(templates, (QStringList{"cgjh.fr3", "cgjh2.fr3", "cgjh2.fr3"}));
    report::Report::setOutputHook(old);
    setModalHandler(oldModal);
    clearFormRegistry();
}
