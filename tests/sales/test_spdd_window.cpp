// The sales order window driven through its real widgets (offscreen): an
// order by barcode with the warehouse locked while it has lines, saved,
// approved from the pending tab; on the query tab its un-approval refused
// while a sale shipped goods of it, and its void.
#include "orderfixture.h"

#include "core/navigation.h"
#include "core/params.h"
#include "docframe/doclineeditor.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "posting/uncheck.h"
#include "sales/register.h"
#include "sales/spdd.h"
#include "sales/spxs.h"
#include "sales/spxsimportdd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

// Runs the sales windows with their dialogs intercepted: each modal dialog lands in one handler,
// which lets the current test act on it through onModal. The dialog's caller gets Rejected
// whatever was clicked, so a test must look for its results in the rows, fields and globals the
// buttons changed, not in the dialog's return value.
class SpddWindowTest : public SalesOrderTest {
protected:
    void SetUp() override
    {
        SalesOrderTest::SetUp();
        // Registrations left by an earlier test go first, so the forms found here are just those
        // of registerSalesForms.
        clearFormRegistry();
        registerSalesForms();
        m_old = setModalHandler([this](QDialog& d) {
            // The dialog is really shown, not only constructed, because the tests read isVisible
            // on its widgets and send them mouse clicks.
            d.show();
            opened << d.objectName();
            if (onModal)
                onModal(d);
            d.hide();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be replaced by the saved one before the
        // fixture is destroyed; a later dialog would otherwise call into a dead object.
        setModalHandler(m_old);
        clearFormRegistry();
        SalesOrderTest::TearDown();
    }
    ModalHandler m_old;
    QStringList opened;
    // May be re-entered: a click made inside it can open a further dialog, which comes back here
    // before the click returns. Tests assign lambdas that capture their locals by reference, so it
    // must not run after those locals are gone.
    std::function<void(QDialog&)> onModal;
};

} // namespace

TEST_F(SpddWindowTest, OrderByBarcodeApprovedRefusedUnapprovalAndVoid)
{
    // Exactly one customer is left as the default. The test never picks a customer in the window,
    // so the agreed price of 9 checked below depends on this flag.
    execSql("update jxc_khxx set kh_default=case when kh_sn='200001' then 1 else 0 end");
    TF_Spdd w;
    w.show();
    // Read before anything is entered. The scanned line is stored under this number at once, and
    // the checks after saving use it as well.
    const QString xd = w.jsn->text();
    EXPECT_EQ(w.jsn->objectName(), "gldjh");
    EXPECT_TRUE(xd.startsWith("XD"));
    EXPECT_FALSE(w.btnAddNew->isVisible());
    EXPECT_FALSE(w.btnCgdImport->isVisible());
    EXPECT_TRUE(w.comCk->isEnabled());
    w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
    // The part before a full-width comma is the code; the customer's agreed price 9.
    w.tSptm->setText("6900000000011，第二箱");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    // The line is already in jxc_xssp although the order has not been saved: scanning writes it
    // straight to the table.
    EXPECT_DOUBLE_EQ(num("select ls_dj from jxc_xssp where gl_djh=?", {xd}), 9);
    EXPECT_FALSE(w.comCk->isEnabled());
    // Answers are queued ahead of the click, because the question is put and answered while
    // mouseClick is still running.
    m_prompt.answerYes();
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    EXPECT_TRUE(w.comCk->isEnabled());
    w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
    w.tSptm->setText("6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(val("select ls_status from jxc_xsd where gl_djh=?", {xd}), "0");
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.pendingTab->btn_Check, Qt::LeftButton);
    ASSERT_EQ(val("select ls_status from jxc_xsd where gl_djh=?", {xd}), "1");

    // A sale ships 1 of it.
    auto sale = newDoc(spxsKind());
    addLine(*sale, "G1", 1, 9);
    // Ties the sale's line to the order: id3 takes the id of the order's line, gl_djh2 the order's
    // number. It has to run before save, since the line is looked up by the entry's current number
    // and the saved number is only read afterwards.
    execSql("update jxc_lsxssp set id3=?,gl_djh2=? where gl_djh=?", {orderLine(xd, "G1"), xd, sale->djh()});
    m_prompt.answerYes();
    ASSERT_TRUE(sale->save());
    const QString xs = sale->savedNumber();
    ASSERT_TRUE(sale->checkDj(xs));

    w.cxPage->setCurrentIndex(2);
    doc::QueryTab& q = *w.queryTab;
    QTest::mouseClick(q.btnSearch3, Qt::LeftButton);
    ASSERT_EQ(q.cxGrid1View->rowCount(), 1);
    EXPECT_EQ(q.cxGrid11View->caption("ls_cksl"), "销售数量");
    ASSERT_TRUE(q.docLines().locate("g_sn", "G1"));
    EXPECT_DOUBLE_EQ(q.docLines().number("ls_cksl"), 1);
    // One scan ordered 1 and the sale shipped 1, so the open quantity is 1 - 1 = 0.
    EXPECT_DOUBLE_EQ(q.docLines().number("dsl"), 0);
    // Drops the earlier messages, so that the last text read below can only come from this click.
    m_prompt.clear();
    QTest::mouseClick(q.btn_UnChk, Qt::LeftButton);
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    EXPECT_TRUE(m_prompt.texts().last().contains(xs)) << m_prompt.texts().last().toStdString();
    EXPECT_EQ(val("select ls_status from jxc_xsd where gl_djh=?", {xd}), "1");

    m_prompt.answerYes();
    // The shipped sale blocks un-approval but not voiding: ls_qk becomes 1 and the order leaves
    // the grid, which is not showing void documents.
    q.voidCurrentDoc();
    EXPECT_EQ(num("select count(*) from jxc_xsd where gl_djh=? and ls_qk=1", {xd}), 1);
    EXPECT_EQ(q.cxGrid1View->rowCount(), 0);
    w.hide();
}

// A sale takes part of the approved order through 导入订单, adds a gift
// through 添加赠品 and its gift editor, and is approved: the order's line
// shows what was shipped.
TEST_F(SpddWindowTest, SaleImportsTheOrderAndAddsAGift)
{
    execSql("update jxc_goods set g_iszp=1 where g_sn='G3'");
    const QString xd = approvedOrder({{"G1", 5}, {"G2", 2}});
    // Starting at -1 tells a dialog that never opened from one that opened with an empty grid,
    // which would give 0.
    int offered = -1, gifts = -1;
    onModal = [&](QDialog& d) {
        if (auto* imp = qobject_cast<TF_Spxs_ImportDD*>(&d)) {
            offered = imp->cxGrid1View->rowCount();
            QTest::mouseClick(imp->btnOK3, Qt::LeftButton);
            return;
        }
        if (d.objectName() == "TF_Spxs_Add2") {
            auto* grid = d.findChild<Grid*>("goodsGrid");
            gifts = grid->rowCount();
            grid->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            return;
        }
        if (d.objectName() == "TF_Spxs_Sele2") {
            auto* sl = d.findChild<QLineEdit*>("tsl");
            // Selecting the preset text makes the typed 2 replace it; without this the digit would
            // be added to what is already there.
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
    };
    TF_Spxs w;
    w.show();
    w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
    ASSERT_TRUE(w.btnCgdImport->isVisible());
    QTest::mouseClick(w.btnCgdImport, Qt::LeftButton);
    EXPECT_EQ(offered, 1);
    ASSERT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.tsn2->text(), xd);
    EXPECT_EQ(w.tghs->text(), "甲客户");
    const double due = w.entry().header.due;
    EXPECT_DOUBLE_EQ(due, 70);

    QTest::mouseClick(w.btnZpAdd, Qt::LeftButton);
    EXPECT_EQ(gifts, 1); // G3 only
    ASSERT_EQ(w.cxGridView->rowCount(), 3);
    const QString xs = w.jsn->text();
    // The gift has price 0 but still carries cost: 2 pieces of G3 at 1.5 each give 3. The amount
    // due, compared with the value taken before the gift, must not move.
    EXPECT_EQ(rows("select ls_sl,ls_dj,ls_zcb from jxc_lsxssp where gl_djh=? and t_zp='(赠品)'", {xs}),
              "2.000000|0.000000|3.000000");
    EXPECT_DOUBLE_EQ(w.entry().header.due, due);

    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_EQ(val("select ls_status from jxc_lsxsd where gl_djh=?", {xs}), "0");
    ASSERT_TRUE(w.entry().checkDj(xs));
    // Approval writes the shipped quantities back to the order's lines: 5 of G1 and 2 of G2, so
    // both are fully delivered.
    EXPECT_EQ(rows("select g_sn,ls_cksl from jxc_xssp where gl_djh=? order by g_sn", {xd}),
              "G1|5.000000\nG2|2.000000");
    w.hide();
}

// The query tab's "收货仓库：" narrows the document and line tables to the
// orders of one warehouse; "所有仓库" lists them all.
TEST_F(SpddWindowTest, QueryTabFiltersByTheReceivingWarehouse)
{
    addWarehouse("300002", "三号仓");
    const QString in2 = approvedOrder({{"G1", 2}});
    QString in3;
    {
        auto e = newOrder();
        // The warehouse is switched before lines are added and the order is saved. Two lines are
        // entered on purpose, so the line view must list this number twice while the document view
        // lists it once.
        e->header.ckSn = "300002";
        e->header.ckName = "三号仓";
        addLine(*e, "G2", 1, 4);
        addLine(*e, "G3", 1, 2);
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        in3 = e->savedNumber();
        ASSERT_TRUE(e->checkDj(in3));
    }
    TF_Spdd w;
    w.show();
    w.cxPage->setCurrentIndex(2);
    doc::QueryTab& q = *w.queryTab;
    ASSERT_NE(q.comCk3, nullptr);
    EXPECT_EQ(q.comCk3->currentText(), "所有仓库");
    // The view is chosen before searching, and currentGrid then gives that view's grid. The
    // numbers are sorted because the test checks which rows appear, not their order; the expected
    // lists are sorted for the same reason.
    auto numbers = [&q](doc::QueryTab::View v, const char* field) {
        q.setView(v);
        QTest::mouseClick(q.btnSearch3, Qt::LeftButton);
        QStringList n;
        for (int r = 0; r < q.currentGrid()->rowCount(); ++r)
            n << q.currentGrid()->cellText(r, field);
        n.sort();
        return n;
    };
    struct Case {
        const char* warehouse;
        QStringList djb, mxb;
    };
    for (const Case& c : {Case{"所有仓库", {in2, in3}, {in2, in3, in3}}, Case{"二号仓", {in2}, {in2}},
                          Case{"三号仓", {in3}, {in3, in3}}}) {
        q.comCk3->setCurrentIndex(q.comCk3->findText(c.warehouse));
        QStringList djb = c.djb, mxb = c.mxb;
        djb.sort();
        mxb.sort();
        EXPECT_EQ(numbers(doc::QueryTab::View::Djb, "djh"), djb) << c.warehouse;
        EXPECT_EQ(numbers(doc::QueryTab::View::Mxb, "gl_djh"), mxb) << c.warehouse;
    }
}

// The order's line editor shows the customer's agreed prices for the goods,
// newest first, the price and the preset sale price to an operator who sees
// prices, the preset purchase price to no one; a double-click takes the price.
TEST_F(SpddWindowTest, EditorShowsTheCustomersQuotesWithoutThePurchasePrice)
{
    execSql("update jxc_khxx set kh_default=case when kh_sn='200001' then 1 else 0 end");
    const bool sj = gCanSeeSj, cbj = gCanSeeCbj;
    gCanSeeSj = gCanSeeCbj = true;
    TF_Spdd w;
    w.show();
    // Both quotes get the same date, so the date alone cannot rank them; 新价, inserted second, must
    // still come first.
    for (const auto& [price, note] : {std::pair{8.5, "旧价"}, std::pair{9.5, "新价"}})
        execSql("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn,a_name,kb_note) values ('G1',?,'200001',?,"
                "'400001','admin',?)",
                {price, today(), note});
    w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
    w.tSptm->setText("6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);

    QStringList notes, shown;
    QString price;
    onModal = [&](QDialog& d) {
        auto* ed = qobject_cast<doc::DocLineEditor*>(&d);
        if (!ed)
            return;
        // Inside a lambda a failed ASSERT leaves only the lambda, and the test body goes on to its
        // own checks.
        ASSERT_NE(ed->quotesGrid, nullptr);
        for (int r = 0; r < ed->quotesGrid->rowCount(); ++r)
            notes << ed->quotesGrid->cellText(r, "kb_note");
        shown = ed->quotesGrid->visibleFields();
        // The signal is emitted directly instead of simulating a double-click. Displayed row 0 is
        // the newest quote, 9.5, and the price field is read only after that quote has been taken.
        emit ed->quotesGrid->rowDoubleClicked(ed->quotesGrid->sourceRow(0));
        price = ed->tgpjjj->text();
    };
    w.cxGridView->setCurrentRow(0);
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    gCanSeeSj = sj;
    gCanSeeCbj = cbj;
    EXPECT_EQ(notes, QStringList({"新价", "旧价"}));
    for (const char* f : {"kb_bjrq", "kb_bj", "g_sj", "u_name", "kb_note"})
        EXPECT_TRUE(shown.contains(f, Qt::CaseInsensitive)) << f;
    // Both viewing rights are on here, so the purchase price is missing by rule and not for want
    // of a right.
    EXPECT_FALSE(shown.contains("g_jj", Qt::CaseInsensitive));
    EXPECT_EQ(price, "9.5");
    w.hide();
}

// The order's line editor has the sale price chooser beside the price: the
// chooser, told it serves the order's editor, shows that editor's goods and
// writes the chosen level into its price. Price and chooser are typed
// unless the operator sees sale prices and may not change them; both are
// hidden from an operator who does not see them.
TEST_F(SpddWindowTest, EditorsPriceChooserWritesIntoTheOrdersPrice)
{
    execSql("update jxc_goods set g_sj3=7.25 where g_sn='G1'");
    const bool sj = gCanSeeSj;
    struct Case { bool seesPrices; bool mayChange; bool typed; };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "sees " << c.seesPrices << " may change " << c.mayChange);
        // Reloading the parameters derives the rights again: the price right goes after.
        setXtcs("cs_xgdj", c.mayChange ? 1 : 0);
        gCanSeeSj = c.seesPrices;
        TF_Spdd w;
        w.show();
        w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
        w.tSptm->setText("6900000000011");
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        ASSERT_EQ(w.cxGridView->rowCount(), 1);
        QString chooserGoods, tag, price;
        bool enabled = false, chooserEnabled = false, shown = false, chooserShown = false;
        // Serves two nested dialogs. Clicking btnSpsj in the editor opens TF_Price, which
        // re-enters this lambda, notes the tag and picks level 3. Only when that click returns
        // does the editor branch read its price, so 7.25 from g_sj3 is already there.
        onModal = [&](QDialog& d) {
            if (d.objectName() == "TF_Price") {
                tag = gDlgResult;
                chooserGoods = d.findChild<QLabel*>("gsn")->text();
                QTest::mouseClick(d.findChild<QPushButton*>("btnSpsj3"), Qt::LeftButton);
                return;
            }
            auto* tgsj = d.findChild<QLineEdit*>("tgsj");
            auto* btn = d.findChild<QPushButton*>("btnSpsj");
            ASSERT_NE(tgsj, nullptr);
            ASSERT_NE(btn, nullptr);
            enabled = tgsj->isEnabled();
            chooserEnabled = btn->isEnabled();
            shown = tgsj->isVisible();
            chooserShown = btn->isVisible();
            // In the third case the chooser is enabled but hidden, so both conditions are needed;
            // unclicked, it leaves the tag empty as expected below.
            if (chooserEnabled && chooserShown)
                QTest::mouseClick(btn, Qt::LeftButton);
            price = tgsj->text();
        };
        w.cxGridView->setCurrentRow(0);
        QTest::mouseClick(w.btnModi, Qt::LeftButton);
        // The lambda refers to locals of this pass, so it is removed before they go out of scope.
        onModal = nullptr;
        EXPECT_EQ(enabled, c.typed);
        EXPECT_EQ(chooserEnabled, c.typed);
        // The chooser goes with the price.
        EXPECT_EQ(chooserShown, shown);
        EXPECT_EQ(shown, c.seesPrices);
        if (c.typed && c.seesPrices) {
            EXPECT_EQ(tag, "spdd");
            EXPECT_EQ(chooserGoods, "G1");
            EXPECT_EQ(price, "7.25");
        } else {
            EXPECT_TRUE(tag.isEmpty());
        }
        EXPECT_TRUE(gDlgResult.isEmpty());
        w.hide();
        m_prompt.answerYes();
        // The scanned line is in the table though never saved; discarding it lets the next case
        // start with an empty order.
        w.entry().discardLines();
    }
    gCanSeeSj = sj;
}
