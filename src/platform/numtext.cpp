/*
 * Turns numbers and field values into text and reads typed number text back. variantText sends
 * floating values through numText, so both write a number alike, and plainNumberValue lets
 * isPlainNumber refuse a text before it is converted. No function keeps state between calls.
 */
#include "platform/numtext.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

namespace velko {

QString numText(double v)
{
    if (!std::isfinite(v) || v == 0)
        return QStringLiteral("0");
    // Every digit a double holds, without an exponent: 1309 × 999999999999 is
    // 1308999999998691, not 1.30899999999869e+15.
    if (std::fabs(v) >= 1e15)
        return QString::number(v, 'f', QLocale::FloatingPointShortest);
    QString s = QString::number(v, 'g', 15);
    // 'g' turns to an exponent below 0.0001: 0.00001 comes as "1e-05". Written again with 15
    // decimals it is "0.000010000000000", and the trimming leaves "0.00001".
    if (s.contains(QLatin1Char('e')) && std::fabs(v) < 1e15) {
        s = QString::number(v, 'f', 15);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        // -1e-20 has no digit left at 15 decimals and would end as "-0".
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
    }
    return s;
}

bool isPlainNumber(const QString& s)
{
    bool point = false, digit = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else if (!(c == u'-' && i == 0))
            return false;
    }
    return digit;
}

double plainNumberValue(const QString& s)
{
    if (!isPlainNumber(s))
        return 0;
    // Digits beyond a double's range convert to infinity, which gives 0 here.
    const double d = s.toDouble();
    return std::isfinite(d) ? d : 0.0;
}

QString variantText(const QVariant& v, bool isBit)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (isBit) {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("True");
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("False");
            // Text such as "1" counts by its value; text that is no number reads as False.
            bool ok = false;
            const double d = s.toDouble(&ok);
            return ok && std::isfinite(d) && d != 0 ? QStringLiteral("True") : QStringLiteral("False");
        }
        return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

} // namespace velko
