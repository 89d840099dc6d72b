/*
 * Reads and rewrites the jxc_backup row and makes backup files through copyDatabaseTo. Saving also
 * brings the running program's globals and timer in line with the row. Failures of the copy come
 * back in BackupResult rather than as a message, so the caller decides what to show.
 */
#include "admin/backupsettings.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/mainform.h"
#include "core/params.h"
#include "platform/appdir.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace velko {

BackupSettings loadBackupSettings()
{
    BackupSettings s;
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select back_auto,back_exit,back_sj,back_days,back_path from jxc_backup"));
    if (!q.next())
        return s;
    s.autoOn = q.value(0).toInt() != 0;
    s.exitOn = q.value(1).toInt() != 0;
    // A stored 0 becomes 1 and a stored 30 becomes 24.
    s.hours = qBound(1, q.value(2).toInt(), 24);
    const int days = q.value(3).toInt();
    s.days = (days == 5 || days == 7 || days == 10 || days == 15) ? days : 7;
    s.path = q.value(4).toString();
    return s;
}

void saveBackupSettings(const BackupSettings& s)
{
    const QString path = s.path.trimmed();
    {
        Transaction tx;
        execSql(QStringLiteral("delete from jxc_backup"));
        execSql(QStringLiteral("insert into jxc_backup (back_auto,back_exit,back_sj,back_days,back_path) "
                               "values (?,?,?,?,?)"),
                {s.autoOn, s.exitOn, qBound(1, s.hours, 24), s.days, path.size() <= 128 ? path : QString()});
        tx.commit();
    }
    // Set after the commit, so the running program does not take over values that were not stored.
    gBackAuto = s.autoOn ? QStringLiteral("1") : QStringLiteral("0");
    gBackExit = s.exitOn ? QStringLiteral("1") : QStringLiteral("0");
    gBackSj = qBound(1, s.hours, 24);
    // Hours to milliseconds: 2 hours give 7200000.
    if (s.autoOn && F_MainForm())
        F_MainForm()->setBackupInterval(qint64(gBackSj) * 3600000);
}

BackupResult backupToFolder(const QString& folder, const QDateTime& now)
{
    BackupResult r;
    const QString dir = resolveBackupFolder(folder.trimmed());
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        r.status = BackupResult::NoFolder;
        return r;
    }
    // Read before the copy: nothing after it may turn a checked backup into a failure.
    const int days = keptBackupDays();
    r.file = dir + backupFileName(gZtName, now);
    if (!copyDatabaseTo(r.file, &r.error, &r.detail)) {
        r.status = BackupResult::Failed;
        return r;
    }
    r.status = BackupResult::Done;
    // Reached only after a successful copy, so a failed backup costs none of the older files.
    deleteBackupFiles(dir, days, now);
    return r;
}

// Unlike backupToFolder, this deletes no older backups and has no NoFolder result.
BackupResult backupBeforeCleanup(const QDateTime& now)
{
    BackupResult r;
    r.file = programPath(backupFileName(gZtName, now));
    r.status = copyDatabaseTo(r.file, &r.error, &r.detail) ? BackupResult::Done : BackupResult::Failed;
    return r;
}

} // namespace velko
