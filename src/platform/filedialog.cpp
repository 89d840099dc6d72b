#include "platform/filedialog.h"

#include "platform/appdir.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QSettings>
#include <QTreeView>

namespace velko {

namespace {

// Kept beside the grids' saved layouts, so a restart opens where the last run chose.
QString foldersFile() { return gridLayoutPath(QStringLiteral("filedialogs")); }

QString kindKey(FileKind kind)
{
    switch (kind) {
    case FileKind::ImportSheet: return QStringLiteral("folders/import");
    case FileKind::Export: return QStringLiteral("folders/export");
    case FileKind::Backup: return QStringLiteral("folders/backup");
    case FileKind::Picture: return QStringLiteral("folders/picture");
    }
    return {};
}

// Where a kind opens before anything was chosen for it; empty: the dialog's own.
QString startFolder(FileKind kind)
{
    // The folder the program's own backups go to (core's defaultBackupFolder).
    return kind == FileKind::Backup ? programPath(QStringLiteral("数据备份")) : QString();
}

const char* const kDateFormat = "yyyy-MM-dd HH:mm";
// The file system model's column of the modification time.
constexpr int kDateColumn = 3;

// The modification time as the program writes dates; the file system model
// itself writes it in the desktop's locale.
class ProgramDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (auto* fs = qobject_cast<QFileSystemModel*>(sourceModel()))
                return fs->lastModified(mapToSource(index)).toString(QLatin1String(kDateFormat));
        return QIdentityProxyModel::data(index, role);
    }
};

// The date column wide enough for the whole date and time.
void widenDateColumn(QFileDialog& dlg)
{
    auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->header())
        return;
    const int need = view->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31 23:59")) + 24;
    if (view->header()->count() > kDateColumn && view->header()->sectionSize(kDateColumn) < need)
        view->header()->resizeSection(kDateColumn, need);
}

} // namespace

QString lastFolder(FileKind kind)
{
    return QSettings(foldersFile(), QSettings::IniFormat).value(kindKey(kind)).toString();
}

void rememberFolder(FileKind kind, const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    QDir().mkpath(QFileInfo(foldersFile()).absolutePath());
    // A folder that cannot be kept only means the next dialog opens elsewhere.
    QSettings(foldersFile(), QSettings::IniFormat).setValue(kindKey(kind), folder);
}

QString runFileDialog(QFileDialog& dlg, FileKind kind, const QString& name, bool remember)
{
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!dlg.proxyModel())
        dlg.setProxyModel(new ProgramDates(&dlg));
    const QString last = lastFolder(kind), start = startFolder(kind);
    // The first backup makes 数据备份/; before it the dialog would open where
    // the last dialog of any kind was left (an export's folder, say).
    if (!start.isEmpty() && (last.isEmpty() || !QDir(last).exists()))
        QDir().mkpath(start);
    for (const QString& folder : {last, start})
        if (!folder.isEmpty() && QDir(folder).exists()) {
            dlg.setDirectory(folder);
            break;
        }
    if (!name.isEmpty())
        dlg.selectFile(name);
    widenDateColumn(dlg);
    if (runModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    const QString chosen = dlg.selectedFiles().first();
    if (remember)
        rememberFolder(kind, chosen);
    return chosen;
}

void tellExported(const QString& path)
{
    prompt().information(kCaptionSystem, QStringLiteral("导出完成，文件已保存到：\r\n\r\n") + QDir::toNativeSeparators(path));
}

} // namespace velko
