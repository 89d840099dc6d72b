// Test entry: a QApplication on the offscreen platform, then GoogleTest.
#include "fixture.h"
#include "platform/clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// No test depends on the day it runs: the clock stands at a working day
// late in the evening; a test that needs another moment sets its own.
void standClockStill() { velko::setClock(QDateTime(QDate(2026, 6, 30), QTime(23, 58, 30))); }

// The offscreen screen is as large as the screens the windows are designed
// for (1366 x 768), or the size VELKO_TEST_SCREEN names ("1024x768"); its
// own default (800 x 600) would make every window give way. Returns the
// description file to remove at the end.
QString configureOffscreenScreen()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return {};
    int w = 1366, h = 768;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLatin1(qgetenv("VELKO_TEST_SCREEN")));
    if (m.hasMatch()) {
        w = m.captured(1).toInt();
        h = m.captured(2).toInt();
    }
    const QString path = QDir::temp().filePath(QStringLiteral("velko-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(QStringLiteral("{\"screens\": [{\"name\": \"velko\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                           "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(w)
                .arg(h)
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return path;
}

// Once the platform has read the description: the file goes, and a program
// this one starts describes its own screen.
void screenConfigured(const QString& file)
{
    if (file.isEmpty())
        return;
    QFile::remove(file);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString screenFile = configureOffscreenScreen();
    int childExit = 0;
    if (argc > 1 && QByteArray(argv[1]).startsWith("--velko-child=")) {
        // Another PC of a two-PC test: one task, no tests, the same clock.
        QApplication app(argc, argv);
        screenConfigured(screenFile);
        standClockStill();
        velko::test::runChildTaskFromArgs(argc, argv, &childExit);
        return childExit;
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    screenConfigured(screenFile);
    standClockStill();
    return RUN_ALL_TESTS();
}
