// libFuzzer target of the workbook readers: each input is written to a file
// and read as the import reads it (sheet names, then every sheet), so both
// the .xlsx reader and the .xls reader (told apart by content) are driven.
#include "platform/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("velko-fuzz-%1.bin").arg(QString::number(QCoreApplication::applicationPid())));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString error;
    const QStringList names = velko::workbookSheetNames(path, &error);
    for (int i = 0; i < names.size() && i < 4; ++i) {
        velko::SheetData sheet;
        velko::readWorkbookSheet(path, sheet, &error, i);
    }
    return 0;
}
