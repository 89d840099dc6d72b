/*
 * Drives the operator functions over jxc_admin and then reads the rows back with SQL, so both the
 * returned value and what was stored are checked. A refusal shows as an empty code or false
 * together with the text m_prompt caught last, and a success shows in the row and in what the
 * login accepts. The tests work in sequence on one table: later cases rely on operators that
 * earlier cases added, so reordering them changes the expected results.
 */
#include "admin/admin_service.h"

#include "core/db.h"
#include "core/login.h"
#include "fixture.h"

using namespace velko;

namespace {

class OperatorsTest : public test::BooksTest {
protected:
    // Without pwd2 the repetition equals pwd, so a mismatch takes two explicit arguments. The
    // default role is the built-in one, which is why tests that moved an operator to 100002 pass
    // that role again.
    AdminCard card(const char* name, const char* pwd = "", const char* pwd2 = nullptr, const char* role = "100001")
    {
        AdminCard c;
        c.name = QString::fromUtf8(name);
        c.pwd = QString::fromUtf8(pwd);
        c.pwd2 = QString::fromUtf8(pwd2 ? pwd2 : pwd);
        c.roleSn = QString::fromLatin1(role);
        return c;
    }
    qint64 idOf(const QString& name)
    {
        return getSqlValue(QStringLiteral("select id from jxc_admin where a_name=?"), {name}).toLongLong();
    }
    // The column is joined into the SQL text because a placeholder can stand for a value but not
    // for a column name. The operator's name is bound.
    QString col(const QString& name, const char* column)
    {
        return getSqlValue(QStringLiteral("select ") + QLatin1String(column) +
                               QStringLiteral(" from jxc_admin where a_name=?"),
                           {name});
    }
    QStringList loginNames()
    {
        QStringList out;
        for (const OperatorItem& o : listOperators())
            out << o.name;
        return out;
    }
};

TEST_F(OperatorsTest, AddRefusesInOrderAndStoresTheLoginHash)
{
    // The order matters: "added twice" needs the row of "added", and "stored form clashes" needs
    // the O'Neil row, which was stored with ‘ in place of the apostrophe.
    struct Case {
        const char* what;
        AdminCard card;
        const char* message; // empty: added
    } cases[] = {
        {"empty name", card("  ", "a", "b"), "用户名称必须填写！"},
        {"passwords differ", card("张三", "a", "b"), "两次密码输入不一致！"},
        {"existing name, other letter case", card(" ADMIN ", "x"), "用户名称不能重复！"},
        {"added", card(" 张三 ", " p(1)+ ", "p(1)+"), ""},
        {"added twice", card("张三", "q"), "用户名称不能重复！"},
        {"apostrophe kept in its stored form", card("O'Neil"), ""},
        {"stored form clashes", card("O‘Neil"), "用户名称不能重复！"},
    };
    for (const Case& c : cases) {
        // Without this, the text of the preceding refusal would still be the last one when a case
        // that should add silently is checked.
        m_prompt.clear();
        // Counted anew for each case, because the two successful adds raise the number as the
        // table is worked through.
        const int before = getSqlValue(QStringLiteral("select count(*) from jxc_admin")).toInt();
        const QString sn = adminAdd(c.card);
        const QString msg = QString::fromUtf8(c.message);
        // The code is empty exactly when a message is expected, hence the negation on one side.
        EXPECT_EQ(sn.isEmpty(), !msg.isEmpty()) << c.what;
        EXPECT_EQ(m_prompt.lastText(), msg) << c.what;
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin")).toInt(), before + (msg.isEmpty() ? 1 : 0))
            << c.what;
    }
    // Found under the trimmed name although it was entered as " 张三 ". The code directly follows
    // the built-in 100001, so the three refusals before it used up no number.
    EXPECT_EQ(col(QStringLiteral("张三"), "a_sn"), QStringLiteral("100002"));
    EXPECT_TRUE(isPasswordHash(col(QStringLiteral("张三"), "a_pwd")));
    // The boxes held " p(1)+ " and "p(1)+". Blanks around a password are dropped before the
    // comparison and before hashing, so the bare form logs in.
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("张三"), QStringLiteral("p(1)+")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("张三"), QString()));
    // Enabled, not POS, and offered by the login at once.
    EXPECT_EQ(test::queryRows(QStringLiteral("select a_jy,a_jyt,a_pos from jxc_admin where a_name='张三'")),
              QStringLiteral("0|0|0"));
    EXPECT_TRUE(loginNames().contains(QStringLiteral("张三")));
    // An empty password is stored as empty, not as the hash of an empty text.
    EXPECT_EQ(col(QStringLiteral("O‘Neil"), "a_pwd"), QString());
}

TEST_F(OperatorsTest, ModifyKeepsOrChangesThePasswordAndGuardsTheBuiltIn)
{
    // The role has to exist before an operator can be given it, as a role code without a row is
    // refused.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl) values ('100002','销售员','')"));
    ASSERT_FALSE(adminAdd(card("张三", "old")).isEmpty());
    ASSERT_FALSE(adminAdd(card("李四")).isEmpty());
    const qint64 id = idOf(QStringLiteral("张三"));

    // Own name and empty boxes: the stored hash stays.
    const QString hash = col(QStringLiteral("张三"), "a_pwd");
    AdminCard keep = card("张三", "", "", "100002");
    // Stored to two decimals: 1.234 reads back as 1.230000.
    keep.zreoje = 1.234;
    ASSERT_TRUE(adminModify(id, keep));
    EXPECT_EQ(col(QStringLiteral("张三"), "a_pwd"), hash);
    EXPECT_EQ(test::queryRows(QStringLiteral("select r_sn,a_zreoje from jxc_admin where a_name='张三'")),
              QStringLiteral("100002|1.230000"));

    // Another operator's name is refused, nothing written.
    EXPECT_FALSE(adminModify(id, card("李四", "new")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("用户名称不能重复！"));
    // The refused card also carried a new password, so an unchanged hash shows that the name check
    // came before the write.
    EXPECT_EQ(col(QStringLiteral("张三"), "a_pwd"), hash);

    // A new password replaces the old one.
    ASSERT_TRUE(adminModify(id, card("张三", "new", "new", "100002")));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("张三"), QStringLiteral("new")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("张三"), QStringLiteral("old")));

    // 停用: gone from the login, last in the list.
    AdminCard off = card("张三", "", "", "100002");
    // The password boxes are empty again, so the hash stays while the operator is disabled.
    off.jy = true;
    ASSERT_TRUE(adminModify(id, off));
    EXPECT_FALSE(loginNames().contains(QStringLiteral("张三")));
    // Swapping the column list keeps the query's own joins and sorting but returns names alone. 张三
    // was added before 李四 and still comes last, so the disabled state outranks the order of entry.
    EXPECT_EQ(test::queryRows(adminListSql().replace(QStringLiteral("a.*,b.r_name"), QStringLiteral("a.a_name"))),
              QStringLiteral("admin\n李四\n张三"));

    // The built-in operator keeps its role and stays enabled; its name may change.
    AdminCard builtin = card("boss", "", "", "100002");
    // The card asks for role 100002 and for disabling. The call succeeds, yet the row reads
    // 100001|0|0: both wishes are dropped without a refusal and the name is taken.
    builtin.jy = true;
    ASSERT_TRUE(adminModify(idOf(QStringLiteral("admin")), builtin));
    EXPECT_EQ(test::queryRows(QStringLiteral("select r_sn,a_jy,a_jyt from jxc_admin where a_sn='100001'")),
              QStringLiteral("100001|0|0"));
    EXPECT_EQ(col(QStringLiteral("boss"), "a_sn"), QStringLiteral("100001"));
}

// ck_aname holds names and ck_asn codes, both with a comma after each element. A rename has to
// reach the names, while the codes stay as they are.
TEST_F(OperatorsTest, RenameFollowsInEveryWarehouseListElementByElement)
{
    ASSERT_FALSE(adminAdd(card("张三")).isEmpty());
    // 张三 stands first in one list, last in another and is absent from the third, next to names
    // that contain it. A plain text replacement would turn 张三丰 into 李四丰. The NULL list must come
    // through the update as well.
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_aname,ck_asn) values "
                           "('100002','一号库','张三,张三丰,王张三,','100002,'),"
                           "('100003','二号库','王张三,张三,','100002,'),"
                           "('100004','三号库','张三丰,王张三,',''),"
                           "('100005','四号库',NULL,'')"));
    ASSERT_TRUE(adminModify(idOf(QStringLiteral("张三")), card("李四")));
    // The first expected row is the warehouse the fixture brings along; the last is the NULL list,
    // which prints as empty.
    EXPECT_EQ(test::queryRows(QStringLiteral("select ck_aname,ck_asn from jxc_ckxx order by ck_sn")),
              QStringLiteral("admin,|100001,\n李四,张三丰,王张三,|100002,\n王张三,李四,|100002,\n"
                             "张三丰,王张三,|\n|"));

    // The same rule without a database: whole elements are compared, letter case is ignored ("TOM"
    // finds Tom but not tom2), each match is replaced (a,b,a, becomes c,b,c,) and the closing
    // comma is kept.
    struct Case {
        const char *list, *oldName, *newName, *want;
    } cases[] = {
        {"张三,张三丰,王张三,", "张三", "李四", "李四,张三丰,王张三,"},
        {"Tom,tom2,", "TOM", "Ann", "Ann,tom2,"},
        {"a,b,a,", "a", "c", "c,b,c,"},
        {"", "a", "c", ""},
        {"ab,", "a", "c", "ab,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renameListElement(QString::fromUtf8(c.list), QString::fromUtf8(c.oldName),
                                    QString::fromUtf8(c.newName)),
                  QString::fromUtf8(c.want))
            << c.list;
}

TEST_F(OperatorsTest, DeleteRefusedWithBusinessAndForTheBuiltIn)
{
    for (const char* n : {"卖家", "买家", "闲人"})
        ASSERT_FALSE(adminAdd(card(n)).isEmpty());
    // The documents name the operator by a_name alone, while adminDelete is given the code, so the
    // check has to get from one to the other. The sale has status 0 and the purchase status 1, and
    // both block.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,a_name,ls_status) values ('XS26121510001','卖家',0)"));
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,a_name,j_status) values ('CJ26121510001','买家',1)"));
    // Documents of other kinds do not count.
    execSql(QStringLiteral("insert into jxc_thd (gl_djh,a_name,th_status) values ('CT26121510001','闲人',1)"));
    auto sn = [&](const char* n) { return col(QString::fromUtf8(n), "a_sn"); };

    EXPECT_FALSE(adminDelete(sn("卖家")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该操作员已发生过业务，不能删除！"));
    EXPECT_FALSE(adminDelete(sn("买家")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该操作员已发生过业务，不能删除！"));
    EXPECT_FALSE(adminDelete(QStringLiteral("100001")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("内置系统管理员不能删除！"));
    m_prompt.answerNo();
    // Answering no has to leave the row in place, otherwise the confirmed delete below would have
    // nothing to remove.
    EXPECT_FALSE(adminDelete(sn("闲人")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您确定要删除当前操作员吗！"));
    m_prompt.answerYes();
    EXPECT_TRUE(adminDelete(sn("闲人")));
    EXPECT_EQ(test::queryRows(QStringLiteral("select a_name from jxc_admin order by id")),
              QStringLiteral("admin\n卖家\n买家"));
}

TEST_F(OperatorsTest, PastedOperatorIsNamedByItsCodeAndLogsInWithTheSourcePassword)
{
    AdminCard c = card("张三", "pw");
    c.zreoje = 5.5;
    ASSERT_FALSE(adminAdd(c).isEmpty());
    const AdminCopy buf = adminCopy(idOf(QStringLiteral("张三")));
    ASSERT_TRUE(buf.copied);
    EXPECT_EQ(buf.name, QStringLiteral("复制 张三"));
    // A buffer nothing was copied into pastes nothing. It uses up no code either: 张三 has 100002
    // and the next paste gets 100003.
    EXPECT_FALSE(adminPaste(AdminCopy{}).size());
    EXPECT_EQ(adminPaste(buf), QStringLiteral("100003"));
    const QString pasted = QStringLiteral("复制 张三100003");
    EXPECT_EQ(test::queryRows(QStringLiteral("select r_sn,a_zreoje,a_pos,a_jy,a_jyt from jxc_admin where a_name=?"),
                              {pasted}),
              QStringLiteral("100001|5.500000|0|0|0"));
    EXPECT_TRUE(loginNames().contains(pasted));
    // The stored row holds a hash, so the paste has to carry over something that still matches the
    // source password under the new name.
    EXPECT_TRUE(checkOperatorPassword(pasted, QStringLiteral("pw")));
    EXPECT_FALSE(checkOperatorPassword(pasted, QString()));
}

TEST_F(OperatorsTest, ARoleAnotherPcDeletedIsRefusedOnAddModifyAndPaste)
{
    ASSERT_FALSE(adminAdd(card("张三")).isEmpty());
    // The dialogs' role box still offers a role deleted since it was filled.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100002','临时')"));
    // Inserted and deleted again, so 100002 is the code of a role that did exist once.
    execSql(QStringLiteral("delete from jxc_role where r_sn='100002'"));
    // A snapshot of the full rows, so that a change to any column by the three refused calls is
    // noticed at the end.
    const QString before = test::queryRows(QStringLiteral("select * from jxc_admin order by id"));
    EXPECT_TRUE(adminAdd(card("李四", "", nullptr, "100002")).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("所选角色已不存在，请重新选择！"));
    // The same text is expected three times. Unless cleared, an old one would satisfy the next
    // check even if no prompt came.
    m_prompt.clear();
    EXPECT_FALSE(adminModify(idOf(QStringLiteral("张三")), card("张三", "", nullptr, "100002")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("所选角色已不存在，请重新选择！"));
    m_prompt.clear();
    AdminCopy copied = adminCopy(idOf(QStringLiteral("张三")));
    // The copy was made with a valid role; changing it in the buffer stands for a role deleted
    // between copy and paste.
    copied.roleSn = QStringLiteral("100002");
    EXPECT_TRUE(adminPaste(copied).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("所选角色已不存在，请重新选择！"));
    EXPECT_EQ(test::queryRows(QStringLiteral("select * from jxc_admin order by id")), before);
}

} // namespace
