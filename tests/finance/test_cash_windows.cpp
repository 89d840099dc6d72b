// The cash book, the accounts, income and expense and the department list
// driven through their widgets along the main path.
#include "../posting/postfixture.h"
#include "typeover.h"
#include "core/datamodule.h"
#include "core/navigation.h"
#include "finance/cash_service.h"
#include "finance/dept.h"
#include "finance/fyjsr.h"
#include "finance/fyjsr_add.h"
#include "finance/register.h"
#include "finance/xjyh.h"
#include "finance/xjyh_entry.h"
#include "finance/yhzh.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QProcess>
#include <QTest>
#include <deque>

using namespace velko;
using namespace velko::test;

namespace {

// Each character goes to the widget as a key press with key code 0 and only its text set, so
// Chinese characters, which no key code stands for, pass through the same key handler as typed
// input. The event is delivered to w directly, whether or not it has the focus.
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    // A failed ASSERT returns from this helper only. The calling test goes on with the old
    // selection, so its later checks can fail as a consequence of the missing item.
    ASSERT_GE(i, 0) << text.toStdString();
    // Selecting the item that is already current emits no change signal, so a handler tied to the
    // change runs only when the selection really moves.
    box->setCurrentIndex(i);
}

// Each modal dialog goes to the next step of the script, shown first so
// that it sets itself up as an opening does.
class CashWindowTest : public BooksTest {
protected:
    using Step = std::function<void(QDialog&)>;
    // The base fixture is set up first and torn down last, so the dialog handler and the output
    // hook are in force only within its lifetime. The registry is emptied before the finance forms
    // are registered, so each test starts from the same set.
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        report::installReportTemplates();
        clearFormRegistry();
        registerFinanceForms();
        setModalHandler([this](QDialog& d) {
            // A dialog nobody scripted fails the test but is answered as cancelled, so the code
            // that opened it can go on instead of waiting for input.
            if (m_steps.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            // The step leaves the queue before it runs. A step can open a further dialog, which
            // comes back into this handler and must get the next step, not the same one again.
            Step s = m_steps.front();
            m_steps.pop_front();
            m_seen << d.objectName();
            d.show();
            s(d);
            // A step that accepted or rejected the dialog has hidden it, and its result stands.
            // One left open is cancelled here, which is how a step can print or look at something
            // without saving.
            if (d.isVisible())
                d.reject();
            return d.result();
        });
        // The previous hook is kept for TearDown. A report is noted as template name and text,
        // with the directory cut off: a path ending in /fyd.fr3 gives an entry that starts with
        // "fyd.fr3:".
        m_oldHook = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            m_printed << r.fileName().section('/', -1) + ":" + r.text();
            return true;
        });
    }
    void TearDown() override
    {
        // The hook and the handler both capture this fixture, so they have to be gone before it is
        // destroyed.
        report::Report::setOutputHook(m_oldHook);
        setModalHandler({});
        clearFormRegistry();
        // A step left over means that a dialog the test counted on never opened.
        EXPECT_TRUE(m_steps.empty());
        BooksTest::TearDown();
    }
    // Steps run in the order queued. One queued from inside a running step goes to the back, so it
    // reaches a nested dialog only when no other step is still waiting.
    void then(Step s) { m_steps.push_back(std::move(s)); }
    // Moves the grid to the first row whose fields hold the values.
    static void selectRow(BoundGrid& g, const QString& field, const QString& value, const QString& field2 = {},
                          const QString& value2 = {})
    {
        // The first match wins, and an empty field2 leaves the second comparison out. Without a
        // match the test fails and the grid stays on its current row.
        for (int r = 0; r < g.ds.rowCount(); ++r)
            if (g.ds.textAt(r, field) == value && (field2.isEmpty() || g.ds.textAt(r, field2) == value2)) {
                g.grid->setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << value.toStdString();
    }
    // The cash entry dialog's step: account, amount, then 确定.
    Step cashEntry(const QString& account, double amount, const QDate& date = {})
    {
        // The arguments are captured by value because the step runs later, when the references
        // passed in may no longer be valid.
        return [=](QDialog& d) {
            // The cast to a reference throws when another kind of dialog has opened, so a script
            // that is out of order can't go on with the wrong widgets.
            auto& c = dynamic_cast<TF_Xjyh_Cash&>(d);
            choose(c.comYhzh, account);
            c.tfyje->setValue(amount);
            // The default QDate is invalid and leaves the date the dialog opened with.
            if (date.isValid())
                c.dateCg->setDate(date);
            QTest::keyClick(&c, Qt::Key_F5);
        };
    }
    std::deque<Step> m_steps;
    // Object names in opening order. A name is added before its step runs, so an outer dialog
    // stands before those opened from it.
    QStringList m_seen;
    QStringList m_printed;
    report::OutputHook m_oldHook;
};

// Another PC: deletes the pending cash-book (XJ, XC) or income and expense (FY, SR) entry of a number.
int deleteCashOrFyTask(const QStringList& args)
{
    // This runs in a process of its own, so the settings loaded by the fixture in the parent
    // process are not there yet.
    loadXtcs();
    const QString n = args.value(0);
    // Any number without the FY or SR prefix, an empty one included, goes to the cash book. Exit
    // code 0 means the entry was deleted and 3 that it was not, which lets the parent check that
    // the deletion really happened before it tries to save.
    return (n.startsWith("FY") || n.startsWith("SR") ? deleteFyEntry(n) : deleteCashEntry(n)) ? 0 : 3;
}
// The initializer registers the task during static initialization, so the child process knows the
// name without running a test first.
const bool registeredDeleteEntry = registerChildTask("delete-entry", deleteCashOrFyTask);

// Gives the running balances of an account's approved rows, one per line, by date and then by id
// for rows of the same day. Pending rows are left out, so the text shows both what an approval
// adds and what an un-approval takes away.
QString chain(const QString& account)
{
    return queryRows("select xj_ljje from jxc_xjyh where xj_kmmc=? and xj_chk='1' order by xj_rq,id", {account});
}

} // namespace

// The balances build on each other: 500 received, 100 paid and 400 transferred take the bank
// account through 500 and 400 to 0, and 现金 from 0 to 400. Changing one amount moves the later
// expectations too.
TEST_F(CashWindowTest, CashBookEntersApprovesAndUnApprovesBothRowsOfATransfer)
{
    TF_Xjyh w;
    w.show();
    EXPECT_EQ(w.cxPage->currentIndex(), 1);
    EXPECT_TRUE(w.rMxb->isChecked());
    QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {}, w.cxPage->tabBar()->tabRect(0).center());
    ASSERT_EQ(w.cxPage->currentIndex(), 0);

    // The step must be queued before the click, because the modal dialog opens, runs its step and
    // closes before mouseClick returns.
    then(cashEntry("工行帐号", 500));
    QTest::mouseClick(w.btn_Rukuan, Qt::LeftButton);
    ASSERT_EQ(w.pending->ds.rowCount(), 1) << m_prompt.texts().join("/").toStdString();
    EXPECT_EQ(w.pending->current("xj_dlx"), "现金银行收款");
    // The answer is also given in advance, since the question comes up inside the click.
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_EQ(w.pending->ds.rowCount(), 0);

    // A payment that the modify dialog shows positive and keeps pending.
    then(cashEntry("工行帐号", 120));
    QTest::mouseClick(w.btn_Chuk, Qt::LeftButton);
    then([](QDialog& d) {
        auto& c = dynamic_cast<TF_Xjyh_Cash&>(d);
        EXPECT_EQ(c.objectName(), "TF_Xjyh_Ck");
        EXPECT_EQ(c.tfyje->value(), 120);
        c.tfyje->setValue(100);
        QTest::keyClick(&c, Qt::Key_F5);
    });
    w.btn_ModiClick();
    // The dialog works with the positive amount while the book stores a payment as negative, so
    // 100 entered comes back as -100.
    EXPECT_EQ(w.pending->current("xj_je"), "-100");
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);

    // The balance is 500 - 100 = 400, so 400.01 is the smallest amount in cents that must be
    // refused. The dialog stays open after the refusal, and the same step then saves 400.
    then([](QDialog& d) {
        auto& z = dynamic_cast<TF_Xjyh_Zz&>(d);
        choose(z.comYhzh, "工行帐号");
        choose(z.comYhzh1, "现金");
        z.tfyje->setValue(400.01);
        QTest::keyClick(&z, Qt::Key_F5);
        EXPECT_TRUE(z.isVisible()); // refused: the balance is 400
        z.tfyje->setValue(400);
        QTest::keyClick(&z, Qt::Key_F5);
    });
    QTest::mouseClick(w.btn_Yhzz, Qt::LeftButton);
    EXPECT_TRUE(m_prompt.saw("转出的金额不能大于出款账户中的金额！"));
    // A transfer is two rows under one number, one for each account.
    ASSERT_EQ(w.pending->ds.rowCount(), 2);
    const QString xz = w.pending->current("gl_djh");
    EXPECT_TRUE(xz.startsWith("XZ260630"));
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_EQ(chain("工行帐号"), "0.000000\n500.000000\n400.000000\n0.000000");
    EXPECT_EQ(chain("现金"), "0.000000\n400.000000");

    // From either row of the transfer both rows go back to pending.
    for (const char* account : {"现金", "工行帐号"}) {
        // Each pass ends by approving the transfer again, so the second one starts from the same
        // books and the summary after the loop still finds 400 in 现金.
        SCOPED_TRACE(account);
        QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {}, w.cxPage->tabBar()->tabRect(1).center());
        // The number alone would always stop at the first of the two rows; the account picks the
        // side the un-approval starts from.
        selectRow(*w.detail, "gl_djh", xz, "xj_kmmc", QString::fromUtf8(account));
        m_prompt.answerYes();
        QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
        EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh=? and xj_chk='0'", {xz}), "2");
        EXPECT_EQ(chain("现金"), "0.000000");
        EXPECT_EQ(chain("工行帐号"), "0.000000\n500.000000\n400.000000");
        QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {}, w.cxPage->tabBar()->tabRect(0).center());
        m_prompt.answerYes();
        QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    }

    // The summary: one line per account with its balance.
    QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {}, w.cxPage->tabBar()->tabRect(1).center());
    QTest::mouseClick(w.rHzb, Qt::LeftButton);
    // One line for each of the six accounts, the same count the accounts window lists before any
    // is added.
    ASSERT_EQ(w.summary->ds.rowCount(), 6);
    selectRow(*w.summary, "xj_kmmc", "现金");
    EXPECT_EQ(w.summary->current("ljje"), "400");

    // The detail prints with its template.
    QTest::mouseClick(w.rMxb, Qt::LeftButton);
    QTest::mouseClick(w.btn_Prin2, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].startsWith("xjyhmxb.fr3:")) << m_printed[0].toStdString();
    EXPECT_TRUE(m_printed[0].contains(xz));
}

// The query dates of both pages take a year typed over the year and a date
// typed whole, and F2 from the box searches with what it shows.
TEST_F(CashWindowTest, QueryDatesTakeWhatIsTypedOverThem)
{
    // Only the receipt of the 20th is approved, which takes it off the pending page. Left there
    // are one entry of June 2026 and one of June 2025.
    for (const QDate& d : {QDate(2026, 6, 10), QDate(2026, 6, 20), QDate(2025, 6, 10)}) {
        const QString n = addCashEntry({CashKind::Receipt, "工行帐号", "默认员工", {}, 100, d});
        ASSERT_FALSE(n.isEmpty());
        if (d.day() == 20)
            ASSERT_TRUE(checkCashEntry(n));
    }
    TF_Xjyh w;
    w.show();
    QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {}, w.cxPage->tabBar()->tabRect(0).center());
    ASSERT_EQ(w.pending->ds.rowCount(), 1);
    // The steps are cumulative, each starting from the range the last one left. From 2027-06-01
    // nothing is in range; from 2025-06-01 both pending entries are; ending on 2025-06-30 leaves
    // the one of 2025-06-10; starting on 2025-06-11 drops that one as well.
    const std::pair<TypedDate, int> pendingSteps[] = {
        {{w.range1.from, false, "2027", QDate(2027, 6, 1)}, 0},
        {{w.range1.from, false, "2025", QDate(2025, 6, 1)}, 2},
        {{w.range1.to, true, "20250630", QDate(2025, 6, 30)}, 1},
        {{w.range1.from, true, "2025-06-11", QDate(2025, 6, 11)}, 0},
    };
    for (const auto& [t, rows] : pendingSteps) {
        SCOPED_TRACE(t.typed);
        typeAndSearch(t);
        EXPECT_EQ(t.box->date(), t.date);
        EXPECT_EQ(w.pending->ds.rowCount(), rows);
    }
    // The approved receipt of 2026-06-20 on the detail page.
    QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {}, w.cxPage->tabBar()->tabRect(1).center());
    // Counts by type instead of taking the row count, so rows of other types on the page don't
    // disturb the result.
    auto receipts = [&w] {
        int n = 0;
        for (int r = 0; r < w.detail->ds.rowCount(); ++r)
            n += w.detail->ds.textAt(r, "xj_dlx") == "现金银行收款";
        return n;
    };
    EXPECT_EQ(receipts(), 1);
    // Only the year is replaced, so the range ends on 2025-06-30, a year before the receipt. The
    // date typed next is the receipt's own day and finds it again, which shows that the end date
    // is inclusive.
    typeAndSearch({w.range2.to, false, "2025", QDate(2025, 6, 30)});
    EXPECT_EQ(w.range2.to->date(), QDate(2025, 6, 30));
    EXPECT_EQ(receipts(), 0);
    typeAndSearch({w.range2.to, true, "20260620", QDate(2026, 6, 20)});
    EXPECT_EQ(receipts(), 1);
}

// The role is changed on another PC while the cash book is open with 审核
// enabled: the approval asks the books for the right at that moment, refuses
// before its question, and the entry stays pending.
TEST_F(CashWindowTest, ApprovalAsksTheBooksForTheRightAtTheMoment)
{
    TF_Xjyh w;
    w.show();
    QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {}, w.cxPage->tabBar()->tabRect(0).center());
    then(cashEntry("工行帐号", 500));
    QTest::mouseClick(w.btn_Rukuan, Qt::LeftButton);
    ASSERT_EQ(w.pending->ds.rowCount(), 1);
    ASSERT_TRUE(w.btn_Check->isEnabled());
    const QString none(60, QLatin1Char('0'));
    execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
            "values ('100002','录入员',?,?,?,?,?,?,?,?,?)",
            {none, none, none, none, none, none, none, none, none});
    // The role is changed straight in the table, so the open window gets no notice of it and its
    // button is still enabled when clicked.
    execSql("update jxc_admin set r_sn='100002' where a_sn='100001'");
    // Earlier messages are dropped so that the count below covers this click alone: exactly one
    // record, the refusal.
    m_prompt.clear();
    // No question comes first: the scripted prompt fails on one.
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_EQ(m_prompt.records().size(), 1u);
    EXPECT_EQ(m_prompt.lastText(), "您没有权限进行审核单据！\r\n\r\n或者没有可用的仓库。");
    // The refusal also brings the buttons in line with the new rights.
    EXPECT_FALSE(w.btn_Check->isEnabled());
    EXPECT_FALSE(w.btn_UnChk->isEnabled());
    EXPECT_EQ(w.pending->ds.rowCount(), 1);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_xjyh where xj_chk='1' and xj_je=500"), 0);
}

TEST_F(CashWindowTest, ApprovalOnSaveApprovesOnlyWhatWasSaved)
{
    setXtcs("cs_shdj", 1);
    TF_Xjyh w;
    w.show();
    // The first dialog is cancelled with approval on save switched on. The query below returns a
    // single row, the receipt, so the cancelled payment left nothing behind, pending or approved.
    then([](QDialog& d) { d.reject(); });
    w.btn_ChukClick();
    then(cashEntry("现金", 20));
    w.btn_RukuanClick();
    EXPECT_EQ(queryRows("select xj_dlx,xj_je,xj_chk from jxc_xjyh where gl_djh like 'X%'"), "现金银行收款|20.000000|1");
    EXPECT_TRUE(gOpenMode.isEmpty());
}

TEST_F(CashWindowTest, VoucherPrintedBeforeSavingCarriesTheDigitBoxes)
{
    gCsHbfh = "￥";
    TF_Xjyh w;
    w.show();
    // The step prints and leaves the dialog open. The handler then cancels it, so the voucher is
    // on paper while the books hold no XC row.
    then([](QDialog& d) {
        auto& c = dynamic_cast<TF_Xjyh_Cash&>(d);
        c.tfyje->setValue(1234.5);
        QTest::keyClick(&c, Qt::Key_F4);
    });
    w.btn_ChukClick();
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].contains("付款单"));
    EXPECT_TRUE(m_printed[0].contains("壹仟贰佰叁拾肆元伍角")) << m_printed[0].toStdString();
    // 1234.5 fills the boxes to the cent as 1 2 3 4 5 0, with the currency sign in the box just
    // before the first digit.
    EXPECT_TRUE(m_printed[0].contains("￥\t1\t2\t3\t4\t5\t0")) << m_printed[0].toStdString();
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh like 'XC%'"), "0");

    // Forbidden before saving: no print button, F4 does nothing.
    setXtcs("cs_bcqdy", 1);
    then([](QDialog& d) {
        auto& c = dynamic_cast<TF_Xjyh_Cash&>(d);
        // The check means something only because the handler has shown the dialog before the step:
        // a child of a hidden window is never visible.
        EXPECT_FALSE(c.btnPrin->isVisible());
        c.tfyje->setValue(5);
        QTest::keyClick(&c, Qt::Key_F4);
    });
    w.btn_ChukClick();
    EXPECT_EQ(m_printed.size(), 1);
}

TEST_F(CashWindowTest, AccountsWindowAddsAnAccountAndChangesItsOpening)
{
    TF_Xjyh w;
    w.show();
    // The dialogs are nested: the accounts window stays open while its step queues and opens the
    // card and then the opening amount. Each inner step is queued right before the click that
    // needs it, when the queue is otherwise empty.
    then([this](QDialog& d) {
        auto& y = dynamic_cast<TF_Yhzh&>(d);
        EXPECT_EQ(y.dataSet().rowCount(), 6);
        then([](QDialog& c) {
            auto& card = dynamic_cast<TF_Yhzh_Card&>(c);
            EXPECT_EQ(card.windowTitle(), "增加银行账户");
            typeText(card.ttype, "农行合计");
            typeText(card.tname, "农行帐号");
            card.tzje->setValue(500);
            card.dateCg->setDate(QDate(2026, 6, 1));
            QTest::keyClick(&card, Qt::Key_F5);
        });
        QTest::mouseClick(y.button("add"), Qt::LeftButton);
        EXPECT_EQ(y.currentText("yh_name"), "农行帐号");
        // No movements yet: no question before the opening amount.
        then([](QDialog& q) {
            auto& qc = dynamic_cast<TF_Yhzh_Qcjz&>(q);
            EXPECT_EQ(qc.tfyje->value(), 500);
            qc.tfyje->setValue(650);
            QTest::keyClick(&qc, Qt::Key_F5);
        });
        QTest::mouseClick(y.button("qcje"), Qt::LeftButton);
        // 现金 is not modified.
        y.locateRow("yh_name", "现金");
        QTest::mouseClick(y.button("modi"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "“现金”不能修改！");
        y.accept();
    });
    QTest::mouseClick(w.btn_Qcjz, Qt::LeftButton);
    // The card goes by the object name TF_Yhzh_Add when it adds an account, not by its class name.
    EXPECT_EQ(m_seen, QStringList({"TF_Yhzh", "TF_Yhzh_Add", "TF_Yhzh_Qcjz"}));
    // A single row remains, so changing the opening from 500 to 650 rewrites the opening row and
    // its balance and adds no second movement.
    EXPECT_EQ(queryRows("select xj_rq,xj_je,xj_ljje from jxc_xjyh where xj_kmmc='农行帐号'"),
              "2026-06-01|650.000000|650.000000");
}

TEST_F(CashWindowTest, ExpenseForANewDepartmentPrintsItsVoucherAndIsApproved)
{
    TF_Fyjsr w;
    w.show();
    w.cxPage->setCurrentIndex(0);
    then([this](QDialog& d) {
        auto& e = dynamic_cast<TF_Fyjsr_Add&>(d);
        EXPECT_EQ(e.windowTitle(), "费用信息");
        e.tfyje->setValue(300);
        choose(e.comYhzh, "现金");
        // "添加新部门..." opens the department list; its new department is chosen.
        then([this](QDialog& list) {
            // The list is opened from within the expense dialog, itself still in its step, so
            // three dialogs are open at once when the department is typed.
            auto& dl = dynamic_cast<TF_Dept&>(list);
            EXPECT_EQ(gPickCaller, "fyjsr_add");
            then([](QDialog& ed) {
                auto& s = dynamic_cast<TF_Dept_Sele&>(ed);
                typeText(s.tname, "销售部");
                QTest::keyClick(&s, Qt::Key_F5);
            });
            QTest::mouseClick(dl.button("add"), Qt::LeftButton);
            EXPECT_EQ(dl.currentText("de_name"), "销售部");
            QTest::mouseClick(dl.button("ok"), Qt::LeftButton);
        });
        // Selecting this entry opens the list before the call returns. Its step must already be
        // queued, and the new department can be checked on the next line.
        choose(e.comDept, "添加新部门...");
        EXPECT_EQ(e.comDept->currentText(), "销售部");
        EXPECT_EQ(e.comDept->currentData().toString(), "100002");
        QTest::keyClick(&e, Qt::Key_F4); // saves, then the window prints
    });
    QTest::mouseClick(w.btn_Zjfy, Qt::LeftButton);
    // The caller's mark is global and must not outlive the dialog, or the next opening of the list
    // would be taken for the same caller.
    EXPECT_TRUE(gPickCaller.isEmpty());
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].startsWith("fyd.fr3:")) << m_printed[0].toStdString();
    EXPECT_TRUE(m_printed[0].contains("叁佰元整"));
    ASSERT_EQ(w.pending->ds.rowCount(), 1);
    EXPECT_EQ(w.pending->current("de_name"), "销售部");

    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_EQ(w.pending->ds.rowCount(), 0);
    // Approval books the expense in the cash book as a negative amount, with the department's name
    // in the ghs_name column.
    EXPECT_EQ(queryRows("select xj_dlx,xj_je,ghs_name from jxc_xjyh where gl_djh like 'FY%'"),
              "费用付款|-300.000000|销售部");
    w.cxPage->setCurrentIndex(1);
    QTest::mouseClick(w.rHzb, Qt::LeftButton);
    ASSERT_EQ(w.summary->ds.rowCount(), 1);
    EXPECT_EQ(w.summary->current("de_name") + w.summary->current("fy_lx"), "销售部费用");
}

TEST_F(CashWindowTest, DepartmentListServesItsCallers)
{
    // The main window's button opens it for the main window.
    then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "部门管理");
        dynamic_cast<TF_Dept&>(d).button("ok")->click();
    });
    EXPECT_TRUE(runNavButton("btn_Menu6_Btn4"));

    // A production or department form reads Q_Dept2: every save and 确定 reopen it.
    for (const char* caller : {"bmly", "bmth", "scrk", "sctk"}) {
        SCOPED_TRACE(caller);
        Q_Dept2.open("select * from jxc_dept order by id");
        // Q_Dept2 is a global query that keeps its rows until reopened. Counting before and after
        // therefore shows whether the list refreshed it: one department more is found only after a
        // reopening.
        const int before = Q_Dept2.rowCount();
        gPickCaller = QString::fromLatin1(caller);
        then([this](QDialog& d) {
            auto& dl = dynamic_cast<TF_Dept&>(d);
            then([](QDialog& ed) {
                auto& s = dynamic_cast<TF_Dept_Sele&>(ed);
                typeText(s.tname, "车间");
                QTest::keyClick(&s, Qt::Key_F5);
            });
            QTest::mouseClick(dl.button("add"), Qt::LeftButton);
            // The list is left by cancelling, so the new row in Q_Dept2 can come only from the
            // save and not from 确定.
            dl.reject();
        });
        openForm("TF_Dept");
        // Set by hand above in place of a calling form, so it is cleared by hand too, before the
        // next caller.
        gPickCaller.clear();
        EXPECT_EQ(Q_Dept2.rowCount(), before + 1);
    }
    // The search by name or code.
    then([](QDialog& d) {
        auto& dl = dynamic_cast<TF_Dept&>(d);
        dl.searchEdit()->setText("10000");
        QTest::keyClick(dl.searchEdit(), Qt::Key_Return);
        // The four passes above each added a 车间, the same name being accepted every time. With the
        // default department that makes five codes starting with 10000.
        EXPECT_EQ(dl.dataSet().rowCount(), 5);
        dl.searchEdit()->setText("默认");
        QTest::keyClick(dl.searchEdit(), Qt::Key_Return);
        EXPECT_EQ(dl.dataSet().rowCount(), 1);
    });
    openForm("TF_Dept");
}

// What a new user types at once goes into the card's first field: the name
// is saved and no "must be filled" box follows, at every opening.
TEST_F(CashWindowTest, TheDepartmentCardTakesWhatIsTypedAtOnce)
{
    // The second opening counts as much as the first: a focus set only once would pass the first
    // round and fail here.
    for (const QString& name : {QStringLiteral("销售部"), QStringLiteral("仓储部")}) {
        then([this, name](QDialog& d) {
            auto& dl = dynamic_cast<TF_Dept&>(d);
            then([name](QDialog& ed) {
                auto& s = dynamic_cast<TF_Dept_Sele&>(ed);
                QApplication::setActiveWindow(&s);
                // Qt reports a focus widget only for the active window, so the test waits for
                // activation before asking.
                ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
                EXPECT_EQ(QApplication::focusWidget(), s.tname);
                // The text goes to whatever holds the focus, not to s.tname by name; otherwise the
                // test would pass with the focus elsewhere.
                typeText(QApplication::focusWidget(), name);
                QTest::keyClick(&s, Qt::Key_F5);
            });
            QTest::mouseClick(dl.button("add"), Qt::LeftButton);
            dl.reject();
        });
        openForm("TF_Dept");
        EXPECT_NE(m_prompt.lastText(), "部门名称必须填写！");
        EXPECT_EQ(queryRows("select count(*) from jxc_dept where de_name=?", {name}), "1") << name.toStdString();
    }
}

TEST_F(CashWindowTest, FiltersFollowWhatTheDialogsOpenedFromTheWindowChanged)
{
    // The cash book: 期初建账 renames the chosen account and adds another.
    {
        TF_Xjyh w;
        w.show();
        choose(w.comYhzh, "工行帐号");
        choose(w.comYhzh2, "工行帐号");
        // The step changes the books through the service functions while the dialog is open, so
        // the window can learn of the changes only by reading its lists again once the dialog has
        // closed.
        then([](QDialog& d) {
            const qint64 id = getSqlValue("select id from jxc_yhzh where yh_name='工行帐号'").toLongLong();
            EXPECT_TRUE(modifyAccount(id, {"工行合计", "工行基本户", {}, 0, {}}, false));
            EXPECT_NE(addAccount({"农行合计", "农行帐号", {}, 0, today()}), 0);
            d.accept();
        });
        QTest::mouseClick(w.btn_Qcjz, Qt::LeftButton);
        for (QComboBox* box : {w.comYhzh, w.comYhzh2}) {
            EXPECT_EQ(box->currentText(), "工行基本户") << box->objectName().toStdString();
            EXPECT_EQ(box->findText("工行帐号"), -1);
            EXPECT_GE(box->findText("农行帐号"), 0);
        }
        w.cxPage->setCurrentIndex(1);
        // The search runs with the renamed account still chosen, which shows that the filter uses
        // the new name and not just displays it.
        QTest::keyClick(&w, Qt::Key_F2);
        ASSERT_TRUE(w.detail->hasRows());
        EXPECT_EQ(w.detail->current("xj_kmmc"), "工行基本户");
    }
    // Income and expense: a type renamed and a department added from the entry dialog.
    ASSERT_TRUE(saveFylx(0, "差旅费", {}, false));
    TF_Fyjsr w;
    w.show();
    choose(w.comFylx2, "差旅费");
    choose(w.comDept, "默认部门");
    then([](QDialog& d) {
        const qint64 id = getSqlValue("select id from jxc_fylx where fy_lx='差旅费'").toLongLong();
        EXPECT_TRUE(saveFylx(id, "出差费", {}, false));
        EXPECT_EQ(saveDept(0, "销售部"), "100002");
        d.reject(); // the entry itself is not saved
    });
    QTest::mouseClick(w.btn_Zjfy, Qt::LeftButton);
    // The dialog was cancelled, yet the lists are renewed: what was changed from inside it is kept
    // whether or not the entry is saved.
    EXPECT_EQ(w.comFylx2->currentText(), "出差费");
    EXPECT_EQ(w.comDept->currentText(), "默认部门");
    for (QComboBox* box : {w.comFylx, w.comFylx2})
        EXPECT_EQ(box->findText("差旅费"), -1) << box->objectName().toStdString();
    for (QComboBox* box : {w.comDept, w.comDept2})
        EXPECT_GE(box->findText("销售部"), 0) << box->objectName().toStdString();
}

// Another PC deletes a pending entry while this one has it open to change
// it: the save says so, naming the entry, and writes nothing.
TEST_F(CashWindowTest, AnEntryChangedAfterAnotherPcDeletedItIsNamed)
{
    ASSERT_TRUE(registeredDeleteEntry);
    const QString xc = addCashEntry({CashKind::Payment, "现金", "默认员工", {}, 10, today()});
    FyEntry fy;
    fy.type = "费用";
    fy.uSn = "100001";
    fy.deSn = "100001";
    fy.account = "现金";
    fy.amount = 20;
    fy.date = today();
    const QString fyNumber = saveFyEntry(fy);
    ASSERT_FALSE(xc.isEmpty());
    ASSERT_FALSE(fyNumber.isEmpty());
    // A table name can't be a bound parameter, so it is put into the text; the number is bound.
    const auto idOf = [](const char* table, const QString& n) {
        return getSqlValue(QStringLiteral("select id from %1 where gl_djh=?").arg(table), {n}).toLongLong();
    };
    // Both dialogs are built on the stored ids before anything is deleted, so each has its entry
    // loaded when the other process removes it.
    TF_Xjyh_Cash cash(CashKind::Payment, idOf("jxc_xjyh", xc));
    TF_Fyjsr_Add expense(false, idOf("jxc_yyfy", fyNumber));
    const std::pair<QString, QDialog*> cases[] = {{xc, &cash}, {fyNumber, &expense}};
    for (const auto& [n, dialog] : cases) {
        SCOPED_TRACE(n.toStdString());
        // Shown directly and not run modally, so no scripted step is used up and the test can act
        // while the dialog is open.
        dialog->show();
        auto other = startChildTask("delete-entry", {n});
        ASSERT_TRUE(other->waitForFinished(60000));
        ASSERT_EQ(other->exitCode(), 0);
        // Taken after the deletion, so any difference found later comes from the attempted save,
        // such as the entry being written anew.
        const QString books = queryRows("select * from jxc_xjyh order by id") + queryRows("select * from jxc_yyfy order by id");
        m_prompt.clear();
        QTest::keyClick(dialog, Qt::Key_F5);
        EXPECT_EQ(m_prompt.lastText(), "单据：" + n + "已不存在，请刷新列表！");
        // The dialog stays open after the refusal, and what was entered is still on screen.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(queryRows("select * from jxc_xjyh order by id") + queryRows("select * from jxc_yyfy order by id"), books);
    }
}
