/*
 * Checks the values that setPrinVars puts into a report before a document is printed, and the two
 * balance helpers on their own. The fixture tests write a document head to the test book, take a
 * report from loaded(), call setPrinVars with the document number and a word for its kind, and
 * read the variables back by name. The book seeded in SetUp is the shared state, so a head has to
 * be stored before its variables are asked for. Amounts in words are compared with getDxJe of the
 * expected figure, which pins the amount chosen and not the wording.
 */
#include "fixture.h"
#include "postfixture.h"

#include "core/dxje.h"
#include "core/params.h"
#include "posting/postdoc.h"
#include "posting/prindj.h"
#include "posting/prinvars.h"

using namespace velko;
using namespace velko::test;

namespace {

// Seeds one goods, one supplier and one customer, whose numbers the heads below refer to. The
// heads also name warehouse and user 100001, which are not added here and have to be in the book
// already.
class PrinVarsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods(GoodsSpec{QStringLiteral("100101"), QStringLiteral("保温杯"), 10});
        // Goods with gc_cid 2 get the gc_sn 1000, the same value that goods 100105 is inserted
        // with in EveryKindReadsItsHead.
        execSql(QStringLiteral("update jxc_goods set gc_sn='1000' where gc_cid=2"));
        addSupplier(QStringLiteral("200001"), QStringLiteral("华宇"));
        addCustomer(QStringLiteral("300001"), QStringLiteral("百联"));
    }
    // Gives a report whose template already holds two variables as markers. keepMe shows whether a
    // kind clears the set or lays its values over it, and comLxr shows whether a kind replaces a
    // value the template brought along.
    report::Report loaded()
    {
        report::Report r;
        report::ReportTemplate t;
        t.variables.insert(QStringLiteral("comLxr"), QStringLiteral("模板联系人"));
        t.variables.insert(QStringLiteral("keepMe"), QStringLiteral("x"));
        r.setTemplate(t);
        return r;
    }
    // Sets the party's current balance through a ledger row.
    void setBalance(const QString& code, const QString& kind, double b)
    {
        // The kind is "ghs" with a supplier number and "kh" with a customer number. The fixed date
        // lies before the dates of the heads whose balances the callers check, and each call adds
        // a row instead of changing an earlier one.
        execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_ljje) values (?,?,?,?)"),
                {code, kind, QStringLiteral("2026-12-01"), b});
    }
};

} // namespace

// The balance is 1000 and the document leaves 500 - 300 = 200 open. Approved on account, the 200
// is already inside the balance, so before is 800 and after is 1000. Pending on account, it is
// still to come, so before is 1000 and after is 1200. With mode 2 the balance stays at 1000 on
// both sides, whatever the status.
TEST(PrinBalance, BeforeAndAfterRules)
{
    // The balances are text, so the comparison also fixes their form: "800" would not match
    // "800.00".
    struct Case { QString status, mode; QString before, after; };
    const std::vector<Case> cases = {
        {"1", "1", "800", "1000"},   // approved on account
        {"0", "1", "1000", "1200"},  // pending on account
        {"1", "2", "1000", "1000"},  // settled otherwise
        {"0", "2", "1000", "1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(balanceBefore(QStringLiteral("1000"), 500, 300, c.status, c.mode), c.before);
        EXPECT_EQ(balanceAfter(QStringLiteral("1000"), 500, 300, c.status, c.mode), c.after);
    }
}

TEST_F(PrinVarsTest, ReceiptHeadBalanceAndWords)
{
    writeCgjh(approvedHead(Head{QStringLiteral("CJ26121510001"), QStringLiteral("2026-12-15 10:00"), QStringLiteral("200001"),
                   QStringLiteral("100001"), QStringLiteral("100001"), 500, 300, 1}),
              {{QStringLiteral("100101"), 50, 10}});
    // The 1000 counts as the supplier's balance with the approved receipt already in it, so khqk,
    // the balance before, is 1000 - (500 - 300) = 800 and ljqkje, the balance after, is 1000.
    setBalance(QStringLiteral("200001"), QStringLiteral("ghs"), 1000);
    report::Report r = loaded();
    setPrinVars(r, QStringLiteral("CJ26121510001"), QStringLiteral("cgjh"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("800"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("1000"));
    EXPECT_EQ(r.variable(QStringLiteral("ghsName")), QStringLiteral("华宇"));
    EXPECT_EQ(r.variable(QStringLiteral("yf")), getDxJe(QStringLiteral("500")));
    EXPECT_EQ(r.variable(QStringLiteral("sf")), getDxJe(QStringLiteral("300")));
    EXPECT_EQ(r.variable(QStringLiteral("djh")), QStringLiteral("CJ26121510001"));
    // This kind starts from an empty set of variables.
    EXPECT_FALSE(r.hasVariable(QStringLiteral("keepMe")));
    // Pending, the same receipt is still to come on top of the balance.
    execSql(QStringLiteral("update jxc_jhd set j_status=0"));
    // The same report is filled a second time, so this call must overwrite the balances left by
    // the first one.
    setPrinVars(r, QStringLiteral("CJ26121510001"), QStringLiteral("cgjh"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("1000"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("1200"));
}

// For posted sales the balances follow the documents' dates, not the order of posting. Three sales
// are posted out of date order and one is left unposted; khqk and ljqkje are then read for the
// first, the later and the unposted one.
TEST_F(PrinVarsTest, AReprintShowsTheBalancesOfItsOwnTimeWhateverCameLater)
{
    // The customer's first sale, on account: owed 303 after it.
    Head first{QStringLiteral("XS26121010001"), QStringLiteral("2026-12-10 10:00"), QStringLiteral("300001"),
               QStringLiteral("100001"), QStringLiteral("100001"), 303, 0, 1};
    writeSpxs(first, {{QStringLiteral("100101"), 3, 101}});
    // Writing alone leaves a sale pending, as the last one in this test shows. It takes the
    // posting for its 3 x 101 = 303 to count in the customer's balance.
    postSpxs(first.djh);
    report::Report r = loaded();
    setPrinVars(r, first.djh, QStringLiteral("spxs"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("0"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("303"));

    // A later sale and a back-dated one move today's balance; the reprint does not move.
    Head later{QStringLiteral("XS26121210001"), QStringLiteral("2026-12-12 10:00"), QStringLiteral("300001"),
               QStringLiteral("100001"), QStringLiteral("100001"), 100, 30, 1};
    writeSpxs(later, {{QStringLiteral("100101"), 1, 100}});
    postSpxs(later.djh);
    // Posted last but dated before the other two, so its 50 belongs ahead of both.
    Head earlier{QStringLiteral("XS26120910001"), QStringLiteral("2026-12-09 10:00"), QStringLiteral("300001"),
                 QStringLiteral("100001"), QStringLiteral("100001"), 50, 0, 1};
    writeSpxs(earlier, {{QStringLiteral("100101"), 1, 50}});
    postSpxs(earlier.djh);
    // The sale of 12-12 has no effect on these figures, but the one of 12-09 now precedes this
    // document: before goes from 0 to 50, and after from 303 to 50 + 303 = 353.
    setPrinVars(r, first.djh, QStringLiteral("spxs"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("50"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("353"));
    // Starts from the 353 left by the two sales dated before it and adds the unpaid part, 100 - 30
    // = 70, which gives 423.
    setPrinVars(r, later.djh, QStringLiteral("spxs"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("353"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("423"));

    // A pending document keeps the rule of today's balance plus what it adds.
    Head pending{QStringLiteral("XS26121310001"), QStringLiteral("2026-12-13 10:00"), QStringLiteral("300001"),
                 QStringLiteral("100001"), QStringLiteral("100001"), 20, 0, 1};
    writeSpxs(pending, {{QStringLiteral("100101"), 1, 20}});
    // Not posted, so the balance of 423 does not contain it yet: 423 is the balance before and 423
    // + 20 = 443 the balance after.
    setPrinVars(r, pending.djh, QStringLiteral("spxs"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("423"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("443"));
}

TEST_F(PrinVarsTest, SalesReturnWordsAreNegated)
{
    writeXsth(approvedHead(Head{QStringLiteral("XT26121510001"), QStringLiteral("2026-12-15 10:00"), QStringLiteral("300001"),
                   QStringLiteral("100001"), QStringLiteral("100001"), 100, 40, 2}),
              {{QStringLiteral("100101"), 10, 10}});
    report::Report r = loaded();
    setPrinVars(r, QStringLiteral("XT26121510001"), QStringLiteral("xsth"));
    // Saved negated (-100), printed as the words of 100.
    EXPECT_EQ(r.variable(QStringLiteral("yf")), getDxJe(QStringLiteral("100")));
    EXPECT_EQ(r.variable(QStringLiteral("sf")), getDxJe(QStringLiteral("40")));
    // No balance row is set for this customer, so only the equality is checked. It is the case of
    // mode 2 in BeforeAndAfterRules, where a document moves nothing.
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), r.variable(QStringLiteral("ljqkje")));
}

TEST_F(PrinVarsTest, QuotesInValuesPrintAsTyped)
{
    // Holds both kinds of quote, a variable name in brackets and the SQL comment mark, so a step
    // that reads the value as SQL or as template text would change it.
    const QString odd = QStringLiteral("it's \"new\" [comName] ' or 1=1 --");
    execSql(QStringLiteral("update jxc_khxx set kh_name=?,kh_address=? where kh_sn='300001'"), {odd, odd});
    // The head is given -1 as its amount, and the figure expected in yf2 below is that of the
    // single line, 3 x 10 = 30.00.
    writeSpxs(approvedHead(Head{QStringLiteral("XS26121510001"), QStringLiteral("2026-12-15 10:00"), QStringLiteral("300001"),
                   QStringLiteral("100001"), QStringLiteral("100001"), -1, 0, 1, QStringLiteral("现金"), odd}),
              {{QStringLiteral("100101"), 3, 10}});
    report::Report r = loaded();
    setPrinVars(r, QStringLiteral("XS26121510001"), QStringLiteral("spxs"));
    EXPECT_EQ(r.variable(QStringLiteral("khName")), odd);
    EXPECT_EQ(r.variable(QStringLiteral("Note")), odd);
    EXPECT_EQ(r.variable(QStringLiteral("yf2")), getDxJe(QStringLiteral("30.00")));
    // A title band with one object that shows only [khName], so the text of the whole report is
    // the expanded value and nothing else.
    report::ReportTemplate t;
    report::ReportBand b;
    b.type = report::BandType::Title;
    report::ReportObject o;
    o.rect = QRectF(0, 0, 150, 6);
    o.text = QStringLiteral("[khName]");
    b.objects << o;
    t.bands << b;
    report::Report shown;
    shown.setTemplate(t);
    setPrinVars(shown, QStringLiteral("XS26121510001"), QStringLiteral("spxs"));
    // The value itself contains [comName], and comName is a variable that setPrinVars fills. The
    // text matches only if an inserted value is not expanded again.
    EXPECT_EQ(shown.text(), odd);
}

// These kinds write over the variables of the template without clearing them first. They differ in
// comLxr: "SC" leaves the template's value, while "LY" replaces it with gCLxr.
TEST_F(PrinVarsTest, OverlayKindsKeepTemplateVariables)
{
    execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100009','生产一部')"));
    execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ck_sn,de_sn,u_sn,sc_rq,sc_note) values "
                           "('SC26121510001','100001','100009','100001','2026-12-15','急')"));
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_note) values "
                           "('LT26121510001','100001','100009','100001','2026-12-15','退')"));
    report::Report r = loaded();
    setPrinVars(r, QStringLiteral("SC26121510001"), QStringLiteral("SC"));
    EXPECT_EQ(r.variable(QStringLiteral("deName")), QStringLiteral("生产一部"));
    EXPECT_EQ(r.variable(QStringLiteral("comLxr")), QStringLiteral("模板联系人"));
    EXPECT_TRUE(r.hasVariable(QStringLiteral("keepMe")));
    // The number begins with LT but the word is "LY"; the word is what leads to the row in
    // jxc_bmlyd. The report still carries the values of the call before, so Note has to be
    // replaced.
    setPrinVars(r, QStringLiteral("LT26121510001"), QStringLiteral("LY"));
    EXPECT_EQ(r.variable(QStringLiteral("Note")), QStringLiteral("退"));
    EXPECT_EQ(r.variable(QStringLiteral("comLxr")), gCLxr);

    report::Report bs = loaded();
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,u_sn,bs_bsrq,bs_note,a_name) values "
                           "('BS26121510001','100001','100001','2026-12-15','破损','admin')"));
    setPrinVars(bs, QStringLiteral("BS26121510001"), QStringLiteral("spbs"));
    EXPECT_EQ(bs.variable(QStringLiteral("title")), QStringLiteral("商品报损单"));
    EXPECT_EQ(bs.variable(QStringLiteral("dNote")), QStringLiteral("破损"));
    // A head whose warehouse is gone leaves its variables empty.
    report::Report none = loaded();
    // No row with this number was inserted, so ckName has nothing to come from. The title depends
    // on the kind alone and is set all the same.
    setPrinVars(none, QStringLiteral("BS26129999999"), QStringLiteral("spbs"));
    EXPECT_TRUE(none.variable(QStringLiteral("ckName")).isEmpty());
    EXPECT_EQ(none.variable(QStringLiteral("title")), QStringLiteral("商品报损单"));
}

// Both documents lie in the same table and are printed with the same word, so only the first
// letters of the number tell them apart: HH gives 还货 and JH gives 借货.
TEST_F(PrinVarsTest, LendingTitleFromNumber)
{
    for (const QString& djh : {QStringLiteral("JH26121510001"), QStringLiteral("HH26121510001")}) {
        execSql(QStringLiteral("insert into jxc_khjh (gl_djh,kh_sn,ck_sn,u_sn,jh_rq) values (?,?,?,?,?)"),
                {djh, QStringLiteral("300001"), QStringLiteral("100001"), QStringLiteral("100001"),
                 QStringLiteral("2026-12-15")});
        report::Report r = loaded();
        setPrinVars(r, djh, QStringLiteral("khjh"));
        EXPECT_EQ(r.variable(QStringLiteral("djName")),
                  djh.startsWith(QLatin1String("HH")) ? QStringLiteral("还货") : QStringLiteral("借货"));
        EXPECT_EQ(r.variable(QStringLiteral("khName")), QStringLiteral("百联"));
    }
}

// Each kind reads its own head table and hands its columns to the names the
// templates use.
TEST_F(PrinVarsTest, EveryKindReadsItsHead)
{
    // The second warehouse is the target of the transfer. The phone, the customer note and the
    // balance of 700 set below are read back by the cases cgd, xshh and spdd.
    addWarehouse(QStringLiteral("100002"), QStringLiteral("门店仓"));
    execSql(QStringLiteral("update jxc_user set u_tele='13800001111' where u_sn='100001'"));
    execSql(QStringLiteral("update jxc_khxx set kh_note='月结客户' where kh_sn='300001'"));
    setBalance(QStringLiteral("300001"), QStringLiteral("kh"), 700);
    const QString ck = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'"));
    const QString user = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn='100001'"));
    // With an empty name here, a variable that was never filled could pass as equal to it in the
    // cases below.
    ASSERT_FALSE(ck.isEmpty());
    ASSERT_FALSE(user.isEmpty());
    // The price of 7 matters for the transfer, whose amount is 3 pieces x 7 = 21, and the unit 盒
    // is expected back as dwName.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_sj,gc_sn,g_jy,dw_name) "
                           "values ('100105','礼盒',7,'1000',0,'盒')"));

    // The word is the kind handed to setPrinVars, insert stores the head, and expect lists the
    // names to check with their values; other variables are not looked at.
    struct Case {
        QString word, insert;
        std::vector<std::pair<QString, QString>> expect;
    };
    // All heads share the number N1, which works because each lies in its own table and the word
    // selects it. Two pending heads on account with 50 - 20 = 30 open differ: xshh adds it, 700 to
    // 730, while spdd leaves the balance at 700. The totals in cfZje are cost times quantity, 4 x
    // 5 = 20 for spcf and 3 x 2 = 6 for spkb.
    const std::vector<Case> cases = {
        // A return's amounts are stored negative and printed as the amounts returned.
        {"cgth", "insert into jxc_thd (gl_djh,ghs_sn,ck_sn,u_sn,th_thrq,th_yfje,th_sfje,th_note) values "
                 "('N1','200001','100001','100001','2026-12-14',-80,-0.5,'退回')",
         {{"ghsName", "华宇"}, {"jhDate", "2026-12-14"}, {"Note", "退回"}, {"ckName", ck}, {"yf", getDxJe("80")}, {"sf", getDxJe("0.5")}}},
        {"cgd", "insert into jxc_cgd (gl_djh,ghs_sn,ck_sn,u_sn,j_jhrq,j_yfje,j_sfje) values "
                "('N1','200001','100001','100001','2026-12-13',60,10)",
         {{"uTele", "13800001111"}, {"ghsBh", "200001"}, {"xxyf", "60"}, {"sf", getDxJe("10")}, {"uName", user}}},
        {"xshh", "insert into jxc_xshhd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_yfje,ls_sfje,ls_status,ls_jsfs) "
                 "values ('N1','300001','100001','100001','2026-12-12',50,20,0,'1')",
         {{"khName", "百联"}, {"khNote", "月结客户"}, {"khqk", "700"}, {"ljqkje", "730"}, {"xxsf", "20"}}},
        {"spdd", "insert into jxc_xsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_yfje,ls_sfje,ls_status,ls_jsfs) "
                 "values ('N1','300001','100001','100001','2026-12-11',50,20,0,'1')",
         {{"khqk", "700"}, {"ljqkje", "700"}, {"jhDate", "2026-12-11"}, {"yf", getDxJe("50")}}},
        {"kcdb", "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,u_sn,db_dbrq,db_note) values "
                 "('N1','100001','100002','100001','2026-12-10','补货')",
         {{"ckOut", ck}, {"ckIn", "门店仓"}, {"Note", "补货"}, {"yf", getDxJe("21")}}},
        {"spcf", "insert into jxc_cfd (gl_djh,g_sn,ck_sn,u_sn,cf_cbj,cf_sl,cf_cfrq,cf_note) values "
                 "('N1','100105','100001','100001',4,5,'2026-12-09','拆')",
         {{"gName", "礼盒"}, {"dwName", "盒"}, {"cfZje", "20"}, {"cfNote", "拆"}, {"jhDate", "2026-12-09"}}},
        {"spkb", "insert into jxc_kbd (gl_djh,g_sn,ck_sn,u_sn,kb_cbj,kb_sl,kb_kbrq,kb_note) values "
                 "('N1','100105','100001','100001',3,2,'2026-12-08','捆')",
         {{"cfCbj", "3"}, {"cfSl", "2"}, {"cfZje", "6"}, {"cfNote", "捆"}}},
        {"spby", "insert into jxc_byd (gl_djh,ck_sn,u_sn,by_byrq,by_note,a_name) values "
                 "('N1','100001','100001','2026-12-07','盘盈','admin')",
         {{"title", "商品报溢单"}, {"dNote", "盘盈"}, {"jhDate", "2026-12-07"}, {"aName", "admin"}}},
        {"kcpd", "insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_note) values ('N1','100001','2026-12-06','月盘')",
         {{"ckName", ck}, {"jhDate", "2026-12-06"}, {"Note", "月盘"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        execSql(c.insert);
        // The transfer's head holds no amount, so its goods line has to be stored before the
        // variables are set.
        if (c.word == QLatin1String("kcdb"))
            execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl) values ('N1','100105',3)"));
        // A new report for each kind, so that a value left by the kind before cannot satisfy a
        // check.
        report::Report r = loaded();
        setPrinVars(r, QStringLiteral("N1"), c.word);
        for (const auto& [name, value] : c.expect)
            EXPECT_EQ(r.variable(name), value) << name.toStdString();
        // The template of loaded() does not hold comName, so for each of these kinds it must come
        // from setPrinVars.
        EXPECT_EQ(r.variable(QStringLiteral("comName")), gCName);
    }
}
