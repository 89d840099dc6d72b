/*
 * Formats a number by a mask in three steps. The mask is cut into sections, each parsed into
 * tokens with counts of its digit placeholders; the value is rounded as decimal text to the places
 * its section asks for; then the tokens are walked and filled from those digits. The sign is
 * handled apart, since the digits come from the absolute value.
 */
#include "formatfloat.h"

#include <QStringList>
#include <cmath>

namespace velko {
namespace {

enum class Tok { Zero, Hash, Point, Comma, Literal };

struct Token {
    Tok kind;
    QString text; // Literal only
};

struct Section {
    QList<Token> tokens;
    int intDigits = 0;     // placeholders before the first point
    int firstIntZero = -1; // index among them of the first '0'
    int fracDigits = 0;    // placeholders after the first point
    int lastFracZero = -1; // index among them of the last '0'
    bool thousands = false;
    bool empty = true;
};

// Cuts at semicolons outside quotes. The quote characters stay in the pieces, because
// parseSection() needs them to tell literals from placeholders. The list has at least one entry,
// so formatFloat() can use section 0 unchecked.
QStringList splitSections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

Section parseSection(const QString& text)
{
    Section s;
    s.empty = text.isEmpty();
    bool afterPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // An unclosed quote takes the rest of the section as literal text.
            qsizetype end = text.indexOf(c, i + 1);
            if (end < 0) end = text.size();
            s.tokens.append({Tok::Literal, text.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == u'0' || c == u'#') {
            const Tok k = c == u'0' ? Tok::Zero : Tok::Hash;
            s.tokens.append({k, {}});
            if (afterPoint) {
                if (k == Tok::Zero) s.lastFracZero = s.fracDigits;
                ++s.fracDigits;
            } else {
                // For "#,##0.0#" the parse ends with intDigits 4, firstIntZero 3, fracDigits 2 and
                // lastFracZero 0.
                if (k == Tok::Zero && s.firstIntZero < 0) s.firstIntZero = s.intDigits;
                ++s.intDigits;
            }
        } else if (c == u'.') {
            // Only the first point places the decimals; later ones vanish.
            if (!afterPoint) s.tokens.append({Tok::Point, {}});
            afterPoint = true;
        } else if (c == u',') {
            s.thousands = true;
        } else {
            if (!s.tokens.isEmpty() && s.tokens.last().kind == Tok::Literal)
                s.tokens.last().text += c;
            else
                s.tokens.append({Tok::Literal, QString(c)});
        }
    }
    return s;
}

struct Digits {
    QString intPart;  // no leading zeros; empty for a zero integer part
    QString fracPart; // exactly the requested number of digits
    bool isZero() const
    {
        if (!intPart.isEmpty()) return false;
        for (QChar c : fracPart)
            if (c != u'0') return false;
        return true;
    }
};

// |value| rounded to `decimals` places on its 15 significant digits, halves up.
Digits roundDigits(double value, int decimals)
{
    Digits d;
    const double a = std::fabs(value);
    QString digits;
    int pointPos = 0; // digits before the decimal point
    if (a != 0.0) {
        // Fifteen digits hide the binary error: 2.675 is stored slightly below that value but
        // prints as 2.67500000000000, so at two places "267" is kept, the 5 after it rounds up and
        // the result is 2.68.
        const QString e = QString::number(a, 'e', 14); // d.dddddddddddddde+XX
        const qsizetype ePos = e.indexOf(u'e');
        digits = e.left(ePos).remove(u'.');
        pointPos = e.mid(ePos + 1).toInt() + 1;
        const int keep = pointPos + decimals;
        // Even the first digit lies below the place that decides the rounding, so the result is
        // zero: 0.001 at one place has pointPos -2 and keep -1. With keep 0 the first digit can
        // still round up, and 0.06 becomes 0.1.
        if (keep < 0) {
            digits.clear();
        } else if (keep < digits.size()) {
            const bool up = digits[keep] >= u'5';
            digits.truncate(keep);
            if (up) {
                int i = keep - 1;
                while (i >= 0 && digits[i] == u'9') {
                    digits[i] = u'0';
                    --i;
                }
                if (i >= 0) {
                    digits[i] = QChar(digits[i].unicode() + 1);
                } else {
                    // The kept digits were all nines, so the number grows by a place: 9.995 at two
                    // places goes from "999" to "1000" with pointPos 2, giving 10.00.
                    digits.prepend(u'1');
                    ++pointPos;
                }
            }
        }
    }
    for (int i = 0; i < pointPos; ++i)
        d.intPart += i < digits.size() ? digits[i] : QChar(u'0');
    for (int j = 0; j < decimals; ++j) {
        const int idx = pointPos + j;
        // A negative index is a zero between the point and the first digit, as in 0.05.
        d.fracPart += (idx >= 0 && idx < digits.size()) ? digits[idx] : QChar(u'0');
    }
    qsizetype lead = 0;
    while (lead < d.intPart.size() && d.intPart[lead] == u'0') ++lead;
    d.intPart.remove(0, lead);
    return d;
}

QString render(const Section& s, const Digits& d)
{
    QString intStr = d.intPart;
    const int minInt = s.firstIntZero >= 0 ? s.intDigits - s.firstIntZero : 0;
    while (intStr.size() < minInt) intStr.prepend(u'0');
    const int len = int(intStr.size());

    // Decimals show up to the last '0' of the mask, and further only as far as a nonzero digit:
    // under "0.0##" 1.5 stays "1.5" and 1.25 becomes "1.25".
    int shownFrac = s.lastFracZero + 1;
    for (int j = int(d.fracPart.size()) - 1; j >= shownFrac; --j) {
        if (d.fracPart[j] != u'0') {
            shownFrac = j + 1;
            break;
        }
    }

    QString out;
    // Emits the integer digit at `pos` (0 = units) with the group separator after it.
    auto putDigit = [&](int pos) {
        out += intStr[len - 1 - pos];
        if (s.thousands && pos > 0 && pos % 3 == 0) out += u',';
    };
    auto putAllInt = [&] {
        for (int pos = len - 1; pos >= 0; --pos) putDigit(pos);
    };

    int intSeen = 0, fracSeen = 0;
    // Without an integer placeholder in the mask, the integer part is written in full at the point
    // instead.
    bool afterPoint = false, intDone = s.intDigits > 0;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Tok::Literal:
            out += t.text;
            break;
        case Tok::Point:
            if (!intDone) {
                putAllInt();
                intDone = true;
            }
            if (shownFrac > 0) out += u'.';
            afterPoint = true;
            break;
        case Tok::Zero:
        case Tok::Hash:
            if (afterPoint) {
                if (fracSeen < shownFrac) out += d.fracPart[fracSeen];
                ++fracSeen;
            } else {
                const int pos = s.intDigits - 1 - intSeen;
                // The first placeholder also takes the digits that are too many for the mask:
                // 12345 under "00-00" gives "123-45".
                if (intSeen == 0) {
                    for (int p = len - 1; p >= pos; --p) putDigit(p);
                } else if (pos < len) {
                    putDigit(pos);
                }
                ++intSeen;
            }
            break;
        case Tok::Comma:
            break;
        }
    }
    return out;
}

} // namespace

QString formatFloat(const QString& mask, double value)
{
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (mask.isEmpty()) return QString::number(value, 'g', 15);

    const QStringList texts = splitSections(mask);
    QList<Section> sections;
    for (const QString& t : texts) sections.append(parseSection(t));
    auto has = [&](int i) { return i < sections.size() && !sections[i].empty; };

    int pick = 0;
    if (value < 0 && has(1)) pick = 1;
    else if (value == 0 && has(2)) pick = 2;

    Digits d = roundDigits(value, sections[pick].fracDigits);
    bool negative = value < 0;
    // A value that rounds to zero loses its sign and moves to the zero or positive section, whose
    // own number of decimals applies: -0.004 under "#,0.00;-#,0.00" gives "0.00".
    if (d.isZero()) {
        negative = false;
        const int zeroPick = has(2) ? 2 : 0;
        if (zeroPick != pick) {
            pick = zeroPick;
            d = roundDigits(0.0, sections[pick].fracDigits);
        }
    }
    QString out = render(sections[pick], d);
    // A negative section writes its own sign, so only the positive one gets a "-" in front.
    if (negative && pick == 0) out.prepend(u'-');
    return out;
}

} // namespace velko
