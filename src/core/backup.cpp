#include "core/backup.h"

#include "core/backupio.h"
#include "core/db.h"
#include "core/dbserver.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/servertool.h"
#include "platform/appdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velko {

namespace {

QString sqliteError(sqlite3* db, int rc)
{
    if (db)
        return sqliteErrorText(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    return sqliteErrorText(rc, QString::fromUtf8(sqlite3_errstr(rc)));
}

// The names SQLite may leave beside a part file (its journal, its log and
// the log's index), after the part itself.
const char* const kPartCompanions[] = {"", "-journal", "-wal", "-shm"};

// Removes a part file with the journal or log SQLite may have left beside it.
void removePart(const QString& part)
{
    for (const char* ext : kPartCompanions)
        QFile::remove(part + QLatin1String(ext));
}

// The claims of the backups under way from this program folder, one file
// for each part being written, wherever it is written: the next start finds
// the parts of backups that were killed in any folder. A claim holds the
// part's path; the copy writing the part holds a lock on it, and the pg_dump
// it starts holds the claim open, so that a pg_dump still writing after its
// program was killed is known by it.
QString claimFolder() { return programPath(QStringLiteral(".backup-parts")); }

QString claimFor(const QString& part)
{
    const QByteArray key = QDir::cleanPath(QFileInfo(part).absoluteFilePath()).toUtf8();
    return claimFolder() + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".claim");
}

// True when `fd` is the file that `path` names now: a claim another copy
// removed after this one opened it is no claim.
bool sameFile(int fd, const QString& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

// The pg_dump processes, left by a copy that is gone, that hold the claim
// `claim` open.
std::vector<pid_t> dumpsHolding(const QString& claim)
{
    std::vector<pid_t> out;
    struct stat want {};
    if (::stat(QFile::encodeName(claim).constData(), &want) != 0)
        return out;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end || pid == ::getpid())
            continue;
        const std::string base = std::string("/proc/") + e->d_name;
        char comm[32] = {};
        const int c = ::open((base + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
        if (c < 0)
            continue;
        const ssize_t n = ::read(c, comm, sizeof comm - 1);
        ::close(c);
        if (n <= 0 || std::strncmp(comm, "pg_dump\n", 8) != 0)
            continue;
        DIR* fds = ::opendir((base + "/fd").c_str());
        if (!fds)
            continue;
        while (const dirent* f = ::readdir(fds)) {
            struct stat st {};
            if (f->d_name[0] != '.' && ::stat((base + "/fd/" + f->d_name).c_str(), &st) == 0
                && st.st_dev == want.st_dev && st.st_ino == want.st_ino) {
                out.push_back(pid_t(pid));
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return out;
}

// Stops the pg_dump that a killed copy left writing under `claim`, and
// waits a few seconds at most until it is gone.
void stopLeftDumps(const QString& claim)
{
    QElapsedTimer t;
    t.start();
    for (std::vector<pid_t> left = dumpsHolding(claim); !left.empty(); left = dumpsHolding(claim)) {
        if (t.elapsed() > 5000)
            return;
        for (const pid_t pid : left)
            ::kill(pid, SIGKILL);
        QThread::msleep(20);
    }
}

// With the lock of claim `fd` (at `claim`) taken: the part it names is no
// live copy's. Stops what still writes it, removes it with its companions
// (unless a copy of an earlier version, which claims nothing, owns it) and
// then the claim.
void clearClaimed(int fd, const QString& claim, const QString& part)
{
    stopLeftDumps(claim);
    // Only the program's own part names are ever removed.
    if (part.endsWith(QLatin1String(".part")) && !ownedByLiveProcess(part))
        removePart(part);
    if (sameFile(fd, claim))
        QFile::remove(claim);
}

// Removes the part `part` of a backup with its companions unless a live
// copy of the program, or the pg_dump it started, is writing it. False when
// it is left.
bool clearPartIfStale(const QString& part)
{
    const QString claim = claimFor(part);
    const int fd = ::open(QFile::encodeName(claim).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (ownedByLiveProcess(part))
            return false;
        removePart(part);
        return true;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        clearClaimed(fd, claim, part);
    ::close(fd);
    return free;
}

// Removes the parts of backups (*.DAT.part and what SQLite leaves beside
// one) in `folder` that no live process is writing.
void clearStaleBackupParts(const QString& folder)
{
    const QDir dir(folder);
    QStringList parts;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString lower = name.toLower();
        for (const char* ext : kPartCompanions) {
            const QString end = QStringLiteral(".dat.part") + QLatin1String(ext);
            if (lower.endsWith(end)) {
                const QString part = name.left(name.size() - int(qstrlen(ext)));
                if (!parts.contains(part))
                    parts << part;
                break;
            }
        }
    }
    for (const QString& part : parts)
        clearPartIfStale(dir.filePath(part));
}

// This copy's claim on a part for as long as it writes it; the claim goes
// when it ends, after the part has taken its name or has been removed.
class PartClaim {
public:
    PartClaim() = default;
    ~PartClaim()
    {
        if (m_fd >= 0 && sameFile(m_fd, m_path))
            QFile::remove(m_path);
        for (const int fd : {m_inherited, m_fd})
            if (fd >= 0)
                ::close(fd);
    }
    PartClaim(const PartClaim&) = delete;
    PartClaim& operator=(const PartClaim&) = delete;
    // False while another live copy claims the part. A program folder that
    // takes no claim (read-only) leaves the backup to the part's own lock.
    bool take(const QString& part)
    {
        m_path = claimFor(part);
        if (!QFileInfo(claimFolder()).isDir() && QDir().mkpath(claimFolder()))
            restrictToOwner(claimFolder());
        for (int tries = 0; tries < 5; ++tries) {
            const int fd =
                ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return true;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                return false;
            }
            if (!sameFile(fd, m_path)) { // cleared by another start meanwhile
                ::close(fd);
                continue;
            }
            const QByteArray path = QFileInfo(part).absoluteFilePath().toUtf8();
            if (::ftruncate(fd, 0) != 0 || ::write(fd, path.constData(), size_t(path.size())) != path.size()) {
                QFile::remove(m_path);
                ::close(fd);
                return true;
            }
            m_fd = fd;
            // Without the lock: open in a pg_dump, it tells that one apart from a copy's own claim.
            m_inherited = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
            return true;
        }
        return true;
    }
    // The descriptor a pg_dump writing the part is given.
    int inherited() const { return m_inherited; }

private:
    QString m_path;
    int m_fd = -1;
    int m_inherited = -1;
};

QString withSlash(QString folder)
{
    // The stored folder may come from the old program with Windows separators.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Runs one pragma on `db`: true with its first result row in `out`, or
// false with the engine's failure, in the words the books' own statements
// use for it (a disk error, a full disk), in `out`.
bool pragmaRow(sqlite3* db, const char* sql, QString* out)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QString first;
    bool row = false;
    // Run to its end: a pragma that writes commits after its row, and a
    // failing disk shows only there.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && !row) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            first = t ? QString::fromUtf8(t) : QString();
            row = true;
        }
    }
    if (rc == SQLITE_DONE && row) {
        *out = first;
        sqlite3_finalize(st);
        return true;
    }
    *out = sqliteError(db, rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    sqlite3_finalize(st);
    return false;
}

// True for an engine failure of the disk rather than of the file's content.
bool diskFailure(sqlite3* db)
{
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_NOMEM || code == SQLITE_CANTOPEN;
}

// Makes the backup folder; one the program makes is its owner's alone.
bool makeBackupFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    restrictToOwner(folder);
    return true;
}

// Tables without which a database is no account set of this program.
const char* const kBookTables[] = {"jxc_admin", "jxc_role", "jxc_xtcs", "jxc_goods", "jxc_goodslist", "jxc_ysyfk"};

// True when a dump's table of contents (pg_restore --list) holds the data of the account-set tables.
bool dumpHoldsBooks(const QByteArray& toc)
{
    for (const char* t : kBookTables)
        if (!toc.contains(QByteArray(" TABLE DATA public ") + t + ' '))
            return false;
    return true;
}


// Makes the empty owner-only part file that a backup is written into
// beside its target, claimed by `claim` and owned by `owner`, after
// clearing the stale parts of killed backups in that folder; refused while
// another live backup writes this very part.
bool startPartFile(const QString& part, PartClaim& claim, OwnerLock& owner, QString* error)
{
    const QString busy = QStringLiteral("另一个备份正在写入 %1，请稍后再试。").arg(QDir::toNativeSeparators(part));
    if (!claim.take(part)) {
        *error = busy;
        return false;
    }
    clearStaleBackupParts(QFileInfo(part).absolutePath());
    if (ownedByLiveProcess(part)) {
        *error = busy;
        return false;
    }
    removePart(part);
    // pg_dump and SQLite write into the owner-only file and keep its rights.
    if (!owner.take(part, true)) {
        *error = QStringLiteral("无法写入备份文件 %1").arg(QDir::toNativeSeparators(part));
        return false;
    }
    crashPoint("backup-started");
    return true;
}

// A server account set: pg_dump in its custom format (what pg_restore takes
// back), written beside the target, checked by pg_restore reading its whole
// table of contents and finding the tables in it, then put in place. The
// dump is one consistent snapshot of what is committed. `detail` gets what
// the server's programs said.
bool dumpServerDatabaseTo(const QStringList& conn, const QString& target, QString* error, QString* detail)
{
    const QFileInfo fi(target);
    if (!makeBackupFolder(fi.absolutePath())) {
        *error = QStringLiteral("无法创建备份文件夹 %1").arg(QDir::toNativeSeparators(fi.absolutePath()));
        return false;
    }
    const QString part = target + QStringLiteral(".part");
    PartClaim claim;
    OwnerLock owner;
    if (!startPartFile(part, claim, owner, error))
        return false;
    const int hour = 3600 * 1000;
    const QString noBackup = QStringLiteral("没有做成备份，也没有留下备份文件");
    const ToolRun dump = runServerTool(QStringLiteral("pg_dump"),
                                       QStringList{QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                                   QStringLiteral("--no-password"), QStringLiteral("--file"), part}
                                           + conn,
                                       nullptr, hour, "backup-dumping", claim.inherited());
    if (!dump.ok()) {
        QFile::remove(part);
        *error = toolFailureText(QStringLiteral("pg_dump"), dump.failure, noBackup);
        *detail = dump.said;
        return false;
    }
    QByteArray toc;
    const ToolRun list = runServerTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), part}, &toc, hour);
    if (!list.ok()) {
        QFile::remove(part);
        *error = QStringLiteral("备份文件校验失败：pg_restore 读不出刚写成的备份文件，") + noBackup + QStringLiteral("。");
        *detail = list.said;
        return false;
    }
    if (!dumpHoldsBooks(toc)) {
        QFile::remove(part);
        *error = QStringLiteral("备份文件校验失败：备份中没有帐套的数据表");
        return false;
    }
    crashPoint("backup-written");
    if (!replaceFile(part, target)) {
        QFile::remove(part);
        *error = QStringLiteral("无法写入备份文件 %1").arg(QDir::toNativeSeparators(target));
        return false;
    }
    return true;
}

// Online backup of the SQLite database `source` into `target`: written
// beside it, checked, and only then put in place.
bool copySqliteTo(sqlite3* source, const QString& target, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo fi(target);
    if (!makeBackupFolder(fi.absolutePath()))
        return fail(QStringLiteral("无法创建备份文件夹 %1").arg(QDir::toNativeSeparators(fi.absolutePath())));
    const QString part = target + QStringLiteral(".part");
    QString why;
    PartClaim claim;
    OwnerLock owner;
    if (!startPartFile(part, claim, owner, &why))
        return fail(why);

    {
        OwnedDb dest;
        int rc = sqlite3_open_v2(part.toUtf8().constData(), &dest.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) {
            const QString why = sqliteError(dest.db, rc);
            removePart(part);
            return fail(why);
        }
        sqlite3_backup* b = sqlite3_backup_init(dest.db, "main", source, "main");
        if (!b) {
            const QString why = sqliteError(dest.db, SQLITE_ERROR);
            sqlite3_close_v2(dest.db);
            dest.db = nullptr;
            removePart(part);
            return fail(why);
        }
        // Another copy of the program may hold a write lock for a moment.
        int tries = 0;
        do {
            rc = sqlite3_backup_step(b, -1);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                QThread::msleep(100);
        } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++tries < 100);
        sqlite3_backup_finish(b);
        crashPoint("backup-copied");
        if (rc != SQLITE_DONE) {
            const QString why = sqliteError(nullptr, rc);
            sqlite3_close_v2(dest.db);
            dest.db = nullptr;
            removePart(part);
            return fail(why);
        }
        // One self-contained file: leaving the log mode the source's pages
        // carry writes the copy's last pages and syncs them, where a failing
        // or full disk shows as it does under the books' own statements.
        QString result;
        bool ok = pragmaRow(dest.db, "PRAGMA journal_mode=DELETE", &result);
        if (ok)
            ok = result.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0
                && pragmaRow(dest.db, "PRAGMA integrity_check", &result) && result == QLatin1String("ok");
        const bool disk = !ok && diskFailure(dest.db);
        sqlite3_close_v2(dest.db);
        dest.db = nullptr;
        if (!ok) {
            removePart(part);
            return fail(disk ? result : QStringLiteral("备份文件校验失败：%1").arg(result));
        }
    }

    crashPoint("backup-written");
    if (!replaceFile(part, target)) {
        removePart(part);
        return fail(QStringLiteral("无法写入备份文件 %1").arg(QDir::toNativeSeparators(target)));
    }
    return true;
}

} // namespace

QString defaultBackupFolder() { return programPath(QStringLiteral("数据备份")) + QLatin1Char('/'); }

bool isDevelopmentFolder(const QString& folder)
{
    const QString lower = folder.toLower();
    return lower.contains(QLatin1String("zzinstall")) || lower.contains(QLatin1String("release"))
        || lower.contains(QLatin1String("debug"));
}

bool writeDefaultBackupSettings()
{
    const QString folder = defaultBackupFolder();
    if (isDevelopmentFolder(folder))
        return false;
    makeBackupFolder(folder);
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_backup"));
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) "
                           "values (0,12,15,?,1)"),
            {storedBackupFolder(folder)});
    tx.commit();
    return true;
}

QString cleanFileNamePart(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QChar(0x7f) || QStringLiteral("/\\:*?\"<>|").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    // Leading dots would hide the file.
    for (qsizetype i = 0; i < out.size() && out[i] == QLatin1Char('.'); ++i)
        out[i] = QLatin1Char('_');
    return out;
}

QString backupFileName(const QString& ztName, const QDateTime& when)
{
    return cleanFileNamePart(ztName) + when.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".DAT");
}

bool isBackupFileName(const QString& fileName, const QStringList& setNames)
{
    // name + "yy_MM_dd_HH_mm_ss" + ".DAT": the time is the 17 characters before the extension.
    constexpr qsizetype kStamp = 17;
    if (fileName.size() <= kStamp + 4 || !fileName.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        return false;
    const QString stamp = fileName.mid(fileName.size() - 4 - kStamp, kStamp);
    static const QRegularExpression shape(QStringLiteral("^\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}$"));
    if (!shape.match(stamp).hasMatch()
        || !QDateTime::fromString(stamp, QStringLiteral("yy_MM_dd_HH_mm_ss")).isValid())
        return false;
    QString prefix = fileName.left(fileName.size() - 4 - kStamp);
    const QString closing = QStringLiteral("(数据结算)");
    for (const QString& name : setNames) {
        const QString own = cleanFileNamePart(name);
        if (own.isEmpty())
            continue;
        if (prefix.compare(own, Qt::CaseInsensitive) == 0 || prefix.compare(own + closing, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList backupSetNames()
{
    QStringList names;
    if (!gZtName.isEmpty())
        names << gZtName;
    // The catalogue names the other sets whose backups may share the folder.
    const bool wasOpen = [] {
        try {
            ztDb();
            return true;
        } catch (const DbError&) {
            return false;
        }
    }();
    try {
        if (!wasOpen)
            openZtDatabase();
        QSqlQuery q(ztDb());
        if (q.exec(QStringLiteral("select zt_name from jxc_xtzt")))
            while (q.next())
                if (!names.contains(q.value(0).toString()))
                    names << q.value(0).toString();
    } catch (const DbError&) {
        // Without the catalogue only the set in use is known.
    }
    if (!wasOpen)
        closeZtDatabase();
    return names;
}

QString storedBackupFolder(const QString& folder)
{
    const QString abs = withSlash(QFileInfo(folder).absoluteFilePath());
    const QString home = withSlash(QDir(programDir()).absolutePath());
    if (abs.startsWith(home) && abs.size() > home.size())
        return abs.mid(home.size());
    return withSlash(folder);
}

QString resolveBackupFolder(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    QString s = stored;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive letter ("D:/备份/") is an absolute folder of the old platform.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    if (QDir::isRelativePath(s) && !drive.match(s).hasMatch())
        s = programDir() + QLatin1Char('/') + s;
    return withSlash(s);
}

int clearKilledBackupParts()
{
    int cleared = 0;
    const QDir dir(claimFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*.claim")}, QDir::Files | QDir::Hidden)) {
        const QString claim = dir.filePath(name);
        const int fd = ::open(QFile::encodeName(claim).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            QByteArray path(4096, '\0');
            const ssize_t n = ::pread(fd, path.data(), size_t(path.size()), 0);
            path.truncate(n > 0 ? int(n) : 0);
            const QString part = QString::fromUtf8(path);
            // A claim is made before its part and named after it.
            if (part.isEmpty() || QFileInfo(claimFor(part)).fileName() == name) {
                clearClaimed(fd, claim, part);
                ++cleared;
            }
        }
        ::close(fd);
    }
    return cleared;
}

bool copyDatabaseTo(const QString& target, QString* error, QString* detail)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QSqlDatabase main;
    try {
        main = mainDb();
    } catch (const DbError& e) {
        return fail(e.message());
    }
    if (dialectOf(main) == SqlDialect::PostgreSQL) {
        QString why, said;
        if (dumpServerDatabaseTo(serverClientArgs(QString::fromLatin1(kMainConnection)), target, &why, &said))
            return true;
        if (detail)
            *detail = said;
        return fail(why);
    }
    // Rows of an operation still open on the program's own connection must
    // not reach a backup: read through a connection of our own then, which
    // sees only what is committed.
    if (!inTransaction(main))
        return copySqliteTo(sqliteHandle(main), target, error);
    return copyAccountSetFileTo(currentDatabasePath(), target, error);
}

bool copyAccountSetFileTo(const QString& sourcePath, const QString& target, QString* error)
{
    OwnedDb source;
    const int rc = sqlite3_open_v2(sourcePath.toUtf8().constData(), &source.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = sqliteError(source.db, rc);
        return false;
    }
    sqlite3_busy_timeout(source.db, 8000);
    return copySqliteTo(source.db, target, error);
}

bool copyAccountSetTo(const QString& fileName, const QString& target, QString* error, QString* detail)
{
    const QString open = QFileInfo(currentDatabasePath()).fileName();
    if (!open.isEmpty() && open.compare(fileName, Qt::CaseInsensitive) == 0)
        return copyDatabaseTo(target, error, detail);
    if (!onServer())
        return copyAccountSetFileTo(programPath(QStringLiteral("data/") + fileName), target, error);
    const QString conn = QStringLiteral("velko_backup_source");
    bool ok = false;
    try {
        openServerConnection(conn, serverDatabaseName(fileName), fileName);
        QString why, said;
        ok = dumpServerDatabaseTo(serverClientArgs(conn), target, &why, &said);
        if (!ok && error)
            *error = why;
        if (!ok && detail)
            *detail = said;
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
    }
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase::database(conn, false).close();
        QSqlDatabase::removeDatabase(conn);
    }
    return ok;
}

QString checkBackupFile(const QString& file, const QString& shownAs)
{
    const QString shown = nativeName(shownAs.isEmpty() ? file : shownAs);
    const QString notOurs = QStringLiteral("所选文件不是本系统的帐套备份：\r\n%1").arg(shown);
    if (!QFileInfo(file).isFile())
        return QStringLiteral("找不到备份文件：\r\n%1").arg(shown);
    if (onServer()) {
        QByteArray toc;
        if (!runServerTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, &toc, 600 * 1000).ok()
            || !dumpHoldsBooks(toc))
            return notOurs;
        return {};
    }
    {
        QFile f(file);
        static const QByteArray header("SQLite format 3\0", 16);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != header)
            return notOurs;
    }
    OwnedDb db;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return notOurs;
    QString check;
    if (!pragmaRow(db.db, "PRAGMA integrity_check", &check) && diskFailure(db.db))
        return QStringLiteral("无法读取备份文件：\r\n%1\r\n\r\n%2").arg(shown, check);
    if (check != QLatin1String("ok"))
        return QStringLiteral("备份文件已损坏，不能用于恢复：\r\n%1\r\n\r\n%2").arg(shown, check);
    for (const char* t : kBookTables) {
        sqlite3_stmt* st = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db.db, "select count(*) from sqlite_master where type='table' and lower(name)=?", -1,
                               &st, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_text(st, 1, t, -1, SQLITE_STATIC);
            found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
        }
        sqlite3_finalize(st);
        if (!found)
            return notOurs;
    }
    return {};
}

BackupResult backupDatabase(const QString& backExit, const QString& backAuto, const QDateTime& now)
{
    BackupResult r;
    if (backExit != QLatin1String("1") && backAuto != QLatin1String("1")) {
        if (!writeDefaultBackupSettings()) {
            r.status = BackupResult::Skipped;
            return r;
        }
    }
    const QString stored = getSqlValue(QStringLiteral("select back_path from jxc_backup"));
    if (stored.trimmed().isEmpty()) {
        r.status = BackupResult::NoFolder;
        return r;
    }
    // Read before the copy: a session the server ends after it must not
    // make a backup that is there and checked pass for one not made.
    const int days = keptBackupDays();
    const QString folder = resolveBackupFolder(stored);
    r.file = folder + backupFileName(gZtName, now);
    if (!copyDatabaseTo(r.file, &r.error, &r.detail)) {
        // The older backups stay when the newest could not be made.
        r.status = BackupResult::Failed;
        return r;
    }
    r.status = BackupResult::Done;
    deleteBackupFiles(folder, days, now);
    return r;
}

BackupResult backupDatabase() { return backupDatabase(gBackExit, gBackAuto); }

int keptBackupDays() { return int(textNum(getSqlValue(QStringLiteral("select back_days from jxc_backup")))); }

int deleteBackupFiles(const QString& folder, const QDateTime& now) { return deleteBackupFiles(folder, keptBackupDays(), now); }

int deleteBackupFiles(const QString& folder, int days, const QDateTime& now)
{
    if (days <= 0)
        return 0;
    const QDateTime midnight(now.date(), QTime(0, 0));
    QDir dir(resolveBackupFolder(folder));
    if (folder.trimmed().isEmpty() || !dir.exists())
        return 0;
    const QStringList names = backupSetNames();
    int deleted = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : files) {
        if (f.isSymLink() || !isBackupFileName(f.fileName(), names))
            continue;
        const double ageDays = double(f.lastModified().msecsTo(midnight)) / 86400000.0;
        if (ageDays > days && QFile::remove(f.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

} // namespace velko
