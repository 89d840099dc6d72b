// Customers and suppliers: card checks, opening balances, renames, deletion,
// the customer types and the copy of customers into suppliers.
#include "platform/clock.h"
#include "fixture.h"
#include "masterdata/party_service.h"

#include "core/dataset.h"
#include "core/params.h"
#include "posting/vouchers.h"

#include <QDate>
#include <functional>
#include <limits>

using namespace velko;
using namespace velko::test;

namespace {

// Runs customers and suppliers through one set of services that take a PartyKind, on the BooksTest
// database. Cards go in through partyAdd or partyModify and come back through partyLoad, while
// khField, ghsField and num read the tables behind them. An opening amount leaves an approved
// voucher, a ledger row and a balance on the party, and the tests follow these through edits,
// receipts and deletion. Receipts and cash rows are planted by approvedReceipt and cash, and
// answers to questions are set in m_prompt before the call that asks.
class PartyTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
    }
    // The amount defaults to zero, which opens no voucher and no ledger row, so tests about other
    // fields start without a balance.
    static PartyCard card(const QString& name, double amount = 0)
    {
        PartyCard c;
        c.name = name;
        c.amount = amount;
        return c;
    }
    // The code is bound and the column is picked from the result by name, so no column name is
    // built into the SQL.
    static QString khField(const QString& code, const QString& column)
    {
        DataSet d;
        d.open("select * from jxc_khxx where kh_sn=?", {code});
        return d.text(column);
    }
    static QString ghsField(const QString& code, const QString& column)
    {
        DataSet d;
        d.open("select * from jxc_ghsxx where ghs_sn=?", {code});
        return d.text(column);
    }
    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
    // Takes the date from velko::today, which must be written in full: inside the class a plain
    // today() would find this function again.
    static QString today() { return velko::today().toString("yyyy-MM-dd"); }
    // An approved receipt voucher of `amount` from customer `kh` into `account`.
    static void approvedReceipt(const QString& djh, const QString& kh, double amount, const QString& account)
    {
        // The amount goes into k_sfje with k_yfje at zero, so posting lowers what the customer
        // owes: 650 less a receipt of 150 leaves 500.
        execSql("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_mlje,k_flag,"
                "k_type,k_djlx,k_djtxt,k_note,k_check,u_sn,a_name,k_ghskh) "
                "values (?,?,?,0,?,0,0,0,0,1,'kh','SK','收款单','',0,'100001','admin',?)",
                {djh, today(), account, amount, kh});
        // Posting is given only the voucher number, so the row has to be inserted first. It adds
        // the ledger row and the cash row that the delete test counts.
        postYskSk(djh);
    }
    // A counted cash row of another party; returns its id.
    static qint64 cash(const QString& djh, const QString& rq, double je, const QString& chk = "1",
                       const QString& party = "999999")
    {
        // The running balance starts at zero, so updateXjLjje has to run before the chain can be
        // expected to hold. The default party 999999 keeps the row apart from the customer under
        // test.
        execSql("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc,ghs_sn) values (?,?,?,0,?,'现金',?)",
                {rq, djh, je, chk, party});
        // This must come straight after the insert, as another insert in between would change the
        // id returned.
        return lastInsertId();
    }
    // True when every counted row of the account carries the running sum.
    static bool cashChainConsistent(const QString& account)
    {
        DataSet d;
        // Rows of one date are put in order by id, and rows whose xj_chk is not 1 take no part in
        // the sum.
        d.open("select xj_je,xj_ljje from jxc_xjyh where xj_chk='1' and xj_kmmc=? order by xj_rq,id", {account});
        double s = 0;
        for (d.first(); !d.eof(); d.next()) {
            // Counted rows of 100 and 60 must carry 100 and then 160.
            s += d.number("xj_je");
            if (std::abs(s - d.number("xj_ljje")) > 1e-9)
                return false;
        }
        // An account without counted rows also counts as consistent.
        return true;
    }
};

} // namespace

TEST_F(PartyTest, RefusalTextsAndDuplicateQuestions)
{
    // The two kinds differ in their texts and in the seeded name that provokes the duplicate
    // question; the steps are the same.
    struct Case {
        PartyKind kind;
        const char* empty;
        const char* dupAdd;
        const char* dupModify;
        const char* existing;
    } cases[] = {
        {PartyKind::Customer, "客户名称必须填写！", "客户已经存在，确认重复添加吗？", "客户已经存在，确认可以重复吗？",
         "普通客户"},
        {PartyKind::Supplier, "供货商名称必须填写！", "供货商名称已经存在，确认重复添加吗？",
         "供货商名称已经存在，确认可以重复吗？", "普通供货商"},
    };
    for (const Case& c : cases) {
        m_prompt.clear();
        const QString table = c.kind == PartyKind::Customer ? "jxc_khxx" : "jxc_ghsxx";
        EXPECT_TRUE(partyAdd(c.kind, card(" ")).isEmpty());
        EXPECT_EQ(m_prompt.lastText(), c.empty);
        EXPECT_EQ(m_prompt.records().back().caption, "系统提示");
        // A duplicate is asked about; No writes nothing, Yes adds.
        m_prompt.answerNo();
        EXPECT_TRUE(partyAdd(c.kind, card(c.existing)).isEmpty());
        EXPECT_EQ(m_prompt.lastText(), c.dupAdd);
        EXPECT_EQ(m_prompt.records().back().caption, "信息提醒");
        // Only the seeded party is there, so answering No left the table as it was.
        EXPECT_EQ(getSqlValue("select count(*) from " + table), "1");
        m_prompt.answerYes();
        const QString second = partyAdd(c.kind, card(c.existing));
        // Customers and suppliers are numbered separately, so each kind hands out 100002 after its
        // seeded 100001.
        EXPECT_EQ(second, "100002");
        // The modify card leaves its own row out, but finds the other one.
        m_prompt.answerNo();
        EXPECT_FALSE(partyModify(c.kind, second, card(c.existing)));
        EXPECT_EQ(m_prompt.lastText(), c.dupModify);
        const QString third = partyAdd(c.kind, card("独一"));
        // No other row is called 独一, so this save must go through without a question; no answer is
        // set for one.
        EXPECT_TRUE(partyModify(c.kind, third, card("独一")));
    }
    // An answer still waiting here would mean that an expected question was never asked.
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
}

TEST_F(PartyTest, DuplicateIsComparedInStoredForm)
{
    // "A!" is stored as "A！"; typing "A!" again is the same name.
    ASSERT_FALSE(partyAdd(PartyKind::Customer, card("A!")).isEmpty());
    // Only the exclamation mark is converted; the letter stays half-width. The second add must
    // therefore convert its text before it looks for duplicates.
    EXPECT_EQ(khField("100002", "kh_name"), "A！");
    m_prompt.answerNo();
    EXPECT_TRUE(partyAdd(PartyKind::Customer, card("A!")).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "客户已经存在，确认重复添加吗？");
}

TEST_F(PartyTest, QuotesAndPercentInEveryField)
{
    for (PartyKind kind : {PartyKind::Customer, PartyKind::Supplier}) {
        PartyCard c = card("O'Neil 50% \"A\"");
        c.lxr = "l'x%";
        c.tele = "1'%";
        c.address = "a'(1)%";
        c.note = "n'%;--";
        c.zone = "z'%";
        c.hasType = true;
        c.typeCode = "1001";
        // A customer's type is one of the seeded levels, while the supplier's type name is free
        // text and can carry the awkward characters.
        c.typeName = kind == PartyKind::Customer ? "一级" : "t'%";
        const QString code = partyAdd(kind, c);
        ASSERT_FALSE(code.isEmpty());
        const PartyCard s = partyLoad(kind, code);
        EXPECT_EQ(s.name, "O‘Neil 50％ “A“");
        EXPECT_EQ(s.lxr, "l‘x％");
        EXPECT_EQ(s.tele, "1‘％");
        EXPECT_EQ(s.address, "a‘（1）％"); // the address goes through the stricter form
        // The semicolon and the hyphens stay as typed; in a note only the quote and the percent
        // sign change here.
        EXPECT_EQ(s.note, "n‘％;--");
        EXPECT_EQ(s.zone, "z‘％");
        // The zone typed on the card is added to the zone list in its stored form. The supplier
        // round uses the same zone and still finds one row, so an existing zone is not added
        // twice.
        EXPECT_EQ(getSqlValue("select count(*) from jxc_zone where z_name=?", {"z‘％"}), "1");
        // Modify with the same values changes nothing and breaks nothing.
        PartyCard again = c;
        // The card holds the text as first typed, not as stored, so the modify has to convert it
        // again and recognise the row as its own.
        ASSERT_TRUE(partyModify(kind, code, again));
        EXPECT_EQ(partyLoad(kind, code).name, "O‘Neil 50％ “A“");
    }
    // Unlike the other fields, the supplier's type name keeps its half-width quote and percent
    // sign.
    EXPECT_EQ(ghsField("100002", "gt_name"), "t'%");
    EXPECT_EQ(khField("100002", "kt_sn"), "1001");
}

TEST_F(PartyTest, OpeningReceivableWritesApprovedVoucherAndLedgerRow)
{
    // The planted voucher has no ledger row, so a number taken from the ledger alone would collide
    // with it. On 2 January 2026 it would be YS26010210001 and the next one YS26010210002.
    execSql("insert into jxc_ysyfk_dj (gl_djh,k_type,k_djlx,k_ghskh,k_rq) values (?,'kh','YS','999',?)",
            {"YS" + velko::today().toString("yyMMdd") + "10001", today()});
    const QString code = partyAdd(PartyKind::Customer, card("甲", 500));
    ASSERT_FALSE(code.isEmpty());
    // Numbered after the day's vouchers as well as the ledger.
    const QString djh = "YS" + velko::today().toString("yyMMdd") + "10002";
    DataSet v;
    // The code alone is not enough: a customer and a supplier can both be 100002, so k_type has to
    // be part of the condition.
    v.open("select * from jxc_ysyfk_dj where k_ghskh=? and k_type='kh'", {code});
    ASSERT_EQ(v.rowCount(), 1);
    EXPECT_EQ(v.text("gl_djh"), djh);
    EXPECT_EQ(v.text("k_check"), "True");
    EXPECT_EQ(v.text("k_checker"), "admin");
    EXPECT_EQ(v.text("k_chkrq"), today());
    EXPECT_EQ(v.text("k_rq"), today());
    EXPECT_EQ(v.text("k_djlx"), "YS");
    EXPECT_EQ(v.text("k_djtxt"), "期初应收款");
    EXPECT_EQ(v.text("k_fkfs"), "期初应收款");
    EXPECT_EQ(v.text("k_note"), "客户的期初应收款");
    EXPECT_EQ(v.text("u_sn"), "100001");
    EXPECT_NEAR(v.number("k_yfje"), 500, 1e-9);
    // With nothing before it, the opening row's running balance equals its own amount.
    EXPECT_NEAR(v.number("k_ljje"), 500, 1e-9);
    DataSet l;
    l.open("select * from jxc_ysyfk where k_ghskh=? and k_type='kh'", {code});
    ASSERT_EQ(l.rowCount(), 1);
    // The ledger row must mirror the voucher in each of these fields; they are compared as text so
    // that one loop can cover dates, names and amounts.
    for (const char* f : {"gl_djh", "k_rq", "k_fkfs", "k_yfje", "k_ljje", "k_djlx", "k_djtxt", "k_note", "a_name",
                          "u_sn", "k_flag"})
        EXPECT_EQ(l.text(f), v.text(f)) << f;
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {code}), 500, 1e-9);

    // Zero writes no voucher.
    const QString zero = partyAdd(PartyKind::Customer, card("乙", 0));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where k_ghskh=?", {zero}), "0");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk_dj where k_ghskh=?", {zero}), "0");
    // Without an opening row there is nothing to edit, so the amount is locked for this customer.
    EXPECT_FALSE(openingEditable(PartyKind::Customer, zero));

    // The supplier side: YF, its own texts.
    const QString g = partyAdd(PartyKind::Supplier, card("丙", 80));
    // Three columns are joined into one string, so the expected text is 期初应付款, then 供货商的期初应付款,
    // then YF.
    EXPECT_EQ(getSqlValue("select k_djtxt||k_note||k_djlx from jxc_ysyfk where k_type='ghs' and k_ghskh=?", {g}),
              "期初应付款供货商的期初应付款YF");
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {g}), 80, 1e-9);
}

TEST_F(PartyTest, OpeningAmountEditableOnlyWhileNewest)
{
    const QString code = partyAdd(PartyKind::Customer, card("甲", 500));
    ASSERT_TRUE(openingEditable(PartyKind::Customer, code));
    PartyCard c = partyLoad(PartyKind::Customer, code);
    c.amount = 650;
    // The new amount has to reach four figures together: the ledger amount, its running balance,
    // the voucher and the balance on the customer. One left at 500 would make them disagree.
    ASSERT_TRUE(partyModify(PartyKind::Customer, code, c));
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk where k_ghskh=? and k_type='kh'", {code}), 650, 1e-9);
    EXPECT_NEAR(num("select k_ljje from jxc_ysyfk where k_ghskh=? and k_type='kh'", {code}), 650, 1e-9);
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk_dj where k_ghskh=? and k_type='kh'", {code}), 650, 1e-9);
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {code}), 650, 1e-9);

    // After a receipt the opening row is no longer the newest: the amount stays.
    approvedReceipt("SK1", code, 150, "现金");
    EXPECT_FALSE(openingEditable(PartyKind::Customer, code));
    // The opening 650 less the receipt of 150.
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {code}), 500, 1e-9);
    c = partyLoad(PartyKind::Customer, code);
    c.amount = 9999;
    // The save still succeeds, because the other fields may change; only the amount of 9999 is
    // passed over. Calling modifyOpeningBalance directly reports the refusal instead.
    ASSERT_TRUE(partyModify(PartyKind::Customer, code, c));
    EXPECT_FALSE(modifyOpeningBalance(PartyKind::Customer, code, 9999));
    // The ledger now has two rows for this customer, so the opening one is picked by its text.
    EXPECT_NEAR(num("select k_yfje from jxc_ysyfk where k_ghskh=? and k_djtxt='期初应收款'", {code}), 650, 1e-9);
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn=?", {code}), 500, 1e-9);
}

// An opening receivable or payable that is no number, infinite or beyond
// ±99,999,999,999.99 would be posted to the party ledger and carried on
// every later balance: each way in refuses it and writes nothing.
TEST_F(PartyTest, OpeningAmountsThatAreNoNumberOrBeyondTheBoundAreRefused)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    for (PartyKind kind : {PartyKind::Customer, PartyKind::Supplier}) {
        // The party starts with an editable opening amount, so the modify attempts are stopped by
        // the value and not by the rule that only the newest row can change.
        const QString code = partyAdd(kind, card("期初可改", 500));
        ASSERT_TRUE(openingEditable(kind, code));
        // Taken after the party exists and before the bad values, so that any trace of the 28
        // attempts for this kind, seven values through four services, would show up.
        const auto before = booksSnapshot();
        // The last value, 100,000,000,000, lies one cent above the bound. The infinities and the
        // value that is no number need a check of their own kind, since a comparison with the
        // latter is false either way.
        for (const double v : {1e308, 99999999999999999999.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               -1e12, 100000000000.0}) {
            // Each entry is turned into true for saved and false for refused. The add and the
            // opening rows return a string that is empty on refusal, hence the negation.
            const std::pair<const char*, std::function<bool()>> services[] = {
                {"add", [&] { return !partyAdd(kind, card("越界", v)).isEmpty(); }},
                {"modify",
                 [&] {
                     // Loading the card afresh leaves the amount as its only bad value.
                     PartyCard c = partyLoad(kind, code);
                     c.amount = v;
                     return partyModify(kind, code, c);
                 }},
                {"opening amount", [&] { return modifyOpeningBalance(kind, code, v); }},
                {"opening rows", [&] { return !writeOpeningBalance(kind, code, v, today()).isEmpty(); }},
            };
            for (const auto& [what, save] : services) {
                SCOPED_TRACE(std::string(kind == PartyKind::Customer ? "customer " : "supplier ") + what + " " +
                             std::to_string(v));
                // Clearing first makes sure that the text checked below comes from this call and
                // not from the one before.
                m_prompt.clear();
                EXPECT_FALSE(save());
                EXPECT_EQ(m_prompt.lastText(), refusal);
            }
        }
        EXPECT_EQ(booksSnapshot(), before);
        // The bound itself is an amount, on either side.
        for (const double v : {99999999999.99, -99999999999.99}) {
            // The amount doubles as the name, which keeps the two names distinct and so avoids the
            // duplicate question.
            const QString bound = partyAdd(kind, card(QString::number(v, 'f', 2), v));
            ASSERT_FALSE(bound.isEmpty());
            PartyCard c = partyLoad(kind, code);
            c.amount = v;
            // The same party takes both bounds in turn: its opening row is still the newest after
            // the first change, so the second is allowed too.
            EXPECT_TRUE(partyModify(kind, code, c));
        }
    }
    // Both bounds have been posted by now, so this shows that the figures stored for them are
    // within the range as well.
    EXPECT_EQ(numbersOutOfRange(), QStringList());
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
}

TEST_F(PartyTest, RenameCarriesIntoOwnLedgerRowsOnly)
{
    const QString a = partyAdd(PartyKind::Customer, card("A'1"));
    // The supplier has the same name as the customer, so a rename that went by name across both
    // tables would change it too.
    const QString g = partyAdd(PartyKind::Supplier, card("A'1"));
    ASSERT_EQ(a, "100002");
    // X1 and C1 carry the customer's code, X2 and C2 only its name under code 100009. The name is
    // given with the full-width quote, since that is how the card was stored.
    execSql("insert into jxc_goodslist (gl_djh,g_sn,ghs_sn,ghs_name) values ('X1','1',?,?)", {a, "A‘1"});
    execSql("insert into jxc_goodslist (gl_djh,g_sn,ghs_sn,ghs_name) values ('X2','1','100009',?)", {"A‘1"});
    execSql("insert into jxc_xjyh (gl_djh,ghs_sn,ghs_name) values ('C1',?,?)", {a, "A‘1"});
    execSql("insert into jxc_xjyh (gl_djh,ghs_sn,ghs_name) values ('C2','100009',?)", {"A‘1"});
    PartyCard c = partyLoad(PartyKind::Customer, a);
    c.name = "B%";
    ASSERT_TRUE(partyModify(PartyKind::Customer, a, c));
    EXPECT_EQ(getSqlValue("select ghs_name from jxc_goodslist where gl_djh='X1'"), "B％");
    EXPECT_EQ(getSqlValue("select ghs_name from jxc_goodslist where gl_djh='X2'"), "A‘1");
    EXPECT_EQ(getSqlValue("select ghs_name from jxc_xjyh where gl_djh='C1'"), "B％");
    EXPECT_EQ(getSqlValue("select ghs_name from jxc_xjyh where gl_djh='C2'"), "A‘1");
    EXPECT_EQ(ghsField(g, "ghs_name"), "A‘1");
}

TEST_F(PartyTest, ModifyWithoutListChoiceKeepsStoredTypeAndWarehouse)
{
    // The choices are made while adding, so that there is a stored type and warehouse for the
    // later modify to lose.
    PartyCard c = card("甲");
    c.hasType = true;
    c.typeCode = "1003";
    c.typeName = "三级";
    c.hasCk = true;
    c.ckSn = "100001";
    c.ckName = "主仓库";
    const QString code = partyAdd(PartyKind::Customer, c);
    // A new card instead of a loaded one: its type and warehouse are empty, and writing them would
    // blank the four columns checked below.
    PartyCard m = card("甲");
    m.hasType = false; // the list found no item for the stored type
    m.hasCk = false;
    ASSERT_TRUE(partyModify(PartyKind::Customer, code, m));
    EXPECT_EQ(khField(code, "kt_sn"), "1003");
    EXPECT_EQ(khField(code, "kt_name"), "三级");
    EXPECT_EQ(khField(code, "ck_sn"), "100001");
    EXPECT_EQ(khField(code, "ck_name"), "主仓库");
    // The add card without choices: first type, all warehouses.
    const QString plain = partyAdd(PartyKind::Customer, card("乙"));
    // Type 1000 is the fallback for a customer, and -1 is the warehouse code that goes with 所有仓库.
    EXPECT_EQ(khField(plain, "kt_sn"), "1000");
    EXPECT_EQ(khField(plain, "ck_sn"), "-1");
    EXPECT_EQ(khField(plain, "ck_name"), "所有仓库");
    // The built-in customer keeps its type and warehouse whatever the card says.
    PartyCard b = partyLoad(PartyKind::Customer, "100001");
    b.typeCode = "1005";
    b.typeName = "五级";
    b.ckSn = "100001";
    b.ckName = "主仓库";
    // The save is accepted although both choices are ignored, so the result does not tell the
    // caller that they were dropped.
    ASSERT_TRUE(partyModify(PartyKind::Customer, "100001", b));
    EXPECT_EQ(khField("100001", "kt_sn"), "1000");
    EXPECT_EQ(khField("100001", "ck_sn"), "-1");
}

TEST_F(PartyTest, DefaultFlagSalesmenAndSupplierNote)
{
    execSql("insert into jxc_user (u_sn,u_name,u_jy) values ('100002','张三',0)");
    PartyCard c = card("甲");
    c.isDefault = true;
    // The card gives names only; the service looks up the codes and stores both lists in the same
    // order, 默认员工 as 100001 and 张三 as 100002.
    c.salesmen = {"默认员工", "张三"};
    const QString code = partyAdd(PartyKind::Customer, c);
    // The flag moved to the new customer, as a second default would make the count 2.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_khxx where kh_default<>0"), "1");
    EXPECT_EQ(khField(code, "kh_default"), "True");
    EXPECT_EQ(khField(code, "kh_uname"), "默认员工,张三,");
    EXPECT_EQ(khField(code, "kh_usn"), "100001,100002,");
    EXPECT_EQ(khField(code, "kh_pl"), "0");
    PartyCard g = card("乙");
    g.note = QString(100, QChar(u'注'));
    const QString gs = partyAdd(PartyKind::Supplier, g);
    // A note of 100 characters is cut to its first 64 rather than refused.
    EXPECT_EQ(ghsField(gs, "ghs_note"), QString(64, QChar(u'注')));
    // A supplier without a type keeps an empty one, whereas a customer falls back to type 1000.
    EXPECT_EQ(ghsField(gs, "gt_name"), "");
}

TEST_F(PartyTest, DeleteRefusedWithHistory)
{
    const QString code = partyAdd(PartyKind::Customer, card("甲", 500));
    approvedReceipt("SK1", code, 100, "现金");
    EXPECT_FALSE(partyDelete(PartyKind::Customer, code));
    EXPECT_EQ(m_prompt.lastText(), "该客户已发生过业务，不能删除！");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_khxx where kh_sn=?", {code}), "1");
    // The opening row and the receipt are both still there, and so is the cash row that posting
    // wrote; a refused delete must not remove part of them.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where k_ghskh=?", {code}), "2");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where ghs_sn=?", {code}), "1");

    // Each kind of history refuses on its own.
    struct Case {
        // Each statement plants a single row and has one placeholder, for the code of the party
        // just added.
        PartyKind kind;
        const char* sql;
        const char* text;
    } cases[] = {
        {PartyKind::Customer, "insert into jxc_lsxsd (gl_djh,kh_sn,ls_status) values ('XS1',?,0)",
         "该客户已发生过业务，不能删除！"},
        {PartyKind::Customer, "insert into jxc_xsthd (gl_djh,kh_sn,th_status) values ('XT1',?,1)",
         "该客户已发生过业务，不能删除！"},
        {PartyKind::Customer, "insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_djtxt) values ('YS9','kh',?,'增加应收款')",
         "该客户已发生过业务，不能删除！"},
        {PartyKind::Supplier, "insert into jxc_jhd (gl_djh,ghs_sn) values ('CJ1',?)", "该供货商已发生过业务，不能删除！"},
        {PartyKind::Supplier, "insert into jxc_thd (gl_djh,ghs_sn,th_status) values ('CT1',?,1)",
         "该供货商已发生过业务，不能删除！"},
        {PartyKind::Supplier,
         "insert into jxc_ysyfk_dj (gl_djh,k_type,k_ghskh,k_djtxt,k_check) values ('FK9','ghs',?,'付款单',1)",
         "该供货商已发生过业务，不能删除！"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter makes the names 历史1, 历史2 and so on, since a repeated name would bring up the
        // duplicate question. The amount is zero, so the planted row is the only history.
        const QString p = partyAdd(c.kind, card(QStringLiteral("历史%1").arg(++n)));
        execSql(QString::fromUtf8(c.sql), {p});
        EXPECT_FALSE(partyDelete(c.kind, p)) << c.sql;
        EXPECT_EQ(m_prompt.lastText(), c.text);
    }
    // A pending return or a pending voucher is no history.
    const QString pending = partyAdd(PartyKind::Customer, card("待"));
    // The same kind of return refused the deletion above with th_status 1; with 0 it does not
    // count.
    execSql("insert into jxc_xsthd (gl_djh,kh_sn,th_status) values ('XT2',?,0)", {pending});
    execSql("insert into jxc_ysyfk_dj (gl_djh,k_type,k_ghskh,k_djtxt,k_check) values ('SK2','kh',?,'收款单',0)",
            {pending});
    m_prompt.answerYes();
    EXPECT_TRUE(partyDelete(PartyKind::Customer, pending));
    // The pending voucher goes with the customer, so none is left behind for a code that no longer
    // exists.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk_dj where k_ghskh=? and k_type='kh'", {pending}), "0");
}

TEST_F(PartyTest, DeleteWithOnlyOpeningBalanceKeepsCashBookConsistent)
{
    const QString code = partyAdd(PartyKind::Customer, card("甲", 500));
    // Another party's counted rows around a pending receipt row of this customer.
    cash("SK7", "2026-01-01", 100);
    // The row belongs to the customer but is not counted, so it neither blocks the deletion nor
    // enters the balance.
    cash("SK8", "2026-01-02", 40, "0", code);
    cash("SK9", "2026-01-03", 60);
    // The start date lies before all the planted rows, so the whole account is chained and the
    // balances become 100 and 160.
    updateXjLjje("现金", "2000-01-01");
    ASSERT_TRUE(cashChainConsistent("现金"));
    // A stale balance on the later row is put right by the re-chaining.
    execSql("update jxc_xjyh set xj_ljje=1 where gl_djh='SK9'");

    EXPECT_FALSE(partyDelete(PartyKind::Customer, "100001"));
    EXPECT_EQ(m_prompt.lastText(), "该客户为系统内置客户，不能删除！");
    // No is tried first, while the customer still exists, and the same call is then repeated with
    // Yes.
    m_prompt.answerNo();
    EXPECT_FALSE(partyDelete(PartyKind::Customer, code));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_khxx where kh_sn=?", {code}), "1");
    m_prompt.answerYes();
    ASSERT_TRUE(partyDelete(PartyKind::Customer, code));
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前客户吗！");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_khxx where kh_sn=?", {code}), "0");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where k_ghskh=? and k_type='kh'", {code}), "0");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk_dj where k_ghskh=? and k_type='kh'", {code}), "0");
    // The uncounted cash row is removed along with the customer's ledger rows and vouchers.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where ghs_sn=?", {code}), "0");
    // SK7 and SK9 belong to another party and must remain.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh like 'SK%'"), "2");
    EXPECT_TRUE(cashChainConsistent("现金"));
    // The balance is 100 plus 60; the 40 of the removed row was never part of it. The stale 1 is
    // gone, so the deletion recalculated the later row.
    EXPECT_NEAR(getXjLjje("现金"), 160, 1e-9);

    // The supplier side the same way.
    const QString g = partyAdd(PartyKind::Supplier, card("乙", 30));
    m_prompt.answerYes();
    ASSERT_TRUE(partyDelete(PartyKind::Supplier, g));
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前供货商吗！");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where k_ghskh=? and k_type='ghs'", {g}), "0");
    EXPECT_FALSE(partyDelete(PartyKind::Supplier, "100001"));
    EXPECT_EQ(m_prompt.lastText(), "该供货商为系统内置供货商，不能删除！");
}

TEST_F(PartyTest, CustomerTypeRename)
{
    // The customer stores a copy of the type's name beside its code, so the rename has to reach
    // this row as well as the type table.
    const QString code = partyAdd(PartyKind::Customer, [] {
        PartyCard c = card("甲");
        c.hasType = true;
        c.typeCode = "1001";
        c.typeName = "一级";
        return c;
    }());
    EXPECT_FALSE(khTypeRename("1001", "  "));
    EXPECT_EQ(m_prompt.lastText(), "级别名称必须填写！");
    EXPECT_EQ(getSqlValue("select kt_name from jxc_khtype where kt_sn='1001'"), "一级");
    ASSERT_TRUE(khTypeRename("1001", "批发'%"));
    EXPECT_EQ(getSqlValue("select kt_name from jxc_khtype where kt_sn='1001'"), "批发‘％");
    EXPECT_EQ(khField(code, "kt_name"), "批发‘％");
    // The built-in customer has type 1000, so renaming 1001 must leave its type name alone.
    EXPECT_EQ(khField("100001", "kt_name"), "零售客户");
}

TEST_F(PartyTest, CopyCustomerToSupplier)
{
    // The built-in customer's name is free among the suppliers at first.
    PartyCard c = card("一级客户");
    c.hasType = true;
    c.typeCode = "1001";
    c.typeName = "一级";
    c.lxr = "王";
    c.zone = "省会地区";
    // The default flag is set so that the test can show it is not carried over: the copied
    // supplier has ghs_default False.
    c.isDefault = true;
    const QString kh = partyAdd(PartyKind::Customer, c);
    const QString g = ghsCopyFromKh(kh);
    ASSERT_EQ(g, "100002");
    EXPECT_EQ(ghsField(g, "ghs_name"), "一级客户");
    // Y, J, K and H are the initials of 一级客户.
    EXPECT_EQ(ghsField(g, "ghs_jm"), "YJKH");
    EXPECT_EQ(ghsField(g, "gt_name"), "一级");
    EXPECT_EQ(ghsField(g, "ghs_lxr"), "王");
    EXPECT_EQ(ghsField(g, "z_name"), "省会地区");
    EXPECT_EQ(ghsField(g, "ghs_default"), "False");
    EXPECT_EQ(ghsField(g, "ghs_forbid"), "False");
    EXPECT_NEAR(num("select ghs_lwje from jxc_ghsxx where ghs_sn=?", {g}), 0, 1e-9);
    // The type name travels as plain text on the supplier; no entry is made for it in the list of
    // supplier types.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ghstype where gt_name='一级'"), "0");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where k_type='ghs'"), "0");

    // Copying it again is refused.
    EXPECT_TRUE(ghsCopyFromKh(kh).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "供货商已经存在！");
    // The seeded supplier and the first copy are the only two.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ghsxx"), "2");
}
