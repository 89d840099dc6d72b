#include "core/restore.h"

#include "core/backup.h"
#include "core/backupio.h"
#include "core/booksinuse.h"
#include "core/db.h"
#include "core/dbserver.h"
#include "core/firststart.h"
#include "core/restoreowner.h"
#include "core/schema.h"
#include "core/servertool.h"
#include "platform/appdir.h"
#include "platform/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace velko {

namespace {

QString incompleteText(const QString& shownFile, const QString& gap)
{
    return QStringLiteral("所选文件不是本系统完整的帐套备份（缺少 %1），不能用于恢复：\r\n%2")
        .arg(gap, nativeName(shownFile));
}

// Opens the account-set connection on the restored books of `fileName`;
// DbError when they do not open with the whole schema.
void openRestoredBooks(const QString& fileName, const QString& file)
{
    openDatabase(fileName);
    const QString gap = missingSchemaPart(mainDb());
    if (!gap.isEmpty())
        throw DbError(incompleteText(file, gap));
}

// The part of the schema a server database lacks, through a connection of its own.
QString serverSchemaGap(const QString& dbName, const QString& fileName)
{
    const QString probe = QStringLiteral("velko_restore_probe");
    openServerConnection(probe, dbName, fileName);
    QString gap;
    try {
        gap = missingSchemaPart(QSqlDatabase::database(probe, false));
    } catch (...) {
        QSqlDatabase::database(probe, false).close();
        QSqlDatabase::removeDatabase(probe);
        throw;
    }
    QSqlDatabase::database(probe, false).close();
    QSqlDatabase::removeDatabase(probe);
    return gap;
}

// The server databases of a restore: the dump goes into `scratch`, which
// takes the place of `target` in one step when it is complete; the old
// books stay aside until the new ones have opened.
bool restoreServerSet(const QString& fileName, const QString& file, QString* error, QString* detail)
{
    const QString target = serverDatabaseName(fileName);
    const QString scratch = target + QStringLiteral("_restore");
    const QString old = target + QStringLiteral("_replaced");
    QStringList conn = serverClientArgs(QString::fromLatin1(kMainConnection));
    if (conn.size() >= 2)
        conn = conn.mid(0, conn.size() - 2); // the server, without the database
    const bool wasOpen = QFileInfo(currentDatabasePath()).fileName().compare(fileName, Qt::CaseInsensitive) == 0;
    bool closed = false;
    try {
        const ServerRestoreOwner owner(target);
        if (!owner.owned()) {
            *error = QStringLiteral("该帐套正在由其他电脑恢复数据，请稍后再试！");
            return false;
        }
        // Another PC on the books would lose its session, and its unsaved work, with them.
        const QString ownPid = wasOpen ? getSqlValue(QStringLiteral("select pg_backend_pid()")) : QStringLiteral("0");
        if (owner.othersOn(target, ownPid)) {
            *error = bookHeldElsewhereText();
            return false;
        }
        dropServerDatabase(scratch);
        createServerDatabase(scratch);
        const ToolRun run = runServerTool(QStringLiteral("pg_restore"),
                                          QStringList{QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                                                      QStringLiteral("--single-transaction"),
                                                      QStringLiteral("--no-password")}
                                              + conn + QStringList{QStringLiteral("-d"), scratch, file},
                                          nullptr, 3600 * 1000);
        if (!run.ok()) {
            const QString undone = QStringLiteral("帐套数据没有恢复");
            *error = run.failure == ToolFailure::Failed
                ? QStringLiteral("备份文件无法恢复：\r\n%1\r\n\r\n").arg(nativeName(file))
                    + toolFailureText(QStringLiteral("pg_restore"), run.failure, undone)
                : toolFailureText(QStringLiteral("pg_restore"), run.failure, undone);
            *detail = run.said;
            // A server out of reach keeps the scratch database for the next start's clean-up.
            try {
                dropServerDatabase(scratch);
            } catch (const DbError&) {
            }
            return false;
        }
        const QString gap = serverSchemaGap(scratch, fileName);
        if (!gap.isEmpty()) {
            dropServerDatabase(scratch);
            *error = incompleteText(file, gap);
            return false;
        }
        crashPoint("restore-copied");
        if (wasOpen) {
            closeDatabase();
            closed = true;
        }
        if (owner.othersOn(target)) {
            dropServerDatabase(scratch);
            if (closed)
                openDatabase(fileName);
            *error = bookHeldElsewhereText();
            return false;
        }
        dropServerDatabase(old);
        swapServerDatabases(scratch, target, old);
        crashPoint("restore-swapped");
        if (closed) {
            try {
                openRestoredBooks(fileName, file);
            } catch (const DbError&) {
                // The old books go back rather than leave the program on nothing.
                closeDatabase();
                swapServerDatabases(old, target, scratch);
                dropServerDatabase(scratch);
                openDatabase(fileName);
                throw;
            }
        }
        dropServerDatabase(old);
        return true;
    } catch (const DbError& e) {
        *error = e.message();
        try {
            if (serverDatabaseExists(target))
                dropServerDatabase(scratch);
            if (closed)
                openDatabase(fileName);
        } catch (const DbError&) {
        }
        return false;
    }
}

// The part of the schema an SQLite file lacks, read through a connection of its own.
QString sqliteSchemaGap(const QString& path)
{
    const QString probe = QStringLiteral("velko_restore_probe");
    QString gap;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), probe);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        gap = db.open() ? missingSchemaPart(db) : QStringLiteral("jxc_admin");
        db.close();
    }
    QSqlDatabase::removeDatabase(probe);
    return gap;
}

// A second name `to` for the file `from`. File systems without hard links
// (vfat, some network mounts) refuse it; VELKO_NO_HARDLINKS makes the
// tests' file system one of them.
bool linkFile(const QString& from, const QString& to)
{
    if (qEnvironmentVariableIsSet("VELKO_NO_HARDLINKS")) {
        errno = EPERM;
        return false;
    }
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A whole copy of `from` as the new owner-only file `to`, on the disk when
// it returns: a write error the disk reports late (a full network share)
// comes at fsync or close, and must not pass for a copy. False with `why`
// set and nothing left at `to` on any failure.
bool copyFileSynced(const QString& from, const QString& to, QString* why)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *why = fileErrorText(errno);
        return false;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        *why = fileErrorText(errno);
        ::close(in);
        return false;
    }
    int err = 0;
    std::vector<char> buf(1 << 16);
    while (!err) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno != EINTR)
                err = errno;
            continue;
        }
        for (ssize_t done = 0; done < n && !err;) {
            const ssize_t w = ::write(out, buf.data() + done, size_t(n - done));
            if (w >= 0)
                done += w;
            else if (errno != EINTR)
                err = errno;
        }
    }
    if (!err && ::fsync(out) != 0)
        err = errno;
    if (::close(out) != 0 && !err)
        err = errno;
    ::close(in);
    if (err) {
        ::unlink(QFile::encodeName(to).constData());
        *why = fileErrorText(err);
        return false;
    }
    return true;
}

// The restore of an SQLite set: the backup is copied beside the books and
// checked there, then put in their place by one rename, so the name holds
// the old books or the complete new ones whatever happens. A second name
// of the old books (a hard link, or on a file system without them a copy)
// keeps them until the new ones have opened.
bool restoreSqliteSet(const QString& fileName, const QString& file, QString* error)
{
    const QString target = programPath(QStringLiteral("data/") + fileName);
    const QString part = target + QStringLiteral(".restore");
    const QString old = target + QStringLiteral(".replaced");
    if (ownedByLiveProcess(part) || ownedByLiveProcess(part + QStringLiteral(".part"))) {
        *error = QStringLiteral("该帐套正在由其他程序恢复数据，请稍后再试！");
        return false;
    }
    // A copy of its own: the chosen file itself is never opened for writing.
    // The copy fails for the file (not a backup, damaged) or for the disk
    // it is written to; a good backup is never called damaged for want of room.
    if (!copyAccountSetFileTo(file, part, error)) {
        const QString bad = checkBackupFile(file);
        *error = !bad.isEmpty() ? bad
                                : QStringLiteral("无法把所选备份复制到数据文件夹 %1：\r\n\r\n%2")
                                      .arg(nativeName(QFileInfo(target).absolutePath()), *error);
        return false;
    }
    OwnerLock owner(part);
    QString why = checkBackupFile(part, file);
    if (why.isEmpty()) {
        const QString gap = sqliteSchemaGap(part);
        if (!gap.isEmpty())
            why = incompleteText(file, gap);
    }
    if (!why.isEmpty()) {
        QFile::remove(part);
        *error = why;
        return false;
    }
    crashPoint("restore-copied");
    const bool wasOpen = QFileInfo(currentDatabasePath()).fileName().compare(fileName, Qt::CaseInsensitive) == 0;
    if (wasOpen)
        closeDatabase();
    auto refuse = [&](const QString& text) {
        QFile::remove(old);
        QFile::remove(part);
        *error = text;
        if (wasOpen)
            openDatabase(fileName);
        return false;
    };
    // Held by nobody else, the books have just folded their log in and left
    // WAL mode: no log of theirs can be read into the new file.
    if (sqliteBookHeldElsewhere(target))
        return refuse(bookHeldElsewhereText());
    for (const char* ext : {"", "-wal", "-shm", "-journal"})
        QFile::remove(old + QLatin1String(ext));
    const bool hadBooks = QFileInfo(target).isFile();
    bool kept = hadBooks && linkFile(target, old);
    if (!kept && hadBooks && wasOpen) {
        // Without a second name the rename would drop the old books before
        // the new ones have opened: a copy of them stands in. Books not in
        // use are not opened here, and the checked copy takes them as it is.
        QString why;
        if (!copyFileSynced(target, old, &why))
            return refuse(QStringLiteral("帐套数据没有恢复，原帐套数据保持不变：\r\n%1\r\n\r\n"
                                         "数据文件夹所在的文件系统不支持硬链接，恢复之前要先把原帐套数据复制一份保留，"
                                         "复制时出错：%2。")
                              .arg(nativeName(target), why));
        kept = true;
    }
    crashPoint("restore-linked");
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    if (!replaceFile(part, target))
        return refuse(QStringLiteral("无法替换数据库文件 %1").arg(nativeName(target)));
    owner.release();
    restrictToOwner(target);
    crashPoint("restore-swapped");
    if (wasOpen) {
        try {
            openRestoredBooks(fileName, file);
        } catch (const DbError& e) {
            closeDatabase();
            if (kept) {
                for (const char* ext : {"-wal", "-shm"})
                    QFile::remove(target + QLatin1String(ext));
                replaceFile(old, target);
            }
            openDatabase(fileName);
            *error = e.message();
            return false;
        }
    }
    QFile::remove(old);
    return true;
}

} // namespace

bool restoreAccountSet(const QString& fileName, const QString& file, QString* error, QString* detail)
{
    QString why, said;
    bool ok = false;
    try {
        if (onServer()) {
            why = checkBackupFile(file);
            ok = why.isEmpty() && restoreServerSet(fileName, file, &why, &said);
        } else {
            ok = restoreSqliteSet(fileName, file, &why);
        }
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
        ok = false;
    }
    if (!ok && error)
        *error = why;
    if (!ok && detail)
        *detail = said;
    return ok;
}

} // namespace velko
