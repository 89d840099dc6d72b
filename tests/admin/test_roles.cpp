/*
 * Checks how a role's rights travel between the editor's ticks and the strings of 0 and 1 in
 * jxc_role. roleAdd and roleModify turn ticks into one string per group, ticksOfRole turns them
 * back, and checkRight asks for one position of the role named in gRoleSn. A right is known by its
 * place in its string alone, so the order of rightTree is part of the stored format. The remaining
 * tests cover names, the order of the delete checks and changes made by another PC in between.
 */
#include "admin/role_service.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/rights.h"
#include "fixture.h"

using namespace velko;

namespace {

class RolesTest : public test::BooksTest {
protected:
    // Ticks with exactly the named rights.
    RightTicks only(const QStringList& captions)
    {
        // The grid already has the shape of rightTree, so the indexes below are in range. A
        // caption the tree does not know ticks nothing and raises no error.
        RightTicks t = emptyTicks();
        for (int g = 0; g < rightTree().size(); ++g)
            for (int i = 0; i < rightTree()[g].rights.size(); ++i)
                t[g][i] = captions.contains(rightTree()[g].rights[i]);
        return t;
    }
    // The reverse of only(): captions come out in tree order, whatever order they were ticked in.
    QStringList tickedCaptions(const RightTicks& t)
    {
        QStringList out;
        for (int g = 0; g < t.size(); ++g)
            for (int i = 0; i < t[g].size(); ++i)
                if (t[g][i])
                    out << rightTree()[g].rights[i];
        return out;
    }
    // roleAdd returns the code but roleModify wants the row id.
    qint64 idOf(const QString& sn)
    {
        return getSqlValue(QStringLiteral("select id from jxc_role where r_sn=?"), {sn}).toLongLong();
    }
    // The columns are joined with bars, so an empty or NULL column shows as two bars side by side.
    QString strings(const QString& sn)
    {
        return test::queryRows(
            QStringLiteral("select cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz,scjg,scjh from jxc_role where r_sn=?"), {sn});
    }
};

TEST_F(RolesTest, OneTickedRightGivesFullLengthStringsAndReopensAlone)
{
    // 采购进货审核 is the second right of its group, so cggl becomes 01 and 18 zeros. The other offered
    // groups are written at full length too, not left empty.
    const QString sn = roleAdd(QStringLiteral("审核员"), only({QStringLiteral("采购进货审核")}));
    ASSERT_EQ(sn, QStringLiteral("100002"));
    // wlzk and rcgl are written empty; scjg and scjh are never written.
    EXPECT_EQ(strings(sn), QStringLiteral("01") + QString(18, '0') + '|' + QString(20, '0') + '|' + QString(13, '0') +
                               "||" + QString(8, '0') + "||" + QString(19, '0') + "||");
    // Reading back must tick this right alone, so writing and reading agree on the position.
    EXPECT_EQ(tickedCaptions(ticksOfRole(sn)), QStringList{QStringLiteral("采购进货审核")});
    // With everything ticked the five offered groups give 20, 20, 13, 8 and 19 ones, while wlzk
    // and rcgl stay empty.
    EXPECT_EQ(rightStrings(emptyTicks(true)).join('|'), QString(20, '1') + '|' + QString(20, '1') + '|' +
                                                             QString(13, '1') + "||" + QString(8, '1') + "||" +
                                                             QString(19, '1'));
}

TEST_F(RolesTest, EachNodeGrantsTheRightTheProgramChecksAtItsPosition)
{
    // Positions count from 1. The table has first, last and middle places of the groups, so a
    // right inserted or moved in the tree shows up as a shifted position.
    struct Case {
        const char* caption;
        const char* group;
        int position;
    } cases[] = {
        {"采购进货", "cggl", 1},     {"采购订单取消审核", "cggl", 20}, {"商品销售", "xsgl", 1},
        {"允许修改销售成本价", "xsgl", 15}, {"销售订单取消审核", "xsgl", 20}, {"商品库存", "kcgl", 1},
        {"库存报警", "kcgl", 11},    {"修改商品均价", "kcgl", 13},    {"单据查询", "tjgl", 8},
        {"操作员设置", "qtcz", 6},   {"系统参数", "qtcz", 7},         {"查看日志", "qtcz", 10},
        {"清除日志", "qtcz", 11},    {"条码打印", "qtcz", 14},        {"显示商品成本价", "qtcz", 16},
        {"报表设计", "qtcz", 19},
    };
    int positions = 0;
    for (const RightGroup& g : rightTree())
        positions += int(g.rights.size());
    // The sum of the group lengths 20 + 20 + 13 + 8 + 19.
    EXPECT_EQ(positions, 80);
    const QString sn = roleAdd(QStringLiteral("逐项"), emptyTicks());
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_role where r_sn=?"), {sn}).toLongLong();
    // checkRight is given no role; it goes by this global.
    gRoleSn = sn;
    for (const Case& c : cases) {
        // Each pass replaces the full set of ticks, so the right from the previous pass is gone
        // again.
        ASSERT_TRUE(roleModify(id, QStringLiteral("逐项"), only({QString::fromUtf8(c.caption)}))) << c.caption;
        const QString group = QString::fromLatin1(c.group);
        EXPECT_TRUE(checkRight(group, c.position)) << c.caption;
        // The neighbours must be refused, which exposes a shift by one. At the ends this asks for
        // position 0 or for one past the string, such as 21 in cggl, and both count as not
        // granted.
        EXPECT_FALSE(checkRight(group, c.position + 1)) << c.caption;
        EXPECT_FALSE(checkRight(group, c.position - 1)) << c.caption;
    }
    // Rights of the groups the editor does not offer: none for a saved role, all for the built-in one.
    ASSERT_TRUE(roleModify(id, QStringLiteral("逐项"), emptyTicks(true)));
    // Even with every tick set, the saved role has empty strings for these groups, so no position
    // is granted. The built-in role gets them at the same positions.
    for (int p : {1, 7, 15})
        for (const char* g : {"wlzk", "rcgl"}) {
            gRoleSn = sn;
            EXPECT_FALSE(checkRight(QString::fromLatin1(g), p));
            gRoleSn = kAdminRoleSn;
            EXPECT_TRUE(checkRight(QString::fromLatin1(g), p));
        }
}

TEST_F(RolesTest, ShortStoredStringsShowUntickedAndSaveAtFullLength)
{
    // Each column is off in its own way: one digit, two digits, empty, NULL, eleven digits for the
    // eight rights of tjgl, and a value in rcgl, which the editor does not offer.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('100002','旧角色','1','01','',NULL,'11111111111','1','0000011')"));
    // Missing digits read as unticked and surplus ones are ignored: 0000011 in qtcz ticks rights 6
    // and 7, and the eleven ones in tjgl tick eight.
    const RightTicks t = ticksOfRole(QStringLiteral("100002"));
    EXPECT_EQ(tickedCaptions(t), (QStringList{QStringLiteral("采购进货"), QStringLiteral("商品销售审核"),
                                              QStringLiteral("进销存明细"), QStringLiteral("进销存汇总"),
                                              QStringLiteral("发货对账单"), QStringLiteral("收货对账单"),
                                              QStringLiteral("发货成本"), QStringLiteral("销售毛利"),
                                              QStringLiteral("业务员销售"), QStringLiteral("单据查询"),
                                              QStringLiteral("操作员设置"), QStringLiteral("系统参数")}));
    const qint64 id = getSqlValue(QStringLiteral("select id from jxc_role where r_sn='100002'")).toLongLong();
    ASSERT_TRUE(roleModify(id, QStringLiteral("旧角色"), t));
    // Saving brings each offered group to its own length: 1 becomes 1 and 19 zeros, eleven ones
    // shrink to eight, and the 1 in rcgl is dropped.
    EXPECT_EQ(strings(QStringLiteral("100002")),
              QStringLiteral("1") + QString(19, '0') + "|01" + QString(18, '0') + '|' + QString(13, '0') + "||" +
                  QString(8, '1') + "||00000110" + QString(11, '0') + "||");
}

TEST_F(RolesTest, NamesAreUniqueAndTheBuiltInRoleIsUntouchable)
{
    ASSERT_FALSE(roleAdd(QStringLiteral("销售员"), emptyTicks()).isEmpty());
    const QString sn2 = roleAdd(QStringLiteral("采购员"), emptyTicks());
    const qint64 id2 = idOf(sn2);
    // run tells whether the role was saved, so adding and modifying fit in one table. The lambdas
    // run in the loop below, after the two roles exist.
    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* message;
    } cases[] = {
        {"empty name", [&] { return !roleAdd(QStringLiteral("  "), emptyTicks()).isEmpty(); }, "角色名称必须填写！"},
        {"existing name", [&] { return !roleAdd(QStringLiteral(" 销售员 "), emptyTicks()).isEmpty(); },
         "角色名称已经存在，请重新输入！"},
        {"renamed to another role", [&] { return roleModify(id2, QStringLiteral("销售员"), emptyTicks()); },
         "角色名称已经存在，请重新输入！"},
        {"built-in role", [&] { return roleModify(idOf(kAdminRoleSn), QStringLiteral("管理员"), emptyTicks()); },
         "系统管理员不能修改！"},
        {"own name kept", [&] { return roleModify(id2, QStringLiteral("采购员"), only({QStringLiteral("采购进货")})); },
         ""},
    };
    for (const Case& c : cases) {
        // The last case expects no message, and the refusal before it would otherwise still be
        // there.
        m_prompt.clear();
        const bool done = c.run();
        // An empty message starts with the terminating zero, so the negation gives true where
        // success is expected.
        EXPECT_EQ(done, !*c.message) << c.what;
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message)) << c.what;
    }
    // Sixty ones with no bar between them are all cggl. A save would have cut that column to 20
    // characters, so this also shows that the refused change wrote nothing.
    EXPECT_EQ(strings(kAdminRoleSn).left(60), QString(60, '1'));
    EXPECT_EQ(getSqlValue(QStringLiteral("select r_name from jxc_role where r_sn='100001'")), QStringLiteral("系统管理员"));
}

TEST_F(RolesTest, DeleteRefusesARoleInUseFirstThenTheBuiltInThenAsks)
{
    const QString sn = roleAdd(QStringLiteral("销售员"), emptyTicks());
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_jy,a_jyt) values ('100002','张三',?,0,0)"), {sn});
    EXPECT_FALSE(roleDelete(sn));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该角色已在使用，不能删除！"));
    // The built-in role is in use by admin, and that reason is given first.
    EXPECT_FALSE(roleDelete(kAdminRoleSn));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该角色已在使用，不能删除！"));
    // Moves all operators to the other role, which leaves the built-in one unused and lets the
    // next check speak.
    execSql(QStringLiteral("update jxc_admin set r_sn=?"), {sn});
    EXPECT_FALSE(roleDelete(kAdminRoleSn));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("系统管理员不能删除！"));
    // Gives all operators the built-in role again, so the new role is free and the question is
    // reached.
    execSql(QStringLiteral("update jxc_admin set r_sn='100001'"));
    m_prompt.answerNo();
    EXPECT_FALSE(roleDelete(sn));
    m_prompt.answerYes();
    // Works only because the answer no before it kept the role.
    EXPECT_TRUE(roleDelete(sn));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您确定要删除选中的角色吗？"));
    EXPECT_EQ(test::queryRows(QStringLiteral("select r_sn from jxc_role")), QStringLiteral("100001"));
}

TEST_F(RolesTest, ARoleGivenToAnOperatorWhileTheDeleteQuestionStoodIsKept)
{
    // The role is unused when the delete starts, so the question does come up. The operator is
    // inserted while it stands, which means roleDelete has to look again after the yes; otherwise
    // the operator would be left with a role that no longer exists.
    const QString sn = roleAdd(QStringLiteral("销售员"), emptyTicks());
    // Another PC's operator list gives the role to a new operator meanwhile.
    m_prompt.meanwhile([&] {
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_jy,a_jyt) values ('100002','张三',?,0,0)"),
                {sn});
    });
    m_prompt.answerYes();
    EXPECT_FALSE(roleDelete(sn));
    // The last text is the refusal and not the question, so the second look came after the answer.
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该角色已在使用，不能删除！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select r_name from jxc_role where r_sn=?"), {sn}), QStringLiteral("销售员"));
}

TEST_F(RolesTest, SavingARoleAnotherPcDeletedIsRefusedAndWritesNothing)
{
    const QString sn = roleAdd(QStringLiteral("销售员"), emptyTicks());
    // Read before the row is deleted, as an editor left open would still hold it.
    const qint64 id = idOf(sn);
    execSql(QStringLiteral("delete from jxc_role where r_sn=?"), {sn});
    const QString before = test::queryRows(QStringLiteral("select * from jxc_role order by id"));
    // A row that is gone raises DbError, unlike the refusals for names and the built-in role,
    // which return false with a message. Callers have to be ready for both.
    EXPECT_THROW(roleModify(id, QStringLiteral("仓管"), emptyTicks(true)), DbError);
    // Compares the full table, so neither a new row nor a change to another role goes unnoticed.
    EXPECT_EQ(test::queryRows(QStringLiteral("select * from jxc_role order by id")), before);
}

} // namespace
