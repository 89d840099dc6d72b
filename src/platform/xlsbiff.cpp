/*
 * Reads binary .xls workbooks straight from their bytes. CompoundFile joins the scattered sectors
 * of the workbook stream, Records walks that stream record by record, and readGlobals collects
 * what its first part says about all sheets. The three public readers each run readGlobals anew,
 * then report sheet names, used ranges or the cells of one sheet. Long strings run on into
 * CONTINUE records and are read through the caller's own Records cursor, so its loop resumes after
 * them. Failure is returned as false, and the output may then be partly filled.
 */
#include "platform/xlsbiff.h"

#include <QStringList>

#include <cmath>
#include <cstring>

namespace velko {

namespace {

// Built byte by byte, so neither alignment nor the machine's byte order matters: 09 08 gives
// 0x0809. Without the uchar casts a byte from 0x80 up would be sign-extended.
quint16 u16(const char* p) { return quint16(uchar(p[0]) | (uchar(p[1]) << 8)); }
quint32 u32(const char* p) { return quint32(u16(p)) | (quint32(u16(p + 2)) << 16); }

// The link that closes a sector chain. It cannot be mistaken for a sector, as the sector count is
// capped at 0x7FFFFFFF.
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;

// ---- the compound file that holds the workbook stream ----

class CompoundFile {
public:
    // Keeps a reference, so the file's bytes must outlive this object.
    explicit CompoundFile(const QByteArray& file) : m_f(file) {}

    // Loads the allocation table before the directory, since the directory is itself a chain that
    // chain() follows through the table. stream() may be used only after this has returned true.
    bool open()
    {
        if (m_f.size() < 512 || std::memcmp(m_f.constData(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return false;
        const char* h = m_f.constData();
        // The sizes are stored as powers of two: 9 gives sectors of 512 bytes, 12 gives 4096, and
        // 6 gives mini sectors of 64.
        const int shift = u16(h + 0x1E), miniShift = u16(h + 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sector = 1 << shift;
        m_mini = 1 << miniShift;
        // The header fills the room of one sector, so a file no longer than that has no sector 0.
        // Taking one byte off before dividing counts a cut last sector: 1025 bytes in 512s give
        // 1024 / 512 = 2 sectors, the second holding one byte.
        if (m_f.size() <= m_sector)
            return false;
        // Sectors after the header; the last one may be cut short.
        m_sectors = quint32(std::min<qint64>((m_f.size() - 1) / m_sector, 0x7FFFFFFF));
        m_cutoff = u32(h + 0x38);
        // The sectors of the allocation table: 109 named in the header, the
        // rest in a chain of further sectors.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(h + 0x2C);
        // Bounds the table by the file's real size before memory is taken for it.
        if (fatCount > m_sectors)
            return false;
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(h + 0x4C + 4 * i));
        quint32 dif = u32(h + 0x44);
        // The hop count ends a chain that runs in a circle, which could otherwise go on until the
        // claimed count is reached.
        for (quint32 hops = 0; fatSectors.size() < fatCount; ++hops) {
            if (dif >= m_sectors || hops > m_sectors)
                return false;
            const QByteArray sec = sector(dif);
            const char* s = sec.constData();
            // The last entry of such a sector links to the next one, so 512 bytes hold 127 table
            // sectors and one link.
            const int per = m_sector / 4 - 1;
            for (int i = 0; i < per && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(s + 4 * i));
            dif = u32(s + 4 * per);
        }
        m_fat.reserve(fatSectors.size() * size_t(m_sector / 4));
        for (quint32 fs : fatSectors) {
            if (fs >= m_sectors)
                return false;
            const QByteArray sec = sector(fs);
            const char* s = sec.constData();
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(u32(s + 4 * i));
        }
        QByteArray dir;
        // Demands one full directory entry, because miniStream reads the root entry at offset 0
        // without checking again.
        if (!chain(u32(h + 0x30), -1, dir) || dir.size() < 128)
            return false;
        m_dir = dir;
        m_miniFatStart = u32(h + 0x3C);
        return true;
    }

    // The stream of the first directory entry named one of `names`.
    bool stream(const QStringList& names, QByteArray& out) const
    {
        for (qsizetype at = 0; at + 128 <= m_dir.size(); at += 128) {
            const char* e = m_dir.constData() + at;
            // The length is in bytes and includes the closing zero: "Workbook" has 18, and 18 / 2
            // - 1 gives its 8 characters.
            const int nameBytes = u16(e + 0x40);
            if (e[0x42] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                continue;
            const quint32 start = u32(e + 0x74), size = u32(e + 0x78);
            // No stream can be larger than the file that holds it, so a false size is refused
            // before its chain is followed.
            if (size > quint64(m_f.size()))
                return false;
            // Streams below the cutoff are kept in mini sectors, and their start number counts
            // those instead of ordinary sectors.
            if (size >= m_cutoff)
                return chain(start, size, out);
            return miniStream(start, size, out);
        }
        return false;
    }

private:
    // Sector `n` (below m_sectors), padded with zeros where the file ends.
    QByteArray sector(quint32 n) const
    {
        // Sector 0 begins after the header, hence n + 1. The padding lets callers read a full
        // sector without testing its length.
        QByteArray out = m_f.mid(qsizetype(n + 1) * m_sector, m_sector);
        out.append(QByteArray(m_sector - out.size(), '\0'));
        return out;
    }

    // Follows a chain of the allocation table from `start`, `size` bytes of
    // it (-1: the whole chain). A chain that leaves the file, loops or ends
    // short is refused.
    bool chain(quint32 start, qint64 size, QByteArray& out) const
    {
        out.clear();
        quint32 s = start;
        // A chain without a loop cannot visit more sectors than there are, so a higher hop count
        // means a circle. With a size given, the walk stops once enough bytes are in, whatever
        // link follows.
        for (quint32 hops = 0; s != kEndOfChain && (size < 0 || out.size() < size); ++hops) {
            // Both bounds are needed: the table may have entries for sectors the file lacks, or
            // too few for those it has.
            if (s >= m_sectors || s >= m_fat.size() || hops > m_sectors)
                return false;
            out.append(sector(s));
            s = m_fat[s];
        }
        if (size >= 0) {
            if (out.size() < size)
                return false;
            // Whole sectors were appended, so the unused tail of the last one is cut off.
            out.truncate(qsizetype(size));
        }
        return true;
    }

    // Small streams lie in 64-byte pieces inside one container stream, whose start and size the
    // root entry gives. A table of its own links the pieces, as m_fat does for sectors.
    bool miniStream(quint32 start, quint32 size, QByteArray& out) const
    {
        out.clear();
        if (size == 0)
            return true;
        const char* root = m_dir.constData();
        if (root[0x42] != 5)
            return false;
        QByteArray container, miniFat;
        if (!chain(u32(root + 0x74), u32(root + 0x78), container) || !chain(m_miniFatStart, -1, miniFat))
            return false;
        const quint32 count = quint32(miniFat.size() / 4);
        quint32 s = start;
        for (quint32 hops = 0; out.size() < qsizetype(size); ++hops) {
            // Checks the link table and the container separately, as either may be the shorter.
            // Piece 3 covers bytes 192 to 255, so the container must have at least 256.
            if (s >= count || hops > count || qsizetype(s + 1) * m_mini > container.size())
                return false;
            out.append(container.constData() + qsizetype(s) * m_mini, m_mini);
            s = u32(miniFat.constData() + 4 * qsizetype(s));
        }
        out.truncate(size);
        return true;
    }

    const QByteArray& m_f;
    int m_sector = 512;
    int m_mini = 64;
    quint32 m_sectors = 0;
    quint32 m_cutoff = 4096;
    quint32 m_miniFatStart = kEndOfChain;
    // For each sector, the number of the one that follows it in its chain.
    std::vector<quint32> m_fat;
    QByteArray m_dir;
};

// ---- the records of the workbook stream ----

struct Record {
    quint16 type = 0;
    // Points into the stream and owns nothing, so it is valid only while the stream's bytes stay
    // unchanged.
    const char* data = nullptr;
    int size = 0;
};

// A forward cursor over records of a 2-byte type, a 2-byte size and that many bytes. A record that
// runs past the end of the stream stops the walk just as the end does, leaving the position and
// the caller's record as they were.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : m_s(stream), m_at(at) {}
    bool next(Record& r)
    {
        if (m_at < 0 || m_at + 4 > m_s.size())
            return false;
        const char* h = m_s.constData() + m_at;
        const int size = u16(h + 2);
        if (m_at + 4 + size > m_s.size())
            return false;
        r = {u16(h), h + 4, size};
        m_at += 4 + size;
        return true;
    }
    // The type of the next record without moving on; 0 at the end.
    quint16 peek() const { return m_at >= 0 && m_at + 4 <= m_s.size() ? u16(m_s.constData() + m_at) : 0; }

private:
    const QByteArray& m_s;
    qsizetype m_at;
};

// None of these is 0, so the 0 that peek gives at the end matches no type tested for.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kBoundSheet = 0x0085,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kDateMode = 0x0022,
    kFormula = 0x0006,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kDimensions = 0x0200,
    kString = 0x0207,
    kContinue = 0x003C,
    kSharedFormula = 0x04BC,
    kArray = 0x0221,
    kTable = 0x0236,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kRString = 0x00D6,
    kBoolErr = 0x0205,
};

// Characters of an unpacked string: one byte (Latin-1) or two each.
void appendChars(QString& out, const char* p, int count, bool wide)
{
    // The caller must have checked that the bytes are there: `count` of them, or twice as many
    // when wide.
    if (wide) {
        for (int i = 0; i < count; ++i)
            out += QChar(u16(p + 2 * i));
    } else {
        out += QString::fromLatin1(p, count);
    }
}

// A string of the 8th format: `count` characters after a flags byte, going
// on into CONTINUE records, each of which starts with a flags byte of its own.
bool readChars(const Record& first, int at, int count, Records& more, QString& out, bool biff8)
{
    out.clear();
    // Older formats have no flags byte: `at` is then the first character itself, and the string
    // must fit in its one record.
    if (!biff8) {
        if (at + count > first.size)
            return false;
        out = QString::fromLatin1(first.data + at, count);
        return true;
    }
    // Works on a copy, because callers still take the row and column from their own record
    // afterwards.
    Record r = first;
    for (;;) {
        // An empty string may lack even its flags byte; with characters still due, the record is
        // too short.
        if (at >= r.size)
            return count == 0;
        const bool wide = r.data[at] & 1;
        ++at;
        const int width = wide ? 2 : 1;
        // Takes whole characters only. Of 10 characters with room for 6, the other 4 come from the
        // next CONTINUE, read by that record's own width.
        const int here = std::min(count, (r.size - at) / width);
        appendChars(out, r.data + at, here, wide);
        count -= here;
        if (count == 0)
            return true;
        if (more.peek() != kContinue || !more.next(r))
            return false;
        at = 0;
    }
}

// The bytes of a record and of the CONTINUE records after it, read as one
// run: a string's characters start again with a flags byte of their own at
// each CONTINUE (one byte or two a character may change there), the rest of
// it (its header, formatting runs, phonetic data) just goes on.
class ContinuedBytes {
public:
    ContinuedBytes(const Record& first, Records& more) : m_r(first), m_more(more) {}

    // Being at the end of a record is not the end of the data while a CONTINUE is next.
    bool atEnd() const { return m_at >= m_r.size && m_more.peek() != kContinue; }
    bool skip(qint64 n)
    {
        while (n > 0) {
            // In a loop, since an empty CONTINUE adds no bytes and the one after it must be tried.
            if (m_at >= m_r.size && !nextRecord())
                return false;
            const int here = int(std::min<qint64>(n, m_r.size - m_at));
            m_at += here;
            n -= here;
        }
        return true;
    }
    bool u8(quint8& v)
    {
        char b[1];
        return bytes(b, 1) && (v = uchar(b[0]), true);
    }
    bool u16(quint16& v)
    {
        char b[2];
        // Qualified because the member of the same name hides the free function.
        return bytes(b, 2) && (v = velko::u16(b), true);
    }
    bool u32(quint32& v)
    {
        char b[4];
        return bytes(b, 4) && (v = velko::u32(b), true);
    }
    // Expects the position just after the string's header, with `wide` taken from its flags. Zero
    // characters succeed without touching the next record.
    bool chars(int count, bool wide, QString& out)
    {
        out.clear();
        for (;;) {
            const int width = wide ? 2 : 1;
            const int here = std::min(count, (m_r.size - m_at) / width);
            appendChars(out, m_r.data + m_at, here, wide);
            m_at += here * width;
            count -= here;
            if (count == 0)
                return true;
            if (!nextRecord() || m_r.size < 1)
                return false;
            // The new flags byte replaces the width for the rest of the string, and reading goes
            // on at byte 1, behind it.
            wide = m_r.data[0] & 1;
            m_at = 1;
        }
    }

private:
    // Gathers a value that may be split between records, such as a 4-byte number with 2 bytes on
    // each side.
    bool bytes(char* out, int n)
    {
        while (n > 0) {
            if (m_at >= m_r.size && !nextRecord())
                return false;
            const int here = std::min(n, m_r.size - m_at);
            std::memcpy(out, m_r.data + m_at, size_t(here));
            out += here;
            m_at += here;
            n -= here;
        }
        return true;
    }
    bool nextRecord()
    {
        // Takes CONTINUE records only; any other record stays unread for the loop that owns the
        // cursor.
        if (m_more.peek() != kContinue || !m_more.next(m_r))
            return false;
        m_at = 0;
        return true;
    }

    Record m_r;
    Records& m_more;
    int m_at = 0;
};

// The shared string table: the SST record and its CONTINUE records. A
// table that ends, where a string would begin, before the count it gives
// keeps the strings it has.
bool readSst(const Record& sst, Records& more, QStringList& out)
{
    out.clear();
    ContinuedBytes b(sst, more);
    quint32 total = 0, unique = 0;
    if (!b.u32(total) || !b.u32(unique))
        return false;
    // Runs by the count of distinct strings, since cells refer to them by position; `total` is
    // read only to get past it.
    for (quint32 i = 0; i < unique && !b.atEnd(); ++i) {
        quint16 count = 0, runs = 0;
        quint8 flags = 0;
        quint32 phonetic = 0;
        QString s;
        // The reads follow the stored order, so they cannot be rearranged. Bit 0x08 announces
        // formatting runs of 4 bytes each, bit 0x04 a phonetic block, and both lie behind the
        // characters. With 3 narrow characters and 2 runs, 3 bytes are read and 8 skipped.
        if (!b.u16(count) || !b.u8(flags) || ((flags & 0x08) && !b.u16(runs)) || ((flags & 0x04) && !b.u32(phonetic)) ||
            !b.chars(count, flags & 1, s) || !b.skip(qint64(runs) * 4) || !b.skip(phonetic))
            return false;
        out << s;
    }
    return true;
}

QString errorText(int code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    // Unknown codes also read as #N/A, so an error cell has a text in every case.
    default: return QStringLiteral("#N/A");
    }
}

double f64(const char* p)
{
    // Puts the 8 bytes together as an integer and copies the bits, which needs no alignment of
    // `p`.
    const quint64 bits = quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The number an RK value stands for: a 30-bit whole number or the upper
// bits of a double, either perhaps a hundredth of it.
double rkNumber(quint32 rk)
{
    // Bit 1 selects the whole number, bit 0 the division by 100. 495 is 123 * 4 + 3, so it gives
    // 123 and then 1.23; 0x3FF00000 has neither bit and gives 1.0. The shift is done on a signed
    // value so that negative numbers keep their sign.
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return rk & 1 ? v / 100 : v;
}

struct Sheet {
    QString name;
    // Counted from the start of the workbook stream, not of the file.
    quint32 offset;
    int kind;
};

// What the workbook's first part says about all sheets.
struct Globals {
    // Records read from the stream point into it, so it must stay alive and unchanged while they
    // are in use.
    QByteArray stream;
    bool biff8 = true;
    std::vector<Sheet> sheets;
    std::vector<int> xfFormats;     // number format of each cell style
    QHash<int, QString> formats;
    bool date1904 = false;
    QStringList sst;
};

// Reads from the opening BOF to the first EOF, which ends the part common to all sheets. A stream
// that stops before that EOF is accepted with what was found.
bool readGlobals(const QByteArray& file, Globals& g)
{
    CompoundFile cf(file);
    QByteArray& wb = g.stream;
    if (!cf.open() || !cf.stream({QStringLiteral("Workbook"), QStringLiteral("Book")}, wb))
        return false;
    Records globals(wb, 0);
    Record r;
    if (!globals.next(r) || r.type != kBof || r.size < 2)
        return false;
    // Only this version number means the 8th format; it decides below how names, number formats
    // and shared strings are read.
    const bool biff8 = g.biff8 = u16(r.data) == 0x0600;
    std::vector<Sheet>& sheets = g.sheets;
    while (globals.next(r) && r.type != kEof) {
        if (r.type == kBoundSheet && r.size >= 8) {
            const int cch = uchar(r.data[6]);
            QString name;
            if (biff8) {
                const bool wide = r.data[7] & 1;
                // A wide name takes two bytes a character: 10 characters need a record of at least
                // 28 bytes. A name that does not fit fails the whole book.
                if (8 + cch * (wide ? 2 : 1) > r.size)
                    return false;
                appendChars(name, r.data + 8, cch, wide);
            } else {
                if (7 + cch > r.size)
                    return false;
                name = QString::fromLatin1(r.data + 7, cch);
            }
            sheets.push_back({name, u32(r.data), uchar(r.data[5])});
        } else if (r.type == kFormat && r.size >= 4) {
            const int id = u16(r.data);
            QString code;
            // An unreadable format is left out without failing the book. The 8th format has a
            // 2-byte length and a flags byte before the characters, older ones a single length
            // byte.
            if (biff8 ? (r.size >= 5 && readChars(r, 4, u16(r.data + 2), globals, code, true))
                      : readChars(r, 3, uchar(r.data[2]), globals, code, false))
                g.formats.insert(id, code);
        } else if (r.type == kXf && r.size >= 4) {
            // Kept in record order, because a cell names its style by position in this list.
            g.xfFormats.push_back(u16(r.data + 2));
        } else if (r.type == kDateMode && r.size >= 2) {
            g.date1904 = u16(r.data) != 0;
        } else if (r.type == kSst && biff8) {
            if (!readSst(r, globals, g.sst))
                return false;
        }
    }
    return true;
}

} // namespace

// Lists the sheets of every kind in the workbook's own order, without reading the sheets
// themselves.
bool readXlsBook(const QByteArray& file, XlsBook& out)
{
    out = {};
    Globals g;
    if (!readGlobals(file, g))
        return false;
    out.biff8 = g.biff8;
    for (const Sheet& sheet : g.sheets)
        out.sheets << sheet.name;
    return true;
}

// Adds the extent from the first DIMENSIONS record of each sheet. A sheet without one adds
// nothing, so entries line up with sheets only when each has the record.
bool readXlsExtents(const QByteArray& file, std::vector<XlsExtent>& out)
{
    out.clear();
    Globals g;
    if (!readGlobals(file, g))
        return false;
    for (const Sheet& sheet : g.sheets) {
        Records recs(g.stream, qsizetype(sheet.offset));
        Record r;
        // The offset is tested before the first record is read, so a sheet that claims to begin
        // beyond the stream fails the call.
        if (sheet.offset >= quint32(g.stream.size()) || !recs.next(r) || r.type != kBof)
            return false;
        // Also stops at a nested BOF, so that the extent of an embedded chart is not taken for the
        // sheet's.
        while (recs.next(r) && r.type != kEof && r.type != kBof) {
            if (r.type != kDimensions)
                continue;
            if (g.biff8 ? r.size < 12 : r.size < 8)
                return false;
            // The 8th format stores rows in 4 bytes and columns in 2, older ones both in 2, hence
            // the different places. Each is the second number of its pair, which the format
            // defines as one past the last used.
            out.push_back(g.biff8 ? XlsExtent{u32(r.data + 4), u16(r.data + 10)} : XlsExtent{u16(r.data + 2), u16(r.data + 6)});
            break;
        }
    }
    return true;
}

// Walks one sheet and sorts its cells: formulas with their stored results into `cells`, constants
// of the 8th format into `values`, and constants that are not finite into `oddNumbers`. Formulas
// are not calculated here.
bool readXlsFormulas(const QByteArray& file, int sheetIndex, const QString& sheetName, XlsFormulaSheet& out)
{
    out = {};
    Globals g;
    if (!readGlobals(file, g))
        return false;
    const QByteArray& wb = g.stream;
    const bool biff8 = g.biff8;
    const std::vector<Sheet>& sheets = g.sheets;
    const std::vector<int>& xfFormats = g.xfFormats;
    out.formats = g.formats;
    out.date1904 = g.date1904;
    Record r;

    // The sheet as the workbook lists it; by name when the count differs
    // from the caller's (sheets of other kinds left out there).
    const Sheet* sheet = nullptr;
    // The index counts only if the name there agrees; otherwise the first sheet of that name is
    // taken.
    if (sheetIndex >= 0 && size_t(sheetIndex) < sheets.size() && sheets[size_t(sheetIndex)].name == sheetName)
        sheet = &sheets[size_t(sheetIndex)];
    for (size_t i = 0; !sheet && i < sheets.size(); ++i)
        if (sheets[i].name == sheetName)
            sheet = &sheets[i];
    if (!sheet || sheet->offset >= quint32(wb.size()))
        return false;

    Records recs(wb, qsizetype(sheet->offset));
    if (!recs.next(r) || r.type != kBof)
        return false;
    // A style number beyond the list gets format 0, the general one.
    auto format = [&](int xf) { return xf < int(xfFormats.size()) ? xfFormats[size_t(xf)] : 0; };
    // NaN and infinity are told apart: the library takes them for 0.
    auto number = [&](int row, int col, int xf, double v) {
        // Numbers that are not finite are reported in either format, finite ones only for the 8th.
        if (!std::isfinite(v)) {
            out.oddNumbers.push_back({row, col, v});
        } else if (biff8) {
            XlsFormulaCell c;
            c.row = row;
            c.col = col;
            c.kind = XlsFormulaCell::Number;
            c.number = v;
            c.format = format(xf);
            out.values.push_back(std::move(c));
        }
    };
    // The reference is good only until the next cell is added, since the vector may move; callers
    // fill it in at once.
    auto value = [&](const Record& cell, XlsFormulaCell::Kind kind) -> XlsFormulaCell& {
        XlsFormulaCell& c = out.values.emplace_back();
        c.row = u16(cell.data);
        c.col = u16(cell.data + 2);
        c.kind = kind;
        return c;
    };
    // Starts at 1 for the BOF just read. An embedded chart brings its own BOF and EOF, and records
    // inside it are passed over while the depth is above 1.
    int depth = 1;
    while (depth > 0 && recs.next(r)) {
        if (r.type == kBof) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        if (r.type == kNumber && r.size >= 14) {
            number(u16(r.data), u16(r.data + 2), u16(r.data + 4), f64(r.data + 6));
            continue;
        }
        if (r.type == kRk && r.size >= 10) {
            number(u16(r.data), u16(r.data + 2), u16(r.data + 4), rkNumber(u32(r.data + 6)));
            continue;
        }
        if (r.type == kMulRk && r.size >= 6) {
            // Row, first column, then a style and an RK value a column.
            const int row = u16(r.data), first = u16(r.data + 2);
            // The last 2 bytes hold the last column and are kept out of the loop. A record of 18
            // bytes has 4 + 2 * 6 + 2, so two columns are read.
            for (int i = 0; 4 + 6 * i + 6 <= r.size - 2; ++i)
                number(row, first + i, u16(r.data + 4 + 6 * i), rkNumber(u32(r.data + 4 + 6 * i + 2)));
            continue;
        }
        if (biff8 && r.type == kLabelSst && r.size >= 10) {
            const quint32 i = u32(r.data + 6);
            // An index outside the shared table fails the call, as the cell's text cannot be
            // known.
            if (i >= quint32(g.sst.size()))
                return false;
            value(r, XlsFormulaCell::Text).text = g.sst.at(qsizetype(i));
            continue;
        }
        if (biff8 && (r.type == kLabel || r.type == kRString) && r.size >= 9) {
            QString text;
            // The text is read before the cell is added, so a failure leaves no half-filled cell
            // in `values`.
            if (!readChars(r, 8, u16(r.data + 6), recs, text, true))
                return false;
            value(r, XlsFormulaCell::Text).text = std::move(text);
            continue;
        }
        if (biff8 && r.type == kBoolErr && r.size >= 8) {
            // Byte 7 tells an error from a boolean, and byte 6 holds the error code or the truth
            // value.
            XlsFormulaCell& c = value(r, r.data[7] ? XlsFormulaCell::Error : XlsFormulaCell::Boolean);
            if (r.data[7])
                c.text = errorText(uchar(r.data[6]));
            else
                c.boolean = r.data[6] != 0;
            continue;
        }
        if (r.type != kFormula || r.size < 20)
            continue;
        XlsFormulaCell c;
        c.row = u16(r.data);
        c.col = u16(r.data + 2);
        c.format = format(u16(r.data + 4));
        const char* v = r.data + 6;
        // The stored result is 8 bytes. As the top of a double, 0xFFFF could only be a NaN, so it
        // is free to mark a result that is not a number, whose type is then in the first byte.
        if (u16(v + 6) != 0xFFFF) {
            c.kind = XlsFormulaCell::Number;
            c.number = f64(v);
        } else {
            switch (uchar(v[0])) {
            case 0: {
                // The text follows in a record of its own, after the shared or
                // array formula the cell may belong to.
                while (recs.peek() == kSharedFormula || recs.peek() == kArray || recs.peek() == kTable)
                    recs.next(r);
                // Skipping the records before it overwrites `r`, which is why row, column and
                // format were copied into `c` earlier.
                Record s;
                if (recs.peek() == kString && recs.next(s)) {
                    const bool ok = biff8 ? s.size >= 3 && readChars(s, 2, u16(s.data), recs, c.text, true)
                                          : s.size >= 2 && readChars(s, 2, u16(s.data), recs, c.text, false);
                    // Without a readable text record the cell keeps its default kind but is still
                    // added below.
                    if (ok)
                        c.kind = XlsFormulaCell::Text;
                }
                break;
            }
            case 1:
                c.kind = XlsFormulaCell::Boolean;
                c.boolean = v[2] != 0;
                break;
            case 2:
                c.kind = XlsFormulaCell::Error;
                c.text = errorText(uchar(v[2]));
                break;
            case 3: c.kind = XlsFormulaCell::Text; break; // the empty text
            default: break;
            }
        }
        // Added whatever became of its result, so each formula record of sufficient size has its
        // entry, in stream order.
        out.cells.push_back(std::move(c));
    }
    // True only when the sheet's own EOF was reached; a stream that breaks off earlier gives false
    // even though cells were collected.
    return depth == 0;
}

} // namespace velko
