#pragma once
// Writes a one-sheet workbook of the old binary Excel format (BIFF8 in a
// compound file) as spreadsheet programs save it, with formula cells that
// keep their last result: a number in the formula record, a text in the
// string record after it. Tests build the formulas from the file format's
// own tokens (tokInt, tokStr, ...).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <map>
#include <utility>

namespace velko::test {

class BiffBook {
public:
    // Formula tokens.
    static QByteArray tokInt(quint16 v) { return QByteArray(1, '\x1E') + le(v, 2); }
    static QByteArray tokNum(double v) { return QByteArray(1, '\x1F') + f64(v); }
    static QByteArray tokStr(const QString& s)
    {
        return QByteArray(1, '\x17') + char(s.size()) + char(1) + utf16(s);
    }
    // A call of the built-in function `index` with its fixed arguments (30 is REPT).
    static QByteArray tokFunc(quint16 index) { return QByteArray(1, '\x41') + le(index, 2); }
    static QByteArray tokAdd() { return QByteArray(1, '\x03'); }
    static QByteArray tokMul() { return QByteArray(1, '\x05'); }
    static QByteArray tokDiv() { return QByteArray(1, '\x06'); }
    static QByteArray tokConcat() { return QByteArray(1, '\x08'); }
    static QByteArray tokGreater() { return QByteArray(1, '\x0D'); }

    // Cell styles: general, or a date format (built-in 14).
    enum Style { General = 15, Date = 16 };

    void text(int row, int col, const QString& s)
    {
        int index = int(m_strings.indexOf(s));
        if (index < 0) {
            index = int(m_strings.size());
            m_strings << s;
        }
        put(row, col, 0x00FD, cellHead(row, col, General) + le(quint32(index), 4));
    }
    void number(int row, int col, double v, Style style = General)
    {
        put(row, col, 0x0203, cellHead(row, col, style) + f64(v));
    }
    // A number in an RK value as it stands in the file (whole numbers and
    // the upper bits of a double, see the format), alone or for a run of
    // columns from `col` on in one MULRK record.
    void rk(int row, int col, quint32 value, Style style = General)
    {
        put(row, col, 0x027E, cellHead(row, col, style) + le(value, 4));
    }
    void mulRk(int row, int col, const QList<quint32>& values)
    {
        QByteArray body = le(quint16(row), 2) + le(quint16(col), 2);
        for (quint32 v : values)
            body += le(General, 2) + le(v, 4);
        put(row, col, 0x00BD, body + le(quint16(col + values.size() - 1), 2));
    }
    void numberFormula(int row, int col, const QByteArray& tokens, double result, Style style = General)
    {
        put(row, col, 0x0006, formula(row, col, style, f64(result), tokens));
    }
    void textFormula(int row, int col, const QByteArray& tokens, const QString& result)
    {
        QByteArray rec = record(0x0006, formula(row, col, General, special(0, 0), tokens));
        // The text result: its own record, going on in CONTINUE records when long.
        const QByteArray chars = utf16(result);
        const int first = std::min<int>(int(chars.size()), (kMaxRecord - 3) & ~1);
        rec += record(0x0207, le(quint16(result.size()), 2) + char(1) + chars.left(first));
        for (int at = first; at < chars.size(); at += (kMaxRecord - 1) & ~1)
            rec += record(0x003C, char(1) + chars.mid(at, (kMaxRecord - 1) & ~1));
        m_cells[{row, col}] = rec;
    }
    void boolFormula(int row, int col, const QByteArray& tokens, bool result)
    {
        put(row, col, 0x0006, formula(row, col, General, special(1, result ? 1 : 0), tokens));
    }
    void errorFormula(int row, int col, const QByteArray& tokens, quint8 code)
    {
        put(row, col, 0x0006, formula(row, col, General, special(2, code), tokens));
    }
    // A text formula whose result the file lacks: no string record follows.
    void formulaWithoutResult(int row, int col, const QByteArray& tokens)
    {
        put(row, col, 0x0006, formula(row, col, General, special(0, 0), tokens));
    }

    // The shared string table as these record bodies, the first the SST
    // record, the others its CONTINUE records, in place of the one text()
    // builds; sstCell names a string of it by its index.
    void rawSst(const QList<QByteArray>& bodies) { m_rawSst = bodies; }
    void sstCell(int row, int col, quint32 index)
    {
        put(row, col, 0x00FD, cellHead(row, col, General) + le(index, 4));
    }
    static QByteArray bytes(quint64 v, int count) { return le(v, count); }

    // The extent the sheet claims, in place of the one its cells span.
    void claimExtent(quint32 rows, quint16 cols)
    {
        m_claimRows = rows;
        m_claimCols = cols;
    }

    QByteArray workbookStream(const QString& sheetName = QStringLiteral("Sheet1")) const
    {
        QByteArray g = record(0x0809, le(0x0600, 2) + le(0x0005, 2) + le(0x0DBB, 2) + le(0x07CC, 2) + le(0, 4) + le(6, 4));
        g += record(0x0042, le(1200, 2)); // the texts are UTF-16
        for (int i = 0; i < 5; ++i)      // fonts 0-3 and 5 (index 4 is never used)
            g += record(0x0031, le(200, 2) + le(0, 2) + le(0x7FFF, 2) + le(400, 2) + le(0, 2) + QByteArray(4, '\0') +
                                    char(5) + char(1) + utf16(QStringLiteral("Arial")));
        for (int i = 0; i < 17; ++i) {
            const bool style = i < 15;
            const quint16 format = i == Date ? 14 : 0;
            g += record(0x00E0, le(0, 2) + le(format, 2) + le(style ? 0xFFF5 : 0x0001, 2) + char(0x20) + char(0) +
                                    char(0) + char(style ? 0 : 0xF8) + QByteArray(8, '\0') + le(0x20C0, 2));
        }
        g += record(0x0293, le(0x8000, 2) + char(0) + char(0xFF)); // the Normal style
        const qsizetype sheetPosAt = g.size() + 4;
        g += record(0x0085, le(0, 4) + char(0) + char(0) + char(sheetName.size()) + char(1) + utf16(sheetName));
        QByteArray sst = le(quint32(m_strings.size()), 4) + le(quint32(m_strings.size()), 4);
        for (const QString& s : m_strings)
            sst += le(quint16(s.size()), 2) + char(1) + utf16(s);
        if (m_rawSst.isEmpty())
            g += record(0x00FC, sst);
        for (qsizetype i = 0; i < m_rawSst.size(); ++i)
            g += record(i == 0 ? 0x00FC : 0x003C, m_rawSst.at(i));
        g += record(0x000A, {});

        const QByteArray pos = le(quint32(g.size()), 4);
        std::memcpy(g.data() + sheetPosAt, pos.constData(), 4);
        int rows = 0, cols = 0;
        for (const auto& [at, rec] : m_cells) {
            rows = std::max(rows, at.first + 1);
            cols = std::max(cols, at.second + 1);
        }
        g += record(0x0809, le(0x0600, 2) + le(0x0010, 2) + le(0x0DBB, 2) + le(0x07CC, 2) + le(0, 4) + le(6, 4));
        if (m_claimRows) {
            rows = int(m_claimRows);
            cols = m_claimCols;
        }
        g += record(0x0200, le(0, 4) + le(quint32(rows), 4) + le(0, 2) + le(quint16(cols), 2) + le(0, 2));
        for (const auto& [at, rec] : m_cells)
            g += rec;
        g += record(0x023E, le(0x06B6, 2) + le(0, 2) + le(0, 2) + le(0x40, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4));
        g += record(0x000A, {});
        return g;
    }

    // The compound file around the stream: header, one sector of the
    // allocation table, one of the directory, then the stream.
    QByteArray fileBytes(const QString& sheetName = QStringLiteral("Sheet1")) const
    {
        QByteArray stream = workbookStream(sheetName);
        // Streams below 4096 bytes would live in the small-block stream.
        if (stream.size() < 4096)
            stream.append(QByteArray(4096 - stream.size(), '\0'));
        const quint32 size = quint32(stream.size());
        stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
        const quint32 sectors = quint32(stream.size() / 512);
        Q_ASSERT(sectors + 2 <= 128);
        QByteArray h = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
        h += le(0x003E, 2) + le(0x0003, 2) + le(0xFFFE, 2) + le(9, 2) + le(6, 2) + QByteArray(6, '\0');
        h += le(0, 4) + le(1, 4) + le(1, 4) + le(0, 4) + le(4096, 4);
        h += le(kEnd, 4) + le(0, 4) + le(kEnd, 4) + le(0, 4);
        h += le(0, 4); // the allocation table is in sector 0
        for (int i = 1; i < 109; ++i)
            h += le(kFree, 4);
        QByteArray fat = le(0xFFFFFFFDu, 4) + le(kEnd, 4);
        for (quint32 s = 0; s < sectors; ++s)
            fat += le(s + 1 == sectors ? kEnd : s + 3, 4);
        while (fat.size() < 512)
            fat += le(kFree, 4);
        QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0) +
                         entry(QStringLiteral("Workbook"), 2, kFree, 2, size) + entry({}, 0, kFree, 0, 0) +
                         entry({}, 0, kFree, 0, 0);
        return h + fat + dir + stream;
    }

    bool save(const QString& path, const QString& sheetName = QStringLiteral("Sheet1")) const
    {
        QFile f(path);
        const QByteArray bytes = fileBytes(sheetName);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private:
    static constexpr int kMaxRecord = 8224;
    static constexpr quint32 kEnd = 0xFFFFFFFEu;
    static constexpr quint32 kFree = 0xFFFFFFFFu;

    static QByteArray le(quint64 v, int bytes)
    {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
        return out;
    }
    static QByteArray f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return le(bits, 8);
    }
    static QByteArray utf16(const QString& s)
    {
        QByteArray out;
        for (QChar c : s)
            out += le(c.unicode(), 2);
        return out;
    }
    static QByteArray record(quint16 type, const QByteArray& body)
    {
        return le(type, 2) + le(quint16(body.size()), 2) + body;
    }
    static QByteArray cellHead(int row, int col, int xf) { return le(quint16(row), 2) + le(quint16(col), 2) + le(quint16(xf), 2); }
    // The result of a formula that is no number: its kind, one byte of value.
    static QByteArray special(quint8 kind, quint8 value)
    {
        return QByteArray(1, char(kind)) + char(0) + char(value) + QByteArray(3, '\0') + le(0xFFFF, 2);
    }
    static QByteArray formula(int row, int col, int xf, const QByteArray& result, const QByteArray& tokens)
    {
        return cellHead(row, col, xf) + result + le(0, 2) + le(0, 4) + le(quint16(tokens.size()), 2) + tokens;
    }
    void put(int row, int col, quint16 type, const QByteArray& body) { m_cells[{row, col}] = record(type, body); }
    static QByteArray entry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
    {
        QByteArray e = utf16(name);
        if (!name.isEmpty())
            e += le(0, 2);
        e.append(QByteArray(64 - e.size(), '\0'));
        e += le(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2), 2) + char(type) + char(1);
        e += le(kFree, 4) + le(kFree, 4) + le(child, 4) + QByteArray(16 + 4 + 16, '\0');
        e += le(start, 4) + le(size, 4) + le(0, 4);
        return e;
    }

    QStringList m_strings;
    QList<QByteArray> m_rawSst;
    quint32 m_claimRows = 0;
    quint16 m_claimCols = 0;
    std::map<std::pair<int, int>, QByteArray> m_cells; // in row order, as the format wants
};

} // namespace velko::test
