#pragma once
// Backups of the account-set database: their names and folders, the copy
// itself (SQLite's online backup, pg_dump on a server) and its check, the
// automatic and exit backups of the main window, the clean-up of old backup
// files and of the part files that killed backups left. A copy is written
// beside its target and takes the backup's name only when it is whole and
// checked, so a backup file of the program is always a good one. The
// restore is in restore.h, the start-up's recovery of cut restores in
// restorerecovery.h.
// The checks whether another PC or program works in the books come with
// this header: who backs books up before clearing them asks those first.
#include "core/booksinuse.h"
#include "platform/clock.h"
#include <QString>
#include <QStringList>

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
    QString detail; // what the server's programs said of it, for the error log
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
// True for a file name the program writes: one of the account-set names
// `setNames` (cleaned as backupFileName cleans it, letter case aside), the
// year-end closing's "(数据结算)" or nothing, a valid time
// "yy_MM_dd_HH_mm_ss" and the extension .DAT in any case. A user's
// "重要合同2024_01_01_10_00_00.dat" is none of these.
bool isBackupFileName(const QString& fileName, const QStringList& setNames);
// The account-set names whose backups the clean-up may delete: the set in
// use and every set of the catalogue (when it can be read).
QStringList backupSetNames();

// The backup folder as stored in jxc_backup: relative to the program folder
// ("数据备份/") when it lies inside it, so moving the program folder keeps
// the backups with it; otherwise as given. Ends in "/".
QString storedBackupFolder(const QString& folder);
// The folder a stored back_path means: a relative one lies in the program
// folder. Ends in "/"; empty for an empty setting.
QString resolveBackupFolder(const QString& stored);

// Copies the open account-set database to `target` with SQLite's online
// backup, checks the copy and only then puts it in place (replacing a file of
// that name). An account set on a server is written by pg_dump (custom
// format, for pg_restore) and checked by listing it. Throws nothing; false
// with `error` set on failure, in words for the operator, and `detail` with
// what the server's programs said (for the error log).
bool copyDatabaseTo(const QString& target, QString* error = nullptr, QString* detail = nullptr);

// The start-up's clean-up after backups that were killed: the part files
// (with SQLite's journal and log of one) that backups of this program folder
// left in any folder are removed, and a pg_dump still writing one for a
// copy that is gone is stopped; what a live copy or its pg_dump writes is
// left alone. Returns the number of killed backups cleared.
int clearKilledBackupParts();

// Same for account set `fileName` (its catalogue file name): the set in use
// through copyDatabaseTo, another set read through a connection of its own.
bool copyAccountSetTo(const QString& fileName, const QString& target, QString* error = nullptr,
                      QString* detail = nullptr);
// The online backup of the SQLite database file `sourcePath` into `target`, checked.
bool copyAccountSetFileTo(const QString& sourcePath, const QString& target, QString* error = nullptr);

// Checks `file` as a backup of this program's books: on SQLite a database
// that opens, passes its integrity check and holds the account-set tables;
// on a server a dump that pg_restore reads and that holds them. Empty when
// it passes, otherwise the reason, in words for the operator, naming
// `shownAs` (the file the operator chose) when given, else `file`.
QString checkBackupFile(const QString& file, const QString& shownAs = {});

// The main window's backup: default settings first when neither backup on
// exit nor automatic backup is on, then a copy of the account set in use
// (gZtDbName, named after gZtName) into the folder of jxc_backup, then
// deleteBackupFiles on that folder. `backExit`/`backAuto` are the loaded
// settings ("1" when on). Database errors of the settings statements throw.
BackupResult backupDatabase(const QString& backExit, const QString& backAuto, const QDateTime& now = velko::now());
// Same with the loaded globals gBackExit and gBackAuto.
BackupResult backupDatabase();

// Deletes the program's own .DAT backups (isBackupFileName with
// backupSetNames) in `folder` (resolved as resolveBackupFolder does) that
// are more than back_days days older than today's midnight; back_days empty
// or 0 keeps all. Returns the number of files deleted.
int deleteBackupFiles(const QString& folder, const QDateTime& now = velko::now());
// The same with back_days read before (keptBackupDays): no statement runs.
int deleteBackupFiles(const QString& folder, int days, const QDateTime& now = velko::now());
// back_days of jxc_backup; 0 when empty.
int keptBackupDays();

} // namespace velko
