// The .xls reader runs in a process of its own: whatever that process does
// (crash, hang, a cut answer, a failure exit) the caller gets a message naming
// the file and no cells, and the next file is read as usual.
#include "platform/workbook.h"
#include "platform/xlsread.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velko;

namespace {

struct ReaderCase {
    const char* name;
    const char* script; // body of a stand-in reading program
    const char* word;   // in the message
};

class XlsReaderFails : public ::testing::TestWithParam<ReaderCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_xls = m_dir.filePath(QStringLiteral("供应商报价.xls"));
        ASSERT_TRUE(writeXls(m_xls, {"编号", "名称"}, {{"0001", "苹果"}}));
    }
    void TearDown() override { setXlsReader({}, 0); }

    QString standIn(const char* body)
    {
        const QString path = m_dir.filePath(QStringLiteral("reader.sh"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_xls;
};

} // namespace

TEST_P(XlsReaderFails, TheCallerGetsAMessageNamingTheFile)
{
    const ReaderCase& c = GetParam();
    const QString program = QLatin1String(c.script) == QLatin1String("missing") ? m_dir.filePath(QStringLiteral("none"))
                                                                                 : standIn(c.script);
    setXlsReader(program, 500);

    QString error;
    EXPECT_TRUE(workbookSheetNames(m_xls, &error).isEmpty());
    EXPECT_TRUE(error.contains(m_xls)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.word))) << error.toStdString();

    SheetData sheet;
    sheet.header = QStringList{"left over"};
    error.clear();
    EXPECT_FALSE(readWorkbookSheet(m_xls, sheet, &error));
    EXPECT_TRUE(sheet.header.isEmpty() && sheet.rows.isEmpty());
    EXPECT_TRUE(error.contains(m_xls)) << error.toStdString();

    // The program's own reader again: the same file reads.
    setXlsReader({}, 0);
    ASSERT_TRUE(readWorkbookSheet(m_xls, sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.header, (QStringList{"编号", "名称"}));
    EXPECT_EQ(sheet.rows, (QList<QStringList>{{"0001", "苹果"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, XlsReaderFails,
    ::testing::Values(ReaderCase{"Crashes", "kill -SEGV $$", "损坏"}, ReaderCase{"Aborts", "kill -ABRT $$", "损坏"},
                      ReaderCase{"Hangs", "exec sleep 30", "超时"},
                      ReaderCase{"ExitsWithFailure", "echo partial; exit 1", "损坏"},
                      ReaderCase{"AnswersGarbage", "printf 'VXL1 not an answer'", "损坏"},
                      ReaderCase{"AnswersNothing", "exit 0", "损坏"},
                      ReaderCase{"IsMissing", "missing", "读取程序"}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer cut anywhere short of its end is refused, not read in part.
TEST(XlsAnswer, OnlyAWholeAnswerIsRead)
{
    SheetData sheet;
    sheet.header = QStringList{"编号", "名称"};
    sheet.rows = {{"0001", "苹果"}, {"0002", QString(300, QChar(0x68A8))}};
    const QByteArray whole = encodeXlsAnswer(true, {}, {}, &sheet);

    bool ok = false;
    QString error;
    QStringList names;
    SheetData back;
    ASSERT_TRUE(decodeXlsAnswer(whole, ok, error, names, &back));
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.header, sheet.header);
    EXPECT_EQ(back.rows, sheet.rows);
    // A sheet answer is no answer to a names question, nor the other way round.
    EXPECT_FALSE(decodeXlsAnswer(whole, ok, error, names, nullptr));
    EXPECT_FALSE(decodeXlsAnswer(encodeXlsAnswer(true, {}, {"Sheet1"}, nullptr), ok, error, names, &back));

    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        SheetData part;
        EXPECT_FALSE(decodeXlsAnswer(whole.left(cut), ok, error, names, &part)) << "cut at " << cut;
    }
    EXPECT_FALSE(decodeXlsAnswer(whole + '\0', ok, error, names, &back));
}

// The reader's own refusal comes back word for word.
TEST(XlsAnswer, TheReadersMessageComesBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("坏.xls"));
    ASSERT_TRUE(writeXls(path, {"a"}, {{1}}));
    SheetData sheet;
    QString apart, here;
    EXPECT_FALSE(readWorkbookSheet(path, sheet, &apart, 3));
    EXPECT_FALSE(readXlsSheetHere(path, sheet, &here, 3));
    EXPECT_FALSE(apart.isEmpty());
    EXPECT_EQ(apart, here);
}
