#pragma once
// Excel workbooks: read one sheet of .xls or .xlsx as a header row plus rows
// of text, and write a sheet to .xlsx or .xls.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace velko {

// One sheet as text: the first row is the header, every cell as it shows
// (numbers in general form, dates "yyyy-MM-dd", times "HH:mm:ss").
// Every row (and the header) is padded to the widest row; empty rows at the
// end and empty columns at the right are dropped.
struct SheetData {
    QStringList header;
    QList<QStringList> rows;

    // Column of a header caption (trimmed, without letter case); -1 when absent.
    int column(const QString& caption) const;
    // Cell text of `row` under `caption`; empty when either is absent.
    QString cell(int row, const QString& caption) const;
};

// Names of the sheets of an .xls or .xlsx file in workbook order; empty with
// `error` set when the file cannot be read.
QStringList workbookSheetNames(const QString& path, QString* error = nullptr);

// Reads sheet `sheetIndex` (0 = the first) of an .xls or .xlsx file, chosen by
// the file's contents, not its suffix. False with `error` set on failure.
bool readWorkbookSheet(const QString& path, SheetData& out, QString* error = nullptr, int sheetIndex = 0);

// A band over the header: its caption in one cell merged over `count`
// columns from column `first` (0-based).
struct WorkbookBand {
    QString caption;
    int first = 0;
    int count = 1;
};

// What an export writes beside its cells. `bands` make the first row (each
// merged over its columns) and the header the second. `widths` are the
// widths on screen in characters (0 or missing: from the contents); a column
// is never narrower than its widest text needs. `footer`, when not empty, is
// the last row, in bold (the totals with their caption).
struct WorkbookLayout {
    QList<WorkbookBand> bands;
    QList<double> widths;
    QVariantList footer;
};

// Writes one sheet: `header` as the first row, then `rows`. A cell whose
// QVariant holds a number becomes a number cell, a QDate a date cell
// (yyyy-mm-dd), a QDateTime a date cell with the time of day (yyyy-mm-dd
// hh:mm, with seconds when a cell of its column has them), everything else
// text. The format follows the suffix: ".xls" the old binary format, any
// other .xlsx. False with `error` set on failure (an .xls holds at most
// 65,536 rows and 256 columns).
bool writeWorkbook(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
                   QString* error = nullptr, const QString& sheetName = QStringLiteral("Sheet1"),
                   const WorkbookLayout& layout = {});
bool writeXlsx(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
               QString* error = nullptr, const QString& sheetName = QStringLiteral("Sheet1"),
               const WorkbookLayout& layout = {});
bool writeXls(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
              QString* error = nullptr, const QString& sheetName = QStringLiteral("Sheet1"),
              const WorkbookLayout& layout = {});

} // namespace velko
