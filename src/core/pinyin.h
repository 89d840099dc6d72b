#pragma once
// Pinyin initials for the mnemonic columns (names ending in _jm) that quick
// searches match: "商品a1" -> "SPA1".
#include <QByteArray>
#include <QString>

namespace velko {

namespace detail {
// Three bytes per character from U+4E00 to U+9FA5 (generated table).
extern const char kPinyinTable[];
} // namespace detail

inline constexpr char16_t kPinyinFirst = 0x4E00;
inline constexpr char16_t kPinyinLast = 0x9FA5;

// Initials of the first character of `ch`: the main initial, followed, when
// `firstOnly` is off, by the other initials of its readings ("乐" -> "l" or
// "ly"). A character outside U+4E00..U+9FA5, or one without a known reading,
// gives itself; the empty text gives the empty text.
QString getCharPy(const QString& ch, bool firstOnly);
// Every character of code 128 or above becomes its main initial; the rest
// stays; then a..z are upper-cased. Characters outside the table (full-width
// signs, characters beyond U+9FA5) pass unchanged.
QString getPyJm(const QString& text);
// The same for text in the Chinese Windows ANSI code page (GBK; decoded as
// its superset GB18030, or as the locale's encoding where that is missing).
QString getPyJmAnsi(const QByteArray& text);

} // namespace velko
