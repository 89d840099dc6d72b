// Test entry: a QApplication on the offscreen platform, then GoogleTest.
#include "fixture.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int childExit = 0;
    if (argc > 1 && QByteArray(argv[1]).startsWith("--velko-child=")) {
        // Another PC of a two-PC test: one task, no tests.
        QApplication app(argc, argv);
        velko::test::runChildTaskFromArgs(argc, argv, &childExit);
        return childExit;
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
