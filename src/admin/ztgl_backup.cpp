/*
 * Shows one account set's name and note, asks for a place on disk, and then either copies the
 * set's database into a new backup file there or restores the set from a chosen file. One dialog
 * class serves both directions: a flag given to the constructor selects the texts and the kind of
 * picker, and the restoring subclass replaces only the confirm step. The caller hands over the
 * catalogue row before showing the dialog, because the labels and the database name are taken from
 * it. The dialog is accepted only after the operation succeeded; a failure leaves it open with the
 * path still in place.
 */
#include "admin/ztgl_backup.h"

#include "core/apperror.h"
#include "core/backup.h"
#include "core/params.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent) : TF_Ztgl_BackUp(parent, false) {}

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent, bool restore) : ToolDialog(parent), m_restore(restore)
{
    onShow([this] { FormActivate(); });
    setObjectName(restore ? QStringLiteral("F_Ztgl_Restore") : QStringLiteral("F_Ztgl_BackUp"));
    setWindowTitle(restore ? QStringLiteral("从备份文件恢复帐套数据") : QStringLiteral("帐套数据备份到文件"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 14);
    auto* info = new QGroupBox(QStringLiteral("帐套信息"), this);
    auto* ig = new QGridLayout(info);
    ztname = new QLabel(info);
    ztname->setObjectName(QStringLiteral("ztname"));
    ztnote = new QLabel(info);
    ztnote->setObjectName(QStringLiteral("ztnote"));
    ig->addWidget(new QLabel(QStringLiteral("帐套名称："), info), 0, 0);
    ig->addWidget(ztname, 0, 1);
    ig->addWidget(new QLabel(QStringLiteral("备        注："), info), 1, 0);
    ig->addWidget(ztnote, 1, 1);
    ig->setColumnStretch(1, 1);
    root->addWidget(info);
    auto* g = new QGridLayout;
    tPath = new QLineEdit(this);
    tPath->setObjectName(QStringLiteral("tPath"));
    // A backup file's path may be typed or picked; a folder is picked.
    tPath->setReadOnly(!restore);
    tPath->setMinimumWidth(340);
    btnBack = toolButton(this, QStringLiteral("..."), "btnBack", 36);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    g->addWidget(new QLabel(QStringLiteral("备份位置："), this), 0, 0);
    g->addWidget(tPath, 0, 1);
    g->addWidget(btnBack, 0, 2);
    g->addWidget(new QLabel(restore ? QStringLiteral("恢复进度：") : QStringLiteral("备份进度："), this), 1, 0);
    g->addWidget(progressBar, 1, 1, 1, 2);
    root->addLayout(g);
    btnOK = toolButton(this, QStringLiteral("确定(F5)"), "btnOK");
    btnExit = toolButton(this, QStringLiteral("退出(Esc)"), "btnExit");
    root->addLayout(toolButtonRow({btnOK, btnExit}));
    connect(btnBack, &QPushButton::clicked, this, guardedSlot([this] { btnBackClick(); }));
    // The call is virtual, so the button and the F5 key both reach the restoring override without
    // being connected again.
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs on showing, not in the constructor, because the row is set only after construction. A path
// left from an earlier showing is cleared.
void TF_Ztgl_BackUp::FormActivate()
{
    setFormFont(this);
    tPath->clear();
    progressBar->setValue(0);
    ztname->setText(m_row.name);
    ztnote->setText(m_row.note);
}

void TF_Ztgl_BackUp::btnBackClick()
{
    const QString chosen = m_restore ? chooseFile(this, QStringLiteral("选择备份文件"))
                                     : chooseFolder(this, QStringLiteral("选择备份目录"));
    // A cancelled picker returns an empty string, and the path entered before then stays.
    if (!chosen.isEmpty())
        tPath->setText(chosen);
}

void TF_Ztgl_BackUp::btnOKClick()
{
    const QString folder = tPath->text().trimmed();
    // A blank folder must stop here: resolveBackupFolder turns it into an empty prefix, and the
    // backup would land in the process's working directory.
    if (folder.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("备份路径必须填写！"));
        return;
    }
    // The copy is one blocking call that reports no progress, so the bar knows only 0, 20 and 100.
    progressBar->setValue(20);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString why, said;
    const QString target = accountSetBackupPath(folder, m_row.name, now());
    const bool ok = copyAccountSetTo(m_row.dbName, target, &why, &said);
    // Restored before either message box, so that the operator does not answer it under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        progressBar->setValue(0);
        showError(ErrorBox::Error, QStringLiteral("备份失败！\r\n\r\n") + why, nullptr, said);
        return;
    }
    progressBar->setValue(100);
    prompt().information(kCaptionSystem, QStringLiteral("备份完成！"));
    accept();
}

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget* parent) : TF_Ztgl_BackUp(parent, true) {}

// The path here names an existing file, not a folder, and the data goes into the database of the
// row's set.
void TF_Ztgl_Restore::btnOKClick()
{
    const QString file = tPath->text().trimmed();
    if (file.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("恢复路径必须填写！"));
        return;
    }
    if (restoreShown(m_row.dbName, file, progressBar, QStringLiteral("恢复失败，帐套数据没有改变！")))
        accept();
}

} // namespace velko
