/*
 * Reads one sheet of an .xls or .xlsx workbook into a grid of texts and writes tables out as
 * workbooks. When reading, the first bytes of the file choose the format: .xlsx is unpacked and
 * parsed here, .xls is passed to the Apart functions, and the Here functions hold the .xls reading
 * itself. Both sheet readers collect the non-empty cells as text and finish in buildSheet. What
 * cannot be read faithfully refuses the whole file with a message, so that no sheet is imported in
 * part. Limits are checked before the memory or time they guard is spent.
 */
#include "platform/workbook.h"
#include "platform/numtext.h"
#include "platform/xlsbiff.h"
#include "platform/xlsread.h"
#include "platform/variantnum.h"
#include "platform/workbookcells.h"
#include "platform/textcut.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace velko {

// Captions compare without regard to case and outer blanks; of two equal ones the left wins, and
// -1 means none.
int SheetData::column(const QString& caption) const
{
    const QString want = caption.trimmed();
    for (int i = 0; i < header.size(); ++i)
        if (header.at(i).trimmed().compare(want, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SheetData::cell(int row, const QString& caption) const
{
    // An unknown caption, a row out of range and a row too short all give an empty text, the same
    // as an empty cell; callers that must tell them apart ask column() first.
    const int c = column(caption);
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows.at(row).size())
        return {};
    return rows.at(row).at(c);
}

namespace {

enum class FileKind { Unknown, Xls, Xlsx };

// What a workbook from outside may claim before it is refused: the most bytes
// one part of an .xlsx unpacks to, and the most cells of one sheet.
constexpr qint64 kMaxPartBytes = qint64(512) << 20;
// A part may unpack to a hundred times its packed size (real sheets stay far
// below), parts of a few megabytes to anything below kMaxPartBytes.
constexpr qint64 kMaxPackRatio = 100;
constexpr qint64 kFreePartBytes = qint64(8) << 20;
// The most characters of one cell or shared string (as in Excel), and the
// most bytes between two angle brackets that such a cell may be written in.
constexpr int kMaxCellChars = 32767;
// 32767 x 8 = 262136 bytes. Eight bytes a character leave room for multi-byte UTF-8, for entities
// (six bytes for a quotation mark) and for the seven-byte _xHHHH_ escapes.
constexpr qint64 kMaxRunBytes = qint64(kMaxCellChars) * 8;
constexpr qint64 kMaxCells = 10'000'000;
// A full .xlsx sheet of 1048576 x 16384 places would be some 17 billion cells, so kMaxCells limits
// the area as well as each side.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
constexpr int kMaxXlsRows = 65536;

// Returns false, so that a caller can report and leave in one statement. The error pointer may be
// null; the message is then dropped.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QString damaged(const QString& path) { return QStringLiteral("Excel文件已损坏或不完整：") + path; }
QString unreadable(const QString& path) { return QStringLiteral("无法读取Excel文件：") + path; }
QString tooManyRows(const QString& path, int most)
{
    return QStringLiteral("Excel文件的工作表超过%1行，无法导入：").arg(most) + path;
}

QString tooManyCells(const QString& path)
{
    return QStringLiteral("Excel文件的工作表太大（超过%1个单元格）：").arg(kMaxCells) + path;
}

// "C3" for row 2, column 2 (both 0-based).
QString cellName(int row, int col)
{
    QString letters;
    // Column letters have no zero digit, hence the c - 1 in each step. For column 27, c starts at
    // 28: 27 % 26 = 1 gives B, c becomes 27 / 26 = 1, and 0 % 26 gives A in front, so "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// A formula cell whose file keeps no result: read as empty it would import
// as a blank or a zero.
QString noFormulaResult(int row, int col, const QString& path)
{
    return QStringLiteral("Excel文件第%1行（单元格%2）的公式没有保存计算结果，请在Excel中重新计算并保存后再导入：")
               .arg(row + 1)
               .arg(cellName(row, col)) +
           path;
}

// Goes by the leading bytes, not the extension. Each return of Unknown has set the error, so
// callers add no message of their own.
FileKind fileKind(const QString& path, QString* error)
{
    // A pipe or a device would block the reading or never end.
    const QFileInfo info(path);
    // A path that does not exist passes this test and is reported by the failing open below.
    if (info.exists() && !info.isFile()) {
        fail(error, QStringLiteral("不是普通文件，不能作为Excel文件导入：") + path);
        return FileKind::Unknown;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("无法打开文件：") + path);
        return FileKind::Unknown;
    }
    const QByteArray head = f.read(8);
    if (head.isEmpty()) {
        fail(error, QStringLiteral("Excel文件是空的：") + path);
        return FileKind::Unknown;
    }
    // The start of an OLE compound file, the container of .xls; an .xlsx is a zip archive and
    // starts with "PK". Only the container is recognised here: whether it holds a workbook shows
    // when it is read.
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return FileKind::Xls;
    if (head.startsWith("PK"))
        return FileKind::Xlsx;
    fail(error, QStringLiteral("不是Excel文件：") + path);
    return FileKind::Unknown;
}

// The non-empty cells of a sheet, in any order; a later cell at the same place wins.
struct Cell {
    // Row and column count from 0.
    int row;
    int col;
    QString text;
};

// Builds the sheet from its cells: rows down to the last non-empty one and
// columns up to the right-most non-empty one, every row as wide as the widest.
bool buildSheet(std::vector<Cell>& cells, SheetData& out, const QString& path, QString* error)
{
    // Without any cells both stay 0, the grid is empty, and header and rows come out empty.
    int height = 0, width = 0;
    for (const Cell& c : cells) {
        height = std::max(height, c.row + 1);
        width = std::max(width, c.col + 1);
    }
    // Tested before the grid is allocated, because one far-off cell is enough to make it huge: a
    // single cell in row 999999, column 16 asks for 1000000 x 17 = 17 million places.
    if (qint64(height) * width > kMaxCells)
        return fail(error, tooManyCells(path));
    QList<QStringList> grid(height, QStringList(width));
    // Going in list order lets the later of two cells at one place win. The texts are moved out,
    // so the list is of no use afterwards and is cleared.
    for (Cell& c : cells)
        grid[c.row][c.col] = std::move(c.text);
    cells.clear();
    // The sheet's first row is the header even when it is blank, and rows.at(0) is the sheet's
    // second row.
    out.header = grid.isEmpty() ? QStringList() : grid.takeFirst();
    out.rows = std::move(grid);
    return true;
}

// ---- .xlsx through libzip and QXmlStreamReader ----

QString tooLong(const QString& path)
{
    return QStringLiteral("Excel文件中有单元格的内容太长（超过%1个字符），无法导入：").arg(kMaxCellChars) + path;
}

QString tooManyBlanks(const QString& path)
{
    return QStringLiteral("Excel文件中有一段异常长的空白（超过%1字节），文件可能已损坏，无法导入：").arg(kMaxRunBytes) + path;
}

// "工作表“数据”第3行第B列（单元格B3）" for row 2, column 1 (both 0-based).
QString cellPlace(const QString& sheet, int row, int col)
{
    const QString name = cellName(row, col);
    QString letters = name;
    letters.chop(QString::number(row + 1).size());
    return QStringLiteral("工作表“%1”第%2行第%3列（单元格%4）").arg(sheet).arg(row + 1).arg(letters, name);
}

// A number cell that holds no number (NaN, infinity, text), which would import as 0.
QString notANumber(const QString& sheet, int row, int col, const QString& value, const QString& path)
{
    return QStringLiteral("Excel文件%1的数值“%2”不是有效的数字，文件可能已损坏，无法导入：")
               .arg(cellPlace(sheet, row, col), cutText(value, 20)) +
           path;
}

// Unpacks a part once without keeping it, before it is parsed, and refuses
// it when it unpacks out of proportion to its packed size or beyond what any
// workbook needs, holds a run of bytes without markup longer than the longest
// cell could be written in, or more rows than a sheet has (the sizes in the
// zip headers are not trusted). Parsing a part costs far more than unpacking
// it, so a hostile part is refused in a fraction of the time.
bool scanPart(zip_file_t* f, qint64 packed, const QString& path, QString* error)
{
    // The limit by example: 10 KB packed would allow about 1 MB and is raised to 8 MB, 1 MB packed
    // allows 100 MB, and 10 MB packed would allow 1000 MB and is cut to 512 MB. A packed size of
    // 0, used when the archive gives none, allows 8 MB.
    const qint64 most = std::min(kMaxPartBytes, std::max(kFreePartBytes, packed * kMaxPackRatio));
    static const char kRow[] = "<row";
    // These counts, like blanks and match below, live outside the read loop, so a tag or a run
    // split between two buffers is still seen whole.
    qint64 total = 0, run = 0, rows = 0;
    bool blanks = true; // the run so far is white space only
    int match = 0;
    std::vector<char> buf(65536);
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
        if (n < 0)
            return fail(error, damaged(path));
        if (n == 0)
            return true;
        total += n;
        // The limit in force picks the message: at kMaxPartBytes the part is simply too big, below
        // that it is out of proportion to its packed size.
        if (total > most)
            return fail(error, most == kMaxPartBytes
                                   ? QStringLiteral("Excel文件太大，无法导入：") + path
                                   : QStringLiteral("Excel文件中的数据解压后大得异常，文件可能已损坏，无法导入：") + path);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char ch = buf[size_t(i)];
            // match is the number of bytes of kRow seen so far. At 4 the next byte decides: a
            // blank, a slash or a closing bracket ends the name, so "row" counts, while
            // "rowBreaks" goes on with a B and does not.
            if (match == 4) {
                if (ch == ' ' || ch == '>' || ch == '/' || ch == '\t' || ch == '\r' || ch == '\n')
                    ++rows;
                match = 0;
            }
            if (ch == '<')
                match = 1;
            else if (match > 0 && ch == kRow[match])
                ++match;
            else
                match = 0;
            if (ch == '<' || ch == '>') {
                run = 0;
                blanks = true;
            } else {
                blanks = blanks && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n');
                // The run starts again at every angle bracket, so it measures one stretch of text
                // or the inside of one tag. The blanks flag tells padding from content for the
                // message.
                if (++run > kMaxRunBytes)
                    return fail(error, blanks ? tooManyBlanks(path) : tooLong(path));
            }
        }
        // Looked at once for each buffer, not for each row; the count can pass the limit only by
        // what one buffer holds.
        if (rows > kMaxRows)
            return fail(error, tooManyRows(path, kMaxRows));
    }
}

// One part of the package, unpacked as the XML reader asks for it, so that
// no part is ever held whole.
class PartDevice : public QIODevice {
public:
    // Unbuffered, so that QIODevice keeps no second copy of the data. The device does not own the
    // zip file: parse closes it once the device is gone.
    explicit PartDevice(zip_file_t* f) : m_f(f) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    // The part is only read forwards, so the device offers neither a size nor seeking.
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_end; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (m_end)
            return -1;
        const zip_int64_t n = zip_fread(m_f, data, zip_uint64_t(std::min<qint64>(max, 65536)));
        if (n > 0)
            return n;
        // The end of the part (0 bytes) and an unpacking error (a negative count) both look like
        // the end of data to the XML reader. Only failed() tells them apart, so parse has to ask
        // for it afterwards.
        m_end = true;
        m_failed = n < 0;
        return -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_f;
    bool m_end = false;
    bool m_failed = false;
};

// An .xlsx archive open for reading. open() has to succeed before has() and parse(), which look
// parts up in the archive it sets; the destructor lets the archive go.
class XlsxPackage {
public:
    ~XlsxPackage()
    {
        // Discarding frees the archive without the writing step that zip_close is for.
        if (m_zip)
            zip_discard(m_zip);
    }
    bool open(const QString& path, QString* error)
    {
        m_path = path;
        // Kept as the upper bound for the packed size that a part claims in parse().
        m_fileSize = QFileInfo(path).size();
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        // No zip archive, or one that contradicts itself, counts as damaged; other causes, such as
        // a lack of permission, as unreadable.
        if (!m_zip)
            return fail(error, err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS ? damaged(path) : unreadable(path));
        return true;
    }
    bool has(const QString& name) const { return locate(name) >= 0; }
    // Runs `body` over the part as it unpacks; a missing part is read as an
    // empty one. False with `error` set when `body` refuses (and sets it), the
    // part cannot be unpacked or is refused while unpacking, or a part that
    // holds anything is no well-formed XML.
    bool parse(const QString& name, const std::function<bool(QXmlStreamReader&)>& body, QString* error) const
    {
        const zip_int64_t idx = locate(name);
        if (idx < 0) {
            // A workbook without texts or styles may leave those parts out. The body still runs,
            // so it clears its results as it would for a real part, and the reader's complaint
            // about an empty document is not looked at.
            QXmlStreamReader none{QByteArray()};
            return body(none);
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(idx), 0, &st) != 0)
            return fail(error, damaged(m_path));
        // The packed size is the archive's word too, but it cannot exceed the file.
        const qint64 packed =
            (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(m_fileSize))) : 0;
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(idx), 0);
        if (!f)
            return fail(error, damaged(m_path));
        const bool sound = scanPart(f, packed, m_path, error);
        zip_fclose(f);
        if (!sound)
            return false;
        // The scan has read the stream to its end, so the part is opened afresh for the parser.
        f = zip_fopen_index(m_zip, zip_uint64_t(idx), 0);
        if (!f)
            return fail(error, damaged(m_path));
        // The inner block destroys the reader and the device before the zip file they read from is
        // closed.
        bool ok;
        {
            PartDevice dev(f);
            QXmlStreamReader xml(&dev);
            ok = body(xml);
            // An unpacking error is tested first and replaces what the body reported, since to the
            // XML reader it looks like a document cut short. The test of characterOffset() lets a
            // part without any content pass as an empty one.
            if (dev.failed())
                ok = fail(error, damaged(m_path));
            else if (ok && xml.hasError() && xml.characterOffset() > 0)
                ok = fail(error, damaged(m_path));
        }
        zip_fclose(f);
        return ok;
    }

private:
    zip_int64_t locate(const QString& name) const
    {
        // Part names in the package compare without regard to case. A negative result means that
        // there is no such part.
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    zip_t* m_zip = nullptr;
    QString m_path;
    qint64 m_fileSize = 0;
};

// Decodes the _xHHHH_ escapes that xlsx uses for control characters.
QString unescapeXlsx(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    // "_x000D_" becomes a carriage return. A literal escape is itself written with an escaped
    // underscore: "_x005F_x000D_" matches once, gives "_" followed by "x000D_", and so comes out
    // as the text "_x000D_", because the result is not searched again.
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += s.mid(last);
    return out;
}

// Text of a string item (<si> or <is>): its <t> elements, phonetic runs left
// out; false when it grows beyond the longest cell.
bool readStringItem(QXmlStreamReader& xml, QString& out)
{
    // Called with the reader on the item's start tag. Its name is kept so that the same loop
    // serves both elements, and the reader is left on the matching end tag.
    const QString end = xml.name().toString();
    QString text;
    int skipDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // skipDepth counts the open elements within a phonetic run, so that the reading aid is
            // not added to the text. For a run holding one t it goes 1, 2, 1, 0.
            if (skipDepth > 0 || xml.name() == QLatin1String("rPh")) {
                ++skipDepth;
            } else if (xml.name() == QLatin1String("t")) {
                // readElementText also takes the end tag of t, so the loop never sees it. Text
                // formatted in several runs has several t elements, which are joined here.
                text += xml.readElementText();
                // Measured while the text grows and before the escapes are decoded, which can only
                // make it shorter.
                if (text.size() > kMaxCellChars)
                    return false;
            }
        } else if (xml.isEndElement()) {
            if (skipDepth > 0)
                --skipDepth;
            else if (xml.name() == end)
                break;
        }
    }
    out = unescapeXlsx(text);
    return true;
}

bool readSharedStrings(QXmlStreamReader& xml, QStringList& out, const QString& path, QString* error)
{
    out.clear();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            QString text;
            if (!readStringItem(xml, text))
                return fail(error, tooLong(path));
            // Empty items are added too: cells refer to these texts by position, and leaving one
            // out would shift all that follow.
            out << text;
        }
    }
    return true;
}

enum class NumKind { Number, Date, Time, DateTime };

NumKind formatKind(int id, const QHash<int, QString>& custom)
{
    // A format defined in the file takes precedence over the built-in meaning of its number.
    if (custom.contains(id)) {
        QString f = custom.value(id);
        // Removes what is shown literally or only controls the display: quoted text, bracketed
        // sections, escaped characters, and the padding and fill marks with the character after
        // them. Otherwise their letters would pass for date codes: [Red]0.00" day" is left as 0.00
        // and is a plain number.
        static const QRegularExpression strip(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.|_.|\\*."));
        f.remove(strip);
        f = f.toLower();
        // The letter m means month or minute, so it makes a date only without h, s or digit
        // places. "mmm" is a Date, "mm:ss" a Time, and "yyyy-mm-dd hh:mm" has y and h and is a
        // DateTime.
        const bool date = f.contains(QLatin1Char('y')) || f.contains(QLatin1Char('d')) ||
                          (f.contains(QLatin1Char('m')) && !f.contains(QLatin1Char('h')) &&
                           !f.contains(QLatin1Char('s')) && !f.contains(QLatin1Char('0')) &&
                           !f.contains(QLatin1Char('#')));
        const bool time = f.contains(QLatin1Char('h')) || f.contains(QLatin1Char('s'));
        if (date && time)
            return NumKind::DateTime;
        if (date)
            return NumKind::Date;
        if (time)
            return NumKind::Time;
        return NumKind::Number;
    }
    // Built-in numbers have no entry in the file, so their meaning has to be known here: 14 is a
    // short date, 22 a date with a time.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return NumKind::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return NumKind::Time;
    if (id == 22)
        return NumKind::DateTime;
    return NumKind::Number;
}

// Kind of number of each cell style (index into cellXfs).
void readStyles(QXmlStreamReader& xml, QVector<NumKind>& kinds)
{
    QHash<int, QString> custom;
    QVector<int> xfFormats;
    // Elements named xf also stand in cellStyleXfs. A cell's s attribute counts only those in
    // cellXfs, so the others must not get into the list.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                custom.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                              xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                xfFormats << xml.attributes().value(QLatin1String("numFmtId")).toInt();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    // Resolved once the whole part is read, so it does not matter whether the formats come before
    // or after the styles. The position in kinds is the style number a cell gives.
    kinds.clear();
    kinds.reserve(xfFormats.size());
    for (int id : xfFormats)
        kinds << formatKind(id, custom);
}

QString serialText(double v, NumKind kind)
{
    // Serial day numbers beyond the year 9999 are no dates.
    if (kind == NumKind::Number || !std::isfinite(v) || v < -693593 || v > 2958466)
        return numText(v);
    // floor, not truncation, keeps the fraction from being negative: -0.25 is day -1 and 0.75 of a
    // day, 18:00 on 1899-12-29.
    const double day = std::floor(v);
    // 45292.75 as a DateTime: day 45292 and 0.75 x 86400 = 64800 seconds give "2024-01-01
    // 18:00:00". Rounding is needed because most times of day have no exact binary fraction.
    qint64 secs = qint64(std::llround((v - day) * 86400.0));
    qint64 days = qint64(day);
    // Rounding can fill the day: 1.999999 gives 86399.9 seconds, rounded to 86400, which is
    // midnight of the next day. QTime::addSecs would wrap to 00:00:00 and leave the date a day
    // behind.
    if (secs >= 86400) {
        secs -= 86400;
        ++days;
    }
    // With day 0 at 1899-12-30, serials from 61 (1900-03-01) on agree with Excel, which counts a
    // 29 February in 1900.
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(secs));
    switch (kind) {
    case NumKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case NumKind::Time: return time.toString(QStringLiteral("HH:mm:ss"));
    default: return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
}

// "BC12" gives column 54 (0-based) and row 11; false when the text is not a
// reference inside the largest sheet (at most three letters, XFD1048576).
bool parseRef(QStringView ref, int& row, int& col)
{
    // Up to four letters are taken, one more than a column can have, so that the test of i below
    // notices a fourth.
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && i < 4) {
        const char16_t ch = QChar::toUpper(ref[i].unicode());
        if (ch < u'A' || ch > u'Z')
            break;
        // For "BC12": B gives 2, C gives 2 x 26 + 3 = 55, so the column is 54 after the 1 is taken
        // off.
        c = c * 26 + (ch - u'A' + 1);
        ++i;
    }
    // Letters and digits must both be there. At most seven digits are allowed, as many as 1048576
    // has, which also keeps r from overflowing an int.
    if (i == 0 || i > 3 || i == ref.size() || ref.size() - i > 7)
        return false;
    int r = 0;
    for (qsizetype j = i; j < ref.size(); ++j) {
        // isDigit() accepts the digits of other scripts as well; the second test leaves only 0 to
        // 9.
        if (!ref[j].isDigit() || ref[j].unicode() > u'9')
            return false;
        r = r * 10 + (ref[j].unicode() - u'0');
    }
    if (r < 1 || r > kMaxRows || c > kMaxCols)
        return false;
    // The results are set only on success; on failure the caller's values stay as they were.
    row = r - 1;
    col = c - 1;
    return true;
}

// Targets are relative to the folder of xl/workbook.xml: "worksheets/sheet1.xml" gives
// "xl/worksheets/sheet1.xml", "/xl/a.xml" gives "xl/a.xml", and "../a.xml" gives "a.xml". Archive
// names have no leading slash.
QString resolveTarget(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString t = target;
    QString base = QStringLiteral("xl/");
    while (t.startsWith(QLatin1String("../"))) {
        t = t.mid(3);
        base.clear();
    }
    return base + t;
}

struct XlsxSheetRef {
    QString name;
    // Empty when the workbook names a relation that does not exist.
    QString part;
};

bool xlsxSheets(const XlsxPackage& pkg, QList<XlsxSheetRef>& sheets, const QString& path, QString* error)
{
    sheets.clear();
    // Filled before workbook.xml is read, because each sheet's part is looked up while that file
    // is being parsed.
    QHash<QString, QString> rels;
    const bool read =
        pkg.parse(QStringLiteral("xl/_rels/workbook.xml.rels"),
                  [&](QXmlStreamReader& xml) {
                      while (!xml.atEnd()) {
                          xml.readNext();
                          if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                              rels.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                                          resolveTarget(xml.attributes().value(QLatin1String("Target")).toString()));
                      }
                      return true;
                  },
                  error) &&
        pkg.parse(QStringLiteral("xl/workbook.xml"),
                  [&](QXmlStreamReader& xml) {
                      while (!xml.atEnd()) {
                          xml.readNext();
                          if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                              QString rid;
                              // The relation id carries a namespace prefix that the writing
                              // program chooses, so the local name is compared. The sheet's own
                              // number is called sheetId and does not match.
                              for (const auto& a : xml.attributes())
                                  if (a.name() == QLatin1String("id"))
                                      rid = a.value().toString();
                              // The order in the file is the order that sheetIndex counts in.
                              // Hidden sheets are listed as well.
                              sheets << XlsxSheetRef{xml.attributes().value(QLatin1String("name")).toString(),
                                                     rels.value(rid)};
                          }
                      }
                      return true;
                  },
                  error);
    if (!read)
        return false;
    // Also catches a zip archive that is no workbook: both parts are then read as empty ones and
    // no sheet is found.
    if (sheets.isEmpty())
        return fail(error, unreadable(path));
    return true;
}

QStringList xlsxSheetNames(const QString& path, QString* error)
{
    XlsxPackage pkg;
    QList<XlsxSheetRef> sheets;
    if (!pkg.open(path, error) || !xlsxSheets(pkg, sheets, path, error))
        return {};
    QStringList names;
    for (const auto& s : sheets)
        names << s.name;
    return names;
}

bool readSheetCells(QXmlStreamReader& xml, const QStringList& shared, const QVector<NumKind>& styles,
                    std::vector<Cell>& cells, const QString& sheet, const QString& path, QString* error);

bool readXlsx(const QString& path, SheetData& out, QString* error, int sheetIndex)
{
    XlsxPackage pkg;
    QList<XlsxSheetRef> sheets;
    if (!pkg.open(path, error) || !xlsxSheets(pkg, sheets, path, error))
        return false;
    // parse() would read a sheet part that is not in the archive as an empty one and import
    // nothing without a word, so its presence is tested here.
    if (sheetIndex < 0 || sheetIndex >= sheets.size() || !pkg.has(sheets.at(sheetIndex).part))
        return fail(error, QStringLiteral("工作表不存在：") + QString::number(sheetIndex + 1));
    QStringList shared;
    QVector<NumKind> styles;
    std::vector<Cell> cells;
    // Texts and styles come before the sheet, since each cell is turned into its final text as it
    // is read. The chain stops at the first part that fails, whose message is then already set.
    const bool read =
        pkg.parse(QStringLiteral("xl/sharedStrings.xml"),
                  [&](QXmlStreamReader& xml) { return readSharedStrings(xml, shared, path, error); }, error) &&
        pkg.parse(QStringLiteral("xl/styles.xml"),
                  [&](QXmlStreamReader& xml) {
                      readStyles(xml, styles);
                      return true;
                  },
                  error) &&
        pkg.parse(sheets.at(sheetIndex).part,
                  [&](QXmlStreamReader& xml) {
                      return readSheetCells(xml, shared, styles, cells, sheets.at(sheetIndex).name, path, error);
                  },
                  error);
    if (!read)
        return false;
    return buildSheet(cells, out, path, error);
}

bool readSheetCells(QXmlStreamReader& xml, const QStringList& shared, const QVector<NumKind>& styles,
                    std::vector<Cell>& cells, const QString& sheet, const QString& path, QString* error)
{
    // The place of the last cell read. Rows and cells may leave out their reference and then
    // follow on from it.
    int row = -1;
    int col = -1;
    int rowElements = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            // Elements are counted apart from the row number, as a file can repeat a number
            // without end and never reach the limit by it.
            if (++rowElements > kMaxRows)
                return fail(error, tooManyRows(path, kMaxRows));
            const QStringView rv = xml.attributes().value(QLatin1String("r"));
            if (rv.isEmpty()) {
                // After row number 5 (index 4), a row without a number gets index 5.
                ++row;
            } else {
                bool ok = false;
                const int r = rv.toInt(&ok);
                if (!ok || r < 1 || r > kMaxRows)
                    return fail(error, damaged(path) + QStringLiteral("（行号“%1”无效）").arg(cutText(rv.toString(), 20)));
                row = r - 1;
            }
            // Reached by a row without a number that follows the last possible one; a written
            // number has been checked above.
            if (row >= kMaxRows)
                return fail(error, damaged(path));
            col = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const auto attrs = xml.attributes();
            // The place if the cell gives none: after C3 comes D3, and a cell before any row
            // counts as being in the first. A reference replaces both row and column.
            int r = std::max(row, 0), c = col + 1;
            const QStringView ref = attrs.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parseRef(ref, r, c))
                return fail(error, damaged(path) + QStringLiteral("（单元格“%1”无效）").arg(cutText(ref.toString(), 20)));
            if (c >= kMaxCols)
                return fail(error, damaged(path));
            row = r;
            col = c;
            const QString type = attrs.value(QLatin1String("t")).toString();
            // A cell without the attribute gives 0, the default style.
            const int style = attrs.value(QLatin1String("s")).toInt();
            QString value;
            bool haveValue = false;
            bool formula = false;
            QString text;
            // Reads to the cell's end tag and only collects; what value and text mean depends on
            // the type and is settled afterwards, whatever the order of the elements.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("v")) {
                        value = xml.readElementText();
                        haveValue = true;
                    } else if (xml.name() == QLatin1String("f")) {
                        formula = true;
                    } else if (xml.name() == QLatin1String("is")) {
                        if (!readStringItem(xml, text))
                            return fail(error, tooLong(path));
                    }
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            // Scripts write formulas without their results; an empty text is a result of its own.
            if (formula && (!haveValue || (value.isEmpty() && type != QLatin1String("str"))))
                return fail(error, noFormulaResult(row, col, path));
            if (type == QLatin1String("s")) {
                if (haveValue) {
                    bool ok = false;
                    // The value is a 0-based position in the shared texts. A number too large for
                    // the type fails the conversion and is refused, and does not wrap round to a
                    // valid position.
                    const qlonglong i = value.trimmed().toLongLong(&ok);
                    if (!ok || i < 0 || i >= shared.size())
                        return fail(error, QStringLiteral("Excel文件%1引用的共享文本（第%2项）不存在，文件可能已损坏，无法导入：")
                                               .arg(cellPlace(sheet, row, col), cutText(value.trimmed(), 20)) +
                                               path);
                    text = shared.at(i);
                }
            } else if (type == QLatin1String("inlineStr")) {
                // text already read
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                // An error cell is imported as its error text, such as #N/A.
                text = unescapeXlsx(value);
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                // A boolean cell without a value is empty, not FALSE.
                if (!haveValue)
                    text.clear();
            } else if (type == QLatin1String("d")) {
                // "2024-03-05T00:00:00" gives "2024-03-05", and "2024-03-05T08:30:00" gives
                // "2024-03-05 08:30:00". A value that is no ISO date is kept as written.
                const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
                text = dt.isValid() ? (dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                                : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                    : value;
            } else if (haveValue && !value.trimmed().isEmpty()) {
                // NaN would import as 0, text as a figure no sheet program shows.
                bool ok = false;
                const double v = value.toDouble(&ok);
                if (!ok || !std::isfinite(v))
                    return fail(error, notANumber(sheet, row, col, value.trimmed(), path));
                // A style number outside the list is read as a plain number.
                const NumKind kind = style >= 0 && style < styles.size() ? styles.at(style) : NumKind::Number;
                text = serialText(v, kind);
            }
            // Needed for the types whose text comes straight from the value; shared and inline
            // texts were measured while being read.
            if (text.size() > kMaxCellChars)
                return fail(error, tooLong(path));
            if (!text.isEmpty())
                cells.push_back({row, col, std::move(text)});
        }
    }
    // A sheet cut short is refused rather than imported in part.
    if (xml.hasError())
        return fail(error, damaged(path));
    return true;
}

} // namespace

// ---- .xls in the reading process (see xlsread.h): the 8th format here, older ones through freexl ----

namespace {

// Closes the library's handle on every way out. It stays null for workbooks of the 8th format, for
// which the library is never opened.
struct XlsHandle {
    const void* h = nullptr;
    ~XlsHandle()
    {
        if (h)
            freexl_close(h);
    }
};

// Reads the file, once the extent its sheets claim is checked: the library
// sets memory aside for every cell of that extent.
bool readXlsFile(const QString& path, QByteArray& file, XlsBook& book, QString* error)
{
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, unreadable(path));
        file = f.readAll();
    }
    std::vector<XlsExtent> extents;
    if (!readXlsExtents(file, extents) || !readXlsBook(file, book))
        return fail(error, damaged(path));
    qint64 cells = 0;
    for (const XlsExtent& e : extents) {
        if (e.rows > quint32(kMaxXlsRows))
            return fail(error, tooManyRows(path, kMaxXlsRows));
        // Added up over all sheets in 64 bits. One sheet that claims the full 65536 x 256 is
        // 16777216 cells and already over the limit.
        cells += qint64(e.rows) * e.cols;
    }
    if (cells > kMaxCells)
        return fail(error, tooManyCells(path));
    return true;
}

// The library, for workbooks older than the 8th format (their texts are in
// the file's own code page).
bool openXls(const QString& path, XlsHandle& x, QString* error)
{
    if (freexl_open(QFile::encodeName(path).constData(), &x.h) != FREEXL_OK || !x.h) {
        if (x.h)
            freexl_close(x.h);
        // Set to null after closing, so that the destructor does not close the handle a second
        // time.
        x.h = nullptr;
        return fail(error, unreadable(path));
    }
    return true;
}

} // namespace

QStringList xlsSheetNamesHere(const QString& path, QString* error)
{
    QByteArray file;
    XlsBook book;
    if (!readXlsFile(path, file, book, error))
        return {};
    // readXlsBook has already found the names of these workbooks, so the library is not needed.
    if (book.biff8) {
        if (!book.sheets.isEmpty() && book.sheets.size() <= 0xFFFF)
            return book.sheets;
        fail(error, damaged(path));
        return {};
    }
    XlsHandle x;
    if (!openXls(path, x, error))
        return {};
    unsigned int count = 0;
    // The index goes to the library as an unsigned short, which is why larger counts are refused.
    if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0 || count > 0xFFFF) {
        fail(error, damaged(path));
        return {};
    }
    QStringList names;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        // A sheet whose name cannot be had gets an empty one, so that positions in the list remain
        // valid sheet indexes.
        if (freexl_get_worksheet_name(x.h, (unsigned short)i, &name) == FREEXL_OK && name)
            names << QString::fromUtf8(name);
        else
            names << QString();
    }
    return names;
}

// Two sources are merged. For the 8th format, formulas and values both come from readXlsFormulas,
// and rows and cols stay 0, so the library's loop at the end does nothing. For older workbooks the
// library supplies the plain cells and readXlsFormulas the formula cells, which take precedence.
bool readXlsSheetHere(const QString& path, SheetData& out, QString* error, int sheetIndex)
{
    QByteArray file;
    XlsBook book;
    if (!readXlsFile(path, file, book, error))
        return false;
    XlsHandle x;
    QString sheetName;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (book.biff8) {
        if (sheetIndex < 0 || sheetIndex >= book.sheets.size())
            return fail(error, QStringLiteral("工作表不存在：") + QString::number(sheetIndex + 1));
        sheetName = book.sheets.at(sheetIndex);
    } else {
        if (!openXls(path, x, error))
            return false;
        unsigned int count = 0;
        if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return fail(error, damaged(path));
        // The range is tested before the index is narrowed to an unsigned short. Selecting the
        // sheet has to come first, because the dimensions and cell values asked for below are
        // those of the active sheet.
        if (sheetIndex < 0 || unsigned(sheetIndex) >= count || sheetIndex > 0xFFFF ||
            freexl_select_active_worksheet(x.h, (unsigned short)sheetIndex) != FREEXL_OK)
            return fail(error, QStringLiteral("工作表不存在：") + QString::number(sheetIndex + 1));
        if (freexl_worksheet_dimensions(x.h, &rows, &cols) != FREEXL_OK)
            return fail(error, damaged(path));
        if (rows > unsigned(kMaxXlsRows))
            return fail(error, tooManyRows(path, kMaxXlsRows));
        const char* name = nullptr;
        if (freexl_get_worksheet_name(x.h, (unsigned short)sheetIndex, &name) != FREEXL_OK || !name)
            return fail(error, damaged(path));
        sheetName = QString::fromUtf8(name);
    }
    // Formula cells come from the workbook stream itself, with their last results.
    XlsFormulaSheet formulas;
    if (!readXlsFormulas(file, sheetIndex, sheetName, formulas))
        return fail(error, damaged(path));
    // NaN or infinity, in a number cell or a formula's result, would import
    // as 0 (or as no figure at all): the first in reading order refuses the file.
    std::vector<XlsOddNumber> odd = formulas.oddNumbers;
    for (const XlsFormulaCell& fc : formulas.cells)
        if (fc.kind == XlsFormulaCell::Number && !std::isfinite(fc.number))
            odd.push_back({fc.row, fc.col, fc.number});
    if (!odd.empty()) {
        // Compares the row first and then the column, so row 2, column 9 comes before row 3,
        // column 0.
        const XlsOddNumber& n = *std::min_element(odd.begin(), odd.end(), [](const auto& a, const auto& b) {
            return std::pair(a.row, a.col) < std::pair(b.row, b.col);
        });
        const QString value = std::isnan(n.number) ? QStringLiteral("NaN")
                              : n.number > 0        ? QStringLiteral("INF")
                                                    : QStringLiteral("-INF");
        return fail(error, notANumber(sheetName, n.row, n.col, value, path));
    }
    // Places taken by formulas, as row x 256 + column: row 3, column 5 is 773. The key is unique
    // because take() refuses columns from 256 on before a key is added.
    QSet<quint32> formulaAt;
    std::vector<Cell> cells;
    // Adds one cell as text. It returns false only after setting the error, so the loops below can
    // simply leave.
    auto take = [&](const XlsFormulaCell& fc) {
        if (fc.row >= kMaxXlsRows || fc.col >= 256)
            return fail(error, damaged(path));
        QString text;
        switch (fc.kind) {
        case XlsFormulaCell::Number: {
            const NumKind kind = formatKind(fc.format, formulas.formats);
            // Workbooks with the 1904 date system count from 1904-01-01, which is serial 1462 in
            // the system serialText expects. Plain numbers are no dates and must not be shifted.
            text = serialText(formulas.date1904 && kind != NumKind::Number ? fc.number + 1462 : fc.number, kind);
            break;
        }
        case XlsFormulaCell::Text:
        case XlsFormulaCell::Error: text = fc.text; break;
        case XlsFormulaCell::Boolean: text = fc.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
        case XlsFormulaCell::NoResult:
            return fail(error, noFormulaResult(fc.row, fc.col, path));
        }
        if (!text.isEmpty())
            cells.push_back({fc.row, fc.col, std::move(text)});
        return true;
    };
    for (const XlsFormulaCell& fc : formulas.cells) {
        if (!take(fc))
            return false;
        // Recorded even when the result is an empty text, so that a value stored at the same place
        // does not show up in its stead.
        formulaAt.insert(quint32(fc.row) << 8 | quint32(fc.col));
    }
    // A value cell and a formula cell at one place: the formula's result, as the library gives it.
    for (const XlsFormulaCell& fc : formulas.values)
        if (!formulaAt.contains(quint32(fc.row) << 8 | quint32(fc.col)) && !take(fc))
            return false;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            if (formulaAt.contains(quint32(r) << 8 | c))
                continue;
            FreeXL_CellValue v;
            if (freexl_get_cell_value(x.h, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = numText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // The library delivers dates and times already formatted as text, so they need no
                // serialText here.
                if (v.value.text_value)
                    text = QString::fromUtf8(v.value.text_value);
                break;
            default: break;
            }
            if (!text.isEmpty())
                cells.push_back({int(r), int(c), std::move(text)});
        }
    }
    return buildSheet(cells, out, path, error);
}

QStringList workbookSheetNames(const QString& path, QString* error)
{
    switch (fileKind(path, error)) {
    case FileKind::Xls: return xlsSheetNamesApart(path, error);
    case FileKind::Xlsx: return xlsxSheetNames(path, error);
    // fileKind has set the error already.
    default: return {};
    }
}

bool readWorkbookSheet(const QString& path, SheetData& out, QString* error, int sheetIndex)
{
    // Emptied first, so that a refused file leaves nothing of an earlier sheet behind.
    out = SheetData();
    switch (fileKind(path, error)) {
    case FileKind::Xls: return readXlsSheetApart(path, out, error, sheetIndex);
    case FileKind::Xlsx: return readXlsx(path, out, error, sheetIndex);
    default: return false;
    }
}

bool writeWorkbook(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
                   QString* error, const QString& sheetName, const WorkbookLayout& layout)
{
    // Here the extension decides, unlike in reading: every path that does not end in .xls is
    // written as .xlsx.
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return writeXls(path, header, rows, error, sheetName, layout);
    return writeXlsx(path, header, rows, error, sheetName, layout);
}

// Lays the sheet out as bands (if any), header, rows and footer (if any), all through writeCell
// except the bands. Nothing is checked cell by cell: trouble with the file shows when the workbook
// is closed.
bool writeXlsx(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
               QString* error, const QString& sheetName, const WorkbookLayout& layout)
{
    using namespace sheetcells;
    // Hides the function of the same name above, so that the message alone has to be passed.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // With bands the header is in row 1 (0-based) and the data start in row 2; five rows of data
    // then put the footer in row 5 + 1 + 1 = 7.
    const int top = layout.bands.isEmpty() ? 0 : 1; // the header's row
    const int footerRows = layout.footer.isEmpty() ? 0 : 1;
    // With bands and a footer, 1048573 rows of data are the most that fit.
    if (rows.size() + 1 + top + footerRows > 1048576)
        return fail(QStringLiteral("行数超过Excel的限制（1048576行）！"));
    const int maxCols = 16384;
    int width = int(std::max(header.size(), layout.footer.size()));
    for (const QVariantList& r : rows)
        width = std::max(width, int(r.size()));
    // Columns past the limit are left out, and the loops below stop at maxCols as well; too many
    // rows refuse the export instead.
    width = std::min(width, maxCols);
    // Written beside the target and moved over it at the end, so that a failed
    // export leaves an existing file as it was.
    const QString part = path + QStringLiteral(".part");
    // Clears what an interrupted export may have left.
    QFile::remove(part);
    lxw_workbook* wb = workbook_new(QFile::encodeName(part).constData());
    if (!wb)
        return fail(QStringLiteral("无法创建文件：") + path);
    lxw_worksheet* ws = workbook_add_worksheet(wb, cleanSheetName(sheetName).toUtf8().constData());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // The date format is chosen for a whole column, not for each cell, so that its dates look
    // alike.
    const QVector<DateKind> kinds = columnDateKinds(rows, width);
    QHash<int, lxw_format*> dateFormats;
    for (DateKind k : {DateKind::Date, DateKind::Minutes, DateKind::Seconds}) {
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, dateFormat(k).constData());
        dateFormats.insert(int(k), f);
    }

    auto writeCell = [&](lxw_row_t r, lxw_col_t c, const QVariant& v, lxw_format* fmt) {
        if (isNumericVariant(v)) {
            worksheet_write_number(ws, r, c, v.toDouble(), fmt);
            return;
        }
        if (isDateCell(v)) {
            // A date is stored as its serial number and becomes a date only through its format. A
            // cell has one format, so this one takes the place of fmt.
            worksheet_write_number(ws, r, c, dateSerial(v), dateFormats.value(int(kinds.value(c))));
            return;
        }
        QString s = v.toString();
        // The library rejects a string above 32767 characters, so a longer one is cut and not lost
        // altogether.
        s = cutText(s, 32767);
        if (!s.isEmpty())
            worksheet_write_string(ws, r, c, s.toUtf8().constData(), fmt);
    };
    if (top) {
        lxw_format* centred = workbook_add_format(wb);
        format_set_bold(centred);
        format_set_align(centred, LXW_ALIGN_CENTER);
        for (const WorkbookBand& b : layout.bands) {
            if (b.caption.isEmpty() || b.first < 0 || b.count < 1 || b.first + b.count > maxCols)
                continue;
            const QByteArray text = b.caption.toUtf8();
            // The library refuses to merge a single cell, so a band over one column is written as
            // a plain cell.
            if (b.count == 1)
                worksheet_write_string(ws, 0, lxw_col_t(b.first), text.constData(), centred);
            else
                worksheet_merge_range(ws, 0, lxw_col_t(b.first), 0, lxw_col_t(b.first + b.count - 1), text.constData(),
                                      centred);
        }
    }
    for (int c = 0; c < header.size() && c < maxCols; ++c)
        writeCell(lxw_row_t(top), lxw_col_t(c), header.at(c), bold);
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList& line = rows.at(r);
        for (int c = 0; c < line.size() && c < maxCols; ++c)
            writeCell(lxw_row_t(r + 1 + top), lxw_col_t(c), line.at(c), nullptr);
    }
    for (int c = 0; c < layout.footer.size() && c < maxCols; ++c)
        writeCell(lxw_row_t(rows.size() + 1 + top), lxw_col_t(c), layout.footer.at(c), bold);
    const QVector<double> widths = columnWidths(header, rows, layout.footer, kinds, layout.widths, width);
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // Writes the file and frees the workbook with its sheet and formats, also on failure; wb, ws
    // and the formats must not be used after this.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        return fail(QStringLiteral("无法写入文件：") + path + QStringLiteral("（") + QString::fromUtf8(lxw_strerror(err)) +
                    QStringLiteral("）"));
    }
    // QFile::rename does not replace an existing file, so the old one is removed first, and only
    // now that the new one is complete.
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(part, path)) {
        QFile::remove(part);
        return fail(QStringLiteral("无法写入文件：") + path);
    }
    return true;
}

} // namespace velko
