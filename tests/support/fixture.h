#pragma once
// The shared test fixture: a fresh program folder, a new account set built
// by the schema builder, the administrator logged in and a scripted prompt.
#include "scriptedprompt.h"

#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>

#include "core/db.h"

namespace velko::test {

// Codes of the seeded books that many tests use: the built-in warehouse, a
// second warehouse of their own making and their department.
inline const QString kMain = QStringLiteral("100001");
inline const QString kCk = QStringLiteral("100001");
inline const QString kSecond = QStringLiteral("200001");
inline const QString kDept = QStringLiteral("D01");

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path inside the temporary program folder.
    QString path(const QString& relative) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompt m_prompt;
};

// Only a fresh program folder and the scripted prompt; no database.
class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& relative) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompt m_prompt;
};

// Sets the login context of the administrator "admin" (operator and role 100001).
void loginAdmin();

// Every row of a query as text, one line per row, fields joined by '|';
// amounts and quantities with six places, codes and counters as stored.
QString queryRows(const QString& sql, const SqlParams& params = {});

// Every row of every table of the open account set, as queryRows renders
// them, by table name: equal snapshots mean the books hold the same rows.
QMap<QString, QString> booksSnapshot();

// Every stored floating value of the open account set that is NaN,
// infinite or beyond ±99,999,999,999.99, as "table.column=value".
QStringList numbersOutOfRange();

// True when this run's tests keep their account sets on a PostgreSQL server:
// the environment variable VELKO_TEST_ENGINE is "postgresql" (the server is
// reached through libpq's PGHOST, PGPORT and PGUSER). Every test gets
// databases of its own there, dropped at its end.
bool testOnServer();

// Makes account set `fileName` ("jxc_100002.mdb") a copy of the open one:
// a file in data/, or a database on the server. The open set stays open.
void copyOpenBooks(const QString& fileName);

// A table of the test's own on the account-set connection, rendered for the
// engine in use like the schema's tables: key id, then the columns with the
// schema's types ("varchar(8)", "numeric(28,8)", "bit", "int", "text").
void createTestTable(const QString& name, std::initializer_list<std::pair<const char*, const char*>> columns);

// One value read from a backup file with a connection of its own: the
// SQLite file itself, or on the server a scratch database that pg_restore
// fills from the dump (once per file). Empty when it cannot be read.
QString valueInBackup(const QString& file, const QString& sql);

// A trigger that makes every insert (or `event`: "update", "delete") on
// `table` fail with `message`, or only the rows for which `condition` (SQL
// over new.<column>) holds; on either engine.
void addFailingTrigger(const QString& name, const QString& table, const QString& condition = {},
                       const QString& message = QStringLiteral("boom"), const QString& event = QStringLiteral("insert"));
void dropFailingTrigger(const QString& name, const QString& table);

// A fixture file in the folder data/ beside the test source `sourceFile`
// (pass __FILE__), wherever the build runs the test from.
QString dataFileBeside(const char* sourceFile, const QString& name);

// While it lives, every read of `table` on the account-set connection fails
// though the table is there (on SQLite a column whose value overflows, on
// the server a lock held by another connection that reads give up on).
class UnreadableTable {
public:
    explicit UnreadableTable(const QString& table);
    ~UnreadableTable();
    UnreadableTable(const UnreadableTable&) = delete;
    UnreadableTable& operator=(const UnreadableTable&) = delete;

private:
    QString m_table;
    QString m_holder;
};

// Another PC on the same server, a connection of its own in the same
// process, that waits at most a moment for a lock another operation holds.
class OtherPc {
public:
    OtherPc();
    ~OtherPc();
    OtherPc(const OtherPc&) = delete;
    OtherPc& operator=(const OtherPc&) = delete;
    QSqlDatabase db() const { return m_db; }
    // Whether `lock`, run in an operation of this PC, had to wait for another one.
    bool waits(const std::function<void(QSqlDatabase)>& lock);

private:
    QSqlDatabase m_db;
};

// Keys of other running copies of the program (core/runningcopy.h): one
// that runs on this PC (this process's key with another random part) and
// one that is gone (this process id with another start time).
QString runningCopyKeyOnThisPc();
QString goneCopyKey();

// Another PC: a task that a test runs in a second process of the same test
// program, on the same books. The task gets the program folder and the
// arguments; its return value is the process's exit code.
using ChildTask = int (*)(const QStringList& args);
bool registerChildTask(const char* name, ChildTask task);
// Starts task `name` in a new process with the program folder in use and
// `args`; the caller waits for it. With ForwardedErrorChannel the caller
// reads what the task writes on its standard output.
std::unique_ptr<QProcess> startChildTask(const char* name, const QStringList& args = {},
                                         QProcess::ProcessChannelMode mode = QProcess::ForwardedChannels);
// Called by main(): runs the task named on the command line, if any;
// true with *exitCode set when it did.
bool runChildTaskFromArgs(int argc, char** argv, int* exitCode);

// For a test of the SQLite file itself (file attributes, WAL, the online
// backup): skipped on the server run.
#define VELKO_SQLITE_ONLY()                                                                                            \
    do {                                                                                                               \
        if (::velko::test::testOnServer())                                                                             \
            GTEST_SKIP() << "tests the SQLite file itself";                                                            \
    } while (0)

} // namespace velko::test
