/*
 * Checks three character-replacing routines against one shared table, then against the printable
 * ASCII characters outside it, and last on whole texts. The table feeds the first two tests, so a
 * row added to it gains a replacement check and leaves the pass-through check by itself.
 */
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

QString utf8(const char* s) { return QString::fromUtf8(s); }

TEST(SafeStr, ReplacementTableCharacterByCharacter)
{
    for (const Row& r : kTable) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(getSafeStr(utf8(r.in)), utf8(r.safe));
        EXPECT_EQ(getSafeStrKeepSign(utf8(r.in)), utf8(r.keepSign));
        EXPECT_EQ(getSafeStrGgxh(utf8(r.in)), utf8(r.ggxh));
    }
}

TEST(SafeStr, OtherCharactersPassUnchanged)
{
    QString touched;
    for (const Row& r : kTable) touched += utf8(r.in);
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        const QString s(QChar{c});
        // Characters with a table row are skipped, since at least one routine may change them.
        if (touched.contains(s)) continue;
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(getSafeStr(s), s);
        EXPECT_EQ(getSafeStrKeepSign(s), s);
        EXPECT_EQ(getSafeStrGgxh(s), s);
    }
    // Replacements are left alone, so a second pass changes nothing.
    const QString mixed = utf8("商品*#;_[]\\ =<>{}|‘？％（）＋－“ 中文ÄÖ");
    EXPECT_EQ(getSafeStr(mixed), mixed);
    // Running the result through again proves that no replacement is itself an input to be
    // replaced: ' becomes ‘, and ‘ stays.
    EXPECT_EQ(getSafeStr(getSafeStr(utf8("a'b?c%d!e$f&g,h(i)j+k-l/m@n^o~p`q\"r"))),
              getSafeStr(utf8("a'b?c%d!e$f&g,h(i)j+k-l/m@n^o~p`q\"r")));
    // QString compares null and empty as equal, so either result passes.
    EXPECT_EQ(getSafeStr(QString()), QString());
}

TEST(SafeStr, WholeTexts)
{
    EXPECT_EQ(getSafeStr(utf8("O'Brien (A-1)")), utf8("O‘Brien （A－1）"));
    EXPECT_EQ(getSafeStrKeepSign(utf8("O'Brien (A-1)")), utf8("O‘Brien (A-1)"));
    EXPECT_EQ(getSafeStrGgxh(utf8("O'Brien (A-1)")), utf8("O‘Brien (A-1)"));
    EXPECT_EQ(getSafeStrGgxh(utf8("12,5$ 50%")), utf8("12,5$ 50％"));
    EXPECT_EQ(getSafeStr(utf8("x' or '1'='1")), utf8("x‘ or ‘1‘=‘1"));
    // Removed characters leave no gap, even when doubled: a^^b``c shrinks from seven characters to
    // three.
    EXPECT_EQ(getSafeStrKeepSign(utf8("a^^b``c")), utf8("abc"));
}

} // namespace
