// The workbook connection of imports against sheets whose headings or names
// clash and against files that are no workbooks.
#include "core/datamodule.h"
#include "core/db.h"

#include "fixture.h"
#include "platform/workbook.h"

#include <QFile>
#include <zip.h>

using namespace velko;
using namespace velko::test;

namespace {

class ExcelConnTest : public ProgramDirTest {
protected:
    void TearDown() override
    {
        // The connection and Q_Excel are shared by all tests here, so an open workbook would reach
        // the next test. It is closed before the base fixture tears down.
        closeExcelConn();
        ProgramDirTest::TearDown();
    }
};

// A hand-made xlsx: one sheet part per name, each the given rows.
void writeSheets(const QString& path, const QStringList& names, const QByteArray& rows)
{
    QByteArray workbook = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
    QByteArray rels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    QList<QPair<QByteArray, QByteArray>> parts;
    for (int i = 0; i < names.size(); ++i) {
        // One number ties the three entries of a sheet together: the first name gets sheetId 1,
        // relation rId1 and part sheet1.xml. The relation's target is relative to xl/, which is
        // why only the part name carries that prefix.
        const QByteArray n = QByteArray::number(i + 1);
        // Escaping keeps a quote, ampersand or angle bracket in a sheet name from breaking the
        // attribute.
        workbook += "<sheet name=\"" + names.at(i).toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"x\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts << qMakePair("xl/worksheets/sheet" + n + ".xml",
                           R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                               rows + "</sheetData></worksheet>");
    }
    parts << qMakePair(QByteArray("xl/workbook.xml"), workbook + "</sheets></workbook>");
    parts << qMakePair(QByteArray("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : parts) {
        // The final 0 leaves the buffer with the caller: libzip keeps the pointer and neither
        // copies nor frees the bytes.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0); // the buffers are read here, while `parts` still holds them
}

TEST_F(ExcelConnTest, GeneratedColumnNamesNeverClash)
{
    const QString file = path(QStringLiteral("供应商.xlsx"));
    QString error;
    ASSERT_TRUE(writeXlsx(file, {QStringLiteral("F2"), QString(), QStringLiteral("名称"), QStringLiteral(" 名称"),
                                 QStringLiteral("F4"), QStringLiteral("f2")},
                          {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                            QStringLiteral("e"), QStringLiteral("f")}},
                          &error))
        << error.toStdString();
    setExcelConn(file);
    openQuerySql(Q_Excel, QStringLiteral("select * from [Sheet1$]"));
    // The blank second heading would become F2, which is taken, so it gets F2_2. " 名称" repeats the
    // third heading once trimmed, and its substitute F4 is already the fifth heading, hence F4_2.
    // The last one, "f2", equals F2 apart from case and becomes F6.
    EXPECT_EQ(Q_Excel.fieldNames(), (QStringList{"F2", "F2_2", QStringLiteral("名称"), "F4_2", "F4", "F6"}));
    // Reading by the new names shows that each still points at the cell of its own column.
    EXPECT_EQ(Q_Excel.text(QStringLiteral("F2_2")), QStringLiteral("b"));
    EXPECT_EQ(Q_Excel.text(QStringLiteral("F6")), QStringLiteral("f"));
}

TEST_F(ExcelConnTest, SheetNamesThatCleanToOneTableStayApart)
{
    const QString file = path(QStringLiteral("两表.xlsx"));
    writeSheets(file, {QStringLiteral("商品.A"), QStringLiteral("商品!A"), QStringLiteral("商品#A_2")},
                R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c></row>)");
    setExcelConn(file);
    // The first two names both clean to 商品#A, so the second gets _2. That is the third sheet's
    // real name, which therefore has to move on to _2_3.
    EXPECT_EQ(excelTableNames(),
              (QStringList{QStringLiteral("商品#A$"), QStringLiteral("商品#A_2$"), QStringLiteral("商品#A_2_3$")}));
}

struct BadFile {
    const char* name;
    QByteArray bytes;  // the file, unless `rows` is given
    QByteArray rows;   // rows of a one-sheet xlsx
    int columns = 0;   // or a written sheet of that many headings
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

// The fixture already derives from a gtest Test, so only the parameter interface is added.
class ExcelConnBadFile : public ExcelConnTest, public ::testing::WithParamInterface<BadFile> {};

// The import gets one clear error naming the file and no connection is left.
TEST_P(ExcelConnBadFile, IsRefusedNamingTheFile)
{
    const BadFile& c = GetParam();
    const QString file = path(QStringLiteral("导入-%1.xls").arg(QLatin1String(c.name)));
    // The first filled field decides: rows, then columns, then bytes. ZeroBytes fills none and so
    // ends up writing an empty file.
    if (!c.rows.isEmpty()) {
        writeSheets(file, {QStringLiteral("Sheet1")}, c.rows);
    } else if (c.columns > 0) {
        QStringList header;
        for (int i = 0; i < c.columns; ++i)
            header << QStringLiteral("列%1").arg(i);
        ASSERT_TRUE(writeXlsx(file, header, {}));
    } else {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
    }
    // This call stands outside the try, so it must accept even a bad file; the error is expected
    // from the first query.
    setExcelConn(file);
    try {
        openQuerySql(Q_Excel, QStringLiteral("select * from [Sheet1$]"));
        // Not fatal, so the checks on the connection below still run.
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
    }
    EXPECT_FALSE(excelConnected());
    EXPECT_FALSE(Q_Excel.isOpen());
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. The column letters in CellReference, read as a base 26 number, exceed a 64-bit
// integer.
INSTANTIATE_TEST_SUITE_P(Files, ExcelConnBadFile,
                         ::testing::Values(BadFile{"ZeroBytes", {}, {}, 0},
                                           BadFile{"Text", "编号,名称\r\n1,苹果\r\n", {}, 0},
                                           BadFile{"CellReference", {}, R"(<row><c r="AAAAAAAAAAAAAAAAAAAAAA1"><v>1</v></c></row>)", 0},
                                           BadFile{"TooManyColumns", {}, {}, 2001}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
