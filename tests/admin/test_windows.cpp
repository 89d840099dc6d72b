// The administration windows driven through their widgets from the main
// window along the main path.
#include "admin/admin.h"
#include "admin/bqjl.h"
#include "admin/mryt.h"
#include "admin/register.h"
#include "admin/role.h"
#include "admin/sjtx.h"
#include "admin/viewlog.h"
#include "admin/xtcs.h"
#include "admin/xtwh.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/login.h"
#include "core/mainform.h"
#include "core/navigation.h"
#include "core/params.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/clock.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace velko;
using namespace velko::test;

namespace {

// Types any text, one key event per character (QTest's key clicks take ASCII only).
void typeText(QWidget* w, const QString& text)
{
    // The key code is 0, so a widget has only the event's text to act on, and keys such as F5 have
    // to go through QTest instead. sendEvent delivers at once, so the text is in the widget when
    // the call returns. A QChar is one UTF-16 unit: "张三" makes two presses and two releases.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Each modal dialog is handed to the next step of the script, shown first
// so that it sets itself up as an opening does.
class AdminWindowTest : public BooksTest {
protected:
    using Step = std::function<void(QDialog&)>;
    // The base fixture comes first because loadXtcs reads its parameters from the books that are
    // then open. The form registry is emptied before the user administration forms are registered,
    // so nothing from an earlier test stays in it.
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        clearFormRegistry();
        registerUserAdminForms();
        // This handler takes the place of a modal loop: the dialog is shown, the next queued step
        // drives it, and its result goes back to the code that opened it. When a step opens a
        // further dialog, the handler is entered again before the outer step has returned.
        setModalHandler([this](QDialog& d) {
            // A dialog with no step waiting fails the test and counts as rejected, so the code
            // that opened it carries on instead of waiting for input.
            if (m_steps.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            // The step leaves the queue before it runs. A nested dialog enters this handler from
            // inside s(d) and must find its own step at the front, not the one already running.
            Step s = m_steps.front();
            m_steps.pop_front();
            // Names are noted on opening, so an outer dialog stands before the ones opened from
            // it.
            m_seen << d.objectName();
            d.show();
            s(d);
            // A step may simply return after its checks. Its dialog is then rejected here, while a
            // dialog the step closed itself keeps the result it closed with.
            if (d.isVisible())
                d.reject();
            return d.result();
        });
    }
    // The modal handler holds this fixture's pointer and the output hook may hold references to a
    // test's locals, so both are dropped before the books are taken down.
    void TearDown() override
    {
        setModalHandler({});
        report::Report::setOutputHook({});
        clearFormRegistry();
        // A step left in the queue means that a dialog the test counted on did not open.
        EXPECT_TRUE(m_steps.empty());
        BooksTest::TearDown();
    }
    // Steps run first in, first out. A step for a nested dialog must be queued before the click
    // that opens it, since that click returns only when the nested dialog is done. It joins the
    // back of the queue, so no step for a later dialog may be waiting at that moment.
    void then(Step s) { m_steps.push_back(std::move(s)); }
    // A role of its own for the logged-in operator, with these strings, in
    // the books as well: the administrator's functions read it from there.
    void loginWithRole(const QString& qtcz)
    {
        // The six other groups are strings of sixty ones, so only the qtcz string passed in
        // decides what this role may not do.
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                               "values ('100009','全权',?,?,?,?,?,?,?)"),
                {QString(60, '1'), QString(60, '1'), QString(60, '1'), QString(60, '1'), QString(60, '1'),
                 QString(60, '1'), qtcz});
        // The operator's row and gRoleSn are changed together, so that the books and the running
        // session name the same role.
        execSql(QStringLiteral("update jxc_admin set r_sn='100009' where a_sn=?"), {gOperatorSn});
        gRoleSn = QStringLiteral("100009");
    }
    std::deque<Step> m_steps;
    QStringList m_seen;
};

// Everything between the opening and the Escape happens inside one list dialog, so each block
// builds on the operators left by the block before it.
TEST_F(AdminWindowTest, OperatorsAddedModifiedCopiedAndPastedThroughTheList)
{
    TF_MainForm main;
    then([&](QDialog& d) {
        auto& list = dynamic_cast<TF_Admin&>(d);
        EXPECT_EQ(list.grid()->rowCount(), 1);
        then([&](QDialog& add) {
            auto& card = dynamic_cast<TF_Admin_Card&>(add);
            EXPECT_EQ(card.comRole->currentText(), QStringLiteral("系统管理员"));
            // The two passwords differ on purpose. F5 tries to save, the prompt reports the
            // mismatch, and the card has to stay open with its input for another try.
            typeText(card.tname, QStringLiteral("张三"));
            typeText(card.tpwd, QStringLiteral("k(1)"));
            typeText(card.tpwd1, QStringLiteral("k(2)"));
            QTest::keyClick(card.tpwd1, Qt::Key_F5);
            EXPECT_EQ(m_prompt.lastText(), QStringLiteral("两次密码输入不一致！"));
            EXPECT_TRUE(card.isVisible());
            // Typing adds to what is in the box. Without the clear the box would hold "k(2)k(1)"
            // and the passwords would differ again.
            card.tpwd1->clear();
            typeText(card.tpwd1, QStringLiteral("k(1)"));
            // The second save goes through the button, so the key and the button are both covered.
            QTest::mouseClick(card.btnSave, Qt::LeftButton);
        });
        // The click returns only after the step above has saved the card and it has closed, so the
        // checks that follow see the refreshed list with the new operator as its current row.
        QTest::mouseClick(list.button(QStringLiteral("add")), Qt::LeftButton);
        EXPECT_EQ(list.grid()->rowCount(), 2);
        EXPECT_EQ(list.currentText(QStringLiteral("a_name")), QStringLiteral("张三"));
        EXPECT_TRUE(checkOperatorPassword(QStringLiteral("张三"), QStringLiteral("k(1)")));

        // Modify: the password boxes start empty; the built-in operator's role box is off.
        then([&](QDialog& modi) {
            auto& card = dynamic_cast<TF_Admin_Card&>(modi);
            EXPECT_EQ(card.objectName(), QStringLiteral("TF_Admin_Modi"));
            EXPECT_EQ(card.tname->text(), QStringLiteral("张三"));
            EXPECT_TRUE(card.tpwd->text().isEmpty());
            EXPECT_TRUE(card.comRole->isEnabled());
            // Only the name changes, and the password boxes stay empty. The check after the dialog
            // shows that empty boxes keep the stored password: 李四 still logs in with k(1).
            card.tname->setText(QStringLiteral("李四"));
            QTest::keyClick(card.tname, Qt::Key_F5);
        });
        list.runAction(QStringLiteral("modi"));
        EXPECT_TRUE(checkOperatorPassword(QStringLiteral("李四"), QStringLiteral("k(1)")));
        // Neither adding an operator nor renaming one has altered the names kept with warehouse
        // 100001.
        EXPECT_EQ(getSqlValue(QStringLiteral("select ck_aname from jxc_ckxx where ck_sn='100001'")),
                  QStringLiteral("admin,"));

        // Paste is offered only after a copy.
        emit list.grid()->contextMenuRequested(QPoint(20, 20));
        EXPECT_FALSE(list.menuAction(QStringLiteral("paste"))->isEnabled());
        list.popup()->hide();
        list.menuAction(QStringLiteral("copy"))->trigger();
        EXPECT_TRUE(list.hasCopy());
        emit list.grid()->contextMenuRequested(QPoint(20, 20));
        EXPECT_TRUE(list.menuAction(QStringLiteral("paste"))->isEnabled());
        list.popup()->hide();
        list.menuAction(QStringLiteral("paste"))->trigger();
        EXPECT_EQ(list.grid()->rowCount(), 3);
        // The copy's name is built from 复制, the source's name and a number, here 100003, which
        // keeps it apart from the source. The paste opens no card, as the list of seen dialogs at
        // the end confirms.
        EXPECT_EQ(list.currentText(QStringLiteral("a_name")), QStringLiteral("复制 李四100003"));

        // The row with code 100001 is the built-in operator. The step for it only looks at the
        // boxes, so the handler rejects the card and nothing is saved.
        list.locateRow(QStringLiteral("a_sn"), QStringLiteral("100001"));
        then([&](QDialog& modi) {
            auto& card = dynamic_cast<TF_Admin_Card&>(modi);
            EXPECT_FALSE(card.comRole->isEnabled());
            EXPECT_FALSE(card.chkJy->isEnabled());
        });
        list.runAction(QStringLiteral("modi"));
        // The search takes name or code.
        typeText(list.searchEdit(), QStringLiteral("10000"));
        // Three hits prove the match on the code: the name 李四 has no digits in it, yet its row is
        // found by 10000.
        QTest::keyClick(list.searchEdit(), Qt::Key_F2);
        EXPECT_EQ(list.grid()->rowCount(), 3);
        list.searchEdit()->setText(QStringLiteral("李四"));
        QTest::mouseClick(list.searchButton(), Qt::LeftButton);
        // Searching by name finds 李四 and its copy 复制 李四100003, two of the three rows.
        EXPECT_EQ(list.grid()->rowCount(), 2);
        QTest::keyClick(&list, Qt::Key_Escape);
    });
    main.navClick(QStringLiteral("btn_Menu6_Btn6"));
    // The two modify entries are the rename and the look at the built-in operator.
    EXPECT_EQ(m_seen, (QStringList{"TF_Admin", "TF_Admin_Add", "TF_Admin_Modi", "TF_Admin_Modi"}));
}

TEST_F(AdminWindowTest, RoleEditorStartsAllTickedAndSavesTheTickedNodes)
{
    TF_MainForm main;
    then([&](QDialog& d) {
        auto& list = dynamic_cast<TF_Role&>(d);
        then([&](QDialog& e) {
            auto& ed = dynamic_cast<TF_Role_Add&>(e);
            // The list sets gOpenMode for as long as the editor is open. It must be empty again
            // afterwards, which is checked once the click on add has returned.
            EXPECT_EQ(gOpenMode, QStringLiteral("add"));
            EXPECT_TRUE(ed.chkSele->isChecked());
            // The assertion ends this step at once if the count is wrong, because the lines after
            // it index into the tree and would follow a null item.
            ASSERT_EQ(ed.chkTree->topLevelItemCount(), 5);
            EXPECT_EQ(ed.chkTree->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);
            // The select-all box starts ticked, so one click clears every node. The single tick
            // set next is then the only one in the tree.
            QTest::mouseClick(ed.chkSele, Qt::LeftButton); // everything off
            ed.chkTree->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
            // The group's own state follows its children: one ticked child among unticked ones
            // leaves the parent partly checked.
            EXPECT_EQ(ed.chkTree->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
            typeText(ed.tname, QStringLiteral("审核员"));
            QTest::keyClick(ed.tname, Qt::Key_F5);
        });
        QTest::mouseClick(list.button(QStringLiteral("add")), Qt::LeftButton);
        EXPECT_TRUE(gOpenMode.isEmpty());
        // Each child's position in the group is its position in the string. Child 1 of the first
        // group is ticked, so the string is 0, then 1, then eighteen zeros, twenty characters in
        // all.
        EXPECT_EQ(getSqlValue(QStringLiteral("select cggl from jxc_role where r_name='审核员'")),
                  QStringLiteral("01") + QString(18, '0'));
        // Reopened, it shows that one node ticked.
        then([&](QDialog& e) {
            auto& ed = dynamic_cast<TF_Role_Add&>(e);
            EXPECT_EQ(ed.tname->text(), QStringLiteral("审核员"));
            EXPECT_FALSE(ed.chkSele->isChecked());
            // Counting over all five groups shows that the saved strings of the other groups came
            // back empty too, not just that the one node is ticked.
            int ticked = 0;
            for (int g = 0; g < ed.chkTree->topLevelItemCount(); ++g)
                for (int i = 0; i < ed.chkTree->topLevelItem(g)->childCount(); ++i)
                    ticked += ed.chkTree->topLevelItem(g)->child(i)->checkState(0) == Qt::Checked;
            EXPECT_EQ(ticked, 1);
            EXPECT_EQ(ed.chkTree->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);
        });
        list.runAction(QStringLiteral("modi"));
        // For role 100001 the list answers with a message. No step is queued here, so an editor
        // that opened all the same would fail the test in the modal handler.
        list.locateRow(QStringLiteral("r_sn"), QStringLiteral("100001"));
        list.runAction(QStringLiteral("modi"));
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("系统管理员不能修改！"));
    });
    main.navClick(QStringLiteral("btn_Menu6_Btn7"));
    EXPECT_EQ(m_seen, (QStringList{"TF_Role", "TF_Role_Add", "TF_Role_Add"}));
}

TEST_F(AdminWindowTest, SettingsCoupleTheBindingBoxesClampAndRestoreDefaults)
{
    TF_MainForm main;
    then([&](QDialog& d) {
        auto& w = dynamic_cast<TF_Xtcs&>(d);
        EXPECT_EQ(w.tabs->currentIndex(), 0);
        EXPECT_FALSE(w.control(QStringLiteral("cs_dbdj"))->isVisible());
        // The two boxes are bound one way each: ticking shtc ticks cgyh, and unticking cgyh
        // unticks shtc. So shtc cannot stay on while cgyh is off.
        QCheckBox* shtc = w.check(QStringLiteral("cs_shtc"));
        QCheckBox* cgyh = w.check(QStringLiteral("cs_cgyh"));
        w.tabs->setCurrentIndex(1);
        // On the boxes' indicators: the captions are narrower than their cells.
        QTest::mouseClick(shtc, Qt::LeftButton, {}, QPoint(8, shtc->height() / 2));
        EXPECT_TRUE(cgyh->isChecked());
        QTest::mouseClick(cgyh, Qt::LeftButton, {}, QPoint(8, cgyh->height() / 2));
        EXPECT_FALSE(shtc->isChecked());
        auto* xsws = qobject_cast<QSpinBox*>(w.control(QStringLiteral("cs_xsws")));
        // Nine lies above the highest value that is kept, which is 8. The checks after the save
        // expect 8 both in the box and in gCsXsws.
        xsws->setValue(9);
        qobject_cast<QComboBox*>(w.control(QStringLiteral("cs_cs031")))->setCurrentIndex(3);
        // An empty company short name blocks the save. The window must stay open with its other
        // changes, since the second OK saves them without their being entered again.
        w.tjc->clear();
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("公司信息必须填写！"));
        EXPECT_TRUE(w.isVisible());
        w.tjc->setText(QStringLiteral("简称"));
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        EXPECT_EQ(xsws->value(), 8);
        EXPECT_FALSE(w.isVisible());
    });
    main.navClick(QStringLiteral("btn_Menu6_Btn5"));
    // The globals already hold the saved values although the test does not call loadXtcs again, so
    // saving the window refreshes them itself.
    EXPECT_EQ(gCsXsws, 8);
    EXPECT_EQ(gCJc, QStringLiteral("简称"));

    then([&](QDialog& d) {
        auto& w = dynamic_cast<TF_Xtcs&>(d);
        // A newly opened window shows index 3, which the first one saved.
        EXPECT_EQ(qobject_cast<QComboBox*>(w.control(QStringLiteral("cs_cs031")))->currentIndex(), 3);
        // The answer is set before the click because the question comes up while the click is
        // still being handled.
        m_prompt.answerYes();
        QTest::mouseClick(w.btnDefault, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("默认系统设置已恢复！"));
        EXPECT_EQ(w.tabs->currentIndex(), 1);
        EXPECT_EQ(qobject_cast<QComboBox*>(w.control(QStringLiteral("cs_cgdj")))->currentText(),
                  QStringLiteral("预设进价"));
        EXPECT_TRUE(w.check(QStringLiteral("cs_tx"))->isChecked());
        EXPECT_FALSE(w.check(QStringLiteral("cs_mryt"))->isChecked());
        EXPECT_EQ(qobject_cast<QLineEdit*>(w.control(QStringLiteral("cs_hbfh")))->text(), QStringLiteral("￥"));
        // Restoring the defaults touches the settings but not the company data: the short name
        // entered earlier is still there.
        EXPECT_EQ(w.tjc->text(), QStringLiteral("简称"));
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    main.navClick(QStringLiteral("btn_Menu6_Btn5"));
    // The window was left with Escape and without OK, yet the value is back from 8 to 2. Restoring
    // the defaults therefore stores them at once, and Escape does not undo it.
    EXPECT_EQ(gCsXsws, 2);
}

TEST_F(AdminWindowTest, MaintenanceButtonsCheckTheirOwnRightsAndTheLogViewerClears)
{
    // Every right but 清除日志 and 条码打印, in a role that is not the administrator's.
    QString qtcz(60, '1');
    // Positions count from zero, so these two lines switch off the eleventh and the fourteenth
    // character of the string.
    qtcz[10] = '0';
    qtcz[13] = '0';
    loginWithRole(qtcz);
    // With the log emptied first, the row inserted next is the only one, and the viewer's row
    // counts below can be exact.
    execSql(QStringLiteral("delete from jxc_log"));
    // The row carries the date that today() gives, so the viewer's 今天 period must include it.
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?, 'admin', '登录系统')"),
            {today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:00:00")});
    TF_MainForm main;
    then([&](QDialog& d) {
        auto& w = dynamic_cast<TF_Xtwh&>(d);
        // This role holds nearly every right and is still refused, because these two buttons ask
        // for the administrator's role and not for a right in the string.
        QTest::mouseClick(w.btn_Menu6_BtnD, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("只有系统管理员才能使用此功能！"));
        QTest::mouseClick(w.btn_Menu6_BtnF, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("只有系统管理员才能使用此功能！"));
        QTest::mouseClick(w.btn_Menu6_BtnB, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您没有权限进行条码打印！"));
        QTest::mouseClick(w.btn_Menu6_Btn9, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("“报表设计”功能暂未开放，敬请期待！"));
        // The viewer's step is queued inside the outer step, ahead of the click that opens the
        // viewer further down.
        then([&](QDialog& l) {
            auto& log = dynamic_cast<TF_ViewLog&>(l);
            EXPECT_FALSE(log.btn_Dele->isVisible());
            EXPECT_EQ(log.grid()->rowCount(), 1);
            // The box drops the apostrophe as it is typed, so 无此'内容 becomes 无此内容 and no quote
            // character reaches the search.
            typeText(log.tname, QStringLiteral("无此'内容"));
            EXPECT_EQ(log.tname->text(), QStringLiteral("无此内容"));
            QTest::keyClick(log.tname, Qt::Key_F2);
            EXPECT_EQ(log.grid()->rowCount(), 0);
            log.tname->clear();
            // The box is emptied first, so that the period alone decides. Today's row is then
            // found again.
            log.period.menu->actions().constFirst()->trigger(); // 今天
            EXPECT_EQ(log.grid()->rowCount(), 1);
            QTest::keyClick(&log, Qt::Key_Escape);
        });
        QTest::mouseClick(w.btn_Menu6_BtnG, Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    main.navClick(QStringLiteral("btn_Menu6_BtnD"));
    EXPECT_EQ(m_seen, (QStringList{"TF_Xtwh", "TF_ViewLog"}));

    // With 清除日志 the button shows and clears the whole log.
    execSql(QStringLiteral("update jxc_admin set r_sn='100001' where a_sn=?"), {gOperatorSn});
    // The role is switched back in the books and in the session before the viewer is made, so the
    // viewer opens with the administrator's rights.
    gRoleSn = QStringLiteral("100001");
    TF_ViewLog log;
    then([&](QDialog& l) {
        auto& v = dynamic_cast<TF_ViewLog&>(l);
        EXPECT_TRUE(v.btn_Dele->isVisible());
        m_prompt.answerYes();
        QTest::mouseClick(v.btn_Dele, Qt::LeftButton);
        EXPECT_EQ(v.grid()->rowCount(), 0);
    });
    runModal(log);
    // The count in the books is zero as well, so clearing the log leaves no entry of its own
    // behind.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));

    // Without 查看日志 the viewer does not open.
    execSql(QStringLiteral("update jxc_role set qtcz=? where r_sn='100009'"), {QString(60, '0')});
    // Only gRoleSn changes here, while the operator's row in the books still names role 100001.
    // The refusal that follows shows that this right is looked up through gRoleSn.
    gRoleSn = QStringLiteral("100009");
    TF_Xtwh w;
    // No step is queued for a viewer, so one that opened despite the refusal would be reported as
    // unexpected.
    then([&](QDialog& d) { QTest::mouseClick(static_cast<TF_Xtwh&>(d).btn_Menu6_BtnG, Qt::LeftButton); });
    runModal(w);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您没有权限进行查看日志！"));
}

TEST_F(AdminWindowTest, StartUpOpensTheTipAndTheRemindersOnlyWithTheirParameters)
{
    execSql(QStringLiteral("update jxc_xtcs set cs_mryt=1,cs_tx=1"));
    // The figures are chosen so that the choice of warehouse matters. In total 螺丝刀 has 12 against
    // a minimum of 10 and 扳手 has 3 against 10, so one is short. Warehouse 100001 holds 6 and 3,
    // both short. Warehouse 100002 holds 6 of 螺丝刀, so one is short there.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_zdkc,g_jy,dw_name) values "
                           "('10000001','螺丝刀','LSD',12,10,0,'把'),('10000002','扳手','BS',3,10,0,'把')"));
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100002','二号库','')"));
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',6),"
                           "('10000001','100002',6),('10000002','100001',3)"));
    // SetUp loaded the parameters before the updates above, so they are read again. Otherwise the
    // main form would work with the old switches.
    loadXtcs();
    report::installReportTemplates();
    const QStringList ids = queryRows(QStringLiteral("select id from jxc_mryt order by id")).split('\n');
    QString printed;
    // The hook keeps the report's text in a local variable, which lets the step for the reminders
    // read what its print button produced.
    report::Report::setOutputHook([&](const report::Report& r, report::OutputKind) {
        printed = r.text();
        return true;
    });
    TF_MainForm main;
    // Both steps are queued before the timer runs, in the order the windows open: first the tip,
    // then the reminders.
    then([&](QDialog& d) {
        auto& t = dynamic_cast<TF_Mryt&>(d);
        EXPECT_EQ(t.shownId(), ids[1].toLongLong());
        EXPECT_FALSE(t.lTip->text().isEmpty());
        // The window opens on the second tip. Going back twice passes the first and wraps round to
        // the last, and going forward from there wraps to the first.
        QTest::mouseClick(t.btnPrior, Qt::LeftButton);
        QTest::mouseClick(t.btnPrior, Qt::LeftButton);
        EXPECT_EQ(t.shownId(), ids.last().toLongLong());
        QTest::mouseClick(t.btnNext, Qt::LeftButton);
        EXPECT_EQ(t.shownId(), ids.first().toLongLong());
        // This click turns the box off, and the 0 read from jxc_txdisp at the end shows that the
        // choice was stored.
        QTest::mouseClick(t.chkShow, Qt::LeftButton);
        QTest::mouseClick(t.btnExit, Qt::LeftButton);
    });
    then([&](QDialog& d) {
        auto& s = dynamic_cast<TF_Sjtx&>(d);
        EXPECT_EQ(s.comCk->itemText(0), QStringLiteral("所有仓库"));
        EXPECT_EQ(s.dataSet().rowCount(), 1);
        EXPECT_EQ(s.lCount->text(), QStringLiteral("库存提醒：1 条"));
        s.comCk->setCurrentIndex(s.comCk->findText(QStringLiteral("主仓库")));
        EXPECT_EQ(s.dataSet().rowCount(), 2);
        s.comCk->setCurrentIndex(s.comCk->findText(QStringLiteral("二号库")));
        EXPECT_EQ(s.dataSet().rowCount(), 1);
        EXPECT_EQ(s.lCount->text(), QStringLiteral("库存提醒：1 条")); // set at the opening only
        // The print follows the warehouse chosen at that moment, so 二号库 and its one short item
        // must appear in the text.
        QTest::mouseClick(s.btnPrin, Qt::LeftButton);
        EXPECT_TRUE(printed.contains(QStringLiteral("库存报警商品"))) << m_prompt.texts().join('|').toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("二号库")));
        EXPECT_TRUE(printed.contains(QStringLiteral("螺丝刀")));
        // The file dialog runs through the same handler. The queue is empty by now, so this step
        // is the next one taken.
        then([&](QDialog& f) {
            auto& fd = dynamic_cast<QFileDialog&>(f);
            fd.selectFile(path(QStringLiteral("alarm.xlsx")));
            // QFileDialog declares accept as protected, while QDialog has it public. Calling it
            // through the base reference is allowed and still runs the file dialog's own version.
            static_cast<QDialog&>(fd).accept();
        });
        // The method is called directly because it returns the path it wrote to, which a click on
        // a button could not give back.
        EXPECT_EQ(s.btnExportClick(), path(QStringLiteral("alarm.xlsx")));
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("alarm.xlsx"))));
        // The export says where it wrote; nothing else was told.
        EXPECT_EQ(m_prompt.texts().size(), 1);
        EXPECT_TRUE(m_prompt.lastText().contains(QDir::toNativeSeparators(path(QStringLiteral("alarm.xlsx")))));
        // The message about the export is removed here, so the empty list expected at the end of
        // the test speaks for the second start alone.
        m_prompt.clear();
        QTest::keyClick(&s, Qt::Key_Escape);
    });
    // The timer's method is called by hand, so the test does not have to wait for the timer to
    // fire.
    main.Timer1Timer();
    EXPECT_EQ(m_seen, (QStringList{"TF_Mryt", "TF_Sjtx", "QFileDialog"}));
    EXPECT_EQ(getSqlValue(QStringLiteral("select t_mryt from jxc_txdisp")), QStringLiteral("0"));

    // No tip in the table: the tip window is not made, the reminders still open.
    execSql(QStringLiteral("delete from jxc_mryt"));
    // If the tip window did open, it would take this step and fail on the name. The step closes
    // nothing itself and leaves that to the handler.
    then([&](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("TF_Sjtx")); });
    main.Timer1Timer();
    EXPECT_EQ(m_prompt.texts(), QStringList{});
}

TEST_F(AdminWindowTest, NotepadFromTheTopBarKeepsItsFormattingAndStoresNoContentWhenEmptied)
{
    TF_MainForm main;
    then([&](QDialog& d) {
        auto& n = dynamic_cast<TF_Bqjl&>(d);
        EXPECT_TRUE(n.bqNote->toPlainText().isEmpty());
        // With nothing selected, the button sets the format of what is typed next. The second
        // click ends it, so 重要 is bold and 普通文字 is plain.
        QTest::mouseClick(n.btnBold, Qt::LeftButton);
        typeText(n.bqNote, QStringLiteral("重要"));
        QTest::mouseClick(n.btnBold, Qt::LeftButton);
        typeText(n.bqNote, QStringLiteral("普通文字"));
        QTest::mouseClick(n.btnClock, Qt::LeftButton);
        n.tword->setText(QStringLiteral("文字"));
        QTest::keyClick(n.tword, Qt::Key_F5);
        EXPECT_EQ(n.bqNote->textCursor().selectedText(), QStringLiteral("文"));
        QTest::keyClick(&n, Qt::Key_Escape);
    });
    // The window was left with Escape and no save button was pressed, so the text read next was
    // stored by closing it.
    main.navClick(QStringLiteral("btn_Note"));
    const QString stored = getSqlValue(QStringLiteral("select bq_txt from jxc_bqjl"));
    EXPECT_TRUE(stored.contains(QStringLiteral("font-weight")));
    EXPECT_TRUE(stored.contains(QStringLiteral("普通文字")));

    then([&](QDialog& d) {
        auto& n = dynamic_cast<TF_Bqjl&>(d);
        // Reopened with its formatting.
        QTextCursor c(n.bqNote->document());
        // A cursor reports the format of the character before it, so position 1 gives the format
        // of the first character, 重, which must still be bold.
        c.setPosition(1);
        EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
        EXPECT_TRUE(n.bqNote->toPlainText().startsWith(QStringLiteral("重要普通文字")));
        n.bqNote->clear();
        QTest::keyClick(&n, Qt::Key_Escape);
    });
    main.navClick(QStringLiteral("btn_Note"));
    // The note is stored as HTML even when it stands for an empty one, so it is turned into plain
    // text before the comparison.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(getSqlValue(QStringLiteral("select bq_txt from jxc_bqjl"))).toPlainText(),
              QStringLiteral("无内容"));
    // Two closings have stored a note and there is still one row, so a later save replaces the
    // earlier note.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bqjl")), QStringLiteral("1"));
}

} // namespace
