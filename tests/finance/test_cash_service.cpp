// Cash and bank accounts, cash entries, income and expense entries, their
// types and the departments, through the services the windows call.
#include "../posting/postfixture.h"
#include "finance/cash_service.h"
#include "core/dxje.h"
#include "posting/vouchers.h"

#include <QThread>
#include <functional>
#include <limits>

using namespace velko;
using namespace velko::test;

namespace {

// Runs in the child process that SecondApprovalFromAnotherConnectionBooksNothing starts. The
// result comes back only as the exit code: 0 when checkFyEntry approved the entry, 1 when it
// refused. The single argument is the number of the entry.
int approveFyChild(const QStringList& args)
{
    // The fixture's SetUp does not run for this task, so the call it makes for the tests is
    // repeated here.
    loadXtcs();
    ScriptedPrompt quiet;
    return checkFyEntry(args.value(0)) ? 0 : 1;
}
// The initializer registers the task before main runs. The string must stay the same as the one
// handed to startChildTask, and the test asserts this flag before it relies on the child.
const bool fyChildRegistered = registerChildTask("approve-fy", approveFyChild);

// Fixture with short builders for entries and readers for the cash book. receipt, payment and
// saveFyEntry(expense(...)) leave pending documents. A test must approve them with checkCashEntry
// or checkFyEntry before chain shows their effect.
class CashTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        // Set after loadXtcs so that this value is the one in force. The digit box tests expect
        // exactly this sign in the box above the highest digit.
        gCsHbfh = QStringLiteral("￥");
    }
    // The year is fixed because expected document numbers contain it: d(1, 10) gives the 260110 in
    // XJ26011010001.
    static QDate d(int month, int day) { return QDate(2026, month, day); }
    // The running balances of an account's approved rows in chain order.
    static QString chain(const QString& account)
    {
        // Rows come back one per line, ordered by date and then by id, so two rows of the same
        // date keep the order in which they were written. Pending rows are left out by xj_chk='1'.
        return queryRows(QStringLiteral("select xj_ljje from jxc_xjyh where xj_kmmc=? and xj_chk='1' "
                                        "order by xj_rq,id"),
                         {account});
    }
    static qint64 accountId(const QString& name)
    {
        // A name without a row ends up as 0, so tests that need a real account should check the id
        // against 0.
        return getSqlValue(QStringLiteral("select id from jxc_yhzh where yh_name=?"), {name}).toLongLong();
    }
    static QString receipt(const QString& account, double amount, const QDate& date)
    {
        // Returns the new document number, or an empty string when the entry is refused. The
        // employee is filled in because an entry without one is not accepted.
        return addCashEntry({CashKind::Receipt, account, QStringLiteral("默认员工"), {}, amount, date});
    }
    static QString payment(const QString& account, double amount, const QDate& date)
    {
        // The amount is given as a positive number and the service stores it negated: 120 becomes
        // -120 in xj_je.
        return addCashEntry({CashKind::Payment, account, QStringLiteral("默认员工"), {}, amount, date});
    }
    // Builds an expense that passes the entry checks, given an amount other than zero. Employee
    // and department are codes here, not names as in cash entries. The date of 03-01 is what makes
    // the numbers start with FY260301.
    static FyEntry expense(double amount, const QString& account, const QString& deSn = QStringLiteral("100001"))
    {
        FyEntry e;
        e.type = QStringLiteral("费用");
        e.uSn = QStringLiteral("100001");
        e.deSn = deSn;
        e.account = account;
        e.amount = amount;
        e.date = d(3, 1);
        return e;
    }
    // 工行帐号 made again with its opening of 500 on 01-01.
    void bankWithOpening500()
    {
        // Deleting an account asks for confirmation, so the answer must be scripted before the
        // call. The ASSERT macros need a void function and on failure leave only this helper, not
        // the calling test.
        m_prompt.answerYes();
        ASSERT_TRUE(deleteAccount(accountId(QStringLiteral("工行帐号"))));
        // addAccount returns the new id, or 0 when it refuses. It also writes the opening row of
        // 500 into the cash book, which becomes the first link of the account's chain.
        ASSERT_NE(addAccount({QStringLiteral("工行合计"), QStringLiteral("工行帐号"), {}, 500, d(1, 1)}), 0);
    }
};

} // namespace

// Follows one account through changes that each force later balances to be recalculated. The steps
// build on each other, so a changed amount shifts the expected chains after it.
TEST_F(CashTest, BackDatedEntriesOpeningChangeAndTransferKeepTheChain)
{
    bankWithOpening500();
    const QString bank = QStringLiteral("工行帐号");
    // The opening row is approved from the start, unlike entries typed later, so the chain has a
    // base of 500 at once.
    EXPECT_EQ(queryRows("select xj_rq,xj_dlx,xj_je,xj_ljje,xj_chk from jxc_xjyh where xj_kmmc=?", {bank}),
              "2026-01-01|期初金额|500.000000|500.000000|1");

    const QString xj = receipt(bank, 300, d(1, 10));
    // The number is made of the kind XJ, the entry date as yymmdd and a running part that is 10001
    // for this first receipt.
    EXPECT_EQ(xj, "XJ26011010001");
    EXPECT_EQ(chain(bank), "500.000000"); // pending rows are outside the chain
    ASSERT_TRUE(checkCashEntry(xj));
    EXPECT_EQ(chain(bank), "500.000000\n800.000000");

    // Dated before the receipt that is already approved. On approval it must slot in between: 500
    // - 120 = 380, and the later receipt is rewritten from 800 to 380 + 300 = 680.
    const QString xc = payment(bank, 120, d(1, 5));
    EXPECT_EQ(getSqlNumber("select xj_je from jxc_xjyh where gl_djh=?", {xc}), -120);
    ASSERT_TRUE(checkCashEntry(xc));
    EXPECT_EQ(chain(bank), "500.000000\n380.000000\n680.000000");

    // The account has movements now: the opening changes only after the question.
    m_prompt.answerNo();
    // A No leaves the opening alone. mayChangeOpening only asks; the change itself is made by
    // setOpeningAmount below.
    EXPECT_FALSE(mayChangeOpening(bank));
    m_prompt.answerYes();
    ASSERT_TRUE(mayChangeOpening(bank));
    ASSERT_TRUE(setOpeningAmount(accountId(bank), 800));
    // Raising the opening from 500 to 800 moves each later balance by 300: 800 - 120 = 680, then
    // 680 + 300 = 980.
    EXPECT_EQ(chain(bank), "800.000000\n680.000000\n980.000000");
    // The opening amount is kept twice, in the account record and in its opening row, and both
    // must change together.
    EXPECT_EQ(getSqlNumber("select yh_zje from jxc_yhzh where yh_name=?", {bank}), 800);

    // A cent above the balance is refused; the balance itself passes.
    TransferEntry t{bank, kCashAccount, QStringLiteral("默认员工"), QStringLiteral("转现"), 980.01, d(2, 1)};
    EXPECT_TRUE(addTransfer(t).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "转出的金额不能大于出款账户中的金额！");
    t.amount = 980;
    const QString xz = addTransfer(t);
    ASSERT_FALSE(xz.isEmpty());
    // A transfer is two rows under one number, the outgoing one negative and the incoming one
    // positive. Both start as pending, so neither account's balance has moved yet.
    EXPECT_EQ(queryRows("select xj_kmmc,xj_je,xj_chk,xj_note from jxc_xjyh where gl_djh=? order by id", {xz}),
              "工行帐号|-980.000000|0|转现\n现金|980.000000|0|转现");
    ASSERT_TRUE(checkCashEntry(xz));
    EXPECT_EQ(chain(bank), "800.000000\n680.000000\n980.000000\n0.000000");
    EXPECT_EQ(chain(kCashAccount), "980.000000\n980.000000"); // the transfer, then 现金's opening of 06-30

    // Back to pending: both rows, both accounts re-chained; once only.
    ASSERT_TRUE(unCheckCashEntry(xz));
    // Un-approving works on the document number and therefore has to catch both halves. With one
    // half left approved, the two accounts would no longer balance each other.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh=? and xj_chk='0'", {xz}), "2");
    EXPECT_EQ(chain(bank), "800.000000\n680.000000\n980.000000");
    EXPECT_EQ(chain(kCashAccount), "0.000000");
    // The rows are pending again, so there is nothing to reverse a second time.
    EXPECT_FALSE(unCheckCashEntry(xz));

    // Other kinds are reversed by their own documents.
    EXPECT_FALSE(unCheckCashEntry(QStringLiteral("CJ26010110001")));
    EXPECT_EQ(m_prompt.lastText(), "只能取消审核出款、入款和转账信息！");
}

// Some cases break two rules at once. The message then tells which check comes first, so
// reordering the checks in the services fails here even though the entry is still refused.
TEST_F(CashTest, EntryChecksRefuseInTheirOrder)
{
    struct Case {
        const char* what;
        CashKind kind;
        QString user;
        double amount;
        const char* message; // nullptr: saved
    };
    const Case cases[] = {
        {"zero payment", CashKind::Payment, "默认员工", 0, "金额必须填写！"},
        {"zero receipt without employee", CashKind::Receipt, "", 0, "金额必须填写！"},
        {"no employee", CashKind::Receipt, "", 10, "请选择经办人！"},
        {"negative payment", CashKind::Payment, "默认员工", -5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the last message so that a saved entry, which must leave none, is not judged by
        // the message of the case before it.
        m_prompt.clear();
        const QString n = addCashEntry({c.kind, kCashAccount, c.user, {}, c.amount, d(1, 2)});
        EXPECT_EQ(n.isEmpty(), c.message != nullptr);
        EXPECT_EQ(m_prompt.lastText(), c.message ? QString::fromUtf8(c.message) : QString());
    }
    // The one payment that was saved had the amount -5. Payments are stored negated, so the row
    // holds -(-5) = 5: a negative payment puts money back into the account.
    EXPECT_EQ(getSqlNumber("select xj_je from jxc_xjyh where gl_djh like 'XC%'"), 5);

    struct TransferCase {
        const char* what;
        const char* to;
        const char* user;
        double amount;
        const char* message;
    };
    // The first case also has a zero amount, yet the message is about the accounts, so that check
    // comes earlier. The last case has no other fault and gets as far as the balance check: 1 is
    // more than the 0 in 现金.
    const TransferCase transfers[] = {
        {"same account before the amount", "现金", "默认员工", 0, "出款、入款不能为同一个账户！"},
        {"zero", "微信", "默认员工", 0, "金额必须大于0！"},
        {"negative", "微信", "默认员工", -1, "金额必须大于0！"},
        {"no employee", "微信", "", 1, "请选择经办人！"},
        {"above the balance of 0", "微信", "默认员工", 1, "转出的金额不能大于出款账户中的金额！"},
    };
    for (const TransferCase& c : transfers) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(addTransfer({kCashAccount, QString::fromUtf8(c.to), QString::fromUtf8(c.user), {}, c.amount, d(1, 3)})
                        .isEmpty());
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh like 'XZ%'"), "0");
}

// Six bad values go through eight services. Each of the 48 attempts must be refused with the same
// message, and the snapshot proves that none of them wrote anything.
TEST_F(CashTest, AmountsThatAreNoNumberOrBeyondTheBoundAreRefusedByEveryService)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    // Created before the snapshot so that modifyCashEntry has a real pending row to work on and
    // the row itself does not count as a difference.
    const QString pending = receipt(kCashAccount, 10, d(1, 2));
    const qint64 pendingId = getSqlValue("select id from jxc_xjyh where gl_djh=?", {pending}).toLongLong();
    const qint64 bank = accountId(QStringLiteral("工行帐号"));
    ASSERT_NE(bank, 0);
    const auto before = booksSnapshot();
    // NaN needs its own case because comparisons such as v > limit are false for it, so a plain
    // upper and lower test would let it through. The last value, 100000000000.0, lies just one
    // cent above the bound.
    const double bad[] = {1e308, 99999999999999999999.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -1e12, 100000000000.0};
    for (const double v : bad) {
        // Each lambda returns true when its service saved something, which hides whether that
        // service reports by number, id or bool. The transfer also pins an order: 现金 holds 0, so
        // without an earlier range check 1e308 would draw the balance message and -1e12 the one
        // about amounts above 0.
        const std::pair<const char*, std::function<bool()>> services[] = {
            {"receipt", [&] { return !receipt(kCashAccount, v, d(1, 3)).isEmpty(); }},
            {"payment", [&] { return !payment(kCashAccount, v, d(1, 3)).isEmpty(); }},
            {"modify entry",
             [&] { return modifyCashEntry(pendingId, {CashKind::Receipt, kCashAccount, "默认员工", {}, v, d(1, 3)}); }},
            {"add account", [&] { return addAccount({"支付宝合计", "支付宝", {}, v, d(1, 1)}) != 0; }},
            {"modify account", [&] { return modifyAccount(bank, {"工行合计", "工行帐号", {}, v, {}}, true); }},
            {"opening amount", [&] { return setOpeningAmount(bank, v); }},
            {"transfer", [&] { return !addTransfer({kCashAccount, "微信", "默认员工", {}, v, d(1, 3)}).isEmpty(); }},
            {"expense", [&] { return !saveFyEntry(expense(v, kCashAccount)).isEmpty(); }},
        };
        for (const auto& [what, save] : services) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(v));
            m_prompt.clear();
            EXPECT_FALSE(save());
            EXPECT_EQ(m_prompt.lastText(), refusal);
        }
    }
    EXPECT_EQ(booksSnapshot(), before);
    // The bound itself is an amount.
    EXPECT_FALSE(receipt(kCashAccount, 99999999999.99, d(1, 3)).isEmpty());
    // With the largest accepted amount stored, the scan of the books must still find nothing out
    // of range.
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

TEST_F(CashTest, ControlCharactersInNamesNotesAndKeysAreDroppedOnTheWayIn)
{
    // The NUL has to be joined in as a QChar, because a string literal converted to QString would
    // end at it.
    const QChar nul(0);
    ASSERT_NE(addAccount({QString("招商") + nul + "合计", QString("招行") + nul + "帐号",
                          QString("备") + QChar(0x01) + "注" + QChar(0x1f), 0, d(1, 1)}),
              0);
    // The lookup uses the type without the NUL, so it finds the row only if the type was cleaned,
    // and the result shows that the name was cleaned too.
    EXPECT_EQ(getSqlValue("select yh_name from jxc_yhzh where yh_type=?", {"招商合计"}), "招行帐号");
    EXPECT_EQ(getSqlValue("select yh_note from jxc_yhzh where yh_name=?", {"招行帐号"}), "备注");
    // Names the account without the NUL and carries one in the note instead, so the cleaning is
    // checked for cash entries as well as for accounts.
    const QString n = addCashEntry({CashKind::Receipt, "招行帐号", "默认员工", QString("到账") + nul + "货款", 5, d(1, 2)});
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(getSqlValue("select xj_note from jxc_xjyh where gl_djh=?", {n}), "到账货款");
    // The quick search of the list, typed with a NUL as well.
    const ListQuery q = xjyhPendingSql(d(1, 1), d(1, 31), kAllAccounts, QString("到账") + nul);
    // The stored note is 到账货款. The typed key still contains a NUL and can match only if the query
    // builder drops it as the save did.
    EXPECT_EQ(queryRows("select gl_djh from (" + q.sql + ") x", q.params), n);
}

TEST_F(CashTest, DigitBoxesOfAnAmount)
{
    struct Case {
        double amount;
        // fen jiao yuan shi bai qian wan shiwan baiwan qianwan yi shiyi
        QStringList boxes;
    };
    // Boxes fill from the lowest digit up and the sign goes into the first free box above the
    // highest: 1234.5 gives 0, 5, 4, 3, 2, 1 and then ￥. Below one yuan there is neither a yuan
    // digit nor a sign. Negative amounts print like positive ones. With twelve digits no box is
    // left for the sign, and with thirteen the leading 9 of 98765432101.99 is not shown.
    const Case cases[] = {
        {0.5, {"0", "5", "", "", "", "", "", "", "", "", "", ""}},
        {1, {"0", "0", "1", "￥", "", "", "", "", "", "", "", ""}},
        {1234.5, {"0", "5", "4", "3", "2", "1", "￥", "", "", "", "", ""}},
        {-120, {"0", "0", "0", "2", "1", "￥", "", "", "", "", "", ""}},
        {1234567890.12, {"2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "1"}},
        {98765432101.99, {"9", "9", "1", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    const QStringList names{"fen", "jiao", "yuan", "shi", "bai", "qian", "wan", "shiwan", "baiwan", "qianwan", "yi", "shiyi"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const auto v = digitBoxes(c.amount);
        QStringList got;
        // The list of names fixes the order of comparison. The default text tells a key that is
        // absent from a box that is present but empty.
        for (const QString& n : names)
            got << v.value(n, QStringLiteral("<missing>"));
        EXPECT_EQ(got, c.boxes);
    }
}

TEST_F(CashTest, VoucherOfACashRowPrintsPaymentsPositive)
{
    // This name is expected at the front of the voucher titles, so it must be set before the
    // variables are built.
    gCJc = QStringLiteral("维科");
    const QString xc = payment(kCashAccount, 1234.5, d(1, 5));
    const qint64 id = getSqlValue("select id from jxc_xjyh where gl_djh=?", {xc}).toLongLong();
    const auto v = xjyhVoucherVars(id);
    EXPECT_EQ(v.value("bTitle"), "维科付款单");
    EXPECT_EQ(v.value("sf"), getDxJe("1234.50")); // the amount paid, not "负…"
    // For 1234.5 the thousands digit is 1 and the next box up carries the sign.
    EXPECT_EQ(v.value("qian") + v.value("wan"), "1￥");
    EXPECT_EQ(v.value("gldjh"), xc);
    EXPECT_EQ(v.value("fkfs"), "现金");
    // A draft is printed straight from the entry, without a saved row or a document number. The
    // blanks around the note are trimmed, and 0.5 leaves the yuan box empty, so yuan and jiao
    // together read 5.
    const auto draft = cashDraftVoucherVars({CashKind::Receipt, "微信", "默认员工", " 备注 ", 0.5, d(1, 6)});
    EXPECT_EQ(draft.value("bTitle"), "维科收款单");
    EXPECT_EQ(draft.value("fymc"), "微信(进款)");
    EXPECT_EQ(draft.value("pnote"), "备注");
    EXPECT_EQ(draft.value("yuan") + draft.value("jiao"), "5");
}

TEST_F(CashTest, AccountNamesAndTypesAreUniqueInTheirStoredForm)
{
    struct Case {
        const char* type;
        const char* name;
        const char* message; // nullptr: added
    };
    // The order of the cases matters. The fifth one adds 农行合计 with the name 农行,帐号, and the two
    // after it collide with that row, first by type and then by name. The last name already has
    // the full-width comma, so it meets the stored form and not the typed one.
    const Case cases[] = {
        {"农行", "", "账户名称必须填写！"},
        {" ", "农行帐号", "账户类型必须填写！"},
        {"微信 ", "农行帐号", "账户名称或账户类型不能重复！"}, // trimmed, it meets 微信's type
        {"农行合计", "微信", "账户名称或账户类型不能重复！"},
        {"农行合计", "农行,帐号", nullptr},
        {"农行合计", "别的名字", "账户名称或账户类型不能重复！"},
        {"其他", "农行，帐号", "账户名称或账户类型不能重复！"},
    };
    // The seeded types end in a blank; a typed type is trimmed, so it meets them only when stored alike.
    execSql("update jxc_yhzh set yh_type='微信' where yh_name='微信'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompt.clear();
        const qint64 id = addAccount({QString::fromUtf8(c.type), QString::fromUtf8(c.name), {}, 0, d(1, 1)});
        EXPECT_EQ(id == 0, c.message != nullptr);
        EXPECT_EQ(m_prompt.lastText(), c.message ? QString::fromUtf8(c.message) : QString());
    }
    // The opening row also carries the name with the full-width comma. If the two tables differed,
    // lookups by account name would miss the row.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_kmmc='农行，帐号' and xj_dlx='期初金额'"), "1");
}

// Accounts are referenced by name, not by id, so a rename has to rewrite each table that holds the
// name. The test plants references in the cash book, a voucher, an expense and a sale, then
// approves two of them under the new name.
TEST_F(CashTest, RenameCarriesTheAccountToEveryRowThatNamesIt)
{
    addCustomer("300001", "乙客户");
    bankWithOpening500();
    const QString bank = QStringLiteral("工行帐号");
    ASSERT_TRUE(checkCashEntry(receipt(bank, 300, d(1, 10))));
    // A pending receipt voucher, an expense, a sale's settlement account.
    execSql("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_mlje,k_flag,k_type,"
            "k_djlx,k_djtxt,gl_djh2,k_note,k_check,u_sn,a_name,k_ghskh) values ('SK26011510001','2026-01-15 09:00',"
            "'工行帐号',0,50,0,0,0,0,1,'kh','SK','收款单','','',0,'100001','admin','300001')");
    const QString fy = saveFyEntry(expense(20, bank));
    execSql("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_kmmc,ls_status) values "
            "('XS26011510001','300001','100001','2026-01-15','工行帐号',0)");

    // With movements the amount stays, though the editor's value says otherwise.
    ASSERT_TRUE(modifyAccount(accountId(bank), {"工行合计", "工商银行", "改名", 9999, {}}, true));
    const QString renamed = QStringLiteral("工商银行");
    // The 9999 from the editor is ignored because the approved receipt of 300 counts as a
    // movement. Taking it would make the record disagree with the opening row of 500.
    EXPECT_EQ(getSqlNumber("select yh_zje from jxc_yhzh where yh_name=?", {renamed}), 500);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_kmmc=?", {bank}), "0");
    EXPECT_EQ(chain(renamed), "500.000000\n800.000000");
    for (const char* sql : {"select k_fkfs from jxc_ysyfk_dj where gl_djh='SK26011510001'",
                            "select ls_kmmc from jxc_lsxsd where gl_djh='XS26011510001'"})
        EXPECT_EQ(getSqlValue(sql), renamed) << sql;
    EXPECT_EQ(getSqlValue("select fy_kmmc from jxc_yyfy where gl_djh=?", {fy}), renamed);

    // Later approvals book into the renamed account and re-chain it.
    postYskSk("SK26011510001");
    ASSERT_TRUE(checkFyEntry(fy));
    // The voucher of 01-15 adds 50 to 800 and the expense of 03-01 takes 20 off, giving 850 and
    // then 830.
    EXPECT_EQ(chain(renamed), "500.000000\n800.000000\n850.000000\n830.000000");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_kmmc=?", {bank}), "0");

    // 现金 is neither modified nor deleted.
    EXPECT_FALSE(modifyAccount(accountId(kCashAccount), {"现金", "现金2", {}, 0, {}}, true));
    EXPECT_EQ(m_prompt.lastText(), "“现金”不能修改！");
    EXPECT_FALSE(deleteAccount(accountId(kCashAccount)));
    EXPECT_EQ(m_prompt.lastText(), "“现金”不能删除！");
    EXPECT_FALSE(deleteAccount(accountId(renamed)));
    EXPECT_EQ(m_prompt.lastText(), "该账户已发生过业务，不能删除！");
}

TEST_F(CashTest, AnAccountThatPendingWorkNamesIsNotDeleted)
{
    // Each row would book into the account once approved.
    struct Case {
        // Each case pairs a writer that plants one pending document with the table it lands in.
        // The table is emptied afterwards to show that this row alone held the account.
        const char* what;
        std::function<void(const QString&)> write;
        const char* table;
    } cases[] = {
        {"pending expense entry", [](const QString& a) { ASSERT_FALSE(saveFyEntry(expense(10, a)).isEmpty()); },
         "jxc_yyfy"},
        {"pending receipt voucher",
         [](const QString& a) {
             execSql("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_sfje,k_type,k_djlx,k_check,k_ghskh) "
                     "values ('SK26030110001','2026-03-01 10:00',?,50,'kh','SK',0,'100001')",
                     {a});
         },
         "jxc_ysyfk_dj"},
        {"pending sale",
         [](const QString& a) {
             Head h;
             h.djh = "XS26030110001";
             h.date = "2026-03-01 10:00";
             h.paid = 20;
             h.kmmc = a;
             writeSpxs(h, {});
         },
         "jxc_lsxsd"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names and types must both be unique, so each round makes its own pair, such as 账户1 with
        // 类型1.
        const QString name = QStringLiteral("账户%1").arg(++n);
        const qint64 id = addAccount({QStringLiteral("类型%1").arg(n), name, {}, 0, d(1, 1)});
        ASSERT_NE(id, 0);
        c.write(name);
        EXPECT_FALSE(deleteAccount(id));
        EXPECT_EQ(m_prompt.lastText(), "该账户已发生过业务，不能删除！");
        // The cash book holds just the opening row, so it cannot be the reason for the refusal.
        // The pending document is.
        EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_kmmc=?", {name}), "1");
        EXPECT_EQ(getSqlValue("select count(*) from jxc_yhzh where id=?", {id}), "1");
        // Without that row the account goes, its opening row with it.
        execSql(QStringLiteral("delete from %1").arg(QLatin1String(c.table)));
        // With the pending row gone the deletion reaches its question, which needs a Yes.
        m_prompt.answerYes();
        EXPECT_TRUE(deleteAccount(id));
        EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_kmmc=?", {name}), "0");
    }
}

TEST_F(CashTest, AccountWithoutOpeningRowKeepsTheCashBookAsItIs)
{
    // Year-end closing left one carried-forward row in place of the opening row.
    execSql("update jxc_xjyh set xj_dlx='数据结算结转',xj_je=70,xj_ljje=70 where xj_kmmc='微信'");
    // Full copy of the cash book, so the comparison below notices a change in any column of any
    // row.
    const QString before = queryRows("select * from jxc_xjyh order by id");
    // No answer helps here. Without an opening row there is nothing to adjust, so the call refuses
    // with a message.
    EXPECT_FALSE(mayChangeOpening(QStringLiteral("微信")));
    EXPECT_EQ(m_prompt.lastText(), "该账户的期初数据已经结转，期初金额不能再修改！");
    EXPECT_FALSE(setOpeningAmount(accountId(QStringLiteral("微信")), 100));
    // The call succeeds and saves the note, but the 100 is dropped without failing the rest:
    // yh_zje stays 0 and the carried-forward 70 is untouched.
    ASSERT_TRUE(modifyAccount(accountId(QStringLiteral("微信")), {"微信 ", "微信", "新备注", 100, {}}, true));
    EXPECT_EQ(queryRows("select * from jxc_xjyh order by id"), before);
    EXPECT_EQ(getSqlNumber("select yh_zje from jxc_yhzh where yh_name='微信'"), 0);
    EXPECT_EQ(getSqlValue("select yh_note from jxc_yhzh where yh_name='微信'"), "新备注");
}

TEST_F(CashTest, ApprovedEntriesAreNeitherModifiedNorDeleted)
{
    const QString xc = payment(kCashAccount, 10, d(1, 5));
    const qint64 id = getSqlValue("select id from jxc_xjyh where gl_djh=?", {xc}).toLongLong();
    // While pending, an entry may change account, amount and date. Its number stays, even though
    // it was formed from the earlier date.
    ASSERT_TRUE(modifyCashEntry(id, {CashKind::Payment, "微信", "默认员工", "改", 15, d(1, 7)}));
    // The stored date carries the time 23:58 although the caller passes only a date, and the
    // payment's 15 is negated again on modification.
    EXPECT_EQ(queryRows("select gl_djh,xj_rq,xj_je,xj_kmmc from jxc_xjyh where id=?", {id}),
              xc + "|2026-01-07 23:58|-15.000000|微信");
    ASSERT_TRUE(checkCashEntry(xc));
    EXPECT_FALSE(checkCashEntry(xc));
    EXPECT_EQ(m_prompt.lastText(), "单据：" + xc + "已经审核，不能再次审核！");
    EXPECT_FALSE(modifyCashEntry(id, {CashKind::Payment, "微信", "默认员工", {}, 99, d(1, 7)}));
    EXPECT_EQ(m_prompt.lastText(), "单据：" + xc + "已经审核，不能修改！");
    EXPECT_FALSE(deleteCashEntry(xc));
    EXPECT_EQ(m_prompt.lastText(), "单据：" + xc + "已经审核，不能删除！");
    EXPECT_EQ(getSqlNumber("select xj_je from jxc_xjyh where id=?", {id}), -15);

    const QString fy = saveFyEntry(expense(30, kCashAccount));
    ASSERT_TRUE(checkFyEntry(fy));
    const qint64 fyId = getSqlValue("select id from jxc_yyfy where gl_djh=?", {fy}).toLongLong();
    // Passing an id turns saveFyEntry from adding into modifying. As with a new entry, an empty
    // return means refused.
    EXPECT_TRUE(saveFyEntry(expense(31, kCashAccount), fyId).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "单据：" + fy + "已经审核，不能修改！");
    EXPECT_FALSE(deleteFyEntry(fy));
    EXPECT_EQ(getSqlNumber("select fy_je from jxc_yyfy where id=?", {fyId}), -30);
}

// Approval of an income or expense entry creates the cash row, and un-approval removes it again.
// Each case runs the full round, so the cases leave no balance behind for one another.
TEST_F(CashTest, IncomeAndExpenseApprovalBooksTheCashRow)
{
    struct Case {
        const char* what;
        bool income;
        const char* account;
        const char* cashRow; // empty: none
    };
    // The expected text is type, signed amount, department and employee. For these rows ghs_name
    // holds the department. 不记入账户 is approved like the others but books no cash row.
    const Case cases[] = {
        {"expense on 现金", false, "现金", "费用付款|-300.000000|默认部门|默认员工"},
        {"income on 现金", true, "现金", "收入收款|300.000000|默认部门|默认员工"},
        {"expense on 不记入账户", false, "不记入账户", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FyEntry e = expense(300, QString::fromUtf8(c.account));
        e.income = c.income;
        e.type = c.income ? QStringLiteral("收入") : QStringLiteral("费用");
        const QString n = saveFyEntry(e);
        // The direction decides both the prefix of the number and the sign in fy_je: SR and 300
        // for income, FY and -300 for expense.
        EXPECT_TRUE(n.startsWith(c.income ? "SR260301" : "FY260301"));
        EXPECT_EQ(getSqlNumber("select fy_je from jxc_yyfy where gl_djh=?", {n}), c.income ? 300 : -300);
        ASSERT_TRUE(checkFyEntry(n));
        EXPECT_EQ(queryRows("select xj_dlx,xj_je,ghs_name,u_name from jxc_xjyh where gl_djh=?", {n}),
                  QString::fromUtf8(c.cashRow));
        ASSERT_TRUE(unCheckFyEntry(n));
        EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh=?", {n}), "0");
        EXPECT_EQ(getSqlValue("select fy_chk from jxc_yyfy where gl_djh=?", {n}), "0");
    }
    // Three approvals and reversals later, only the opening row of 0 is left in the chain.
    EXPECT_EQ(chain(kCashAccount), "0.000000");

    // A freight row of a sale is the sale's: un-approving it here is refused.
    execSql("insert into jxc_yyfy (fy_rq,gl_djh,fy_lx,fy_je,fy_flag,u_sn,de_sn,fy_kmmc,fy_chk,fy_sc) values "
            "('2026-03-02','XS26030210001','运费',-8,'1','100001','100001','现金','1','费用')");
    execSql("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_ljje,xj_chk,xj_kmmc) values "
            "('2026-03-02','XS26030210001','费用付款',-8,-8,'1','现金')");
    EXPECT_FALSE(unCheckFyEntry(QStringLiteral("XS26030210001")));
    EXPECT_EQ(m_prompt.lastText(), "该信息由单据XS26030210001生成，请取消审核该单据！");
    // A refusal must leave both sides alone. Dropping the cash row while the freight entry stayed
    // approved would split one booking in two.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh='XS26030210001'"), "1");
    EXPECT_EQ(getSqlValue("select fy_chk from jxc_yyfy where gl_djh='XS26030210001'"), "1");
}

TEST_F(CashTest, FyEntryChecksRefuseInTheirOrder)
{
    struct Case {
        const char* what;
        double amount;
        const char* type;
        const char* uSn;
        const char* deSn;
        bool income;
        const char* message;
    };
    // Each case fills in one more field than the last, so it stops at the next check. The amount
    // -5 shows that only zero counts as not filled in. The department -1 is the value the lists
    // take for all departments, which a saved entry cannot use.
    const Case cases[] = {
        {"zero", 0, "", "", "", false, "金额必须填写！"},
        {"expense type", 5, "", "", "", false, "请选择费用类型！"},
        {"income type", 5, "", "", "", true, "请选择收入类型！"},
        {"employee", -5, "费用", "", "", false, "请选择经办人！"},
        {"department", -5, "费用", "100001", "", false, "请选择部门！"},
        {"department item for a new one", -5, "费用", "100001", "-1", false, "请选择部门！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FyEntry e = expense(c.amount, kCashAccount, QString::fromUtf8(c.deSn));
        e.type = QString::fromUtf8(c.type);
        e.uSn = QString::fromUtf8(c.uSn);
        e.income = c.income;
        EXPECT_TRUE(saveFyEntry(e).isEmpty());
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_yyfy"), "0");
}

// Two processes approve the same entry at nearly the same time. Exactly one cash row may result,
// whichever point the child has reached when the parent commits.
TEST_F(CashTest, SecondApprovalFromAnotherConnectionBooksNothing)
{
    ASSERT_TRUE(fyChildRegistered);
    const QString n = saveFyEntry(expense(300, kCashAccount));
    std::unique_ptr<QProcess> other;
    {
        // This PC approves and holds its transaction open while the other tries.
        Transaction tx;
        // Approved inside the open transaction, so the change is not final until tx.commit below.
        ASSERT_TRUE(checkFyEntry(n));
        other = startChildTask("approve-fy", {n});
        ASSERT_TRUE(other->waitForStarted());
        // Gives the child time to reach its own approval while the transaction is still open. A
        // slower child finds the entry already approved, and the expected result is the same.
        QThread::msleep(400);
        // The commit must come before waitForFinished. Otherwise the parent could wait for a child
        // that is itself waiting for this transaction.
        tx.commit();
    }
    ASSERT_TRUE(other->waitForFinished(30000));
    // Exit code 1 is the child's report that checkFyEntry refused.
    EXPECT_EQ(other->exitCode(), 1) << other->readAllStandardError().toStdString();
    EXPECT_EQ(queryRows("select xj_dlx,xj_je from jxc_xjyh where gl_djh=?", {n}), "费用付款|-300.000000");
    EXPECT_FALSE(checkFyEntry(n)); // a stale list here
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh=?", {n}), "1");
}

TEST_F(CashTest, ListsOfTheCashBookAndTheSummaries)
{
    bankWithOpening500();
    const QString bank = QStringLiteral("工行帐号");
    ASSERT_TRUE(checkCashEntry(receipt(bank, 300, d(1, 10))));
    const QString xc = payment(bank, 120, d(1, 20));
    // The payment helper leaves the note empty, so the search key is planted directly.
    execSql("update jxc_xjyh set xj_note='房租' where gl_djh=?", {xc});
    ASSERT_TRUE(checkCashEntry(xc));
    receipt(QStringLiteral("微信"), 50, d(1, 12)); // pending only

    const auto rows = [](const ListQuery& q) { return queryRows(q.sql, q.params); };
    // The summary: the sum under the key, the balance of the last row up to the end, whatever the key.
    EXPECT_EQ(rows(xjyhSummarySql(d(1, 2), d(1, 31), kAllAccounts, "房租")), "工行帐号|-120.000000|680.000000");
    // Up to 01-15 only the opening and the receipt count: 500 + 300 = 800, both as sum and as
    // balance.
    EXPECT_EQ(rows(xjyhSummarySql(d(1, 1), d(1, 15), kAllAccounts, {})), "工行帐号|800.000000|800.000000");
    EXPECT_EQ(rows(xjyhSummarySql(d(1, 1), d(1, 31), QStringLiteral("微信"), {})), "");
    // Rows are joined by line breaks, so two breaks mean three rows: opening, receipt and payment.
    EXPECT_EQ(rows(xjyhDetailSql(d(1, 1), d(1, 31), bank, {})).count('\n'), 2);
    const QString pend = rows(xjyhPendingSql(d(1, 1), d(1, 31), kAllAccounts, {}));
    EXPECT_TRUE(pend.contains("微信")) << pend.toStdString();

    // Two departments using one type: two summary lines.
    const QString dept2 = saveDept(0, QStringLiteral("销售部"));
    ASSERT_EQ(dept2, "100002");
    // One expense of 10 for the default department and two for the new one, none of them touching
    // a cash account.
    for (const QString& de : {QStringLiteral("100001"), dept2, dept2})
        ASSERT_TRUE(checkFyEntry(saveFyEntry(expense(10, kNoAccount, de))));
    ASSERT_TRUE(checkFyEntry(saveFyEntry(expense(7, kCashAccount))) );
    saveFyEntry(expense(1000, kCashAccount)); // pending: not counted
    // The default department has 10 + 7 = 17 and the other 10 + 10 = 20. The department -1 selects
    // both.
    EXPECT_EQ(rows(fySummarySql(d(3, 1), d(3, 31), "全部项目", "-1", {})),
              "默认部门|费用|-17.000000|费用支出|费用\n销售部|费用|-20.000000|费用支出|费用");
    EXPECT_EQ(rows(fySummarySql(d(3, 1), d(3, 31), "全部项目", dept2, {})), "销售部|费用|-20.000000|费用支出|费用");
    // The key matches the account name here, so the three entries on 不记入账户 are listed and the 7
    // paid from 现金 is not.
    EXPECT_EQ(rows(fyDetailSql(d(3, 1), d(3, 31), "全部项目", "-1", "不记入")).count('\n'), 2);
    EXPECT_TRUE(rows(fyPendingSql(d(3, 1), d(3, 31), "费用", "-1")).contains("-1000.000000"));
    EXPECT_TRUE(rows(fyPendingSql(d(3, 1), d(3, 31), "收入", "-1")).isEmpty());
}

// Entries store the name of their type, so a rename must be carried into them. The built-in names
// tried below cannot be changed at all.
TEST_F(CashTest, TypesKeepPostedNamesAndCarryRenames)
{
    m_prompt.clear();
    EXPECT_FALSE(saveFylx(0, "运费", {}, true));
    EXPECT_EQ(m_prompt.lastText(), "类型已经存在，不能加入！");
    // An id of 0 adds a new type. The name is stored without its blanks, and true is stored as 1
    // in fy_fx.
    ASSERT_TRUE(saveFylx(0, " 奖金 ", "奖金收入", true));
    EXPECT_EQ(getSqlValue("select fy_fx||fy_note from jxc_fylx where fy_lx='奖金'"), "1奖金收入");

    const auto idOf = [](const char* name) {
        return getSqlValue("select id from jxc_fylx where fy_lx=?", {QString::fromUtf8(name)}).toLongLong();
    };
    FyEntry e = expense(10, kCashAccount);
    e.type = QStringLiteral("应付工资");
    const QString wage = saveFyEntry(e);
    ASSERT_TRUE(saveFylx(idOf("应付工资"), "工资", "人员工资", false));
    // The entry is still pending, and the rename reaches it as well.
    EXPECT_EQ(getSqlValue("select fy_lx from jxc_yyfy where gl_djh=?", {wage}), "工资");

    for (const char* posted : {"费用", "运费", "包装费", "收入"}) {
        SCOPED_TRACE(posted);
        EXPECT_FALSE(saveFylx(idOf(posted), "改名", {}, false));
        EXPECT_EQ(m_prompt.lastText(), "系统内置类型，不能修改名称！");
    }
    ASSERT_TRUE(saveFylx(idOf("运费"), "运费", "新说明", false)); // the note still changes
    EXPECT_FALSE(saveFylx(idOf("工资"), "运费", {}, false));
    EXPECT_EQ(m_prompt.lastText(), "类型已经存在，不能加入！");

    EXPECT_FALSE(deleteFylx(idOf("费用")));
    EXPECT_EQ(m_prompt.lastText(), "系统内置类型，不能删除！");
    // The one entry using this type is enough to keep it, though it was never approved.
    EXPECT_FALSE(deleteFylx(idOf("工资")));
    EXPECT_EQ(m_prompt.lastText(), "该项目类型已发生业务，不能删除！");
    m_prompt.answerYes();
    EXPECT_TRUE(deleteFylx(idOf("奖金")));
    EXPECT_EQ(idOf("奖金"), 0);
}

// Departments are identified by their code, and ledger rows hold a copy of the name. The test
// separates rows whose ghs_sn is a department from rows where the same code means a customer.
TEST_F(CashTest, DepartmentsInUseStayAndRenamesReachTheirLedgerRowsOnly)
{
    const QString sales = saveDept(0, QStringLiteral("生产部"));
    const QString same = saveDept(0, QStringLiteral("生产部"));
    EXPECT_NE(sales, same); // names need not be unique
    const auto idOf = [](const QString& sn) {
        return getSqlValue("select id from jxc_dept where de_sn=?", {sn}).toLongLong();
    };
    // A requisition row of the department and a sale to a customer of the same code.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ghs_sn,ghs_name) values "
            "('ly','LY26010110001','2026-01-01','G1',?,'生产部'),('xs','XS26010110001','2026-01-01','G1',?,'生产部')",
            {sales, sales});
    ASSERT_EQ(saveDept(idOf(sales), QStringLiteral("一车间")), sales);
    // Both rows carry the same code. Only the requisition row, marked ly, may take the new name;
    // in the sale row the code belongs to a customer who happens to share it.
    EXPECT_EQ(queryRows("select gl_flag,ghs_name from jxc_goodslist order by gl_flag"), "ly|一车间\nxs|生产部");

    EXPECT_FALSE(deleteDept(idOf("100001")));
    EXPECT_EQ(m_prompt.lastText(), "该部门是系统内置部门，不能删除！");
    EXPECT_FALSE(deleteDept(idOf(sales)));
    EXPECT_EQ(m_prompt.lastText(), "该部门已经在使用，不能删除！");

    struct Use {
        const char* what;
        const char* sql;
    };
    // Each statement takes the department code as its only parameter and leaves one unapproved
    // document that must block the deletion.
    const Use uses[] = {
        {"an entry", "insert into jxc_yyfy (gl_djh,de_sn,fy_chk) values ('FY1',?,'0')"},
        {"a requisition head", "insert into jxc_bmlyd (gl_djh,de_sn,ly_status) values ('LY1',?,0)"},
        {"a production receipt head", "insert into jxc_scrkd (gl_djh,de_sn,sc_status) values ('SC1',?,0)"},
    };
    for (const Use& u : uses) {
        SCOPED_TRACE(u.what);
        // The same name can be reused in each round because saveDept gives out a new code, and the
        // code is what the usage check looks for.
        const QString sn = saveDept(0, QStringLiteral("临时"));
        execSql(QString::fromUtf8(u.sql), {sn});
        EXPECT_FALSE(deleteDept(idOf(sn)));
        EXPECT_EQ(m_prompt.lastText(), "该部门已经在使用，不能删除！");
    }
    // The unused department gets past the usage check, so now the answer decides: No keeps it and
    // Yes removes it.
    m_prompt.answerNo();
    EXPECT_FALSE(deleteDept(idOf(same)));
    m_prompt.answerYes();
    EXPECT_TRUE(deleteDept(idOf(same)));
    EXPECT_EQ(idOf(same), 0);
    EXPECT_TRUE(saveDept(0, QStringLiteral("  ")).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "部门名称必须填写！");
}
