#include "platform/workbook.h"
#include "platform/variantnum.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include <freexl.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace velko {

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
    const int c = column(caption);
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows.at(row).size())
        return {};
    return rows.at(row).at(c);
}

QString sheetNumberText(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e')) && std::fabs(v) >= 1e-9 && std::fabs(v) < 1e15) {
        s = QString::number(v, 'f', 15);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

namespace {

enum class FileKind { Unknown, Xls, Xlsx };

FileKind fileKind(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件：") + path;
        return FileKind::Unknown;
    }
    const QByteArray head = f.read(8);
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return FileKind::Xls;
    if (head.startsWith("PK"))
        return FileKind::Xlsx;
    if (error)
        *error = QStringLiteral("不是Excel文件：") + path;
    return FileKind::Unknown;
}

// Drops empty rows at the end and columns right of the last non-empty cell,
// then pads every row (and the header) to the same width.
void normalise(QList<QStringList>& grid, SheetData& out)
{
    while (!grid.isEmpty()) {
        bool empty = true;
        for (const QString& s : grid.last())
            if (!s.isEmpty()) {
                empty = false;
                break;
            }
        if (!empty)
            break;
        grid.removeLast();
    }
    int width = 0;
    for (const QStringList& r : grid)
        for (int c = int(r.size()) - 1; c >= width; --c)
            if (!r.at(c).isEmpty()) {
                width = c + 1;
                break;
            }
    for (QStringList& r : grid) {
        while (r.size() < width)
            r << QString();
        while (r.size() > width)
            r.removeLast();
    }
    out.header = grid.isEmpty() ? QStringList() : grid.takeFirst();
    out.rows = grid;
}

// ---- .xls through freexl ----

struct XlsHandle {
    const void* h = nullptr;
    ~XlsHandle()
    {
        if (h)
            freexl_close(h);
    }
};

bool openXls(const QString& path, XlsHandle& x, QString* error)
{
    if (freexl_open(QFile::encodeName(path).constData(), &x.h) != FREEXL_OK) {
        x.h = nullptr;
        if (error)
            *error = QStringLiteral("无法读取Excel文件：") + path;
        return false;
    }
    return true;
}

QStringList xlsSheetNames(const QString& path, QString* error)
{
    XlsHandle x;
    if (!openXls(path, x, error))
        return {};
    unsigned int count = 0;
    freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count);
    QStringList names;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(x.h, (unsigned short)i, &name) == FREEXL_OK && name)
            names << QString::fromUtf8(name);
        else
            names << QString();
    }
    return names;
}

bool readXls(const QString& path, SheetData& out, QString* error, int sheetIndex)
{
    XlsHandle x;
    if (!openXls(path, x, error))
        return false;
    unsigned int count = 0;
    freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &count);
    if (sheetIndex < 0 || unsigned(sheetIndex) >= count ||
        freexl_select_active_worksheet(x.h, (unsigned short)sheetIndex) != FREEXL_OK) {
        if (error)
            *error = QStringLiteral("工作表不存在：") + QString::number(sheetIndex + 1);
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(x.h, &rows, &cols) != FREEXL_OK) {
        if (error)
            *error = QStringLiteral("无法读取Excel文件：") + path;
        return false;
    }
    QList<QStringList> grid;
    grid.reserve(int(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList line;
        line.reserve(cols);
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            QString text;
            if (freexl_get_cell_value(x.h, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = sheetNumberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            line << text;
        }
        grid << line;
    }
    normalise(grid, out);
    return true;
}

// ---- .xlsx through libzip and QXmlStreamReader ----

class XlsxPackage {
public:
    ~XlsxPackage()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    bool open(const QString& path, QString* error)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!m_zip && error)
            *error = QStringLiteral("无法读取Excel文件：") + path;
        return m_zip != nullptr;
    }
    bool has(const QString& name) const
    {
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }
    QByteArray read(const QString& name) const
    {
        const zip_int64_t idx = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (idx < 0)
            return {};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(idx), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {};
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(idx), 0);
        if (!f)
            return {};
        QByteArray data;
        data.resize(qsizetype(st.size));
        const zip_int64_t n = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (n < 0)
            return {};
        data.resize(qsizetype(n));
        return data;
    }

private:
    zip_t* m_zip = nullptr;
};

// Decodes the _xHHHH_ escapes that xlsx uses for control characters.
QString unescapeXlsx(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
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

// Text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
QString readStringItem(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
    int skipDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (skipDepth > 0 || xml.name() == QLatin1String("rPh")) {
                ++skipDepth;
            } else if (xml.name() == QLatin1String("t")) {
                text += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (skipDepth > 0)
                --skipDepth;
            else if (xml.name() == end)
                break;
        }
    }
    return unescapeXlsx(text);
}

QStringList readSharedStrings(const QByteArray& data)
{
    QStringList out;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            out << readStringItem(xml);
    }
    return out;
}

enum class NumKind { Number, Date, Time, DateTime };

NumKind formatKind(int id, const QHash<int, QString>& custom)
{
    if (custom.contains(id)) {
        QString f = custom.value(id);
        static const QRegularExpression strip(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.|_.|\\*."));
        f.remove(strip);
        f = f.toLower();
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
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return NumKind::Date;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return NumKind::Time;
    if (id == 22)
        return NumKind::DateTime;
    return NumKind::Number;
}

// Kind of number of each cell style (index into cellXfs).
QVector<NumKind> readStyles(const QByteArray& data)
{
    QHash<int, QString> custom;
    QVector<int> xfFormats;
    QXmlStreamReader xml(data);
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
    QVector<NumKind> kinds;
    kinds.reserve(xfFormats.size());
    for (int id : xfFormats)
        kinds << formatKind(id, custom);
    return kinds;
}

QString serialText(double v, NumKind kind)
{
    if (kind == NumKind::Number)
        return sheetNumberText(v);
    const double day = std::floor(v);
    qint64 secs = qint64(std::llround((v - day) * 86400.0));
    qint64 days = qint64(day);
    if (secs >= 86400) {
        secs -= 86400;
        ++days;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(secs));
    switch (kind) {
    case NumKind::Date: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case NumKind::Time: return time.toString(QStringLiteral("HH:mm:ss"));
    default: return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
}

// "BC12" gives column 54 (0-based) and row 11; false when the text is not a reference.
bool parseRef(QStringView ref, int& row, int& col)
{
    int i = 0;
    col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    --col;
    return ok && row >= 0 && col >= 0;
}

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
    QString part;
};

QList<XlsxSheetRef> xlsxSheets(const XlsxPackage& pkg)
{
    QHash<QString, QString> rels;
    {
        QXmlStreamReader xml(pkg.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                rels.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                            resolveTarget(xml.attributes().value(QLatin1String("Target")).toString()));
        }
    }
    QList<XlsxSheetRef> sheets;
    QXmlStreamReader xml(pkg.read(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            QString rid;
            for (const auto& a : xml.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
            sheets << XlsxSheetRef{xml.attributes().value(QLatin1String("name")).toString(), rels.value(rid)};
        }
    }
    return sheets;
}

QStringList xlsxSheetNames(const QString& path, QString* error)
{
    XlsxPackage pkg;
    if (!pkg.open(path, error))
        return {};
    QStringList names;
    for (const auto& s : xlsxSheets(pkg))
        names << s.name;
    if (names.isEmpty() && error)
        *error = QStringLiteral("无法读取Excel文件：") + path;
    return names;
}

bool readXlsx(const QString& path, SheetData& out, QString* error, int sheetIndex)
{
    XlsxPackage pkg;
    if (!pkg.open(path, error))
        return false;
    const QList<XlsxSheetRef> sheets = xlsxSheets(pkg);
    if (sheetIndex < 0 || sheetIndex >= sheets.size() || !pkg.has(sheets.at(sheetIndex).part)) {
        if (error)
            *error = sheets.isEmpty() ? QStringLiteral("无法读取Excel文件：") + path
                                      : QStringLiteral("工作表不存在：") + QString::number(sheetIndex + 1);
        return false;
    }
    const QStringList shared = readSharedStrings(pkg.read(QStringLiteral("xl/sharedStrings.xml")));
    const QVector<NumKind> styles = readStyles(pkg.read(QStringLiteral("xl/styles.xml")));

    QList<QStringList> grid;
    auto put = [&grid](int r, int c, const QString& text) {
        if (text.isEmpty() || r > 1048575 || c > 16383)
            return;
        while (grid.size() <= r)
            grid << QStringList();
        QStringList& line = grid[r];
        while (line.size() <= c)
            line << QString();
        line[c] = text;
    };

    QXmlStreamReader xml(pkg.read(sheets.at(sheetIndex).part));
    int row = -1;
    int col = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            row = r > 0 ? r - 1 : row + 1;
            col = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const auto attrs = xml.attributes();
            int r = row, c = col + 1;
            const QStringView ref = attrs.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parseRef(ref, r, c)) {
                r = row;
                c = col + 1;
            }
            row = r;
            col = c;
            const QString type = attrs.value(QLatin1String("t")).toString();
            const int style = attrs.value(QLatin1String("s")).toInt();
            QString value;
            bool haveValue = false;
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("v")) {
                        value = xml.readElementText();
                        haveValue = true;
                    } else if (xml.name() == QLatin1String("is")) {
                        text = readStringItem(xml);
                    }
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            if (type == QLatin1String("s")) {
                const int i = value.toInt();
                if (haveValue && i >= 0 && i < shared.size())
                    text = shared.at(i);
            } else if (type == QLatin1String("inlineStr")) {
                // text already read
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                text = unescapeXlsx(value);
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                if (!haveValue)
                    text.clear();
            } else if (type == QLatin1String("d")) {
                const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
                text = dt.isValid() ? (dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                                : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                    : value;
            } else if (haveValue) {
                bool ok = false;
                const double v = value.toDouble(&ok);
                const NumKind kind = style >= 0 && style < styles.size() ? styles.at(style) : NumKind::Number;
                text = ok ? serialText(v, kind) : value;
            }
            put(row, col, text);
        }
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        if (error)
            *error = QStringLiteral("无法读取Excel文件：") + path;
        return false;
    }
    normalise(grid, out);
    return true;
}

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\ .
QString cleanSheetName(const QString& name)
{
    QString s = name;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    s.replace(bad, QStringLiteral("_"));
    s = s.left(31).trimmed();
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

int displayWidth(const QString& s)
{
    int w = 0;
    for (const QChar ch : s)
        w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

} // namespace

QStringList workbookSheetNames(const QString& path, QString* error)
{
    switch (fileKind(path, error)) {
    case FileKind::Xls: return xlsSheetNames(path, error);
    case FileKind::Xlsx: return xlsxSheetNames(path, error);
    default: return {};
    }
}

bool readWorkbookSheet(const QString& path, SheetData& out, QString* error, int sheetIndex)
{
    out = SheetData();
    switch (fileKind(path, error)) {
    case FileKind::Xls: return readXls(path, out, error, sheetIndex);
    case FileKind::Xlsx: return readXlsx(path, out, error, sheetIndex);
    default: return false;
    }
}

bool writeWorkbook(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
                   QString* error, const QString& sheetName)
{
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return writeXls(path, header, rows, error, sheetName);
    return writeXlsx(path, header, rows, error, sheetName);
}

bool writeXlsx(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
               QString* error, const QString& sheetName)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (rows.size() + 1 > 1048576)
        return fail(QStringLiteral("行数超过Excel的限制（1048576行）！"));
    // Written beside the target and moved over it at the end, so that a failed
    // export leaves an existing file as it was.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    lxw_workbook* wb = workbook_new(QFile::encodeName(part).constData());
    if (!wb)
        return fail(QStringLiteral("无法创建文件：") + path);
    lxw_worksheet* ws = workbook_add_worksheet(wb, cleanSheetName(sheetName).toUtf8().constData());
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);

    QVector<int> widths(header.size());
    auto writeCell = [&](lxw_row_t r, lxw_col_t c, const QVariant& v, lxw_format* fmt) {
        if (isNumericVariant(v)) {
            worksheet_write_number(ws, r, c, v.toDouble(), fmt);
            return sheetNumberText(v.toDouble());
        }
        QString s = v.toString();
        if (s.size() > 32767)
            s.truncate(32767);
        if (!s.isEmpty())
            worksheet_write_string(ws, r, c, s.toUtf8().constData(), fmt);
        return s;
    };
    const int maxCols = 16384;
    for (int c = 0; c < header.size() && c < maxCols; ++c)
        widths[c] = displayWidth(writeCell(0, lxw_col_t(c), header.at(c), bold));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList& line = rows.at(r);
        for (int c = 0; c < line.size() && c < maxCols; ++c) {
            const int w = displayWidth(writeCell(lxw_row_t(r + 1), lxw_col_t(c), line.at(c), nullptr));
            if (c >= widths.size())
                widths.resize(c + 1);
            widths[c] = std::max(widths[c], w);
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] + 2, 8, 60), nullptr);
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        return fail(QStringLiteral("无法写入文件：") + path + QStringLiteral("（") + QString::fromUtf8(lxw_strerror(err)) +
                    QStringLiteral("）"));
    }
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(part, path)) {
        QFile::remove(part);
        return fail(QStringLiteral("无法写入文件：") + path);
    }
    return true;
}

} // namespace velko
