/*
 * Spells a decimal amount text in Chinese capital numerals. The text becomes a string of digits
 * whose last two are the decimals, and one pass from the left gives each nonzero digit its numeral
 * and the unit of its position, counted from the right. Nothing is kept between calls.
 */
#include "core/dxje.h"

#include <cmath>

namespace velko {
namespace {

// Positions 7, 11, 15 and so on, whose unit closes a group of four digits; 3 is left out because
// getDxJe writes 元 itself.
bool isSectionPosition(int p) { return p > 4 && (p + 1) % 4 == 0; }

} // namespace

QString getDxDigit(QChar c)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    if (c >= u'0' && c <= u'9') return QString(digits[c.unicode() - u'0']);
    return QString();
}

QString getDxUnit(int p)
{
    switch (p) {
    case 1: return QStringLiteral("分");
    case 2: return QStringLiteral("角");
    case 3: return QString();
    case 7: return QStringLiteral("万");
    case 11: return QStringLiteral("亿");
    case 15: return QStringLiteral("万亿");
    case 19: return QStringLiteral("亿亿");
    case 23: return QStringLiteral("万亿亿");
    case 27: return QStringLiteral("亿亿亿");
    default: break;
    }
    if (p < 4 || p > 30) return QString();
    switch (p % 4) {
    case 0: return QStringLiteral("拾");
    case 1: return QStringLiteral("佰");
    case 2: return QStringLiteral("仟");
    default: return QString();
    }
}

// Gives an empty string for malformed text, but empty text gives 零元整. Decimals past the second are
// cut: "12.349" reads as 12.34.
QString getDxJe(const QString& amountText)
{
    QString sign;
    QString text = amountText;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("负");
        text.remove(0, 1);
    }
    int points = 0;
    for (QChar c : text) {
        if (c == u'.') ++points;
        else if (c < u'0' || c > u'9') return QString();
    }
    if (points > 1) return QString();

    // R: the integer digits followed by exactly two decimal digits.
    QString r;
    if (text.size() < 4 && text.toDouble() < 1) {
        // Short texts below one ("0.5", ".57"): cents, truncated. The
        // rounding guards against 0.57 * 100 landing on 56.999...
        const double cents = std::floor(std::round(text.toDouble() * 100 * 1e6) / 1e6);
        r = QString::number(qint64(cents));
    } else {
        qsizetype lead = 0;
        while (lead < text.size() && text[lead] == u'0') ++lead;
        text.remove(0, lead);
        const qsizetype point = text.indexOf(u'.');
        if (point < 0) {
            r = text + QStringLiteral("00");
        } else {
            // An empty integer part ("00.5" -> ".5") still takes two decimals.
            const QString decimals = (text.mid(point + 1) + QStringLiteral("00")).left(2);
            r = text.left(point) + decimals;
        }
    }

    QString result;
    bool zeroPending = false;
    bool sectionOpen = true;
    const int n = int(r.size());
    for (int i = 0; i < n; ++i) {
        const int p = n - i;
        const QChar c = r[i];
        if (c != u'0') {
            // A run of zeros yields a single 零, and only once a nonzero digit follows: 1005 gives
            // 壹仟零伍元整.
            if (zeroPending) result += QStringLiteral("零");
            result += getDxDigit(c) + getDxUnit(p);
            zeroPending = false;
            sectionOpen = !isSectionPosition(p);
        } else {
            zeroPending = true;
            // A zero here still needs the unit when digits came before it in the group: 100000
            // gives 壹拾万元整. After an all-zero group it is skipped, so 100000000 gives 壹亿元整 without
            // 万.
            if (isSectionPosition(p) && sectionOpen) {
                result += getDxUnit(p);
                zeroPending = false;
                sectionOpen = false;
            }
        }
        // Written even when the ones digit is zero; dropping the pending zero keeps 零 out of the
        // decimals, so 10.50 gives 壹拾元伍角.
        if (p == 3) {
            result += QStringLiteral("元");
            zeroPending = false;
        }
    }
    if (r.endsWith(QStringLiteral("00"))) result += QStringLiteral("整");

    // A zero amount is 零元整 whatever its sign ("-0" is no debt).
    if (result.isEmpty() || result == QStringLiteral("整")) return QStringLiteral("零元整");
    return sign + result;
}

} // namespace velko
