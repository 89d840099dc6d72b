#include "platform/filedialog.h"

#include "platform/modal.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace velko {

namespace {

QHash<int, QString>& folders()
{
    static QHash<int, QString> f;
    return f;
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

QString lastFolder(FileKind kind) { return folders().value(int(kind)); }

void rememberFolder(FileKind kind, const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo fi(path);
    folders()[int(kind)] = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
}

QString runFileDialog(QFileDialog& dlg, FileKind kind, const QString& name)
{
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!dlg.proxyModel())
        dlg.setProxyModel(new ProgramDates(&dlg));
    const QString folder = lastFolder(kind);
    if (!folder.isEmpty() && QDir(folder).exists())
        dlg.setDirectory(folder);
    if (!name.isEmpty())
        dlg.selectFile(name);
    widenDateColumn(dlg);
    if (runModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    const QString chosen = dlg.selectedFiles().first();
    rememberFolder(kind, chosen);
    return chosen;
}

void tellExported(const QString& path)
{
    prompt().information(kCaptionSystem, QStringLiteral("导出完成，文件已保存到：\r\n\r\n") + QDir::toNativeSeparators(path));
}

} // namespace velko
