// Production receipts and returns entered through the document frame: the
// save's refusals in their order, the head's cost as its lines' sum, barcode
// entry with the default cost, approval once, the return's stock check at
// approval, the line editor's write, and deleting an entry line with every
// other line of its goods.
#include "scrkfixture.h"

#include "docframe/doclists.h"
#include "production/bmlykind.h"
#include "production/bmthkind.h"

namespace velko::test {
namespace {

// A breaker table is run for both kinds, so receipt and return must refuse with the same texts.
// save() stops at its first failed check, which is why a case that breaks several things still
// expects one message.
TEST_F(ScrkTest, SaveRefusesInOrderAndWritesNothing)
{
    // Each case breaks its own check and every later one: the first message wins.
    const struct {
        const char* what;
        // Lambdas without captures turn into plain function pointers, so a case can reach nothing
        // but the entry passed to it.
        void (*breakIt)(doc::DocEntry&);
        const char* message;
    } cases[] = {
        {"no lines",
         [](doc::DocEntry& e) {
             // The loop gives the entry a line before breaking it, so this case has to take that
             // line away again. Employee and department codes are cleared too, yet the missing
             // lines are reported.
             e.discardLines();
             e.header.uSn.clear();
             e.header.partySn.clear();
         },
         "单据中没有业务发生，不能保存！"},
        {"no employee",
         [](doc::DocEntry& e) {
             // The employee's code stays in the header: an empty name alone is enough to be
             // refused.
             e.header.uName.clear();
             e.header.ckSn.clear();
         },
         "请选择经办人！"},
        {"no warehouse",
         [](doc::DocEntry& e) {
             // Again the name is emptied while the code is kept; the department's name goes with
             // it, and the warehouse must still be named first.
             e.header.ckName.clear();
             e.header.partyName.clear();
         },
         "请选择仓库！"},
        {"no department", [](doc::DocEntry& e) { e.header.partyName.clear(); }, "请选择生产部门！"},
        // A typed name that is not the picked department's would be saved under the wrong one.
        {"department typed over", [](doc::DocEntry& e) { e.header.partyName = "二车间"; }, "请选择生产部门！"},
        {"department gone", [](doc::DocEntry& e) { e.header.partySn = "D99"; }, "请选择生产部门！"},
    };
    for (const doc::DocKind* kind : {&scrkKind(), &sctkKind()})
        for (const auto& c : cases) {
            SCOPED_TRACE(kind->prefix.toStdString() + " " + c.what);
            // A fresh entry per case, because breakIt leaves the header damaged.
            auto e = newEntry(*kind);
            // Without a line all later cases would stop at the message for an empty document.
            addLine(*e, "G1", 1, 10);
            c.breakIt(*e);
            m_prompt.clear();
            EXPECT_FALSE(e->save());
            // One record means that the save neither went on to a second check nor asked its own
            // question. ASSERT, because records()[0] is read next.
            ASSERT_EQ(m_prompt.records().size(), 1u);
            EXPECT_EQ(m_prompt.records()[0].caption, kCaptionSystem);
            EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message));
            EXPECT_EQ(getSqlNumber("select count(*) from jxc_scrkd"), 0);
            // Entry lines are in jxc_scrksp before any save, so a refused entry must drop its own
            // or they stay behind for the next case.
            e->discardLines();
        }
}

TEST_F(ScrkTest, SavedHeadCarriesItsLinesCostSignedByKind)
{
    const struct {
        const doc::DocKind* kind;
        double sign;
        const char* log;
    } kinds[] = {{&scrkKind(), 1, "增加未审核生产入库单"}, {&sctkKind(), -1, "增加未审核生产退库单"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind->prefix.toStdString());
        auto e = newEntry(*k.kind);
        addLine(*e, "G1", 5, 12);
        addLine(*e, "G2", 10, 7);
        // What the window showed plays no part.
        e->header.due = e->header.paid = 1;
        // The half-width ' and % are stored as ‘ and ％, as the head's row below expects.
        e->header.note = "返工'批次%";
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        // The number is taken from savedNumber(), since djh() already belongs to the next document
        // once the save went.
        const QString djh = e->savedNumber();
        EXPECT_TRUE(djh.startsWith(k.kind->prefix));
        // 5 × 12 + 10 × 7 = 130, so both amounts read 130.000000 for a receipt and -130.000000 for
        // a return, not the 1 put into due and paid. The department goes to de_sn and ghs_sn stays
        // empty, hence the two bars in a row.
        EXPECT_EQ(queryRows("select de_sn,ck_sn,u_sn,ghs_sn,sc_flag,sc_yfje,sc_sfje,sc_status,sc_note from jxc_scrkd "
                            "where gl_djh=?",
                            {djh})
                      .toStdString(),
                  QStringLiteral("D01|%1|400001||%2|%3|%3|0|返工‘批次％")
                      .arg(kMainCk, QString::number(int(k.sign)), QString::number(130 * k.sign, 'f', 6))
                      .toStdString());
        // The lines must carry the same sign as their head: 1 for a receipt, -1 for a return.
        EXPECT_EQ(getSqlNumber("select count(*) from jxc_scrksp where gl_djh=? and sc_flag=?", {djh, k.sign}), 2);
        EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"),
                  QString::fromUtf8(k.log) + djh + QStringLiteral("，共2种商品"));
        // The entry starts afresh under a new number.
        EXPECT_FALSE(e->hasLines());
        EXPECT_NE(e->djh(), djh);
    }
}

TEST_F(ScrkTest, BarcodeAddsTheGoodsAtItsDefaultCost)
{
    // gCsCgdj decides which cost of G2 a scanned line starts with: 5, 6 or 7 for the three
    // settings.
    const struct {
        const char* cgdj;
        double cost;
    } rules[] = {{"0", 5}, {"1", 6}, {"2", 7}};
    for (const auto& r : rules) {
        SCOPED_TRACE(r.cgdj);
        gCsCgdj = QLatin1String(r.cgdj);
        auto e = newEntry(scrkKind());
        m_prompt.clear();
        // A scanner's suffix after a full-width comma is cut off.
        EXPECT_EQ(e->addByBarcode("690002，扫描", false), doc::BarcodeResult::Added);
        // Read from the table before any save: quantity 1, so cost and amount are equal, as
        // 5.000000|1.000000|5.000000 for the first rule.
        EXPECT_EQ(queryRows("select g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name from jxc_scrksp where gl_djh=?", {e->djh()})
                      .toStdString(),
                  QStringLiteral("G2|%1|1.000000|%1|1|admin").arg(QString::number(r.cost, 'f', 6)).toStdString());
        EXPECT_DOUBLE_EQ(e->header.due, r.cost);
        e->discardLines();
    }
    auto e = newEntry(scrkKind());
    // With true as second argument a repeated scan of the same goods is refused as Duplicate; with
    // false it adds another line.
    EXPECT_EQ(e->addByBarcode("690003", true), doc::BarcodeResult::Added);
    EXPECT_EQ(e->addByBarcode("690003", true), doc::BarcodeResult::Duplicate);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    EXPECT_EQ(e->addByBarcode("690003", false), doc::BarcodeResult::Added);
    // The first and third scan made a line each, the refused second one left none.
    EXPECT_EQ(e->lines().rowCount(), 2);
    EXPECT_EQ(e->addByBarcode("999999", false), doc::BarcodeResult::NotFound);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
}

TEST_F(ScrkTest, ApprovalOnSavePostsOnceEvenWithoutTheRight)
{
    // With cs_shdj at 1 the save approves the document itself. The value is written to the table,
    // so loadXtcs() has to take it up before the save.
    execSql("update jxc_xtcs set cs_shdj='1'");
    loadXtcs();
    const QString djh = saved(scrkKind(), {{"G1", 2}, {"G3", 4}});
    EXPECT_EQ(status(djh), 1);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=? and gl_flag='sc'", {djh}), 2);
    // G1 starts with 8 in stock: 8 + 2 = 10. G3 starts with none and ends at 4.
    EXPECT_DOUBLE_EQ(stock("G1"), 10);
    EXPECT_DOUBLE_EQ(stock("G3"), 4);
    // A second approval (another window, approve all) posts nothing.
    doc::DocEntry other(scrkKind());
    // checkDj() answers true for a document approved earlier, so true means that it is approved,
    // not that this call posted it. The ledger rows and the stock below prove that nothing was
    // added.
    EXPECT_TRUE(other.checkDj(djh));
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {djh}), 2);
    EXPECT_DOUBLE_EQ(stock("G1"), 10);
}

TEST_F(ScrkTest, ReturnShortOfStockIsSavedAndAskedOrRefusedAtApproval)
{
    const QString shortMsg = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：");
    // `answer` counts only where kc is "1"; with "0" the approval is refused without a choice. The
    // stock stays at 8 unless the return is posted: 8 - 12 = -4.
    const struct {
        const char* kc;
        bool answer;
        int status;
        QString message;
        double stockAfter;
    } cases[] = {
        {"0", false, 0, shortMsg + QStringLiteral("不能退货！"), 8},
        {"1", false, 0, shortMsg + QStringLiteral("退货将会出现负库存，是否继续？"), 8},
        {"1", true, 1, shortMsg + QStringLiteral("退货将会出现负库存，是否继续？"), -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kc) + (c.answer ? " yes" : " no"));
        execSql("delete from jxc_scrksp where sc_flag=-1");
        gCsKc = QLatin1String(c.kc);
        m_prompt.clear();
        // The save asks only its own question.
        const QString djh = saved(sctkKind(), {{"G1", 12}});
        ASSERT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(status(djh), 0);
        m_prompt.clear();
        // Only the question of cs_kc on takes an answer.
        if (gCsKc == QLatin1String("1"))
            m_prompt.answer(c.answer ? Answer::Yes : Answer::No);
        // The approval runs on another entry object that knows the document by its number alone.
        doc::DocEntry e(sctkKind());
        EXPECT_EQ(e.checkDj(djh), c.status == 1);
        EXPECT_EQ(m_prompt.lastText().toStdString(), c.message.toStdString());
        EXPECT_EQ(status(djh), c.status);
        EXPECT_DOUBLE_EQ(stock("G1"), c.stockAfter);
        // A refused approval leaves the document pending, so it is deleted before the next round;
        // the approved one of the last round stays.
        if (c.status == 0)
            EXPECT_TRUE(doc::deletePendingDoc(sctkKind(), djh));
    }
    // Goods without a stock row in the warehouse count as none in stock: asked too, and
    // the row is made with the negative quantity.
    gCsKc = QStringLiteral("1");
    const QString djh = saved(sctkKind(), {{"G2", 3}});
    m_prompt.clear();
    m_prompt.answerYes();
    EXPECT_TRUE(doc::DocEntry(sctkKind()).checkDj(djh));
    EXPECT_EQ(m_prompt.lastText().toStdString(),
              (QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G2”：退货将会出现负库存，是否继续？")).toStdString());
    EXPECT_DOUBLE_EQ(stock("G2"), -3);
    // 3 of G2 at the cost of 9 that saved() gives it, negative for a return.
    EXPECT_DOUBLE_EQ(headValue(sctkKind(), djh, "sc_sfje").toDouble(), -27);
}

TEST_F(ScrkTest, LineEditorWritesCostAndRefusesWhatIsNoLongerPending)
{
    const QString djh = saved(scrkKind(), {{"G1", 2}, {"G2", 1}});
    // The lowest id is the line entered first, that of G1.
    const qint64 id = qint64(getSqlNumber("select min(id) from jxc_scrksp where gl_djh=?", {djh}));
    // scrkWriteLine() returns the refusal's text, and an empty string when the line was written.
    EXPECT_EQ(scrkWriteLine(scrkKind(), id, 3.456, 0, "x", true), QStringLiteral("数量不能为0或负数，重新输入！"));
    gOperatorName = QStringLiteral("李四");
    // The cost is rounded before it is multiplied: 3.456 becomes 3.46, and 3.46 × 4 = 13.84, not
    // 13.82. The note loses its outer blanks, its ' becomes ‘, and the line passes to the current
    // operator.
    EXPECT_EQ(scrkWriteLine(scrkKind(), id, 3.456, 4, " 改'了 ", true), QString());
    EXPECT_EQ(queryRows("select sc_dj,sc_sl,sc_zje,sc_bz,a_name from jxc_scrksp where id=?", {id}).toStdString(),
              "3.460000|4.000000|13.840000|改‘了|李四");
    // The head's cost follows its lines: 13.84 + 9.
    EXPECT_DOUBLE_EQ(headValue(scrkKind(), djh, "sc_yfje").toDouble(), 22.84);
    doc::DocEntry(scrkKind()).checkDj(djh);
    EXPECT_EQ(scrkWriteLine(scrkKind(), id, 1, 1, {}, true), doc::notPendingRefusal(djh));
    // Still the 4 written before the approval, not the 1 of the refused call.
    EXPECT_DOUBLE_EQ(getSqlNumber("select sc_sl from jxc_scrksp where id=?", {id}), 4);
}

TEST_F(ScrkTest, GridEditsKeepTheLineCostPriceTimesQuantity)
{
    auto e = newEntry(scrkKind());
    addLine(*e, "G1", 2, 10);
    const qint64 id = e->lines().value("id").toLongLong();
    // The cases build on each other, so their order matters: the quantity 4 of the first is still
    // there when 2.555 is rounded to 2.56, giving 10.24. A quantity of 0 becomes 1 and a negative
    // cost becomes 0.
    const struct {
        doc::LineField field;
        const char* typed;
        const char* row;
    } cases[] = {{doc::LineField::Sl, "4", "10.000000|4.000000|40.000000"},
                 {doc::LineField::Dj, "2.555", "2.560000|4.000000|10.240000"},
                 {doc::LineField::Sl, "0", "2.560000|1.000000|2.560000"},
                 {doc::LineField::Dj, "-3", "0.000000|1.000000|0.000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Corrected values such as "0" and "-3" are accepted as well; false is kept for text that
        // is no number.
        EXPECT_TRUE(e->setChange(id, c.field, c.typed));
        EXPECT_EQ(queryRows("select sc_dj,sc_sl,sc_zje from jxc_scrksp where id=?", {id}).toStdString(), c.row);
    }
    EXPECT_FALSE(e->setChange(id, doc::LineField::Sl, "两个"));
}

TEST_F(ScrkTest, ClosingWithYesClosesOnlyWhenTheSaveWent)
{
    auto e = newEntry(scrkKind());
    addLine(*e, "G1", 1, 10);
    e->header.partyName.clear();
    // This yes goes to the closing question. The save then refuses for the missing department
    // before it asks anything, and the entry stays open with its line.
    m_prompt.answer(Answer::Yes);
    EXPECT_FALSE(e->closeQuery());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择生产部门！"));
    EXPECT_TRUE(e->hasLines());
    e->header.partyName = "一车间";
    m_prompt.answer(Answer::Yes);
    // Now the save gets as far as its own question, so a second yes is needed.
    m_prompt.answerYes();
    EXPECT_TRUE(e->closeQuery());
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_scrkd"), 1);
}

TEST_F(ScrkTest, DeletingAnEntryLineTakesTheOperatorsOtherLinesOfItsGoods)
{
    // Production receipts and returns, requisitions and department returns
    // count one goods once: a second line of it would be saved and posted.
    for (const doc::DocKind* kind : {&scrkKind(), &sctkKind(), &bmlyKind(), &bmthKind()}) {
        SCOPED_TRACE(kind->prefix.toStdString());
        auto e = newEntry(*kind);
        addLine(*e, "G1", 1, 10);
        addLine(*e, "G2", 2, 5);
        addLine(*e, "G1", 3, 10);
        // The table comes from the kind, because requisitions and department returns keep their
        // lines elsewhere than receipts and returns do.
        const QString table = kind->lineTable;
        // Another operator's line of G1 under the same number is his.
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,a_name) values (?,'G1','李四')").arg(table), {e->djh()});
        ASSERT_EQ(e->lines().rowCount(), 3);
        // Row 2 is the second line of G1; its first line must go along, which leaves G2 alone.
        e->deleteLine(e->lines().valueAt(2, e->lines().fieldIndex("id")).toLongLong());
        ASSERT_EQ(e->lines().rowCount(), 1);
        EXPECT_EQ(e->lines().text("g_sn"), "G2");
        EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from %1 where a_name='李四'").arg(table)), 1);
        // Kinds share line tables, so a line of 李四 left here would make the next kind's count 2
        // instead of 1.
        execSql(QStringLiteral("delete from %1").arg(table));
    }
}

} // namespace
} // namespace velko::test
