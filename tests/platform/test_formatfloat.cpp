#include "platform/formatfloat.h"

#include <gtest/gtest.h>

using velko::formatFloat;

namespace {

struct Case {
    const char* mask;
    double value;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.mask << " " << c.value; }

class FormatFloatCases : public ::testing::TestWithParam<Case> {};

TEST_P(FormatFloatCases, Formats)
{
    const Case& c = GetParam();
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.mask), c.value).toStdString(), std::string(c.expected))
        << "mask " << c.mask << " value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatCases,
    ::testing::Values(
        // amount masks: thousands, negative section, rounding halves away from zero
        Case{"#,0.00;-#,0.00", 1234567.891, "1,234,567.89"},
        Case{"#,0.00;-#,0.00", -1234.5, "-1,234.50"},
        Case{"#,0.00;-#,0.00", 0, "0.00"},
        Case{"#,0.00;-#,0.00", 999.995, "1,000.00"},
        Case{"#,0.00;-#,0.00", 2.675, "2.68"},
        Case{"#,0.00;-#,0.00", -2.675, "-2.68"},
        Case{"#,0.00;-#,0.00", 100, "100.00"},
        Case{"#,0.00;-#,0.00", 1000, "1,000.00"},
        Case{"#,0;-#,0", 0.4, "0"},
        Case{"#,0;-#,0", -1234567, "-1,234,567"},
        Case{"#,0;-#,0", 0.5, "1"},
        Case{"#,0;-#,0", -0.5, "-1"},
        // a negative value that rounds to zero is zero: no sign
        Case{"#,0.00;-#,0.00", -0.001, "0.00"},
        Case{"0.00", -0.004, "0.00"},
        // quantity masks: the negative section leaves out a zero units digit
        Case{"#0.00;-#.00", 0.5, "0.50"},
        Case{"#0.00;-#.00", -0.5, "-.50"},
        Case{"#0.00;-#.00", -12.345, "-12.35"},
        Case{"#0.00;-#.00", 0, "0.00"},
        Case{"#0;-#0", 0, "0"},
        Case{"#;-#", 0, ""},
        Case{"#;-#", 0.4, ""},
        Case{"#;-#", -3, "-3"},
        Case{"#;-#", 1234567, "1234567"},
        // currency symbols are literal text; "#" as the symbol is a placeholder
        Case{"￥,0.00;￥-,0.00", 1234.5, "￥1,234.50"},
        Case{"￥,0.00;￥-,0.00", -1234.5, "￥-1,234.50"},
        Case{"￥,0.00;-￥,0.00", -5, "-￥5.00"},
        Case{"##,0.00;-##,0.00", 5, "5.00"},
        // percent is literal: the value is not scaled
        Case{"0.00%;-0.00%", 5, "5.00%"},
        Case{"0.00%", 12.345, "12.35%"},
        // optional decimals and the point
        Case{"0.####", 1.5, "1.5"},
        Case{"0.####", 2, "2"},
        Case{"0.####", 0.123456, "0.1235"},
        Case{"0.0#", 1, "1.0"},
        Case{"#.##", 0.25, ".25"},
        Case{".00", 12.5, "12.50"},
        // one section for everything: the sign comes first
        Case{"0.0000", -0.12345, "-0.1235"},
        Case{"0.0000;-0.0000", 0.13, "0.1300"},
        // zero section and empty sections
        Case{"0.00;(0.00);无", 0, "无"},
        Case{"0.00;(0.00);无", -0.001, "无"},
        Case{"0.00;(0.00);无", -3, "(3.00)"},
        Case{"0.00;;无", -3, "-3.00"},
        // padding zeros and literals between placeholders
        Case{"00000", 42, "00042"},
        Case{"0,000", 5, "0,005"},
        Case{"00-00", 1234, "12-34"},
        Case{"'共'0' 件'", 7, "共7 件"},
        Case{"\"N=\"0", 7, "N=7"},
        // large values keep 15 significant digits
        Case{"#,0", 123456789012345678.0, "123,456,789,012,346,000"},
        Case{"0.00", 1e-20, "0.00"}));

TEST(FormatFloat, EmptyMaskAndNonFinite)
{
    EXPECT_EQ(formatFloat(QString(), 1.25), QStringLiteral("1.25"));
    EXPECT_EQ(formatFloat(QStringLiteral("0.00"), std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(formatFloat(QStringLiteral("0.00"), -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

} // namespace
