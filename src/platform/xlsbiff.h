#pragma once
// The formula cells of one sheet of an .xls file, read from the workbook
// stream itself: the library that decodes the rest of the file leaves them
// out, yet the file keeps each formula's last result beside it. Every length
// and offset inside the file is checked; a damaged file gives false.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace velko {

struct XlsFormulaCell {
    enum Kind { Number, Text, Boolean, Error, NoResult };
    int row = 0;
    int col = 0;
    Kind kind = NoResult;
    double number = 0;  // Number
    QString text;       // Text, or the error's text ("#DIV/0!")
    bool boolean = false;
    int format = 0;     // number format id of the cell's style
};

// A number cell (not a formula) whose number is NaN or infinite: the
// library that reads the others takes it for 0.
struct XlsOddNumber {
    int row = 0;
    int col = 0;
    double number = 0;
};

struct XlsFormulaSheet {
    std::vector<XlsFormulaCell> cells;
    // A workbook of the 8th format (Excel 97 on): every other cell too
    // (numbers, texts, booleans, errors). The library reads a shared string
    // that spans more than two records wrong, or takes the file for damaged.
    std::vector<XlsFormulaCell> values;
    std::vector<XlsOddNumber> oddNumbers; // in the order of the file
    QHash<int, QString> formats; // the workbook's own number formats by id
    bool date1904 = false;       // serial day 0 is 1904-01-01
};

// Whether the workbook is of the 8th format, and its sheets' names in the
// order the workbook lists them.
struct XlsBook {
    bool biff8 = false;
    QStringList sheets;
};
bool readXlsBook(const QByteArray& file, XlsBook& out);

// The rows and columns each sheet claims to span, as the file says.
struct XlsExtent {
    quint32 rows = 0;
    quint32 cols = 0;
};
bool readXlsExtents(const QByteArray& file, std::vector<XlsExtent>& out);

// Reads the formula cells of the sheet named `sheetName` (`sheetIndex` when
// two sheets share the name) from the bytes of the whole file, and its
// number cells that hold NaN or infinity.
bool readXlsFormulas(const QByteArray& file, int sheetIndex, const QString& sheetName, XlsFormulaSheet& out);

} // namespace velko
