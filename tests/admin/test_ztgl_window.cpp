// The account-set, backup and clean-up windows driven through their widgets.
#include "admin/backup.h"
#include "qtprint.h"
#include "admin/nzjs.h"
#include "admin/register.h"
#include "admin/sjql.h"
#include "admin/ztgl.h"
#include "admin/ztgl_add.h"
#include "admin/ztgl_backup.h"
#include "core/accountsets.h"
#include "core/apperror.h"
#include "core/backup.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/navigation.h"
#include "fixture.h"
#include "iofaults.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "posting/nzjs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSpinBox>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <optional>
#include <sqlite3.h>

using namespace velko;

// Readable failures.

namespace {

// Runs the tool windows without a modal event loop. SetUp installs a handler that gets each dialog
// the windows would run modally, shows it, lets the test's onDialog work its widgets, hides it and
// hands back its result. File dialogs are answered from m_choose instead and never reach onDialog,
// so onDialog may click a browse button and re-enter the handler. TearDown puts the earlier
// handler back.
class ToolWindowTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        // The handler captures this fixture, so it must not outlive it; the one it replaces is
        // kept for TearDown.
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            opened << d.objectName();
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                d.hide();
                // An empty m_choose stands for the operator cancelling the file dialog.
                if (m_choose.isEmpty())
                    return int(QDialog::Rejected);
                // A folder is chosen by entering it, a file by entering its parent and selecting
                // its name. isDir is true only for a folder that exists, so tests create the
                // folder before they choose it.
                if (QFileInfo(m_choose).isDir()) {
                    fd->setDirectory(m_choose);
                } else {
                    fd->setDirectory(QFileInfo(m_choose).absolutePath());
                    fd->selectFile(QFileInfo(m_choose).fileName());
                }
                m_lastChosen = m_choose;
                return int(QDialog::Accepted);
            }
            // Without an onDialog nothing is pressed, and a fresh QDialog's result is Rejected.
            if (onDialog)
                onDialog(d);
            d.hide();
            // The result is whatever the clicks in onDialog left through accept or reject.
            return d.result();
        });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        // Some tests register the admin forms; clearing the registry keeps them from the next
        // test.
        clearFormRegistry();
        test::BooksTest::TearDown();
    }
    ModalHandler m_old;
    QStringList opened;
    QString m_choose, m_lastChosen;
    // Test bodies assign lambdas that capture locals by reference, so each must be replaced or
    // cleared before a dialog opens after those locals are gone.
    std::function<void(QDialog&)> onDialog;
};

// Follows one new account set from its creation to its backup and restore. The steps depend on
// each other: the added set keeps the focus, the backup is made of it, and that same file is what
// the restore accepts.
TEST_F(ToolWindowTest, NewSetThroughTheWindowThenItsBackupAndRestore)
{
    TF_Ztgl w;
    w.show();
    ASSERT_EQ(w.cxGrid_XtztView->rowCount(), 1);

    // Runs inside the click on btn_Add below. An ASSERT in here leaves only the lambda, not the
    // test, so the checks after the click still run.
    onDialog = [&](QDialog& d) {
        auto* add = qobject_cast<TF_Ztgl_Add*>(&d);
        ASSERT_NE(add, nullptr);
        // An empty name is refused and the dialog stays.
        QTest::mouseClick(add->btnOK, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("帐套名称必须填写！"));
        add->tname->setText(QStringLiteral("分店"));
        add->chkDefault->setChecked(true);
        QTest::mouseClick(add->btnOK, Qt::LeftButton);
    };
    QTest::mouseClick(w.btn_Add, Qt::LeftButton);
    ASSERT_EQ(w.cxGrid_XtztView->rowCount(), 2);
    EXPECT_EQ(w.focusedRow().name, QStringLiteral("分店"));
    EXPECT_TRUE(w.focusedRow().isDefault);

    // The new set's backup into a chosen folder.
    const QString folder = path(QStringLiteral("备份"));
    QDir().mkpath(folder);
    onDialog = [&](QDialog& d) {
        auto* b = qobject_cast<TF_Ztgl_BackUp*>(&d);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->ztname->text(), QStringLiteral("分店"));
        // Set before the click, because btnBack opens the folder dialog during the click and the
        // handler reads m_choose then.
        m_choose = folder;
        QTest::mouseClick(b->btnBack, Qt::LeftButton);
        QTest::keyClick(b, Qt::Key_F5);
    };
    w.btnBackUp->trigger();
    // The name is the set's name followed by the test clock, 2026-06-30 23:58:30, written as
    // 26_06_30_23_58_30.
    const QString file = folder + QStringLiteral("/分店26_06_30_23_58_30.DAT");
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("备份完成！"));
    // Queries the backup file itself, so the check does not rest on the success message alone.
    EXPECT_EQ(test::valueInBackup(file, QStringLiteral("select count(*) from jxc_admin")), QStringLiteral("1"));

    // Restoring it from a text file is refused; from its backup it is done.
    const QString text = path(QStringLiteral("x.DAT"));
    {
        // The block closes the file, so its text is on disk before the restore reads it.
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("not a backup");
    }
    // The bad file goes first, so the good restore also shows that a refusal leaves the set
    // restorable.
    for (const QString& chosen : {text, file}) {
        onDialog = [&](QDialog& d) {
            auto* r = qobject_cast<TF_Ztgl_Restore*>(&d);
            ASSERT_NE(r, nullptr);
            m_choose = chosen;
            QTest::mouseClick(r->btnBack, Qt::LeftButton);
            QTest::mouseClick(r->btnOK, Qt::LeftButton);
        };
        w.btnRestore->trigger();
    }
    // Exactly one refusal among all messages: the text file gave it and the real backup did not.
    EXPECT_TRUE(m_prompt.texts().filter(QStringLiteral("恢复失败，帐套数据没有改变！")).size() == 1);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("恢复完成！"));

    // The set in use goes to the backup window.
    w.cxGrid_XtztView->setCurrentRow(0);
    // The loop's last lambda refers to variables that are gone. With no onDialog, a dialog opened
    // by mistake would only be recorded in opened.
    onDialog = {};
    opened.clear();
    w.btnRestore->trigger();
    EXPECT_TRUE(m_prompt.lastText().startsWith(QStringLiteral("该帐套为当前正在使用帐套")));
    EXPECT_TRUE(opened.isEmpty());
}

// The restore dialog takes a typed path as well as a picked one, and its
// progress bar is labelled for what it shows.
TEST_F(ToolWindowTest, RestoreDialogTakesATypedPathAndLabelsItsProgress)
{
    const ZtRow other = createAccountSet(QStringLiteral("分店"), QString(), false, false);
    const QString file = path(QStringLiteral("bak/fd.DAT"));
    QString why;
    // The backup is made directly, without the backup window, so that only the restore dialog is
    // under test.
    ASSERT_TRUE(copyAccountSetTo(other.dbName, file, &why)) << why.toStdString();
    TF_Ztgl w;
    w.show();
    ASSERT_EQ(w.cxGrid_XtztView->rowCount(), 2);
    w.cxGrid_XtztView->setCurrentRow(1);
    const auto labelsOf = [](QDialog& d) {
        QStringList out;
        for (const QLabel* l : d.findChildren<QLabel*>())
            out << l->text();
        return out;
    };
    QStringList labels;
    onDialog = [&](QDialog& d) {
        auto* r = qobject_cast<TF_Ztgl_Restore*>(&d);
        ASSERT_NE(r, nullptr);
        // Taken before any click, while the dialog still exists; the checks follow once the
        // trigger has returned.
        labels = labelsOf(d);
        r->tPath->setFocus();
        // Typed key by key, with no browse button pressed, so the path reaches btnOK from the edit
        // alone.
        QTest::keyClicks(r->tPath, file);
        QTest::mouseClick(r->btnOK, Qt::LeftButton);
    };
    w.btnRestore->trigger();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("恢复完成！"));
    EXPECT_TRUE(labels.contains(QStringLiteral("恢复进度："))) << labels.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("备份进度：")));

    // Only reads the labels and presses nothing, so this dialog closes without a backup.
    onDialog = [&](QDialog& d) { labels = labelsOf(d); };
    w.btnBackUp->trigger();
    EXPECT_TRUE(labels.contains(QStringLiteral("备份进度：")));
}

// Tries the same row three times: as the set in use it is refused, with No it stays, with Yes it
// goes.
TEST_F(ToolWindowTest, DeletingAskesAndTheSetInUseIsRefused)
{
    const ZtRow other = createAccountSet(QStringLiteral("分店"), QString(), false, false);
    TF_Ztgl w;
    w.show();
    ASSERT_EQ(w.cxGrid_XtztView->rowCount(), 2);
    w.cxGrid_XtztView->setCurrentRow(1);
    // Pointing this global at the second set's database is enough for the window to treat that set
    // as the one in use.
    gZtDbName = other.dbName;
    QTest::mouseClick(w.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该帐套为当前正在使用帐套，不能删除！"));
    gZtDbName = QStringLiteral("jxc.mdb");
    // Answers are queued before the click, since the question is asked and answered while the
    // click is still running.
    m_prompt.answerNo();
    QTest::mouseClick(w.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(w.cxGrid_XtztView->rowCount(), 2);
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(w.cxGrid_XtztView->rowCount(), 1);
}

// One ledger row is the witness throughout: still there after the failed backup, gone after the
// clean-up, and present in the backup file.
TEST_F(ToolWindowTest, CleanUpStopsWhenItsBackupFails)
{
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn) values ('cg','JH1','2026-01-01','G1','001')"));
    // A folder stands where the backup would be written.
    const QString target = programPath(backupFileName(gZtName, now()));
    // The backup is first written under its name plus .part, so a folder of that name makes it
    // fail. The path matches the window's only while the test clock stands still, as the name
    // carries the time.
    QDir().mkpath(target + QStringLiteral(".part"));
    TF_Sjql w;
    w.show();
    m_prompt.answerYes(); // back up first
    QTest::mouseClick(w.btnOK2, Qt::LeftButton);
    EXPECT_TRUE(m_prompt.lastText().startsWith(QStringLiteral("数据库备份失败，数据没有清理！")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("1"));
    // The one queued answer was used by the backup question.
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);

    // With the backup made, the clean-up keeps the master data and empties the ledger.
    QDir(target + QStringLiteral(".part")).removeRecursively();
    // Counted beforehand, so the later check holds whatever number of goods the fixture supplies.
    const QString goods = getSqlValue(QStringLiteral("select count(*) from jxc_goods"));
    m_prompt.answerYes();
    // The second Yes is for the question that follows once the backup has succeeded.
    m_prompt.answerYes();
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("删除完成！"));
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("备份成功！备份文件保存在") + QDir::toNativeSeparators(target)));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goods")), goods);
    // The backup holds the row the books have lost, so it was taken before the deletion.
    EXPECT_EQ(test::valueInBackup(target, QStringLiteral("select count(*) from jxc_goodslist")), QStringLiteral("1"));
}

// Tab 0 saves the settings and backs up, tab 1 restores. The file made by the first half is the
// input of the second.
TEST_F(ToolWindowTest, BackupWindowSavesSettingsBacksUpAndRestoresTheSetInUse)
{
    registerAdminForms();
    const QString folder = path(QStringLiteral("备份"));
    QDir().mkpath(folder);
    TF_Backup w;
    w.show();
    EXPECT_EQ(w.cxTab->currentIndex(), 0);
    w.tPath->clear();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("备份路径必须填写！"));
    m_choose = folder;
    QTest::mouseClick(w.btnBack, Qt::LeftButton);
    w.chkAuto->setChecked(true);
    w.tsj->setValue(24);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("备份完成！"));
    // Saving also updates the global, so the running program has the new setting at once.
    EXPECT_EQ(gBackAuto, QStringLiteral("1"));
    const QString file = folder + QLatin1Char('/') + backupFileName(gZtName, now());
    ASSERT_TRUE(QFile::exists(file));

    // Added after the backup, so its absence after the restore shows that the books really were
    // replaced.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn) values ('cg','JH1','2026-01-01','G1','001')"));
    w.cxTab->setCurrentIndex(1);
    m_choose = file;
    QTest::mouseClick(w.btnRestore, Qt::LeftButton);
    EXPECT_EQ(w.tPath1->text(), file);
    // With the second tab showing, F5 runs the restore.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("恢复完成！"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh='JH1'")), QStringLiteral("0"));

    // The folder gone: said so, and the settings stay saved.
    QDir(folder).removeRecursively();
    w.cxTab->setCurrentIndex(0);
    w.tPath->setText(folder);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("备份失败，文件夹不存在！"));
    // Read from the table, not the widget: 24 is the value given to tsj above.
    EXPECT_EQ(getSqlValue(QStringLiteral("select back_sj from jxc_backup")), QStringLiteral("24"));
}

// A backup the disk or the server's dump fails, and a restore of a file that
// is no backup, go to the error log as the box showed them, with what the
// server's program said, which the box does not show.
TEST_F(ToolWindowTest, BackupWindowFailuresGoToTheErrorLogAsShown)
{
    registerAdminForms();
    const QString folder = path(QStringLiteral("备份"));
    QDir().mkpath(folder);
    // Reads the log afresh at each call, as entries are added between checks. A log that cannot be
    // opened gives an empty string, so the check fails with a plain message.
    const auto errorLog = [] {
        QFile f(errorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    TF_Backup w;
    w.show();
    w.tPath->setText(folder);
    const QByteArray savedPath = qgetenv("PATH");
    const char* said = "pg_dump: error: connection to server failed: FATAL:  sorry, too many clients already";
    {
        // Holds a fault only when the books are in SQLite. It ends with the block, so it covers
        // the backup click and not the restore further down.
        std::optional<test::SqliteIoFault> fault;
        if (test::testOnServer()) {
            // A pg_dump that fails as the real one does when the server turns it away.
            const QString bin = path(QStringLiteral("fakebin"));
            QDir().mkpath(bin);
            QFile f(bin + QStringLiteral("/pg_dump"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The text goes to standard error with exit code 1. It sits between single quotes in
            // the script, so it must not contain one itself.
            f.write(QByteArray("#!/bin/sh\necho '") + said + "' >&2\nexit 1\n");
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // The folder goes ahead of the saved PATH, so pg_dump is found here first while other
            // programs are still found where they were.
            qputenv("PATH", QFile::encodeName(bin) + ':' + savedPath);
        } else {
            // Makes the sync of the .DAT.part file fail, which the backup meets before the file
            // has its final name.
            fault.emplace(QStringList{QStringLiteral(".DAT.part")}, test::SqliteIoFault::Op::Sync, 1, SQLITE_IOERR_FSYNC);
        }
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        qputenv("PATH", savedPath);
    }
    const QString shown = m_prompt.lastText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("备份失败！"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("FATAL"))) << shown.toStdString();
    // The log keeps a message on one line, so the shown text is compared with its line breaks and
    // runs of spaces folded into single spaces.
    EXPECT_TRUE(errorLog().contains(QStringLiteral("[admin] ") + shown.simplified())) << errorLog().toStdString();
    if (test::testOnServer())
        EXPECT_TRUE(errorLog().contains(QStringLiteral("详情: ") + QString::fromUtf8(said).simplified())) << errorLog().toStdString();
    // The failed backup leaves neither a finished file nor a .part file behind.
    EXPECT_TRUE(QDir(folder).isEmpty());

    const QString text = path(QStringLiteral("x.DAT"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a backup");
    }
    w.cxTab->setCurrentIndex(1);
    w.tPath1->setText(text);
    QTest::keyClick(&w, Qt::Key_F5);
    const QString refused = m_prompt.lastText();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("恢复失败，数据库没有改变！"))) << refused.toStdString();
    EXPECT_TRUE(errorLog().contains(QStringLiteral("[admin] ") + refused.simplified())) << errorLog().toStdString();
}

// Before the first backup 数据备份/ is not there yet; an export of this run
// into another folder is where Qt's dialogs open by themselves, yet the
// backup window's folder and file dialogs open in 数据备份/.
TEST_F(ToolWindowTest, TheBackupDialogsOpenFirstInTheBackupFolder)
{
    const QString backups = programPath(QStringLiteral("数据备份"));
    ASSERT_TRUE(QDir(backups).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("导出"))));
    QStandardItemModel m(1, 1);
    m.setData(m.index(0, 0), QStringLiteral("0001"));
    Grid grid;
    grid.setModel(&m);
    // Replaces the fixture's handler for this test; the return value can be dropped because
    // TearDown restores m_old, saved in SetUp.
    setModalHandler([this](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(path(QStringLiteral("导出/清单")));
        return int(QDialog::Accepted);
    });
    ASSERT_EQ(grid.exportToExcel(), path(QStringLiteral("导出/清单.xlsx")));
    // Confirms that Qt's own starting folder is now the export folder. Without this the last check
    // could pass by chance.
    ASSERT_EQ(QFileDialog().directory().absolutePath(), path(QStringLiteral("导出")));

    QStringList dirs;
    setModalHandler([&](QDialog& d) {
        dirs << dynamic_cast<QFileDialog&>(d).directory().absolutePath();
        // Rejecting records the starting folder and picks nothing, so the second dialog is not
        // steered by the first.
        return int(QDialog::Rejected);
    });
    TF_Backup w;
    w.show();
    QTest::mouseClick(w.btnBack, Qt::LeftButton);
    w.cxTab->setCurrentIndex(1);
    QTest::mouseClick(w.btnRestore, Qt::LeftButton);
    EXPECT_EQ(dirs, QStringList({backups, backups}));
}

// Takes one 2025 purchase through a declined closing, a real one, a repeat that is declined, and
// the deletion of the statistics row the closing left.
TEST_F(ToolWindowTest, YearEndClosingWindowBacksUpClosesAndDeletesAStatisticsRow)
{
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,j_yfje) values ('JH1','2025-06-01 10:00:00',1,50)"));
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl) values ('JH1','G1',4)"));
    TF_Nzjs w;
    w.show();
    // The window proposes the last day of the previous year: the test clock is in 2026, so
    // 2025-12-31.
    EXPECT_EQ(w.dateCg->date(), QDate(2025, 12, 31));
    EXPECT_TRUE(w.chkBackup->isChecked());
    EXPECT_EQ(w.ldate->text(), QStringLiteral("将删除： 2025-12-31 及该日期之前的全部数据！"));
    // Declined: nothing happens.
    m_prompt.answerNo();
    QTest::mouseClick(w.btn_OK, Qt::LeftButton);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("1"));

    m_prompt.answerYes();
    QTest::mouseClick(w.btn_OK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("结算完成！"));
    // Searched among all messages, as the completion message comes after this one.
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("备份成功！备份文件保存在：")
                             + QDir::toNativeSeparators(closingBackupPath(now()))));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
    ASSERT_EQ(w.cxGrid1View->rowCount(), 1);
    EXPECT_EQ(w.cxGrid1View->cellText(0, QStringLiteral("nj_xm")), QStringLiteral("采购进货单"));
    EXPECT_TRUE(w.btn_OK->isEnabled());

    // Again at the same date: the re-closing question first.
    m_prompt.answerNo();
    QTest::mouseClick(w.btn_OK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("2025-12-31日期已经结算过了，还要重新结算吗？"));

    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(w.cxGrid1View->rowCount(), 0);
    // The row must be gone from the table too, not only from the grid.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_nj")), QStringLiteral("0"));
}

// A closing date after today is refused before any question, and nothing changes.
TEST_F(ToolWindowTest, YearEndClosingWindowRefusesADateAfterToday)
{
    // Today is 2026-12-18 for this test, so the year's last day is still 13 days ahead.
    const ClockGuard clock(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,j_yfje) values ('JH1','2026-06-01 10:00:00',1,50)"));
    TF_Nzjs w;
    w.show();
    w.dateCg->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(w.btn_OK, Qt::LeftButton);
    // Compares the whole list of messages, so any question asked before the refusal would fail the
    // test.
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("结算日期【2026-12-31】晚于今天（2026-12-18），不能结算！")});
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_nj")), QStringLiteral("0"));
    EXPECT_TRUE(w.btn_OK->isEnabled());
}

} // namespace
