/*
 * Checks the small helpers that the forms share: price rights, trade zones, the units and barcodes
 * of a goods, and the handling of SQL text. The database tests run on books holding one goods with
 * three units, set up so that each fallback in the unit and barcode lookups can be reached.
 * Several helpers read global switches, so the tests set the switch just before each call. The
 * last three tests work on text alone and need no database.
 */
#include "core/combo.h"
#include "core/db.h"
#include "core/helpers.h"
#include "core/params.h"

#include "fixture.h"

using namespace velko;
using velko::test::BooksTest;

namespace {

class HelpersTest : public BooksTest {
protected:
    void SetUp() override
    {
        // The base class opens the books, so it must run before the parameters are loaded and the
        // rows added.
        BooksTest::SetUp();
        loadXtcs();
        // The base unit 瓶 has a barcode of its own. 箱 holds 24 and has one too, 件 holds 6 and has
        // none, and EXTRA1 sits in the table of additional barcodes as the last resort.
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,dw_name,g_sptm) values ('10000001','可乐','瓶','690001')"));
        execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm) values "
                               "('10000001','箱',24,'690024'),('10000001','件',6,'')"));
        execSql(QStringLiteral("insert into jxc_goodstm (g_sn,g_sptm) values ('10000001','EXTRA1')"));
    }
};

} // namespace

TEST_F(HelpersTest, PriceColumnTest)
{
    // The parameter is a switch in which "0" and "False" mean off and refuse whatever the rights
    // are. When it is on or empty, "cj" needs the first right, "xs" the second and "all" both,
    // while an unknown kind needs neither.
    struct Case {
        const char* param;
        const char* kind;
        bool cbj, sj, want;
    };
    const Case cases[] = {
        {"", "cj", true, false, true},   {"", "cj", false, true, false}, {"0", "cj", true, true, false},
        {"False", "xs", true, true, false}, {"True", "xs", true, false, false}, {"1", "xs", false, true, true},
        {"1", "all", true, false, false},  {"1", "all", true, true, true},   {"1", "other", false, false, true},
        {"false", "other", false, false, true}, // only the exact "False" is off
    };
    for (const Case& c : cases) {
        gCanSeeCbj = c.cbj;
        gCanSeeSj = c.sj;
        EXPECT_EQ(checkPriceRight(QString::fromLatin1(c.param), QString::fromLatin1(c.kind)), c.want)
            << c.param << " " << c.kind << " " << c.cbj << c.sj;
    }
}

TEST_F(HelpersTest, AddZoneOnlyOnceAndNeverEmpty)
{
    const auto count = [] { return getSqlValue(QStringLiteral("select count(*) from jxc_zone")); };
    const QString before = count();
    // An empty name is ignored without an error, so callers need not test for it.
    addZone({});
    EXPECT_EQ(count(), before);
    addZone(QStringLiteral("华东区"));
    addZone(QStringLiteral("华东区"));
    EXPECT_EQ(count().toInt(), before.toInt() + 1);
    // Joins code, mnemonic and default flag to check them in one go. The next zone below gets
    // 100005, so the second call for the same name used up no code.
    EXPECT_EQ(getSqlValue(QStringLiteral("select z_sn||'/'||z_jm||'/'||z_default from jxc_zone where z_name=?"),
                          {QStringLiteral("华东区")}),
              QStringLiteral("100004/HDQ/0"));
    addZone(QStringLiteral("O'Hare"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select z_sn from jxc_zone where z_name=?"), {QStringLiteral("O'Hare")}),
              "100005");
}

TEST_F(HelpersTest, AddZoneInsideACallersTransaction)
{
    addZone(QStringLiteral("华北区"));
    {
        // addZone has to join a transaction that is already open. Were it to commit or roll back
        // by itself, on the paths that add nothing as well, the caller's commit or its update of
        // the goods would be lost.
        Transaction tx;
        execSql(QStringLiteral("update jxc_goods set g_name='雪碧' where g_sn='10000001'"));
        addZone(QStringLiteral("华北区")); // already there: nothing to do, nothing wrong
        addZone(QString());
        addZone(QStringLiteral("西南区"));
        EXPECT_NO_THROW(tx.commit());
    }
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn='10000001'")), QStringLiteral("雪碧"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_zone where z_name in ('华北区','西南区')")), "2");
}

TEST_F(HelpersTest, UnitsOfAGoods)
{
    ListCombo combo;
    gCsFzdw = QStringLiteral("False");
    // With the units switch off only the base unit is offered, although the goods has two more.
    fillComDw(combo, QStringLiteral("10000001"));
    EXPECT_EQ(combo.texts(), (QStringList{"瓶"}));
    gCsFzdw = QStringLiteral("True");
    // The combo still holds 瓶 from the call before; a count of 3 and not 4 shows that filling it
    // clears it first.
    fillComDw(combo, QStringLiteral("10000001"));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("瓶")); // the base unit first
    EXPECT_TRUE(combo.texts().contains(QStringLiteral("箱")));
    EXPECT_TRUE(combo.texts().contains(QStringLiteral("件")));
    fillComDw(combo, QStringLiteral("nothing"));
    EXPECT_EQ(combo.count(), 0);

    EXPECT_EQ(getZhxs(QStringLiteral("10000001"), QStringLiteral("箱")), 24);
    EXPECT_EQ(getZhxs(QStringLiteral("10000001"), QStringLiteral("瓶")), 1);
    // An unknown unit counts as factor 1. The quoted text is compared as a plain value, or it
    // would match every row.
    EXPECT_EQ(getZhxs(QStringLiteral("10000001"), QStringLiteral("' or 1=1 --")), 1);
}

TEST_F(HelpersTest, BarcodeOfAUnit)
{
    // The barcode is looked for in steps: the unit's own if the switch is on, then that of the
    // goods, then an additional one, and last an empty text.
    const QString g = QStringLiteral("10000001");
    gCsFzdw = QStringLiteral("0");
    EXPECT_EQ(getDwSptm(g, QStringLiteral("箱")), "690001");
    gCsFzdw = QStringLiteral("1");
    EXPECT_EQ(getDwSptm(g, QStringLiteral("箱")), "690024");
    EXPECT_EQ(getDwSptm(g, QStringLiteral("件")), "690001"); // empty unit barcode: the goods' own
    execSql(QStringLiteral("update jxc_goods set g_sptm=null"));
    EXPECT_EQ(getDwSptm(g, QStringLiteral("件")), "EXTRA1");
    EXPECT_EQ(getDwSptm(QStringLiteral("x"), QStringLiteral("件")), "");
}

// Positions count from 1, and 0 means not found. In "aaaa" the hits for "aa" overlap at 1, 2 and
// 3, since each search starts one character after the last hit. A count below 1 or an empty search
// text gives 0.
TEST(PosOfNth, Positions)
{
    const QString sql = QStringLiteral("select * from a order by x");
    const struct {
        const char* sub;
        const char* text;
        int n, want;
    } cases[] = {
        {"order", "select a order b order c", 1, 10},
        {"order", "select a order b order c", 2, 18},
        {"order", "select a order b order c", 4, 18}, // fewer: the last one found
        {"order", "select a", 1, 0},
        {"order", "select a order b", 0, 0},
        {"order", "select a order b", -2, 0},
        {"aa", "aaaa", 2, 2}, // searches go on after the previous hit
        {"aa", "aaaa", 3, 3},
        {"", "abc", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(posOfNth(QString::fromLatin1(c.sub), QString::fromLatin1(c.text), c.n), c.want)
            << c.sub << " in " << c.text << " #" << c.n;
    // "order" starts at 17, so left(16) keeps everything before it, including the blank.
    EXPECT_EQ(sql.left(posOfNth(QStringLiteral("order"), sql, 1) - 1), QStringLiteral("select * from a "));
}

TEST(SortableSqlTest, KeepsTheOrderApart)
{
    SortableSql s{QStringLiteral("select * from jxc_goods where g_jy=0"), QStringLiteral("id")};
    EXPECT_EQ(s.sql(), QStringLiteral("select * from jxc_goods where g_jy=0 order by id"));
    s.orderBy = QStringLiteral("g_name desc");
    EXPECT_EQ(s.sql(), QStringLiteral("select * from jxc_goods where g_jy=0 order by g_name desc"));
    // An empty order drops the whole "order by", as the words alone would be a syntax error.
    s.orderBy.clear();
    EXPECT_EQ(s.sql(), QStringLiteral("select * from jxc_goods where g_jy=0"));
}

TEST(SqlNames, OnlyPlainNamesPass)
{
    EXPECT_NO_THROW(requireSqlName(QStringLiteral("jxc_goods")));
    // The second argument allows a list as used in "order by", with table prefixes and "desc".
    // Brackets, semicolons and comment signs are refused even then.
    EXPECT_NO_THROW(requireSqlName(QStringLiteral("a.id desc, b.g_sn"), true));
    EXPECT_THROW(requireSqlName(QStringLiteral("a.id")), DbError);
    EXPECT_THROW(requireSqlName(QStringLiteral("x;drop table y")), DbError);
    EXPECT_THROW(requireSqlName(QStringLiteral("id desc;--"), true), DbError);
    EXPECT_THROW(requireSqlName(QStringLiteral("id)/*"), true), DbError);
    EXPECT_THROW(requireSqlName({}), DbError);
}
