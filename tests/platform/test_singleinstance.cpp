/*
 * Checks that a named lock in a folder has one holder at a time, and that only existing files and
 * web addresses are handed to the system to open. Several SingleInstance objects in one process
 * play the competing copies of the program, sharing a temporary folder. For opening, a handler
 * installed in place of the system's records what it is given; it is shared state, so the fixture
 * clears it after each test.
 */
#include "fixture.h"
#include "platform/shellopen.h"
#include "platform/singleinstance.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velko;

TEST(SingleInstance, SecondLockFailsWhileTheFirstIsHeld)
{
    QTemporaryDir dir;
    SingleInstance first(kInstanceName, dir.path());
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.lockPath().endsWith("/qorvane.lock"));
    {
        // The inner scope destroys these objects before the file is checked, so the destructor of
        // a copy that got no lock is covered too.
        SingleInstance second(kInstanceName, dir.path());
        EXPECT_FALSE(second.tryLock());
        EXPECT_FALSE(second.isLocked());
        // The name is part of the lock: another name in the same folder does not compete.
        SingleInstance other("another", dir.path());
        EXPECT_TRUE(other.tryLock());
    }
    EXPECT_TRUE(QFile::exists(first.lockPath())); // a failed copy leaves the holder's lock alone
    // `first` still exists here, so the lock must be freed by release() and not only by
    // destruction.
    first.release();
    SingleInstance third(kInstanceName, dir.path());
    EXPECT_TRUE(third.tryLock());
}

TEST(SingleInstance, TakesOverTheLockOfADeadCopy)
{
    QTemporaryDir dir;
    // A lock file as a crashed copy leaves it: a process id that does not run.
    QFile f(dir.filePath("qorvane.lock"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The host name is this machine's own, because a process id tells nothing about a copy running
    // on another machine.
    f.write("999999999\nvelko\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    SingleInstance s(kInstanceName, dir.path());
    EXPECT_TRUE(s.tryLock());
}

class ShellOpenTest : public velko::test::ProgramDirTest {
protected:
    void TearDown() override
    {
        // Handlers set by the test refer to its local variables, which no longer exist at this
        // point.
        setShellOpenHandler({});
        ProgramDirTest::TearDown();
    }
};

TEST_F(ShellOpenTest, OpensExistingFilesAndUrlsAndRefusesTheRest)
{
    QStringList opened;
    setShellOpenHandler([&](const QString& t) {
        opened << t;
        return true;
    });
    QDir().mkpath(path(QStringLiteral("模板文件")));
    QFile f(path(QStringLiteral("模板文件/客户模板.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_TRUE(shellOpen(QStringLiteral("模板文件/客户模板.xlsx"))); // relative to the program folder
    EXPECT_TRUE(shellOpen(f.fileName()));
    EXPECT_TRUE(shellOpen("https://example.com/help"));
    EXPECT_FALSE(shellOpen(QStringLiteral("模板文件/没有.xlsx")));
    EXPECT_FALSE(shellOpen("   "));
    // The relative path reached the handler as the full file name, and the two refused targets
    // never reached it.
    EXPECT_EQ(opened, (QStringList{f.fileName(), f.fileName(), "https://example.com/help"}));

    // A handler that throws counts as a failure to open; the exception does not pass through
    // shellOpen().
    setShellOpenHandler([](const QString&) -> bool { throw std::runtime_error("boom"); });
    EXPECT_FALSE(shellOpen(f.fileName()));
}
