// The file dialogs: the folder each kind of file opens in, the word after an
// export, and the date column.
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/filedialog.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace velko;

namespace {

// A grid of one goods code, to export.
struct OneRowGrid {
    QStandardItemModel model{1, 1};
    Grid grid;
    OneRowGrid()
    {
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("商品编号"));
        model.setData(model.index(0, 0), QStringLiteral("0001"));
        grid.setModel(&model);
    }
};

class FileDialogTest : public velko::test::ProgramDirTest {
protected:
    void TearDown() override
    {
        setModalHandler({});
        ProgramDirTest::TearDown();
    }
    // The folder the next dialog of `kind` opens in.
    static QString opensIn(FileKind kind)
    {
        QString dir;
        setModalHandler([&](QDialog& d) {
            dir = dynamic_cast<QFileDialog&>(d).directory().absolutePath();
            return int(QDialog::Rejected);
        });
        QFileDialog dlg;
        EXPECT_TRUE(runFileDialog(dlg, kind).isEmpty());
        return dir;
    }
};

TEST_F(FileDialogTest, AnExportSaysWhereItWroteAndTheNextOpensThere)
{
    OneRowGrid g;
    Grid& grid = g.grid;
    ASSERT_TRUE(QDir().mkpath(path("导出")));
    setModalHandler([this](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(path("导出/清单"));
        return int(QDialog::Accepted);
    });
    const QString written = grid.exportToExcel();
    ASSERT_EQ(written, path("导出/清单.xlsx"));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(m_prompt.lastText().contains(QDir::toNativeSeparators(written))) << m_prompt.lastText().toStdString();

    // Each kind keeps its own folder.
    EXPECT_EQ(opensIn(FileKind::Export), path("导出"));
    rememberFolder(FileKind::Backup, m_dir->path());
    EXPECT_EQ(opensIn(FileKind::Backup), m_dir->path());
    EXPECT_EQ(opensIn(FileKind::Export), path("导出"));

    // A cancelled export writes and says nothing.
    m_prompt.clear();
    setModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(grid.exportToExcel().isEmpty());
    EXPECT_TRUE(m_prompt.lastText().isEmpty());
}

// A file the program cannot create, in a system folder or under an ordinary
// file: the box says why in Chinese, nothing is written, and the next export
// still opens in the folder of the last export that was written.
TEST_F(FileDialogTest, AnExportThatCannotBeWrittenSaysWhyAndKeepsTheFolderOfTheLastOne)
{
    OneRowGrid g;
    Grid& grid = g.grid;
    auto exportTo = [&](const QString& file) {
        setModalHandler([file](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(file);
            return int(QDialog::Accepted);
        });
        m_prompt.clear();
        return grid.exportToExcel();
    };
    ASSERT_TRUE(QDir().mkpath(path("导出")));
    ASSERT_EQ(exportTo(path("导出/清单")), path("导出/清单.xlsx"));
    QFile plain(path("普通文件.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString file;
        QString why; // empty: any words of the operator's language
    } cases[] = {
        {QStringLiteral("/sys/清单.xlsx"), {}},
        {QStringLiteral("/sys/清单.xls"), {}},
        {path("普通文件.txt/清单.xlsx"), QStringLiteral("文件夹不存在")},
        {path("普通文件.txt/清单.xls"), QStringLiteral("文件夹不存在")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_TRUE(exportTo(c.file).isEmpty());
        EXPECT_FALSE(QFile::exists(c.file));
        ASSERT_EQ(m_prompt.texts().size(), 1);
        const QString msg = m_prompt.lastText();
        const QString head = QStringLiteral("无法写入文件：") + c.file + QStringLiteral("（");
        ASSERT_TRUE(msg.startsWith(head) && msg.endsWith(QStringLiteral("）"))) << msg.toStdString();
        const QString why = msg.mid(head.size(), msg.size() - head.size() - 1);
        if (!c.why.isEmpty())
            EXPECT_EQ(why, c.why);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(why.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << why.toStdString();
        EXPECT_EQ(lastFolder(FileKind::Export), path("导出"));
        EXPECT_EQ(opensIn(FileKind::Export), path("导出"));
    }
    EXPECT_TRUE(QFile::exists(path("导出/清单.xlsx")));
}

TEST_F(FileDialogTest, ChosenFoldersAndFilesAreRememberedByKind)
{
    ASSERT_TRUE(QDir().mkpath(path("备份")));
    ASSERT_TRUE(QDir().mkpath(path("图片")));
    QFile pic(path("图片/a.jpg"));
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.close();
    const struct {
        FileKind kind;
        QFileDialog::FileMode mode;
        QString chosen, folder;
    } cases[] = {
        {FileKind::Backup, QFileDialog::Directory, path("备份"), path("备份")},
        {FileKind::Picture, QFileDialog::ExistingFile, path("图片/a.jpg"), path("图片")},
    };
    for (const auto& c : cases) {
        setModalHandler([&](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(c.chosen);
            return int(QDialog::Accepted);
        });
        QFileDialog dlg;
        dlg.setFileMode(c.mode);
        EXPECT_EQ(runFileDialog(dlg, c.kind), c.chosen);
        EXPECT_EQ(lastFolder(c.kind), c.folder);
        EXPECT_EQ(opensIn(c.kind), c.folder);
    }
}

// What a run chose is where the next run opens: the folders live in the
// program folder, not in the process.
TEST_F(FileDialogTest, ChosenFoldersOutliveTheRunAndBackupsStartInTheBackupFolder)
{
    // Where a dialog opens by itself (Qt's own choice: the last dialog's folder, else the working one).
    const auto byItself = [] { return QFileDialog().directory().absolutePath(); };
    for (const char* f : {"表格", "导出", "备份", "图片"})
        ASSERT_TRUE(QDir().mkpath(path(QString::fromUtf8(f))));
    // Before any choice only backups have a folder of their own, made when not there yet.
    ASSERT_FALSE(QDir(path("数据备份")).exists());
    EXPECT_EQ(opensIn(FileKind::Backup), path("数据备份"));
    EXPECT_TRUE(QDir(path("数据备份")).exists());

    const struct {
        FileKind kind;
        QString folder;
    } cases[] = {{FileKind::ImportSheet, path("表格")},
                 {FileKind::Export, path("导出")},
                 {FileKind::Backup, path("备份")},
                 {FileKind::Picture, path("图片")}};
    for (const auto& c : cases) {
        setModalHandler([&](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(c.folder + "/a.xlsx");
            return int(QDialog::Accepted);
        });
        QFileDialog dlg;
        ASSERT_FALSE(runFileDialog(dlg, c.kind).isEmpty());
    }
    // Another program folder keeps folders of its own: none yet, backups in its own 数据备份/.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    setProgramDir(other.path());
    for (const auto& c : cases) {
        EXPECT_TRUE(lastFolder(c.kind).isEmpty());
        const QString plain = byItself();
        EXPECT_EQ(opensIn(c.kind), c.kind == FileKind::Backup ? other.path() + "/数据备份" : plain);
    }
    // Back in this one (the next run), each kind opens where it was left.
    setProgramDir(m_dir->path());
    for (const auto& c : cases)
        EXPECT_EQ(opensIn(c.kind), c.folder);
    EXPECT_TRUE(QFile::exists(gridLayoutPath("filedialogs")));

    // A folder taken away: backups go back to 数据备份/, the others open where the dialog does by itself.
    for (const auto& c : cases)
        ASSERT_TRUE(QDir(c.folder).removeRecursively());
    for (const auto& c : cases) {
        const QString plain = byItself();
        EXPECT_EQ(opensIn(c.kind), c.kind == FileKind::Backup ? path("数据备份") : plain);
    }
}

TEST_F(FileDialogTest, TheDateColumnShowsDatesAsTheProgramDoes)
{
    ASSERT_TRUE(QDir().mkpath(path("表格")));
    QFile f(path("表格/进货.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QDateTime when(QDate(2026, 12, 17), QTime(8, 5));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    rememberFolder(FileKind::ImportSheet, path("表格"));
    QString shown;
    int width = 0, needed = 0;
    setModalHandler([&](QDialog& d) {
        d.show();
        auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_NE(view, nullptr);
        if (!view)
            return int(QDialog::Rejected);
        QAbstractItemModel* model = view->model();
        const bool loaded = QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 5000);
        EXPECT_TRUE(loaded);
        for (int r = 0; loaded && r < model->rowCount(view->rootIndex()); ++r)
            if (model->index(r, 0, view->rootIndex()).data().toString() == QStringLiteral("进货.xlsx"))
                shown = model->index(r, 3, view->rootIndex()).data().toString();
        width = view->header()->sectionSize(3);
        needed = view->fontMetrics().horizontalAdvance(shown);
        d.hide();
        return int(QDialog::Rejected);
    });
    QFileDialog dlg;
    runFileDialog(dlg, FileKind::ImportSheet);
    EXPECT_EQ(shown, "2026-12-17 08:05");
    EXPECT_GT(width, needed);
}

} // namespace
