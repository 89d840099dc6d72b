#pragma once
// Backups of the account-set database: the automatic and exit backups of the
// main window and the clean-up of old backup files.
#include <QDateTime>
#include <QString>

namespace velko {

// Outcome of one backup.
struct BackupResult {
    enum Status {
        Done,       // the copy is written and checked
        NoFolder,   // no backup folder is set: nothing to do
        Skipped,    // running from a development or installer folder: nothing written
        Failed      // the copy could not be made or failed its check
    };
    Status status = NoFolder;
    QString file;  // the backup file written (Done) or aimed at (Failed)
    QString error; // why it failed
    bool ok() const { return status != Failed; }
};

// The folder the default settings name: the program folder + "数据备份", with a trailing "/".
QString defaultBackupFolder();
// True when `folder`, in lower case, contains "zzinstall", "release" or "debug".
bool isDevelopmentFolder(const QString& folder);

// Writes the default backup row (automatic off, 12 hours, 15 days, the
// default folder, backup on exit on) and makes the folder; false, writing
// nothing, when the default folder is a development folder.
bool writeDefaultBackupSettings();

// An account-set name made safe as part of a file name: path separators,
// drive colons, wildcards and control characters become "_".
QString cleanFileNamePart(const QString& name);
// The backup file name of an account set at a time: name + "yy_MM_dd_HH_mm_ss" + ".DAT".
QString backupFileName(const QString& ztName, const QDateTime& when);
// True for a file name of the program's own backup naming (also the
// year-end closing's "(数据结算)" form), extension .DAT in any case.
bool isBackupFileName(const QString& fileName);

// Copies the open account-set database to `target` with SQLite's online
// backup, checks the copy and only then puts it in place (replacing a file of
// that name). Throws nothing; false with `error` set on failure.
bool copyDatabaseTo(const QString& target, QString* error = nullptr);

// The main window's backup: default settings first when neither backup on
// exit nor automatic backup is on, then a copy of the account set in use
// (gZtDbName, named after gZtName) into the folder of jxc_backup, then
// deleteBackupFiles on that folder. `backExit`/`backAuto` are the loaded
// settings ("1" when on). Database errors of the settings statements throw.
BackupResult backupDatabase(const QString& backExit, const QString& backAuto, const QDateTime& now = QDateTime::currentDateTime());
// Same with the loaded globals gBackExit and gBackAuto.
BackupResult backupDatabase();

// Deletes the program's own .DAT backups in `folder` that are more than
// back_days days older than today's midnight; back_days empty or 0 keeps all.
// Returns the number of files deleted.
int deleteBackupFiles(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

} // namespace velko
