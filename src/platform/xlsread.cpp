/*
 * Has an .xls file decoded by a child process and carries the result back over that process's
 * standard output. Both ends live here: the Apart functions start the program and decode its
 * answer, while xlsReaderMain is the program's body and encodes it. Failures reach the caller by
 * two routes: a process that did not deliver a full answer gets a message from runReader, while a
 * full answer with ok false carries the reader's own message. The program path and the time limit
 * are shared settings that each run looks up.
 */
#include "platform/xlsread.h"
#include "platform/workbook.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace velko {

namespace {

constexpr quint32 kAnswerMagic = 0x56584c31; // "VXL1"
constexpr int kDefaultTimeoutMs = 120'000;

QString g_program;
int g_timeoutMs = kDefaultTimeoutMs;

// Lets a caller set the message and leave in one statement; `error` may be null.
bool readFailed(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Runs the reading program with `args` and the file last; true with the
// decoded answer when it ended normally and answered in full.
bool runReader(const QString& path, QStringList args, bool& ok, QString& answerError, QStringList& names,
               SheetData* sheet, QString* error)
{
    const QString program = xlsReaderProgram();
    if (!QFileInfo(program).isExecutable())
        return readFailed(error, QStringLiteral("无法读取Excel文件：%1（缺少读取程序 %2）").arg(path, QDir::toNativeSeparators(program)));
    args << QStringLiteral("--") << path;
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    // What the reader prints when it fails (a sanitizer's report, say) is of no use to the operator.
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args, QIODevice::ReadOnly);
    if (!p.waitForStarted(30'000))
        return readFailed(error, QStringLiteral("无法读取Excel文件：%1（读取程序无法启动）").arg(path));
    // QProcess buffers the output during this wait, so a large answer does not block the child on
    // a full pipe.
    if (!p.waitForFinished(g_timeoutMs)) {
        p.kill();
        p.waitForFinished(5'000);
        return readFailed(error, QStringLiteral("读取Excel文件超时，文件可能已损坏：") + path);
    }
    const QByteArray answer = p.readAllStandardOutput();
    // The exit codes 2 and 3 of xlsReaderMain end here. An answer with ok false still passes, so
    // callers must test `ok` as well.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        !decodeXlsAnswer(answer, ok, answerError, names, sheet))
        return readFailed(error, QStringLiteral("Excel文件已损坏，读取时出错：") + path);
    return true;
}

} // namespace

void setXlsReader(const QString& program, int timeoutMs)
{
    g_program = program;
    g_timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
}

QString xlsReaderProgram()
{
    if (!g_program.isEmpty())
        return g_program;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("velko-xlsread.exe");
#else
    const QString name = QStringLiteral("velko-xlsread");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

QByteArray encodeXlsAnswer(bool ok, const QString& error, const QStringList& names, const SheetData* sheet)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Pinned here and in decodeXlsAnswer, so both sides lay out the types alike whichever Qt 6
    // they run on.
    s.setVersion(QDataStream::Qt_6_0);
    s << kAnswerMagic << ok << error << names << bool(sheet);
    if (sheet)
        s << sheet->header << sheet->rows;
    return out;
}

bool decodeXlsAnswer(const QByteArray& answer, bool& ok, QString& error, QStringList& names, SheetData* sheet)
{
    QDataStream s(answer);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    bool hasSheet = false;
    s >> magic;
    if (magic != kAnswerMagic)
        return false;
    s >> ok >> error >> names >> hasSheet;
    // A "names" answer must carry no sheet and a "sheet" answer must carry one; anything else does
    // not match the request.
    if (hasSheet != bool(sheet))
        return false;
    if (sheet)
        s >> sheet->header >> sheet->rows;
    // A cut-off answer fails the status, and bytes left over fail atEnd.
    return s.status() == QDataStream::Ok && s.atEnd();
}

QStringList xlsSheetNamesApart(const QString& path, QString* error)
{
    bool ok = false;
    QString why;
    QStringList names;
    if (!runReader(path, {QStringLiteral("names")}, ok, why, names, nullptr, error))
        return {};
    if (!ok) {
        readFailed(error, why);
        return {};
    }
    return names;
}

bool readXlsSheetApart(const QString& path, SheetData& out, QString* error, int sheetIndex)
{
    bool ok = false;
    QString why;
    QStringList names;
    SheetData sheet;
    if (!runReader(path, {QStringLiteral("sheet"), QString::number(sheetIndex)}, ok, why, names, &sheet, error))
        return false;
    if (!ok)
        return readFailed(error, why);
    // Filled only after full success, so `out` keeps its old content on failure.
    out = std::move(sheet);
    return true;
}

int xlsReaderMain(const QStringList& args)
{
    // names -- PATH | sheet N -- PATH
    const qsizetype dash = args.indexOf(QStringLiteral("--"));
    // "names -- PATH" has the marker at 1 of 3 arguments, "sheet N -- PATH" at 2 of 4; exactly one
    // argument may follow it.
    if (dash < 1 || dash + 2 != args.size())
        return 2;
    const QString path = args.last();
    QByteArray answer;
    QString error;
    if (args.at(0) == QLatin1String("names") && dash == 1) {
        const QStringList names = xlsSheetNamesHere(path, &error);
        answer = encodeXlsAnswer(!names.isEmpty(), error, names, nullptr);
    } else if (args.at(0) == QLatin1String("sheet") && dash == 2) {
        bool isNumber = false;
        const int index = args.at(1).toInt(&isNumber);
        if (!isNumber)
            return 2;
        SheetData sheet;
        const bool ok = readXlsSheetHere(path, sheet, &error, index);
        // The sheet is sent even when reading failed, because the decoder of a "sheet" request
        // insists on one.
        answer = encodeXlsAnswer(ok, error, {}, &sheet);
    } else {
        return 2;
    }
#ifdef Q_OS_WIN
    // In text mode Windows would write each byte 0x0A as two bytes and spoil the binary answer.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(answer) != answer.size() || !out.flush())
        return 3;
    return 0;
}

} // namespace velko
