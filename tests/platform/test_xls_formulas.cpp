// Formula cells of .xls files are read as the results the file keeps for
// them (what the program that saved the file computed): numbers, texts,
// truth values, errors and dates. A formula without a kept result is refused,
// never read as an empty cell.
#include "biffbook.h"
#include "platform/workbook.h"
#include "qtprint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velko;
using velko::test::BiffBook;

namespace {

const QString kLong(5000, QChar(0x6C49)); // 汉 x 5000: its result record goes on in two more

BiffBook formulaSheet()
{
    BiffBook b;
    const QStringList header{"商品名称", "预设进价", "期初库存", "启用", "日期", "备注"};
    for (int c = 0; c < header.size(); ++c)
        b.text(0, c, header.at(c));
    b.textFormula(1, 0, BiffBook::tokStr("苹果") + BiffBook::tokStr("汁") + BiffBook::tokConcat(), "苹果汁");
    b.numberFormula(1, 1, BiffBook::tokNum(0.5) + BiffBook::tokInt(3) + BiffBook::tokMul(), 1.5);
    b.numberFormula(1, 2, BiffBook::tokInt(10) + BiffBook::tokInt(5) + BiffBook::tokAdd(), 15);
    b.boolFormula(1, 3, BiffBook::tokInt(1) + BiffBook::tokInt(0) + BiffBook::tokGreater(), true);
    b.numberFormula(1, 4, BiffBook::tokInt(45046), 45046, BiffBook::Date);
    b.errorFormula(1, 5, BiffBook::tokInt(1) + BiffBook::tokInt(0) + BiffBook::tokDiv(), 0x07);
    b.text(2, 0, "梨");
    b.number(2, 1, 2);
    b.numberFormula(2, 2, BiffBook::tokNum(0.1) + BiffBook::tokNum(0.2) + BiffBook::tokAdd(), 0.1 + 0.2);
    b.boolFormula(2, 3, BiffBook::tokInt(0) + BiffBook::tokInt(1) + BiffBook::tokGreater(), false);
    b.textFormula(2, 4, BiffBook::tokStr(""), "");
    b.text(2, 5, "说明");
    b.textFormula(3, 0, BiffBook::tokStr("汉") + BiffBook::tokInt(5000) + BiffBook::tokFunc(30), kLong);
    return b;
}

const QList<QStringList> kExpected{
    {"商品名称", "预设进价", "期初库存", "启用", "日期", "备注"},
    {"苹果汁", "1.5", "15", "TRUE", "2023-04-30", "#DIV/0!"},
    {"梨", "2", "0.3", "FALSE", "", "说明"},
    {kLong, "", "", "", "", ""},
};

// The sheet as xlrd (another program's reader) sees it, in this reader's text forms.
QList<QStringList> readByXlrd(const QString& path, QString* error)
{
    static const char* script = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
out = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        t = cell.ctype
        if t == xlrd.XL_CELL_TEXT: v = cell.value
        elif t == xlrd.XL_CELL_NUMBER: v = '%.15g' % cell.value
        elif t == xlrd.XL_CELL_DATE: v = '%04d-%02d-%02d' % xlrd.xldate_as_tuple(cell.value, book.datemode)[:3]
        elif t == xlrd.XL_CELL_BOOLEAN: v = 'TRUE' if cell.value else 'FALSE'
        elif t == xlrd.XL_CELL_ERROR: v = xlrd.error_text_from_code[cell.value]
        else: v = ''
        row.append(v)
    out.append(row)
sys.stdout.write(json.dumps(out))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!p.waitForFinished(60'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    QList<QStringList> rows;
    for (const auto row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const auto cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

} // namespace

TEST(XlsFormulas, ResultsAreReadAsAnotherReaderReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("公式.xls"));
    ASSERT_TRUE(formulaSheet().save(path));

    QString error;
    EXPECT_EQ(readByXlrd(path, &error), kExpected) << error.toStdString();

    SheetData s;
    ASSERT_TRUE(readWorkbookSheet(path, s, &error)) << error.toStdString();
    EXPECT_EQ(s.header, kExpected.first());
    EXPECT_EQ(s.rows, kExpected.mid(1));
}

// Whichever kind of cell the formula stands in, no result refuses the sheet,
// naming the file, the row and the cell.
TEST(XlsFormulas, AFormulaWithoutItsResultIsRefused)
{
    QTemporaryDir dir;
    const struct {
        int row, col;
        const char* where;
    } cases[] = {{1, 0, "第2行（单元格A2）"}, {2, 2, "第3行（单元格C3）"}, {3, 27, "第4行（单元格AB4）"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        BiffBook b = formulaSheet();
        b.formulaWithoutResult(c.row, c.col, BiffBook::tokStr("x") + BiffBook::tokStr("y") + BiffBook::tokConcat());
        const QString path = dir.filePath(QStringLiteral("无结果.xls"));
        ASSERT_TRUE(b.save(path));
        SheetData s;
        QString error;
        EXPECT_FALSE(readWorkbookSheet(path, s, &error));
        EXPECT_TRUE(s.rows.isEmpty());
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.where))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("公式"))) << error.toStdString();
    }
}
