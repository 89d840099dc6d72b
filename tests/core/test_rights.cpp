/*
 * Checks how an operator's rights are read from the role's texts, where each group holds a string
 * of 0s and 1s and a right is a position in it. The fixture adds a clerk with short texts to the
 * test books, and the tests compare the clerk with the administrator. checkRight answers for the
 * operator held in the globals, so a test logs in first, while checkAdminRight takes the
 * operator's name as an argument. The warehouse setting gCsCgyh is a global too and can refuse a
 * right that the text grants.
 */
#include "core/db.h"
#include "core/params.h"
#include "core/rights.h"

#include "fixture.h"

using namespace velko;
using velko::test::BooksTest;

namespace {

class RightsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // The texts differ in length on purpose: xsgl 1101 grants positions 1, 2 and 4, qtcz is
        // empty, and wlzk is left out so that it stays NULL.
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,qtcz) values "
                               "('100002','营业员','0','1101','111','')"));
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy) values "
                               "('100002','clerk','100002','',0)"));
        // With the binding off, the role text alone decides until a test switches it on.
        gCsCgyh = QStringLiteral("0");
    }
    // Sets only the globals; the values must match the rows inserted in SetUp. SetUp does not call
    // it, so each test that needs the clerk does.
    void loginClerk()
    {
        gOperatorName = QStringLiteral("clerk");
        gOperatorSn = QStringLiteral("100002");
        gRoleSn = QStringLiteral("100002");
    }
};

} // namespace

TEST_F(RightsTest, PositionsOfTheRoleText)
{
    loginClerk();
    const struct {
        const char* group;
        int position;
        bool held;
    } cases[] = {
        {"xsgl", 1, true}, {"xsgl", 2, true}, {"xsgl", 3, false}, {"xsgl", 4, true},
        {"xsgl", 5, false}, {"xsgl", 60, false}, {"xsgl", 0, false}, {"xsgl", -1, false},
        {"cggl", 1, false}, {"qtcz", 1, false}, {"wlzk", 1, false}, // empty and NULL texts
        {"KCGL", 3, true},
    };
    // Positions count from 1: in 1101 position 3 is 0, and 5 lies past the end, so both are
    // refused.
    for (const auto& c : cases)
        EXPECT_EQ(checkRight(QString::fromLatin1(c.group), c.position), c.held) << c.group << " " << c.position;
}

// One held position is enough: {3, 4} passes through 4. An empty list grants nothing.
TEST_F(RightsTest, AnyOfSeveralPositions)
{
    loginClerk();
    EXPECT_TRUE(checkRight(QStringLiteral("xsgl"), {3, 4}));
    EXPECT_FALSE(checkRight(QStringLiteral("xsgl"), {3, 5, 6}));
    EXPECT_FALSE(checkRight(QStringLiteral("xsgl"), std::initializer_list<int>{}));
}

// Runs under the login the base fixture leaves. Position 61 is past the end of the text, so even
// this role is refused there.
TEST_F(RightsTest, AdministratorTextsAreAllOnes)
{
    EXPECT_TRUE(checkRight(QStringLiteral("qtcz"), 18));
    EXPECT_TRUE(checkRight(QStringLiteral("cggl"), 60));
    EXPECT_FALSE(checkRight(QStringLiteral("cggl"), 61));
}

TEST_F(RightsTest, WarehouseBindingRefusesAnUnlistedOperator)
{
    loginClerk();
    gCsCgyh = QStringLiteral("1");
    EXPECT_FALSE(checkRight(QStringLiteral("xsgl"), 1));
    // The kcgl text 111 would grant both, so this refusal comes from the binding.
    EXPECT_FALSE(checkRight(QStringLiteral("kcgl"), {1, 2}));
    // Being listed in one warehouse is enough to lift the refusal.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn='100001,100002,' where ck_sn='100001'"));
    EXPECT_TRUE(checkRight(QStringLiteral("xsgl"), 1));
    EXPECT_FALSE(checkRight(QStringLiteral("xsgl"), 3)); // the role text still decides

    // The administrator role is never refused for want of a warehouse.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn=''"));
    test::loginAdmin();
    EXPECT_TRUE(checkRight(QStringLiteral("xsgl"), 1));
    // Only "1" binds; any other value leaves the role text alone.
    loginClerk();
    gCsCgyh = QStringLiteral("True");
    EXPECT_TRUE(checkRight(QStringLiteral("xsgl"), 1));
}

TEST_F(RightsTest, AdminRightTestsTheNamedOperatorWithoutWarehouseRule)
{
    gCsCgyh = QStringLiteral("1"); // clerk is in no warehouse, which does not matter here
    EXPECT_TRUE(checkAdminRight(QStringLiteral("xsgl"), 2, QStringLiteral("clerk")));
    EXPECT_FALSE(checkAdminRight(QStringLiteral("xsgl"), 3, QStringLiteral("clerk")));
    EXPECT_TRUE(checkAdminRight(QStringLiteral("xsgl"), 3, QStringLiteral("admin")));
    // An unknown name yields false, not an exception.
    EXPECT_FALSE(checkAdminRight(QStringLiteral("xsgl"), 1, QStringLiteral("nobody")));
    // A name is a value, not SQL.
    EXPECT_FALSE(checkAdminRight(QStringLiteral("xsgl"), 1, QStringLiteral("x' or '1'='1")));
}

TEST_F(RightsTest, UnknownGroupIsRefused)
{
    // r_name is a real column of jxc_role, yet it throws because it is no right group.
    EXPECT_THROW(checkRight(QStringLiteral("r_name"), 1), DbError);
    EXPECT_THROW(checkRight(QStringLiteral("xsgl from jxc_role --"), 1), DbError);
    EXPECT_THROW(checkAdminRight(QStringLiteral("a_pwd"), 1, QStringLiteral("admin")), DbError);
    EXPECT_TRUE(isRightGroup(QStringLiteral("tjgl")));
    EXPECT_FALSE(isRightGroup(QStringLiteral("a_pwd")));
}
