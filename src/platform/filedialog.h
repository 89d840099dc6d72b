#pragma once
// The program's file dialogs: each kind of file opens in the folder last
// chosen for that kind, in this run or an earlier one (kept in the program
// folder's Layout/ beside the grid layouts), and the date column shows dates
// as the program shows them everywhere (not in the desktop's locale).
#include <QString>

class QFileDialog;

namespace velko {

enum class FileKind { ImportSheet, Export, Backup, Picture };

// The folder last chosen for `kind`; empty before the first choice.
QString lastFolder(FileKind kind);
// Remembers the folder of `path` for `kind` (`path` itself when it is a folder).
void rememberFolder(FileKind kind, const QString& path);

// Runs `dlg` modally in the kind's last folder (gone or none: backups in the
// program's 数据备份/, made when missing, the others where the dialog opens by
// itself), with `name` as the proposed file name, and remembers the folder of
// the choice (with `remember` false the caller does, once the file is written).
// The first chosen path; empty when cancelled.
QString runFileDialog(QFileDialog& dlg, FileKind kind, const QString& name = {}, bool remember = true);

// Tells the operator in which file an export was written.
void tellExported(const QString& path);

} // namespace velko
