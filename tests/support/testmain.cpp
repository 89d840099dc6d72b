// Test entry: a QApplication on the offscreen platform, then GoogleTest.
#include "fixture.h"
#include "platform/clock.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// No test depends on the day it runs: the clock stands at a working day
// late in the evening; a test that needs another moment sets its own.
void standClockStill() { velko::setClock(QDateTime(QDate(2026, 6, 30), QTime(23, 58, 30))); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int childExit = 0;
    if (argc > 1 && QByteArray(argv[1]).startsWith("--velko-child=")) {
        // Another PC of a two-PC test: one task, no tests, the same clock.
        QApplication app(argc, argv);
        standClockStill();
        velko::test::runChildTaskFromArgs(argc, argv, &childExit);
        return childExit;
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    standClockStill();
    return RUN_ALL_TESTS();
}
