/*
 * Writes workbooks in .xlsx and .xls form into temporary folders, reads them back and compares the
 * header, the rows and the error text with what was put in. Input comes from the writers under
 * test, from zip parts typed out as XML, or from BiffBook, which places single .xls records. Zip
 * parts go through writeZip, and damaged files are made by cutting or rewriting the finished
 * bytes. The reader takes the first sheet row as the header, so sheet row 3 is rows[1] in
 * SheetData. A refused read has to leave SheetData empty and put a message in the error string.
 */
#include "biffbook.h"
#include "platform/workbook.h"
#include "qtprint.h"
#include "zipclaims.h"

#include <QTemporaryDir>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <zip.h>

using namespace velko;
using velko::test::claimSize;


namespace {

// The parameter is the file suffix, so every TEST_P body runs once per format. GoogleTest builds a
// new fixture object for each run, so each run has its own m_dir, which is deleted along with the
// fixture.
class WorkbookTest : public ::testing::TestWithParam<const char*> {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Writes a zip with the given entries (a hand-made xlsx).
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A failed ASSERT returns from this helper only. The calling test records the failure but
    // carries on with whatever file is there.
    ASSERT_NE(z, nullptr);
    // Holds a reference to each entry's bytes until zip_close. QByteArray shares its data on copy,
    // so the pointers given to libzip stay valid even when the vector grows and moves its
    // elements.
    std::vector<QByteArray> keep;
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees
        // it, so it must outlive zip_close.
        zip_source_t* src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        ASSERT_GE(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE), 0);
    }
    // libzip reads the buffers and writes the file here, not in zip_file_add. Letting `keep` go
    // before this call would leave the sources pointing at freed memory.
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace

TEST_P(WorkbookTest, WritesAndReadsBackTextsAndNumbers)
{
    // The suffix is the only thing that differs between the two runs; the data and the expected
    // texts are the same for both formats.
    const QString path = file(QStringLiteral("out.") + QLatin1String(GetParam()));
    const QStringList header{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                             QStringLiteral("金额")};
    // The values are picked for what a round trip could lose: the leading zeros of "00012", a null
    // string, a negative integer, a text that looks like a number ("1,234.00"), and 1e10, which
    // must come back as 10000000000 and not in exponent form. The repeated text puts equal strings
    // in one row.
    const QList<QVariantList> rows{
        {QStringLiteral("00012"), QStringLiteral("红富士苹果"), 12.5, 1234.56},
        {QStringLiteral("A-2"), QString(), -3, 0.1},
        {QStringLiteral("重复"), QStringLiteral("重复"), 1e10, QStringLiteral("1,234.00")},
    };
    QString error;
    ASSERT_TRUE(writeWorkbook(path, header, rows, &error)) << error.toStdString();

    EXPECT_EQ(workbookSheetNames(path), QStringList{QStringLiteral("Sheet1")});
    SheetData sheet;
    ASSERT_TRUE(readWorkbookSheet(path, sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.header, header);
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0], (QStringList{"00012", QStringLiteral("红富士苹果"), "12.5", "1234.56"}));
    EXPECT_EQ(sheet.rows[1], (QStringList{"A-2", "", "-3", "0.1"}));
    EXPECT_EQ(sheet.rows[2], (QStringList{QStringLiteral("重复"), QStringLiteral("重复"), "10000000000", "1,234.00"}));
    // Column lookup by name ignores blanks around the name, and row 0 is the first row below the
    // header. A name that is not in the header gives -1.
    EXPECT_EQ(sheet.cell(0, QStringLiteral(" 商品名称 ")), QStringLiteral("红富士苹果"));
    EXPECT_EQ(sheet.column(QStringLiteral("没有")), -1);
}

TEST_P(WorkbookTest, ManyRowsAndLongStrings)
{
    // Enough distinct strings to overflow one record of the shared string table.
    const QString path = file(QStringLiteral("big.") + QLatin1String(GetParam()));
    QList<QVariantList> rows;
    // At two bytes a character this is 10,000 bytes, more than the 8,224 that one BIFF8 record can
    // hold, so the .xls writer has to continue the string in another record.
    const QString longText = QString(5000, QChar(0x6C49)); // 汉 x 5000 spans records
    // Quarters are exact in binary, so the expected text has no rounding in it: 2999 / 4 is
    // 749.75. Only row 1500 carries the long text.
    for (int i = 0; i < 3000; ++i)
        rows << QVariantList{QStringLiteral("商品%1").arg(i), double(i) / 4, i == 1500 ? longText : QString()};
    QString error;
    ASSERT_TRUE(writeWorkbook(path, {"a", "b", "c"}, rows, &error)) << error.toStdString();
    SheetData sheet;
    ASSERT_TRUE(readWorkbookSheet(path, sheet, &error)) << error.toStdString();
    ASSERT_EQ(sheet.rows.size(), 3000);
    EXPECT_EQ(sheet.rows[2999][0], QStringLiteral("商品2999"));
    EXPECT_EQ(sheet.rows[2999][1], QStringLiteral("749.75"));
    EXPECT_EQ(sheet.rows[1500][2], longText);
    // The row after the long text shows that the reader is still in step once it has joined the
    // pieces of that string.
    EXPECT_EQ(sheet.rows[1501][0], QStringLiteral("商品1501"));
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookTest, ::testing::Values("xlsx", "xls"));

TEST(WorkbookXls, RefusesTooManyRows)
{
    QTemporaryDir dir;
    // With the header this makes 65,537 rows, one more than the 65,536 an .xls sheet can hold.
    QList<QVariantList> rows(65536, QVariantList{1});
    QString error;
    EXPECT_FALSE(writeXls(dir.filePath("x.xls"), {"a"}, rows, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("65536")));
    // A refused write must leave nothing at the target path.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.xls")));
}

TEST(WorkbookXlsx, ReadsSharedInlineAndDateCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.xlsx");
    // Sheet order, relationship ids and part names disagree on purpose. Index 1 is "数据", which has
    // rId1, which leads to sheet2.xml; a reader that paired sheets with parts by number would
    // return the wrong one.
    const QByteArray workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name="说明" sheetId="1" r:id="rId2"/><sheet name="数据" sheetId="2" r:id="rId1"/></sheets></workbook>)";
    // One target is relative to the xl folder and the other starts at the root of the package;
    // both forms have to resolve.
    const QByteArray rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="x" Target="worksheets/sheet2.xml"/>)"
        R"(<Relationship Id="rId2" Type="x" Target="/xl/worksheets/sheet1.xml"/></Relationships>)";
    // The second string is split into two runs that must be joined to "商品名称", leaving out the
    // phonetic text in rPh. The third keeps its outer blanks, and its _x000D_ escape becomes a
    // carriage return.
    const QByteArray shared = QStringLiteral(
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">)"
        R"(<si><t>编号</t></si><si><r><t>商品</t></r><r><rPr><b/></rPr><t>名称</t></r><rPh><t>ミョウ</t></rPh></si>)"
        R"(<si><t xml:space="preserve"> 苹果_x000D_ </t></si></sst>)").toUtf8();
    // A cell's s attribute is an index into cellXfs, not a format number. s="1" leads to the
    // built-in date format 14, s="2" to the custom date format 176, and s="3" to format 2, a plain
    // number, so 2.5 must not turn into a date.
    const QByteArray styles =
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot; h:mm"/></numFmts>)"
        R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="176"/><xf numFmtId="2"/></cellXfs></styleSheet>)";
    // Serial 45046 is 2023-04-30, and the half day in 45046.5 is 12:00:00. B4 stands after D4 in
    // the XML, so cells have to be placed by their reference and not by their order. E2 lies
    // beyond the last header cell and widens the header and the other rows to five columns.
    const QByteArray sheet2 = QStringLiteral(
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c><c r="D1" t="inlineStr"><is><t>日期</t></is></c></row>)"
        R"(<row r="2"><c r="A2"><v>7</v></c><c r="C2" t="s"><v>2</v></c><c r="D2" s="1"><v>45046</v></c><c r="E2" s="3"><v>2.5</v></c></row>)"
        R"(<row r="4"><c r="A4" t="str"><f>A2&amp;""</f><v>7</v></c><c r="D4" s="2"><v>45046.5</v></c><c r="B4" t="b"><v>1</v></c></row>)"
        R"(<row r="5"><c r="A5" s="1"/></row>)"
        R"(</sheetData></worksheet>)").toUtf8();
    // Neither the row nor the cell has an r attribute, so their positions have to be counted; this
    // cell becomes A1.
    const QByteArray sheet1 =
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        R"(<row><c t="inlineStr"><is><t>only</t></is></c></row></sheetData></worksheet>)";
    writeZip(path, {{"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", rels},
                    {"xl/sharedStrings.xml", shared},
                    {"xl/styles.xml", styles},
                    {"xl/worksheets/sheet1.xml", sheet1},
                    {"xl/worksheets/sheet2.xml", sheet2}});

    EXPECT_EQ(workbookSheetNames(path), (QStringList{QStringLiteral("说明"), QStringLiteral("数据")}));
    SheetData s;
    QString error;
    ASSERT_TRUE(readWorkbookSheet(path, s, &error, 1)) << error.toStdString();
    EXPECT_EQ(s.header, (QStringList{QStringLiteral("编号"), "", QStringLiteral("商品名称"), QStringLiteral("日期"), ""}));
    ASSERT_EQ(s.rows.size(), 3); // the empty fifth row is dropped, the empty third kept
    EXPECT_EQ(s.rows[0], (QStringList{"7", "", QStringLiteral(" 苹果\r "), "2023-04-30", "2.5"}));
    EXPECT_EQ(s.rows[1], (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(s.rows[2], (QStringList{"7", "TRUE", "", "2023-04-30 12:00:00", ""}));

    // The same SheetData is used again, so a read must replace the earlier content and not add to
    // it. Index 2 is one past the last of the two sheets.
    ASSERT_TRUE(readWorkbookSheet(path, s, &error, 0));
    EXPECT_EQ(s.header, QStringList{"only"});
    EXPECT_FALSE(readWorkbookSheet(path, s, &error, 2));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Workbook, RejectsFilesThatAreNotWorkbooks)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text");
    f.close();
    SheetData s;
    QString error;
    EXPECT_FALSE(readWorkbookSheet(f.fileName(), s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readWorkbookSheet(dir.filePath("missing.xls"), s, &error));
    EXPECT_TRUE(workbookSheetNames(dir.filePath("missing.xls")).isEmpty());
}

TEST(Workbook, WriteErrorsAreReportedAndReplacingWorks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.xlsx");
    ASSERT_TRUE(writeXlsx(path, {"old"}, {}));
    QString error;
    EXPECT_FALSE(writeXlsx(dir.filePath("no/such/folder/x.xlsx"), {"a"}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeXls(dir.filePath("no/such/folder/x.xls"), {"a"}, {}, &error));
    // The second write goes to an existing file and must replace it: only the "new" header may be
    // read back, and no ".part" file may stay beside it.
    ASSERT_TRUE(writeXlsx(path, {"new"}, {}));
    SheetData s;
    ASSERT_TRUE(readWorkbookSheet(path, s));
    EXPECT_EQ(s.header, QStringList{"new"});
    EXPECT_FALSE(QFile::exists(path + ".part"));
}

// ---- files from outside that are damaged, truncated or built to hurt ----

namespace {

const QByteArray kWorkbookXml =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray kRelsXml =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="x" Target="worksheets/sheet1.xml"/></Relationships>)";

// The rows go in as they are, without escaping, so the caller has to pass well-formed XML.
QByteArray sheetXml(const QByteArray& rows)
{
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           "<sheetData>" + rows + "</sheetData></worksheet>";
}

// A one-sheet xlsx whose sheet has `rows`.
void writeSheet(const QString& path, const QByteArray& rows)
{
    // There is no shared string table and no styles part, so cells written this way have to use
    // inline text or plain values.
    writeZip(path, {{"xl/workbook.xml", kWorkbookXml},
                    {"xl/_rels/workbook.xml.rels", kRelsXml},
                    {"xl/worksheets/sheet1.xml", sheetXml(rows)}});
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `name` becomes part of both the test name and the file name, so it must be unique and made of
// letters, digits or underscores.
struct HostileCase {
    const char* name;
    const char* suffix;
    // Makes the file at the path.
    std::function<void(const QString&)> make;
    // A word the message holds beside the file's path.
    const char* word;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// Building the list creates no files; each test calls `make` for its own folder. The reference
// cases sit at the edges of the format: XFD is column 24*676 + 6*26 + 4 = 16,384, the last one, so
// XFE is one too far, and so is row 1,048,577. In the corner case both cells are valid alone, but
// the sheet they span has about 17 billion cells.
std::vector<HostileCase> hostileCases()
{
    return {
        {"ColumnLettersOverflow", "xlsx",
         [](const QString& p) { writeSheet(p, R"(<row r="1"><c r="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1" t="inlineStr"><is><t>x</t></is></c></row>)"); },
         "单元格"},
        {"ColumnBeyondTheLastOne", "xlsx",
         [](const QString& p) { writeSheet(p, R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"); }, "单元格"},
        {"RowNumberOverflow", "xlsx",
         [](const QString& p) { writeSheet(p, R"(<row r="99999999999"><c><v>1</v></c></row>)"); }, "行号"},
        {"CellRowBeyondTheLastOne", "xlsx",
         [](const QString& p) { writeSheet(p, R"(<row><c r="A1048577"><v>1</v></c></row>)"); }, "单元格"},
        {"CornerCellsMakeAHugeSheet", "xlsx",
         [](const QString& p) { writeSheet(p, R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)"); },
         "太大"},
        {"SheetXmlCutShort", "xlsx",
         [](const QString& p) {
             // The zip itself is whole; only the XML inside ends early. 120 bytes reach just past
             // the opening row tag, so the row, sheetData and worksheet elements are never closed.
             writeZip(p, {{"xl/workbook.xml", kWorkbookXml},
                          {"xl/_rels/workbook.xml.rels", kRelsXml},
                          {"xl/worksheets/sheet1.xml", sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)").left(120)}});
         },
         "损坏"},
        {"WorkbookXmlBroken", "xlsx",
         [](const QString& p) {
             writeZip(p, {{"xl/workbook.xml", kWorkbookXml.left(kWorkbookXml.size() - 30)},
                          {"xl/_rels/workbook.xml.rels", kRelsXml},
                          {"xl/worksheets/sheet1.xml", sheetXml({})}});
         },
         "损坏"},
        {"TruncatedXlsx", "xlsx",
         [](const QString& p) {
             writeSheet(p, R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
             const QByteArray all = readBytes(p);
             // A zip keeps its directory at the end, so the first half has entry data but no list
             // of entries.
             writeBytes(p, all.left(all.size() / 2));
         },
         "损坏"},
        {"TruncatedXls", "xls",
         [](const QString& p) {
             ASSERT_TRUE(writeXls(p, {"a", "b"}, {{1, "x"}}));
             const QByteArray all = readBytes(p);
             writeBytes(p, all.left(all.size() / 3));
         },
         "Excel"},
        {"ZeroBytes", "xlsx", [](const QString& p) { writeBytes(p, {}); }, "空"},
        {"XlsThatIsText", "xls", [](const QString& p) { writeBytes(p, "编号\t名称\r\n0001\t苹果\r\n"); }, "不是Excel"},
        {"NoWorkbookPart", "xlsx",
         [](const QString& p) { writeZip(p, {{"xl/worksheets/sheet1.xml", sheetXml({})}}); }, "Excel"},
    };
}

class WorkbookHostile : public ::testing::TestWithParam<HostileCase> {};

} // namespace

// Each file is refused with a message that names it, by both entry points,
// and nothing is read.
TEST_P(WorkbookHostile, IsRefusedWithAMessageNamingTheFile)
{
    QTemporaryDir dir;
    const HostileCase& c = GetParam();
    const QString path = dir.filePath(QStringLiteral("客户资料-%1.%2").arg(QLatin1String(c.name), QLatin1String(c.suffix)));
    c.make(path);
    SheetData s;
    // Filled beforehand so that the check below shows that a failed read empties the result and
    // does not just leave it untouched.
    s.header = QStringList{"left over"};
    QString error;
    EXPECT_FALSE(readWorkbookSheet(path, s, &error));
    EXPECT_TRUE(s.header.isEmpty() && s.rows.isEmpty());
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.word))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, WorkbookHostile, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The sizes a zip header claims are not trusted: a part claiming 4 GB is read
// for what it holds, nothing is set aside for the claim.
TEST(WorkbookXlsx, ClaimedPartSizesAreNotTrusted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("claims.xlsx");
    writeSheet(path, R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c></row><row r="2"><c r="A2"><v>7</v></c></row>)");
    // The size is changed in the finished bytes, since libzip would write the true one. 0xFFFFFFF0
    // stays just below 0xFFFFFFFF, which zip reserves to point to a zip64 size.
    writeBytes(path, claimSize(readBytes(path), 0xFFFFFFF0u));
    SheetData s;
    QString error;
    ASSERT_TRUE(readWorkbookSheet(path, s, &error)) << error.toStdString();
    EXPECT_EQ(s.header, QStringList{QStringLiteral("编号")});
    EXPECT_EQ(s.rows, (QList<QStringList>{{"7"}}));
}

TEST(WorkbookXlsx, LowerCaseReferencesAndGapsAreRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("edge.xlsx");
    // Row 2 is missing and must come back as a blank rows[0], which puts row 3 at rows[1]. The
    // reference "c3" has to mean column C, like "C3".
    writeSheet(path, R"(<row r="1"><c r="A1" t="inlineStr"><is><t>h</t></is></c><c r="C1" t="inlineStr"><is><t>k</t></is></c></row>)"
                     R"(<row r="3"><c r="c3"><v>5</v></c></row>)");
    SheetData s;
    QString error;
    ASSERT_TRUE(readWorkbookSheet(path, s, &error)) << error.toStdString();
    EXPECT_EQ(s.header, (QStringList{"h", "", "k"}));
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[1], (QStringList{"", "", "5"}));
}

// A cell that cannot be read as written refuses the file with a message
// naming the sheet, the row and the column: a shared-text index beyond the
// table (no number at all, below it, one past its end) and a number cell
// holding NaN, infinity or text. A formula without its saved result is
// refused in the words of the .xls reader. The same cells written soundly
// are read.
TEST(WorkbookXlsx, CellsThatCannotBeReadRefuseTheFileNamingTheirPlace)
{
    QTemporaryDir dir;
    const QByteArray workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
        R"(<sheet name="数据" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray shared =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
        R"(<si><t>商品名称</t></si><si><t>预设进价</t></si></sst>)";
    // The cell under test is always B3. A3 holds text, so row 3 is kept even when B3 reads as
    // empty, and the count of two rows holds for every sound case.
    auto write = [&](const QString& path, const QByteArray& cell) {
        const QByteArray rows = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>)"
                                R"(<row r="2"><c r="A2" t="inlineStr"><is><t>梨</t></is></c><c r="B2"><v>2</v></c></row>)"
                                R"(<row r="3"><c r="A3" t="inlineStr"><is><t>苹果</t></is></c>)" + cell + "</row>";
        writeZip(path, {{"xl/workbook.xml", workbook},
                        {"xl/_rels/workbook.xml.rels", kRelsXml},
                        {"xl/sharedStrings.xml", shared},
                        {"xl/worksheets/sheet1.xml", sheetXml(rows)}});
    };
    const QString place = QStringLiteral("工作表“数据”第3行第B列（单元格B3）");
    // For number and truth formulas an empty v element counts as no result, just like a missing
    // one. For a text formula only a missing v does, because an empty v is a real result: empty
    // text.
    const QString noResult = QStringLiteral("第3行（单元格B3）的公式没有保存计算结果");
    // Each cell either refuses the file with `said` or reads as `read`.
    const struct {
        const char* name;
        QByteArray cell;
        QString said, read;
    } cases[] = {
        {"IndexBeyondAnyNumber", R"(<c r="B3" t="s"><v>99999999999999999999</v></c>)", place + "引用的共享文本", {}},
        {"NegativeIndex", R"(<c r="B3" t="s"><v>-1</v></c>)", place + "引用的共享文本", {}},
        {"IndexOnePastTheEnd", R"(<c r="B3" t="s"><v>2</v></c>)", place + "引用的共享文本", {}},
        {"IndexOfText", R"(<c r="B3" t="s"><v>一</v></c>)", place + "引用的共享文本", {}},
        {"NaN", R"(<c r="B3"><v>NaN</v></c>)", place + "的数值“NaN”", {}},
        {"Infinity", R"(<c r="B3" t="n"><v>inf</v></c>)", place + "的数值“inf”", {}},
        {"NegativeInfinity", R"(<c r="B3"><v>-Infinity</v></c>)", place + "的数值“-Infinity”", {}},
        {"BeyondTheLargestNumber", R"(<c r="B3"><v>1e999</v></c>)", place + "的数值“1e999”", {}},
        {"Text", R"(<c r="B3"><v>十元</v></c>)", place + "的数值“十元”", {}},
        {"DecimalComma", R"(<c r="B3"><v>1,5</v></c>)", place + "的数值“1,5”", {}},
        {"FormulaWithAnEmptyResult", R"(<c r="B3"><f>1+1</f><v></v></c>)", noResult, {}},
        {"FormulaWithoutAResult", R"(<c r="B3"><f>1+1</f></c>)", noResult, {}},
        {"TextFormulaWithoutAResult", R"(<c r="B3" t="str"><f>A3&amp;""</f></c>)", noResult, {}},
        {"TruthFormulaWithAnEmptyResult", R"(<c r="B3" t="b"><f>TRUE()</f><v></v></c>)", noResult, {}},
        {"LastIndex", R"(<c r="B3" t="s"><v>1</v></c>)", {}, QStringLiteral("预设进价")},
        {"PaddedNumber", R"(<c r="B3"><v> 2.5 </v></c>)", {}, QStringLiteral("2.5")},
        {"EmptyNumber", R"(<c r="B3"><v></v></c>)", {}, {}},
        {"FormulaWithItsResult", R"(<c r="B3"><f>1+1</f><v>2</v></c>)", {}, QStringLiteral("2")},
        {"FormulaGivingEmptyText", R"(<c r="B3" t="str"><f>""</f><v></v></c>)", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(QLatin1String(c.name)));
        write(path, c.cell);
        SheetData s;
        QString error;
        // An empty `said` marks a cell that must be read, so a refusing case always needs its
        // message text.
        if (!c.said.isEmpty()) {
            EXPECT_FALSE(readWorkbookSheet(path, s, &error));
            EXPECT_TRUE(s.header.isEmpty() && s.rows.isEmpty());
            EXPECT_TRUE(error.contains(c.said)) << error.toStdString();
            EXPECT_TRUE(error.endsWith(path)) << error.toStdString();
            continue;
        }
        // This ends the whole test, so the cases after a failing one do not run.
        ASSERT_TRUE(readWorkbookSheet(path, s, &error)) << error.toStdString();
        ASSERT_EQ(s.rows.size(), 2);
        // value(1) gives an empty string if the row is too short, where an index would be out of
        // range.
        EXPECT_EQ(s.rows[1].value(1), c.read);
    }
}

// An .xls number cell holding NaN or infinity (in a NUMBER, RK or MULRK
// record, a date-styled one, a formula's kept result) refuses the file in
// the words of the .xlsx reader, naming the sheet, the row and the column;
// the first such cell in reading order is named. Sound numbers in the same
// records are read.
TEST(WorkbookXls, NumbersThatAreNoNumbersRefuseTheFileNamingTheirPlace)
{
    using velko::test::BiffBook;
    QTemporaryDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // An RK value keeps the top 30 bits of a double, or an integer, above two flag bits: bit 0
    // divides by 100, bit 1 marks an integer. So 0x1E3 is 483, whose upper bits give 120 and whose
    // flags make it 1.2, while 0x0A is the integer 2. Setting bit 0 on infinity leaves it
    // infinite.
    constexpr quint32 rkNaN = 0x7FF80000u, rkInf = 0x7FF00000u, rkMinusInf = 0xFFF00000u;
    // %1 takes the value as the reader spells it: NaN, INF or -INF, whichever record held it.
    const QString place = QStringLiteral("Excel文件工作表“数据”第3行第B列（单元格B3）的数值“%1”不是有效的数字");
    const struct {
        const char* name;
        std::function<void(BiffBook&)> cell; // writes B3 (and perhaps more)
        QString said, read;
    } cases[] = {
        {"NumberNaN", [&](BiffBook& b) { b.number(2, 1, nan); }, place.arg("NaN"), {}},
        {"NumberInfinity", [&](BiffBook& b) { b.number(2, 1, inf); }, place.arg("INF"), {}},
        {"NumberMinusInfinity", [&](BiffBook& b) { b.number(2, 1, -inf); }, place.arg("-INF"), {}},
        {"DateNaN", [&](BiffBook& b) { b.number(2, 1, nan, BiffBook::Date); }, place.arg("NaN"), {}},
        {"RkNaN", [&](BiffBook& b) { b.rk(2, 1, rkNaN); }, place.arg("NaN"), {}},
        {"RkInfinityHundredths", [&](BiffBook& b) { b.rk(2, 1, rkInf | 1); }, place.arg("INF"), {}},
        {"MulRkMinusInfinity",
         [&](BiffBook& b) {
             // The record below covers B3 and C3, so column C gets a header too. In the next case
             // the record starts at column A, and the column named must be worked out from the
             // value's place in it: 0 + 1 is B.
             b.text(0, 2, QStringLiteral("预设售价"));
             b.mulRk(2, 1, {rkMinusInf, 0x1E3});
         },
         place.arg("-INF"),
         {}},
        {"MulRkLaterColumn", [&](BiffBook& b) { b.mulRk(2, 0, {0x0A, rkNaN}); }, place.arg("NaN"), {}},
        {"FormulaNaN", [&](BiffBook& b) { b.numberFormula(2, 1, BiffBook::tokNum(nan), nan); }, place.arg("NaN"), {}},
        {"FirstOfTwo",
         [&](BiffBook& b) {
             // A4 is put in before B3, yet the message has to name B3, which comes first by row.
             b.number(3, 0, inf);
             b.numberFormula(2, 1, BiffBook::tokNum(nan), nan);
         },
         place.arg("NaN"),
         {}},
        {"Number", [&](BiffBook& b) { b.number(2, 1, 2.5); }, {}, QStringLiteral("2.5")},
        {"Rk", [&](BiffBook& b) { b.rk(2, 1, 0x1E3); }, {}, QStringLiteral("1.2")},
        {"MulRk", [&](BiffBook& b) { b.mulRk(2, 0, {0x0A, 0x1E3}); }, {}, QStringLiteral("1.2")},
        {"Formula", [&](BiffBook& b) { b.numberFormula(2, 1, BiffBook::tokNum(0.5), 0.5); }, {}, QStringLiteral("0.5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BiffBook b;
        b.text(0, 0, QStringLiteral("商品名称"));
        b.text(0, 1, QStringLiteral("预设进价"));
        b.text(1, 0, QStringLiteral("梨"));
        b.number(1, 1, 2);
        b.text(2, 0, QStringLiteral("苹果"));
        // Rows and columns count from zero here, so (2, 1) is B3. The cases that start a record at
        // column 0 write A3 a second time; only B3 is compared afterwards.
        c.cell(b);
        const QString path = dir.filePath(QStringLiteral("%1.xls").arg(QLatin1String(c.name)));
        ASSERT_TRUE(b.save(path, QStringLiteral("数据")));
        SheetData s;
        QString error;
        if (!c.said.isEmpty()) {
            EXPECT_FALSE(readWorkbookSheet(path, s, &error));
            EXPECT_TRUE(s.header.isEmpty() && s.rows.isEmpty());
            EXPECT_TRUE(error.startsWith(c.said)) << error.toStdString();
            EXPECT_TRUE(error.endsWith(path)) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(readWorkbookSheet(path, s, &error)) << error.toStdString();
        ASSERT_EQ(s.rows.size(), 2);
        EXPECT_EQ(s.rows[1].value(1), c.read);
    }
}
