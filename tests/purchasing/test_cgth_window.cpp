// The return window, its line editor and the header-change dialog driven
// through their real widgets (offscreen), along the main path.
#include "returnfixture.h"

#include "core/navigation.h"
#include "dockeys.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "purchasing/cgth.h"
#include "purchasing/modidatejh.h"
#include "purchasing/register.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

// Drives the purchase-return window, its line editor and the header-change dialog, and checks the
// results in the widgets and in the tables. The fixture installs onModal as the modal handler, so
// a click that opens a dialog runs the dialog's steps before the click returns. A test therefore
// sets its answers, globals and step functions before the click, and reads opened, historyRows and
// historyPrice after it. Documents travel between the forms through globals such as gZdthDjh and
// gModiDateDjh, which tests set or read around the windows.
class ReturnWindowTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        clearFormRegistry();
        registerPurchasingForms();
        // The handler captures this fixture, so TearDown must put the old one back before the
        // object goes away.
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        ReturnTest::TearDown();
    }

    // Picks the steps by window title or object name and returns the dialog's result code. The
    // dialog is shown, not executed, so no event loop blocks the test.
    int onModal(QDialog& d)
    {
        d.show();
        opened << d.objectName() + ":" + d.windowTitle();
        // Accepted stands for the line editor and for dialogs not named below. The query and the
        // header change return their own result, which stays Rejected unless their buttons accept.
        int r = QDialog::Accepted;
        if (d.windowTitle() == "商品信息(采购退货)" && editorStep) {
            editorStep(d);
        } else if (d.windowTitle() == "商品信息(采购退货)") {
            // The supplier's purchase history of the goods.
            auto* hist = d.findChildren<Grid*>().value(0);
            // -1 tells a missing grid from a history that has no rows.
            historyRows = hist ? hist->rowCount() : -1;
            // The text is read only from a visible column with at least one row; otherwise it is
            // empty, which is how the test without the cost right sees it.
            historyPrice = hist && hist->isColumnVisible("jh_dj") && hist->rowCount() > 0 ? hist->cellText(0, "jh_dj")
                                                                                           : QString();
            auto* sl = d.findChild<QLineEdit*>("tsl");
            // Selecting the text first makes the typed 2 replace the old quantity instead of
            // joining it, so 5 becomes 2 and not 52 or 25.
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (d.objectName().endsWith("Jthcx")) {
            // The purchase query: 整单退货 on its current document.
            QTest::mouseClick(d.findChild<QPushButton*>("btn_Zdth"), Qt::LeftButton);
            r = d.result();
        } else if (d.windowTitle() == "修改开单日期") {
            if (onHeaderChange)
                onHeaderChange(d);
            r = d.result();
        }
        d.hide();
        return r;
    }

    ModalHandler m_old;
    QStringList opened;
    int historyRows = -1;
    QString historyPrice; // the latest purchase price as the history shows it; empty when hidden
    std::function<void(QDialog&)> onHeaderChange;
    std::function<void(QDialog&)> editorStep; // the line editor's own steps, in place of the default ones
};

} // namespace

TEST_F(ReturnWindowTest, WholeReturnChangedInTheEditorAndSaved)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}, {"G2", 3, 5}});
    // Set before the window is built, which then comes up with the receipt's two lines: 5 x 10 + 3
    // x 5 = 65.
    gZdthDjh = cj;
    TF_Cgth win;
    TF_Cgth* w = &win;
    w->show();
    EXPECT_EQ(w->cxGridView->rowCount(), 2);
    EXPECT_EQ(w->tghs->text(), "甲供货商");
    EXPECT_EQ(w->comCk->currentText(), "二号仓");
    EXPECT_EQ(w->tyfje->text(), "￥65.00");
    EXPECT_FALSE(w->btnAddNew->isVisible());

    // Return only 2 of G1: the editor shows the purchase history.
    w->cxGridView->setCurrentRow(0);
    // The click runs the default editor steps in onModal and comes back with G1 at 2, so the total
    // falls to 2 x 10 + 3 x 5 = 35.
    QTest::mouseClick(w->btnModi, Qt::LeftButton);
    EXPECT_TRUE(opened.contains("TF_Cgth_Sele:商品信息(采购退货)") || opened.contains(":商品信息(采购退货)"));
    EXPECT_EQ(historyRows, 1);
    EXPECT_EQ(historyPrice, "￥10.00");
    EXPECT_EQ(w->tyfje->text(), "￥35.00");
    // Without the cost-price right the history keeps its prices to itself.
    gCanSeeCbj = false;
    // The default steps type 2 once more, so this second edit leaves the amounts alone and only
    // the history's price column differs.
    QTest::mouseClick(w->btnModi, Qt::LeftButton);
    EXPECT_EQ(historyRows, 1);
    EXPECT_EQ(historyPrice, QString());
    gCanSeeCbj = true;

    // Answers are queued before the click because the prompts come up while the click is still
    // running.
    m_prompt.answerYes();
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    const QString ct = val("select gl_djh from jxc_thd");
    ASSERT_FALSE(ct.isEmpty()) << m_prompt.lastText().toStdString();
    // A return is stored with a negative amount: the 35 shown in the window becomes -35 in the
    // head.
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd where gl_djh=?", {ct}), -35);
    // The receipt now carries the number of the return made from it.
    EXPECT_EQ(val("select j_dhdid from jxc_jhd where gl_djh=?", {cj}), ct);
    EXPECT_EQ(w->cxGridView->rowCount(), 0);
    w->hide();
}

TEST_F(ReturnWindowTest, HeaderChangeDialogMovesAnApprovedReceipt)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}});
    const QString d = day(-1);
    gModiDateDjh = cj;
    gModiDateMode = "jthcx";
    // Runs inside openForm below. An ASSERT here leaves only this function, not the test.
    onHeaderChange = [&](QDialog& dlg) {
        auto* m = qobject_cast<TF_ModiDateJh*>(&dlg);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->lblDjh->text(), cj);
        EXPECT_EQ(m->tGhsName->text(), "甲供货商");
        // Changing the date rewrites the date part of the number at once, while the closing 10001
        // stays.
        m->dateCg->setDate(QDate::fromString(d, "yyyy-MM-dd"));
        EXPECT_EQ(m->lblDjh->text(), "CJ" + QDate::fromString(d, "yyyy-MM-dd").toString("yyMMdd") + "10001");
        m->tnote->setPlainText("改到昨天");
        m_prompt.answerYes();
        QTest::mouseClick(m->btnSave, Qt::LeftButton);
    };
    EXPECT_TRUE(openForm("TF_ModiDateJh"));
    // The receipt is looked up under its new number. It must still be approved, its ledger rows
    // must carry the new day, and stock must stay 5: 10 would mean it was posted twice, 0 that it
    // was not posted again.
    const QString n = "CJ" + QDate::fromString(d, "yyyy-MM-dd").toString("yyMMdd") + "10001";
    EXPECT_EQ(rows("select j_status,j_note from jxc_jhd where gl_djh=?", {n}), "1|改到昨天");
    EXPECT_TRUE(val("select gl_kdrq from jxc_goodslist where gl_djh=?", {n}).startsWith(d));
    EXPECT_DOUBLE_EQ(stock("G1"), 5);
    gModiDateDjh.clear();
}

// A double-click on a purchase of the editor's history takes its price and
// quantity in the base unit at tax rate 0, so the tax price is the price;
// without the cost right the history's prices are not there to take.
TEST_F(ReturnWindowTest, EditorTakesAPurchaseFromItsHistoryUntaxed)
{
    execSql("update jxc_xtcs set cs_hs=1");
    // Loads the parameters again so that the program works with the value just written to the
    // table.
    loadXtcs();
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 4, 7.5}});
    for (const bool cost : {true, false}) {
        gCanSeeCbj = cost;
        TF_Cgth w;
        w.show();
        w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
        {
            // The line as typed: 1 at 9 with tax 13 %.
            doc::LineEditor ed(cgthKind());
            ed.ckSn = "300001";
            ed.load(doc::EditorMode::New, "G1");
            ed.setTax(13);
            ed.setPrice(9);
            // An empty string from ok means the line was accepted. It goes into the window's entry
            // without the window knowing, so openGridViewData has to bring it into the grid.
            ASSERT_EQ(ed.ok(&w.entry()), QString());
            w.openGridViewData();
        }
        ASSERT_EQ(w.cxGridView->rowCount(), 1);
        // Checked after the click: if the editor never opened, none of the expectations inside the
        // step would run and the test would pass for nothing.
        bool ran = false;
        editorStep = [&](QDialog& d) {
            ran = true;
            auto* hist = d.findChildren<Grid*>().value(0);
            ASSERT_NE(hist, nullptr);
            ASSERT_EQ(hist->rowCount(), 1);
            auto text = [&d](const char* name) { return d.findChild<QLineEdit*>(name)->text(); };
            EXPECT_EQ(text("ttax"), "13");
            QTableView* v = hist->view();
            // visualRect is in viewport coordinates, so both clicks go to the viewport and not to
            // the view itself.
            const QPoint at = v->visualRect(v->model()->index(0, 0)).center();
            // A Qt item view accepts a double-click only on the index pressed before it, so a
            // plain click comes first.
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(text("tsl"), cost ? "4" : "1") << cost;
            EXPECT_EQ(textNum(text("tgpjjj")), cost ? 7.5 : 9) << cost;
            EXPECT_EQ(text("ttax"), cost ? "0" : "13") << cost;
            EXPECT_EQ(textNum(text("ttaxdj")), cost ? 7.5 : 10.17) << cost;
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        };
        w.cxGridView->setCurrentRow(0);
        m_prompt.clear();
        QTest::mouseClick(w.btnModi, Qt::LeftButton);
        ASSERT_TRUE(ran);
        // The step refers to variables of this pass of the loop and must not outlive it.
        editorStep = nullptr;
        EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.lastText().toStdString();
        // Written as taken: 4 × 7.5 = 30 without tax; else the line as it was, 9 × 1.13.
        const DataSet line = openQuerySelect("select th_dj,th_sl,th_tax,th_taxdj,th_taxje,th_zje from jxc_thsp where gl_djh=?",
                                             {w.entry().djh()});
        ASSERT_EQ(line.rowCount(), 1);
        EXPECT_DOUBLE_EQ(line.number("th_dj"), cost ? 7.5 : 9) << cost;
        EXPECT_DOUBLE_EQ(line.number("th_sl"), cost ? 4 : 1) << cost;
        EXPECT_DOUBLE_EQ(line.number("th_tax"), cost ? 0 : 13) << cost;
        EXPECT_DOUBLE_EQ(line.number("th_taxdj"), cost ? 7.5 : 10.17) << cost;
        EXPECT_NEAR(line.number("th_taxje"), cost ? 0 : 1.17, 1e-9) << cost;
        EXPECT_NEAR(line.number("th_zje"), cost ? 30 : 10.17, 1e-9) << cost;
        // Removes the unsaved line again, so the next pass starts from its own single line.
        w.entry().discardLines();
        w.hide();
    }
    gCanSeeCbj = true;
}

// Pending tab: the return listed with its money coming in, 修改 opens the
// header change in the pending mode; approved on the pending tab, it is
// un-approved from the document table of the approved tab.
TEST_F(ReturnWindowTest, PendingAndApprovedTabsOfTheReturn)
{
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}});
    auto e = newReturn();
    addLine(*e, "G1", 2, 10);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString ct = e->savedNumber();

    TF_Cgth w;
    w.show();
    w.cxPage->setCurrentIndex(1);
    doc::PendingTab& p = *w.pendingTab;
    ASSERT_EQ(p.cxGrid2View->rowCount(), 1);
    EXPECT_EQ(p.cxGrid2View->caption("th_yfje"), "应收金额");
    EXPECT_EQ(p.cxGrid2View->caption("th_sfje"), "实收金额");
    EXPECT_TRUE(p.btn_Dele->isEnabled());
    QString mode;
    // Replaces the dialog's steps: it only notes which document and mode the dialog was opened
    // with, and changes nothing.
    onHeaderChange = [&](QDialog&) { mode = gModiDateMode + ":" + gModiDateDjh; };
    ASSERT_TRUE(p.btn_Date->isEnabled());
    QTest::mouseClick(p.btn_Date, Qt::LeftButton);
    EXPECT_EQ(mode, "cgth:" + ct);
    // The mode is cleared once the dialog has closed, so a later opening does not inherit it.
    EXPECT_TRUE(gModiDateMode.isEmpty());

    m_prompt.answerYes();
    QTest::mouseClick(p.btn_Check, Qt::LeftButton);
    EXPECT_EQ(val("select th_status from jxc_thd where gl_djh=?", {ct}), "1");
    // Approval takes the returned goods out of stock: 5 - 2 = 3.
    EXPECT_DOUBLE_EQ(stock("G1"), 3);

    w.cxPage->setCurrentIndex(2);
    doc::QueryTab& q = *w.queryTab;
    ASSERT_EQ(q.cxGrid1View->rowCount(), 1);
    EXPECT_EQ(q.cxGrid1View->cellText(0, "gtype"), "采购退货");
    EXPECT_EQ(q.docLines().rowCount(), 1);
    q.setView(doc::QueryTab::View::Hzb);
    ASSERT_EQ(q.summary().rowCount(), 1);
    EXPECT_DOUBLE_EQ(q.summary().number("sl"), -2);
    // Un-approval is reached from the document table, so the view goes back there before the
    // button is used.
    q.setView(doc::QueryTab::View::Djb);
    ASSERT_TRUE(q.btn_UnChk->isVisible());
    m_prompt.answerYes();
    QTest::mouseClick(q.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(val("select th_status from jxc_thd where gl_djh=?", {ct}), "0");
    // Un-approval puts the 2 back into stock and drops the document from the approved list.
    EXPECT_DOUBLE_EQ(stock("G1"), 5);
    EXPECT_EQ(q.cxGrid1View->rowCount(), 0);
    w.hide();
}

// 整单退货 on the return window: the purchase query hands an approved
// receipt back, its head and lines become the return; with lines on the
// return the button refuses.
TEST_F(ReturnWindowTest, WholeReturnPickedThroughThePurchaseQuery)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}, {"G2", 3, 5}});
    TF_Cgth w;
    w.show();
    ASSERT_TRUE(w.btnZdth->isVisible());
    // One click runs the whole chain: the query opens in onModal, its own button hands the receipt
    // over, and the window fills from it.
    QTest::mouseClick(w.btnZdth, Qt::LeftButton);
    ASSERT_TRUE(std::any_of(opened.begin(), opened.end(), [](const QString& o) { return o.endsWith("Jthcx:进退货查询"); }))
        << opened.join(",").toStdString();
    EXPECT_EQ(gZdthDjh, cj);
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.tghs->text(), "甲供货商");
    EXPECT_EQ(w.tyfje->text(), "￥65.00");

    // Both records are emptied so that the checks below see only what the second click does.
    m_prompt.clear();
    opened.clear();
    QTest::mouseClick(w.btnZdth, Qt::LeftButton);
    EXPECT_EQ(m_prompt.texts(), QStringList{"请先保存本次的退货单据！"});
    EXPECT_TRUE(opened.isEmpty());

    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString ct = val("select gl_djh from jxc_thd");
    ASSERT_FALSE(ct.isEmpty());
    EXPECT_EQ(rows("select j_th,j_dhdid from jxc_jhd where gl_djh=?", {cj}), "1|" + ct);
    w.hide();
}

// As on the receipt: a return's date moved back after 实付金额 was typed
// keeps what was typed, and the return is saved with it.
TEST_F(ReturnWindowTest, ADateChangeKeepsThePaidAmountTyped)
{
    // Dated three days back, so a return moved to yesterday still comes after its receipt.
    const QString cj = receipt("CJ" + velko::today().addDays(-3).toString("yyMMdd") + "10001", {{"G1", 5, 10}},
                               "300001", day(-3));
    gZdthDjh = cj;
    TF_Cgth w;
    w.show();
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(paidAfterDayDown(w, "20"), "20");
    ASSERT_EQ(w.dateCg->date().toString("yyyy-MM-dd"), day(-1));
    // The number follows the date, so the return is expected under yesterday's date and not
    // today's.
    const QString ct = "CT" + velko::today().addDays(-1).toString("yyMMdd") + "10001";
    EXPECT_EQ(w.jsn->text(), ct);
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tyfje->text(), "￥50.00");
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_EQ(val("select count(*) from jxc_thd where gl_djh=?", {ct}), "1") << m_prompt.lastText().toStdString();
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd where gl_djh=?", {ct}), -50);
    // The paid amount is stored negative like the total: 20 of the 50 came in, giving -20 and -50.
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_thd where gl_djh=?", {ct}), -20);
    w.hide();
}
