/*
 * Checks that where clauses built from column and value pairs, or from a raw fragment, carry
 * values only as bound parameters, and that unacceptable text raises DbError.
 */
#include "core/sqlwhere.h"

#include <gtest/gtest.h>

using namespace velko;

TEST(SqlWhere, PairsBindTheirValues)
{
    const SqlWhere w = SqlWhere::eq(QStringLiteral("ck_sn"), QStringLiteral("' or 1=1 --"))
                           .andNe(QStringLiteral("g_sn"), 5)
                           .andLike(QStringLiteral("ck_asn"), QStringLiteral("%100002%"));
    EXPECT_EQ(w.clause(), QStringLiteral("where ck_sn=? and g_sn<>? and ck_asn like ?"));
    // Values stay in call order, since each ? is bound by position; the quote and dashes arrive as
    // plain data.
    EXPECT_EQ(w.params(), (SqlParams{QStringLiteral("' or 1=1 --"), 5, QStringLiteral("%100002%")}));
    EXPECT_TRUE(SqlWhere().isEmpty());
    EXPECT_EQ(SqlWhere().clause(), QString());
    EXPECT_THROW(SqlWhere::eq(QStringLiteral("ck_sn=1 or 1"), 1), DbError);
    EXPECT_THROW(SqlWhere::like(QStringLiteral(""), QStringLiteral("x")), DbError);
}

TEST(SqlWhere, FragmentsHoldNoLiteralText)
{
    EXPECT_EQ(SqlWhere::fragment(QStringLiteral(" ghs_forbid=0 ")).clause(), QStringLiteral("where ghs_forbid=0"));
    // Numbers may stand in a fragment, and the single minus of -1.5 does not count as a comment
    // start.
    const SqlWhere w = SqlWhere::fragment(QStringLiteral("ck_sn<>? and (kc_sl>0 or kc_sl<-1.5)"), {QStringLiteral("1")});
    EXPECT_EQ(w.params().size(), 1);
    // The last entry has two placeholders for the one value passed.
    for (const char* bad : {"ck_asn like '%1%'", "a=1; drop table jxc_admin", "a=1 -- x", "a=1 /* x */", "a=\"x\"",
                            "a=? and b=?"})
        EXPECT_THROW(SqlWhere::fragment(QString::fromLatin1(bad), {1}), DbError) << bad;
}
