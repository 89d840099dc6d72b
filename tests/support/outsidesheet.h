/*
 * Checks a written workbook with an independent reader. readOutsideSheet runs an embedded Python
 * script that prints the first sheet as JSON, then turns that output into an OutsideSheet of
 * column widths and rows of cells. A failed run comes back as a filled `error` with no rows, so
 * callers look at that first.
 */
#pragma once
// The first sheet of an .xls or .xlsx as another program reads it: python3
// with xlrd (.xls) or openpyxl (.xlsx), both from scripts/deps (Debian's
// python, whose modules these are, not whatever python3 comes first).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVector>

namespace velko::test {

// `text` is filled for texts and dates and `number` for numbers; the one that does not apply keeps
// its empty or zero value. The member order matters, because readOutsideSheet fills the struct by
// position.
struct OutsideCell {
    QString type; // "text", "number", "date" or "empty"
    QString text; // a text, a date as yyyy-MM-ddTHH:mm:ss
    double number = 0;
    QString format; // the cell's number format
    bool bold = false;
};

struct OutsideSheet {
    QString error;           // empty when read
    QVector<double> widths;  // per column in characters; -1 where the file sets none
    QVector<QVector<OutsideCell>> rows;
    // A row or column outside the sheet gives a default cell, whose type is an empty string and
    // not "empty".
    OutsideCell cell(int r, int c) const { return rows.value(r).value(c); }
};

inline OutsideSheet readOutsideSheet(const QString& path)
{
    // An .xls stores widths in 1/256 of a character, so 2560 becomes 10. In an .xlsx one width
    // entry can span several columns: min 2 and max 4 set indexes 1 to 3. A font weight of 700 or
    // more counts as bold in an .xls. The .xlsx is loaded without cached results, so a formula
    // cell arrives as its formula text.
    static const char* script = R"PY(
import json, sys
p = sys.argv[1]
out = {"widths": [], "rows": []}
if p.lower().endswith(".xls"):
    import xlrd
    b = xlrd.open_workbook(p, formatting_info=True)
    s = b.sheet_by_index(0)
    for c in range(s.ncols):
        ci = s.colinfo_map.get(c)
        out["widths"].append(ci.width / 256.0 if ci else -1)
    for r in range(s.nrows):
        row = []
        for c in range(s.ncols):
            cell = s.cell(r, c)
            xf = b.xf_list[cell.xf_index]
            d = {"fmt": b.format_map[xf.format_key].format_str, "bold": b.font_list[xf.font_index].weight >= 700}
            if cell.ctype == xlrd.XL_CELL_DATE:
                d.update(t="date", v=xlrd.xldate.xldate_as_datetime(cell.value, b.datemode).isoformat())
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                d.update(t="number", n=cell.value)
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                d.update(t="text", v=cell.value)
            else:
                d.update(t="empty")
            row.append(d)
        out["rows"].append(row)
else:
    import datetime, openpyxl
    ws = openpyxl.load_workbook(p).worksheets[0]
    out["widths"] = [-1] * ws.max_column
    for dim in ws.column_dimensions.values():
        for c in range(dim.min or 1, (dim.max or dim.min or 1) + 1):
            if c <= ws.max_column and dim.customWidth:
                out["widths"][c - 1] = dim.width
    for line in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
        row = []
        for cell in line:
            d = {"fmt": cell.number_format, "bold": bool(cell.font.b)}
            v = cell.value
            if isinstance(v, datetime.datetime):
                d.update(t="date", v=v.isoformat())
            elif isinstance(v, (int, float)):
                d.update(t="number", n=v)
            elif isinstance(v, str):
                d.update(t="text", v=v)
            else:
                d.update(t="empty")
            row.append(d)
        out["rows"].append(row)
print(json.dumps(out))
)PY";
    OutsideSheet sheet;
    QProcess p;
    // The path travels as an argument of its own and is read from sys.argv[1], so spaces or quotes
    // in it need no escaping.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // The wait also fails when python3 cannot be started or runs longer than 60 seconds. Its error
    // output may then be empty, but the prefix still keeps `error` from looking like success.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        sheet.error = QStringLiteral("python3: ") + QString::fromUtf8(p.readAllStandardError());
        return sheet;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& w : o.value(QStringLiteral("widths")).toArray())
        sheet.widths << w.toDouble(-1);
    for (const QJsonValue& r : o.value(QStringLiteral("rows")).toArray()) {
        QVector<OutsideCell> row;
        for (const QJsonValue& v : r.toArray()) {
            const QJsonObject c = v.toObject();
            // Keys the script left out read as an empty string, 0 or false. For example, t
            // "number", n 2.5, fmt "0.00" gives type "number", an empty text, 2.5 and the format
            // "0.00".
            row << OutsideCell{c.value(QStringLiteral("t")).toString(), c.value(QStringLiteral("v")).toString(),
                               c.value(QStringLiteral("n")).toDouble(), c.value(QStringLiteral("fmt")).toString(),
                               c.value(QStringLiteral("bold")).toBool()};
        }
        sheet.rows << row;
    }
    return sheet;
}

} // namespace velko::test
