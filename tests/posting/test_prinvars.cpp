#include "fixture.h"
#include "postfixture.h"

#include "core/dxje.h"
#include "core/params.h"
#include "posting/prindj.h"
#include "posting/prinvars.h"

using namespace velko;
using namespace velko::test;

namespace {

class PrinVarsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods(GoodsSpec{QStringLiteral("100101"), QStringLiteral("保温杯"), 10});
        execSql(QStringLiteral("update jxc_goods set gc_sn='1000' where gc_cid=2"));
        addSupplier(QStringLiteral("200001"), QStringLiteral("华宇"));
        addCustomer(QStringLiteral("300001"), QStringLiteral("百联"));
    }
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
        execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_ljje) values (?,?,?,?)"),
                {code, kind, QStringLiteral("2026-12-01"), b});
    }
};

} // namespace

TEST(PrinBalance, BeforeAndAfterRules)
{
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
    writeCgjh(Head{QStringLiteral("CJ26121510001"), QStringLiteral("2026-12-15 10:00"), QStringLiteral("200001"),
                   QStringLiteral("100001"), QStringLiteral("100001"), 500, 300, 1},
              {{QStringLiteral("100101"), 50, 10}});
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
    setPrinVars(r, QStringLiteral("CJ26121510001"), QStringLiteral("cgjh"));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), QStringLiteral("1000"));
    EXPECT_EQ(r.variable(QStringLiteral("ljqkje")), QStringLiteral("1200"));
}

TEST_F(PrinVarsTest, SalesReturnWordsAreNegated)
{
    writeXsth(Head{QStringLiteral("XT26121510001"), QStringLiteral("2026-12-15 10:00"), QStringLiteral("300001"),
                   QStringLiteral("100001"), QStringLiteral("100001"), 100, 40, 2},
              {{QStringLiteral("100101"), 10, 10}});
    report::Report r = loaded();
    setPrinVars(r, QStringLiteral("XT26121510001"), QStringLiteral("xsth"));
    // Saved negated (-100), printed as the words of 100.
    EXPECT_EQ(r.variable(QStringLiteral("yf")), getDxJe(QStringLiteral("100")));
    EXPECT_EQ(r.variable(QStringLiteral("sf")), getDxJe(QStringLiteral("40")));
    EXPECT_EQ(r.variable(QStringLiteral("khqk")), r.variable(QStringLiteral("ljqkje")));
}

TEST_F(PrinVarsTest, QuotesInValuesPrintAsTyped)
{
    const QString odd = QStringLiteral("it's \"new\" [comName] ' or 1=1 --");
    execSql(QStringLiteral("update jxc_khxx set kh_name=?,kh_address=? where kh_sn='300001'"), {odd, odd});
    writeSpxs(Head{QStringLiteral("XS26121510001"), QStringLiteral("2026-12-15 10:00"), QStringLiteral("300001"),
                   QStringLiteral("100001"), QStringLiteral("100001"), -1, 0, 1, QStringLiteral("现金"), odd},
              {{QStringLiteral("100101"), 3, 10}});
    report::Report r = loaded();
    setPrinVars(r, QStringLiteral("XS26121510001"), QStringLiteral("spxs"));
    EXPECT_EQ(r.variable(QStringLiteral("khName")), odd);
    EXPECT_EQ(r.variable(QStringLiteral("Note")), odd);
    EXPECT_EQ(r.variable(QStringLiteral("yf2")), getDxJe(QStringLiteral("30.00")));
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
    EXPECT_EQ(shown.text(), odd);
}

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
    setPrinVars(none, QStringLiteral("BS26129999999"), QStringLiteral("spbs"));
    EXPECT_TRUE(none.variable(QStringLiteral("ckName")).isEmpty());
    EXPECT_EQ(none.variable(QStringLiteral("title")), QStringLiteral("商品报损单"));
}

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
