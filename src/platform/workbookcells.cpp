/*
 * Turns cell values into what a workbook writer puts out: a sheet name, date serials with a
 * display form for the column, shown text and column widths. The date functions read their value
 * through dateTimeOf, so test, serial and text agree on one clock reading. The kinds from
 * columnDateKinds are needed before columnWidths, which measures each row cell as shownText would
 * show it. No state is kept between calls.
 */
#include "platform/workbookcells.h"
#include "platform/numtext.h"
#include "platform/variantnum.h"
#include "platform/textcut.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace velko::sheetcells {

QString cleanSheetName(const QString& name)
{
    QString s = name;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    s.replace(bad, QStringLiteral("_"));
    // Cutting comes before trimming, so a space that ends up last after the cut goes too.
    s = cutText(s, 31).trimmed();
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

namespace {

// The date and the clock time of a cell, apart from any time zone.
QDateTime dateTimeOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Relabels the clock reading as UTC without converting it: 14:30 local stays 14:30, and no
        // daylight saving gap can make it invalid.
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    // Other types give an invalid value, which isDateCell reports as false.
    return {};
}

int displayWidth(const QString& s)
{
    int w = 0;
    // Units from 0x2E80 up count two, so "A" and one CJK character give 3.
    for (const QChar ch : s)
        w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

} // namespace

bool isDateCell(const QVariant& v)
{
    const QDateTime dt = dateTimeOf(v);
    return dt.isValid() && dt.date() >= QDate(1900, 3, 1);
}

double dateSerial(const QVariant& v)
{
    const QDateTime dt = dateTimeOf(v);
    const QTime t = dt.time();
    // Whole seconds only, as the integer division drops milliseconds. 1900-03-01 18:00 gives 61 +
    // 64800 / 86400 = 61.75.
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + (t.msecsSinceStartOfDay() / 1000) / 86400.0;
}

QVector<DateKind> columnDateKinds(const QList<QVariantList>& rows, int width)
{
    QVector<DateKind> kinds(width, DateKind::None);
    for (const QVariantList& line : rows) {
        for (int c = 0; c < line.size() && c < width; ++c) {
            const QVariant& v = line.at(c);
            if (!isDateCell(v))
                continue;
            DateKind k = DateKind::Date;
            // A QDateTime counts as having a time even at midnight; a plain QDate asks for no more
            // than Date.
            if (v.typeId() == QMetaType::QDateTime) {
                const QTime t = dateTimeOf(v).time();
                k = t.second() ? DateKind::Seconds : DateKind::Minutes;
            }
            // Relies on DateKind being declared from least to most detail; reordering it would
            // break the maximum.
            kinds[c] = std::max(kinds[c], k);
        }
    }
    return kinds;
}

QByteArray dateFormat(DateKind kind)
{
    switch (kind) {
    case DateKind::Minutes: return QByteArrayLiteral("yyyy-mm-dd hh:mm");
    case DateKind::Seconds: return QByteArrayLiteral("yyyy-mm-dd hh:mm:ss");
    default: return QByteArrayLiteral("yyyy-mm-dd");
    }
}

QString shownText(const QVariant& v, DateKind kind)
{
    if (isNumericVariant(v))
        return numText(v.toDouble());
    if (kind != DateKind::None && isDateCell(v)) {
        const QDateTime dt = dateTimeOf(v);
        switch (kind) {
        case DateKind::Minutes: return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        case DateKind::Seconds: return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default: return dt.toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    return v.toString();
}

QVector<double> columnWidths(const QStringList& header, const QList<QVariantList>& rows, const QVariantList& footer,
                             const QVector<DateKind>& kinds, const QList<double>& given, int width)
{
    QVector<int> chars(width, 0);
    auto take = [&](int c, const QString& text) { chars[c] = std::max(chars[c], displayWidth(text)); };
    for (int c = 0; c < header.size() && c < width; ++c)
        take(c, header.at(c));
    for (const QVariantList& line : rows)
        for (int c = 0; c < line.size() && c < width; ++c)
            take(c, shownText(line.at(c), kinds.value(c)));
    // Footer cells are measured without a date kind, so a date there counts as its plain QVariant
    // text.
    for (int c = 0; c < footer.size() && c < width; ++c)
        take(c, shownText(footer.at(c), DateKind::None));
    QVector<double> out(width);
    // With 3 characters the width is 5, raised to 8; with 70 it is 72, lowered to 60. A given
    // width of 80 then wins over the 60, and a missing one counts as 0.
    for (int c = 0; c < width; ++c)
        out[c] = std::min(255.0, std::max(double(std::clamp(chars[c] + 2, 8, 60)), given.value(c)));
    return out;
}

} // namespace velko::sheetcells
