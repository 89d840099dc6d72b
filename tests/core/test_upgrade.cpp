// The upgrade at login cut off at any moment of the first login of books of
// the level before, books whose level is stored but which lost what a step
// made, and what a login costs once the books are whole.
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/runningcopy.h"
#include "core/schema.h"
#include "core/sqlcount.h"
#include "fixture.h"
#include "iofaults.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>
#include <csignal>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velko;

namespace {

const AccountSetItem kBuiltin{kBuiltinZtSn, kBuiltinZtName, kBuiltinDbFile};

// The tables whose rows may be an operator's unsaved work: they carry the copy's key.
QStringList keyedTables()
{
    QStringList out;
    for (const QString& name : schemaTableOrder())
        if (schemaTable(name).columnIndex(QLatin1String(kCopyKeyColumn)) >= 0)
            out << name;
    return out;
}

// The books' own words on their indexes, to compare with the schema's.
QStringList indexesOf(const QString& table)
{
    const QString rows = test::queryRows(
        test::testOnServer() ? QStringLiteral("select lower(indexname) from pg_indexes where schemaname='public' and "
                                              "tablename=? and indexname like 'ix\\_%' order by 1")
                             : QStringLiteral("select lower(name) from sqlite_master where type='index' and tbl_name=? "
                                              "and name like 'ix\\_%' escape '\\' order by 1"),
        {table});
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

QStringList schemaIndexNames(const QString& table)
{
    QStringList out;
    for (const IndexSpec& ix : schemaIndexes(schemaTable(table)))
        out << ix.name.toLower();
    out.sort();
    return out;
}

// A table as a release without the copy's key built it: its columns less
// the key, no index.
void rebuildWithoutKey(const QString& table)
{
    TableDef old = schemaTable(table);
    old.columns.removeAt(old.columnIndex(QLatin1String(kCopyKeyColumn)));
    execSql(QStringLiteral("drop table ") + table);
    execSql(renderCreateTable(old, currentDialect()));
}

class UpgradeTest : public test::BooksTest {
protected:
    // Books of the level before the copy's key: no key column anywhere, and
    // in each keyed table an operator's row written then, unsaved.
    void booksOfTheLevelBefore()
    {
        for (const QString& t : keyedTables()) {
            if (columnExists(t, QLatin1String(kCopyKeyColumn)))
                execSql(QStringLiteral("alter table %1 drop column a_key").arg(t));
            execSql(QStringLiteral("delete from ") + t);
            insertRow(t, {QStringLiteral("a_name")}, {QStringLiteral("admin")});
        }
        execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {kUpgradeLevels[8]});
    }

    // What the next start finds: it logs in again, the upgrade says nothing,
    // every column is there, the unsaved rows are kept and an entry works.
    void expectWholeAfterTheNextStart()
    {
        closeDatabase();
        openDatabase(kBuiltinDbFile);
        m_prompt.clear();
        ASSERT_TRUE(performLogin(kBuiltin, QStringLiteral("admin"), QString()));
        EXPECT_EQ(m_prompt.texts(), QStringList());
        EXPECT_EQ(getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), kUpgradeLevels.last());
        EXPECT_EQ(missingSchemaPart(mainDb()), QString());
        expectKeyedTablesWhole();
    }

    void expectKeyedTablesWhole()
    {
        for (const QString& t : keyedTables()) {
            EXPECT_TRUE(columnExists(t, QLatin1String(kCopyKeyColumn))) << t.toStdString();
            EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from %1 where a_name='admin'").arg(t)), "1")
                << t.toStdString() << ": the row written before the upgrade";
        }
        // The operator takes his unsaved line over and enters another beside it.
        try {
            EXPECT_EQ(adoptLeftRows(QStringLiteral("jxc_jhsp")), 1);
            insertRow(QStringLiteral("jxc_jhsp"), QStringList{QStringLiteral("gl_djh")} + ownerColumns(),
                      QVariantList{QStringLiteral("CJ23111910001")} + ownParams());
            EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhsp where ") + ownRows(), ownParams()), "2");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an entry fails: " << e.what();
        }
    }

    // The first login of the books in a forked copy of this process, which
    // on SQLite is killed at its `killAtWrite`th write to the books (0: none,
    // the writes are counted). The account-set connection is closed first:
    // the copy opens its own, as a program that starts does.
    pid_t startFirstLogin(int killAtWrite, int* readFd)
    {
        closeDatabase();
        int fds[2];
        if (pipe(fds) != 0)
            return -1;
        const pid_t pid = fork();
        if (pid != 0) {
            close(fds[1]);
            *readFd = fds[0];
            return pid;
        }
        close(fds[0]);
        QString said;
        {
            std::optional<test::SqliteIoFault> fault;
            if (!test::testOnServer())
                fault.emplace(QStringList{QStringLiteral("jxc.mdb")}, test::SqliteIoFault::Op::Write, killAtWrite,
                              test::SqliteIoFault::kKill);
            try {
                openDatabase(kBuiltinDbFile);
                said = performLogin(kBuiltin, QStringLiteral("admin"), QString()) ? QStringLiteral("in")
                                                                                  : QStringLiteral("refused");
                if (fault)
                    said += QLatin1Char(' ') + QString::number(fault->seen());
            } catch (const std::exception& e) {
                said = QString::fromUtf8(e.what());
            }
        }
        const QByteArray bytes = said.toUtf8();
        (void)!write(fds[1], bytes.constData(), size_t(bytes.size()));
        _exit(0);
    }

    // Waits for the copy; what it said, or nullopt when it was killed.
    static std::optional<QString> awaitFirstLogin(pid_t pid, int fd)
    {
        QByteArray said;
        char buf[512];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            said.append(buf, n);
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status))
            return std::nullopt;
        return QString::fromUtf8(said);
    }
};

// SQLite: the first login after an update killed at each of its writes to
// the books, one run for each.
TEST_F(UpgradeTest, FirstLoginKilledAtEachWriteLeavesBooksTheNextStartMakesWhole)
{
    VELKO_SQLITE_ONLY();
    booksOfTheLevelBefore();
    closeDatabase();
    const QString books = path(QStringLiteral("data/jxc.mdb"));
    const QString kept = path(QStringLiteral("before-upgrade.mdb"));
    ASSERT_FALSE(QFile::exists(books + QStringLiteral("-wal"))) << "closed books are one file";
    ASSERT_TRUE(QFile::copy(books, kept));

    int fd = -1;
    pid_t pid = startFirstLogin(0, &fd);
    const std::optional<QString> counted = awaitFirstLogin(pid, fd);
    ASSERT_TRUE(counted && counted->startsWith(QStringLiteral("in "))) << counted.value_or("killed").toStdString();
    const int writes = counted->section(QLatin1Char(' '), 1).toInt();
    ASSERT_GT(writes, 10);

    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE(QStringLiteral("killed at write %1 of %2").arg(n).arg(writes).toStdString());
        for (const char* part : {"", "-wal", "-shm"})
            QFile::remove(books + QLatin1String(part));
        ASSERT_TRUE(QFile::copy(kept, books));
        pid = startFirstLogin(n, &fd);
        const std::optional<QString> said = awaitFirstLogin(pid, fd);
        EXPECT_FALSE(said.has_value()) << "not killed: " << said->toStdString();
        expectWholeAfterTheNextStart();
        closeDatabase();
        if (HasFailure())
            break;
    }
    openDatabase(kBuiltinDbFile);
}

// A server: the first login's process killed at random moments, most of
// them while its upgrade alters the tables, some anywhere in the login.
TEST_F(UpgradeTest, FirstLoginKilledAtRandomMomentsOnAServerLeavesBooksTheNextStartMakesWhole)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "a server session killed with its program";
    // A session of its own to watch the first login's statements on the server.
    const QString watchName = QStringLiteral("velko_upgrade_watch");
    {
        QSqlDatabase watch = QSqlDatabase::cloneDatabase(mainDb(), watchName);
        ASSERT_TRUE(watch.open());
    }
    const auto alteringTables = [&] {
        QSqlQuery q = runSql(QSqlDatabase::database(watchName, false),
                             QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                            "and pid<>pg_backend_pid() and xact_start is not null "
                                            "and query ilike 'alter table%'"));
        return q.next() && q.value(0).toInt() > 0;
    };

    // An uninterrupted first login: how long one takes.
    booksOfTheLevelBefore();
    QElapsedTimer whole;
    whole.start();
    int fd = -1;
    pid_t pid = startFirstLogin(0, &fd);
    const std::optional<QString> done = awaitFirstLogin(pid, fd);
    const qint64 loginMs = whole.elapsed();
    ASSERT_EQ(done.value_or(QStringLiteral("killed")), QStringLiteral("in"));
    expectWholeAfterTheNextStart();

    QRandomGenerator random(20261221);
    int killedAltering = 0;
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        const bool atTheAlters = round % 3 != 2;
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
        booksOfTheLevelBefore();
        pid = startFirstLogin(0, &fd);
        QElapsedTimer t;
        t.start();
        if (atTheAlters) {
            // Until the copy alters a table, or has ended (left to be reaped below).
            const auto ended = [pid] {
                siginfo_t info{};
                return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
            };
            while (!alteringTables() && t.elapsed() < 20000 && !ended()) {
            }
            QThread::usleep(random.bounded(8000));
        } else {
            QThread::usleep(random.bounded(int(loginMs) * 1000 + 1));
        }
        const bool wasAltering = alteringTables();
        ::kill(pid, SIGKILL);
        const std::optional<QString> said = awaitFirstLogin(pid, fd);
        if (!said && wasAltering)
            ++killedAltering;
        expectWholeAfterTheNextStart();
    }
    EXPECT_GT(killedAltering, 0) << "no kill came while the upgrade altered the tables";
    QSqlDatabase::database(watchName, false).close();
    QSqlDatabase::removeDatabase(watchName);
}

// Books whose level is stored but which lost what a step made get it back at
// the next login; what cannot be made again is named at each login.
TEST_F(UpgradeTest, BooksThatLostWhatADoneStepMadeGetItBackAtTheNextLogin)
{
    const QStringList keyed = keyedTables();
    const struct Case {
        const char* what;
        std::function<void()> lose;
        QStringList named; // the levels the login names
    } cases[] = {
        {"an older release's clean-up rebuilt the work and document tables in its layout",
         [&] {
             for (const QString& t : keyed)
                 if (!schemaKeptByClear().contains(t))
                     rebuildWithoutKey(t);
         },
         {}},
        {"a table lost an index",
         [] { execSql(QStringLiteral("drop index ix_jxc_tempspxf_a_name")); },
         {}},
        {"a work table is a view without the key",
         [] {
             execSql(QStringLiteral("drop table jxc_goodstmp"));
             execSql(QStringLiteral("create view jxc_goodstmp as select 1 as id, 'admin' as a_name"));
         },
         {kUpgradeLevels[9]}}, // the step of the copy key column
        {"the heartbeat table was dropped",
         [] { execSql(QStringLiteral("drop table ") + QLatin1String(kCopyBeatTable)); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createAllTables();
        execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {kUpgradeLevels.last()});
        c.lose();
        // An operator's unsaved row in each table, written before this login.
        for (const QString& t : keyed)
            if (tableExists(t))
                insertRow(t, {QStringLiteral("a_name")}, {QStringLiteral("admin")});
        for (int login = 1; login <= 2; ++login) {
            SCOPED_TRACE(login);
            m_prompt.clear();
            ASSERT_TRUE(performLogin(kBuiltin, QStringLiteral("admin"), QString()));
            ASSERT_EQ(m_prompt.records().size(), size_t(c.named.size())) << m_prompt.lastText().toStdString();
            for (const QString& level : c.named)
                EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("数据库升级（") + level + QStringLiteral("）未完成")))
                    << m_prompt.lastText().toStdString();
            EXPECT_EQ(getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), kUpgradeLevels.last());
            EXPECT_TRUE(tableExists(QLatin1String(kCopyBeatTable)));
            EXPECT_EQ(indexesOf(QLatin1String(kCopyBeatTable)), schemaIndexNames(QLatin1String(kCopyBeatTable)));
            for (const QString& t : keyed) {
                if (!tableExists(t))
                    continue;
                EXPECT_TRUE(columnExists(t, QLatin1String(kCopyKeyColumn))) << t.toStdString();
                EXPECT_EQ(indexesOf(t), schemaIndexNames(t)) << t.toStdString();
                EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from %1 where a_name='admin'").arg(t)), "1")
                    << t.toStdString();
            }
        }
        EXPECT_EQ(adoptLeftRows(QStringLiteral("jxc_jhsp")), 1);
        for (const QString& v : mainDb().tables(QSql::Views))
            execSql(QStringLiteral("drop view ") + v);
    }
}

// The books' own description of their tables, columns and indexes.
QString schemaPicture()
{
    return test::queryRows(
        test::testOnServer()
            ? QStringLiteral("select c.relkind::text,c.relname::text,coalesce(string_agg(a.attname::text,',' order by "
                             "a.attnum),'') from pg_class c left join pg_attribute a on a.attrelid=c.oid and "
                             "a.attnum>0 and not a.attisdropped where c.relnamespace=current_schema()::regnamespace "
                             "group by 1,2 order by 1,2")
            : QStringLiteral("select type,name,coalesce(sql,'') from sqlite_master order by 1,2"));
}

// Books a newer build has upgraded are refused at login, in the operator's
// words, before anything is written: not the password's new form, the log
// row, the heartbeat, nor what the upgrade would make again. Books of this
// build's last level are let in and get all of that.
TEST_F(UpgradeTest, BooksOfALevelAboveTheLastStepAreRefusedAtLoginWithNothingWritten)
{
    // A plain password, which a login stores as its hash; a table and an
    // index the upgrade makes again where they are missing.
    execSql(QStringLiteral("update jxc_admin set a_pwd='secret' where a_name='admin'"));
    execSql(QStringLiteral("drop table ") + QLatin1String(kCopyBeatTable));
    execSql(QStringLiteral("drop index ix_jxc_tempspxf_a_name"));
    const QString next = QDate::fromString(kUpgradeLevels.last(), Qt::ISODate).addDays(1).toString(Qt::ISODate);
    for (const QString& level : {next, QStringLiteral("2099-01-01")}) {
        SCOPED_TRACE(level.toStdString());
        execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {level});
        // The program starts on those books: the login window lists their operators.
        closeDatabase();
        TF_Login dlg;
        dlg.FormActivate();
        ASSERT_EQ(dlg.comAdmin->currentText(), QStringLiteral("admin"));
        const QMap<QString, QString> rows = test::booksSnapshot();
        const QString schema = schemaPicture();
        sqlite3* handle = sqliteHandle(mainDb());
        const int changes = handle ? sqlite3_total_changes(handle) : 0;
        m_prompt.clear();
        gOperatorName.clear();
        dlg.tpwd2->setText(QStringLiteral("secret"));
        dlg.btnOK->click();
        EXPECT_FALSE(dlg.loggedIn());
        EXPECT_TRUE(gOperatorName.isEmpty());
        ASSERT_EQ(m_prompt.records().size(), 1u);
        const QString refusal = m_prompt.lastText();
        EXPECT_TRUE(refusal.contains(level) && refusal.contains(kUpgradeLevels.last()) &&
                    refusal.contains(QStringLiteral("请先更新本电脑上的程序")))
            << refusal.toStdString();
        if (handle)
            EXPECT_EQ(sqlite3_total_changes(handle), changes);
        EXPECT_EQ(schemaPicture().toStdString(), schema.toStdString());
        EXPECT_TRUE(test::booksSnapshot() == rows) << "the login wrote to the books";
    }

    execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {kUpgradeLevels.last()});
    ASSERT_TRUE(performLogin(kBuiltin, QStringLiteral("admin"), QStringLiteral("secret")))
        << m_prompt.lastText().toStdString();
    EXPECT_NE(getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")), QStringLiteral("secret"));
    EXPECT_TRUE(tableExists(QLatin1String(kCopyBeatTable)));
    EXPECT_EQ(indexesOf(QStringLiteral("jxc_tempspxf")), schemaIndexNames(QStringLiteral("jxc_tempspxf")));
}

// Whole books cost a login one question to the engine for the steps that
// look at their parts at every login, not a read per table.
TEST_F(UpgradeTest, UpgradeOfWholeBooksAsksTheEngineOnceForWhatTheyLack)
{
    ASSERT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
    // Statements the engine runs at the program's asking; on SQLite those a
    // statement runs within itself (a table function's) are not counted.
    struct Traced {
        QSet<void*> running;
        QStringList sent;
    } traced;
    sqlite3* handle = sqliteHandle(mainDb());
    if (handle)
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE,
            [](unsigned kind, void* ctx, void* stmt, void*) {
                auto* t = static_cast<Traced*>(ctx);
                if (kind == SQLITE_TRACE_PROFILE) {
                    t->running.remove(stmt);
                    return 0;
                }
                if (t->running.isEmpty()) {
                    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
                    t->sent << QString::fromUtf8(sql ? sql : "");
                }
                t->running.insert(stmt);
                return 0;
            },
            &traced);
    const qint64 before = sqlStatementCount();
    EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
    const qint64 statements = sqlStatementCount() - before;
    if (handle)
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    // The level, what the books lack, and on a server whether its functions are current.
    EXPECT_LE(statements, test::testOnServer() ? 3 : 2);
    if (handle)
        EXPECT_LE(traced.sent.size(), 2) << traced.sent.join(QLatin1Char('\n')).toStdString();
}

} // namespace
