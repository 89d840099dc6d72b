// Replays the committed corpus of workbooks through the readers: files named
// ok-* are read, bad-* are refused with a message naming the file, and any
// other file (an input a fuzzer found) must only go through without a fault.
#include "platform/workbook.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velko;

TEST(WorkbookCorpus, EveryFileGoesThroughTheReaders)
{
    const QDir dir(QStringLiteral(VELKO_WORKBOOK_CORPUS));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10) << dir.path().toStdString();
    int ok = 0, bad = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        QString error;
        const QStringList sheets = workbookSheetNames(path, &error);
        bool allRead = !sheets.isEmpty();
        for (int i = 0; i < sheets.size(); ++i) {
            SheetData s;
            QString sheetError;
            if (!readWorkbookSheet(path, s, &sheetError, i)) {
                allRead = false;
                error = sheetError;
            }
        }
        if (name.startsWith(QLatin1String("ok-"))) {
            ++ok;
            EXPECT_TRUE(allRead) << error.toStdString();
        } else if (name.startsWith(QLatin1String("bad-"))) {
            ++bad;
            EXPECT_FALSE(allRead);
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
    }
    EXPECT_GT(ok, 0);
    EXPECT_GT(bad, 0);
}
