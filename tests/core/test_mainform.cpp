/*
 * Drives the main window, the splash window and the help page installer by calling their handlers
 * directly, then checks widget state, global variables, files and rows read back from the books.
 * No dialog waits for a person: a modal handler plays it and returns its result, while m_prompt
 * supplies the answers and records the texts shown. Settings are mostly changed by SQL behind the
 * window's back, so a test depends on which later call reads them again: loadXtcs, FormActivate or
 * the click itself. Answers, handlers and registered forms must be in place before the call that
 * uses them.
 */
#include "core/mainform.h"
#include "platform/clock.h"

#include "core/backup.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/loading.h"
#include "core/login.h"
#include "core/navigation.h"
#include "core/params.h"
#include "fixture.h"
#include "serverfaults.h"
#include "platform/appdir.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using namespace velko;

namespace {

// Starts each test with an empty log, freshly loaded parameters and cleared closing and open-mode
// globals. These globals outlive a window, so they are cleared on the way out as well.
class MainFormTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below already need open books.
        test::BooksTest::SetUp();
        gClosing.clear();
        gOpenMode.clear();
        execSql(QStringLiteral("delete from jxc_log"));
        loadXtcs();
    }
    void TearDown() override
    {
        // Handlers and registered forms may hold references to local variables of the finished
        // test, so they have to go before anything else could call them.
        setModalHandler({});
        clearFormRegistry();
        gClosing.clear();
        gOpenMode.clear();
        test::BooksTest::TearDown();
    }
    // Leaves exactly one settings row, whatever was there before, and loads the parameters again.
    // hours goes to back_sj, exitOn to back_exit; back_days is fixed at 15 because no test here
    // varies it.
    void setBackupRow(int autoOn, int hours, const QString& folder, int exitOn)
    {
        execSql(QStringLiteral("delete from jxc_backup"));
        execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) "
                               "values (?,?,15,?,?)"),
                {autoOn, hours, folder, exitOn});
        loadXtcs();
    }
    // The highest id comes first, so this is the newest entry.
    QString logText() { return getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc")); }
    // Counts plain files only. A folder that was never created gives 0, so a caller need not check
    // that it exists.
    int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }
    // A second account set with its own operator, listed after the built-in one.
    void addSecondSet()
    {
        // The copy is made before the row is added, so the list of account sets never names books
        // that are not there yet.
        test::copyOpenBooks(QStringLiteral("jxc_100002.mdb"));
        // The account sets are listed in a database of their own, which is open only for this
        // insert.
        openZtDatabase();
        execSqlOn(ztDb(),
                  QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                 "values ('100002','分店帐套',0,0,'','jxc_100002.mdb','')"));
        closeZtDatabase();
    }
};

// Answering yes writes a log row, and without settings also a default backup row and folder. All
// of them must be absent here, and gClosing must stay empty.
TEST_F(MainFormTest, CloseAnsweredNoChangesNothing)
{
    TF_MainForm f;
    // FormClose asks within the call, so the answer has to be set beforehand.
    m_prompt.answerNo();
    EXPECT_FALSE(f.FormClose());
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("是否要退出系统？")));
    EXPECT_EQ(m_prompt.records().back().caption, QStringLiteral("信息提醒"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_backup")), QStringLiteral("0"));
    EXPECT_FALSE(QDir(path(QStringLiteral("数据备份"))).exists());
    EXPECT_TRUE(gClosing.isEmpty());
}

TEST_F(MainFormTest, CloseBacksUpAsConfigured)
{
    struct Case {
        int autoOn, exitOn;
        bool configured; // a row exists
        bool backedUp;
    } cases[] = {
        {0, 0, false, true}, // no settings: defaults written, backup in 数据备份
        {0, 1, true, true},  // backup on exit
        {1, 0, true, false}, // automatic backup only: nothing at exit
        {1, 1, true, true},
    };
    for (const Case& c : cases) {
        // Each pair of flags gets its own folder, for example bk01/ for exit backup only, so the
        // count below cannot pick up a file from an earlier round.
        const QString folder = path(QStringLiteral("bk%1%2/").arg(c.autoOn).arg(c.exitOn));
        if (c.configured) {
            setBackupRow(c.autoOn, 12, folder, c.exitOn);
        } else {
            // Takes away the row left by a configured round, so that FormClose meets books without
            // any backup settings.
            execSql(QStringLiteral("delete from jxc_backup"));
            loadXtcs();
        }
        // A confirmed close leaves "1" here. Without clearing it, the check further down would
        // pass on the value of the round before.
        gClosing.clear();
        TF_MainForm f;
        m_prompt.answerYes();
        ASSERT_TRUE(f.FormClose());
        EXPECT_EQ(logText(), QStringLiteral("退出系统"));
        EXPECT_EQ(gClosing, QStringLiteral("1"));
        // Without a row the backup goes to the default folder under the program folder. The {1, 0}
        // case expects 0 files in bk10/, since back_auto alone does not cause a backup at exit.
        const QString where = c.configured ? folder : path(QStringLiteral("数据备份/"));
        EXPECT_EQ(filesIn(where), c.backedUp ? 1 : 0) << c.autoOn << c.exitOn;
        // The default folder is stored relative to the program folder.
        if (!c.configured)
            EXPECT_EQ(getSqlValue(QStringLiteral("select back_path from jxc_backup")), QStringLiteral("数据备份/"));
    }
}

// With the program folder at out/Debug the close still succeeds, but neither the default row nor
// the default folder appears, unlike the case without settings in the test above.
TEST_F(MainFormTest, CloseFromDevelopmentFolderWritesNoSettings)
{
    const QString dev = path(QStringLiteral("out/Debug"));
    QDir().mkpath(dev);
    setProgramDir(dev);
    TF_MainForm f;
    m_prompt.answerYes();
    EXPECT_TRUE(f.FormClose());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_backup")), QStringLiteral("0"));
    EXPECT_FALSE(QDir(dev + QStringLiteral("/数据备份")).exists());
}

// 退出系统 on a server whose session is gone: the program always leaves. With
// the server there again the next statement connects anew, so the log row
// and the backup are made; with the server down the operator is told that no
// backup was made, and the program leaves all the same.
using MainFormOnServer = test::ServerSessionTest<MainFormTest>;

TEST_F(MainFormOnServer, ExitLeavesWhetherOrNotTheServerIsThere)
{
    for (const bool down : {false, true}) {
        SCOPED_TRACE(down ? "server down" : "session ended");
        const QString folder = path(down ? QStringLiteral("bk-down/") : QStringLiteral("bk-up/"));
        // The settings must be written while the server still answers; from endSession on, the
        // program's own connection is gone.
        setBackupRow(0, 12, folder, 1);
        execSql(QStringLiteral("delete from jxc_log"));
        gClosing.clear();
        m_prompt.clear();
        TF_MainForm f;
        test::ServerDown server;
        if (down)
            server.close();
        // The pid is asked over the program's connection and the session is ended from the other
        // one, so FormClose finds its connection dead at its first statement.
        test::endSession(m_other->db(), getSqlValue(QStringLiteral("select pg_backend_pid()")));
        m_prompt.answerYes();
        EXPECT_TRUE(f.FormClose());
        EXPECT_EQ(gClosing, QStringLiteral("1"));
        EXPECT_EQ(filesIn(folder), down ? 0 : 1);
        if (down)
            EXPECT_EQ(m_prompt.lastText(), QStringLiteral("退出时数据库备份失败！\r\n\r\n无法连接数据库服务器，本次没有备份数据库。"));
        // The server has to be back before the log is counted. The count goes through m_other, so
        // it does not depend on the state in which the program's connection was left.
        server.open();
        EXPECT_EQ(getSqlValueOn(m_other->db(), QStringLiteral("select count(*) from jxc_log where log_note=?"),
                                {QStringLiteral("退出系统")}),
                  down ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST_F(MainFormTest, ActivationShowsPanelOneByParametersAndCaption)
{
    execSql(QStringLiteral("update jxc_company set c_jc=?"), {QStringLiteral("小店")});
    TF_MainForm f;
    // Before the first login.
    EXPECT_EQ(f.windowTitle(), gBrand + QStringLiteral("Velko管理系统 ") + gVersionLabel);

    // Changed in the books only, with no loadXtcs: the checks below hold only if FormActivate
    // reads the parameters itself.
    execSql(QStringLiteral("update jxc_xtcs set cs_cs007=0, cs_cs008=1"));
    // Panel 3 and the two globals are leftovers planted on purpose; activation has to return to
    // panel 1 and empty both.
    f.showPanel(3);
    gClosing = QStringLiteral("1");
    gZdthDjh = QStringLiteral("X");
    f.FormActivate();
    EXPECT_EQ(f.currentPanel(), 1);
    EXPECT_FALSE(f.panel(1)->isHidden());
    EXPECT_TRUE(f.panel(3)->isHidden());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("OstrelVelko管理系统 [小店] ") + gVersionLabel);
    EXPECT_TRUE(gClosing.isEmpty());
    EXPECT_TRUE(gZdthDjh.isEmpty());
    // Purchase orders off: receipt and return; sales orders on: order, sale, return.
    EXPECT_FALSE(f.button(QStringLiteral("btn_Menu1_Btn1"))->isHidden());
    EXPECT_TRUE(f.button(QStringLiteral("btn_Menu1_Btn7"))->isHidden());
    EXPECT_TRUE(f.button(QStringLiteral("btn_Menu2_Btn1"))->isHidden());
    EXPECT_FALSE(f.button(QStringLiteral("btn_Menu2_Btn3"))->isHidden());
    EXPECT_FALSE(f.button(QStringLiteral("btn_Menu2_Btn8"))->isHidden());
    // The placeholder stock rows of the pseudo goods exist for every warehouse.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_ckxx where ck_sn not in "
                                         "(select ck_sn from jxc_kcsp where g_sn='00000000')")),
              QStringLiteral("0"));

    // Switching purchase orders on shows the three-button layout at the next showing.
    execSql(QStringLiteral("update jxc_xtcs set cs_cs007=1"));
    // No activation follows here, so the parameters are loaded by hand. showPanel then lays out
    // the buttons from the loaded values.
    loadXtcs();
    f.showPanel(1);
    EXPECT_TRUE(f.button(QStringLiteral("btn_Menu1_Btn1"))->isHidden());
    EXPECT_TRUE(f.button(QStringLiteral("btn_Menu1_Btn2"))->isHidden());
    for (const char* n : {"btn_Menu1_Btn7", "btn_Menu1_Btn8", "btn_Menu1_Btn9"})
        EXPECT_FALSE(f.button(QString::fromLatin1(n))->isHidden()) << n;
}

// Activation reads the backup row each time and sets the timer from it. The row is therefore
// changed by plain SQL between the activations, without loading anything.
TEST_F(MainFormTest, BackupTimerFollowsSettings)
{
    TF_MainForm f;
    setBackupRow(1, 0, path(QStringLiteral("bk/")), 0);
    f.FormActivate();
    EXPECT_FALSE(f.TimerBackUp->isActive()); // zero hours never fires

    execSql(QStringLiteral("update jxc_backup set back_sj=2"));
    f.FormActivate();
    EXPECT_TRUE(f.TimerBackUp->isActive());
    // back_sj is in hours and the timer in milliseconds: 2 hours give 7200000.
    EXPECT_EQ(f.TimerBackUp->interval(), 2 * 3600000);

    // The automatic backup itself writes into the folder.
    f.TimerBackUpTimer();
    EXPECT_EQ(filesIn(path(QStringLiteral("bk/"))), 1);

    // The backup window reaches the timer through the main window of the run.
    ASSERT_EQ(F_MainForm(), &f);
    // Takes milliseconds, not hours, and acts at once without another activation. The row still
    // says 2 hours, yet the interval is now one.
    F_MainForm()->setBackupInterval(3600000);
    EXPECT_TRUE(f.TimerBackUp->isActive());
    EXPECT_EQ(f.TimerBackUp->interval(), 3600000);

    // A very long interval stays a positive timer.
    execSql(QStringLiteral("update jxc_backup set back_sj=1000"));
    // 1000 hours are 3600000000 ms, above the largest 32-bit int, 2147483647. Wrapped round it
    // would be -694967296, so the conversion has to limit the value; the exact limit is left open
    // here.
    f.FormActivate();
    EXPECT_TRUE(f.TimerBackUp->isActive());
    EXPECT_GT(f.TimerBackUp->interval(), 0);
}

TEST_F(MainFormTest, FirstLoginCancelledEndsAndAcceptedFillsPanes)
{
    TF_MainForm f;
    // The cast holds only while the login is the sole dialog opened in this test. FormActivate is
    // called by hand because the handler stands in for showing the dialog.
    setModalHandler([](QDialog& d) {
        auto& dlg = static_cast<TF_Login&>(d);
        dlg.FormActivate();
        dlg.btnCancelClick();
        return d.result();
    });
    gOperatorName.clear();
    EXPECT_FALSE(f.FormShow());
    // With nobody logged in the pane carries the brand text; after the login below the same pane
    // names the account set.
    EXPECT_EQ(f.RzStatusPane_Rj->text(), gBrand + QStringLiteral("软件"));

    setModalHandler([](QDialog& d) {
        auto& dlg = static_cast<TF_Login&>(d);
        dlg.FormActivate();
        dlg.btnOKClick(); // admin with the empty password
        return d.result();
    });
    EXPECT_TRUE(f.FormShow());
    EXPECT_EQ(f.RzStatusPane_Admin->text(), QStringLiteral("操作员：admin"));
    EXPECT_EQ(f.RzStatusPane_Rj->text(), QStringLiteral("当前帐套:默认帐套"));
    // Only the date is compared, since the time of day after it differs from run to run.
    EXPECT_TRUE(f.RzStatusPane_LoginTime->text().startsWith(QStringLiteral("登录时间:")
                                                            + velko::today().toString(QStringLiteral("yyyy-MM-dd "))));
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_EQ(logText(), QStringLiteral("登录系统"));
}

TEST_F(MainFormTest, CancelledReloginKeepsOperatorSetAndConnection)
{
    addSecondSet();
    TF_MainForm f;
    f.FormActivate();
    // FormShow does not run in this test, so the panes are filled by hand. "first" is no real
    // time, which makes any rewriting of the login time show up below.
    f.RzStatusPane_Admin->setText(QStringLiteral("操作员：admin"));
    f.RzStatusPane_LoginTime->setText(QStringLiteral("登录时间:first"));
    setModalHandler([](QDialog& d) {
        auto& dlg = static_cast<TF_Login&>(d);
        dlg.FormActivate();
        dlg.comZt->setCurrentIndex(1); // the operator looks at the other set, then gives up
        dlg.btnCancelClick();
        return d.result();
    });
    f.btnLoginClick();
    EXPECT_EQ(f.RzStatusPane_Admin->text(), QStringLiteral("操作员：admin"));
    EXPECT_EQ(f.RzStatusPane_Rj->text(), QStringLiteral("当前帐套:默认帐套"));
    // Choosing the other set in the list must not leave the program connected to its books once
    // the login is cancelled.
    EXPECT_TRUE(currentDatabasePath().endsWith(QStringLiteral("/data/jxc.mdb")));
    EXPECT_TRUE(gOpenMode.isEmpty());

    // Logging in to the other set replaces the context; the login time stays.
    setModalHandler([](QDialog& d) {
        auto& dlg = static_cast<TF_Login&>(d);
        dlg.FormActivate();
        dlg.comZt->setCurrentIndex(1);
        dlg.btnOKClick();
        return d.result();
    });
    f.btnLoginClick();
    EXPECT_EQ(f.RzStatusPane_Rj->text(), QStringLiteral("当前帐套:分店帐套"));
    EXPECT_EQ(gZtDbName, QStringLiteral("jxc_100002.mdb"));
    EXPECT_TRUE(currentDatabasePath().endsWith(QStringLiteral("/data/jxc_100002.mdb")));
    EXPECT_EQ(f.RzStatusPane_LoginTime->text(), QStringLiteral("登录时间:first"));
}

TEST_F(MainFormTest, ReturningFromAWindowActivatesAgain)
{
    int opened = 0;
    registerForm(QStringLiteral("TF_Kcdb"), [](QWidget* p) { return new QDialog(p); }, true);
    // While the window is open the parameters change and the placeholder stock rows go.
    setModalHandler([&](QDialog&) {
        ++opened;
        execSql(QStringLiteral("update jxc_xtcs set cs_cs007=1"));
        execSql(QStringLiteral("delete from jxc_kcsp where g_sn='00000000'"));
        gClosing = QStringLiteral("1");
        return int(QDialog::Accepted);
    });
    TF_MainForm f;
    // The parameter must be off beforehand, otherwise finding it on after the return would prove
    // nothing.
    ASSERT_FALSE(isParaOn(gCsCs007));
    f.showPanel(3);
    // The handler changes the books while the window counts as open. Everything checked next
    // therefore comes from the activation that navClick performs afterwards.
    f.navClick(QStringLiteral("btn_Menu3_Btn1"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.currentPanel(), 1);
    EXPECT_TRUE(isParaOn(gCsCs007));
    EXPECT_FALSE(f.button(QStringLiteral("btn_Menu1_Btn7"))->isHidden());
    EXPECT_TRUE(f.button(QStringLiteral("btn_Menu1_Btn1"))->isHidden());
    EXPECT_TRUE(gClosing.isEmpty());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_ckxx where ck_sn not in "
                                         "(select ck_sn from jxc_kcsp where g_sn='00000000')")),
              QStringLiteral("0"));
    // The count above is also 0 when there are no warehouses, so at least one has to exist for it
    // to mean something.
    EXPECT_NE(getSqlValue(QStringLiteral("select count(*) from jxc_ckxx")), QStringLiteral("0"));
    // A refusal opens nothing and leaves the panel.
    execSql(QStringLiteral("update jxc_role set kcgl=? where r_sn='100001'"), {QString(60, QLatin1Char('0'))});
    f.showPanel(3);
    f.navClick(QStringLiteral("btn_Menu3_Btn1"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.currentPanel(), 3);
}

TEST_F(MainFormTest, TipAndRemindersOpenOnceWhenSwitchedOn)
{
    QStringList opened;
    for (const char* key : {"TF_Mryt", "TF_Sjtx"}) {
        const QString k = QString::fromLatin1(key);
        registerForm(k,
                     [k](QWidget* p) {
                         auto* d = new QDialog(p);
                         d->setObjectName(k);
                         return d;
                     },
                     false);
    }
    setModalHandler([&](QDialog& d) {
        opened << d.objectName();
        return int(QDialog::Accepted);
    });
    TF_MainForm f;
    // The switches come in two spellings: "True" and "1" both count as on, "False" and "0" as off.
    // They are set after the window is built, since Timer1Timer reads them when it runs.
    gCsMryt = QStringLiteral("True");
    gCsTx = QStringLiteral("False");
    f.Timer1Timer();
    EXPECT_EQ(opened, QStringList{QStringLiteral("TF_Mryt")});
    opened.clear();
    gCsMryt = QStringLiteral("0");
    gCsTx = QStringLiteral("1");
    f.Timer1Timer();
    EXPECT_EQ(opened, QStringList{QStringLiteral("TF_Sjtx")});
}

// Needs no books. Activation shows the first message, two ticks show the others and the third tick
// accepts; the ticks are called directly instead of waiting a second for each.
TEST(LoadingTest, ThreeMessagesThenCloses)
{
    TF_Loading splash;
    splash.FormActivate();
    EXPECT_EQ(splash.windowTitle(), gBrand + QStringLiteral("Velko管理系统"));
    EXPECT_EQ(splash.lMsg->text(), QStringLiteral("正在装载系统......"));
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    splash.Timer1Timer();
    EXPECT_EQ(splash.lMsg->text(), QStringLiteral("正在设置环境参数......"));
    splash.Timer1Timer();
    EXPECT_EQ(splash.lMsg->text(), QStringLiteral("系统即将启动......"));
    // 0 is also QDialog::Rejected, the value a dialog holds before it finishes, so the last
    // message alone has not closed it.
    EXPECT_EQ(splash.result(), 0);
    splash.Timer1Timer();
    EXPECT_EQ(splash.result(), int(QDialog::Accepted));
    EXPECT_FALSE(splash.Timer1->isActive());
}

TEST_F(MainFormTest, HelpPagesAreInstalledOnce)
{
    ensureHelpPages();
    for (const char* f : {"readme.htm", "readme2.htm"}) {
        QFile file(path(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f;
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Velko管理系统"))) << f;
    }
    // An edited page is not overwritten.
    QFile edited(path(QStringLiteral("readme.htm")));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("own");
    // Closing writes the text out before the pages are installed again, and the same QFile can
    // only be reopened once it is closed.
    edited.close();
    ensureHelpPages();
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), QByteArray("own"));
}

} // namespace

// The administrator's role is taken from the operator on another PC: from the
// next activation of the main window the buttons, the administrator's
// functions and the derived rights go by the new role; given back, they return.
TEST_F(MainFormTest, ARoleChangedOnAnotherPcHoldsFromTheNextActivation)
{
    // One string of sixty zeros fills all nine rights columns of the new role, so it grants
    // nothing.
    const QString none(60, QLatin1Char('0'));
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('100002','录入员',?,?,?,?,?,?,?,?,?)"),
            {none, none, none, none, none, none, none, none, none});
    QStringList opened;
    for (const char* key : {"TF_Cgjh", "TF_Role"})
        registerForm(QString::fromLatin1(key), [&opened, key](QWidget* p) {
            opened << QString::fromLatin1(key);
            return new QDialog(p);
        }, false);
    setModalHandler([](QDialog&) { return int(QDialog::Accepted); });
    TF_MainForm f;
    f.FormActivate();
    // Shows that the right is there at the start, so that losing it below is due to the changed
    // role.
    ASSERT_TRUE(gCanSeeCbj);

    struct Case {
        const char* button;
        const char* refusal;
    } cases[] = {
        {"btn_Menu1_Btn1", "您没有权限进行采购进货！\r\n\r\n或者没有可用的仓库。"},
        {"btn_Menu6_Btn7", "只有系统管理员才能使用此功能！"},
    };
    // Writes over a second connection that lasts only for this call, so the program's loaded role
    // and rights stay as they were until it reads the books again.
    auto setRole = [](const char* role) {
        test::OtherPc other;
        execSqlOn(other.db(), QStringLiteral("update jxc_admin set r_sn=? where a_sn='100001'"),
                  {QString::fromLatin1(role)});
    };
    setRole("100002");
    // Still sitting in the main window: the administrator's button asks the books at the click.
    m_prompt.clear();
    f.navClick(QStringLiteral("btn_Menu6_Btn7"));
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("只有系统管理员才能使用此功能！")));
    f.FormActivate();
    EXPECT_EQ(gRoleSn, QStringLiteral("100002"));
    EXPECT_FALSE(gCanSeeCbj);
    for (const Case& c : cases) {
        m_prompt.clear();
        f.navClick(QString::fromLatin1(c.button));
        EXPECT_TRUE(m_prompt.saw(QString::fromUtf8(c.refusal))) << c.button;
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();

    setRole("100001");
    f.FormActivate();
    EXPECT_TRUE(gCanSeeCbj);
    for (const Case& c : cases) {
        m_prompt.clear();
        f.navClick(QString::fromLatin1(c.button));
        EXPECT_FALSE(m_prompt.saw(QString::fromUtf8(c.refusal))) << c.button;
    }
    // One entry for each button in the order of the cases: the refused clicks before added
    // nothing, and each permitted click opened its window once.
    EXPECT_EQ(opened, QStringList({"TF_Cgjh", "TF_Role"}));
}
