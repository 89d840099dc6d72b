// Long texts in an .xls saved by LibreOffice: the shared string table carries
// each over two or more CONTINUE records, and every text reads whole; so do
// the turns Excel takes there (one byte a character, then two; formatting
// runs and phonetic data of a string across a record's end).
#include "biffbook.h"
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

// A table written as Excel may write it: the first string starts with one
// byte a character and goes on with two after a CONTINUE, its formatting
// runs and its phonetic data each run over a record's end; the second
// string's header is the first thing of the last record.
TEST_F(XlsTextsTest, ContinueRecordsMayChangeTheCharacterWidthAndSplitRunsAndPhoneticData)
{
    using test::BiffBook;
    auto le = BiffBook::bytes;
    auto wide = [&](const QString& s) {
        QByteArray out;
        for (QChar c : s)
            out += le(c.unicode(), 2);
        return out;
    };
    const QByteArray first = le(2, 4) + le(2, 4) + le(5, 2) + char(0x0C) + le(2, 2) + le(6, 4) + "ab";
    const QByteArray second = char(0x01) + wide(QStringLiteral("汉字尾")) + le(0, 2) + le(0, 2) + le(3, 2);
    const QByteArray third = le(1, 2) + QByteArray(3, '\x7F');
    const QByteArray fourth = QByteArray(3, '\x7F');
    const QByteArray fifth = le(2, 2) + char(0x00) + "ok";
    BiffBook b;
    b.rawSst({first, second, third, fourth, fifth});
    b.sstCell(0, 0, 0);
    b.sstCell(1, 0, 1);
    b.sstCell(2, 0, 0);
    const QString file = path(QStringLiteral("turns.xls"));
    ASSERT_TRUE(b.save(file));
    SheetData s;
    QString error;
    ASSERT_TRUE(readWorkbookSheet(file, s, &error)) << error.toStdString();
    EXPECT_EQ(s.header, QStringList{QStringLiteral("ab汉字尾")});
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows.at(0), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(s.rows.at(1), QStringList{QStringLiteral("ab汉字尾")});

    // A cell naming a string the table lacks: the file is damaged, not read short.
    b.sstCell(3, 0, 2);
    ASSERT_TRUE(b.save(file));
    EXPECT_FALSE(readWorkbookSheet(file, s, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("已损坏"))) << error.toStdString();
}
