// Un-approval of the posted kinds (CJ, CT, XS, XT): approve through the
// posting engine, un-approve, and compare with the state before approval;
// refusals change nothing.
#include "posting/postcommon.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"
#include "posting/vouchers.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {


// Each test writes a document, takes a snapshot, posts, un-approves and expects the snapshot back.
// The document has to be written before the snapshot, so that the comparison covers what posting
// and its reversal did and not the writing of the document. The helpers receipt() and sale() only
// write their documents; the test posts them itself.
class UnCheckPostedTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        gCsKp = QStringLiteral("1");
        gCsCs007 = QStringLiteral("1");
        gCsCs008 = QStringLiteral("1");
        addGoods(QStringLiteral("G001"), 5);
        addGoods(QStringLiteral("G002"), 8);
        // Earlier business: stock of both goods, and a later sale of G001,
        // so that reversal must re-walk rows on both sides.
        Head h{QStringLiteral("CJ26121410001"), QStringLiteral("2026-12-14 09:00")};
        h.paid = 50;
        // The receipt leaves 10 of each goods, and the sale below takes 2 of G001, so the tests
        // start from 8 of G001 and 10 of G002.
        writeCgjh(h, {{QStringLiteral("G001"), 10, 5}, {QStringLiteral("G002"), 10, 8}});
        postCgjh(h.djh);
        // Dated 12-17, after the documents of the tests (12-15 and 12-16) though posted before
        // them. A test document with G001 therefore lands between existing ledger rows, and its
        // reversal has to put the later sale's row back as well.
        Head s{QStringLiteral("XS26121710001"), QStringLiteral("2026-12-17 09:00")};
        writeSpxs(s, {{QStringLiteral("G001"), 2, 9, 5}});
        postSpxs(s.djh);
    }

    // A receipt dated between them, linked to a purchase order line.
    QString receipt(double paid = 20)
    {
        // The order and its line are inserted directly and not posted. The line asks for 5 of G001
        // with jh_rksl at 0, so posting the receipt's 5 must raise it to 5, and un-approval must
        // bring it back to 0.
        execSql(QStringLiteral("insert into jxc_cgd (gl_djh,j_status,j_qk) values ('CD26121510001',1,0)"));
        execSql(QStringLiteral("insert into jxc_cgsp (gl_djh,g_sn,jh_sl,jh_zsl,jh_rksl,jh_qxsl,a_name) "
                               "values ('CD26121510001','G001',5,5,0,0,'admin')"));
        execSql(QStringLiteral("update jxc_cgsp set id2=id"));
        Head h{QStringLiteral("CJ26121510001"), QStringLiteral("2026-12-15 10:00")};
        h.paid = paid;
        h.fpno = QStringLiteral("FP1");
        h.fpje = 10;
        writeCgjh(h, {{QStringLiteral("G001"), 5, 6}, {QStringLiteral("G002"), 3, 9}});
        // Links the receipt's G001 line to the order line through id3. The subselect has no
        // condition and relies on jxc_cgsp holding a single row, so a second order line would make
        // it ambiguous. The G002 line stays without a link.
        execSql(QStringLiteral("update jxc_jhsp set id3=(select id from jxc_cgsp) where g_sn='G001' and gl_djh=?"), {h.djh});
        return h.djh;
    }
    // Counterpart of receipt() for sales. The order covers 4 of G002, which is the first line of
    // the sale; the G001 line has no order behind it, so linked and unlinked lines are reversed
    // together.
    QString sale()
    {
        execSql(QStringLiteral("insert into jxc_xsd (gl_djh,ls_status,ls_qk) values ('XD26121510001',1,0)"));
        execSql(QStringLiteral("insert into jxc_xssp (gl_djh,g_sn,ls_sl,ls_zsl,ls_cksl,ls_dhbz,a_name) "
                               "values ('XD26121510001','G002',4,4,0,0,'admin')"));
        execSql(QStringLiteral("update jxc_xssp set id2=id"));
        Head h{QStringLiteral("XS26121510001"), QStringLiteral("2026-12-15 11:00")};
        h.paid = 30;
        writeSpxs(h, {{QStringLiteral("G002"), 4, 12, 8}, {QStringLiteral("G001"), 1, 9, 5}});
        execSql(QStringLiteral("update jxc_lsxssp set id3=(select id from jxc_xssp) where g_sn='G002' and gl_djh=?"), {h.djh});
        return h.djh;
    }
    // Packs status, approver and approval date into one string, so a single comparison checks all
    // three. The coalesce calls are needed because joining a null in SQL makes the whole result
    // null. A pending head with neither approver nor date reads "0//", an approved one "1/admin/"
    // followed by its date.
    static QString headState(const QString& table, const QString& prefix, const QString& djh)
    {
        return getSqlValue(QStringLiteral("select %2_status||'/'||coalesce(%2_checker,'')||'/'||coalesce(%2_chkrq,'') from %1 where gl_djh=?")
                               .arg(table, prefix),
                           {djh});
    }
};

TEST_F(UnCheckPostedTest, ReceiptRoundTripRestoresEverything)
{
    const QString djh = receipt();
    // Taken with the receipt written but not yet posted, which is the state un-approval has to
    // return to.
    const Snapshot before = snapshot();
    postCgjh(djh);
    // Guards the test itself: if posting had not touched the order line or jxc_fpdjb, finding them
    // unchanged after the reversal would prove nothing.
    ASSERT_EQ(num("select jh_rksl from jxc_cgsp"), 5); // the posting did link the order
    ASSERT_GT(num("select count(*) from jxc_fpdjb where gl_djh=?", {djh}), 0);

    // The answer is queued before the call, since un-approval asks its question while it runs.
    m_prompt.answerYes();
    unCheckCgjh(djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("您的操作将取消当前选中的已审核单据：") + djh + QStringLiteral("，确认吗？")));
    expectSame(before, snapshot());
    EXPECT_EQ(headState(QStringLiteral("jxc_jhd"), QStringLiteral("j"), djh), QStringLiteral("0//"));
    // receipt() inserts the order line with jh_qxsl at 0; the reversal must lower jh_rksl without
    // booking the quantity here.
    EXPECT_EQ(num("select jh_qxsl from jxc_cgsp"), 0);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("取消审核采购进货单") + djh);
}

TEST_F(UnCheckPostedTest, SaleRoundTripRestoresEverything)
{
    const QString djh = sale();
    const Snapshot before = snapshot();
    postSpxs(djh);
    // All 4 of the linked G002 line are counted as shipped before the reversal starts.
    ASSERT_EQ(num("select ls_cksl from jxc_xssp"), 4);
    m_prompt.answerYes();
    unCheckSpxs(djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
    EXPECT_EQ(headState(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), djh), QStringLiteral("0//"));
}

TEST_F(UnCheckPostedTest, ReturnsRoundTrip)
{
    {
        Head h{QStringLiteral("CT26121510001"), QStringLiteral("2026-12-15 12:00")};
        h.paid = 6;
        // A balancing line of the pseudo goods moves no stock either way.
        writeCgth(h, {{QStringLiteral("G001"), 2, 6}, {QStringLiteral("00000000"), 0, 0}});
        const Snapshot before = snapshot();
        postCgth(h.djh);
        // The log counts lines of the document and not goods that moved: G001 and the pseudo goods
        // 00000000 make 2, although only G001 changes stock.
        EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                  QStringLiteral("增加采购退货单") + h.djh + QStringLiteral("，共2种商品"));
        m_prompt.answerYes();
        unCheckCgth(h.djh);
        EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
        expectSame(before, snapshot());
        EXPECT_EQ(headState(QStringLiteral("jxc_thd"), QStringLiteral("th"), h.djh), QStringLiteral("0//"));
    }
    // Without this, the "ok" left by the purchase return would satisfy the check on the sales
    // return even if the second un-approval did nothing.
    gUnChkResult.clear();
    {
        Head h{QStringLiteral("XT26121510001"), QStringLiteral("2026-12-15 13:00")};
        h.paid = 9;
        writeXsth(h, {{QStringLiteral("G002"), 1, 12, 8}, {QStringLiteral("00000000"), 0, 0}});
        const Snapshot before = snapshot();
        postXsth(h.djh);
        m_prompt.answerYes();
        unCheckXsth(h.djh);
        EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
        expectSame(before, snapshot());
        EXPECT_EQ(headState(QStringLiteral("jxc_xsthd"), QStringLiteral("th"), h.djh), QStringLiteral("0//"));
    }
}

// Freight and packing paid by us (expense rows, cash rows named by their
// note), settlement at the amount paid and lines not yet received or
// shipped: the reversal gives all of it back too.
TEST_F(UnCheckPostedTest, FreightSettlementAndUnmovedLinesRoundTrip)
{
    // The same checks run for both kinds on the same books. The second pass builds on what the
    // first one gave back.
    const struct {
        const char* name;
        bool sale;
    } kinds[] = {{"receipt", false}, {"sale", true}};
    for (const auto& k : kinds) {
        // Adds the kind to failure messages, as both passes fail on the same source lines.
        SCOPED_TRACE(k.name);
        gUnChkResult.clear();
        Head h{k.sale ? QStringLiteral("XS26121610001") : QStringLiteral("CJ26121610001"),
               QStringLiteral("2026-12-16 10:00")};
        h.paid = 25;
        h.jsfs = 0;
        h.freight = 4;
        h.packing = 1.5;
        h.yffs = QStringLiteral("我方付运费");
        if (k.sale)
            writeSpxs(h, {{QStringLiteral("G001"), 2, 9, 5}, {QStringLiteral("G002"), 1, 12, 8, 1, false}});
        else
            writeCgjh(h, {{QStringLiteral("G001"), 2, 6}, {QStringLiteral("G002"), 1, 9, 0, 1, false}});
        const Snapshot before = snapshot();
        k.sale ? postSpxs(h.djh) : postCgjh(h.djh);
        // One expense row for the freight of 4 and one for the packing of 1.5.
        ASSERT_EQ(num("select count(*) from jxc_yyfy where gl_djh=?", {h.djh}), 2);
        // Three cash rows: the 25 paid on the document, plus one each for freight and packing. The
        // reversal has to find all three.
        ASSERT_EQ(num("select count(*) from jxc_xjyh where gl_djh=?", {h.djh}), 3);
        m_prompt.answerYes();
        k.sale ? unCheckSpxs(h.djh) : unCheckCgjh(h.djh);
        EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
        expectSame(before, snapshot());
    }
}

TEST_F(UnCheckPostedTest, BulkModeAsksNothing)
{
    const QString djh = receipt();
    postCgjh(djh);
    // This value stands in for the user's yes, so no answer is queued and un-approval must run
    // through without a prompt.
    gDlgResult = QStringLiteral("kcpd");
    unCheckCgjh(djh); // the scripted prompt fails the test on any question
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    EXPECT_TRUE(m_prompt.records().empty());
}

TEST_F(UnCheckPostedTest, PendingTwinGoesOneHeadRemains)
{
    const QString djh = receipt();
    postCgjh(djh);
    // A second head with the same number but status 0. If un-approval left it in place, the
    // reversed head and this one would both be pending under one number.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values (?,'2026-12-15 10:00',0,'admin')"), {djh});
    m_prompt.answerYes();
    unCheckCgjh(djh);
    EXPECT_EQ(num("select count(*) from jxc_jhd where gl_djh=?", {djh}), 1);
}

// Every refusal: a message, nothing changed, no log row, gUnChkResult untouched.
class UnCheckRefusalTest : public UnCheckPostedTest {
protected:
    // The heads are kept beside the snapshot so that a change of status, approver or twin shows up
    // as well. Receipt and sale heads are both included, which lets one State serve either kind.
    struct State {
        Snapshot tables;
        QStringList heads;
        int log = 0;
    };
    // Call this after posting and after any direct update of a head, otherwise the test's own
    // changes are reported as changes made by the refusal.
    State state(const QString& djh)
    {
        return {snapshot(), rows(QStringLiteral("jxc_jhd")) + rows(QStringLiteral("jxc_lsxsd")), logRows()};
    }
    // The caller must set gUnChkResult to "keep" before un-approving. The marker differs from both
    // "ok" and an empty string, so it reveals a refusal that writes or clears the result.
    void expectUnchanged(const State& s, const QString& djh)
    {
        expectSame(s.tables, snapshot());
        EXPECT_EQ(s.heads, rows(QStringLiteral("jxc_jhd")) + rows(QStringLiteral("jxc_lsxsd")));
        EXPECT_EQ(s.log, logRows());
        EXPECT_EQ(gUnChkResult, QStringLiteral("keep")) << djh.toStdString();
    }
};

TEST_F(UnCheckRefusalTest, NoRightNoAnswerOtherApprover)
{
    const QString djh = receipt();
    postCgjh(djh);
    const State s = state(djh);
    // Set once for the three refusals below; each must leave it alone for the next check to hold.
    gUnChkResult = QStringLiteral("keep");

    m_prompt.answerNo();
    unCheckCgjh(djh);
    expectUnchanged(s, djh);

    // A clerk without cggl 3.
    addRole(QStringLiteral("100002"), QStringLiteral("cggl"), QStringLiteral("110"));
    addOperator(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"));
    loginAs(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"));
    // No answer is queued here: the missing right has to be reported before the confirmation
    // question is reached.
    unCheckCgjh(djh);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您没有取消审核采购进货单的权限！"));
    expectUnchanged(s, djh);

    // A clerk with the right, but the approver "amy" lacks it.
    execSql(QStringLiteral("update jxc_role set cggl='111' where r_sn='100002'"));
    addRole(QStringLiteral("100003"), QStringLiteral("cggl"), QStringLiteral("110"));
    addOperator(QStringLiteral("100003"), QStringLiteral("amy"), QStringLiteral("100003"));
    execSql(QStringLiteral("update jxc_jhd set j_checker='amy' where gl_djh=?"), {djh});
    // A fresh state is needed because the update of j_checker above changed the receipt head.
    const State s2 = state(djh);
    unCheckCgjh(djh);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("单据：") + djh + QStringLiteral("，的审核人：amy\r\n\r\n不允许其他人取消审核！"));
    expectUnchanged(s2, djh);

    // Once amy's role holds the right, the clerk may.
    execSql(QStringLiteral("update jxc_role set cggl='111' where r_sn='100003'"));
    m_prompt.answerYes();
    unCheckCgjh(djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
}

TEST_F(UnCheckRefusalTest, AdministratorOverrulesAnyApprover)
{
    const QString djh = receipt();
    postCgjh(djh);
    addRole(QStringLiteral("100003"), QStringLiteral("cggl"), QStringLiteral("000"));
    addOperator(QStringLiteral("100003"), QStringLiteral("amy"), QStringLiteral("100003"));
    execSql(QStringLiteral("update jxc_jhd set j_checker='amy' where gl_djh=?"), {djh});
    m_prompt.answerYes();
    // Amy's role has no rights at all, a setting that gets a clerk refused in the previous test.
    // The operator logged in by the fixture passes nevertheless.
    unCheckCgjh(djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
}

TEST_F(UnCheckRefusalTest, StockShortageRefusesOrAsks)
{
    const QString djh = receipt();
    postCgjh(djh);
    // Sell most of G002 after the receipt: only 2 of the received 3 remain... and
    // a pending twin that a refusal must not delete.
    Head s{QStringLiteral("XS26121610001"), QStringLiteral("2026-12-16 09:00")};
    writeSpxs(s, {{QStringLiteral("G002"), 11, 12, 8}});
    postSpxs(s.djh);
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values (?,'2026-12-15 10:00',0,'admin')"), {djh});
    // Taken after the twin is inserted, so the comparison of heads also proves that a refusal
    // leaves the twin in place.
    const State st = state(djh);
    gUnChkResult = QStringLiteral("keep");

    m_prompt.answerYes(); // the question; then the refusal
    unCheckCgjh(djh);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G002”：不能出库！"));
    expectUnchanged(st, djh);

    // With this setting the shortage becomes a question instead of a refusal.
    gCsKc = QStringLiteral("1");
    // Answers are used in order: yes to the un-approval, then no to the negative stock. Saying no
    // to the second must leave everything as it was, just like the refusal.
    m_prompt.answerYes();
    m_prompt.answerNo();
    unCheckCgjh(djh);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G002”：出库将会出现负库存，是否继续？"));
    expectUnchanged(st, djh);

    m_prompt.answerYes();
    m_prompt.answerYes();
    unCheckCgjh(djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    // 10 from the earlier receipt plus 3 from this one, less 11 sold, leaves 2; taking the 3 back
    // gives -1.
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G002"), kMain).sl, -1);
}

TEST_F(UnCheckRefusalTest, PendingDocumentIsNotTouched)
{
    const QString djh = receipt();
    // Sets the pending status explicitly, so the test does not depend on the status the document
    // was written with.
    execSql(QStringLiteral("update jxc_jhd set j_status=0 where gl_djh=?"), {djh});
    const State s = state(djh);
    gUnChkResult = QStringLiteral("keep");
    unCheckCgjh(djh);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("单据") + djh + QStringLiteral("不是已审核的单据，不能取消审核！"));
    expectUnchanged(s, djh);
}

TEST_F(UnCheckRefusalTest, StockInAndOutDocumentsBlock)
{
    const QString djh = receipt();
    postCgjh(djh);
    // A stock-in row carrying the receipt's number is enough to block it, whatever its quantity.
    execSql(QStringLiteral("insert into jxc_rksp (gl_djh,g_sn,rk_sl) values (?,'G001',1)"), {djh});
    const State s = state(djh);
    gUnChkResult = QStringLiteral("keep");
    unCheckCgjh(djh);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该单据") + djh
                                       + QStringLiteral("已有入库信息，不能取消审核！\r\n\r\n请在商品入库单中删除该单据的所有信息，\r\n\r\n然后再取消审核！"));
    expectUnchanged(s, djh);

    const QString xs = sale();
    postSpxs(xs);
    // The stock-out row has a number of its own, CK1, and points to the sale through gl_djh2, so
    // the check has to look at that column.
    execSql(QStringLiteral("insert into jxc_cksp (gl_djh,gl_djh2,g_sn,ck_sl) values ('CK1',?,'G001',1)"), {xs});
    const State s2 = state(xs);
    unCheckSpxs(xs);
    EXPECT_TRUE(m_prompt.lastText().startsWith(QStringLiteral("该单据") + xs + QStringLiteral("已有出库信息")));
    expectUnchanged(s2, xs);
}

// A receipt voucher paid against the sale is another record: refused while
// it exists; the header-change dialog's run keeps it.
TEST_F(UnCheckRefusalTest, VouchersAgainstTheDocumentAreKept)
{
    const QString xs = sale();
    postSpxs(xs);
    const QString sk = QStringLiteral("SK26121810001");
    // The voucher has its own number and names the sale in gl_djh2. Its rows can thus be told
    // apart from the sale's own rows in the shared tables.
    execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_mlje,k_flag,"
                           "k_type,k_djlx,k_djtxt,gl_djh2,k_note,k_check,u_sn,a_name,k_ghskh) values "
                           "(?,'2026-12-18','现金',0,20,0,0,0,1,'kh','SK','收款单',?,?,0,'100001','admin','100001')"),
            {sk, xs, QStringLiteral("收款：") + xs});
    postYskSk(sk);
    ASSERT_EQ(num("select count(*) from jxc_xjyh where gl_djh=?", {sk}), 1);
    const State s = state(xs);
    gUnChkResult = QStringLiteral("keep");
    unCheckSpxs(xs);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("单据") + xs + QStringLiteral("已有收付款单：") + sk
                                       + QStringLiteral("，不能取消审核！\r\n\r\n请先删除这些收付款单，然后再取消审核！"));
    expectUnchanged(s, xs);

    // Switches to the header-change run, in which the same voucher no longer blocks. The mode is
    // still set when the sale is posted again below.
    gModiDateMode = QStringLiteral("jthcx");
    const QString approved = headState(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), xs);
    ASSERT_TRUE(approved.startsWith(QStringLiteral("1/admin/")));
    m_prompt.answerYes();
    unCheckSpxs(xs);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    // The approver and date stay for the re-posting of the dialog.
    EXPECT_EQ(headState(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), xs), QStringLiteral("0") + approved.mid(1));
    // From here the rows under the sale's number must be gone, while those under the voucher's
    // number stay, one in each table.
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {xs}), 0);
    EXPECT_EQ(num("select count(*) from jxc_ysyfk where gl_djh=?", {xs}), 0);
    EXPECT_EQ(num("select count(*) from jxc_ysyfk_dj where gl_djh=?", {sk}), 1);
    EXPECT_EQ(num("select count(*) from jxc_ysyfk where gl_djh=?", {sk}), 1);
    EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh=?", {sk}), 1);
    EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh=?", {xs}), 0);

    // The dialog posts it again: approved under the same approver and date.
    postSpxs(xs);
    EXPECT_EQ(headState(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), xs), approved);
    // One ledger row for each of the two lines of the sale, so posting again neither loses nor
    // doubles them.
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {xs}), 2);
    EXPECT_EQ(num("select count(*) from jxc_ysyfk_dj where gl_djh=?", {sk}), 1);
}

TEST_F(UnCheckRefusalTest, HeaderChangeRunKeepsHeadAndSkipsReturnRight)
{
    Head h{QStringLiteral("CT26121510001"), QStringLiteral("2026-12-15 12:00")};
    writeCgth(h, {{QStringLiteral("G001"), 2, 6}});
    postCgth(h.djh);
    // A role without a single right. An ordinary un-approval would need one, so reaching "ok"
    // shows that this run skips the check.
    addRole(QStringLiteral("100002"), QStringLiteral("cggl"), QStringLiteral("00000"));
    addOperator(QStringLiteral("100002"), QStringLiteral("admin2"), QStringLiteral("100002"));
    loginAs(QStringLiteral("100002"), QStringLiteral("admin2"), QStringLiteral("100002"));
    execSql(QStringLiteral("update jxc_thd set th_checker='admin2'"));
    gModiDateMode = QStringLiteral("jthcx");
    m_prompt.answerYes();
    unCheckCgth(h.djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    // The name comes from the update above and the date from the posting, which stamped today.
    // Both must survive the reversal and the second posting, with only the status going from 0
    // back to 1.
    const QString kept = QStringLiteral("admin2/") + todayText();
    EXPECT_EQ(headState(QStringLiteral("jxc_thd"), QStringLiteral("th"), h.djh), QStringLiteral("0/") + kept);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {h.djh}), 0);
    // Re-posted by the dialog, still under admin2's approval.
    postCgth(h.djh);
    EXPECT_EQ(headState(QStringLiteral("jxc_thd"), QStringLiteral("th"), h.djh), QStringLiteral("1/") + kept);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {h.djh}), 1);
}

} // namespace
} // namespace velko::test
