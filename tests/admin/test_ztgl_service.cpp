// Account sets, their backups and restores, on either engine.
#include "admin/backupsettings.h"
#include "qtprint.h"
#include "core/accountsets.h"
#include "core/backup.h"
#include "core/booksinuse.h"
#include "core/db.h"
#include "core/dbserver.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/params.h"
#include "core/restore.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace velko;

// Readable failures.

namespace {

// Fixture for the account-set functions on SQLite and on a server. Its helpers hide the
// differences between the engines, so that most tests can run unchanged on both.
class ZtglServiceTest : public test::BooksTest {
protected:
    // The name is made from the code, so a test can tell which row it reads back: BAK1 is stored
    // as 货BAK1.
    void addGoods(const QString& sn)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_jy) values (?,?,'100001',0,0)"),
                {sn, QStringLiteral("货") + sn});
    }
    // An item that does not exist gives an empty string, which the tests use as the sign that a
    // row is gone.
    QString goodsIn(const QString& sn)
    {
        return getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {sn});
    }
    // A value read from the books of another set, the connection back on the set in use.
    QString valueInSet(const QString& dbName, const QString& sql, const SqlParams& p = {})
    {
        // openDatabase moves the one shared connection to the other set. gZtDbName keeps naming
        // the set in use, which is how the way back is found.
        openDatabase(dbName);
        const QString v = getSqlValue(sql, p);
        openDatabase(gZtDbName);
        return v;
    }
    // The same set name stands for a database on a server and for a file under data/ on SQLite.
    // The file check is also true for a folder of that name.
    bool setDatabaseExists(const QString& dbName)
    {
        if (onServer())
            return serverDatabaseExists(serverDatabaseName(dbName));
        return QFileInfo::exists(programPath(QStringLiteral("data/") + dbName));
    }
    // Files of data/ the restore or the build may have left beside the books.
    QStringList leftovers()
    {
        // These endings mark side files that exist only while work is going on. An empty list
        // means that an operation has tidied up after itself, whether it succeeded or failed.
        QStringList out;
        for (const QString& f : QDir(programPath(QStringLiteral("data"))).entryList(QDir::Files))
            if (f.endsWith(QLatin1String(".restore")) || f.endsWith(QLatin1String(".replaced"))
                || f.endsWith(QLatin1String(".new")) || f.endsWith(QLatin1String(".part")))
                out << f;
        return out;
    }
    // A database of some other program: on SQLite a file, on a server a dump of such a database.
    QString otherProgramsDatabase()
    {
        const QString file = path(QStringLiteral("other.DAT"));
        if (!onServer()) {
            {
                // The handle lives in its own block because Qt wants every QSqlDatabase copy gone
                // before removeDatabase is called for its connection.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                db.setDatabaseName(file);
                EXPECT_TRUE(db.open());
                execSqlOn(db, QStringLiteral("create table customers (id integer primary key, name text)"));
                execSqlOn(db, QStringLiteral("insert into customers (name) values ('x')"));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
            return file;
        }
        const QString name = serverSettings().prefix + QStringLiteral("otherprog");
        createServerDatabase(name);
        openServerConnection(QStringLiteral("other"), name, QStringLiteral("other"));
        {
            // The second argument asks for the handle as it is, without opening the connection if
            // it should be closed.
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("other"), false);
            execSqlOn(db, QStringLiteral("create table customers (id serial primary key, name text)"));
            // The client arguments are collected while the connection is still open. It is closed
            // before pg_dump starts as a separate program against the same database.
            QStringList args = serverClientArgs(QStringLiteral("other"));
            db.close();
            QProcess p;
            p.start(QStringLiteral("pg_dump"), QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file"), file} + args);
            // The dump gets sixty seconds. A timeout or a non-zero exit code fails the test and
            // shows what pg_dump wrote to its error output.
            EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        return file;
    }
};

// Makes every insert into the catalogue fail.
void refuseCatalogueRows(bool on)
{
    // The trigger sits on the catalogue's own database, not on the books, so building a new set
    // still works and only its catalogue row is refused.
    QSqlDatabase db = ztDb();
    if (dialectOf(db) == SqlDialect::PostgreSQL) {
        if (on) {
            // PostgreSQL needs a separate function for the trigger to call. "Create or replace"
            // lets this run again although switching off drops only the trigger and leaves the
            // function in place.
            execSqlOn(db, QStringLiteral("create or replace function no_new_set_fn() returns trigger language plpgsql "
                                         "as $f$ begin raise exception 'boom'; end $f$"));
            execSqlOn(db, QStringLiteral("create trigger no_new_set before insert on jxc_xtzt for each row "
                                         "execute function no_new_set_fn()"));
        } else {
            execSqlOn(db, QStringLiteral("drop trigger no_new_set on jxc_xtzt"));
        }
        return;
    }
    // SQLite takes the trigger's body inline. raise(abort) stops the insert, undoes that statement
    // and reports the error to the caller.
    execSqlOn(db, on ? QStringLiteral("create trigger no_new_set before insert on jxc_xtzt begin select raise(abort,'boom'); end")
                     : QStringLiteral("drop trigger no_new_set"));
}

// The path is handed back so that the call can stand directly in a table of cases.
QString writeTextFile(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("备份清单\n这不是数据库。\n");
    return file;
}

// A copy of a good backup with its pages past the header overwritten.
QString damagedCopy(const QString& good, const QString& file)
{
    // QFile::copy does not overwrite an existing file, so the target name has to be new.
    QFile::copy(good, file);
    QFile f(file);
    f.open(QIODevice::ReadWrite);
    const qint64 size = f.size();
    // The damage starts at byte 8192 and repeats every 20480 bytes: 8192, 28672, 49152 and so on,
    // 512 bytes each time. The start of the file stays as it was, so a look at the header alone
    // would still take it for a good backup.
    for (qint64 at = 4096 * 2; at < size; at += 4096 * 5) {
        f.seek(at);
        f.write(QByteArray(512, '\x5a'));
    }
    // A dump loses its end.
    if (!f.peek(16).startsWith("SQLite"))
        f.resize(size / 2);
    return file;
}

TEST_F(ZtglServiceTest, RestoreTakesOnlyACheckedBackupOfTheseBooks)
{
    addGoods(QStringLiteral("BAK1"));
    const QString good = path(QStringLiteral("bak/good.DAT"));
    QString why;
    ASSERT_TRUE(copyDatabaseTo(good, &why)) << why.toStdString();
    // This item is added after the backup was taken. It is there as long as the books are
    // untouched and gone once the backup has replaced them.
    addGoods(QStringLiteral("LATER"));

    // The field replaces says whether the restore should be accepted. The one accepted case must
    // stay last, because it removes the item LATER that the refused cases look for.
    struct Case {
        const char* what;
        QString file;
        bool replaces;
    } cases[] = {
        {"a text file", writeTextFile(path(QStringLiteral("list.DAT"))), false},
        {"a damaged backup", damagedCopy(good, path(QStringLiteral("damaged.DAT"))), false},
        {"another program's database", otherProgramsDatabase(), false},
        {"a file that is not there", path(QStringLiteral("missing.DAT")), false},
        {"a checked backup of these books", good, true},
    };
    for (const Case& c : cases) {
        // The trace adds the case's description to a failure inside the loop.
        SCOPED_TRACE(c.what);
        QString error;
        const bool ok = restoreAccountSet(gZtDbName, c.file, &error);
        EXPECT_EQ(ok, c.replaces) << error.toStdString();
        // A message must come with a refusal and must be absent on success.
        EXPECT_EQ(error.isEmpty(), c.replaces);
        // The connection is back on the books either way.
        EXPECT_EQ(goodsIn(QStringLiteral("BAK1")), QStringLiteral("货BAK1"));
        // LATER has to be missing exactly when the file was accepted, so a refusal that had
        // already changed the books would show here.
        EXPECT_EQ(goodsIn(QStringLiteral("LATER")).isEmpty(), c.replaces);
        EXPECT_EQ(leftovers(), QStringList());
    }
    // The books still take writes after the swap.
    addGoods(QStringLiteral("AFTER"));
    EXPECT_EQ(goodsIn(QStringLiteral("AFTER")), QStringLiteral("货AFTER"));
}

TEST_F(ZtglServiceTest, ARestoredBackupGivesBackEveryRowOfEveryTable)
{
    addGoods(QStringLiteral("KEEP1"));
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_lwje) values ('900001','客户甲',12.5)"));
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 10:00:00','admin','x')"));
    // The snapshot is taken before the backup, so the two describe the same state.
    const QMap<QString, QString> before = test::booksSnapshot();
    const QString file = path(QStringLiteral("备份/x.DAT"));
    QString why;
    ASSERT_TRUE(copyDatabaseTo(file, &why)) << why.toStdString();
    // The next lines make one change of each kind: a row added, a row deleted, a value altered and
    // a table emptied. The restore has to undo them all for the snapshots to match.
    addGoods(QStringLiteral("NEW1"));
    execSql(QStringLiteral("delete from jxc_khxx where kh_sn='900001'"));
    execSql(QStringLiteral("update jxc_xtcs set cs_cgdj=0"));
    execSql(QStringLiteral("delete from jxc_log"));
    ASSERT_TRUE(restoreAccountSet(gZtDbName, file, &why)) << why.toStdString();
    EXPECT_EQ(test::booksSnapshot(), before);
    // Rows written after the restore take ids after the restored ones.
    const qint64 last = getSqlValue(QStringLiteral("select max(id) from jxc_goods")).toLongLong();
    addGoods(QStringLiteral("NEW2"));
    EXPECT_GT(getSqlValue(QStringLiteral("select id from jxc_goods where g_sn='NEW2'")).toLongLong(), last);
}

TEST_F(ZtglServiceTest, NewSetIsBuiltFreshBeforeItsCatalogueRow)
{
    addGoods(QStringLiteral("OLD1"));
    // The item OLD1 is left out, which gives the number of items that a newly built set should
    // start with.
    const QString seededGoods = getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_sn<>'OLD1'"));
    {
        CatalogueSession zt;
        // This row has no database behind it; it only takes up a number. The next code follows the
        // highest one in the catalogue and does not fill the gap: after 100004 comes 100005.
        execSqlOn(ztDb(), QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_dbname) "
                                         "values ('100004','旧分店',0,1,'jxc_100004.mdb')"));
    }
    const ZtRow r = createAccountSet(QStringLiteral("  分店'A  "), QStringLiteral("备注"), true, false);
    EXPECT_EQ(r.sn, QStringLiteral("100005"));
    EXPECT_EQ(r.dbName, QStringLiteral("jxc_100005.mdb"));

    const ZtRow stored = catalogueRow(QStringLiteral("100005"));
    // The name was given with spaces around it and a plain apostrophe. It is stored trimmed, with
    // the apostrophe replaced by a typographic quote.
    EXPECT_EQ(stored.name, QStringLiteral("分店‘A"));
    EXPECT_TRUE(stored.isDefault);
    // The new set was asked to be the default. Exactly one flag in the whole catalogue means that
    // the earlier default lost its own.
    int defaults = 0;
    for (const ZtRow& z : listCatalogue())
        defaults += z.isDefault ? 1 : 0;
    EXPECT_EQ(defaults, 1);

    // It logs in as the administrator with an empty password and holds the seeds only.
    EXPECT_EQ(currentDatabasePath(), programPath(QStringLiteral("data/jxc.mdb")));
    ASSERT_TRUE(connectAccountSet(r.dbName));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QString()));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goods")), seededGoods);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_sn='OLD1'")), QStringLiteral("0"));
    // Connecting to the new set did not change gZtDbName, so this call leads back to the first
    // set, where OLD1 is still found.
    openDatabase(gZtDbName);
    EXPECT_EQ(goodsIn(QStringLiteral("OLD1")), QStringLiteral("货OLD1"));
}

TEST_F(ZtglServiceTest, NewSetWhoseCatalogueRowFailsLeavesNoDatabase)
{
    {
        CatalogueSession zt;
        // The failure is placed after the build: the database is made first and the catalogue row
        // comes second. The finished database then has to be removed again.
        refuseCatalogueRows(true);
        EXPECT_THROW(createAccountSet(QStringLiteral("分店"), QString(), false, false), DbError);
        // The trigger is dropped straight after the attempt, so it cannot disturb later work on
        // the catalogue.
        refuseCatalogueRows(false);
    }
    // With only 100001 in the catalogue the new set would have been 100002, so this is the name to
    // look for.
    EXPECT_FALSE(setDatabaseExists(QStringLiteral("jxc_100002.mdb")));
    EXPECT_EQ(listCatalogue().size(), 1);
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(currentDatabasePath(), programPath(QStringLiteral("data/jxc.mdb")));
}

TEST_F(ZtglServiceTest, NewSetWhoseBuildFailsWritesNoRow)
{
    // The failure is forced through a file name under data/, which only the SQLite engine uses.
    VELKO_SQLITE_ONLY();
    // The side file cannot be made: a folder holds its name.
    QDir().mkpath(programPath(QStringLiteral("data/jxc_100002.mdb.new")));
    // What is thrown depends on where the build breaks off, so the test asks for an exception
    // without fixing its type.
    EXPECT_ANY_THROW(createAccountSet(QStringLiteral("分店"), QString(), true, false));
    EXPECT_EQ(listCatalogue().size(), 1);
    // The new set was to become the default. Since the build failed first, the built-in set must
    // still hold the flag.
    EXPECT_TRUE(catalogueRow(kBuiltinZtSn).isDefault);
    EXPECT_FALSE(QFileInfo(programPath(QStringLiteral("data/jxc_100002.mdb"))).isFile());
    EXPECT_EQ(currentDatabasePath(), programPath(QStringLiteral("data/jxc.mdb")));
}

TEST_F(ZtglServiceTest, DeletionRefusals)
{
    const ZtRow other = createAccountSet(QStringLiteral("分店"), QString(), false, false);
    const ZtRow builtin = catalogueRow(kBuiltinZtSn);
    // The rows are changed only in memory, so that each case meets a single rule. The built-in set
    // is normally the default as well, and its flag is cleared so that the refusal for built-in
    // sets is the one reached.
    ZtRow otherAsDefault = other;
    otherAsDefault.isDefault = true;
    ZtRow builtinNotDefault = builtin;
    builtinNotDefault.isDefault = false;

    struct Case {
        const char* what;
        ZtRow row;
        QString inUse;
        QString refusal;
    } cases[] = {
        {"the default set", otherAsDefault, kBuiltinDbFile, QStringLiteral("默认帐套不能删除！")},
        {"the built-in set", builtinNotDefault, other.dbName, QStringLiteral("系统内置帐套不能删除！")},
        {"the set in use", other, other.dbName, QStringLiteral("该帐套为当前正在使用帐套，不能删除！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the name of the set in use is changed. The connection stays where it is, which is
        // enough for the check.
        gZtDbName = c.inUse;
        EXPECT_EQ(deleteRefusal(c.row), c.refusal);
        // The deletion repeats the check itself, so a caller that did not ask deleteRefusal first
        // is refused too, with database and catalogue row left alone.
        EXPECT_THROW(deleteAccountSet(c.row), DbError);
        EXPECT_TRUE(setDatabaseExists(c.row.dbName));
        EXPECT_EQ(listCatalogue().size(), 2);
    }
    // The last case left the other set marked as in use. Without this line the real deletion that
    // follows would be refused.
    gZtDbName = kBuiltinDbFile;

    deleteAccountSet(other);
    EXPECT_FALSE(setDatabaseExists(other.dbName));
    EXPECT_EQ(listCatalogue().size(), 1);
}

TEST_F(ZtglServiceTest, ASetMadeTheDefaultSinceItWasReadIsNotDeleted)
{
    const ZtRow other = createAccountSet(QStringLiteral("分店"), QString(), false, false);
    // The window read the row; another PC's account-set window then made it the default.
    updateAccountSet(other.id, other.name, QString(), true, false);
    // The row in hand still says that the set is not the default. The refusal therefore has to
    // come from the catalogue as it stands now, not from the row passed in.
    EXPECT_THROW(deleteAccountSet(other), DbError);
    EXPECT_TRUE(catalogueRow(other.sn).isDefault);
    EXPECT_TRUE(setDatabaseExists(other.dbName));
    EXPECT_EQ(listCatalogue().size(), 2);
    // A set another PC deleted meanwhile is refused alike.
    updateAccountSet(other.id, other.name, QString(), false, false);
    // With the default flag taken away again the same row, read long before, is good enough for
    // the deletion.
    deleteAccountSet(other);
    // The catalogue no longer holds this row, so the second attempt throws instead of passing as a
    // success.
    EXPECT_THROW(deleteAccountSet(other), DbError);
    EXPECT_EQ(listCatalogue().size(), 1);
}

// Another copy of the program on books that a restore replaces or a delete
// removes never goes on in books no longer there: a restore is refused while
// the copy works in them, on either engine (its unsaved work would be lost);
// a delete is refused on SQLite and ends the copy's session on a server.
TEST_F(ZtglServiceTest, AnotherCopyNeverGoesOnInBooksReplacedOrRemovedUnderIt)
{
    const QString file = path(QStringLiteral("备份/x.DAT"));
    QString why;
    ASSERT_TRUE(copyDatabaseTo(file, &why)) << why.toStdString();
    addGoods(QStringLiteral("NEW1"));
    {
        // The second copy exists only within this block. Its end releases the books, and the
        // restore after the block needs that.
        test::OtherPc copy;
        EXPECT_EQ(getSqlValueOn(copy.db(), QStringLiteral("select g_name from jxc_goods where g_sn='NEW1'")),
                  QStringLiteral("货NEW1"));
        EXPECT_FALSE(restoreAccountSet(gZtDbName, file, &why));
        EXPECT_EQ(why, bookHeldElsewhereText());
        // Both go on in the same books: what the other copy writes, this one reads.
        execSqlOn(copy.db(), QStringLiteral("update jxc_goods set g_name='改' where g_sn='NEW1'"));
        // Reading the other copy's change proves that both are still on the same database and that
        // the refused restore did not swap it.
        EXPECT_EQ(goodsIn(QStringLiteral("NEW1")), QStringLiteral("改"));
    }
    EXPECT_EQ(leftovers(), QStringList());
    // The same call with the same file succeeds now that the other copy is gone, so its presence
    // alone was the reason for the refusal.
    ASSERT_TRUE(restoreAccountSet(gZtDbName, file, &why)) << why.toStdString();
    EXPECT_EQ(goodsIn(QStringLiteral("NEW1")), QString());

    const ZtRow other = createAccountSet(QStringLiteral("分店"), QString(), false, false);
    const QString conn = QStringLiteral("another_copy");
    {
        if (onServer()) {
            openServerConnection(conn, serverDatabaseName(other.dbName), other.dbName);
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(programPath(QStringLiteral("data/") + other.dbName));
            ASSERT_TRUE(db.open());
        }
        QSqlDatabase copy = QSqlDatabase::database(conn, false);
        // The query makes the copy really work in the set before the deletion is tried; an SQLite
        // connection may not have touched its file until then.
        EXPECT_FALSE(getSqlValueOn(copy, QStringLiteral("select count(*) from jxc_goods")).isEmpty());
        if (onServer()) {
            deleteAccountSet(other);
            // On a server the database goes and the copy's session ends with it, so its next query
            // fails rather than reading from books that were removed.
            EXPECT_THROW(getSqlValueOn(copy, QStringLiteral("select count(*) from jxc_goods")), DbError);
        } else {
            // On SQLite the file is held by the copy, so the deletion is refused, and file and
            // catalogue row both stay.
            EXPECT_THROW(deleteAccountSet(other), DbError);
            EXPECT_TRUE(setDatabaseExists(other.dbName));
            EXPECT_EQ(listCatalogue().size(), 2);
        }
        copy.close();
    }
    QSqlDatabase::removeDatabase(conn);
    // On SQLite the set is still there and can be deleted now that the copy is closed. On a server
    // that has already happened above.
    if (!onServer())
        deleteAccountSet(other);
    EXPECT_FALSE(setDatabaseExists(other.dbName));
    EXPECT_EQ(listCatalogue().size(), 1);
}

TEST_F(ZtglServiceTest, EditKeepsOneDefaultAndTheBuiltInSetEnabled)
{
    // The first set is created as the default, so giving the flag to the second one has something
    // to take away.
    const ZtRow a = createAccountSet(QStringLiteral("甲"), QString(), true, false);
    const ZtRow b = createAccountSet(QStringLiteral("乙"), QString(), false, false);
    // b becomes the default: a loses it.
    updateAccountSet(b.id, QStringLiteral("乙"), QStringLiteral("改"), true, false);
    EXPECT_FALSE(catalogueRow(a.sn).isDefault);
    EXPECT_TRUE(catalogueRow(b.sn).isDefault);
    EXPECT_EQ(catalogueRow(b.sn).note, QStringLiteral("改"));
    // The default disabled: no default is left, so the built-in set takes it.
    updateAccountSet(b.id, QStringLiteral("乙"), QString(), false, true);
    // Disabling the set also ends its time as the default, and the flag falls to the built-in set,
    // so the catalogue is not left without one.
    EXPECT_TRUE(catalogueRow(b.sn).forbid);
    EXPECT_FALSE(catalogueRow(b.sn).isDefault);
    EXPECT_TRUE(catalogueRow(kBuiltinZtSn).isDefault);
    // The built-in set is the one the default falls back to, so disabling it is refused and its
    // row stays as it was.
    EXPECT_THROW(updateAccountSet(catalogueRow(kBuiltinZtSn).id, kBuiltinZtName, QString(), false, true), DbError);
    EXPECT_FALSE(catalogueRow(kBuiltinZtSn).forbid);
}

TEST_F(ZtglServiceTest, AnotherSetIsBackedUpAndRestoredWithoutTouchingTheSetInUse)
{
    const ZtRow other = createAccountSet(QStringLiteral("分店"), QString(), false, false);
    // The item is written by moving the shared connection to the other set. It must be moved back
    // before MAIN1 is added, or that item would land in the wrong books.
    openDatabase(other.dbName);
    addGoods(QStringLiteral("BR1"));
    openDatabase(gZtDbName);
    addGoods(QStringLiteral("MAIN1"));

    const QString file = accountSetBackupPath(path(QStringLiteral("备份")), other.name, now());
    // The file name is the set's name followed by year, month, day, hour, minute and second, two
    // digits each. The test's clock gives 30 June 2026, 23:58:30.
    EXPECT_TRUE(file.endsWith(QStringLiteral("/备份/分店26_06_30_23_58_30.DAT")));
    QString why;
    ASSERT_TRUE(copyAccountSetTo(other.dbName, file, &why)) << why.toStdString();
    EXPECT_EQ(test::valueInBackup(file, QStringLiteral("select g_name from jxc_goods where g_sn='BR1'")),
              QStringLiteral("货BR1"));

    openDatabase(other.dbName);
    execSql(QStringLiteral("delete from jxc_goods where g_sn='BR1'"));
    openDatabase(gZtDbName);
    ASSERT_TRUE(restoreAccountSet(other.dbName, file, &why)) << why.toStdString();
    // BR1 was deleted after the backup, so finding it again shows that the restore reached the
    // other set.
    EXPECT_EQ(valueInSet(other.dbName, QStringLiteral("select g_name from jxc_goods where g_sn='BR1'")),
              QStringLiteral("货BR1"));
    // This reads through the shared connection, which shows that it is back on the set in use and
    // that those books kept their item.
    EXPECT_EQ(goodsIn(QStringLiteral("MAIN1")), QStringLiteral("货MAIN1"));
}

TEST_F(ZtglServiceTest, BackupWindowSavesItsSettingsAndDeletesOnlyItsOwnOldBackups)
{
    const QString folder = path(QStringLiteral("备份"));
    QDir().mkpath(folder);
    const QDateTime t = now();
    // Makes a small file of a given age. The content is flushed before the time is set, because a
    // later write would give the file the current time again.
    auto touch = [&](const QString& name, int daysOld) {
        const QString f = folder + QLatin1Char('/') + name;
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.flush();
        file.setFileTime(t.addDays(-daysOld), QFileDevice::FileModificationTime);
        return f;
    };
    // Backups are kept for 7 days here. The one from 9 days ago has to go, and the one from 6 days
    // ago has to stay.
    const QString ownOld = touch(backupFileName(gZtName, t.addDays(-9)), 9);
    const QString ownRecent = touch(backupFileName(gZtName, t.addDays(-6)), 6);
    // This file is 30 days old and has the same ending, but its name is not built like a backup's
    // name, so the clean-up must leave it alone.
    const QString users = touch(QStringLiteral("合同.DAT"), 30);

    saveBackupSettings({true, true, 24, 7, folder});
    // Saving also refreshes the globals, which hold the switches as the text "1" and not as
    // booleans.
    EXPECT_EQ(gBackAuto, QStringLiteral("1"));
    EXPECT_EQ(gBackExit, QStringLiteral("1"));
    const BackupSettings back = loadBackupSettings();
    EXPECT_EQ(back.hours, 24);
    EXPECT_EQ(back.days, 7);
    EXPECT_EQ(back.path, folder);

    addGoods(QStringLiteral("B1"));
    // The folder is passed with a slash at its end, unlike the saved setting, and must work just
    // the same.
    const BackupResult r = backupToFolder(folder + QLatin1Char('/'), t);
    ASSERT_EQ(r.status, BackupResult::Done) << r.error.toStdString();
    EXPECT_EQ(test::valueInBackup(r.file, QStringLiteral("select g_name from jxc_goods where g_sn='B1'")),
              QStringLiteral("货B1"));
    EXPECT_FALSE(QFile::exists(ownOld));
    EXPECT_TRUE(QFile::exists(ownRecent));
    EXPECT_TRUE(QFile::exists(users));

    // A folder that does not exist gives a status of its own, so the caller can tell it from a
    // failed copy.
    EXPECT_EQ(backupToFolder(path(QStringLiteral("没有的文件夹")), t).status, BackupResult::NoFolder);
}

TEST_F(ZtglServiceTest, BackupSettingsWithoutARowAndOutOfListDays)
{
    // Without a row the settings fall back to 1 hour, 7 days and both switches off.
    execSql(QStringLiteral("delete from jxc_backup"));
    BackupSettings s = loadBackupSettings();
    EXPECT_EQ(s.hours, 1);
    EXPECT_EQ(s.days, 7);
    EXPECT_FALSE(s.autoOn);
    EXPECT_FALSE(s.exitOn);
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_exit,back_sj,back_days,back_path) "
                           "values (0,0,3,15,'x')"));
    EXPECT_EQ(loadBackupSettings().days, 15);
    execSql(QStringLiteral("update jxc_backup set back_days=9"));
    // Nine is not among the offered numbers of days, so it is read as 7, while 15 above is taken
    // as it stands.
    EXPECT_EQ(loadBackupSettings().days, 7);
    // A path too long to store is not stored.
    saveBackupSettings({false, false, 2, 5, QString(129, QLatin1Char('p'))});
    // At 129 characters the path is too long. It is stored as empty rather than cut short, and it
    // also replaces the x that was there before.
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_path from jxc_backup")), QString());
    // Saving changed the existing row and did not add a second one.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_backup")), QStringLiteral("1"));
}

} // namespace
