/*
 * Rewrites text one UTF-16 unit at a time: the three getSafeStr variants run one loop over a
 * shared table and differ only in the bit they pass, while withoutControlChars works by Unicode
 * category and ignores the table.
 */
#include "core/safestr.h"

#include <algorithm>

namespace velko {
namespace {

// Which routine replaces a character: bit 0 getSafeStr, bit 1
// getSafeStrKeepSign, bit 2 getSafeStrGgxh.
enum : unsigned { kAll = 1, kKeepSign = 2, kGgxh = 4 };

struct Rule {
    char16_t from;
    char16_t to; // 0: removed
    unsigned routines;
};

constexpr Rule kRules[] = {
    {u'\'', u'\u2018', kAll | kKeepSign | kGgxh},
    {u'?', u'\uFF1F', kAll | kKeepSign | kGgxh},
    {u'%', u'\uFF05', kAll | kKeepSign | kGgxh},
    {u'!', u'\uFF01', kAll | kKeepSign},
    {u'$', u'\uFFE5', kAll | kKeepSign},
    {u'&', u'\uFF06', kAll | kKeepSign},
    {u',', u'\uFF0C', kAll | kKeepSign},
    {u'(', u'\uFF08', kAll},
    {u')', u'\uFF09', kAll},
    {u'+', u'\uFF0B', kAll},
    {u'-', u'\uFF0D', kAll},
    {u'/', u'\uFF0F', kAll},
    {u'@', u'\uFF20', kAll | kKeepSign},
    {u'^', 0, kAll | kKeepSign},
    {u'~', u'\uFF5E', kAll | kKeepSign},
    {u'`', 0, kAll | kKeepSign | kGgxh},
    {u'"', u'\u201C', kAll | kKeepSign},
};

// One pass is the same as the table's steps in order: no replacement is
// itself a character of the table.
QString apply(const QString& text, unsigned routine)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const Rule* hit = nullptr;
        for (const Rule& r : kRules) {
            // A row counts only if it carries the caller's bit: '(' has kAll (1), so under
            // kKeepSign (2) the mask gives 0 and the bracket stays as typed.
            if (c.unicode() == r.from && (r.routines & routine)) {
                hit = &r;
                break;
            }
        }
        // A hit whose `to` is 0 takes neither branch, which is how "a^b" becomes "ab".
        if (!hit) out += c;
        else if (hit->to) out += QChar(hit->to);
    }
    return out;
}

} // namespace

QString getSafeStr(const QString& text) { return apply(text, kAll); }
QString getSafeStrKeepSign(const QString& text) { return apply(text, kKeepSign); }
QString getSafeStrGgxh(const QString& text) { return apply(text, kGgxh); }

QString withoutControlChars(const QString& text)
{
    // Other_Control also covers DEL and U+0080 to U+009F; surrogate halves have their own
    // category, so characters beyond U+FFFF survive whole.
    auto shown = [](QChar c) {
        return c.category() != QChar::Other_Control || c == u'\t' || c == u'\n' || c == u'\r';
    };
    // Text with nothing to drop, empty or null included, comes back as a shared copy without a new
    // buffer.
    if (std::all_of(text.cbegin(), text.cend(), shown))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (shown(c))
            out += c;
    return out;
}

} // namespace velko
