// Several running copies of the program under one login: each copy's
// unsaved rows carry its key beside the operator's name; a copy tells
// whether another is still running, takes over what a copy gone left
// behind, and never touches what a running one holds.
#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/runningcopy.h"
#include "core/schema.h"

#include "fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>

using namespace velko;
using velko::test::BooksTest;
using velko::test::goneCopyKey;
using velko::test::runningCopyKeyOnThisPc;

namespace {

QStringList mine() { return copyKeyParts(copyKey()); }

// This PC before it started again.
QString beforeRestart()
{
    const QStringList p = mine();
    return makeCopyKey(p[0], p[1] == QLatin1String("00000000") ? QStringLiteral("00000001") : QStringLiteral("00000000"),
                       p[2].toLongLong(), p[3].toLongLong(), p[4]);
}
// Another PC.
QString otherPc()
{
    const QStringList p = mine();
    return makeCopyKey(p[0] == QLatin1String("0badc0de") ? QStringLiteral("0badc0df") : QStringLiteral("0badc0de"), p[1],
                       4242, 4242, QStringLiteral("abcdef"));
}

// A session of another copy on the server, under that copy's name.
class ServerSession {
public:
    explicit ServerSession(const QString& key)
        : m_db(QSqlDatabase::cloneDatabase(mainDb(), QStringLiteral("velko_copy_session")))
    {
        m_db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=") + copySessionName(key));
        if (!m_db.open())
            ADD_FAILURE() << "the other copy's session did not open: " << m_db.lastError().text().toStdString();
    }
    ~ServerSession()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("velko_copy_session"));
    }
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

private:
    QSqlDatabase m_db;
};

void addRow(const QString& name, const QVariant& key, const QString& gSn)
{
    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,a_name,a_key) values (?,?,?)"), {gSn, name, key});
}

// The rows of the work table as "goods:name:key-tag", by goods.
QString rows(const QMap<QString, QString>& tags)
{
    QStringList out;
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select g_sn,a_name,coalesce(a_key,'') from jxc_tempspxf order by g_sn"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString() + QLatin1Char(':') +
                   tags.value(q.value(2).toString(), QStringLiteral("?"));
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(RunningCopy, TheKeyNamesThisProcessOnThisPcAndStaysTheSame)
{
    const QStringList p = mine();
    ASSERT_EQ(p.size(), 5) << copyKey().toStdString();
    EXPECT_EQ(p[2].toLongLong(), QCoreApplication::applicationPid());
    EXPECT_GT(p[3].toLongLong(), 0);
    EXPECT_EQ(copyKey(), copyKey());
    // The server's application names hold 63 characters.
    EXPECT_LE(copySessionName(copyKey()).size(), 63);
    EXPECT_TRUE(copyKeyParts(QStringLiteral("admin")).isEmpty());
}

TEST_F(BooksTest, ACopyCountsAsGoneOnlyWhenThatIsCertain)
{
    const struct {
        const char* what;
        QString key;
        bool running;
    } cases[] = {
        {"this copy", copyKey(), true},
        {"another copy running on this PC", runningCopyKeyOnThisPc(), true},
        {"a copy whose process is gone", goneCopyKey(), false},
        {"a copy from before this PC started again", beforeRestart(), false},
        // SQLite books on a folder another PC shares cannot tell; a server tells by the copy's sessions.
        {"a copy on another PC", otherPc(), !test::testOnServer()},
        {"a key of another form", QStringLiteral("1-2-3"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(copyRunning(c.key), c.running) << c.what;
}

TEST_F(BooksTest, OnAServerACopyOnAnotherPcRunsWhileItHasASession)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "sessions are the server's";
    EXPECT_EQ(getSqlNumber("select count(*) from pg_stat_activity where pid=pg_backend_pid() and application_name=?",
                           {copySessionName(copyKey())}),
              1);
    const QString other = otherPc();
    {
        ServerSession session(other);
        EXPECT_TRUE(copyRunning(other));
    }
    // The server ends the session a moment after the connection closes.
    QElapsedTimer t;
    t.start();
    while (copyRunning(other) && t.elapsed() < 10000)
        QThread::msleep(50);
    EXPECT_FALSE(copyRunning(other));
}

// A copy of another PC whose session the server ended (a restart, a
// dropped network) still runs while its heartbeat is recent: its rows stay
// where they are until it has been silent longer than the limit.
TEST_F(BooksTest, OnAServerACopyOfAnotherPcWithoutASessionRunsUntilItsHeartbeatIsOld)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "sessions and heartbeats are the server's";
    const struct {
        const char* what;
        int beatAge; // seconds; below 0: no heartbeat
        bool session;
        bool running;
    } cases[] = {
        {"no heartbeat, no session", -1, false, false},
        {"a heartbeat just now, no session", 0, false, true},
        {"a heartbeat a while before the limit, no session", kCopyGoneSeconds - 60, false, true},
        {"a heartbeat older than the limit, no session", kCopyGoneSeconds + 60, false, false},
        {"a heartbeat older than the limit, a session", kCopyGoneSeconds + 60, true, true},
    };
    const QStringList p = mine();
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = makeCopyKey(p[0] == QLatin1String("0badc0de") ? QStringLiteral("0badc0df")
                                                                          : QStringLiteral("0badc0de"),
                                        p[1], 4242, 4242, QStringLiteral("abcd%1").arg(10 + i++));
        if (c.beatAge >= 0)
            execSql(QStringLiteral("insert into %1 (cb_key,cb_beat) values (?,extract(epoch from clock_timestamp())-?)")
                        .arg(QLatin1String(kCopyBeatTable)),
                    {key, c.beatAge});
        std::unique_ptr<ServerSession> session;
        if (c.session)
            session = std::make_unique<ServerSession>(key);
        EXPECT_EQ(copyRunning(key), c.running);
        execSql("delete from jxc_tempspxf");
        addRow("admin", key, "A1");
        addRow("admin", key, "A2");
        EXPECT_EQ(adoptLeftRows("jxc_tempspxf", "g_sn=?", {"A1"}), c.running ? 0 : 1);
        clearOwnRows("jxc_tempspxf");
        EXPECT_EQ(getSqlNumber("select count(*) from jxc_tempspxf"), c.running ? 2 : 0);
    }
}

// The heartbeat is the server's time, written at once and again by the
// next beat; a beat that meets a session the server ended fails without a
// word and the next one connects again; a clean exit takes it out.
TEST_F(BooksTest, TheHeartbeatOutlivesAnEndedSessionAndGoesAtACleanExit)
{
    const QString beat = QStringLiteral("select cb_beat from %1 where cb_key=?").arg(QLatin1String(kCopyBeatTable));
    beatCopy();
    if (!test::testOnServer()) {
        // Books on a shared folder have no clock all PCs share: no heartbeat there.
        EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from ") + QLatin1String(kCopyBeatTable)), 0);
        endCopyAlive();
        return;
    }
    const double now = getSqlNumber("select extract(epoch from clock_timestamp())");
    EXPECT_NEAR(getSqlNumber(beat, {copyKey()}), now, 5);

    // Another PC's connection (it carries this copy's application name too).
    test::OtherPc other;
    execSqlOn(other.db(), QStringLiteral("update %1 set cb_beat=cb_beat-1000").arg(QLatin1String(kCopyBeatTable)));
    ASSERT_EQ(getSqlValueOn(other.db(), "select pg_terminate_backend(pid,5000) from pg_stat_activity where "
                                        "application_name=? and datname=current_database() and pid<>pg_backend_pid()",
                            {copySessionName(copyKey())}),
              "True");
    EXPECT_NO_THROW(beatCopy());
    EXPECT_NO_THROW(beatCopy());
    EXPECT_NEAR(getSqlNumber(beat, {copyKey()}), getSqlNumber("select extract(epoch from clock_timestamp())"), 5);
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from ") + QLatin1String(kCopyBeatTable)), 1);

    // The exit of a copy whose session the server ended takes its beat out all the same.
    ASSERT_EQ(getSqlValueOn(other.db(), "select pg_terminate_backend(pid,5000) from pg_stat_activity where "
                                        "application_name=? and datname=current_database() and pid<>pg_backend_pid()",
                            {copySessionName(copyKey())}),
              "True");
    endCopyAlive();
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from ") + QLatin1String(kCopyBeatTable)), 0);
}

// Whether any other copy is at work by its heartbeat (the year-end closing
// asks): a recent beat of a copy not certainly gone; never this copy's own.
TEST_F(BooksTest, AnotherCopyBeatsWhileItsHeartbeatIsRecentAndItIsNotGone)
{
    beatCopy();
    EXPECT_FALSE(otherCopyBeating());
    if (!test::testOnServer())
        return; // no heartbeats on SQLite
    const struct {
        const char* what;
        QString key;
        int beatAge;
        bool beating;
    } cases[] = {
        {"another PC, just now", otherPc(), 0, true},
        {"another PC, before the limit", otherPc(), kCopyGoneSeconds - 60, true},
        {"another PC, older than the limit", otherPc(), kCopyGoneSeconds + 60, false},
        {"another copy on this PC that runs", runningCopyKeyOnThisPc(), 0, true},
        {"a copy on this PC that is gone", goneCopyKey(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from %1 where cb_key<>?").arg(QLatin1String(kCopyBeatTable)), {copyKey()});
        execSql(QStringLiteral("insert into %1 (cb_key,cb_beat) values (?,extract(epoch from clock_timestamp())-?)")
                    .arg(QLatin1String(kCopyBeatTable)),
                {c.key, c.beatAge});
        EXPECT_EQ(otherCopyBeating(), c.beating);
    }
}

TEST_F(BooksTest, BooksWithoutTheHeartbeatsAreNoForeignOnesAndTheUpgradeMakesThem)
{
    execSql(QStringLiteral("drop table ") + QLatin1String(kCopyBeatTable));
    execSql("update jxc_xtcs set cs_employdate=?", {kUpgradeLevels[9]});
    EXPECT_EQ(missingSchemaPart(mainDb()), QString());
    // Without the table a copy still tells, and keeps quiet about the beat.
    EXPECT_EQ(copyRunning(otherPc()), !test::testOnServer());
    EXPECT_NO_THROW(beatCopy());
    m_prompt.clear();
    EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), kUpgradeLevels.last());
    EXPECT_TRUE(tableExists(QLatin1String(kCopyBeatTable)));
    endCopyAlive();
}

TEST_F(BooksTest, RowsLeftByCopiesGoneAreTakenOverAndOthersStayWhereTheyAre)
{
    const QString live = runningCopyKeyOnThisPc(), gone = goneCopyKey(), old = beforeRestart();
    const QMap<QString, QString> tags{{copyKey(), "mine"}, {live, "live"}, {gone, "gone"}, {old, "old"}, {"", "none"}};
    addRow("admin", copyKey(), "A1");
    addRow("admin", live, "A2");
    addRow("admin", gone, "A3");
    addRow("ADMIN", old, "A4"); // names compare without letter case
    addRow("admin", QVariant(), "A5");
    addRow("admin", QString(""), "A6");
    addRow("clerk", gone, "B1");
    addRow("admin", gone, "C1");

    // Only the rows the condition selects.
    EXPECT_EQ(adoptLeftRows("jxc_tempspxf", "g_sn like ?", {"A%"}), 4);
    EXPECT_EQ(rows(tags), "A1:admin:mine A2:admin:live A3:admin:mine A4:ADMIN:mine A5:admin:mine A6:admin:mine "
                          "B1:clerk:gone C1:admin:gone");
    // Nothing left to take in them a second time.
    EXPECT_EQ(adoptLeftRows("jxc_tempspxf", "g_sn like ?", {"A%"}), 0);

    // The operator's own rows are this copy's only.
    DataSet own;
    own.open(QStringLiteral("select g_sn from jxc_tempspxf where ") + ownRows() + QStringLiteral(" order by g_sn"),
             ownParams());
    EXPECT_EQ(own.rowCount(), 5);

    // Emptying the work table takes this copy's rows and those left behind; a
    // running copy's rows and another operator's stay.
    clearOwnRows("jxc_tempspxf");
    EXPECT_EQ(rows(tags), "A2:admin:live B1:clerk:gone");
}

TEST_F(BooksTest, NoDataSetCarriesTheCopysKey)
{
    addRow("admin", copyKey(), "A1");
    DataSet ds;
    ds.open("select * from jxc_tempspxf");
    EXPECT_FALSE(ds.hasField("a_key"));
    EXPECT_TRUE(ds.hasField("a_name"));
    EXPECT_EQ(ds.text("g_sn"), "A1");
    EXPECT_EQ(ds.fieldCount(), int(schemaTable("jxc_tempspxf").columns.size())); // the key column out, id in
    EXPECT_EQ(getSqlValue("select a_key from jxc_tempspxf"), copyKey());
}

TEST_F(BooksTest, NumberHeldByAnotherRunningCopyOfTheLoginIsTaken)
{
    const struct {
        QString key;
        bool used;
    } cases[] = {{copyKey(), false},    {runningCopyKeyOnThisPc(), true},
                 {goneCopyKey(), false}, {QString(), false},
                 {otherPc(), !test::testOnServer()}};
    int n = 0;
    for (const auto& c : cases) {
        const QString djh = QStringLiteral("CJ231119%1").arg(10001 + n++);
        execSql("insert into jxc_jhsp (gl_djh,a_name,a_key) values (?,'admin',?)",
                {djh, c.key.isNull() ? QVariant() : QVariant(c.key)});
        EXPECT_EQ(isDjhUsed("jxc_jhsp", "gl_djh", djh), c.used) << n;
        // With a row of this copy beside it the number is taken all the same.
        execSql("insert into jxc_jhsp (gl_djh,a_name,a_key) values (?,'admin',?)", {djh, copyKey()});
        EXPECT_EQ(isDjhUsed("jxc_jhsp", "gl_djh", djh), c.used) << n;
    }
}

TEST_F(BooksTest, UpgradeGivesEveryWorkAndDocumentTableTheCopysKey)
{
    QStringList keyed;
    for (const QString& name : schemaTableOrder())
        if (schemaTable(name).columnIndex(kCopyKeyColumn) >= 0)
            keyed << name;
    for (const char* t : {"jxc_jhsp", "jxc_jhd", "jxc_lsxssp", "jxc_lsxsd", "jxc_tempspxf", "jxc_tempspxf2",
                          "jxc_goodstmp", "jxc_goodsdwtmp", "jxc_importchk", "jxc_importdata", "jxc_bmlysp"})
        EXPECT_TRUE(keyed.contains(QString::fromLatin1(t))) << t;
    // Books of the level before: none of the columns, a line already there.
    execSql("insert into jxc_jhsp (gl_djh,a_name) values ('CJ23111910001','admin')");
    for (const QString& t : keyed)
        execSql(QStringLiteral("alter table %1 drop column a_key").arg(t));
    execSql("update jxc_xtcs set cs_employdate=?", {kUpgradeLevels[8]});
    // Such books are no foreign ones before the login upgrades them.
    EXPECT_EQ(missingSchemaPart(mainDb()), QString());

    m_prompt.clear();
    EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), kUpgradeLevels.last());
    for (const QString& t : keyed)
        EXPECT_TRUE(columnExists(t, "a_key")) << t.toStdString();
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jhsp where a_key is null"), "1");
    // The old line is the operator's to take over.
    EXPECT_EQ(adoptLeftRows("jxc_jhsp"), 1);
}
