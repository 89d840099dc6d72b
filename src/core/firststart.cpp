#include "core/firststart.h"

#include "core/backup.h"
#include "core/dbserver.h"
#include "core/restorerecovery.h"
#include "core/schema.h"
#include "platform/appdir.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velko {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

QString nativePath(const QString& p) { return QDir::toNativeSeparators(QFileInfo(p).absoluteFilePath()); }

// True when a file can be made in `folder` (SQLite keeps its -wal and -shm
// files beside the database); the probe file is gone again at once.
bool folderWritable(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.velko_probe_XXXXXX"));
    return probe.open();
}

// True when the file opens for writing; nothing is written.
bool fileWritable(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

// True when `path` starts with SQLite's header.
bool hasSqliteHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return f.read(16) == header;
}

// Opens `path` and looks for `table` in its schema. SQLITE_OK with *found
// set, or the engine's result code and words for why it could not look.
int lookForTable(const QString& path, const char* table, bool* found, QString* detail)
{
    *found = false;
    sqlite3* db = nullptr;
    // Read and write, never create: a read-only open of a WAL database
    // would need the -shm file to exist already.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 8000);
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type='table' and lower(name)=?", -1, &st,
                                nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                *found = sqlite3_column_int(st, 0) > 0;
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
    }
    if (rc != SQLITE_OK && db)
        *detail = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return rc;
}

} // namespace

// ---- Checks ------------------------------------------------------------------

QString FileProblem::message() const
{
    const QString file = nativePath(path);
    const QString restore = fileKind == DbFileKind::Catalogue
        ? QStringLiteral("帐套目录不含业务数据：把它移到别处后重新启动，系统会重建只含默认帐套的帐套目录"
                         "（其他帐套需在“帐套管理”中重新登记）。")
        : QStringLiteral("请从数据备份恢复：把备份文件夹（默认为程序文件夹中的“数据备份”）里最近的 .DAT "
                         "备份文件复制到这里，并改名为 %1。")
              .arg(QFileInfo(path).fileName());
    switch (kind) {
    case None:
        return {};
    case Missing:
        return QStringLiteral("找不到数据库文件：\r\n%1\r\n\r\n").arg(file) + restore;
    case NotWritable:
        if (::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES)
            return QStringLiteral("数据库文件不能读取：\r\n%1\r\n\r\n"
                                  "当前用户没有读取该文件或进入它所在文件夹的权限。请修改权限后再试。")
                .arg(file);
        if (QFileInfo(path).isDir())
            return QStringLiteral("数据文件夹不能写入：\r\n%1\r\n\r\n"
                                  "该文件夹是只读的，或当前用户没有写入权限。请修改权限后再启动系统。")
                .arg(file);
        return QStringLiteral("数据库文件不能写入：\r\n%1\r\n\r\n"
                              "该文件或它所在的文件夹是只读的，或当前用户没有写入权限。"
                              "请修改权限后再试。")
            .arg(file);
    case NotOurs:
        return QStringLiteral("数据库格式不可识别！\r\n\r\n%1\r\n不是本系统的数据库（文件为空、已损坏或属于其他程序）。\r\n\r\n")
                   .arg(file)
            + restore;
    // The books themselves are whole in the cases below: replacing them with
    // a backup would throw away every entry since, so no restore is advised.
    case DiskFull:
        return QStringLiteral("磁盘空间不足！\r\n\r\n数据库文件 %1 所在的磁盘已满，系统无法打开或写入它。\r\n\r\n"
                              "数据库文件没有损坏，请不要用备份文件覆盖它：腾出磁盘空间后再试。")
            .arg(file);
    case Locked:
        return QStringLiteral("数据库文件正被其他程序锁定：\r\n%1\r\n\r\n请稍候再试，或关闭正在使用它的程序后再试。")
            .arg(file);
    case Unreadable:
        return QStringLiteral("读写数据库文件时磁盘出错：\r\n%1\r\n\r\n%2\r\n\r\n"
                              "这不表示数据库文件已损坏：请检查磁盘和文件系统后再试，不要急于用备份文件覆盖它。")
            .arg(file, detail.isEmpty() ? QStringLiteral("磁盘读写错误") : detail);
    }
    return {};
}

bool diskFullAt(const QString& folder)
{
    // A transaction of a few documents needs some hundred KB of journal and
    // the WAL index 32 KB: below a MB the disk counts as full.
    constexpr qint64 kRoomNeeded = 1 << 20;
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return qint64(st.f_bavail) * qint64(st.f_frsize) < kRoomNeeded;
}

FileProblem diagnoseDatabaseFile(const QString& path, DbFileKind kind, int sqliteCode, const QString& detail)
{
    FileProblem p{FileProblem::None, path, kind, detail};
    const QFileInfo fi(path);
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        p.kind = FileProblem::Locked;
        return p;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_EMPTY:
    case SQLITE_FORMAT:
        p.kind = FileProblem::NotOurs;
        return p;
    default:
        break;
    }
    // An I/O failure, a full disk or a file that cannot be made beside the
    // database (-wal, -shm): the space and the rights say which.
    if ((sqliteCode & 0xff) == SQLITE_FULL || diskFullAt(fi.absolutePath()))
        p.kind = FileProblem::DiskFull;
    else if ((sqliteCode & 0xff) == SQLITE_PERM || (sqliteCode & 0xff) == SQLITE_READONLY
             || (sqliteCode & 0xff) == SQLITE_CANTOPEN || !fileWritable(path) || !folderWritable(fi.absolutePath()))
        p.kind = FileProblem::NotWritable;
    else if (!hasSqliteHeader(path))
        p.kind = FileProblem::NotOurs;
    else
        p.kind = FileProblem::Unreadable;
    return p;
}

FileProblem checkDatabaseFile(const QString& path, DbFileKind kind)
{
    const QFileInfo fi(path);
    FileProblem p{FileProblem::None, path, kind};
    if (!fi.exists()) {
        p.kind = FileProblem::Missing;
        return p;
    }
    if (!fi.isFile()) {
        p.kind = FileProblem::NotOurs;
        return p;
    }
    // A read-only database cannot take a single posting: made writable as
    // the program always did, where the file is ours to change.
    if (!(fi.permissions() & QFileDevice::WriteOwner))
        QFile::setPermissions(path, fi.permissions() | QFileDevice::WriteOwner);
    if (!fileWritable(path) || !folderWritable(fi.absolutePath())) {
        p.kind = FileProblem::NotWritable;
        return p;
    }
    if (fi.size() == 0 || !hasSqliteHeader(path)) {
        p.kind = FileProblem::NotOurs;
        return p;
    }
    bool found = false;
    QString detail;
    const int rc = lookForTable(path, kind == DbFileKind::Catalogue ? "jxc_xtzt" : "jxc_admin", &found, &detail);
    if (rc != SQLITE_OK)
        return diagnoseDatabaseFile(path, kind, rc, detail);
    if (!found)
        p.kind = FileProblem::NotOurs;
    return p;
}

ProgramFileError::ProgramFileError(FileProblem p) : DbError(p.message()), m_problem(std::move(p)) {}

void restrictToOwner(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isSymLink())
        return;
    QFile::setPermissions(path, fi.isDir() ? kOwnerFolder : kOwnerFile);
}

// ---- First start ---------------------------------------------------------------

// Builds the account-set database at `target` through a side file that is
// moved in place only when complete, so an interrupted first start never
// leaves a half-built file behind. The side file is the owner's alone
// before SQLite writes its first page.
void buildDatabaseFile(const QString& target)
{
    const QString part = target + QStringLiteral(".new");
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-wal"));
    QFile::remove(part + QStringLiteral("-shm"));
    {
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
            throw ProgramFileError({FileProblem::NotWritable, target, DbFileKind::AccountSet});
    }
    openDatabasePath(part, true);
    try {
        createAllTables();
    } catch (...) {
        closeDatabase();
        QFile::remove(part);
        throw;
    }
    closeDatabase();
    QFile::remove(part + QStringLiteral("-wal"));
    QFile::remove(part + QStringLiteral("-shm"));
    // One step: the name holds the old file or the complete new one.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        throw DbError(QStringLiteral("无法创建数据库文件 %1").arg(nativePath(target)));
    }
}

void createCatalogue(const QString& path)
{
    {
        // The file exists with owner-only rights before SQLite fills it.
        QFile f(path);
        if (!f.exists() && !f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerFile))
            throw ProgramFileError({FileProblem::NotWritable, path, DbFileKind::Catalogue});
    }
    const QString conn = QStringLiteral("velko_catalogue_build");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (!db.open())
            throw DbError(QStringLiteral("无法创建帐套目录 %1").arg(QDir::toNativeSeparators(path)));
        createCatalogueTable(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

bool ensureProgramData()
{
    clearKilledBackupParts();
    recoverInterruptedRestores();
    if (onServer())
        return ensureServerData();
    bool made = false;
    const QString dataDir = programPath(QStringLiteral("data"));
    if (!QFileInfo::exists(dataDir)) {
        if (!QDir().mkpath(dataDir))
            throw ProgramFileError({FileProblem::NotWritable, QFileInfo(dataDir).absolutePath(),
                                    DbFileKind::AccountSet});
        restrictToOwner(dataDir);
    }
    const QString catalogue = dataDir + QLatin1Char('/') + kCatalogueFile;
    const QString builtin = dataDir + QLatin1Char('/') + kBuiltinDbFile;
    const bool hadCatalogue = QFileInfo::exists(catalogue);

    if (QFileInfo::exists(builtin)) {
        if (const FileProblem p = checkDatabaseFile(builtin, DbFileKind::AccountSet))
            throw ProgramFileError(p);
    } else if (hadCatalogue) {
        // The catalogue is written last at the first start, so the books
        // were complete once: they are gone, not yet to be made.
        throw ProgramFileError({FileProblem::Missing, builtin, DbFileKind::AccountSet});
    } else {
        if (!folderWritable(dataDir))
            throw ProgramFileError({FileProblem::NotWritable, dataDir, DbFileKind::AccountSet});
        buildDatabaseFile(builtin);
        made = true;
    }

    if (hadCatalogue) {
        if (const FileProblem p = checkDatabaseFile(catalogue, DbFileKind::Catalogue))
            throw ProgramFileError(p);
    } else {
        createCatalogue(catalogue);
        made = true;
    }
    // Files of earlier versions were readable by everybody.
    restrictToOwner(builtin);
    restrictToOwner(catalogue);
    openDatabase(kBuiltinDbFile);
    return made;
}

bool startProgramData()
{
    try {
        ensureProgramData();
        return true;
    } catch (const ProgramFileError& e) {
        closeDatabase();
        showError(ErrorBox::Error, e.problem().message() + QStringLiteral("\r\n\r\n系统将退出！"), &e);
        return false;
    }
}

} // namespace velko
