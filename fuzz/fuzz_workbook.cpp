// libFuzzer target of the workbook readers: each input is written to a file
// and read as the import reads it (sheet names, then every sheet), so both
// the .xlsx reader and the .xls reader (told apart by content) are driven.
// The .xls reader runs in its own process (velko-xlsread, built beside this
// target with the same instrumentation), so a fault of the .xls library ends
// that process and shows here as a refused file, while a fault of the calling
// side still stops the fuzzer.
#include "platform/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The reading program is found beside the running executable.
    static std::unique_ptr<QCoreApplication> app(new QCoreApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("velko-fuzz-%1.bin").arg(QString::number(QCoreApplication::applicationPid())));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    QString error;
    const QStringList names = velko::workbookSheetNames(path, &error);
    for (int i = 0; i < names.size() && i < 4; ++i) {
        velko::SheetData sheet;
        velko::readWorkbookSheet(path, sheet, &error, i);
    }
    return 0;
}
