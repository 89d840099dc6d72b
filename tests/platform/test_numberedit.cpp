// Number boxes typed into key by key: only plain numbers within the box's
// range and decimals get in, and the value read is the one shown.
#include "platform/numberedit.h"
#include "platform/numtext.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace velko;

TEST(NumberEdit, KeysThatLeaveNoPlainNumberAreRefused)
{
    const struct {
        double bottom, top;
        int decimals;
        const char* typed;
        const char* shown;
    } cases[] = {
        {0, 99, 4, "0.95", "0.95"},
        {0, 99, 4, "1e309", "13"},   // the exponent refused, then 130 is beyond the top
        {0, 99, 4, "12.34567", "12.3456"},
        {0, 99, 4, "-5", "5"},       // no minus below a bottom of 0
        {0, 99, 4, ".5", ".5"},
        {0, 99, 4, " 7", "7"},
        {0, 99, 4, "+7", "7"},
        {-1e15, 1e15, 2, "-3.5", "-3.5"},
        {-1e15, 1e15, 2, "-", "-"},
        {-1e15, 1e15, 2, "1,000.125", "1000.12"},
        {-1e15, 1e15, 2, "2.5e+31", "2.53"},
        {-1e15, 1e15, 0, "7.5", "75"},     // no point without decimals
        {0, 1e12, 8, "1E3", "13"},
        {0, 1e12, 8, "inf", ""},
        {0, 1e12, 8, "\u0661\u0662", ""}, // digits of another script
    };
    for (const auto& c : cases) {
        QLineEdit e;
        setPlainNumberEdit(&e, c.bottom, c.top, c.decimals);
        // Keys where the test library has them, other characters as pasted.
        for (QChar ch : QString::fromUtf8(c.typed))
            ch.unicode() < 0x80 ? QTest::keyClick(&e, char(ch.unicode())) : e.insert(QString(ch));
        EXPECT_EQ(e.text().toStdString(), c.shown) << c.typed;
        bool digits = false;
        for (QChar ch : e.text())
            digits = digits || (ch >= u'0' && ch <= u'9');
        EXPECT_DOUBLE_EQ(plainNumberValue(e.text()), digits ? e.text().toDouble() : 0) << c.typed;
    }
}

TEST(NumberEdit, ACallAgainChangesTheRuleInPlace)
{
    QLineEdit e;
    setPlainNumberEdit(&e, -10, 10, 2);
    const QValidator* first = e.validator();
    setPlainNumberEdit(&e, 0, 10, 0);
    EXPECT_EQ(e.validator(), first);
    EXPECT_EQ(e.findChildren<QValidator*>().size(), 1);
    QTest::keyClicks(&e, "-1.5");
    EXPECT_EQ(e.text().toStdString(), "1"); // no minus, no point, 15 beyond the top
}

TEST(PlainNumber, OnlyPlainTextHasAValue)
{
    const struct {
        const char* text;
        double v;
    } cases[] = {{"12.5", 12.5}, {"-3", -3}, {"0.", 0}, {".25", 0.25}, {"", 0}, {"-", 0}, {"1e3", 0},
                 {"1,000", 0}, {" 5", 0}, {"+5", 0}, {"1.2.3", 0}, {"5-", 0}, {"inf", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(plainNumberValue(QString::fromLatin1(c.text)), c.v) << c.text;
}
