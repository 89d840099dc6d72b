/*
 * Keeps the catalogue of account sets and the database behind each row in step. Functions that
 * touch the catalogue hold a session object that opens its connection only when needed, so they
 * can call one another inside one transaction. Adding builds the database first and writes the row
 * last; deleting removes the row and the database before the commit, so that a failure on either
 * side undoes the row change. Editing and deleting both finish by making sure that some set is the
 * default.
 */
#include "core/accountsets.h"

#include "core/backup.h"
#include "core/booksinuse.h"
#include "core/db.h"
#include "core/dbserver.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/safestr.h"
#include "core/schema.h"
#include "platform/appdir.h"
#include "platform/textcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace velko {

namespace {

// Probes by calling ztDb, which throws DbError while the connection is closed.
bool catalogueOpen()
{
    try {
        ztDb();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Reads by position, so the order must match kRowColumns exactly. A null flag reads as 0, that is
// false.
ZtRow rowOf(const QSqlQuery& q)
{
    ZtRow r;
    r.id = q.value(0).toLongLong();
    r.sn = q.value(1).toString();
    r.name = q.value(2).toString();
    r.note = q.value(3).toString();
    r.dbName = q.value(4).toString();
    r.isDefault = q.value(5).toInt() != 0;
    r.forbid = q.value(6).toInt() != 0;
    return r;
}

const QString kRowColumns = QStringLiteral("id,zt_sn,zt_name,zt_note,zt_dbname,zt_default,zt_forbid");

// The file name the account-set connection is on, empty when closed.
QString openSetFile() { return QFileInfo(currentDatabasePath()).fileName(); }

// Builds the database of `fileName` and puts it in place. The account-set
// connection is on the set it was on before, whatever happens.
void buildSetDatabase(const QString& fileName)
{
    // Remembered first, because the server branch moves the account-set connection to the scratch
    // database.
    const QString back = openSetFile();
    auto reopen = [&back] {
        if (!back.isEmpty())
            openDatabase(back);
    };
    try {
        if (onServer()) {
            const QString target = serverDatabaseName(fileName);
            // Tables are built under a scratch name, so a half-built database never carries the
            // final name. A scratch left by an interrupted build is dropped first.
            const QString scratch = target + QStringLiteral("_new");
            dropServerDatabase(scratch);
            createServerDatabase(scratch);
            try {
                openServerDatabase(scratch, fileName);
                createAllTables();
                // PostgreSQL refuses to rename a database that still has sessions, so our own must
                // end first.
                closeDatabase();
                // Code max + 1 has no catalogue row: a database of that name is a leftover.
                dropServerDatabase(target);
                renameServerDatabase(scratch, target);
            } catch (...) {
                // The connection may still be on the scratch database, which cannot be dropped
                // while in use.
                closeDatabase();
                dropServerDatabase(scratch);
                throw;
            }
        } else {
            buildDatabaseFile(programPath(QStringLiteral("data/") + fileName));
        }
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
}

void removeSetDatabase(const QString& fileName)
{
    if (onServer()) {
        dropServerDatabase(serverDatabaseName(fileName));
        return;
    }
    const QString path = programPath(QStringLiteral("data/") + fileName);
    // Linux would let an open file be deleted under another running copy, so this has to be asked
    // explicitly.
    if (sqliteBookHeldElsewhere(path))
        throw DbError(bookHeldElsewhereText());
    if (QFile::exists(path) && !QFile::remove(path))
        throw DbError(QStringLiteral("无法删除帐套数据库文件 %1").arg(QDir::toNativeSeparators(path)));
    // A log left behind could be taken by SQLite for that of a later database with the same name.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

// The cut comes last, so the limit of 32 holds for the text as stored, after getSafeStr has
// changed it.
QString cleanText(const QString& s) { return cutText(getSafeStr(s.trimmed()), 32); }

} // namespace

// Only the session that really opened the connection closes it. A nested one, as in setDefaultZT
// called from updateAccountSet, finds it open and leaves it, so the outer transaction goes on.
// Declare the session before queries and transactions: they are then destroyed before the
// connection closes.
CatalogueSession::CatalogueSession()
{
    if (!catalogueOpen()) {
        openZtDatabase();
        m_opened = true;
    }
}

CatalogueSession::~CatalogueSession()
{
    if (m_opened)
        closeZtDatabase();
}

QVector<ZtRow> listCatalogue()
{
    CatalogueSession zt;
    QVector<ZtRow> out;
    QSqlQuery q = runSql(ztDb(), QStringLiteral("select %1 from jxc_xtzt order by id").arg(kRowColumns));
    while (q.next())
        out << rowOf(q);
    return out;
}

ZtRow catalogueRow(const QString& sn)
{
    CatalogueSession zt;
    QSqlQuery q = runSql(ztDb(), QStringLiteral("select %1 from jxc_xtzt where zt_sn=?").arg(kRowColumns), {sn});
    return q.next() ? rowOf(q) : ZtRow{};
}

bool isSetInUse(const ZtRow& row)
{
    // The empty check keeps a row without a file name from matching while gZtDbName is empty too.
    return !row.dbName.isEmpty() && row.dbName.compare(gZtDbName, Qt::CaseInsensitive) == 0;
}

ZtRow createAccountSet(const QString& name, const QString& note, bool isDefault, bool forbid)
{
    CatalogueSession zt;
    ZtRow r;
    r.sn = getNewSNZT(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn"));
    // Code 100002 gives jxc_100002.mdb. The same name is stored for a server set, where
    // serverDatabaseName derives the database's name from it.
    r.dbName = QStringLiteral("jxc_") + r.sn + QStringLiteral(".mdb");
    r.name = cleanText(name);
    r.note = cleanText(note);
    r.isDefault = isDefault;
    // The default flag wins: asking for both default and disabled stores an enabled default set.
    r.forbid = forbid && !isDefault;
    // Built before the transaction starts; if this throws, the catalogue has not been touched.
    buildSetDatabase(r.dbName);
    try {
        Transaction tx(ztDb());
        if (r.isDefault)
            execSqlOn(ztDb(), QStringLiteral("update jxc_xtzt set zt_default=0"));
        execSqlOn(ztDb(),
                  QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_note,zt_dbname,zt_dbpwd,zt_default,zt_forbid) "
                                 "values (?,?,?,?,?,?,?)"),
                  {r.sn, r.name, r.note, r.dbName, QStringLiteral("qtw415"), r.isDefault, r.forbid});
        r.id = getSqlValueOn(ztDb(), QStringLiteral("select id from jxc_xtzt where zt_sn=?"), {r.sn}).toLongLong();
        tx.commit();
    } catch (...) {
        // The transaction object is already destroyed here, so only the new database remains to be
        // taken away.
        removeSetDatabase(r.dbName);
        throw;
    }
    return r;
}

void setDefaultZT()
{
    CatalogueSession zt;
    // With a default present nothing changes, so this may be called after any edit.
    if (getSqlValueZT(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0")).isEmpty())
        execSqlOn(ztDb(), QStringLiteral("update jxc_xtzt set zt_default=1 where zt_sn=?"), {kBuiltinZtSn});
}

void updateAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault, bool forbid)
{
    CatalogueSession zt;
    const QString sn = getSqlValueZT(QStringLiteral("select zt_sn from jxc_xtzt where id=?"), {id});
    if (sn.isEmpty())
        throw DbError(QStringLiteral("该帐套已不存在！"));
    if (forbid && sn == kBuiltinZtSn)
        throw DbError(QStringLiteral("系统内置帐套不能禁用！"));
    Transaction tx(ztDb());
    execSqlOn(ztDb(), QStringLiteral("update jxc_xtzt set zt_name=?,zt_note=?,zt_default=?,zt_forbid=? where id=?"),
              {cleanText(name), cleanText(note), isDefault, forbid && !isDefault, id});
    // Runs after the row's own update and spares its id, leaving exactly this row flagged.
    if (isDefault)
        execSqlOn(ztDb(), QStringLiteral("update jxc_xtzt set zt_default=0 where id<>?"), {id});
    // Needed when the edit takes the flag off the only default: saving 100003 without it hands the
    // flag to 100001 in the same transaction.
    setDefaultZT();
    tx.commit();
}

// The first reason that applies is returned, so a built-in set that is also the default gets the
// default message. An empty row passes every check; callers must test for a missing row
// themselves.
QString deleteRefusal(const ZtRow& row)
{
    if (row.isDefault)
        return QStringLiteral("默认帐套不能删除！");
    if (row.sn == kBuiltinZtSn)
        return QStringLiteral("系统内置帐套不能删除！");
    if (isSetInUse(row))
        return QStringLiteral("该帐套为当前正在使用帐套，不能删除！");
    return {};
}

void deleteAccountSet(const ZtRow& row)
{
    // The caller's copy is checked first, which refuses the plain cases without opening the
    // catalogue.
    const QString refusal = deleteRefusal(row);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    CatalogueSession zt;
    Transaction tx(ztDb());
    // The row as stored now: another PC may have made it the default since it was read.
    const ZtRow stored = catalogueRow(row.sn);
    // Must come before the second refusal check, which a missing row would pass.
    if (stored.id == 0)
        throw DbError(QStringLiteral("该帐套已不存在！"));
    const QString nowRefused = deleteRefusal(stored);
    if (!nowRefused.isEmpty())
        throw DbError(nowRefused);
    execSqlOn(ztDb(), QStringLiteral("delete from jxc_xtzt where id=?"), {stored.id});
    setDefaultZT();
    // The row goes only with its database: a removal that fails rolls it back.
    removeSetDatabase(stored.dbName);
    tx.commit();
}

// Folder "/bk", name "A" and 5 March 2024 14:07:09 give "/bk/A24_03_05_14_07_09.DAT". A relative
// folder is taken under the program folder.
QString accountSetBackupPath(const QString& folder, const QString& ztName, const QDateTime& when)
{
    return resolveBackupFolder(folder) + backupFileName(ztName, when);
}

} // namespace velko
