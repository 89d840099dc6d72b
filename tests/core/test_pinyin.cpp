#include "core/pinyin.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace velko;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(Pinyin, MixedText)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"默认员工", "MRYG"},
        {"商品a1", "SPA1"},
        {"张三 (Z-3)", "ZS (Z-3)"},
        {"中国银行2024年", "ZGYX2024N"},
        // the common reading of a character with several comes first
        {"长城", "CC"},
        {"傀儡", "KL"},
        {"abcXYZ_09 ,.;'", "ABCXYZ_09 ,.;'"},
        {"", ""},
        // outside the table: full-width signs and letters, 〇, Latin-1, beyond U+9FA5
        {"（商）", "（S）"},
        {"ａ仓", "ａC"},
        {"〇库", "〇K"},
        {"é单", "éD"},
        {"\xe9\xbe\xa6\xe9\xbe\xa5", "\xe9\xbe\xa6Y"}, // U+9FA6 stays, U+9FA5 is the last entry
        {"𠀀品", "𠀀P"},                                 // a character beyond the basic plane
        // a character of the range without a known reading stays as it is
        {"兙仓", "兙C"},
    };
    for (const auto& c : cases) EXPECT_EQ(getPyJm(u(c.in)), u(c.out)) << c.in;
}

TEST(Pinyin, CharPyAllReadings)
{
    EXPECT_EQ(getCharPy(u("乐"), true), u("l"));
    EXPECT_EQ(getCharPy(u("乐"), false), u("ly"));
    EXPECT_EQ(getCharPy(u("重"), false), u("zct"));
    EXPECT_EQ(getCharPy(u("长"), false), u("cz")); // cháng before zhǎng
    EXPECT_EQ(getCharPy(u("商"), false), u("s"));
    EXPECT_EQ(getCharPy(u("商品"), true), u("s")); // only the first character counts
    EXPECT_EQ(getCharPy(u("一"), true), u("y"));   // first entry of the table
    EXPECT_EQ(getCharPy(u("A"), true), u("A"));
    EXPECT_EQ(getCharPy(u("％"), false), u("％"));
    EXPECT_EQ(getCharPy(QString(), false), QString());
}

TEST(Pinyin, TableHoldsOnlyInitialLetters)
{
    int withReading = 0;
    for (char16_t c = kPinyinFirst; c <= kPinyinLast; ++c) {
        const QString all = getCharPy(QString(QChar(c)), false);
        if (all == QString(QChar(c))) continue;
        ++withReading;
        ASSERT_GE(all.size(), 1);
        ASSERT_LE(all.size(), 3);
        for (QChar l : all) {
            ASSERT_TRUE(l >= u'a' && l <= u'z' && l != u'i' && l != u'u' && l != u'v') << int(c);
        }
        ASSERT_EQ(getCharPy(QString(QChar(c)), true), all.left(1));
    }
    EXPECT_GT(withReading, 20800);
}

TEST(Pinyin, AnsiText)
{
    if (!QStringDecoder("GB18030").isValid()) GTEST_SKIP() << "no GB18030 codec in this Qt";
    EXPECT_EQ(getPyJmAnsi(QByteArray("\xC9\xCC\xC6\xB7" "a1")), u("SPA1")); // 商品a1 in GBK
}

} // namespace
