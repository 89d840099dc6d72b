// Vouchers of the party ledger: save, approval, un-approval, deletion and
// approve-all of the four kinds, and the accounts' summary over them.
#include "financefixture.h"

#include "core/dataset.h"
#include "finance/yskgldata.h"
#include "posting/vouchers.h"

#include <QProcess>

#include <limits>

using namespace velko;
using namespace velko::test;
using fin::VoucherType;

namespace {

// Stands in for a second PC, run as a child process. The first argument names the kind by its
// djlx, the second is the document number. Exit code 0 means this process did the approval. Exit
// code 3 covers both an unknown kind and a refused approval, so a caller can't tell those two
// apart.
int approveVoucherTask(const QStringList& args)
{
    // The child process shares no memory with the test that started it, so it loads its settings
    // itself before touching a voucher.
    loadXtcs();
    const fin::VoucherKind* k = fin::voucherKindOf(args.value(0));
    // The null test has to come first, because k is dereferenced to make the call. A missing
    // argument reaches the lookup as an empty string, since value() does not fail on an index out
    // of range.
    return k && fin::checkVoucher(*k, args.value(1)) ? 0 : 3;
}
// Registered by the initializer of a namespace constant, so no test has to run first. The name
// must match the one given to startChildTask.
const bool registered = registerChildTask("approve-voucher", approveVoucherTask);

// Same arguments and exit codes as the approval task, with 0 only when this process deleted the
// voucher.
int deleteVoucherTask(const QStringList& args)
{
    loadXtcs();
    const fin::VoucherKind* k = fin::voucherKindOf(args.value(0));
    return k && fin::deleteVoucher(*k, args.value(1)) ? 0 : 3;
}
const bool registeredDelete = registerChildTask("delete-voucher", deleteVoucherTask);

// Adds one shared customer history and a reader for the account summary. The history's figures are
// worked by hand, so changing an amount or date in it means recalculating the expected balances
// and both summary rows.
class VouchersTest : public FinanceTest {
protected:
    // The customer's story of the hand-worked case; returns the SK number.
    QString customerStory()
    {
        saveAndCheck(VoucherType::YS, "300001", "2026-03-01", 500);
        ledgerRow("kh", "XS", "XS26030510001", "300001", "2026-03-05 10:00", 1000, 300);
        const QString sk = saveAndCheck(VoucherType::SK, "300001", "2026-03-10", 400, 0.5);
        // Saved last but dated between the first voucher and the sale. The ledger must therefore
        // place it by date and carry the -50 into the later balances: 1150 after the sale, not
        // 1200.
        saveAndCheck(VoucherType::YS, "300001", "2026-03-03", -50);
        return sk;
    }

    // Returns the opening amount, the charges, the payments and the closing amount of customer
    // 300001 for the period, in that order.
    static std::vector<double> summaryRow(const QDate& from, const QDate& to)
    {
        fin::AccountFilter f;
        f.from = from;
        f.to = to;
        SqlParams p;
        // Kept as a separate statement before open(), so that the builder has finished with p when
        // its parameters are handed over with the SQL.
        const QString sql = fin::accountSummarySql(fin::partySide(true), f, p);
        DataSet ds;
        ds.open(sql, p);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(ds.locate("k_ghskh", "300001"));
        return {ds.number("qcje"), ds.number("yfje"), ds.number("sfje"), ds.number("wfje")};
    }
};

// Compares with a tolerance, as sums of doubles need not be exact. A fatal failure here leaves
// only this helper, and the calling test goes on.
void expectNear(const std::vector<double>& got, const std::vector<double>& want)
{
    // Must stay fatal: the loop indexes both vectors by the length of the first and would read
    // past the end of a shorter one.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "at " << i;
}

} // namespace

TEST_F(VouchersTest, HandWorkedCustomerLedgerSummaryAndUnApproval)
{
    const QString sk = customerStory();
    // By date: 500, then 500-50=450, then 450+1000-300=1150, then 1150-400=750. The round-off of
    // 0.5 has a ledger row of its own, giving 749.5.
    expectNear(balances("300001"), {500, 450, 1150, 750, 749.5});
    // The round-off is not money received, so the cash account rises by 400 and not by 400.5.
    EXPECT_NEAR(getXjLjje("现金"), 400, 1e-9);
    EXPECT_EQ(one("select count(*) from jxc_goodslist where g_sn='00000000' and gl_djh2=?", {sk}), "1");
    // The round-off is also written as a goods row under g_sn 00000000, negative for a customer
    // and tied to the receipt through gl_djh2.
    EXPECT_NEAR(num("select gl_zje from jxc_goodslist where g_sn='00000000' and gl_djh2=?", {sk}), -0.5, 1e-9);
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn='300001'"), 749.5, 1e-9);

    // Charges are 500-50+1000-0.5=1449.5, so the round-off lowers what is owed and is not counted
    // as a payment. Payments are 300+400=700, and 0+1449.5-700=749.5.
    expectNear(summaryRow(QDate(2026, 3, 1), QDate(2026, 3, 31)), {0, 1449.5, 700, 749.5});
    // Starting on 4 March moves both receivables into the opening amount, 500-50=450. The period
    // keeps 1000-0.5=999.5, and the closing amount must not change: 450+999.5-700=749.5.
    expectNear(summaryRow(QDate(2026, 3, 4), QDate(2026, 3, 31)), {450, 999.5, 700, 749.5});

    ASSERT_TRUE(fin::unCheckVoucher(kind(VoucherType::SK), sk));
    // Both rows of the receipt go, the payment and its round-off, which leaves the three earlier
    // balances as they were.
    expectNear(balances("300001"), {500, 450, 1150});
    EXPECT_EQ(getLjje("300001", "kh"), "1150");
    EXPECT_NEAR(getXjLjje("现金"), 0, 1e-9);
    // Un-approval has to take back each thing approval wrote: the round-off goods row, the cash
    // row and the flag. One left behind would be doubled by the next approval.
    EXPECT_EQ(one("select count(*) from jxc_goodslist where g_sn='00000000'"), "0");
    EXPECT_EQ(one("select count(*) from jxc_xjyh where gl_djh=?", {sk}), "0");
    EXPECT_EQ(one("select k_check from jxc_ysyfk_dj where gl_djh=?", {sk}), "False");
    EXPECT_EQ(one("select log_note from jxc_log order by id desc limit 1"),
              "取消审核收款，单据号：" + sk + "，客户：客户C，金额：400");
    // Pending again: a second un-approval changes nothing.
    EXPECT_FALSE(fin::unCheckVoucher(kind(VoucherType::SK), sk));
}

TEST_F(VouchersTest, SupplierVouchersMirrorTheCustomerSide)
{
    const QString yf = saveAndCheck(VoucherType::YF, "200001", "2026-03-01", 800);
    const QString fk = saveAndCheck(VoucherType::FK, "200001", "2026-03-02", 300, 1);
    // 800, then 800-300=500, then the round-off of 1 gives 499. A payment to a supplier takes cash
    // out, hence the -300 below.
    expectNear(balances("200001", "ghs"), {800, 500, 499});
    EXPECT_NEAR(getXjLjje("现金"), -300, 1e-9);
    EXPECT_EQ(one("select gl_flag from jxc_goodslist where gl_djh2=?", {fk}), "cj");
    EXPECT_EQ(one("select log_note from jxc_log where log_note like '审核应付款%'"), "审核应付款，供货商：供货商S，金额：800");
    ASSERT_TRUE(fin::unCheckVoucher(kind(VoucherType::YF), yf));
    // Removing the older voucher recalculates the rows after it from zero: 0-300=-300, then -301.
    // The payment itself stays approved, and the balance stored with the supplier follows.
    expectNear(balances("200001", "ghs"), {-300, -301});
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn='200001'"), -301, 1e-9);
}

TEST_F(VouchersTest, SaveRefusalsWriteNothing)
{
    const QString kRangeRefusal =
        "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    // One refused save with the message it must give. A case that breaks several rules also fixes
    // which check comes first.
    struct Case {
        VoucherType type;
        QString party;
        double amount;
        QString uSn;
        QString account;
        QString message;
    } cases[] = {
        {VoucherType::YS, "300001", 0, "400001", "", "应收款不能为0！"},
        {VoucherType::YF, "200001", 0, "400001", "", "应付款不能为0！"},
        {VoucherType::SK, "300001", 0, "400001", "现金", "收款不能为0！"},
        {VoucherType::FK, "200001", 5, "", "现金", "经办人不能为空！"},
        {VoucherType::YS, "300001", 5, "-1", "", "经办人不能为空！"},
        {VoucherType::SK, "300001", 5, "400001", "", "请选择收款账户！"},
        {VoucherType::FK, "200001", 5, "400001", " ", "请选择付款账户！"},
        {VoucherType::YS, "", 5, "400001", "", "请选择客户！"},
        {VoucherType::FK, "", 5, "400001", "现金", "请选择供货商！"},
        // No number, or beyond what an amount editor takes, before any other check.
        {VoucherType::YS, "300001", 1e308, "400001", "", kRangeRefusal},
        {VoucherType::SK, "", std::numeric_limits<double>::quiet_NaN(), "", "现金", kRangeRefusal},
        {VoucherType::YF, "200001", -std::numeric_limits<double>::infinity(), "400001", "", kRangeRefusal},
        {VoucherType::FK, "200001", -1e12, "400001", "现金", kRangeRefusal},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a save that refuses without a message can't pass on the text
        // of the case before.
        m_prompt.clear();
        fin::VoucherInput in;
        in.party = c.party;
        in.date = QDate(2026, 3, 1);
        in.amount = c.amount;
        in.uSn = c.uSn;
        in.account = c.account;
        // An empty return value is how saveVoucher reports a refusal; on success it returns the
        // document number.
        EXPECT_TRUE(fin::saveVoucher(kind(c.type), in).isEmpty()) << c.message.toStdString();
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    // Checked once after the loop, so a row left by any of the refused cases would show here.
    EXPECT_EQ(one("select count(*) from jxc_ysyfk_dj"), "0");
    EXPECT_EQ(one("select count(*) from jxc_log"), "0");
}

TEST_F(VouchersTest, SavedRowsCarryTheirKindAndModifyKeepsTheNumber)
{
    const QString ys = save(VoucherType::YS, "300001", "2026-03-01", 120);
    const QString sk = save(VoucherType::SK, "300001", "2026-03-01", 60, 0.25, "400002", "  O'Brien \"x\"  ");
    // The number is the kind, the voucher's date as yymmdd and a counter starting at 10001. Each
    // kind counts for itself, so the receipt of the same day gets 10001 too.
    EXPECT_EQ(ys, "YS26030110001");
    EXPECT_EQ(sk, "SK26030110001");
    // A receivable fills k_yfje with k_flag 1, a receipt fills k_sfje and k_mlje with k_flag -1.
    // k_fkfs holds the account for a receipt and a fixed text for a receivable.
    EXPECT_EQ(queryRows("select k_fkfs,k_yfje,k_sfje,k_mlje,k_flag,k_type,k_djtxt,u_sn,k_ghskh,k_rq from "
                        "jxc_ysyfk_dj order by id")
                  .toStdString(),
              "应收款|120.000000|0.000000|0.000000|1|kh|增加应收款|400001|300001|2026-03-01 23:58\n"
              "现金|0.000000|60.000000|0.250000|-1|kh|收款|400002|300001|2026-03-01 23:58");
    EXPECT_EQ(one("select count(*) from jxc_ysyfk_dj where k_check=0"), "2");
    // Blanks at both ends of the note are cut, while the quotes inside come back unchanged.
    EXPECT_EQ(one("select k_note from jxc_ysyfk_dj where gl_djh=?", {sk}), "O'Brien \"x\"");
    EXPECT_EQ(one("select log_note from jxc_log order by id"), "增加应收款，客户：300001，金额：120");

    // The quote of the note is found by the list's key.
    SqlParams p;
    DataSet ds;
    ds.open(fin::voucherListSql(kind(VoucherType::SK), QDate(2026, 3, 1), QDate(2026, 3, 31), false, {}, "Brien", p), p);
    EXPECT_EQ(ds.rowCount(), 1);

    // Neither party nor account is set here. The row read back still shows 300001, so a change
    // keeps the voucher's party, and a receivable needs no account.
    fin::VoucherInput in;
    in.date = QDate(2026, 4, 2);
    in.amount = 130;
    in.uSn = "400002";
    in.note = "改";
    in.partyName = "客户C";
    EXPECT_EQ(fin::saveVoucher(kind(VoucherType::YS), in, ys), ys);
    // The date moves to April while the number keeps its 260301, so the date can't be read back
    // from the number of a changed voucher.
    EXPECT_EQ(queryRows("select gl_djh,k_rq,k_yfje,u_sn,k_ghskh from jxc_ysyfk_dj where gl_djh=?", {ys}).toStdString(),
              "YS26030110001|2026-04-02 23:58|130.000000|400002|300001");
    // An approved voucher is not modified.
    ASSERT_TRUE(fin::checkVoucher(kind(VoucherType::YS), ys));
    in.amount = 1;
    m_prompt.clear();
    EXPECT_TRUE(fin::saveVoucher(kind(VoucherType::YS), in, ys).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "单据" + ys + "已不是“待审核”单据，不能修改！");
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk_dj where gl_djh=?", {ys}), 130, 1e-9);
}

TEST_F(VouchersTest, ApprovalOnSaveApprovesTheVoucherJustSaved)
{
    // With this setting save() also approves, so the checks below follow without any call to
    // checkVoucher.
    setXtcs("cs_shdj", 1);
    // Dated far outside any list a window would show.
    const QString djh = save(VoucherType::YS, "300001", "2025-01-15", 70);
    EXPECT_EQ(one("select k_check from jxc_ysyfk_dj where gl_djh=?", {djh}), "True");
    EXPECT_EQ(getLjje("300001", "kh"), "70");
    const QString sk = save(VoucherType::SK, "300001", "2025-01-16", 20);
    EXPECT_EQ(one("select count(*) from jxc_xjyh where gl_djh=?", {sk}), "1");
    // 70-20=50: the receipt was posted on save as well, on top of the receivable.
    EXPECT_EQ(getLjje("300001", "kh"), "50");
}

TEST_F(VouchersTest, ApprovalIsGuardedByTheFlag)
{
    for (VoucherType t : {VoucherType::YS, VoucherType::SK}) {
        const QString djh = save(t, "300001", "2026-03-01", 10);
        EXPECT_TRUE(fin::checkVoucher(kind(t), djh));
        // The second approval must return false and leave a single ledger row. Posting again would
        // count the amount twice.
        EXPECT_FALSE(fin::checkVoucher(kind(t), djh));
        EXPECT_EQ(one("select count(*) from jxc_ysyfk where gl_djh=?", {djh}), "1");
    }
    EXPECT_EQ(one("select count(*) from jxc_xjyh where gl_djh like 'SK%'"), "1");
    // A voucher of another kind is not approved under this one.
    const QString yf = save(VoucherType::YF, "200001", "2026-03-01", 10);
    // The number exists and is pending, but belongs to a payable. The kind is part of the
    // condition, and the flag must stay unset.
    EXPECT_FALSE(fin::checkVoucher(kind(VoucherType::YS), yf));
    EXPECT_EQ(one("select k_check from jxc_ysyfk_dj where gl_djh=?", {yf}), "False");
}

// Another PC approves or deletes a voucher while this one has it open: its
// change and its deletion say which of the two happened, naming the voucher.
TEST_F(VouchersTest, AChangeAfterAnotherPcApprovedOrDeletedTheVoucherSaysWhichNamingIt)
{
    ASSERT_TRUE(registered && registeredDelete);
    struct Case {
        const char* task;
        QString modify, remove; // the refusals, "%1" for the number
    } cases[] = {
        {"approve-voucher", "单据%1已不是“待审核”单据，不能修改！", "单据%1已不是“待审核”单据，不能删除！"},
        {"delete-voucher", "单据%1已不存在（可能已被他人删除或更改了单据号），不能修改！",
         "单据%1已不存在（可能已被他人删除或更改了单据号），不能删除！"},
    };
    for (const Case& c : cases)
        for (VoucherType t : {VoucherType::YS, VoucherType::SK}) {
            SCOPED_TRACE(std::string(c.task) + " " + kind(t).djlx.toStdString());
            const QString djh = save(t, "300001", "2026-03-01", 10);
            // The whole table is compared rather than one row, so a change to a voucher left by an
            // earlier round would show too.
            const QString before = queryRows("select * from jxc_ysyfk_dj order by id");
            auto other = startChildTask(c.task, {kind(t).djlx, djh});
            ASSERT_TRUE(other->waitForFinished(60000));
            ASSERT_EQ(other->exitCode(), 0);
            const QString after = queryRows("select * from jxc_ysyfk_dj order by id");
            // Makes sure the child really changed the books; otherwise the refusals below would
            // prove nothing.
            ASSERT_NE(after, before);

            // Valid in amount, clerk and account, so that the voucher's state is the only ground
            // left for a refusal.
            fin::VoucherInput in;
            in.date = QDate(2026, 3, 2);
            in.amount = 99;
            in.uSn = "400001";
            in.account = "现金";
            in.partyName = "300001";
            m_prompt.clear();
            EXPECT_TRUE(fin::saveVoucher(kind(t), in, djh).isEmpty());
            EXPECT_EQ(m_prompt.lastText(), c.modify.arg(djh));
            EXPECT_FALSE(fin::deleteVoucher(kind(t), djh));
            // deleteVoucher only returns false; the text for the user comes from this function,
            // which finds out afterwards whether the voucher is approved or gone. The verb passed
            // in ends up in the message.
            EXPECT_EQ(fin::voucherNotPendingRefusal(djh, "删除"), c.remove.arg(djh));
            EXPECT_EQ(queryRows("select * from jxc_ysyfk_dj order by id"), after);
        }
}

TEST_F(VouchersTest, TwoPcsApprovingOneVoucherPostItOnce)
{
    for (VoucherType t : {VoucherType::YS, VoucherType::SK}) {
        const QString djh = save(t, "300001", "2026-03-01", 10);
        auto child = startChildTask("approve-voucher", {kind(t).djlx, djh});
        // The child is deliberately not awaited first, so both processes can reach the same
        // pending voucher. Which one wins is open, so the test accepts either but not both or
        // neither.
        const bool here = fin::checkVoucher(kind(t), djh);
        ASSERT_TRUE(child->waitForFinished(60000));
        const bool there = child->exitCode() == 0;
        EXPECT_NE(here, there) << kind(t).djlx.toStdString();
        EXPECT_EQ(one("select count(*) from jxc_ysyfk where gl_djh=?", {djh}), "1");
    }
    // The receivable of 10 and the receipt of 10 cancel out. A double posting of just one of them
    // would leave 10 or -10.
    EXPECT_EQ(getLjje("300001", "kh"), "0");
    EXPECT_EQ(one("select count(*) from jxc_xjyh where gl_djh like 'SK%'"), "1");
}

TEST_F(VouchersTest, ApproveAllCountsListedAndApproved)
{
    // How many vouchers are listed and how many of those are approved beforehand. The cases cover
    // some, all and none approved.
    struct Case {
        VoucherType type;
        QString party;
        int listed;
        int approvedBefore;
    } cases[] = {
        {VoucherType::YS, "300001", 5, 2},
        {VoucherType::SK, "300002", 5, 2},
        {VoucherType::YF, "200001", 2, 2},
        {VoucherType::FK, "200001", 3, 0},
    };
    for (const Case& c : cases) {
        const fin::VoucherKind& k = kind(c.type);
        for (int i = 0; i < c.listed; ++i) {
            // The day is a single digit after a fixed 0, so a case can list nine vouchers at most.
            const QString djh = save(c.type, c.party, "2026-03-0" + QString::number(i + 1), 10 + i);
            if (i < c.approvedBefore)
                ASSERT_TRUE(fin::checkVoucher(k, djh));
        }
        SqlParams p;
        DataSet ds;
        ds.open(fin::voucherListSql(k, QDate(2026, 3, 1), QDate(2026, 3, 31), true, c.party, {}, p), p);
        QStringList numbers;
        for (int r = 0; r < ds.rowCount(); ++r)
            numbers << ds.textAt(r, "gl_djh");
        const fin::CheckAllResult res = fin::checkAllVouchers(k, numbers);
        EXPECT_EQ(res.listed, c.listed) << k.djlx.toStdString();
        // Vouchers approved earlier count as listed but not as approved: 5-2=3 for the
        // receivables, 2-2=0 for the payables.
        EXPECT_EQ(res.approved, c.listed - c.approvedBefore) << k.djlx.toStdString();
        // One ledger row for each listed voucher shows that those approved before were not posted
        // again.
        EXPECT_EQ(one("select count(*) from jxc_ysyfk where k_djlx=? and k_ghskh=?", {k.djlx, c.party}),
                  QString::number(c.listed));
    }
    EXPECT_EQ(fin::checkAllMessage({5, 3}), "审核完成，共 5 个单据，\r\n\r\n审核成功 3 个单据。");
}

TEST_F(VouchersTest, DeletionOfPendingVouchersOnly)
{
    const QString ys = save(VoucherType::YS, "300001", "2026-03-01", 10);
    const QString sk = save(VoucherType::SK, "300001", "2026-03-01", 10);
    ASSERT_TRUE(fin::checkVoucher(kind(VoucherType::SK), sk));
    EXPECT_FALSE(fin::deleteVoucher(kind(VoucherType::SK), sk));
    EXPECT_TRUE(fin::deleteVoucher(kind(VoucherType::YS), ys));
    // Only the approved receipt is left: its deletion was refused, while the pending receivable
    // went.
    EXPECT_EQ(queryRows("select gl_djh from jxc_ysyfk_dj"), sk);
}

TEST_F(VouchersTest, DeletingAPayVoucherLowersItsDocumentsPaidBackToZeroAtMost)
{
    // Document prefix, its table, the paid-back amount before, the voucher's amount, the amount after.
    struct Case {
        QString doc;
        QString table;
        VoucherType type;
        double before, amount, after;
    } cases[] = {
        {"XS26030110001", "jxc_lsxsd", VoucherType::SK, 70, 30, 40},
        {"XS26030110002", "jxc_lsxsd", VoucherType::SK, 50, 70, 0},
        {"XT26030110001", "jxc_xsthd", VoucherType::SK, -70, -70, 0},
        {"XT26030110002", "jxc_xsthd", VoucherType::SK, -50, -80, 0},
        {"CJ26030110001", "jxc_jhd", VoucherType::FK, 90, 40, 50},
        {"CT26030110001", "jxc_thd", VoucherType::FK, -20, -30, 0},
    };
    for (const Case& c : cases) {
        // The paid-back column is named differently in the sales, purchase and return tables; both
        // return tables share th_hkje.
        const QString hk = c.table == "jxc_lsxsd" ? "ls_hkje" : c.table == "jxc_jhd" ? "j_hkje" : "th_hkje";
        // Table and column names can't be bound as parameters, so they are put into the text,
        // while the values are bound.
        execSql(QStringLiteral("insert into %1 (gl_djh,%2) values (?,?)").arg(c.table, hk), {c.doc, c.before});
        // A sale of the same number is never touched by a return's voucher.
        const QString djh = save(c.type, c.type == VoucherType::SK ? "300001" : "200001", "2026-03-02", c.amount);
        // The link to the document is written straight into the saved row. Deletion follows
        // gl_djh2 to find what to lower.
        execSql("update jxc_ysyfk_dj set gl_djh2=? where gl_djh=?", {c.doc, djh});
        ASSERT_TRUE(fin::deleteVoucher(kind(c.type), djh));
        // The result stops at zero from either side: 70-30=40, but 50-70 gives 0 and not -20, and
        // -50-(-80) gives 0 and not 30.
        EXPECT_NEAR(num(QStringLiteral("select %1 from %2 where gl_djh=?").arg(hk, c.table), {c.doc}), c.after, 1e-9)
            << c.doc.toStdString();
    }
}

TEST_F(VouchersTest, VoucherPrintBalanceAddsAPendingReceivable)
{
    saveAndCheck(VoucherType::YS, "300001", "2026-03-01", 100);
    const QString pending = save(VoucherType::YS, "300001", "2026-03-02", 25.5);
    auto vars = fin::voucherPrintVars(kind(VoucherType::YS), pending);
    // 100 approved plus the pending 25.5. The printed balance already includes the voucher being
    // printed.
    EXPECT_EQ(vars.value("ysyfje"), "125.5");
    EXPECT_EQ(vars.value("yf"), "贰拾伍元伍角");
    const QString sk = save(VoucherType::SK, "300001", "2026-03-02", 40);
    vars = fin::voucherPrintVars(kind(VoucherType::SK), sk);
    // A pending receipt is not taken off: the balance stays 100, not 60, and the pending
    // receivable of 25.5 is left out too.
    EXPECT_EQ(vars.value("ysyfje"), "100");
    EXPECT_EQ(vars.value("yf"), "肆拾元整");
}
