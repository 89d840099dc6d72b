// Warehouses: card checks, the operator lists, the rename carried on, delete checks.
#include "fixture.h"
#include "masterdata/ckgl_service.h"

#include "core/dataset.h"

using namespace velko;
using namespace velko::test;

namespace {

// Runs the warehouse services against the database that BooksTest prepares: adding, loading,
// modifying, searching and deleting. SetUp puts two operators beside the seeded admin, card builds
// the input and field reads one stored column back, so the tests compare the table itself with
// what was typed. Refusals and questions both land in m_prompt, and the answer to a question has
// to be set there before the call that asks it.
class CkglTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // Operators by role code: 张三 (role 100002) sorts after admin and 李'四 (100001).
        execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_jy) values ('100002','张三','100002',0)");
        execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_jy) values ('100003','李''四','100001',0)");
    }
    // Ticks admin unless told otherwise, so a test names operators only when the list matters; an
    // empty list makes a card that ckAdd refuses.
    static CkCard card(const QString& name, QStringList ops = {"admin"})
    {
        CkCard c;
        c.name = name;
        c.operators = std::move(ops);
        return c;
    }
    static QString field(const QString& code, const QString& column)
    {
        DataSet d;
        d.open("select * from jxc_ckxx where ck_sn=?", {code});
        return d.text(column);
    }
};

} // namespace

TEST_F(CkglTest, RefusalsWriteNothing)
{
    const QString before = getSqlValue("select count(*) from jxc_ckxx");
    EXPECT_TRUE(ckAdd(card("  ")).isEmpty());
    EXPECT_TRUE(m_prompt.saw("仓库名称必须填写！"));
    EXPECT_TRUE(ckAdd(card("二号库", {})).isEmpty());
    EXPECT_TRUE(m_prompt.saw("必须选择操作员！"));
    EXPECT_FALSE(ckModify("100001", card("")));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ckxx"), before);
    // The row count alone would not show an overwritten name, so the refused modify is checked on
    // the row itself.
    EXPECT_EQ(field("100001", "ck_name"), "主仓库");
    for (const PromptRecord& r : m_prompt.records())
        EXPECT_EQ(r.caption, "系统提示");
}

TEST_F(CkglTest, OperatorTreeRoundTrip)
{
    const QVector<CkOperator> tree = ckOperatorTree();
    ASSERT_EQ(tree.size(), 3);
    EXPECT_EQ(tree[0].name, "admin");
    // Operator codes would give the opposite order, since 李'四 has 100003 and 张三 has 100002; the
    // role code decides.
    EXPECT_EQ(tree[1].name, "李'四");
    EXPECT_EQ(tree[2].name, "张三");

    // Ticked in tree order, the lists come back ticked in full.
    const QString code = ckAdd(card("二号库", {"李'四", "张三"}));
    ASSERT_EQ(code, "100002");
    EXPECT_EQ(field(code, "ck_aname"), "李'四,张三,");
    // The codes run parallel to the names, entry by entry: 李'四 is 100003 and 张三 is 100002, each
    // followed by a comma.
    EXPECT_EQ(field(code, "ck_asn"), "100003,100002,");
    const CkCard stored = ckLoad(code);
    EXPECT_EQ(ckTickedOperators(tree, field(code, "ck_aname")), (QVector<bool>{false, true, true}));
    EXPECT_EQ(stored.operators, (QStringList{"李'四", "张三"}));

    // Saving the modify card without changes keeps the same lists.
    ASSERT_TRUE(ckModify(code, stored));
    EXPECT_EQ(field(code, "ck_aname"), "李'四,张三,");
    EXPECT_EQ(field(code, "ck_asn"), "100003,100002,");
    // The initials of 二号库, E, H and K, are still in place after the modify.
    EXPECT_EQ(field(code, "ck_jm"), "EHK");
}

TEST_F(CkglTest, DefaultFlagMovesAndQuotesAreStoredAsTyped)
{
    // The outer spaces are trimmed, while the percent sign and both quotes must survive unchanged.
    CkCard c = card(" 50%'库\" ");
    c.fzr = "O'Brien";
    c.tele = "1%";
    c.address = "路'1";
    c.note = "--;drop table jxc_ckxx";
    c.isDefault = true;
    const QString code = ckAdd(c);
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(field(code, "ck_name"), "50%'库\"");
    EXPECT_EQ(field(code, "ck_fzr"), "O'Brien");
    EXPECT_EQ(field(code, "ck_note"), "--;drop table jxc_ckxx");
    // Saving a default warehouse takes the flag from the others, so exactly one row carries it.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ckxx where ck_default<>0"), "1");
    EXPECT_EQ(field(code, "ck_default"), "True");
    // The list's key search takes quotes and % literally: it neither breaks nor matches everything.
    DataSet d;
    // As a wildcard the percent sign would return both warehouses; taken literally it finds just
    // the new one.
    BoundSql q = ckListSql("%");
    d.open(q.text(), q.params);
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.text("ck_sn"), code);
    // The new warehouse has an underscore in its note, so an empty result also shows that this
    // search leaves notes out.
    q = ckListSql("_");
    d.open(q.text(), q.params);
    EXPECT_EQ(d.rowCount(), 0);
    q = ckListSql("O'B");
    d.open(q.text(), q.params);
    EXPECT_EQ(d.rowCount(), 1);
    // Z, C and K are the initials of 主仓库, so the key finds the seeded warehouse without its name
    // being typed.
    q = ckListSql("ZCK");
    d.open(q.text(), q.params);
    EXPECT_EQ(d.rowCount(), 1);
    q = ckSearchSql("", "O", "", "");
    d.open(q.text(), q.params);
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.text("ck_sn"), code);
    q = ckListSql("");
    d.open(q.text(), q.params);
    EXPECT_EQ(d.rowCount(), 2);
}

TEST_F(CkglTest, RenameCarriesIntoLedgerAndCashBookOfThisWarehouse)
{
    // The services accept two warehouses of one name, so a rename has to tell ledger rows apart by
    // ck_sn: row A follows, row B stays.
    const QString other = ckAdd(card("主仓库")); // same name, another warehouse
    execSql("insert into jxc_goodslist (gl_djh,g_sn,ck_sn,ck_name) values ('A','1','100001','主仓库')");
    execSql("insert into jxc_goodslist (gl_djh,g_sn,ck_sn,ck_name) values ('B','1',?,'主仓库')", {other});
    // This cash row is given no warehouse code, which leaves the name as its only link to the
    // rename.
    execSql("insert into jxc_xjyh (gl_djh,ck_name,xj_chk) values ('C','主仓库','1')");
    CkCard c = ckLoad("100001");
    c.name = "总仓'%";
    ASSERT_TRUE(ckModify("100001", c));
    EXPECT_EQ(getSqlValue("select ck_name from jxc_goodslist where gl_djh='A'"), "总仓'%");
    EXPECT_EQ(getSqlValue("select ck_name from jxc_goodslist where gl_djh='B'"), "主仓库");
    EXPECT_EQ(getSqlValue("select ck_name from jxc_xjyh where gl_djh='C'"), "总仓'%");
    // A second rename from a name with quotes is matched literally.
    c.name = "总仓";
    ASSERT_TRUE(ckModify("100001", c));
    EXPECT_EQ(getSqlValue("select ck_name from jxc_goodslist where gl_djh='A'"), "总仓");
}

TEST_F(CkglTest, DeleteChecks)
{
    const QString used = ckAdd(card("三号库"));
    const QString free = ckAdd(card("四号库"));
    // A single ledger row with the warehouse's code is enough to block its deletion.
    execSql("insert into jxc_goodslist (gl_djh,g_sn,ck_sn,ck_name) values ('A','1',?,'三号库')", {used});

    EXPECT_FALSE(ckDelete(used));
    EXPECT_EQ(m_prompt.lastText(), "该仓库中有商品，或已发生过业务，不能删除！");
    EXPECT_FALSE(ckDelete("100001"));
    EXPECT_EQ(m_prompt.lastText(), "该仓库为系统内置仓库，不能删除！");

    m_prompt.answerNo();
    EXPECT_FALSE(ckDelete(free));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ckxx where ck_sn=?", {free}), "1");
    m_prompt.answerYes();
    EXPECT_TRUE(ckDelete(free));
    // The question is shown under its own caption, unlike the refusals, which use 系统提示.
    EXPECT_EQ(m_prompt.records().back().caption, "信息提醒");
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除该仓库信息吗！");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ckxx where ck_sn=?", {free}), "0");
}
