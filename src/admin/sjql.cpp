/*
 * Clears the business data of the set in use, either keeping the basic records or recreating the
 * tables. btnOK2Click() runs the steps in a fixed order: administrator check, offered backup,
 * confirmation, second administrator check, then the deletion. Stopping at one of these steps
 * leaves the data untouched. The two radio buttons decide which of the two deletions runs, and F5
 * reaches the same method through okKey().
 */
#include "admin/sjql.h"

#include "admin/backupsettings.h"
#include "core/apperror.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/schema.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

TF_Sjql::TF_Sjql(QWidget* parent) : ToolDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("F_Sjql"));
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(22, 18, 22, 14);
    auto* box = new QGroupBox(QStringLiteral("操作方式选择"), this);
    auto* bl = new QVBoxLayout(box);
    rSele21 = new QRadioButton(QStringLiteral("保留基本信息"), box);
    rSele21->setObjectName(QStringLiteral("rSele21"));
    rSele22 = new QRadioButton(QStringLiteral("删除所有数据(admin密码为空)"), box);
    rSele22->setObjectName(QStringLiteral("rSele22"));
    bl->addWidget(rSele21);
    bl->addWidget(rSele22);
    root->addWidget(box);
    for (const QString& t : {QStringLiteral("提示："), QStringLiteral("1：系统初始化将删除所有营业数据；"),
                             QStringLiteral("2：数据删除后将不可恢复；"),
                             QStringLiteral("3：保留基本信息是指保留商品信息、用户、客户、\n供货商等基本信息，并将库存清零。")}) {
        auto* l = new QLabel(t, this);
        l->setStyleSheet(QStringLiteral("color:#b00000;"));
        root->addWidget(l);
    }
    btnOK2 = toolButton(this, QStringLiteral("确定(F5)"), "btnOK2");
    btnExit = toolButton(this, QStringLiteral("退出(Esc)"), "btnExit");
    root->addLayout(toolButtonRow({btnOK2, btnExit}));
    connect(btnOK2, &QPushButton::clicked, this, guardedSlot([this] { btnOK2Click(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs when the window is shown and puts the choice back to keeping the basic records, the milder
// of the two.
void TF_Sjql::FormActivate()
{
    setFormFont(this);
    rSele21->setChecked(true);
}

void TF_Sjql::btnOK2Click()
{
    // An administrator demoted on another PC since the window opened wipes nothing.
    if (!adminStillHeld())
        return;
    // Declining the backup doesn't stop the cleanup; it goes straight on to the next question.
    // Only a backup that was asked for and failed ends the run, with the window left open for
    // another try.
    if (prompt().question(kCaptionRemind, QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？"))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const BackupResult b = backupBeforeCleanup();
        // Restored before any message, so the user doesn't meet a question or an error box under
        // the wait cursor.
        QApplication::restoreOverrideCursor();
        if (!b.ok()) {
            // The books stay as they are when the backup asked for is missing.
            showError(ErrorBox::Error, QStringLiteral("数据库备份失败，数据没有清理！\r\n\r\n") + b.error, nullptr, b.detail);
            return;
        }
        prompt().information(kCaptionSystem, QStringLiteral("备份成功！备份文件保存在") + QDir::toNativeSeparators(b.file));
    }
    // The last point at which the user can turn back; a "no" closes the window as cancelled,
    // unlike a failed backup, which leaves it open.
    if (!prompt().question(kCaptionRemind, QStringLiteral("是否要删除所有营业数据？"))) {
        reject();
        return;
    }
    // Asked again: the questions and the backup may have stood open for a
    // while, and a role taken meanwhile on another PC must still hold.
    if (!adminStillHeld())
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The choice is read here, after all questions. rSele21 clears through clearAllDj();
        // otherwise createAllTables() sets the tables up anew, which takes the basic records as
        // well.
        if (rSele21->isChecked())
            clearAllDj();
        else
            createAllTables();
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        // The override cursor is a stack in Qt: each set needs its own restore, so the failure
        // path must undo it as the normal path does.
        QApplication::restoreOverrideCursor();
        showError(ErrorBox::Error, QStringLiteral("数据清理失败，数据没有改变！\r\n\r\n") + e.message(), &e);
        return;
    }
    prompt().information(kCaptionSystem, QStringLiteral("删除完成！"));
    accept();
}

} // namespace velko
