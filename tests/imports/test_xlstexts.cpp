// Long texts in an .xls saved by LibreOffice: the shared string table carries
// each over two or more CONTINUE records, and every text reads whole.
#include "importfixture.h"
#include "platform/workbook.h"

using namespace velko;
using velko::test::fixture;

namespace {

class XlsTextsTest : public test::ImportTest {};

} // namespace

// The texts as xlrd reads them from the committed file (make_fixtures.sh).
TEST_F(XlsTextsTest, TextsOverSeveralContinueRecordsReadWhole)
{
    const QString file = fixture(QStringLiteral("long-texts.xls"));
    SheetData s;
    QString error;
    ASSERT_TRUE(readWorkbookSheet(file, s, &error)) << error.toStdString();
    EXPECT_EQ(s.header, QStringList({QStringLiteral("编号"), QStringLiteral("文本")}));
    const QString want[] = {QString(18000, u'x'), QString(11000, u'汉'), QString(9000, u'a') + QString(9000, u'汉'),
                            QString(16000, u'中'), QStringLiteral("尾")};
    ASSERT_EQ(s.rows.size(), std::size(want));
    for (int i = 0; i < s.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.rows.at(i).value(0), QString::number(i + 1));
        EXPECT_EQ(s.rows.at(i).value(1).size(), want[i].size());
        EXPECT_TRUE(s.rows.at(i).value(1) == want[i]);
    }
    // The import opens it as any other file.
    MapImport w(MapKind::Goods);
    EXPECT_EQ(w.openFile(file), QString());
}
