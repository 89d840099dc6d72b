#include "core/restorerecovery.h"

#include "core/backupio.h"
#include "core/db.h"
#include "core/dbserver.h"
#include "core/restoreowner.h"
#include "platform/appdir.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace velko {

namespace {

// Moves a database file with its WAL companions.
bool moveDatabaseFile(const QString& from, const QString& to)
{
    for (const QLatin1String ext : {QLatin1String("-wal"), QLatin1String("-shm")}) {
        QFile::remove(to + ext);
        if (QFile::exists(from + ext) && !replaceFile(from + ext, to + ext))
            return false;
    }
    return replaceFile(from, to);
}

// The names a restore of data/<set> leaves beside it, the set's file name first.
const char* const kRestoreLeftovers[] = {".restore.part-journal", ".restore.part", ".restore-journal", ".restore",
                                         ".replaced-wal", ".replaced-shm", ".replaced-journal", ".replaced"};

QStringList recoverSqliteRestores()
{
    QStringList told;
    const QDir data(programPath(QStringLiteral("data")));
    QStringList sets;
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden | QDir::System))
        for (const char* ext : kRestoreLeftovers)
            if (name.endsWith(QLatin1String(ext))) {
                const QString set = name.left(name.size() - int(qstrlen(ext)));
                if (!sets.contains(set))
                    sets << set;
                break;
            }
    for (const QString& set : sets) {
        const QString books = data.filePath(set);
        if (ownedByLiveProcess(books + QStringLiteral(".restore"))
            || ownedByLiveProcess(books + QStringLiteral(".restore.part")))
            continue; // a restore of another copy of the program is under way
        // An earlier version moved the books aside before it moved the
        // restored file in: a stop between the two left only the old books.
        if (!QFileInfo::exists(books) && QFileInfo(books + QStringLiteral(".replaced")).isFile()) {
            if (!moveDatabaseFile(books + QStringLiteral(".replaced"), books))
                continue;
            told << QStringLiteral("上次恢复帐套数据时程序意外中断，帐套数据库已还原为恢复之前的数据：\r\n%1")
                        .arg(nativeName(books));
        }
        for (const char* ext : kRestoreLeftovers)
            QFile::remove(books + QLatin1String(ext));
    }
    return told;
}

QStringList recoverServerRestores()
{
    QStringList told;
    const ServerSettings s = serverSettings();
    if (!serverDatabaseExists(s.catalogue))
        return told;
    const QStringList names = serverDatabases(s.prefix.toLower());
    for (const QString& name : names) {
        QString target;
        for (const QLatin1String suffix : {QLatin1String("_restore"), QLatin1String("_replaced")})
            if (name.endsWith(suffix))
                target = name.left(name.size() - suffix.size());
        if (target.isEmpty())
            continue;
        const ServerRestoreOwner owner(target);
        if (!owner.owned() || !serverDatabaseExists(name))
            continue;
        if (name.endsWith(QLatin1String("_replaced")) && !names.contains(target)) {
            renameServerDatabase(name, target);
            told << QStringLiteral("上次恢复帐套数据时程序意外中断，帐套数据库已还原为恢复之前的数据：%1").arg(target);
            continue;
        }
        dropServerDatabase(name);
    }
    return told;
}

} // namespace

int recoverInterruptedRestores()
{
    QStringList told;
    try {
        told = onServer() ? recoverServerRestores() : recoverSqliteRestores();
    } catch (const DbError&) {
        // The start-up's own checks meet an unreachable server or folder and say so.
    }
    for (const QString& t : told)
        prompt().information(kCaptionSystem, t);
    return int(told.size());
}

} // namespace velko
