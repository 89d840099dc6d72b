// A small writer of the old Excel binary format (BIFF8 in a compound file):
// one sheet of text, number and date cells, strings in the shared string
// table, the column widths in COLINFO records.
#include "platform/workbook.h"
#include "platform/variantnum.h"
#include "platform/workbookcells.h"
#include "platform/textcut.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <array>
#include <cstring>

namespace velko {

namespace {

class Bytes {
public:
    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v)
    {
        u8(quint8(v & 0xFF));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v)
    {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    void utf16(const QString& s)
    {
        for (const QChar ch : s)
            u16(ch.unicode());
    }
    void append(const QByteArray& b) { m_data.append(b); }
    void setU32(qsizetype at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

void record(Bytes& out, quint16 type, const Bytes& body)
{
    out.u16(type);
    out.u16(quint16(body.size()));
    out.append(body.data());
}

void bof(Bytes& out, quint16 kind)
{
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(6);
    record(out, 0x0809, b);
}

void eof(Bytes& out) { record(out, 0x000A, Bytes()); }

// Name with a one-byte length, always stored as UTF-16.
void shortString(Bytes& b, const QString& s)
{
    const QString t = cutText(s, 255);
    b.u8(quint8(t.size()));
    b.u8(0x01);
    b.utf16(t);
}

void font(Bytes& out, bool bold)
{
    Bytes b;
    b.u16(220);        // 11 points
    b.u16(0);          // attributes
    b.u16(0x7FFF);     // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);          // no super/subscript
    b.u8(0);           // no underline
    b.u8(0);           // family
    b.u8(134);         // GB2312 character set
    b.u8(0);
    shortString(b, QStringLiteral("宋体"));
    record(out, 0x0031, b);
}

// A number format of its own (index 164 on).
void format(Bytes& out, quint16 index, const QByteArray& code)
{
    Bytes b;
    b.u16(index);
    b.u16(quint16(code.size()));
    b.u8(0x01);
    b.utf16(QString::fromLatin1(code));
    record(out, 0x041E, b);
}

void xf(Bytes& out, quint16 fontIndex, bool style, bool centred = false, quint16 numFormat = 0)
{
    Bytes b;
    b.u16(fontIndex);
    b.u16(numFormat);                  // 0: General
    b.u16(style ? 0xFFF5 : 0x0001);    // locked; style XFs have no parent
    b.u8(centred ? 0x22 : 0x20);       // bottom aligned, centred across the cell
    b.u8(0);
    b.u8(0);
    // A cell XF names what it sets itself rather than takes from its style:
    // the number format, the font, the alignment.
    b.u8(style ? 0xF4 : quint8((numFormat ? 0x04 : 0) | (fontIndex ? 0x08 : 0) | (centred ? 0x10 : 0)));
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    record(out, 0x00E0, b);
}

// Shared string table, split into CONTINUE records at the record size limit.
// A string's header never splits; a split inside its characters repeats the
// option byte at the start of the CONTINUE record.
void sst(Bytes& out, const QStringList& strings, quint32 total)
{
    const qsizetype limit = 8224;
    QList<QByteArray> parts;
    QByteArray cur;
    auto put16 = [](QByteArray& a, quint16 v) {
        a.append(char(v & 0xFF));
        a.append(char(v >> 8));
    };
    auto put32 = [&](QByteArray& a, quint32 v) {
        put16(a, quint16(v & 0xFFFF));
        put16(a, quint16(v >> 16));
    };
    put32(cur, total);
    put32(cur, quint32(strings.size()));
    for (const QString& s : strings) {
        if (cur.size() + 3 + 2 > limit) {
            parts << cur;
            cur.clear();
        }
        put16(cur, quint16(s.size()));
        cur.append(char(0x01));
        for (const QChar ch : s) {
            if (cur.size() + 2 > limit) {
                parts << cur;
                cur.clear();
                cur.append(char(0x01));
            }
            put16(cur, ch.unicode());
        }
    }
    parts << cur;
    for (int i = 0; i < parts.size(); ++i) {
        out.u16(i == 0 ? 0x00FC : 0x003C);
        out.u16(quint16(parts.at(i).size()));
        out.append(parts.at(i));
    }
}

constexpr quint32 kFree = 0xFFFFFFFFu;
constexpr quint32 kEnd = 0xFFFFFFFEu;
constexpr quint32 kFatSect = 0xFFFFFFFDu;
constexpr quint32 kDifSect = 0xFFFFFFFCu;
constexpr quint32 kNoStream = 0xFFFFFFFFu;

void dirEntry(Bytes& b, const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    const qsizetype begin = b.size();
    b.utf16(name);
    for (qsizetype i = name.size(); i < 32; ++i)
        b.u16(0);
    b.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    b.u8(type);
    b.u8(1);            // black
    b.u32(kNoStream);   // left sibling
    b.u32(kNoStream);   // right sibling
    b.u32(child);
    for (int i = 0; i < 4; ++i)
        b.u32(0);       // CLSID
    b.u32(0);           // state
    b.u32(0);
    b.u32(0);           // created
    b.u32(0);
    b.u32(0);           // modified
    b.u32(start);
    b.u32(size);
    b.u32(0);
    Q_ASSERT(b.size() - begin == 128);
}

// Wraps `stream` as the "Workbook" stream of a compound file.
QByteArray compoundFile(QByteArray stream)
{
    // Streams below 4096 bytes would belong in the mini stream; padding keeps one layout.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    if (stream.size() % 512)
        stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    const quint32 streamSecs = quint32(stream.size() / 512);
    quint32 fatSecs = 1, difSecs = 0;
    for (;;) {
        const quint32 total = streamSecs + 1 + fatSecs + difSecs;
        const quint32 needFat = (total + 127) / 128;
        const quint32 needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSecs && needDif == difSecs)
            break;
        fatSecs = needFat;
        difSecs = needDif;
    }
    const quint32 dirSec = streamSecs;
    const quint32 firstFat = dirSec + 1;
    const quint32 firstDif = firstFat + fatSecs;

    QVector<quint32> fat(fatSecs * 128, kFree);
    for (quint32 i = 0; i < streamSecs; ++i)
        fat[i] = i + 1 < streamSecs ? i + 1 : kEnd;
    fat[dirSec] = kEnd;
    for (quint32 i = 0; i < fatSecs; ++i)
        fat[firstFat + i] = kFatSect;
    for (quint32 i = 0; i < difSecs; ++i)
        fat[firstDif + i] = kDifSect;

    Bytes h;
    h.append(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    h.append(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9);
    h.u16(6);
    h.append(QByteArray(6, '\0'));
    h.u32(0);           // directory sectors (always 0 in version 3)
    h.u32(fatSecs);
    h.u32(dirSec);
    h.u32(0);
    h.u32(4096);
    h.u32(kEnd);        // no mini FAT
    h.u32(0);
    h.u32(difSecs ? firstDif : kEnd);
    h.u32(difSecs);
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < fatSecs ? firstFat + i : kFree);

    Bytes dir;
    dirEntry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    dirEntry(dir, QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(stream.size()));
    dirEntry(dir, QString(), 0, kNoStream, 0, 0);
    dirEntry(dir, QString(), 0, kNoStream, 0, 0);

    Bytes fatBytes;
    for (quint32 v : fat)
        fatBytes.u32(v);

    Bytes dif;
    for (quint32 d = 0; d < difSecs; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 k = 109 + d * 127 + i;
            dif.u32(k < fatSecs ? firstFat + k : kFree);
        }
        dif.u32(d + 1 < difSecs ? firstDif + d + 1 : kEnd);
    }

    QByteArray file = h.data();
    file.append(stream);
    file.append(dir.data());
    file.append(fatBytes.data());
    file.append(dif.data());
    return file;
}

} // namespace

bool writeXls(const QString& path, const QStringList& header, const QList<QVariantList>& rows,
              QString* error, const QString& sheetName, const WorkbookLayout& layout)
{
    using namespace sheetcells;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const int top = layout.bands.isEmpty() ? 0 : 1; // the header's row
    const int footerRow = int(rows.size()) + 1 + top;
    const int rowCount = footerRow + (layout.footer.isEmpty() ? 0 : 1);
    if (rowCount > 65536)
        return fail(QStringLiteral("行数超过xls格式的限制（65536行），请导出为xlsx格式！"));
    int width = int(std::max(header.size(), layout.footer.size()));
    for (const QVariantList& r : rows)
        width = std::max(width, int(r.size()));
    if (width > 256)
        return fail(QStringLiteral("列数超过xls格式的限制（256列），请导出为xlsx格式！"));
    const QVector<DateKind> kinds = columnDateKinds(rows, width);

    QStringList strings;
    QHash<QString, quint32> index;
    quint32 totalRefs = 0;
    Bytes cells;
    const quint16 headerXf = 16, cellXf = 15, bandXf = 17;
    // XFs of the date cells, by kind: 18 date, 19 with minutes, 20 with seconds.
    auto dateXf = [&](int c) { return quint16(17 + int(std::max(kinds.value(c), DateKind::Date))); };
    auto cell = [&](int r, int c, const QVariant& v, quint16 xfIndex) {
        Bytes b;
        b.u16(quint16(r));
        b.u16(quint16(c));
        const bool date = isDateCell(v);
        b.u16(date ? dateXf(c) : xfIndex);
        if (isNumericVariant(v) || date) {
            b.f64(date ? dateSerial(v) : v.toDouble());
            record(cells, 0x0203, b);
            return;
        }
        QString s = v.toString();
        if (s.isEmpty())
            return;
        s = cutText(s, 32767);
        auto it = index.constFind(s);
        quint32 i;
        if (it == index.constEnd()) {
            i = quint32(strings.size());
            index.insert(s, i);
            strings << s;
        } else {
            i = it.value();
        }
        ++totalRefs;
        b.u32(i);
        record(cells, 0x00FD, b);
    };
    // Merged ranges: first row, last row, first column, last column.
    QVector<std::array<quint16, 4>> merged;
    for (const WorkbookBand& b : layout.bands) {
        if (b.caption.isEmpty() || b.first < 0 || b.count < 1 || b.first + b.count > width)
            continue;
        cell(0, b.first, b.caption, bandXf);
        if (b.count > 1)
            merged.push_back({0, 0, quint16(b.first), quint16(b.first + b.count - 1)});
    }
    for (int c = 0; c < header.size(); ++c)
        cell(top, c, header.at(c), headerXf);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            cell(r + 1 + top, c, rows.at(r).at(c), cellXf);
    for (int c = 0; c < layout.footer.size(); ++c)
        cell(footerRow, c, layout.footer.at(c), headerXf);

    const QString name = cleanSheetName(sheetName);

    // Workbook globals.
    Bytes g;
    bof(g, 0x0005);
    {
        Bytes b;
        b.u16(1200); // UTF-16
        record(g, 0x0042, b);
    }
    {
        Bytes b;
        b.u16(0);
        b.u16(0);
        b.u16(0x3A5C);
        b.u16(0x2260);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(0x0258);
        record(g, 0x003D, b);
    }
    // Font 4 is never referenced in this format; the bold font is the fifth record (index 5).
    for (int i = 0; i < 4; ++i)
        font(g, false);
    font(g, true);
    // The date formats, 164 to 166, before the XFs that use them.
    for (DateKind k : {DateKind::Date, DateKind::Minutes, DateKind::Seconds})
        format(g, quint16(163 + int(k)), dateFormat(k));
    for (int i = 0; i < 15; ++i)
        xf(g, 0, true);
    xf(g, 0, false); // 15: ordinary cells
    xf(g, 5, false); // 16: header cells
    xf(g, 5, false, true); // 17: band cells
    for (DateKind k : {DateKind::Date, DateKind::Minutes, DateKind::Seconds})
        xf(g, 0, false, false, quint16(163 + int(k))); // 18 to 20: date cells
    {
        Bytes b;
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        record(g, 0x0293, b);
    }
    const qsizetype sheetPosAt = g.size() + 4;
    {
        Bytes b;
        b.u32(0); // filled in below
        b.u8(0);
        b.u8(0);
        shortString(b, name);
        record(g, 0x0085, b);
    }
    sst(g, strings, totalRefs);
    eof(g);

    // The sheet.
    g.setU32(sheetPosAt, quint32(g.size()));
    bof(g, 0x0010);
    const QVector<double> widths = columnWidths(header, rows, layout.footer, kinds, layout.widths, width);
    for (int c = 0; c < widths.size(); ++c) {
        // COLINFO: in 1/256 of a character, with the padding the .xlsx writer adds too.
        Bytes b;
        b.u16(quint16(c));
        b.u16(quint16(c));
        b.u16(quint16(std::min(255.0, widths[c] + 0.7109375) * 256));
        b.u16(cellXf);
        b.u16(0);
        b.u16(0);
        record(g, 0x007D, b);
    }
    {
        Bytes b;
        b.u32(0);
        b.u32(quint32(rowCount));
        b.u16(0);
        b.u16(quint16(width));
        b.u16(0);
        record(g, 0x0200, b);
    }
    g.append(cells.data());
    {
        Bytes b;
        b.u16(0x06B6);
        b.u16(0);
        b.u16(0);
        b.u32(0x40);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        record(g, 0x023E, b);
    }
    // MERGEDCELLS, at most 1,026 ranges a record.
    for (qsizetype at = 0; at < merged.size(); at += 1026) {
        const qsizetype n = std::min<qsizetype>(1026, merged.size() - at);
        Bytes b;
        b.u16(quint16(n));
        for (qsizetype i = at; i < at + n; ++i)
            for (quint16 v : merged.at(i))
                b.u16(v);
        record(g, 0x00E5, b);
    }
    eof(g);

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法创建文件：") + path);
    f.write(compoundFile(g.data()));
    if (!f.commit())
        return fail(QStringLiteral("无法写入文件：") + path);
    return true;
}

} // namespace velko
