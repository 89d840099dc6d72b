// Test entry: a QApplication on the offscreen platform, then GoogleTest.
#include "platform/clock.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // No test depends on the day it runs: the clock stands at a working day
    // late in the evening; a test that needs another moment sets its own.
    velko::setClock(QDateTime(QDate(2026, 6, 30), QTime(23, 58, 30)));
    return RUN_ALL_TESTS();
}
