// A transfer entered through the document frame: the save's refusals in
// their order, barcode entry in the source warehouse with its units and
// price rule, the stock questions, saving pending or approved at once, and
// approval that posts a document once.
#include "kcdbfixture.h"

#include "docframe/doclists.h"
#include "docframe/headerchange.h"
#include "posting/poststock.h"

namespace velko::test {
namespace {

// Follows transfers from their first line to the posted ledger, checking the messages shown as
// well as the rows left in the tables. newEntry supplies an entry, addLine or addByBarcode fills
// it, save writes the head into jxc_kcdbd, and checkDj posts to jxc_goodslist and to the stock in
// jxc_kcsp. Later tests start from savedPending and approve or change documents already saved.
// Answers have to be queued in m_prompt before the call that asks, and the gCs settings are
// globals, so a case that depends on one sets it first.
TEST_F(KcdbTest, SaveRefusesInTheKindsOrder)
{
    // Each case breaks its own check and every later one: the first message wins.
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer; the entry to
        // damage is passed in.
        void (*breakIt)(doc::DocEntry&);
        const char* message;
    } cases[] = {
        {"no lines",
         [](doc::DocEntry& e) {
             e.discardLines();
             e.header.uSn.clear();
             e.header.ckSn2.clear();
         },
         "没有调拨商品，不能保存！"},
        {"no employee",
         [](doc::DocEntry& e) {
             e.header.uSn.clear();
             e.header.uName.clear();
             e.header.ckName.clear();
         },
         "请选择经办人！"},
        {"no source",
         [](doc::DocEntry& e) {
             e.header.ckSn.clear();
             e.header.ckName.clear();
             e.header.ckName2.clear();
         },
         "请选择调出仓库！"},
        {"no target",
         [](doc::DocEntry& e) {
             e.header.ckSn2.clear();
             e.header.ckName2.clear();
         },
         "请选择调入仓库！"},
        {"same warehouse",
         [](doc::DocEntry& e) {
             // The target takes the source's values and stays filled in, so the checks for a
             // missing warehouse pass and only the comparison can refuse.
             e.header.ckSn2 = e.header.ckSn;
             e.header.ckName2 = e.header.ckName;
         },
         "调出仓库与调入仓库不能相同！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = newEntry();
        addLine(*e, "G1", 1, 10);
        c.breakIt(*e);
        m_prompt.clear();
        EXPECT_FALSE(e->save());
        // ASSERT, because the next line reads records()[0]. Exactly one record also shows that the
        // save stopped at its first failed check.
        ASSERT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(m_prompt.records()[0].caption, kCaptionSystem);
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(getSqlNumber("select count(*) from jxc_kcdbd"), 0);
        e->discardLines();
    }
}

TEST_F(KcdbTest, BarcodeFindsGoodsInTheSourceWarehouseInTheScannedUnit)
{
    gCsPossk = QStringLiteral("1");
    // Price rule 0 prices the amount at cost, 1 at the unit's sales price;
    // a scanned line's price is the cost either way.
    for (const char* rule : {"0", "1"}) {
        SCOPED_TRACE(rule);
        m_prompt.clear();
        gCsDbdj = QLatin1String(rule);
        const bool sales = gCsDbdj == QLatin1String("1");
        auto e = newEntry();
        // A box holds 12 base units at a cost of 10, so one scan gives zsl 12 and dj 120. The
        // amount is 120 under rule 0 and 170 under rule 1, and the second scan doubles it to 240
        // or 340 on the same line. That second code carries text after a full-width comma, yet it
        // still finds the box and the stored barcode stays 690012.
        const struct {
            const char* code;
            doc::BarcodeResult result;
            const char* rows; // g_sn|unit|sl|zsl|dj|sj|zje|barcode, line by line
        } scans[] = {
            {"690012", doc::BarcodeResult::Added, sales ? "G1|箱|1|12|120|170|170|690012" : "G1|箱|1|12|120|170|120|690012"},
            {"690012，第二箱", doc::BarcodeResult::CountedUp,
             sales ? "G1|箱|2|24|120|170|340|690012" : "G1|箱|2|24|120|170|240|690012"},
            {"690002", doc::BarcodeResult::Added,
             sales ? "G1|箱|2|24|120|170|340|690012\nG2|个|1|1|5|8|8|690002"
                   : "G1|箱|2|24|120|170|240|690012\nG2|个|1|1|5|8|5|690002"},
        };
        // The scans share one entry, so the expected rows are the whole state after each scan and
        // the order of the table matters.
        for (const auto& s : scans) {
            SCOPED_TRACE(s.code);
            EXPECT_EQ(e->addByBarcode(QString::fromUtf8(s.code), false), s.result);
            EXPECT_EQ(queryRows("select g_sn,dw_name,db_sl,db_zsl,db_dj,db_sj,db_zje,g_sptm from jxc_dbsp where "
                                "gl_djh=? order by id",
                                {e->djh()})
                          .replace(QStringLiteral(".000000"), QString()),
                      QString::fromUtf8(s.rows));
        }
        // The source's stock of 50 covers the 24 pieces of G1, so these scans must show no
        // message.
        EXPECT_TRUE(m_prompt.texts().isEmpty());
        // Not stocked in the source, unknown, or typed with a quote and a percent sign: not found.
        for (const char* code : {"690003", "69'0%", ""}) {
            m_prompt.clear();
            const auto r = e->addByBarcode(QString::fromUtf8(code), false);
            // For the empty string *code is the terminating zero, which separates the Empty result
            // from NotFound.
            EXPECT_EQ(r, *code ? doc::BarcodeResult::NotFound : doc::BarcodeResult::Empty);
            if (*code) {
                EXPECT_EQ(m_prompt.lastText(), QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
            }
        }
        m_prompt.clear();
        // With true as the second argument, goods already on the entry are refused as Duplicate;
        // with false, as above, a repeated scan raised the quantity.
        EXPECT_EQ(e->addByBarcode("690002", true), doc::BarcodeResult::Duplicate);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        e->discardLines();
    }
}

TEST_F(KcdbTest, BarcodeAsksOrRefusesWhenTheSourceIsShort)
{
    // 5 in the source; a box takes 12.
    execSql("update jxc_kcsp set kc_sl=5 where g_sn='G1' and ck_sn=?", {kSourceCk});
    const struct {
        const char* kc;
        int answer; // -1 no question, 0 No, 1 Yes
        doc::BarcodeResult result;
        const char* text;
    } cases[] = {
        {"0", -1, doc::BarcodeResult::Refused, "库存数量小于出库数量，不能出库！"},
        {"1", 0, doc::BarcodeResult::Refused, "库存数量小于出库数量，调拨后将产生负库存，继续调拨??"},
        {"1", 1, doc::BarcodeResult::Added, "库存数量小于出库数量，调拨后将产生负库存，继续调拨??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kc) + "/" + std::to_string(c.answer));
        gCsKc = QLatin1String(c.kc);
        auto e = newEntry();
        m_prompt.clear();
        // With cs_kc at 0 the shortage is refused without a question, so no answer is queued for
        // that case.
        if (c.answer >= 0)
            m_prompt.answer(c.answer ? Answer::Yes : Answer::No);
        EXPECT_EQ(e->addByBarcode("690012", false), c.result);
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.text));
        // A refused scan must leave no line behind, whether the setting or the operator refused
        // it.
        EXPECT_EQ(e->hasLines(), c.result == doc::BarcodeResult::Added);
        e->discardLines();
    }
}

TEST_F(KcdbTest, SavedApprovedAtOnceMovesThreeBoxes)
{
    // An empty cs_shdj counts as on: the save approves at once.
    gCsShdj.clear();
    gCsPossk = QStringLiteral("1");
    auto e = newEntry();
    // Three scans make 3 × 12 = 36 base units, the quantity the ledger and stock figures below are
    // built on.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(e->addByBarcode("690012", false), doc::BarcodeResult::NotFound);
    // The quote and the percent sign come back from the table as their full-width forms, as the
    // head query below expects.
    e->header.note = QStringLiteral("急用'50%");
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString djh = e->savedNumber();
    // The first question shown is already the one for saving with approval, so the single Yes
    // queued above covers both.
    EXPECT_EQ(m_prompt.texts().value(0), kcdbKind().saveApproveQuestion);
    EXPECT_EQ(queryRows("select ck_out,ck_in,u_sn,db_note,a_name,db_status,db_checker,db_chkrq from jxc_kcdbd "
                        "where gl_djh=?",
                        {djh}),
              kSourceCk + "|" + kTargetCk + "|400001|急用‘50％|admin|1|admin|" + today());
    // The posting writes two rows, the target's before the source's, with opposite signs: 36 × 10
    // = 360 in and 360 out.
    EXPECT_EQ(queryRows("select ck_sn,gl_sl,gl_dj,gl_zje,gl_sysl from jxc_goodslist where gl_djh=? order by id", {djh}),
              kTargetCk + "|36.000000|10.000000|360.000000|3.000000\n" + kSourceCk +
                  "|-36.000000|10.000000|-360.000000|3.000000");
    // 50 - 36 = 14 remain in the source.
    EXPECT_DOUBLE_EQ(stock("G1", kSourceCk), 14);
    EXPECT_DOUBLE_EQ(stock("G1", kTargetCk), 36);
    // The target takes over the source's cost of 10 along with the goods.
    EXPECT_DOUBLE_EQ(getSqlNumber("select kc_cbj from jxc_kcsp where g_sn='G1' and ck_sn=?", {kTargetCk}), 10);
    // The entry starts a new document.
    EXPECT_NE(e->djh(), djh);
    EXPECT_FALSE(e->hasLines());
}

TEST_F(KcdbTest, PriceRuleSetsTheAmountButTheLedgerMovesThePrice)
{
    for (const char* rule : {"0", "1", "2"}) {
        SCOPED_TRACE(rule);
        gCsDbdj = QLatin1String(rule);
        auto e = newEntry();
        addLine(*e, "G2", 3, 5, 8);
        // Only rule 1 uses the sales price: 3 × 8 = 24. Rules 0 and 2 use the cost: 3 × 5 = 15.
        EXPECT_DOUBLE_EQ(getSqlNumber("select db_zje from jxc_dbsp where gl_djh=?", {e->djh()}),
                         gCsDbdj == QLatin1String("1") ? 24 : 15);
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        // After a save the entry moves on to a new number, so the document just written is reached
        // through savedNumber, not djh.
        const QString djh = e->savedNumber();
        ASSERT_TRUE(e->checkDj(djh));
        // The ledger shows 15 under rule 1 too, although the line's amount is 24 there, so a
        // transfer moves goods between warehouses at cost.
        EXPECT_EQ(queryRows("select gl_zje from jxc_goodslist where gl_djh=? order by id", {djh}),
                  "15.000000\n-15.000000");
    }
}

TEST_F(KcdbTest, StockShortOnSaveIsRefusedOrAsked)
{
    // The refusing case has to come first. The other leaves a head in jxc_kcdbd, which would break
    // the count of 0, and the source at -10, where before + 10 would be 0 and no longer short.
    const struct {
        const char* kc;
        bool saved;
    } cases[] = {{"0", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kc);
        gCsKc = QLatin1String(c.kc);
        const double before = stock("G1", kSourceCk);
        auto e = newEntry();
        addLine(*e, "G1", before + 10, 10);
        m_prompt.clear();
        if (c.saved) {
            m_prompt.answerYes(); // the shortage
            m_prompt.answerYes(); // the save
        }
        EXPECT_EQ(e->save(), c.saved);
        EXPECT_EQ(m_prompt.texts().value(0),
                  c.saved ? QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：出库将会出现负库存，是否继续？")
                          : QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！"));
        if (c.saved) {
            // Approved later from the list: asked again, then the source goes negative.
            m_prompt.answerYes();
            EXPECT_TRUE(e->checkDj(e->savedNumber()));
            // 60 taken from a stock of 50 leaves -10.
            EXPECT_DOUBLE_EQ(stock("G1", kSourceCk), -10);
        } else {
            // A save refused for stock writes no head, but the lines stay with the entry until
            // they are discarded.
            EXPECT_EQ(getSqlNumber("select count(*) from jxc_kcdbd"), 0);
            e->discardLines();
        }
    }
}

TEST_F(KcdbTest, ApprovalPostsOnceAndApproveAllGoesOnAfterARefusal)
{
    // The declarators run from left to right, so c is saved last and the newest log row is about
    // c.
    const QString a = savedPending(5), b = savedPending(40), c = savedPending(3);
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核库存调拨单" + c + "，共1种商品");
    // Two windows (or two operators) approve the same transfer.
    auto first = newEntry(), second = newEntry();
    ASSERT_TRUE(first->checkDj(a));
    // The result is left unchecked on purpose of the test: what counts is that the ledger keeps
    // two rows and the stock drops by 5 once, to 45 and not 40.
    second->checkDj(a);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {a}), 2);
    EXPECT_DOUBLE_EQ(stock("G1", kSourceCk), 45);

    // 30 left in the source (moved on meanwhile): b's 40 is refused, c's 3 still goes.
    execSql("update jxc_kcsp set kc_sl=30 where g_sn='G1' and ck_sn=?", {kSourceCk});
    m_prompt.clear();
    // Numbers and dates are parallel lists, one date for each document.
    const doc::BatchResult r = doc::approveAll(*first, {a, b, c}, {today(), today(), today()});
    EXPECT_EQ(r.done, 2); // a already approved (nothing posted again) and c
    EXPECT_EQ(r.failed, QStringList{b});
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！")));
    EXPECT_EQ(status(a), 1);
    EXPECT_EQ(status(b), 0);
    EXPECT_EQ(status(c), 1);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {a}), 2);
    // 30 - 3 = 27 in the source; the target has 5 from a and 3 from c, 8 in all.
    EXPECT_DOUBLE_EQ(stock("G1", kSourceCk), 27);
    EXPECT_DOUBLE_EQ(stock("G1", kTargetCk), 8);
}

TEST_F(KcdbTest, FailedApprovalLeavesItPendingAndSaysSo)
{
    const QString djh = savedPending(2);
    // The employee was removed after the save.
    execSql("delete from jxc_user where u_sn='400001'");
    auto e = newEntry();
    m_prompt.clear();
    EXPECT_FALSE(e->checkDj(djh));
    EXPECT_EQ(m_prompt.lastText(), "审核单据" + djh + "失败，单据仍未审核：\r\n\r\n单据" + djh +
                                       "不能审核：经办人（400001）已不存在！");
    // Status, ledger and stock are checked together, because a failed approval must not leave a
    // part of the posting behind.
    EXPECT_EQ(status(djh), 0);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {djh}), 0);
    EXPECT_DOUBLE_EQ(stock("G1", kSourceCk), 50);
}

TEST_F(KcdbTest, PickerAndEditorStockQuestions)
{
    // The picker asks only below 1 in stock, once per add; the editor compares the base quantity.
    const struct {
        const char* kc;
        std::vector<double> stocks;
        std::vector<int> answers;
        std::vector<bool> staged;
        int boxes;
    } cases[] = {
        {"0", {2, 0.5, 0}, {}, {true, false, false}, 1},
        {"1", {0, 0.5, 3}, {1}, {true, true, true}, 1},
        {"1", {0, 0}, {0}, {false, false}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kc);
        gCsKc = QLatin1String(c.kc);
        m_prompt.clear();
        for (int a : c.answers)
            m_prompt.answer(a ? Answer::Yes : Answer::No);
        // This string carries the reply from one goods to the next within an add. Declared inside
        // the loop, it would be empty each time and the question would come up again.
        QString answer;
        for (size_t i = 0; i < c.stocks.size(); ++i)
            EXPECT_EQ(kcdbStageCheck(c.stocks[i], answer), c.staged[i]) << i;
        EXPECT_LE(m_prompt.records().size(), 1u);
    }
    // 2 boxes of 12 against 20: refused with cs_kc off, asked with it on.
    gCsKc = QStringLiteral("0");
    m_prompt.clear();
    EXPECT_FALSE(kcdbLineCheck(24, 20));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
    // A quantity equal to the stock passes; only more than the stock is short.
    EXPECT_TRUE(kcdbLineCheck(20, 20));
    gCsKc = QStringLiteral("1");
    m_prompt.answerNo();
    EXPECT_FALSE(kcdbLineCheck(24, 20));
    m_prompt.answerYes();
    EXPECT_TRUE(kcdbLineCheck(24, 20));
}


TEST_F(KcdbTest, PendingChangesAreRefusedOnceAnotherOperatorApproved)
{
    const QString p = savedPending(2);
    // The line's id is read while the transfer is still pending, as an operator's loaded list
    // would hold it.
    const qint64 line = qint64(getSqlNumber("select id from jxc_dbsp where gl_djh=?", {p}));
    postKcdb(p); // another operator, after this one's list was loaded
    const QString refusal = doc::notPendingRefusal(p);
    m_prompt.clear();
    EXPECT_FALSE(doc::deletePendingDoc(kcdbKind(), p));
    EXPECT_FALSE(doc::deletePendingLine(kcdbKind(), p, line));
    EXPECT_EQ(m_prompt.lastText(), refusal);
    // This call hands its refusal back as text, whereas the deletes above show theirs in a
    // message.
    EXPECT_EQ(kcdbWriteLine(line, 5, 10, 0, "个", true), refusal);
    // Cleared so that the refusal checked next comes from the date change and not from the
    // deletes.
    m_prompt.clear();
    EXPECT_TRUE(doc::rewritePendingDate(kcdbKind(), p, "DB26062910001", "2026-06-29", "x").isEmpty());
    EXPECT_EQ(m_prompt.lastText(), refusal);
    // The number, the quantity of 2 and the two ledger rows are as the approval left them, so none
    // of the four refused changes got through.
    EXPECT_EQ(queryRows("select gl_djh,db_status from jxc_kcdbd"), p + "|1");
    EXPECT_EQ(queryRows("select gl_djh,db_sl from jxc_dbsp"), p + "|2.000000");
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {p}), 2);
}

TEST_F(KcdbTest, DateChangeNumbersAndRewrite)
{
    const QString q = savedPending(3, "原备注");
    const QDate t = velko::today();
    auto number = [](const QDate& d, int serial) { return "DB" + d.toString("yyMMdd") + QString::number(serial); };
    // dc keeps its number and date from step to step, so the steps build on each other and their
    // order matters.
    doc::PendingDateChange dc;
    dc.load(q, today(), "原备注");
    // Another day, back to the opening day, a future day answered No and Yes.
    const struct {
        QDate date;
        int answer; // -1 no question
        QString number, shownDate;
    } steps[] = {
        {t.addDays(-1), -1, number(t.addDays(-1), 10001), t.addDays(-1).toString("yyyy-MM-dd")},
        {t, -1, q, today()},
        {t.addDays(3), 0, q, today()},
        {t.addDays(3), 1, number(t.addDays(3), 10001), t.addDays(3).toString("yyyy-MM-dd")},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.date.toString("yyyy-MM-dd").toStdString());
        if (st.answer >= 0)
            m_prompt.answer(st.answer ? Answer::Yes : Answer::No);
        // Only the No makes changeDate return false, and it leaves the number and date of the step
        // before in place.
        EXPECT_EQ(dc.changeDate(st.date.toString("yyyy-MM-dd")), st.answer != 0);
        EXPECT_EQ(dc.number, st.number);
        EXPECT_EQ(dc.date, st.shownDate);
    }
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);

    // Another operator's unsaved lines hold yesterday's first number: the next one is taken.
    const QString held = number(t.addDays(-1), 10001);
    execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_zsl,db_dj,db_zje,a_name) values (?,'G2',1,1,5,5,'other')", {held});
    // Until here the new dates lived only in dc, so the document still has number q. The rewrite
    // finds 10001 held and takes 10002; it also trims the note and turns its quote and percent
    // sign into full-width forms.
    const QString n = doc::rewritePendingDate(kcdbKind(), q, held, t.addDays(-1).toString("yyyy-MM-dd"), " 新备注'50% ");
    EXPECT_EQ(n, number(t.addDays(-1), 10002));
    EXPECT_EQ(queryRows("select gl_djh,substr(db_dbrq,1,10),db_note,db_status from jxc_kcdbd"),
              n + "|" + t.addDays(-1).toString("yyyy-MM-dd") + "|新备注‘50％|0");
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_dbsp where gl_djh=?", {n}), 1);
    // The other operator's line must stay under its own number and not be moved along with the
    // document.
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_dbsp where gl_djh=? and a_name='other'", {held}), 1);

    // The last line deleted takes the head with it.
    const qint64 line = qint64(getSqlNumber("select id from jxc_dbsp where gl_djh=?", {n}));
    EXPECT_TRUE(doc::deletePendingLine(kcdbKind(), n, line));
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_kcdbd"), 0);
}

} // namespace
} // namespace velko::test
