/*
 * Turns decimal text into Chinese capital amounts and compares the results with tables of expected
 * strings, then checks the helpers for a single digit and for a place's unit. Both tables pass
 * UTF-8 literals through QString and compare as std::string. An empty expected string stands for
 * refused input, while an empty input reads as zero.
 */
#include "core/dxje.h"

#include <gtest/gtest.h>

using namespace velko;

namespace {

struct Case {
    const char* in;
    const char* out;
};

TEST(DxJe, AmountsInWords)
{
    const Case cases[] = {
        {"0", "零元整"},
        {"5", "伍元整"},
        {"10", "壹拾元整"},
        {"10.5", "壹拾元伍角"},
        {"15.3", "壹拾伍元叁角"},
        {"100.05", "壹佰元零伍分"},
        {"0.5", "伍角"},
        {"0.05", "零伍分"},
        {"0.55", "伍角伍分"},
        {"1.234", "壹元贰角叁分"},  // further decimals dropped, not rounded
        {"1.239", "壹元贰角叁分"},
        {"-1234.56", "负壹仟贰佰叁拾肆元伍角陆分"},
        {"100500", "壹拾万零伍佰元整"},
        {"100000000", "壹亿元整"},
        {"100000001", "壹亿零壹元整"},
        {"1000000000", "壹拾亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"110000", "壹拾壹万元整"},
        {"1000000", "壹佰万元整"},
        {"1001", "壹仟零壹元整"},
        {"1010.1", "壹仟零壹拾元壹角"},
        {"20.07", "贰拾元零柒分"},
        {"5.", "伍元整"},
        {"007", "柒元整"},
        {"", "零元整"},
        {".", "零元整"},
        {"0.00", "零元整"},
        {"-0.5", "负伍角"},
        // short texts below one: cents exactly, not 0.57 * 100 = 56.99...
        {".57", "伍角柒分"},
        {".29", "贰角玖分"},
        {".5", "伍角"},
        // an integer part of zeros only still reads its decimals as 角 and 分
        {"00.5", "伍角"},
        {"000.05", "零伍分"},
        // a zero amount carries no sign
        {"-0", "零元整"},
        {"-0.00", "零元整"},
        {"-", "零元整"},
        // anything but digits, one point and a leading minus
        {"12,345.00", ""},
        {"12a", ""},
        {"1.2.3", ""},
        {" 5", ""},
        {"--5", ""},
        {"+5", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getDxJe(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << "input \"" << c.in << "\"";
    }
}

TEST(DxJe, DigitsAndUnits)
{
    EXPECT_EQ(getDxDigit(u'0'), QStringLiteral("零"));
    EXPECT_EQ(getDxDigit(u'9'), QStringLiteral("玖"));
    EXPECT_EQ(getDxDigit(u'.'), QString());
    // Places count from the right, starting at the cents. In 1234.56 the 6 is place 1 (分), the 5
    // place 2 (角), the 4 place 3 with no unit of its own, and the 1 place 6 (仟). Places 0 and 31
    // lie outside the range and also give an empty text.
    const Case units[] = {{"1", "分"}, {"2", "角"}, {"3", ""}, {"4", "拾"}, {"5", "佰"}, {"6", "仟"},
                          {"7", "万"}, {"8", "拾"}, {"11", "亿"}, {"15", "万亿"}, {"19", "亿亿"},
                          {"23", "万亿亿"}, {"27", "亿亿亿"}, {"28", "拾"}, {"29", "佰"}, {"30", "仟"},
                          {"31", ""}, {"0", ""}};
    for (const Case& c : units)
        EXPECT_EQ(getDxUnit(QString::fromUtf8(c.in).toInt()).toStdString(), std::string(c.out)) << c.in;
}

} // namespace
