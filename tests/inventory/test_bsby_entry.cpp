// Losses and gains through the document frame: saving pending or approved
// at once, the loss's stock check at approval only, the line editor's
// write, and the lists of the pending and query tabs.
#include "bsbyfixture.h"

#include "docframe/doclists.h"
#include "posting/uncheck.h"

#include <limits>

namespace velko::test {
namespace {

// With cs_shdj at '1', save() approves the gain in the same step, where the fixture's '0' would
// leave it pending. The test follows one gain of two lines into its status, note, income entry and
// stock, then checks that the entry has moved on to a fresh number without lines.
TEST_F(BsbyTest, SaveApprovedAtOnceBooksTheGainAndDrawsTheNextNumber)
{
    execSql("update jxc_xtcs set cs_shdj='1'");
    // The changed setting takes effect through loadXtcs(), so it has to run after the update and
    // before the save.
    loadXtcs();
    auto e = newEntry(byKind());
    // The number is taken before save(), because afterwards djh() already gives that of the next
    // gain.
    const QString first = e->djh();
    EXPECT_TRUE(first.startsWith(QLatin1String("BY")));
    addLine(*e, "G1", 3, 10);
    addLine(*e, "G2", 2, 4.5);
    e->header.note = QStringLiteral("  盘盈 ");
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_EQ(status(byKind(), first), 1);
    EXPECT_EQ(getSqlValue("select by_note from jxc_byd where gl_djh=?", {first}), QStringLiteral("盘盈"));
    // The gain is booked as one income amount over both lines: 3 × 10 + 2 × 4.5 = 39.
    EXPECT_EQ(queryRows("select fy_lx,fy_je from jxc_yyfy where gl_djh=?", {first}), QStringLiteral("收入|39.000000"));
    EXPECT_DOUBLE_EQ(stock("G1"), 23);
    // The entry is ready for the next gain.
    EXPECT_NE(e->djh(), first);
    EXPECT_TRUE(e->djh().startsWith(QLatin1String("BY")));
    EXPECT_FALSE(e->hasLines());
}

// The loss of 25 exceeds the 20 in stock in every case. With cs_kc at 0 the approval is refused
// outright; with 1 it asks, and the answer decides between status 1 with 20 - 25 = -5 in stock and
// an untouched pending document.
TEST_F(BsbyTest, LossShortOfStockIsSavedPendingAndMeetsTheCheckAtApproval)
{
    const struct {
        const char* what;
        const char* kc;
        Answer answer; // to the negative-stock question
        int status;
        double stockAfter;
        const char* message; // end of the shown or asked text
    } cases[] = {
        {"refused", "0", Answer::No, 0, 20, "”：不能报损！"},
        {"asked, yes", "1", Answer::Yes, 1, -5, "”：报损将会出现负库存，是否继续？"},
        {"asked, no", "1", Answer::No, 0, 20, "”：报损将会出现负库存，是否继续？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases leave their loss behind, so its head and lines are removed before the next
        // one is saved.
        execSql("delete from jxc_bsd");
        execSql("delete from jxc_bssp");
        execSql(QStringLiteral("update jxc_xtcs set cs_kc=%1").arg(QLatin1String(c.kc)));
        loadXtcs();
        // The save of a pending loss does not look at the stock.
        const QString djh = savedPending(bsKind(), {{"G1", 25, 10}});
        ASSERT_EQ(status(bsKind(), djh), 0);
        // Records from the save are dropped here, so the first record read below is the one the
        // approval produced.
        m_prompt.clear();
        // An answer is queued only where a question is expected; the refused case shows a message,
        // and its Answer::No goes unused.
        if (QLatin1String(c.kc) == QLatin1String("1"))
            m_prompt.answer(c.answer);
        auto e = newEntry(bsKind());
        EXPECT_EQ(e->checkDj(djh), c.status == 1);
        EXPECT_EQ(status(bsKind(), djh), c.status);
        EXPECT_DOUBLE_EQ(stock("G1"), c.stockAfter);
        ASSERT_FALSE(m_prompt.records().empty());
        EXPECT_TRUE(m_prompt.records().front().text.endsWith(QString::fromUtf8(c.message)))
            << m_prompt.records().front().text.toStdString();
        // Reversing the approved loss brings the stock from -5 back to 20, which the following
        // case needs as its starting point.
        if (c.status == 1) {
            m_prompt.answerYes();
            unCheckBs(djh);
            EXPECT_DOUBLE_EQ(stock("G1"), 20);
        }
    }
}

// bsbyWriteLine returns an empty text on success and the refusal otherwise. Its last argument is
// false for a line of the entry still being made and true for a line of a saved pending document.
TEST_F(BsbyTest, WriteLineRoundsTheAmountAndRefusesADocumentNoLongerPending)
{
    auto e = newEntry(bsKind());
    addLine(*e, "G1", 1, 3.333);
    const qint64 id = e->lines().value("id").toLongLong();
    // Quantity and note only; the stored price stays; 3 × 3.333 = 9.999 is 10.00.
    EXPECT_TRUE(bsbyWriteLine(bsKind(), id, 3, QStringLiteral(" 碎'了 "), false).isEmpty());
    // The note is stored trimmed, and its apostrophe is replaced by ‘.
    EXPECT_EQ(queryRows("select bs_sl,bs_dj,bs_zje,bs_note from jxc_bssp where id=?", {id}),
              QStringLiteral("3.000000|3.333000|10.000000|碎‘了"));
    EXPECT_EQ(bsbyWriteLine(bsKind(), id, 0, {}, false), QStringLiteral("数量不能为0或负数，重新输入！"));

    e->discardLines();
    const QString djh = savedPending(bsKind(), {{"G2", 1, 4.5}});
    const qint64 pendingLine = qint64(getSqlNumber("select id from jxc_bssp where gl_djh=?", {djh}));
    EXPECT_TRUE(bsbyWriteLine(bsKind(), pendingLine, 2, {}, true).isEmpty());
    EXPECT_DOUBLE_EQ(getSqlNumber("select bs_zje from jxc_bssp where id=?", {pendingLine}), 9);
    // The loss of 2 is within the 10 of G2 in stock, so the approval meets no stock question. From
    // here the document is no longer pending, and the same write that succeeded before must be
    // refused.
    ASSERT_TRUE(newEntry(bsKind())->checkDj(djh));
    EXPECT_EQ(bsbyWriteLine(bsKind(), pendingLine, 5, {}, true), doc::notPendingRefusal(djh));
    EXPECT_DOUBLE_EQ(getSqlNumber("select bs_sl from jxc_bssp where id=?", {pendingLine}), 2);
}

// A quantity beyond ±99,999,999,999.99, NaN or infinity, and a quantity
// whose amount at the line's price leaves the bound, are refused when the
// editor writes them, not first at the save: the line stays as it was.
TEST_F(BsbyTest, WriteLineRefusesAQuantityOrAnAmountBeyondTheBound)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    const QString djh = savedPending(bsKind(), {{"G1", 1, 10}});
    const qint64 id = qint64(getSqlNumber("select id from jxc_bssp where gl_djh=?", {djh}));
    // The first four quantities fail by themselves. 2e10 is a valid quantity, but at the line's
    // price of 10 it makes 2e11. 99,999,999,999.99 is the highest valid quantity, and its amount
    // is ten times too large, so both get the message about the amount.
    const struct {
        double q;
        QString message;
    } cases[] = {
        {1e12, refusal},
        {std::numeric_limits<double>::quiet_NaN(), refusal},
        {std::numeric_limits<double>::infinity(), refusal},
        {-1e12, refusal},
        {2e10, lineRefusal},
        {99999999999.99, lineRefusal},
    };
    for (const bool pending : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.q) + (pending ? " pending" : ""));
            // Comparing the books before and after shows that the note "改" was not written either,
            // not just the quantity.
            const auto before = booksSnapshot();
            EXPECT_EQ(bsbyWriteLine(bsKind(), id, c.q, QStringLiteral("改"), pending), c.message);
            EXPECT_EQ(booksSnapshot(), before);
        }
    // 9,999,999,999.999 at 10 is the bound itself.
    ASSERT_EQ(bsbyWriteLine(bsKind(), id, 9999999999.999, {}, true), QString());
    EXPECT_DOUBLE_EQ(getSqlNumber("select bs_zje from jxc_bssp where id=?", {id}), 99999999999.99);
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

// The key is matched against number and note: "BS" finds the loss by its number, "盘盈" the gain by
// its note, and an empty key lists both. Lists are compared in order, so the loss must come before
// the gain.
TEST_F(BsbyTest, PendingListHoldsBothKindsByNumberOrNote)
{
    const QString bs = savedPending(bsKind(), {{"G1", 1, 10}}, QStringLiteral("破损"));
    const QString by = savedPending(byKind(), {{"G2", 1, 4.5}}, QStringLiteral("盘盈"));
    const struct {
        const char* key;
        QStringList want;
    } cases[] = {{"", {bs + QStringLiteral("|商品报损"), by + QStringLiteral("|商品报溢")}},
                 {"盘盈", {by + QStringLiteral("|商品报溢")}},
                 {"BS", {bs + QStringLiteral("|商品报损")}},
                 {"无此", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const doc::BoundSql s = bsbyPendingSql(QString::fromUtf8(c.key));
        DataSet d;
        d.open(s.sql, s.params);
        QStringList got;
        for (int i = 0; i < d.rowCount(); ++i)
            got << d.textAt(i, "gl_djh") + QLatin1Char('|') + d.textAt(i, "djlx");
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(BsbyTest, QueryListsOfThePeriodAndTheLossSummaryWithoutStocktakeLosses)
{
    const QString plain = savedPending(bsKind(), {{"G1", 2, 10}}, QStringLiteral("破损"));
    // The note "盘点库存报损" is what sets this loss apart from the plain one; otherwise it is saved and
    // approved the same way.
    const QString stocktake = savedPending(bsKind(), {{"G1", 3, 10}, {"G2", 1, 4.5}}, QStringLiteral("盘点库存报损"));
    for (const QString& d : {plain, stocktake})
        ASSERT_TRUE(newEntry(bsKind())->checkDj(d));
    // The last day counts up to 23:59.
    execSql("update jxc_bsd set bs_bsrq='2024-03-31 23:59'");
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    // Runs a list's SQL with its parameters and returns one text per row, the named columns joined
    // by "|", so that order and content can be compared together.
    auto rows = [](const doc::BoundSql& s, const char* cols) {
        DataSet d;
        d.open(s.sql, s.params);
        QStringList out;
        for (int i = 0; i < d.rowCount(); ++i) {
            QStringList r;
            for (const QString& c : QString::fromLatin1(cols).split(QLatin1Char(',')))
                r << d.textAt(i, c);
            out << r.join(QLatin1Char('|'));
        }
        return out;
    };
    // The later document comes first although both now carry the same date.
    EXPECT_EQ(rows(bsbyDocTableSql(bsKind(), from, to, {}, {}), "gl_djh"), (QStringList{stocktake, plain}));
    // The detail list has one row per line, so 1 line of the plain loss and 2 of the stocktake
    // loss make 3.
    EXPECT_EQ(rows(bsbyDetailSql(bsKind(), from, to, {}, {}), "gl_djh").size(), 3);
    // Only the plain loss of 2 is summed: the stocktake loss adds neither its 3 of G1 nor a row
    // for G2.
    EXPECT_EQ(rows(bsbySummarySql(bsKind(), from, to, {}, {}), "g_sn,sl"), QStringList{QStringLiteral("G1|2")});
    EXPECT_EQ(rows(bsbySummaryDocsSql(bsKind(), from, to, {}, {}, "G1"), "gl_djh").size(), 2);
    // Ending the period one day earlier leaves out both losses, which are dated the 31st.
    EXPECT_TRUE(rows(bsbyDocTableSql(bsKind(), from, QDate(2024, 3, 30), {}, {}), "gl_djh").isEmpty());
    EXPECT_TRUE(rows(bsbyDocTableSql(byKind(), from, to, {}, {}), "gl_djh").isEmpty());
    // The filters: a warehouse and an employee.
    EXPECT_TRUE(rows(bsbyDocTableSql(bsKind(), from, to, {}, {QStringLiteral("999999"), {}}), "gl_djh").isEmpty());
    EXPECT_EQ(rows(bsbyDocTableSql(bsKind(), from, to, {}, {kBsbyCk, QStringLiteral("400001")}), "gl_djh").size(), 2);
}

} // namespace
} // namespace velko::test
