// Workbooks built to exhaust the reader: each is refused quickly, with a
// message naming the file, and the reading stays within bounded memory. Each
// file is read in a child process, whose time and peak memory are measured
// and which is killed when it overruns.
#include "platform/workbook.h"
#include "biffbook.h"
#include "childrun.h"
#include "zipclaims.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <sys/stat.h>

using namespace velko;

namespace {

// A zip entry made up as it is packed: `head`, `unit` `times` times, `tail`;
// the test never holds the unpacked part.
struct Generated {
    QByteArray head, unit, tail;
    qint64 times = 0;
    qint64 at = 0; // bytes handed out

    qint64 size() const { return head.size() + unit.size() * times + tail.size(); }
    qint64 read(char* out, qint64 max)
    {
        qint64 n = 0;
        const qint64 body = unit.size() * times;
        while (n < max && at < size()) {
            if (at < head.size()) {
                const qint64 k = std::min<qint64>(max - n, head.size() - at);
                std::memcpy(out + n, head.constData() + at, size_t(k));
                n += k;
                at += k;
            } else if (at < head.size() + body) {
                const qint64 off = (at - head.size()) % unit.size();
                const qint64 k = std::min<qint64>({max - n, unit.size() - off, head.size() + body - at});
                std::memcpy(out + n, unit.constData() + off, size_t(k));
                n += k;
                at += k;
            } else {
                const qint64 off = at - head.size() - body;
                const qint64 k = std::min<qint64>(max - n, tail.size() - off);
                std::memcpy(out + n, tail.constData() + off, size_t(k));
                n += k;
                at += k;
            }
        }
        return n;
    }
};

zip_int64_t generatedSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* g = static_cast<Generated*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: g->at = 0; return 0;
    case ZIP_SOURCE_READ: return g->read(static_cast<char*>(data), qint64(len));
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(g->size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

const QByteArray kWorkbook =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="x" Target="worksheets/sheet1.xml"/></Relationships>)";
const QByteArray kSheetHead =
    R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kSheetTail = "</sheetData></worksheet>";

// An xlsx whose part `name` is generated (packed, or stored when `store`).
void writeGenerated(const QString& path, const QString& name, Generated g, bool store = false,
                    const QByteArray& sheet = kSheetHead + kSheetTail)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    auto add = [&](const char* n, const QByteArray& data) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(z, n, src, ZIP_FL_OVERWRITE), 0);
    };
    add("xl/workbook.xml", kWorkbook);
    add("xl/_rels/workbook.xml.rels", kRels);
    if (name != QLatin1String("xl/worksheets/sheet1.xml"))
        add("xl/worksheets/sheet1.xml", sheet);
    zip_source_t* src = zip_source_function(z, generatedSource, &g);
    const zip_int64_t idx = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(idx, 0);
    if (store)
        ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
}

// Sets the unpacked size that every entry's headers claim.
void claimSizeOf(const QString& path, quint32 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray zip = test::claimSize(f.readAll(), size);
    f.seek(0);
    ASSERT_EQ(f.write(zip), zip.size());
}

// Reads `path` in a child process, killed after `limitSeconds`.
test::ChildOutcome readInChild(const QString& path, int limitSeconds)
{
    return test::runInChild(
        [&](QString& error) {
            SheetData s;
            return readWorkbookSheet(path, s, &error);
        },
        limitSeconds);
}

struct LimitCase {
    const char* name;
    const char* suffix;
    std::function<void(const QString&)> make;
    const char* word; // in the message beside the file's path
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// An .xls of one cell whose sheet claims the given extent.
std::function<void(const QString&)> xlsClaiming(quint32 rows, quint16 cols)
{
    return [=](const QString& p) {
        test::BiffBook b;
        b.text(0, 0, "商品名称");
        b.claimExtent(rows, cols);
        ASSERT_TRUE(b.save(p));
    };
}

std::vector<LimitCase> limitCases()
{
    return {
        // 200 MB of text in one cell, packed to a few hundred kilobytes.
        {"OneHugeCell", "xlsx",
         [](const QString& p) {
             writeGenerated(p, "xl/worksheets/sheet1.xml",
                            {kSheetHead + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)", QByteArray(1000, 'x'),
                             "</t></is></c></row>" + kSheetTail, 200'000});
         },
         "太长"},
        // The same text stored unpacked: no ratio to catch it, only its length.
        {"OneLongStoredCell", "xlsx",
         [](const QString& p) {
             writeGenerated(p, "xl/worksheets/sheet1.xml",
                            {kSheetHead + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)", QByteArray(1000, 'x'),
                             "</t></is></c></row>" + kSheetTail, 40'000},
                            true);
         },
         "太长"},
        // One shared string longer than any cell, in rich-text runs each short.
        {"SharedStringOfManyRuns", "xlsx",
         [](const QString& p) {
             writeGenerated(p, "xl/sharedStrings.xml",
                            {R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si>)",
                             "<r><t>" + QByteArray(1000, 'y') + "</t></r>", "</si></sst>", 40'000},
                            true, kSheetHead + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)" + kSheetTail);
         },
         "太长"},
        // 200 MB of white space between two cells: no cell, a run of blanks.
        {"RunOfBlanks", "xlsx",
         [](const QString& p) {
             writeGenerated(p, "xl/worksheets/sheet1.xml",
                            {kSheetHead + R"(<row r="1"><c r="A1"><v>1</v></c>)", QByteArray(1000, ' '),
                             "</row>" + kSheetTail, 200'000});
         },
         "空白"},
        // Hundreds of megabytes of blank cells, all at one place.
        {"BlankCellBomb", "xlsx",
         [](const QString& p) {
             writeGenerated(p, "xl/worksheets/sheet1.xml",
                            {kSheetHead + R"(<row r="1">)", R"(<c r="A1" s="1"/>)", "</row>" + kSheetTail, 12'000'000});
         },
         "异常"},
        // The same, its headers claiming a small part.
        {"DeclaredSizeLies", "xlsx",
         [](const QString& p) {
             writeGenerated(p, "xl/worksheets/sheet1.xml",
                            {kSheetHead + R"(<row r="1">)", R"(<c r="A1" s="1"/>)", "</row>" + kSheetTail, 12'000'000});
             claimSizeOf(p, 4096);
         },
         "异常"},
        // Three million rows, each naming row 1, stored as they are.
        {"MillionsOfRows", "xlsx",
         [](const QString& p) {
             writeGenerated(p, "xl/worksheets/sheet1.xml",
                            {kSheetHead, R"(<row r="1"><c r="A1"><v>1</v></c></row>)", kSheetTail, 3'000'000}, true);
         },
         "1048576行"},
        // An .xls sheet claiming a million rows of 256 columns (the format has 65,536).
        {"XlsClaimingAMillionRows", "xls", xlsClaiming(1'000'000, 256), "65536行"},
        // Within the format's rows, but claiming more cells than any sheet is read with.
        {"XlsClaimingTooManyCells", "xls", xlsClaiming(60'000, 256), "太大"},
        {"FifoNamedXlsx", "xlsx", [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "不是普通文件"},
        {"FifoNamedXls", "xls", [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "不是普通文件"},
    };
}

class WorkbookLimits : public ::testing::TestWithParam<LimitCase> {};

} // namespace

TEST_P(WorkbookLimits, IsRefusedQuicklyWithinBoundedMemory)
{
    QTemporaryDir dir;
    const LimitCase& c = GetParam();
    const QString path = dir.filePath(QStringLiteral("商品资料-%1.%2").arg(QLatin1String(c.name), QLatin1String(c.suffix)));
    c.make(path);
    const test::ChildOutcome o = readInChild(path, 20);
    ASSERT_TRUE(o.finished) << "still reading after " << o.seconds << " s";
    EXPECT_FALSE(o.succeeded);
    EXPECT_LT(o.seconds, 5.0);
    EXPECT_TRUE(o.message.contains(path)) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.word))) << o.message.toStdString();
    EXPECT_LT(o.peakKb, 300 * 1024) << "peak " << o.peakKb << " kB beyond the forked process";
}

INSTANTIATE_TEST_SUITE_P(Files, WorkbookLimits, ::testing::ValuesIn(limitCases()),
                         [](const auto& info) { return std::string(info.param.name); });
