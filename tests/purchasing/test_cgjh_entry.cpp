// Entering, saving and approving purchase receipts through the document frame.
#include "receiptfixture.h"

#include "docframe/lineeditor.h"
#include "docframe/staging.h"

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

// Follows a purchase receipt from a new entry through its lines to save and approval, and reads
// the result back from the tables. Lines reach jxc_jhsp under the entry's number as they are
// added; save writes the head to jxc_jhd, and checkDj posts to the stock ledger and the supplier
// ledger. Replies to questions are queued before the call that asks them, and the texts shown are
// read after it. Settings are written to jxc_xtcs and then loaded, so those two steps keep their
// order.
const QString kPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n购单”面板中，进行修改及"
    "审核操作！");

// Moves the entry's line cursor to a row counted from 0 and returns that line's id. The cursor
// stays there afterwards, and the row must exist.
qint64 lineId(DocEntry& e, int row)
{
    e.lines().moveTo(row);
    return e.lines().value("id").toLongLong();
}

} // namespace

TEST_F(ReceiptTest, PickerEditorGridBarcodeAndKitMakeOneReceiptThatSavesAndPosts)
{
    // Every way of adding lines below works on this one entry, so all of them must end up under
    // the number read here.
    auto e = newEntry();
    const QString djh = e->djh();
    EXPECT_EQ(djh, "CJ" + velko::today().toString("yyMMdd") + "10001");

    // Picker: two goods at quantity 3, one staged row edited, OK.
    Staging st(cgjhKind());
    st.open();
    st.setDocNumber(e->djh());
    ASSERT_TRUE(st.addBatch({"G1", "G3"}, 3));
    ASSERT_EQ(st.rows().rowCount(), 2);
    ASSERT_TRUE(st.rows().locate("g_sn", "G3"));
    ASSERT_TRUE(st.setChange(st.rows().value("id").toLongLong(), LineField::Dj, "4"));
    // commit returns how many staged rows became receipt lines and leaves the staging empty.
    EXPECT_EQ(st.commit(*e), 2);
    EXPECT_FALSE(st.hasRows());

    // Line editor: a new line of G2, quantity 2 at 6.
    LineEditor ed(cgjhKind());
    ed.load(EditorMode::New, "G2");
    ed.setPrice(6);
    ed.setQuantity(2);
    // An empty text from ok means the line was accepted and written; otherwise it is the message
    // for the operator.
    EXPECT_EQ(ed.ok(e.get()), QString());

    // Barcode: G2 once more.
    EXPECT_EQ(e->addByBarcode("6901234567892", false), BarcodeResult::Added);

    // Grid: quantity of the G1 line becomes 5.
    ASSERT_TRUE(e->lines().locate("g_sn", "G1"));
    // A grid edit is addressed by line id, which locate provides by moving the cursor to the line
    // first.
    ASSERT_TRUE(e->setChange(e->lines().value("id").toLongLong(), LineField::Sl, "5"));

    // Kit: two of a kit made of 1 G1 and 2 G3.
    addGoods(GoodsSpec{"K1", "套件", 0});
    // pl_sl is the quantity of a part in one kit. Two kits therefore bring in 2 × 1 = 2 of G1 and
    // 2 × 2 = 4 of G3, as lines of their own; the kit K1 itself gets no line.
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G1',1)");
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G3',2)");
    e->addKit("K1", "套件", 2);
    EXPECT_EQ(e->header.note, "套件：【数量：2】  配料入库。");

    // Two lines from the picker, one from the editor, one from the barcode and two from the kit.
    // Lines of the same goods are not merged, so G1, G2 and G3 each appear twice.
    ASSERT_EQ(e->lines().rowCount(), 6);
    // G1 5*10 + G3 3*4 + G2 2*6 + G2 1*5 + kit G1 2*10 + kit G3 4*2.5
    EXPECT_DOUBLE_EQ(e->header.due, 50 + 12 + 12 + 5 + 20 + 10);
    EXPECT_DOUBLE_EQ(e->header.paid, e->header.due); // cs_cgje 0: paid follows

    // Save pending.
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_EQ(m_prompt.lastText(), kPending);
    EXPECT_EQ(e->savedNumber(), djh);
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_status"), "0");
    EXPECT_EQ(headValue(cgjhKind(), djh, "ghs_sn"), "200001");
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_yfje").toDouble(), 109);
    // Here the received quantity jh_rksl equals the ordered quantity on all six lines, because no
    // separate receipt step is set.
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and jh_rksl=jh_sl", {djh}), "6");
    // The log text counts lines, not different goods: six, although only three goods are on the
    // receipt.
    EXPECT_EQ(val("select count(*) from jxc_log where log_note=?", {"增加未审核进货单" + djh + "，共6种商品"}), "1");
    // The entry tab starts a new receipt.
    EXPECT_NE(e->djh(), djh);
    EXPECT_FALSE(e->hasLines());

    // Approve: head approved, one ledger row per line, stock of the warehouse.
    ASSERT_TRUE(e->checkDj(djh));
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_status"), "1");
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_checker"), "admin");
    // The ledger keeps one row per line, so goods that appear on two lines get two rows.
    EXPECT_EQ(ledgerIds(djh).size(), 6u);
    // Stock adds up the lines of each goods: G1 5 + 2, G2 2 + 1, G3 3 + 4.
    EXPECT_DOUBLE_EQ(stockState("G1", "300001").sl, 7);
    EXPECT_DOUBLE_EQ(stockState("G2", "300001").sl, 3);
    EXPECT_DOUBLE_EQ(stockState("G3", "300001").sl, 7);
    // The paid amount followed the payable (cs_cgje 0): the supplier ledger shows both.
    EXPECT_DOUBLE_EQ(num("select sum(k_yfje) from jxc_ysyfk where gl_djh=?", {djh}), 109);
    EXPECT_DOUBLE_EQ(num("select sum(k_sfje) from jxc_ysyfk where gl_djh=?", {djh}), 109);
    // Approving again posts nothing twice.
    ASSERT_TRUE(e->checkDj(djh));
    EXPECT_EQ(ledgerIds(djh).size(), 6u);
}

TEST_F(ReceiptTest, ApprovalOnSaveApprovesAndPosts)
{
    // With cs_shdj at 1 the save approves in the same step, so no checkDj call follows in this
    // test.
    execSql("update jxc_xtcs set cs_shdj=1");
    loadXtcs();
    auto e = newEntry();
    const QString djh = e->djh();
    e->addByBarcode("6901234567892", false);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    // The question differs from the pending one, because the operator must know that stock is
    // posted at once.
    EXPECT_TRUE(m_prompt.texts().first().startsWith("单据保存后将直接审核"));
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_status"), "1");
    EXPECT_EQ(ledgerIds(djh).size(), 1u);
}

TEST_F(ReceiptTest, TwoOperatorsOnOneNumber)
{
    auto a = newEntry();
    // loginAs changes the current operator for everything that follows, not for one entry. It
    // therefore has to be called before each action on a or b, or the line would be written in the
    // other operator's name.
    loginAs("李四");
    auto b = newEntry();
    // Opening an entry does not reserve its number; the first line written under it does.
    EXPECT_EQ(a->djh(), b->djh()); // both start with the same number

    loginAs("admin");
    a->addByBarcode("6901234567892", false);
    loginAs("李四");
    b->addByBarcode("6901234567892", false); // the number is held by admin's line: b moves
    EXPECT_NE(b->djh(), a->djh());
    // Each number holds just the line of its own operator, told apart by a_name.
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and a_name='admin'", {a->djh()}), "1");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and a_name='李四'", {b->djh()}), "1");

    // admin keeps his lines and saves under his number; 李四's save takes his own.
    loginAs("admin");
    const QString na = a->djh();
    m_prompt.answerYes();
    // Neither save may change the number now: both were already settled when the lines were added.
    ASSERT_TRUE(a->save());
    EXPECT_EQ(a->savedNumber(), na);
    loginAs("李四");
    const QString nb = b->djh();
    m_prompt.answerYes();
    ASSERT_TRUE(b->save());
    EXPECT_EQ(b->savedNumber(), nb);
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {na}), "1");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {nb}), "1");
}

TEST_F(ReceiptTest, SaveRenumbersWhenTheNumberWasTakenAndRecomputesThePayable)
{
    auto a = newEntry();
    const QString n = a->djh();
    // One G2 at 5 is the only line that belongs to this receipt.
    a->addByBarcode("6901234567892", false); // 5
    // Meanwhile another operator saved a receipt under that number, and
    // left a line under it that counted into admin's payable.
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_status,j_jsfs) "
            "values (?,'100001','100001',?,7,0,'100001','李四',0,1)",
            {n, today()});
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,jh_zsl,jh_dzl,a_name) "
            "values (?,'G1',7,1,7,1,1,'李四')",
            {n});
    // The payable is summed over the lines stored under the number, whoever wrote them, so the
    // other operator's 7 is counted: 5 + 7 = 12.
    a->updateBottomJe();
    EXPECT_DOUBLE_EQ(a->header.due, 12);
    m_prompt.answerYes();
    ASSERT_TRUE(a->save());
    const QString saved = a->savedNumber();
    EXPECT_NE(saved, n);
    // After the move to a new number the payable must be summed again. Keeping the 12 from before
    // would charge the supplier account with goods that are not on this receipt.
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), saved, "j_yfje").toDouble(), 5);
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {saved}), "1");
    // The other operator's line stays where it was.
    EXPECT_EQ(val("select a_name from jxc_jhsp where gl_djh=?", {n}), "李四");
}

TEST_F(ReceiptTest, DateChangeMovesOnlyTheOperatorsLines)
{
    auto e = newEntry();
    const QString first = e->djh();
    e->addByBarcode("6901234567892", false);
    // The other operator's line shares the number, so a move by number alone would carry it along.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,a_name) values (?,'G1',1,'李四')", {first});
    const QString yesterday = velko::today().addDays(-1).toString("yyyy-MM-dd");
    // The number contains the date, so another date means another number, and the lines have to
    // move with it.
    ASSERT_TRUE(e->changeDate(yesterday));
    const QString moved = e->djh();
    // No receipt exists for yesterday in this test, so its counter starts at 10001.
    EXPECT_EQ(moved, "CJ" + velko::today().addDays(-1).toString("yyMMdd") + "10001");
    EXPECT_EQ(e->lines().rowCount(), 1);
    EXPECT_EQ(val("select a_name from jxc_jhsp where gl_djh=?", {first}), "李四");
    // And back again.
    ASSERT_TRUE(e->changeDate(today()));
    EXPECT_EQ(e->lines().rowCount(), 1);
    EXPECT_NE(e->djh(), first); // 李四's line holds the first number
    EXPECT_EQ(e->lastDate(), today());
}

TEST_F(ReceiptTest, DateAfterTodayAsksAndNoKeepsThePreviousDate)
{
    auto e = newEntry();
    const QString n = e->djh();
    const QString tomorrow = velko::today().addDays(1).toString("yyyy-MM-dd");
    // The reply is queued first because changeDate asks while it runs. After No it returns false
    // and leaves both date and number as they were.
    m_prompt.answerNo();
    EXPECT_FALSE(e->changeDate(tomorrow));
    EXPECT_TRUE(m_prompt.lastText().startsWith("您选择的日期：" + tomorrow + "，\r\n\r\n大于计算机的当前日期："));
    EXPECT_EQ(e->header.date, today());
    EXPECT_EQ(e->djh(), n);
    m_prompt.answerYes();
    EXPECT_TRUE(e->changeDate(tomorrow));
    EXPECT_EQ(e->djh(), "CJ" + velko::today().addDays(1).toString("yyMMdd") + "10001");
}

// Cash settlement (index 0) with paid 95 against a payable of 100, both ways of cs_xsjgts.
struct CashCase {
    // Value of the cs_xsjgts setting, which decides how the missing 5 is booked.
    int xsjgts;
    // Expected payable, paid amount and discount in the head; the discount is read after approval.
    double headDue, headPaid, discount;
    // Expected number of lines for goods 00000000, which carry the difference instead of real
    // goods.
    int pseudoLines;
};

class ReceiptCashTest : public ReceiptTest, public ::testing::WithParamInterface<CashCase> {};

TEST_P(ReceiptCashTest, CashSettlementBalances)
{
    const CashCase c = GetParam();
    // cs_cgje at 1 keeps the paid amount from following the payable, so 95 can stand against 100.
    execSql("update jxc_xtcs set cs_xsjgts=?,cs_cgje=1", {c.xsjgts});
    loadXtcs();
    auto e = newEntry();
    const QString djh = e->djh();
    e->addByBarcode("6901234567892", false);
    ASSERT_TRUE(e->lines().locate("g_sn", "G2"));
    ASSERT_TRUE(e->setChange(lineId(*e, 0), LineField::Sl, "20")); // 20 * 5 = 100
    e->header.jsfs = 0;
    // Set after the quantity edit, when the payable has reached its final 100.
    e->header.paid = 95;
    ASSERT_DOUBLE_EQ(e->header.due, 100);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_yfje").toDouble(), c.headDue);
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_sfje").toDouble(), c.headPaid);
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and g_sn='00000000'", {djh}).toInt(), c.pseudoLines);
    // Both ways end with lines that add up to the 95 paid. With the extra line this is 100 - 5 and
    // the head keeps 100; when spread, the goods line itself drops to 95 and so does the head.
    EXPECT_NEAR(num("select sum(jh_zje) from jxc_jhsp where gl_djh=?", {djh}), 95, 0.001);
    ASSERT_TRUE(e->checkDj(djh));
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_yhje").toDouble(), c.discount);
}

// The first case expects head 100, paid 95, discount 5 and one extra line. The second expects head
// 95, paid 95, no discount and no extra line.
INSTANTIATE_TEST_SUITE_P(BothWays, ReceiptCashTest,
                         ::testing::Values(CashCase{1, 100, 95, 5, 1}, CashCase{0, 95, 95, 0, 0}),
                         [](const auto& info) { return info.param.xsjgts ? "PseudoLine" : "Spread"; });

TEST_F(ReceiptTest, SettlementOnAccountIsNotBalanced)
{
    execSql("update jxc_xtcs set cs_cgje=1");
    loadXtcs();
    auto e = newEntry();
    const QString djh = e->djh();
    e->addByBarcode("6901234567892", false);
    // Settlement 1 leaves an unpaid amount as debt. The same gap under settlement 0 would be
    // balanced as in the cash cases above.
    e->header.jsfs = 1;
    e->header.paid = 0;
    e->header.yf = 3;
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_yfje").toDouble(), 5);
    EXPECT_DOUBLE_EQ(headValue(cgjhKind(), djh, "j_sfje").toDouble(), 0);
    // The head stores freight choice 3 as its text, not as the number.
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_yffs"), "我方付运费");
    // Still a single line, so no balancing line was added for the unpaid 5.
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {djh}), "1");
}

// With a separate goods-receipt step every writer of lines writes received
// quantity 0, and the save leaves it; without it every line is received.
class ReceiptSprkTest : public ReceiptTest, public ::testing::WithParamInterface<bool> {};

// Runs the picker, the line editor, the barcode, the kit and a grid edit once with the setting on
// and once with it off.
TEST_P(ReceiptSprkTest, EveryWriterFollowsTheReceiptStep)
{
    const bool sprk = GetParam();
    execSql("update jxc_xtcs set cs_sprk=?", {sprk ? 1 : 0});
    loadXtcs();
    auto e = newEntry();
    const QString djh = e->djh();
    Staging st(cgjhKind());
    st.open();
    st.addBatch({"G1"}, 2);
    st.commit(*e);
    LineEditor ed(cgjhKind());
    ed.load(EditorMode::New, "G3");
    ed.setQuantity(4);
    ed.ok(e.get());
    e->addByBarcode("6901234567892", false);
    addGoods(GoodsSpec{"K1", "套件", 0});
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G1',1)");
    // Three kits of one G1 each give one G1 line with quantity 3, the fourth line of the receipt.
    e->addKit("K1", "套件", 3);
    ASSERT_TRUE(e->lines().locate("g_sn", "G3"));
    // A later quantity edit must follow the same rule: the received quantity goes to 6 without the
    // receipt step and stays 0 with it.
    e->setChange(e->lines().value("id").toLongLong(), LineField::Sl, "6");
    ASSERT_EQ(e->lines().rowCount(), 4);
    // The condition jh_rksl>0 is needed because a line with both quantities at 0 would otherwise
    // count as received.
    const QString received = "select count(*) from jxc_jhsp where gl_djh=? and jh_rksl=jh_sl and jh_rksl>0";
    const QString none = "select count(*) from jxc_jhsp where gl_djh=? and jh_rksl=0";
    EXPECT_EQ(val(sprk ? none : received, {djh}), "4");
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    // Checked again after the save, which could still overwrite the received quantities when it
    // writes the document.
    EXPECT_EQ(val(sprk ? none : received, {djh}), "4");
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, ReceiptSprkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SeparateReceipt" : "ReceivedOnSave"; });

// Refusals of the save, in the order checked.
struct RefusalCase {
    // Becomes part of the test name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Damages one thing in an entry that could otherwise be saved, so the message can be traced to
    // that one change.
    std::function<void(DocEntry&)> spoil;
    QString text;
};

class ReceiptRefusalTest : public ReceiptTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ReceiptRefusalTest, SaveRefusesAndWritesNothing)
{
    auto e = newEntry();
    e->addByBarcode("6901234567892", false);
    GetParam().spoil(*e);
    // No reply is queued, because these refusals come before the question whether to save. The
    // expected text is also the last one shown.
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.lastText(), GetParam().text);
    EXPECT_EQ(m_prompt.records().back().caption, "系统提示");
    EXPECT_EQ(val("select count(*) from jxc_jhd"), "0");
}

// The supplier case uses a single space, so a name of blanks has to count as empty. The typed name
// 乙供货商 is refused because it is not the name of the supplier that was picked.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ReceiptRefusalTest,
    ::testing::Values(RefusalCase{"NoLines", [](DocEntry& e) { e.discardLines(); }, "单据中没有业务发生，不能保存！"},
                      RefusalCase{"NoSupplier", [](DocEntry& e) { e.header.partyName = " "; }, "请选择供货商！"},
                      // A name typed but not picked would be saved under the last picked supplier.
                      RefusalCase{"SupplierTypedNotPicked", [](DocEntry& e) { e.header.partyName = "乙供货商"; },
                                  "请选择供货商！"},
                      RefusalCase{"NoEmployee", [](DocEntry& e) { e.header.uName.clear(); }, "请选择经办人！"},
                      RefusalCase{"NoWarehouse", [](DocEntry& e) { e.header.ckName.clear(); }, "请选择仓库！"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReceiptTest, SaveQuestionAnsweredNoWritesNothing)
{
    auto e = newEntry();
    e->addByBarcode("6901234567892", false);
    m_prompt.answerNo();
    EXPECT_FALSE(e->save());
    EXPECT_EQ(val("select count(*) from jxc_jhd"), "0");
    // The lines survive a No, so the operator can correct them and save again.
    EXPECT_TRUE(e->hasLines());
}

TEST_F(ReceiptTest, ClosingWithLinesAsksAndClosesOnlyAfterASuccessfulSave)
{
    auto e = newEntry();
    e->addByBarcode("6901234567892", false);
    // Yes, then No to the save's own question: the window stays open.
    m_prompt.answer(Answer::Yes);
    // Two replies are queued in the order of the questions: Yes goes to the close question, No to
    // the save question that follows from it.
    m_prompt.answerNo();
    EXPECT_FALSE(e->closeQuery());
    EXPECT_EQ(m_prompt.texts().first(), "当前单据还未保存，是否保存？");
    // Cancel stays too.
    m_prompt.answer(Answer::Cancel);
    EXPECT_FALSE(e->closeQuery());
    EXPECT_TRUE(e->hasLines());
    // No deletes the operator's lines and closes.
    m_prompt.answer(Answer::No);
    EXPECT_TRUE(e->closeQuery());
    // After No on closing, the lines must leave the table as well. Left behind, they would go on
    // holding the number.
    EXPECT_EQ(val("select count(*) from jxc_jhsp"), "0");
    // Without lines nothing is asked.
    m_prompt.clear();
    EXPECT_TRUE(e->closeQuery());
    EXPECT_TRUE(m_prompt.records().empty());
}

TEST_F(ReceiptTest, BarcodeRefusalsAndCountingUp)
{
    auto e = newEntry();
    // A code of blanks is reported as empty, separately from a code that matches nothing.
    EXPECT_EQ(e->addByBarcode("  ", false), BarcodeResult::Empty);
    // The whole text is looked up as one literal barcode. Put into the SQL by hand, its quotes
    // would make the condition true for every goods.
    EXPECT_EQ(e->addByBarcode("nothing' or '1'='1", false), BarcodeResult::NotFound);
    EXPECT_EQ(m_prompt.lastText(), "没有找到与该条码匹配的商品，请检查！");
    EXPECT_EQ(e->addByBarcode("6901234567892", true), BarcodeResult::Added);
    // The second argument true refuses goods that are already on the receipt. With false the same
    // scan is accepted, as the next step shows.
    EXPECT_EQ(e->addByBarcode("6901234567892", true), BarcodeResult::Duplicate);
    EXPECT_EQ(m_prompt.lastText(), "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
    // Without counting up a second scan is a second line; with it, quantity 2.
    e->addByBarcode("6901234567892", false);
    EXPECT_EQ(e->lines().rowCount(), 2);
    e->discardLines();
    // The entry is already open at this point, and the reloaded setting still applies to its next
    // scan.
    execSql("update jxc_xtcs set cs_possk=1");
    loadXtcs();
    e->addByBarcode("6901234567892", false);
    EXPECT_EQ(e->addByBarcode("6901234567892", false), BarcodeResult::CountedUp);
    ASSERT_EQ(e->lines().rowCount(), 1);
    e->lines().first();
    // Counting up recomputes the rest of the line too: 2 × 5 = 10 as total, and the received
    // quantity follows to 2.
    EXPECT_DOUBLE_EQ(e->lines().number("jh_sl"), 2);
    EXPECT_DOUBLE_EQ(e->lines().number("jh_zje"), 10);
    EXPECT_DOUBLE_EQ(e->lines().number("jh_rksl"), 2);
}

// In-grid edits: the rules of each field, and a text that is no number is refused.
struct GridCase {
    // The edited field and the typed text come first; the remaining values are the whole line
    // expected after the edit.
    LineField field;
    const char* text;
    double dj, sl, tax, taxdj, dzl, je, taxje, zje;
};

// Names are picked by the position of the case, so this list and the list of cases must stay in
// the same order and of the same length. A ninth case without a name would read past the end of
// the array.
std::string gridCaseName(const ::testing::TestParamInfo<GridCase>& info)
{
    static const char* names[] = {"PriceTyped",    "NegativePriceIsZero", "ZeroQuantityIsOne", "QuantityTyped",
                                  "TaxPriceTyped", "EmptyTaxIsZero",      "DiscountTyped",     "NegativeDiscountIsOne"};
    return names[info.index];
}

class ReceiptGridTest : public ReceiptTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(ReceiptGridTest, GridEditRecomputesTheLine)
{
    const GridCase c = GetParam();
    auto e = newEntry();
    e->addByBarcode("6901234567892", false); // price 5, quantity 1
    const qint64 id = lineId(*e, 0);
    ASSERT_TRUE(e->setChange(id, LineField::Sl, "2"));
    ASSERT_TRUE(e->setChange(id, LineField::Tax, "10")); // taxdj 5.5, zje 11, je stays 10
    // Before this edit the line has price 5, quantity 2, tax 10 %, tax price 5.5, amount 10, tax 1
    // and total 11. Values not touched by the edit must stay at these.
    ASSERT_TRUE(e->setChange(id, c.field, c.text));
    ASSERT_TRUE(e->lines().locate("id", id));
    const DataSet& l = e->lines();
    EXPECT_DOUBLE_EQ(l.number("jh_dj"), c.dj);
    EXPECT_DOUBLE_EQ(l.number("jh_sl"), c.sl);
    EXPECT_DOUBLE_EQ(l.number("jh_tax"), c.tax);
    EXPECT_DOUBLE_EQ(l.number("jh_taxdj"), c.taxdj);
    EXPECT_DOUBLE_EQ(l.number("jh_dzl"), c.dzl);
    EXPECT_DOUBLE_EQ(l.number("jh_je"), c.je);
    EXPECT_NEAR(l.number("jh_taxje"), c.taxje, 1e-9);
    EXPECT_DOUBLE_EQ(l.number("jh_zje"), c.zje);
    // The receipt has one line, so the payable must equal that line's total right after the edit.
    EXPECT_DOUBLE_EQ(e->header.due, c.zje);
}

// Price 8 gives tax price 8.8, amount 16, tax 1.6 and total 17.6. Typing tax price 11 works
// backwards: 11 / 1.1 = 10. Discount 0.5 halves amount and tax but leaves the unit prices alone. A
// negative price becomes 0, quantity 0 and a negative discount become 1, and an empty tax becomes
// 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReceiptGridTest,
    ::testing::Values(GridCase{LineField::Dj, "8", 8, 2, 10, 8.8, 1, 16, 1.6, 17.6},
                      GridCase{LineField::Dj, "-5", 0, 2, 10, 0, 1, 0, 0, 0},
                      GridCase{LineField::Sl, "0", 5, 1, 10, 5.5, 1, 5, 0.5, 5.5},
                      GridCase{LineField::Sl, "3", 5, 3, 10, 5.5, 1, 15, 1.5, 16.5},
                      GridCase{LineField::Taxdj, "11", 10, 2, 10, 11, 1, 20, 2, 22},
                      GridCase{LineField::Tax, "", 5, 2, 0, 5, 1, 10, 0, 10},
                      GridCase{LineField::Dzl, "0.5", 5, 2, 10, 5.5, 0.5, 5, 0.5, 5.5},
                      GridCase{LineField::Dzl, "-1", 5, 2, 10, 5.5, 1, 10, 1, 11}),
    gridCaseName);

TEST_F(ReceiptTest, GridEditThatIsNoNumberIsRefused)
{
    auto e = newEntry();
    e->addByBarcode("6901234567892", false);
    const qint64 id = lineId(*e, 0);
    // Digits at the start are not enough: "5'" is refused as a whole and not read as 5. 1e999 is
    // refused too, being too large for a double.
    for (const char* bad : {"abc", "1;delete from jxc_jhsp", "5'", "1e999"})
        EXPECT_FALSE(e->setChange(id, LineField::Sl, bad)) << bad;
    EXPECT_DOUBLE_EQ(num("select jh_sl from jxc_jhsp where id=?", {id}), 1);
}

// The line editor's arithmetic.
TEST_F(ReceiptTest, LineEditorTaxAndDiscountArithmetic)
{
    // cs_tax supplies the tax rate of a new line, and cs_jhzk at 1 turns on the discounts used
    // further down.
    execSql("update jxc_xtcs set cs_zjews=1,cs_jews=2,cs_tax=13,cs_jhzk=1");
    loadXtcs();
    auto e = newEntry();
    LineEditor ed(cgjhKind());
    ed.load(EditorMode::New, "G1"); // price 10, tax 13 from cs_tax
    EXPECT_DOUBLE_EQ(ed.T, 13);
    // 10 × 1.13 = 11.3, and three of them make the total of 33.9 checked next.
    EXPECT_DOUBLE_EQ(ed.TP, 11.3);
    ed.setQuantity(3);
    EXPECT_DOUBLE_EQ(ed.Z, 33.9);
    ASSERT_EQ(ed.ok(e.get()), QString());
    e->lines().first();
    // The amount is without tax, 3 × 10 = 30; tax of 3.9 is kept apart and the total is the sum of
    // both.
    EXPECT_DOUBLE_EQ(e->lines().number("jh_je"), 30);
    EXPECT_DOUBLE_EQ(e->lines().number("jh_taxje"), 3.9);
    EXPECT_DOUBLE_EQ(e->lines().number("jh_zje"), 33.9);

    // Typing the tax price gives the price back and keeps the typed tax price.
    LineEditor t(cgjhKind());
    t.load(EditorMode::New, "G1");
    t.typeTaxPrice(11.3);
    // The price is calculated back as 11.3 / 1.13 and compared with a tolerance, while the tax
    // price must stay exactly as typed.
    EXPECT_NEAR(t.P, 10, 1e-9);
    EXPECT_DOUBLE_EQ(t.TP, 11.3);

    // With discounts on, a typed total sets the discount.
    LineEditor d(cgjhKind());
    d.load(EditorMode::New, "G1");
    // Without tax the typed total compares directly with 4 × 10 = 40, so 30 gives a discount of
    // 0.75.
    d.setTax(0);
    d.setQuantity(4);
    d.typeTotal(30);
    EXPECT_DOUBLE_EQ(d.D, 0.75);

    // Only a total entered: the price comes from total and quantity at OK.
    LineEditor z(cgjhKind());
    z.load(EditorMode::New, "G3");
    // P and Z are assigned directly, because going through the setters would recompute the other
    // figures and there would be no lone total to test.
    z.P = 0;
    z.setQuantity(4);
    z.Z = 20;
    ASSERT_EQ(z.ok(e.get()), QString());
    ASSERT_TRUE(e->lines().locate("g_sn", "G3"));
    // 20 / 4 = 5. The price absorbs the whole total, so the line is stored with tax 0 although
    // cs_tax is 13.
    EXPECT_DOUBLE_EQ(e->lines().number("jh_dj"), 5);
    EXPECT_DOUBLE_EQ(e->lines().number("jh_tax"), 0);

    // Quantity 0 is refused and nothing is written.
    LineEditor q(cgjhKind());
    q.load(EditorMode::New, "G2");
    q.setQuantity(0);
    EXPECT_EQ(q.ok(e.get()), "数量不能为0或负数，重新输入！");
    // The two lines are the G1 and G3 lines accepted earlier; t and d were never confirmed with ok
    // and wrote nothing.
    EXPECT_EQ(e->lines().rowCount(), 2);
}

TEST_F(ReceiptTest, LineEditorWithoutRoundingStoresTheAmountAsComputed)
{
    execSql("update jxc_xtcs set cs_zjews=0,cs_xsws=4");
    loadXtcs();
    auto e = newEntry();
    LineEditor ed(cgjhKind());
    ed.load(EditorMode::New, "G1");
    ed.setPrice(1.2345);
    ed.setQuantity(3.3333);
    ed.setDiscount(0.9);
    ASSERT_EQ(ed.ok(e.get()), QString());
    e->lines().first();
    // The product is 3.703462965, with more decimals than the four set in cs_xsws, so rounding on
    // the way to the table would show here.
    EXPECT_DOUBLE_EQ(e->lines().number("jh_je"), 1.2345 * 3.3333 * 0.9);
}

TEST_F(ReceiptTest, LineEditorModifiesTheCurrentLineAndShowsItRecomputed)
{
    auto e = newEntry();
    e->addByBarcode("6901234567892", false);
    const qint64 id = lineId(*e, 0);
    execSql("update jxc_jhsp set jh_zje=999 where id=?", {id}); // a total typed by hand
    LineEditor ed(cgjhKind());
    // In Line mode the id names the stored line to change, and ok updates that line instead of
    // adding one.
    ed.load(EditorMode::Line, "G2", id);
    // The editor works the total out from price 5 and quantity 1 and does not take over the stored
    // 999.
    EXPECT_DOUBLE_EQ(ed.Z, 5);
    ed.setQuantity(4);
    // Quotes and a comment sign in the remark must be stored as plain text and not disturb the
    // update.
    ed.note = "备注'';--";
    ASSERT_EQ(ed.ok(e.get()), QString());
    EXPECT_DOUBLE_EQ(num("select jh_zje from jxc_jhsp where id=?", {id}), 20);
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_jhsp where id=?", {id}), 4);
    EXPECT_DOUBLE_EQ(e->header.due, 20);
}

TEST_F(ReceiptTest, PickerDuplicatesAskOncePerAddAndLimits)
{
    auto e = newEntry();
    Staging st(cgjhKind());
    st.open();
    st.setDocNumber(e->djh());
    ASSERT_TRUE(st.addBatch({"G1", "G2"}, 1));
    // A batch of three, two of them staged already: asked once, No skips both.
    m_prompt.answerNo();
    ASSERT_TRUE(st.addBatch({"G1", "G2", "G3"}, 1));
    EXPECT_EQ(st.rows().rowCount(), 3);
    // The list has exactly one text, so the first batch, with nothing staged yet, asked no
    // question.
    EXPECT_EQ(m_prompt.texts(), QStringList{"该商品已添加，需要重复添加吗？"});
    // Yes stages both.
    m_prompt.answerYes();
    // By now all three goods are staged, so Yes adds three more rows: 3 + 3 = 6.
    ASSERT_TRUE(st.addBatch({"G1", "G2", "G3"}, 1));
    EXPECT_EQ(st.rows().rowCount(), 6);

    QStringList many;
    // 301 is one row over the limit, and the batch is refused as a whole rather than cut to 300.
    for (int i = 0; i < 301; ++i)
        many << "G1";
    EXPECT_FALSE(st.addBatch(many, 1));
    EXPECT_EQ(m_prompt.lastText(), "批量添加不能超过300行！");
    EXPECT_FALSE(st.addBatch({"G1"}, 0));
    EXPECT_EQ(m_prompt.lastText(), "默认添加数量必须大于0！");
    EXPECT_EQ(st.rows().rowCount(), 6);

    // Opening again discards what was staged.
    st.open();
    EXPECT_FALSE(st.hasRows());
}

TEST_F(ReceiptTest, PickerGridEditsAndOkKeepTheStagingOrder)
{
    auto e = newEntry();
    Staging st(cgjhKind());
    st.open();
    // The goods are staged out of alphabetical order on purpose: a commit that sorted by code
    // would fail the check at the end.
    ASSERT_TRUE(st.addBatch({"G3", "G1", "G2"}, 2));
    ASSERT_TRUE(st.rows().locate("g_sn", "G1"));
    const qint64 id = st.rows().value("id").toLongLong();
    ASSERT_TRUE(st.setChange(id, LineField::Sl, "0"));  // becomes 1
    ASSERT_TRUE(st.setChange(id, LineField::Tax, "10")); // je stays, taxdj 11
    // The refused text must leave the price at 10, on which the amounts below depend.
    EXPECT_FALSE(st.setChange(id, LineField::Dj, "x"));
    ASSERT_TRUE(st.rows().locate("id", id));
    // Quantity 0 was turned into 1, so the amount is 10, and with 10 % tax both the tax price and
    // the total are 11.
    EXPECT_DOUBLE_EQ(st.rows().number("ts_sl"), 1);
    EXPECT_DOUBLE_EQ(st.rows().number("ts_je"), 10);
    EXPECT_DOUBLE_EQ(st.rows().number("ts_taxdj"), 11);
    EXPECT_DOUBLE_EQ(st.rows().number("ts_zje"), 11);
    ASSERT_EQ(st.commit(*e), 3);
    QStringList order;
    for (int i = 0; i < e->lines().rowCount(); ++i)
        order << e->lines().textAt(i, "g_sn");
    EXPECT_EQ(order, (QStringList{"G3", "G1", "G2"}));
    // Reading the table directly shows that the staged rows are really gone, not just dropped from
    // the open list.
    EXPECT_EQ(val("select count(*) from jxc_tempspxf2"), "0");
}

TEST_F(ReceiptTest, PickerListsFollowTheFilters)
{
    // G1 was delivered by 甲 into 二号仓; G2 by 甲 into the built-in warehouse.
    Head h;
    // One head is filled and used twice. Only number and warehouse change for the second receipt;
    // supplier, date and approval carry over.
    h.djh = "CJ26010110001";
    h.date = "2026-01-01 10:00";
    h.party = "200001";
    h.ckSn = "300001";
    h.approved = true;
    writeCgjh(h, {{"G1", 1, 10}});
    h.djh = "CJ26010110002";
    h.ckSn = "100001";
    writeCgjh(h, {{"G2", 1, 5}});
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('G1','300001',1)");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('G2','100001',1)");
    // Opens the goods list with either filter switched on or off. Warehouse and supplier are
    // always filled in, so it is the two flags that must decide. The codes are sorted, since the
    // order of the list is not tested here.
    auto list = [](bool ck, bool ghs) {
        GoodsListFilter f;
        f.ckSn = "300001";
        f.ghsSn = "200001";
        f.byWarehouse = ck;
        f.bySupplier = ghs;
        const GoodsListSql s = goodsListSql(cgjhKind(), f);
        DataSet ds;
        ds.open(s.sql(), s.params);
        QStringList out;
        for (int i = 0; i < ds.rowCount(); ++i)
            out << ds.textAt(i, "g_sn");
        out.sort();
        return out;
    };
    // G1 alone meets both conditions. The supplier filter by itself adds G2, the warehouse filter
    // by itself does not, and without filters G3 appears although it was never delivered.
    EXPECT_EQ(list(true, true), QStringList{"G1"});
    EXPECT_EQ(list(false, true), (QStringList{"G1", "G2"}));
    EXPECT_EQ(list(true, false), QStringList{"G1"});
    EXPECT_EQ(list(false, false), (QStringList{"G1", "G2", "G3"}));

    DataSet all;
    const GoodsListSql s = goodsListSql(cgjhKind(), {});
    all.open(s.sql(), s.params);
    // The search narrows the list that is already open. Part of a barcode is enough to find G2,
    // and an empty search brings all three goods back.
    all.setFilter(goodsSearchFilter("螺"));
    EXPECT_EQ(all.rowCount(), 2);
    all.setFilter(goodsSearchFilter("6901234"));
    EXPECT_EQ(all.rowCount(), 1);
    all.setFilter(goodsSearchFilter(""));
    EXPECT_EQ(all.rowCount(), 3);
}

// A quote (and the other characters that break hand-built SQL) in every
// field an operator types: saved and approved as typed.
TEST_F(ReceiptTest, QuoteInEveryField)
{
    const QString q = "O'Brien \"x\" ;--";
    // The supplier is renamed in its table first, because save refuses a supplier name that does
    // not belong to the picked supplier.
    execSql("update jxc_ghsxx set ghs_name=? where ghs_sn='200001'", {q});
    execSql("update jxc_goods set g_sptm=? where g_sn='G3'", {q});
    auto e = newEntry();
    e->header.partyName = q;
    e->header.note = q;
    e->header.ref = q;
    e->header.fpno = q;
    e->header.kmmc = q;
    // The lookup has to find G3 by this barcode, so the text passes through a search condition as
    // well as through inserts.
    ASSERT_EQ(e->addByBarcode(q, true), BarcodeResult::Added);
    LineEditor ed(cgjhKind());
    ed.load(EditorMode::Line, "G3", lineId(*e, 0));
    ed.note = q;
    ASSERT_EQ(ed.ok(e.get()), QString());
    const QString djh = e->djh();
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_note"), q.trimmed());
    EXPECT_EQ(headValue(cgjhKind(), djh, "gl_djh2"), q.trimmed());
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_fpno"), q.trimmed());
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_kmmc"), q);
    // The barcode is copied onto the receipt line, which makes this another column written with
    // the quotes in it.
    EXPECT_EQ(val("select g_sptm from jxc_jhsp where gl_djh=?", {djh}), q);
    // Approval works from the saved document, so the same texts must also get through the posting.
    ASSERT_TRUE(e->checkDj(djh));
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_status"), "1");
}
