/*
 * Maps Chinese characters to pinyin initials through a fixed table with three bytes per character,
 * padded with spaces. entryOf() does the range check and lookup for both getCharPy() and
 * getPyJm(), while getPyJmAnsi() only decodes its bytes and hands the text to getPyJm().
 */
#include "core/pinyin.h"

#include <QStringDecoder>

namespace velko {
namespace {

// The table entry of a character in range; nullptr when it has no reading.
const char* entryOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < kPinyinFirst || u > kPinyinLast) return nullptr;
    // U+4E02 is 2 past the first character, so its entry starts at byte 6.
    const char* e = detail::kPinyinTable + (u - kPinyinFirst) * 3;
    return e[0] == ' ' ? nullptr : e;
}

} // namespace

QString getCharPy(const QString& ch, bool firstOnly)
{
    if (ch.isEmpty()) return QString();
    const QChar c = ch.front();
    const char* e = entryOf(c);
    if (!e) return QString(c);
    QString out{QChar(e[0])};
    if (!firstOnly)
        for (int i = 1; i < 3 && e[i] != ' '; ++i) out += QChar(e[i]);
    return out;
}

QString getPyJm(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 128) {
            const char* e = entryOf(c);
            out += e ? QChar(e[0]) : c;
        } else {
            out += c;
        }
    }
    // Only ASCII letters change, 'a' (97) to 'A' (65) for instance; other characters keep their
    // code.
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return out;
}

QString getPyJmAnsi(const QByteArray& text)
{
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) return getPyJm(gbk.decode(text));
    QStringDecoder local(QStringDecoder::System);
    return getPyJm(local.decode(text));
}

} // namespace velko
