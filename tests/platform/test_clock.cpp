/*
 * Checks that a ClockGuard moves the program's clock to a set moment, that guards nest, and that
 * leaving a scope brings back the time read before it.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

using namespace velko;

TEST(Clock, StandsWhereItIsSetAndGuardsRestore)
{
    const QDateTime before = now();
    const QDateTime newYear(QDate(2026, 12, 31), QTime(23, 59, 59));
    {
        ClockGuard at(newYear);
        EXPECT_EQ(now(), newYear);
        EXPECT_EQ(today(), QDate(2026, 12, 31));
        {
            ClockGuard later(newYear.addSecs(1));
            EXPECT_EQ(today(), QDate(2027, 1, 1));
        }
        EXPECT_EQ(now(), newYear);
    }
    EXPECT_EQ(now(), before); // the test programs stand the clock before any test
}
