#include "core/safestr.h"

#include <gtest/gtest.h>

using namespace velko;

namespace {

struct Row {
    const char* in;
    const char* safe;     // getSafeStr
    const char* keepSign; // getSafeStrKeepSign
    const char* ggxh;     // getSafeStrGgxh
};

// Every character the routines touch, one row each ("" means removed).
const Row kTable[] = {
    {"'", "‘", "‘", "‘"},
    {"?", "？", "？", "？"},
    {"%", "％", "％", "％"},
    {"!", "！", "！", "!"},
    {"$", "￥", "￥", "$"},
    {"&", "＆", "＆", "&"},
    {",", "，", "，", ","},
    {"(", "（", "(", "("},
    {")", "）", ")", ")"},
    {"+", "＋", "+", "+"},
    {"-", "－", "-", "-"},
    {"/", "／", "/", "/"},
    {"@", "＠", "＠", "@"},
    {"^", "", "", "^"},
    {"~", "～", "～", "~"},
    {"`", "", "", ""},
    {"\"", "“", "“", "\""},
};

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(SafeStr, ReplacementTableCharacterByCharacter)
{
    for (const Row& r : kTable) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(getSafeStr(u(r.in)), u(r.safe));
        EXPECT_EQ(getSafeStrKeepSign(u(r.in)), u(r.keepSign));
        EXPECT_EQ(getSafeStrGgxh(u(r.in)), u(r.ggxh));
    }
}

TEST(SafeStr, OtherCharactersPassUnchanged)
{
    QString touched;
    for (const Row& r : kTable) touched += u(r.in);
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        const QString s(QChar{c});
        if (touched.contains(s)) continue;
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(getSafeStr(s), s);
        EXPECT_EQ(getSafeStrKeepSign(s), s);
        EXPECT_EQ(getSafeStrGgxh(s), s);
    }
    // Replacements are left alone, so a second pass changes nothing.
    const QString mixed = u("商品*#;_[]\\ =<>{}|‘？％（）＋－“ 中文ÄÖ");
    EXPECT_EQ(getSafeStr(mixed), mixed);
    EXPECT_EQ(getSafeStr(getSafeStr(u("a'b?c%d!e$f&g,h(i)j+k-l/m@n^o~p`q\"r"))),
              getSafeStr(u("a'b?c%d!e$f&g,h(i)j+k-l/m@n^o~p`q\"r")));
    EXPECT_EQ(getSafeStr(QString()), QString());
}

TEST(SafeStr, WholeTexts)
{
    EXPECT_EQ(getSafeStr(u("O'Brien (A-1)")), u("O‘Brien （A－1）"));
    EXPECT_EQ(getSafeStrKeepSign(u("O'Brien (A-1)")), u("O‘Brien (A-1)"));
    EXPECT_EQ(getSafeStrGgxh(u("O'Brien (A-1)")), u("O‘Brien (A-1)"));
    EXPECT_EQ(getSafeStrGgxh(u("12,5$ 50%")), u("12,5$ 50％"));
    EXPECT_EQ(getSafeStr(u("x' or '1'='1")), u("x‘ or ‘1‘=‘1"));
    EXPECT_EQ(getSafeStrKeepSign(u("a^^b``c")), u("abc"));
}

} // namespace
