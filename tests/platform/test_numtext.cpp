/*
 * Pins down how numbers and field values become text and how text is shortened, by comparing
 * results with exact strings. The number and cut cases run from tables and print the failing
 * input, so a case can be added as one row. The tests share no state and can run in any order.
 */
#include "platform/numtext.h"
#include "platform/textcut.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace velko;

TEST(NumText, OneFormForEveryNumber)
{
    // No exponent is expected at either end, 1e-9 or 1e20. 0.1 + 0.2 is stored as about
    // 0.30000000000000004 yet must read 0.3, while 1e15 + 0.5 must keep its half. Minus zero and
    // -1e-17 lose their sign. The second product is exactly 999999899990000001, but doubles there
    // lie 128 apart, so it is stored ending in 0.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {12, "12"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {-3.25, "-3.25"},
        {1234567.891, "1234567.891"},
        {1e-5, "0.00001"},
        {1e-9, "0.000000001"},
        {-1e-17, "0"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1000000000000000"},
        {-1e15, "-1000000000000000"},
        // 1309 × 999999999999 and 9999999 × 99999999999: all their digits a double keeps.
        {1309 * 999999999999.0, "1308999999998691"},
        {9999999 * 99999999999.0, "999999899990000000"},
        {1e20, "100000000000000000000"},
        {1e15 + 0.5, "1000000000000000.5"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numText(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(CutText, NeverBetweenTheTwoHalvesOfACharacter)
{
    const QString face = QStringLiteral("\U0001F600"); // two code units
    // n counts UTF-16 units. A cut at 3 in ab plus face would leave half a pair, so ab remains; at
    // 4 the pair fits.
    const struct {
        QString text;
        int n;
        QString cut;
    } cases[] = {
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("ab") + face, 3, QStringLiteral("ab")},
        {QStringLiteral("ab") + face, 4, QStringLiteral("ab") + face},
        {face + QStringLiteral("x"), 1, QString()},
        {face + face, 3, face},
        {QStringLiteral("汉字"), 1, QStringLiteral("汉")},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutText(c.text, c.n), c.cut) << c.text.toStdString() << " " << c.n;
}

TEST(VariantText, FieldValuesAsText)
{
    EXPECT_EQ(variantText(QVariant()), "");
    // A null value that still carries the type double gives empty text, not 0.
    EXPECT_EQ(variantText(QVariant(QMetaType::fromType<double>())), "");
    EXPECT_EQ(variantText(2.50), "2.5");
    EXPECT_EQ(variantText(qint64(7)), "7");
    EXPECT_EQ(variantText(true), "True");
    EXPECT_EQ(variantText(QStringLiteral("文字")), QStringLiteral("文字"));
    // Bit fields read as the old engine's yes/no texts, whatever they hold.
    for (const auto& [value, text] : {std::pair<QVariant, const char*>{1, "True"},
                                      {0, "False"},
                                      {QStringLiteral("-1"), "True"},
                                      {QStringLiteral(" TRUE "), "True"},
                                      {QStringLiteral("false"), "False"},
                                      {QStringLiteral("abc"), "False"}})
        EXPECT_EQ(variantText(value, true), QString::fromLatin1(text)) << value.toString().toStdString();
}
