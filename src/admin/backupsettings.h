#pragma once
// The backup window's settings row (jxc_backup) and its backups by hand:
// what TF_Backup and TF_Sjql do to the books, without widgets.
#include "core/backup.h"
#include "platform/clock.h"

#include <QString>

namespace velko {

struct BackupSettings {
    bool autoOn = false; // back_auto
    bool exitOn = false; // back_exit
    int hours = 1;       // back_sj, 1 to 24
    int days = 7;        // back_days: 5, 7, 10 or 15
    QString path;        // back_path
};

// The stored row, or the window's design values when there is none (and a
// stored number of days other than 5, 7, 10, 15 as 7).
BackupSettings loadBackupSettings();
// Rewrites the single row in one transaction; a path of more than 128
// characters is not stored. Sets gBackAuto and gBackExit for the running
// program and the main window's timer when automatic backup is on.
void saveBackupSettings(const BackupSettings& s);

// A backup of the set in use into `folder` (typed, with or without a
// closing separator; a relative one lies in the program folder) named after
// gZtName, checked; then the program's own old backups of that folder are
// deleted by the kept days. NoFolder when the folder does not exist.
BackupResult backupToFolder(const QString& folder, const QDateTime& now = velko::now());

// The clean-up's backup: the program folder + gZtName + time + ".DAT", checked.
BackupResult backupBeforeCleanup(const QDateTime& now = velko::now());

} // namespace velko
