#pragma once
// What the .xlsx and the .xls writer share: the sheet name Excel accepts,
// date cells (serial day numbers with a date format) and column widths.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace velko::sheetcells {

// At most 31 characters, none of []:*?/\ ; "Sheet1" when nothing is left.
QString cleanSheetName(const QString& name);

// How a column shows its date cells.
enum class DateKind { None, Date, Minutes, Seconds };

// A valid QDate or QDateTime from 1900-03-01 on (the programs count the
// days before that differently, so earlier dates stay text).
bool isDateCell(const QVariant& v);
// Days since 1899-12-30, the time of day as the fraction.
double dateSerial(const QVariant& v);
// The date form of each of `width` columns: a date and time when any of its
// date cells has a time of day, with seconds when any has seconds.
QVector<DateKind> columnDateKinds(const QList<QVariantList>& rows, int width);
// The number format of a kind ("yyyy-mm-dd", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm:ss").
QByteArray dateFormat(DateKind kind);

// The text a cell shows: numbers in their plain form, dates in `kind`.
QString shownText(const QVariant& v, DateKind kind);

// Width in characters of each of `width` columns: the widest text it shows
// (a CJK character counts two) plus a margin, from 8 to 60; `given` (the
// widths on screen) where that is wider; at most 255.
QVector<double> columnWidths(const QStringList& header, const QList<QVariantList>& rows, const QVariantList& footer,
                             const QVector<DateKind>& kinds, const QList<double>& given, int width);

} // namespace velko::sheetcells
