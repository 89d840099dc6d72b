// Employees: card checks, the rename carried on (whole list entries only),
// deletion, and the handler picker's refill by caller tag.
#include "fixture.h"
#include "masterdata/pickers.h"
#include "masterdata/user_service.h"

#include "core/dataset.h"
#include "core/globals.h"
#include "core/params.h"

using namespace velko;
using namespace velko::test;

namespace {

// The cases start from one stored employee, 默认员工 under number 100001, so the first card a test
// adds becomes 100002.
class UserTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
    }
    // Leaves everything but the name at the UserCard defaults. Those defaults count in the
    // expectations: the purchase, sales and stock flags are on, no warehouse is bound and the
    // employee is enabled.
    static UserCard card(const QString& name)
    {
        UserCard c;
        c.name = name;
        return c;
    }
    // userAdd returns the employee number, while userLoad, userModify and userDelete take the row
    // id; this leads from one to the other.
    static QString idOf(const QString& sn) { return getSqlValue("select id from jxc_user where u_sn=?", {sn}); }
    // Queries again on each call, so a value read after a save is the stored one.
    static QString field(const QString& sn, const QString& column)
    {
        DataSet d;
        d.open("select * from jxc_user where u_sn=?", {sn});
        return d.text(column);
    }
};

} // namespace

TEST_F(UserTest, RefusalsAndStoredForm)
{
    EXPECT_TRUE(userAdd(card(" ")).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "员工姓名必须填写！");
    EXPECT_TRUE(userAdd(card("默认员工")).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "员工姓名不能重复！");
    const QString sn = userAdd(card("王!"));
    ASSERT_EQ(sn, "100002");
    // The ASCII "!" is stored as the full-width "！", and the duplicate check has to compare in
    // that form to catch the next card.
    EXPECT_EQ(field(sn, "u_name"), "王！");
    // "王！" typed differently is the same stored name.
    EXPECT_TRUE(userAdd(card("王！")).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "员工姓名不能重复！");
    // The modify card leaves its own row out.
    EXPECT_TRUE(userModify(idOf(sn), card("王!")));
    // Taking another employee's name is refused on modify too, which leaves two rows: the initial
    // one and 王！.
    EXPECT_FALSE(userModify(idOf(sn), card("默认员工")));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_user"), "2");
    for (const PromptRecord& r : m_prompt.records())
        EXPECT_EQ(r.caption, "系统提示");
}

TEST_F(UserTest, CardValuesQuotesAndCommission)
{
    // Quotes and percent signs in the text fields are stored as ‘ and ％, while brackets and digits
    // stay as typed.
    UserCard c = card("O'Hara 5%");
    c.duty = "d'%";
    c.tele = "t'%";
    c.address = "a'(1)";
    c.note = "n'%";
    // The rate does not follow the text rule: blanks and the percent sign are dropped, so " 5% "
    // is stored as 5.
    c.rateText = " 5% ";
    c.mode = 1;
    c.threshold = 20;
    c.xs = false;
    const QString sn = userAdd(c);
    ASSERT_FALSE(sn.isEmpty());
    EXPECT_EQ(field(sn, "u_name"), "O‘Hara 5％");
    EXPECT_EQ(field(sn, "u_duty"), "d‘％");
    EXPECT_EQ(field(sn, "u_address"), "a‘(1)");
    EXPECT_EQ(field(sn, "u_tc"), "5");
    EXPECT_EQ(field(sn, "u_tcfs"), "1");
    EXPECT_EQ(field(sn, "u_tctxt"), "按毛利提成");
    EXPECT_EQ(field(sn, "u_zdlr"), "20");
    EXPECT_EQ(field(sn, "u_xs"), "False");
    EXPECT_EQ(field(sn, "u_cg"), "True");
    // With no warehouse bound, the row holds -1 and the name for all warehouses, not empty values.
    EXPECT_EQ(field(sn, "ck_sn"), "-1");
    EXPECT_EQ(field(sn, "ck_name"), "所有仓库");
    // Back to sales-amount mode: the threshold is stored as 0; the use counters stay.
    execSql("update jxc_user set u_xspl=7 where u_sn=?", {sn});
    // The card still carries the threshold of 20, so the 0 read back below comes from saving in
    // mode 0.
    c.mode = 0;
    ASSERT_TRUE(userModify(idOf(sn), c));
    EXPECT_EQ(field(sn, "u_zdlr"), "0");
    EXPECT_EQ(field(sn, "u_tctxt"), "按销售额提成");
    EXPECT_EQ(field(sn, "u_xspl"), "7");
}

// 张三 is also the beginning of 张三丰, so a plain text replace would turn the second name into 李‘四丰.
// The three customers hold the name first in a list, only as part of a longer name, and last in a
// list.
TEST_F(UserTest, RenameRewritesWholeListEntriesOnly)
{
    const QString zs = userAdd(card("张三"));
    const QString zsf = userAdd(card("张三丰"));
    ASSERT_FALSE(zsf.isEmpty());
    execSql("update jxc_khxx set kh_uname='张三,张三丰,',kh_usn=? where kh_sn='100001'", {zs + "," + zsf + ","});
    execSql("insert into jxc_khxx (kh_sn,kh_name,kt_sn,kh_uname) values ('100002','乙','1000','张三丰,')");
    execSql("insert into jxc_khxx (kh_sn,kh_name,kt_sn,kh_uname) values ('100003','丙','1000','默认员工,张三,')");
    execSql("insert into jxc_goodslist (gl_djh,g_sn,u_name) values ('G1','1','张三')");
    execSql("insert into jxc_goodslist (gl_djh,g_sn,u_name) values ('G2','1','张三丰')");
    execSql("insert into jxc_xjyh (gl_djh,u_name) values ('C1','张三')");
    execSql("insert into jxc_zcmx (zc_lx,u_name) values ('Z1','张三')");

    // Starts from the stored card so that the save changes the name and nothing else.
    UserCard c = userLoad(idOf(zs));
    c.name = "李'四";
    ASSERT_TRUE(userModify(idOf(zs), c));
    EXPECT_EQ(getSqlValue("select kh_uname from jxc_khxx where kh_sn='100001'"), "李‘四,张三丰,");
    EXPECT_EQ(getSqlValue("select kh_uname from jxc_khxx where kh_sn='100002'"), "张三丰,");
    EXPECT_EQ(getSqlValue("select kh_uname from jxc_khxx where kh_sn='100003'"), "默认员工,李‘四,");
    EXPECT_EQ(getSqlValue("select u_name from jxc_goodslist where gl_djh='G1'"), "李‘四");
    EXPECT_EQ(getSqlValue("select u_name from jxc_goodslist where gl_djh='G2'"), "张三丰");
    EXPECT_EQ(getSqlValue("select u_name from jxc_xjyh where gl_djh='C1'"), "李‘四");
    EXPECT_EQ(getSqlValue("select u_name from jxc_zcmx where zc_lx='Z1'"), "李‘四");
    // Saving without a new name carries nothing.
    execSql("insert into jxc_goodslist (gl_djh,g_sn,u_name) values ('G3','1','张三')");
    ASSERT_TRUE(userModify(idOf(zs), userLoad(idOf(zs))));
    EXPECT_EQ(getSqlValue("select u_name from jxc_goodslist where gl_djh='G3'"), "张三");
}

TEST_F(UserTest, DeleteChecks)
{
    EXPECT_FALSE(userDelete(idOf("100001")));
    EXPECT_EQ(m_prompt.lastText(), "系统内置员工，不能删除！");
    // One record per table that ties an employee to business. Some tables refer to the employee by
    // name and others by number, so the deletion check has to look for both.
    struct Case {
        const char* sql;
    } cases[] = {
        {"insert into jxc_goodslist (gl_djh,g_sn,u_name) values ('G','1',:name)"},
        {"insert into jxc_ysyfk (gl_djh,u_sn) values ('Y',:sn)"},
        {"insert into jxc_zcmx (zc_lx,u_name) values ('Z',:name)"},
        {"insert into jxc_yyfy (gl_djh,u_sn) values ('F',:sn)"},
        {"insert into jxc_xjyh (gl_djh,u_name) values ('X',:name)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new employee for each case, 员工1 to 员工5, so that only this case's record can block the
        // deletion.
        const QString name = QStringLiteral("员工%1").arg(++n);
        const QString sn = userAdd(card(name));
        QString sql = QString::fromUtf8(c.sql);
        // Must be read before the replacement below, which takes the marker out of the text.
        const bool byName = sql.contains(":name");
        sql.replace(":name", "?").replace(":sn", "?");
        execSql(sql, {byName ? name : sn});
        EXPECT_FALSE(userDelete(idOf(sn))) << c.sql;
        EXPECT_EQ(m_prompt.lastText(), "该员工已发生过业务，不能删除！");
    }
    const QString free = userAdd(card("闲"));
    m_prompt.answerNo();
    EXPECT_FALSE(userDelete(idOf(free)));
    m_prompt.answerYes();
    // The same row id works again because the declined attempt left the row in place.
    EXPECT_TRUE(userDelete(idOf(free)));
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前员工吗！");
    EXPECT_EQ(m_prompt.records().back().caption, "信息提醒");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_user where u_sn=?", {free}), "0");
}

TEST_F(UserTest, BuiltInKeepsItsWarehouse)
{
    UserCard c = userLoad(idOf("100001"));
    c.hasCk = true;
    c.ckSn = "100001";
    c.ckName = "主仓库";
    c.disabled = true;
    // The save succeeds although the warehouse is not taken over: ck_sn stays -1, while the
    // disabled flag from the same card is stored.
    ASSERT_TRUE(userModify(idOf("100001"), c));
    EXPECT_EQ(field("100001", "ck_sn"), "-1");
    EXPECT_EQ(field("100001", "u_jy"), "True");
    userSetDisabled(idOf("100001"), false);
    EXPECT_EQ(field("100001", "u_jy"), "False");
}

TEST_F(UserTest, PickerRefillsTheCallerByTag)
{
    // Keeps only the purchase flag, as the seller below keeps only the sales flag. Each then shows
    // up in one kind of list, and the stock list is left with 默认员工.
    UserCard buyer = card("采购员");
    buyer.xs = false;
    buyer.kc = false;
    const QString b = userAdd(buyer);
    UserCard seller = card("销售员");
    seller.cg = false;
    seller.kc = false;
    const QString s = userAdd(seller);
    // Has all three flags on, so only being disabled keeps it out of every list below.
    UserCard off = card("停用");
    off.disabled = true;
    userAdd(off);

    struct Case {
        const char* tag;
        const char* picked;
        QStringList items;
        // Position of the picked name within items, or -1 when the refilled list does not contain
        // it.
        int selected;
    } cases[] = {
        {"jh", "采购员", {"默认员工", "采购员"}, 1},
        {"cgd", "采购员", {"默认员工", "采购员"}, 1},
        {"scrk", "默认员工", {"默认员工", "采购员"}, 0},
        {"xs", "销售员", {"默认员工", "销售员"}, 1},
        {"spdd", "采购员", {"默认员工", "销售员"}, -1}, // not in the sales list
        {"kcpd", "默认员工", {"默认员工"}, 0},
        {"bmly", "销售员", {"默认员工", "采购员", "销售员"}, 2},
        {"bmth", "停用", {"默认员工", "采购员", "销售员"}, -1},
    };
    for (const Case& c : cases) {
        ListCombo combo;
        // A leftover entry that must be gone after the refill; for an unknown tag further down it
        // must survive.
        combo.addItem("旧", QStringLiteral("x"));
        ASSERT_TRUE(refillUserCombo(c.tag, combo, c.picked)) << c.tag;
        EXPECT_EQ(combo.texts(), c.items) << c.tag;
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.tag;
    }
    ListCombo untouched;
    untouched.addItem("旧", QStringLiteral("x"));
    EXPECT_FALSE(refillUserCombo("other", untouched, "采购员"));
    EXPECT_EQ(untouched.texts(), QStringList{"旧"});

    // With the customer's salesmen first, the sales kinds keep the first item.
    gCsXsyh = "1";
    gKhSn = "100001";
    // The customer's list holds employee numbers, each closed by a comma. It moves 销售员 ahead of
    // 默认员工, and index 0 stays selected although the name passed in now stands at index 1.
    execSql("update jxc_khxx set kh_usn=? where kh_sn='100001'", {s + ","});
    for (const char* tag : {"xs", "xsth", "spdd"}) {
        ListCombo combo;
        ASSERT_TRUE(refillUserCombo(tag, combo, "默认员工"));
        EXPECT_EQ(combo.texts(), (QStringList{"销售员", "默认员工"})) << tag;
        EXPECT_EQ(combo.currentIndex(), 0) << tag;
    }
    // Other kinds are not affected by it.
    ListCombo jh;
    refillUserCombo("jh", jh, "采购员");
    EXPECT_EQ(jh.currentIndex(), 1);
    // These globals outlive the test, so they are emptied here to keep later tests on the normal
    // order.
    gCsXsyh.clear();
    gKhSn.clear();
    EXPECT_FALSE(b.isEmpty());
}

TEST_F(UserTest, ListsUnderWarehouseBinding)
{
    UserCard bound = card("仓管");
    bound.hasCk = true;
    // A warehouse other than the one set as gRoleSn below. The first list still shows this
    // employee; the second drops it and keeps 默认员工, who is bound to none.
    bound.ckSn = "100009";
    bound.ckName = "别处";
    userAdd(bound);
    DataSet d;
    BoundSql q = userListSql();
    d.open(q.text(), q.params);
    EXPECT_EQ(d.rowCount(), 2);
    gCsShtc = "1";
    gRoleSn = "100002";
    q = user2ListSql();
    d.open(q.text(), q.params);
    EXPECT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.text("u_name"), "默认员工");
    gCsShtc = "0";
    loginAdmin();
}
