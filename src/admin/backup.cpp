/*
 * Drives a two-tab dialog that backs up the database in use to a folder or restores it from a
 * chosen file. Showing the dialog runs FormActivate, which returns to the backup tab and fills the
 * fields from the stored settings. OK goes to btnOKClick, which looks at the current tab and hands
 * over to backupPage or restorePage. The first checks the input, stores the settings and calls
 * backupToFolder; the second passes the file on to restoreShown. Between these steps the widgets
 * themselves hold the state, so the tab index decides what OK means.
 */
#include "admin/backup.h"

#include "admin/backupsettings.h"
#include "core/apperror.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velko {

// Builds both pages and connects the signals last, so that filling the widgets here sets off no
// handler. The stored values come later, in FormActivate.
TF_Backup::TF_Backup(QWidget* parent) : ToolDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("F_Backup"));
    setWindowTitle(QStringLiteral("备份/恢复数据库"));
    auto* root = new QVBoxLayout(this);
    cxTab = new QTabWidget(this);
    cxTab->setObjectName(QStringLiteral("cxTab"));

    auto* page1 = new QWidget(cxTab);
    auto* g1 = new QGridLayout(page1);
    tPath = new QLineEdit(page1);
    tPath->setObjectName(QStringLiteral("tPath"));
    tPath->setMinimumWidth(360);
    btnBack = toolButton(page1, QStringLiteral("..."), "btnBack", 36);
    progressBar = new QProgressBar(page1);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    chkAuto = new QCheckBox(QStringLiteral("自动备份"), page1);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    tsj = new QSpinBox(page1);
    tsj->setObjectName(QStringLiteral("tsj"));
    // The same limits to which loadBackupSettings and saveBackupSettings clamp the hours; a wider
    // range here would be cut silently on saving.
    tsj->setRange(1, 24);
    Image1 = new QToolButton(page1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("?"));
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), page1);
    chkExit->setObjectName(QStringLiteral("chkExit"));
    comDays = new QComboBox(page1);
    comDays->setObjectName(QStringLiteral("comDays"));
    // Keep in step with loadBackupSettings, which turns any other stored number into 7: an item
    // "30" added here alone would be stored, yet come back as 7. backupPage reads the text with
    // toInt, so the items must be plain digits.
    comDays->addItems({QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("15")});
    g1->addWidget(new QLabel(QStringLiteral("备份路径："), page1), 0, 0);
    // The grid has six columns: the path spans 1 to 4 and leaves 5 to the browse button.
    g1->addWidget(tPath, 0, 1, 1, 4);
    g1->addWidget(btnBack, 0, 5);
    g1->addWidget(new QLabel(QStringLiteral("备份进度："), page1), 1, 0);
    g1->addWidget(progressBar, 1, 1, 1, 5);
    auto* hours = new QHBoxLayout;
    hours->addWidget(chkAuto);
    hours->addSpacing(12);
    hours->addWidget(new QLabel(QStringLiteral("每隔"), page1));
    hours->addWidget(tsj);
    hours->addWidget(new QLabel(QStringLiteral("小时备份一次"), page1));
    hours->addWidget(Image1);
    hours->addStretch();
    g1->addLayout(hours, 2, 0, 1, 6);
    auto* days = new QHBoxLayout;
    days->addWidget(chkExit);
    days->addSpacing(24);
    days->addWidget(new QLabel(QStringLiteral("保留最近："), page1));
    days->addWidget(comDays);
    days->addWidget(new QLabel(QStringLiteral("天的备份"), page1));
    days->addStretch();
    g1->addLayout(days, 3, 0, 1, 6);
    RzPanel_Msg = new QFrame(page1);
    RzPanel_Msg->setObjectName(QStringLiteral("RzPanel_Msg"));
    RzPanel_Msg->setFrameShape(QFrame::StyledPanel);
    auto* msgLay = new QVBoxLayout(RzPanel_Msg);
    msgLay->addWidget(new QLabel(QStringLiteral("说明："), RzPanel_Msg));
    // The text marks its line breaks with \r; they are turned into \n for the label to break on.
    auto* msg = new QLabel(QStringLiteral("          自动进行备份的“时间间隔”是指软件持续运行的时间(即，每次打开\r到第一次关闭)。"
                                          "比如设置为“每隔1小时备份一次”，那么软件打开后开始\r计时，计够一个小时，"
                                          "就会自动备份一次数据。如果中间重新打开软件，\r将会重新从零开始计时。")
                               .replace(QLatin1Char('\r'), QLatin1Char('\n')),
                           RzPanel_Msg);
    msg->setStyleSheet(QStringLiteral("color:blue;"));
    msgLay->addWidget(msg);
    auto* btnClose = toolButton(RzPanel_Msg, QStringLiteral("关闭(Esc)"), "btnClose");
    msgLay->addWidget(btnClose, 0, Qt::AlignRight);
    // Hidden until Image1 is clicked. A hidden widget takes no room in the layout, so the page
    // opens without a gap.
    RzPanel_Msg->hide();
    g1->addWidget(RzPanel_Msg, 4, 0, 1, 6);
    cxTab->addTab(page1, QStringLiteral("备份数据"));

    auto* page2 = new QWidget(cxTab);
    auto* g2 = new QGridLayout(page2);
    tPath1 = new QLineEdit(page2);
    tPath1->setObjectName(QStringLiteral("tPath1"));
    btnRestore = toolButton(page2, QStringLiteral("..."), "btnRestore", 36);
    progressBar1 = new QProgressBar(page2);
    progressBar1->setObjectName(QStringLiteral("progressBar1"));
    g2->addWidget(new QLabel(QStringLiteral("恢复文件："), page2), 0, 0);
    g2->addWidget(tPath1, 0, 1);
    g2->addWidget(btnRestore, 0, 2);
    g2->addWidget(new QLabel(QStringLiteral("恢复进度："), page2), 1, 0);
    g2->addWidget(progressBar1, 1, 1, 1, 2);
    // The empty third row takes the spare height and keeps the two rows above it at the top.
    g2->setRowStretch(2, 1);
    cxTab->addTab(page2, QStringLiteral("恢复数据"));
    root->addWidget(cxTab);

    btnOK = toolButton(this, QStringLiteral("确定(F5)"), "btnOK");
    btnExit = toolButton(this, QStringLiteral("退出(Esc)"), "btnExit");
    root->addLayout(toolButtonRow({btnOK, btnExit}));

    // setChecked does not emit clicked, which is why FormActivate calls chkAutoClick itself.
    connect(chkAuto, &QCheckBox::clicked, this, [this] { chkAutoClick(); });
    connect(Image1, &QToolButton::clicked, RzPanel_Msg, &QWidget::show);
    connect(btnClose, &QPushButton::clicked, RzPanel_Msg, &QWidget::hide);
    connect(btnBack, &QPushButton::clicked, this, guardedSlot([this] { btnBackClick(); }));
    connect(btnRestore, &QPushButton::clicked, this, guardedSlot([this] { btnRestoreClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Entering the restore tab drops the file and progress of an earlier restore, so OK there
    // needs a fresh choice. Going back to the backup tab changes nothing, and a typed backup path
    // survives the switch.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) {
            progressBar1->setValue(0);
            tPath1->clear();
        }
    });
}

// Puts the dialog back to the stored settings, so edits that were never confirmed with OK are gone
// at the next opening.
void TF_Backup::FormActivate()
{
    setFormFont(this);
    // With the backup tab in front at the start, the restore tab is reached through
    // currentChanged, which clears it.
    cxTab->setCurrentIndex(0);
    progressBar->setValue(0);
    const BackupSettings s = loadBackupSettings();
    tPath->setText(s.path);
    chkAuto->setChecked(s.autoOn);
    chkExit->setChecked(s.exitOn);
    tsj->setValue(s.hours);
    // On a list that is not editable, setCurrentText picks the matching item and does nothing
    // without one. loadBackupSettings returns one of the four listed numbers, so a match exists.
    comDays->setCurrentText(QString::number(s.days));
    chkAutoClick();
}

// Greys out the hours while automatic backup is off. The box keeps its value, and backupPage still
// checks and stores it.
void TF_Backup::chkAutoClick() { tsj->setEnabled(chkAuto->isChecked()); }

// With the help panel open, the first Esc closes the panel and the next one the dialog. While the
// restore tab covers the panel, isVisible is false and Esc closes the dialog at once.
void TF_Backup::escKey()
{
    if (RzPanel_Msg->isVisible())
        RzPanel_Msg->hide();
    else
        reject();
}

void TF_Backup::btnBackClick()
{
    const QString folder = chooseFolder(this, QStringLiteral("选择备份目录"));
    // An empty result keeps the path already typed.
    if (!folder.isEmpty())
        tPath->setText(folder);
}

void TF_Backup::btnRestoreClick()
{
    const QString file = chooseFile(this, QStringLiteral("选择备份文件"), {QStringLiteral("(*.dat)"), QStringLiteral("(*.*)")});
    if (!file.isEmpty())
        tPath1->setText(file);
}

// Shared by the button and okKey. Any tab but the first counts as the restore tab.
void TF_Backup::btnOKClick()
{
    if (cxTab->currentIndex() == 0)
        backupPage();
    else
        restorePage();
}

// Refuses an empty path or a bad hour before anything is stored or copied, so a refused OK leaves
// the settings row as it was.
void TF_Backup::backupPage()
{
    const QString path = tPath->text().trimmed();
    if (path.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("备份路径必须填写！"));
        return;
    }
    // A number typed outside 1 to 24 leaves the box's value at the last good
    // one, which the box no longer shows.
    if (!tsj->hasAcceptableInput()) {
        prompt().information(kCaptionSystem, QStringLiteral("备份间隔只能是1到24小时！"));
        tsj->setFocus();
        tsj->selectAll();
        return;
    }
    progressBar->setValue(20);
    // Stored before the copy, so the settings stay even if the backup fails. The values follow the
    // field order of BackupSettings; hours and days are both int, so swapping them would still
    // compile.
    saveBackupSettings({chkAuto->isChecked(), chkExit->isChecked(), tsj->value(), comDays->currentText().toInt(), path});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The call returns when the backup is finished and is given no progress bar, so the bar goes
    // straight from 20 to 100, or back to 0.
    const BackupResult r = backupToFolder(path);
    QApplication::restoreOverrideCursor();
    switch (r.status) {
    case BackupResult::Done:
        progressBar->setValue(100);
        prompt().information(kCaptionSystem, QStringLiteral("备份完成！"));
        return;
    case BackupResult::NoFolder:
        progressBar->setValue(0);
        prompt().information(kCaptionSystem, QStringLiteral("备份失败，文件夹不存在！"));
        return;
    // Failed ends here; error and detail were filled in by copyDatabaseTo.
    default:
        progressBar->setValue(0);
        showError(ErrorBox::Error, QStringLiteral("备份失败！\r\n\r\n") + r.error, nullptr, r.detail);
        return;
    }
}

// Asks just for a non-empty name; the restore, its progress and its messages are left to
// restoreShown, which gets this tab's bar and the text for a failure.
void TF_Backup::restorePage()
{
    const QString file = tPath1->text().trimmed();
    if (file.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("恢复路径必须填写！"));
        return;
    }
    restoreShown(gZtDbName, file, progressBar1, QStringLiteral("恢复失败，数据库没有改变！"));
}

} // namespace velko
