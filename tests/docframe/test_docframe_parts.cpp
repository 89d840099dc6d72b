// The small pure parts of the document frame: typed cell values, field and
// mode tags, plain rounding, goods sort expressions.
#include "docframe/docentry.h"
#include "docframe/lineeditor.h"
#include "docframe/staging.h"

#include <gtest/gtest.h>

using namespace velko::doc;

TEST(DocFrameParts, CellTextsThatAreNumbersAndThatAreNot)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blank text counts as zero and succeeds, and blanks around a number are dropped. A decimal
    // comma, a trailing quote, a number too large for a double (1e999) and nan are refused.
    for (const Case& c : {Case{"", true, 0}, Case{"  ", true, 0}, Case{"12.5", true, 12.5}, Case{" -3 ", true, -3},
                          Case{"abc", false, 0}, Case{"1,5", false, 0}, Case{"5'", false, 0},
                          Case{"1;drop table jxc_jhsp", false, 0}, Case{"1e999", false, 0}, Case{"nan", false, 0}}) {
        // Starts at -1, so the blank cases pass only when the parser writes the zero itself.
        double v = -1;
        EXPECT_EQ(parseCellNumber(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(DocFrameParts, FieldAndModeTags)
{
    LineField f;
    EXPECT_TRUE(lineFieldFromTag("taxdj", f));
    EXPECT_EQ(f, LineField::Taxdj);
    EXPECT_FALSE(lineFieldFromTag("je", f));
    EditorMode m;
    for (const auto& [tag, mode] : {std::pair{"cgjh", EditorMode::Line}, std::pair{"cgjh_new", EditorMode::New},
                                    std::pair{"cgjh_add", EditorMode::Add}, std::pair{"cgjh_modi", EditorMode::Modi},
                                    std::pair{"cgjh_modish", EditorMode::ModiPending}}) {
        ASSERT_TRUE(editorModeFromTag("cgjh", tag, m)) << tag;
        EXPECT_EQ(m, mode) << tag;
    }
    // A known suffix is not enough: the part before it must be the kind's own tag.
    EXPECT_FALSE(editorModeFromTag("cgjh", "cgth_add", m));
}

TEST(DocFrameParts, PlainRoundingHasNoNudge)
{
    EXPECT_DOUBLE_EQ(plainRound(11.3, 2), 11.3);
    EXPECT_DOUBLE_EQ(plainRound(2.675, 1), 2.7);
    // Halves go away from zero: -1.25 is exact in binary and becomes -1.3, not -1.2.
    EXPECT_DOUBLE_EQ(plainRound(-1.25, 1), -1.3);
}

TEST(DocFrameParts, GoodsSortExpressionByListMode)
{
    EXPECT_EQ(goodsSortExpr("2", "kc_sl", false), "b.kc_sl");
    // The mode picks the column: kc_sl stays on b in mode 2 but becomes a.g_kc in mode 3.
    EXPECT_EQ(goodsSortExpr("3", "kc_sl", true), "a.g_kc desc");
    EXPECT_EQ(goodsSortExpr("1", "g_name", false), "a.g_name");
    // Text that is not a plain field name throws instead of reaching the expression.
    EXPECT_THROW(goodsSortExpr("1", "g_name;drop", false), velko::DbError);
}
