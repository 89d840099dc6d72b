// The voucher windows driven through their real widgets (offscreen): opened by
// the main window's buttons, a party picked in the picker, a voucher added in
// the entry dialog, approved from the popup, approve-all and its message.
#include "financefixture.h"

#include "typeover.h"
#include "core/navigation.h"
#include "finance/register.h"
#include "finance/yskdj.h"
#include "finance/yskdj_sele.h"
#include "finance/ysyfparty.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::test;
using fin::VoucherType;

namespace {

// Runs modal windows without an event loop of their own. Opening one calls the handler, which runs
// the script stored under the dialog's object name and returns. A click that opens a dialog is
// therefore finished, nested dialogs included, when the next line of the test runs.
class VoucherWindowTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        report::installReportTemplates();
        // The form registry is global, so it is emptied before the finance forms are registered
        // and again in TearDown.
        clearFormRegistry();
        registerFinanceForms();
        // The previous handler is kept for TearDown. The name is noted before the script runs, so
        // an outer window stands before the dialogs opened from it. A dialog without a script is
        // noted and comes back rejected.
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            opened << d.objectName();
            int result = QDialog::Rejected;
            if (auto it = onModal.find(d.objectName()); it != onModal.end())
                it->second(d);
            // Acceptance is taken from the dialog's own result, so a script has to accept through
            // the widgets, by a key or a button.
            if (d.result() == QDialog::Accepted)
                result = QDialog::Accepted;
            d.hide();
            return result;
        });
        // Collects the yf text of each report that is output, for the test to compare later.
        m_hook = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            printed << r.variable("yf");
            return true;
        });
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture and would point to a destroyed object if they
        // outlived it.
        report::Report::setOutputHook(m_hook);
        setModalHandler(m_old);
        clearFormRegistry();
        FinanceTest::TearDown();
    }
    // Picks `name` through the name box and the picker's 确定(F5).
    static void pick(fin::TF_Yskdj& w, const QString& typed)
    {
        // Typed as the operator types it (keyClicks takes no CJK text).
        w.nameEdit()->setText(typed);
        // setText() does not send textEdited, which Qt reserves for input by the user, so the
        // signal is sent by hand to bring up the picker.
        emit w.nameEdit()->textEdited(typed);
        ASSERT_TRUE(w.picker()->isVisible());
        // Exactly one match is required, since the next line takes row 0 without looking at its
        // name.
        ASSERT_EQ(w.picker()->parties().rowCount(), 1);
        w.picker()->grid()->setCurrentRow(0);
        QTest::mouseClick(w.picker()->btnOK, Qt::LeftButton);
        EXPECT_FALSE(w.picker()->isVisible());
    }

    // What was installed before SetUp, put back in TearDown.
    ModalHandler m_old;
    report::OutputHook m_hook;
    // Object names of the modal windows in the order they were opened.
    QStringList opened;
    QStringList printed;
    // Scripts by object name. They must be stored before the window opens, as the handler looks
    // them up at that moment.
    std::map<QString, std::function<void(QDialog&)>> onModal;
};

} // namespace

TEST_F(VoucherWindowTest, ReceiptWithRoundOffEnteredAndApprovedFromThePopup)
{
    onModal["TF_Ysksk"] = [this](QDialog& d) {
        // Casting to a reference throws on a wrong type, so a mistaken window fails at once
        // instead of giving a null pointer.
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        EXPECT_EQ(w.windowTitle(), "收款登记");
        // Without a party the add is refused.
        QTest::mouseClick(w.button("btn_Add"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "请选择客户！");
        pick(w, "客户C");
        EXPECT_EQ(w.pickedSn(), "300001");
        EXPECT_EQ(gKhSn, "300001");
        QTest::mouseClick(w.button("btn_Add"), Qt::LeftButton);
        // The entry dialog has run its script and closed within the click above, so the new
        // receipt is already listed. Fatal, because the lines below read row 0.
        ASSERT_EQ(w.list().rowCount(), 1);
        EXPECT_EQ(w.list().textAt(0, "kh_name"), "客户C");
        EXPECT_NEAR(w.list().numberAt(0, "k_mlje"), 0.5, 1e-9);
        EXPECT_EQ(w.grid()->footerText("gl_djh"), "记录数：1");

        w.grid()->setCurrentRow(0);
        // Sets the popup's texts and enabled states from the current row, so it comes after the
        // row is chosen and is called again once the approval has changed that row.
        w.preparePopup();
        EXPECT_EQ(w.popupAction("btnRCheck")->text(), "审核(&Z)");
        EXPECT_TRUE(w.popupAction("btnRDele")->isEnabled());
        // The answer must be ready before the trigger, because the question is asked while the
        // action runs.
        m_prompt.answerYes();
        w.popupAction("btnRCheck")->trigger();
        EXPECT_EQ(w.list().textAt(0, "k_check"), "True");
        w.preparePopup();
        EXPECT_EQ(w.popupAction("btnRCheck")->text(), "取消审核(&Z)");
        EXPECT_FALSE(w.popupAction("btnRModi")->isEnabled());
        QTest::mouseClick(w.button("btn_ChaKan"), Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    onModal["TF_Ysksk_Sele"] = [](QDialog& d) {
        auto& s = dynamic_cast<fin::TF_Yskdj_Sele&>(d);
        EXPECT_EQ(s.windowTitle(), "增加收款");
        EXPECT_EQ(s.lblParty->text(), "客户C");
        // The dialog already shows a number before saving, built from the kind and the day
        // 26-06-30.
        EXPECT_TRUE(s.lblDjh->text().startsWith("SK260630"));
        s.tgsj->setText("400");
        s.tmlje->setText("0.5");
        // If the account were missing, findText would give -1 and nothing would be selected.
        s.comYhzh->setCurrentIndex(s.comYhzh->findText("现金"));
        QTest::keyClick(&s, Qt::Key_F5);
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn2"));
    // The first click on the add button, made without a party, must not have opened the entry
    // dialog, or its name would stand here twice.
    EXPECT_EQ(opened, QStringList({"TF_Ysksk", "TF_Ysksk_Sele"}));
    // 0-400-0.5=-400.5 for the customer, while the cash account gets only the 400 received.
    EXPECT_EQ(getLjje("300001", "kh"), "-400.5");
    EXPECT_NEAR(getXjLjje("现金"), 400, 1e-9);
    // One report in all, with the 400 in Chinese capital figures and without the round-off.
    EXPECT_EQ(printed, QStringList({"肆佰元整"}));
}

TEST_F(VoucherWindowTest, ApproveAllFromTheButtonAndTheListFollowsTheKey)
{
    // Amounts 10 to 50 on five days, 150 together. Only the last note differs, so the key search
    // has a single row to find.
    for (int i = 1; i <= 5; ++i)
        save(VoucherType::YF, "200001", "2026-06-0" + QString::number(i), 10 * i, 0, "400001",
             i == 5 ? "特别" : "备注");
    // Each day starts its own counter at 10001, so these numbers are known beforehand. Two of five
    // are approved here, which leaves three for the button.
    fin::checkVoucher(kind(VoucherType::YF), "YF26060110001");
    fin::checkVoucher(kind(VoucherType::YF), "YF26060210001");
    onModal["TF_Yfkdj"] = [this](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        EXPECT_EQ(w.list().rowCount(), 5);
        EXPECT_EQ(w.grid()->footerValue("k_yfje"), 150);
        // The key narrows the list on F2.
        w.keyEdit()->setText("特别");
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.list().rowCount(), 1);
        // The list is searched again without the key before approving, so all five vouchers are
        // shown and not just the one found.
        w.keyEdit()->clear();
        QTest::mouseClick(w.button("btnSearch1"), Qt::LeftButton);
        m_prompt.answerYes();
        QTest::mouseClick(w.button("btn_Check"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "审核完成，共 5 个单据，\r\n\r\n审核成功 3 个单据。");
        for (int r = 0; r < w.list().rowCount(); ++r)
            EXPECT_EQ(w.list().textAt(r, "k_check"), "True");
        // An approved voucher is neither modified nor deleted.
        w.grid()->setCurrentRow(0);
        // The popup isn't used here: the button itself must refuse for the approved row, and the
        // message says why.
        QTest::mouseClick(w.button("btn_Dele"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "该单据已审核，不能删除！");
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn4"));
    // 10+20+30+40+50=150, with the two vouchers approved beforehand counted once.
    EXPECT_EQ(getLjje("200001", "ghs"), "150");
}

// The query dates take a year typed over the year and a date typed whole,
// and F2 from the box searches with what it shows.
TEST_F(VoucherWindowTest, QueryDatesTakeWhatIsTypedOverThem)
{
    for (int i = 1; i <= 5; ++i)
        save(VoucherType::YF, "200001", "2026-06-0" + QString::number(i), 10 * i, 0, "400001", "备注");
    // The one voucher outside 2026. It shows up only when a typed year really reaches the query.
    save(VoucherType::YF, "200001", "2025-06-15", 7, 0, "400001", "去年");
    onModal["TF_Yfkdj"] = [](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        auto* from = w.findChild<QDateEdit*>("tdate11");
        auto* to = w.findChild<QDateEdit*>("tdate12");
        ASSERT_TRUE(from && to);
        EXPECT_EQ(w.list().rowCount(), 5);
        // The steps build on each other, so their order matters. The flag tells a whole date from
        // a year alone, which keeps month and day. From 2026-06-03 there are three vouchers, an
        // end of 2026-06-04 leaves two, and the last step sets the end to 2025-06-20 and leaves
        // only the one of 2025-06-15.
        const std::pair<test::TypedDate, int> steps[] = {
            {{from, false, "2027", QDate(2027, 6, 1)}, 0},      {{from, false, "2025", QDate(2025, 6, 1)}, 6},
            {{from, true, "20260603", QDate(2026, 6, 3)}, 3},   {{to, true, "2026-06-04", QDate(2026, 6, 4)}, 2},
            {{to, true, "20260620", QDate(2026, 6, 20)}, 3},    {{from, true, "20250101", QDate(2025, 1, 1)}, 6},
            {{to, false, "2025", QDate(2025, 6, 20)}, 1},
        };
        for (const auto& [t, rows] : steps) {
            SCOPED_TRACE(t.typed);
            // Types into the box and searches from there; the date and the row count are both
            // checked, as a box could show the new date while the list still holds the old rows.
            test::typeAndSearch(t);
            EXPECT_EQ(t.box->date(), t.date);
            EXPECT_EQ(w.list().rowCount(), rows);
        }
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn4"));
}

// The role is changed on another PC while the voucher window is open with
// 审核 enabled: approving all, approving one and un-approving one ask the
// books for the right at that moment, refuse before any question, and
// change nothing.
TEST_F(VoucherWindowTest, ApprovalAndUnapprovalAskTheBooksForTheRightAtTheMoment)
{
    const QString pending = save(VoucherType::YF, "200001", "2026-06-01", 10);
    const QString approved = save(VoucherType::YF, "200001", "2026-06-02", 20);
    fin::checkVoucher(kind(VoucherType::YF), approved);
    // Fills the nine rights columns of the new role with zeros, so no position in them is set.
    const QString none(60, QLatin1Char('0'));
    execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
            "values ('100002','录入员',?,?,?,?,?,?,?,?,?)",
            {none, none, none, none, none, none, none, none, none});
    const QString refusal = "您没有权限进行审核单据！\r\n\r\n或者没有可用的仓库。";
    const QString unRefusal = "您没有权限进行取消审核！\r\n\r\n或者没有可用的仓库。";
    int shown = 0;
    // The script uses the test's local variables by reference. That works because the window opens
    // and closes inside runNavButton, while they still exist.
    onModal["TF_Yfkdj"] = [&](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        struct Case {
            const char* what;
            QString djh;
            std::function<void()> press;
            QString text;
        } cases[] = {
            {"审核全部", pending, [&] { QTest::mouseClick(w.button("btn_Check"), Qt::LeftButton); }, refusal},
            {"审核", pending, [&] { w.btnRCheckClick(); }, refusal},
            {"取消审核", approved, [&] { w.btnRCheckClick(); }, unRefusal},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each round begins with the right given back. The login and FormActivate must follow
            // the change, since the round before left the button disabled.
            execSql("update jxc_admin set r_sn='100001' where a_sn='100001'");
            loginAdmin();
            w.FormActivate();
            QTest::mouseClick(w.button("btnSearch1"), Qt::LeftButton);
            ASSERT_TRUE(w.button("btn_Check")->isEnabled());
            // The row is looked up by number, so the test doesn't depend on the order of the list.
            // A missing voucher leaves -1 and stops at the assertion.
            int row = -1;
            for (int r = 0; r < w.list().rowCount(); ++r)
                if (w.list().textAt(r, "gl_djh") == c.djh)
                    row = r;
            ASSERT_GE(row, 0);
            w.grid()->setCurrentRow(row);
            // Taken on another PC while the window stays open.
            execSql("update jxc_admin set r_sn='100002' where a_sn='100001'");
            m_prompt.clear();
            // No question comes first: the scripted prompt fails on one.
            c.press();
            // Exactly one message, the refusal. The button is then disabled, so the window has
            // taken over the lost right as well.
            EXPECT_EQ(m_prompt.records().size(), 1u);
            EXPECT_EQ(m_prompt.lastText(), c.text);
            EXPECT_FALSE(w.button("btn_Check")->isEnabled());
            ++shown;
        }
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn4"));
    // A fatal assertion inside the script leaves only the script. The count shows that the window
    // opened and all three cases ran to their end.
    EXPECT_EQ(shown, 3);
    // A null flag is read as pending, the same as 0.
    EXPECT_EQ(getSqlNumber("select coalesce(k_check,0) from jxc_ysyfk_dj where gl_djh=?", {pending}), 0);
    EXPECT_EQ(getSqlNumber("select k_check from jxc_ysyfk_dj where gl_djh=?", {approved}), 1);
}

TEST_F(VoucherWindowTest, RightsOfTheFourButtons)
{
    // A role without the wlzk rights: every voucher button refuses.
    execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
            "values ('100002','出纳','','','','','','000000010000000','','','')");
    // The role is set directly in the session's global, without a new login.
    gRoleSn = "100002";
    for (const char* b : {"btn_Menu8_Btn1", "btn_Menu8_Btn4", "btn_Menu8_Btn5"}) {
        m_prompt.clear();
        // The refusal must come both as a false result and as a message to the user.
        EXPECT_FALSE(runNavButton(b)) << b;
        EXPECT_FALSE(m_prompt.texts().isEmpty());
    }
    // wlzk 8 alone opens the receipts and lets them be approved.
    onModal["TF_Ysksk"] = [](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        EXPECT_TRUE(w.button("btn_Check")->isEnabled());
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn2"));
    // A single entry, so none of the three refused buttons opened a window before showing its
    // message.
    EXPECT_EQ(opened, QStringList({"TF_Ysksk"}));
}
