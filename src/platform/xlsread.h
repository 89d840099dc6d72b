#pragma once
// The old binary Excel format is read in a short-lived process of its own
// (the program velko-xlsread beside the main program): the library that
// decodes it trusts lengths inside the file, so a damaged or hostile file
// could crash or hang the reader. Then only that process ends, and the import
// gets a message naming the file.
#include <QString>
#include <QStringList>

namespace velko {

struct SheetData;

// In the calling process: only the reading process calls these.
QStringList xlsSheetNamesHere(const QString& path, QString* error);
bool readXlsSheetHere(const QString& path, SheetData& out, QString* error, int sheetIndex);

// Through the reading process; the same results and messages as the two above,
// and a message naming the file when the process fails, crashes or overruns.
QStringList xlsSheetNamesApart(const QString& path, QString* error);
bool readXlsSheetApart(const QString& path, SheetData& out, QString* error, int sheetIndex);

// The reading program and how long one read may take. Empty program: the one
// beside the running executable. Tests point it elsewhere.
void setXlsReader(const QString& program, int timeoutMs);
QString xlsReaderProgram();

// The body of the reading program: arguments "names PATH" or "sheet N PATH";
// writes the answer to standard output, returns the exit code.
int xlsReaderMain(const QStringList& args);

// The answer's wire form, in one place for both sides.
QByteArray encodeXlsAnswer(bool ok, const QString& error, const QStringList& names, const SheetData* sheet);
bool decodeXlsAnswer(const QByteArray& answer, bool& ok, QString& error, QStringList& names, SheetData* sheet);

} // namespace velko
