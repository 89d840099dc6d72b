// The sales window, its picker, line editor and price chooser driven
// through their real widgets (offscreen), along the main path.
#include "salefixture.h"
#include "docframe/partypane.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"

#include "core/navigation.h"
#include "dockeys.h"
#include "typeover.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "sales/modidatexs.h"
#include "sales/price.h"
#include "sales/register.h"
#include "sales/spxs.h"
#include "sales/spxs_sele.h"
#include "sales/spxskind.h"
#include "docframe/dockind.h"
#include "core/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

// Runs the real sale window offscreen and plays the operator in its modal dialogs. SetUp puts
// onModal in place as the modal handler, so a dialog opened by a click is shown, recorded in
// opened, worked by its object name and accepted before that click returns. The picker, the line
// editor and the price chooser nest this way, one inside the other. A test that sets editorStep
// works the line editor itself in place of the fixed G2 script. Results are then read from the
// widgets and from the sales tables, where the lines of an unsaved sale already stand.
class SaleWindowTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        clearFormRegistry();
        registerSalesForms();
        // The handler captures this fixture, so the one it replaces is kept in m_old for TearDown
        // to put back.
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        // Put back before the fixture goes away; a later modal dialog would otherwise call into a
        // destroyed object.
        setModalHandler(m_old);
        clearFormRegistry();
        SaleTest::TearDown();
    }

    // Re-entered while it is still running: the click on btnSele opens the editor, and the
    // editor's click on btnSpsj opens the price chooser. Each inner call finishes before the outer
    // click returns, which is why the outer branch can check the result on its next line.
    int onModal(QDialog& d)
    {
        // Shown for real, because isVisible on a child box is true only while its dialog is
        // visible.
        d.show();
        opened << d.objectName();
        int result = QDialog::Accepted;
        if (d.objectName() == "TF_Spxs_Add") {
            auto* grid = d.findChild<Grid*>("goodsGrid");
            QTest::keyClicks(d.findChild<QLineEdit*>("tkey"), "G2");
            // The key narrows the goods to one row, so row 0 below is certain to be G2.
            EXPECT_EQ(grid->rowCount(), 1);
            grid->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // the editor
            // By now the nested editor has been accepted, and its line is staged in the picker's
            // own list. The picker's OK then carries it to the sale.
            EXPECT_EQ(d.findChild<Grid*>("cxGrid1View")->rowCount(), 1);
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (d.objectName() == "TF_Spxs_Sele" && editorStep) {
            // Tested before the fixed script because both branches match the same dialog name. The
            // fixed script suits only G2 at price 4 with a first price level of 3.5.
            editorStep(d);
        } else if (d.objectName() == "TF_Spxs_Sele") {
            EXPECT_EQ(d.findChild<QLineEdit*>("tgsj")->text(), "4");
            // The price chooser puts the first price level in.
            QTest::mouseClick(d.findChild<QPushButton*>("btnSpsj"), Qt::LeftButton);
            // The chooser has already run and closed inside the click, so the price box holds 3.5
            // instead of the 4 it opened with.
            EXPECT_EQ(d.findChild<QLineEdit*>("tgsj")->text(), "3.5");
            auto* sl = d.findChild<QLineEdit*>("tsl");
            // Selecting the old quantity makes the typed 3 replace it; without this the key would
            // be added to the text already there. The total then reads 3 x 3.5 = 10.5.
            sl->selectAll();
            QTest::keyClicks(sl, "3");
            EXPECT_EQ(d.findChild<QLineEdit*>("tzje")->text(), "10.5");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (d.objectName() == "TF_Price") {
            EXPECT_EQ(d.findChild<QLabel*>("gsn")->text(), "G2");
            EXPECT_EQ(d.findChild<QLineEdit*>("tspsj1")->text(), "3.5");
            QTest::mouseClick(d.findChild<QPushButton*>("btnSpsj1"), Qt::LeftButton);
        }
        d.hide();
        // Accepted goes back to the caller whichever button the branch pressed.
        return result;
    }

    TF_Spxs& window()
    {
        auto* w = new TF_Spxs;
        // The old window is destroyed only here, after the new one has been built. A test that
        // opens several in turn resets m_window itself when the two must not overlap.
        m_window.reset(w);
        w->show();
        // The stock is in the second warehouse.
        w->comCk->setCurrentIndex(w->comCk->findText("二号仓"));
        return *w;
    }

    void pickCustomer(TF_Spxs& w, const char* code) { pickParty(w, "tkh", code); }
    // The window with two lines scanned for customer 200001.
    TF_Spxs& windowWithTwoLines()
    {
        TF_Spxs& w = window();
        pickCustomer(w, "200001");
        for (const char* code : {"6900000000011", "6900000000035"}) {
            // A scan is the code's digits followed by Return, and the Return is what adds the
            // line. These two codes are G1 at 9 and G3 at 2.
            QTest::keyClicks(w.tSptm, code);
            QTest::keyClick(w.tSptm, Qt::Key_Return);
        }
        EXPECT_EQ(w.cxGridView->rowCount(), 2);
        return w;
    }

    ModalHandler m_old;
    QStringList opened;
    // Empty means the fixed G2 script runs. A step that captures a test's locals by reference must
    // not be run after they are gone.
    std::function<void(QDialog&)> editorStep;
    std::unique_ptr<TF_Spxs> m_window;
};

} // namespace

// One sale followed through its whole life: entered, discounted, saved pending, approved, queried
// and un-approved. The steps build on each other, so the amounts and stocks further down depend on
// the lines entered at the top.
TEST_F(SaleWindowTest, BarcodePickerEditorDiscountSaveApproveAndQuery)
{
    // Set before the editor opens, since the price chooser offers this level and the fixed script
    // expects to find 3.5 there.
    execSql("update jxc_goods set g_sj1=3.5 where g_sn='G2'");
    TF_Spxs& w = window();
    EXPECT_EQ(w.findChild<QLabel*>("gldjh")->text().left(2), "XS");
    // The document discount sits on the entry tab's header row.
    EXPECT_EQ(w.tdzl->parentWidget(), w.dateCg->parentWidget());
    // The customer is picked from the panel.
    auto* tkh = w.findChild<QLineEdit*>("tkh");
    // Emptied first, so that the typed code alone filters the customer panel down to one row.
    tkh->clear();
    QTest::keyClicks(tkh, "200001");
    auto* panel = w.findChild<QFrame*>("RzPanelKh");
    EXPECT_TRUE(panel->isVisible());
    auto* kh = w.findChild<Grid*>("cxGridGhsView");
    ASSERT_EQ(kh->rowCount(), 1);
    kh->setCurrentRow(0);
    // Confirming the row puts the customer's name in the box and the code in gKhSn; the code typed
    // into the box is only the search key.
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    EXPECT_EQ(tkh->text(), "甲客户");
    EXPECT_EQ(gKhSn, "200001");
    // Two goods by barcode, one by the picker and the editor.
    for (const char* code : {"6900000000011", "6900000000035"}) {
        QTest::keyClicks(w.tSptm, code);
        QTest::keyClick(w.tSptm, Qt::Key_Return);
    }
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    // Returns only when the picker, the editor and the chooser have all closed, so the three names
    // can be looked up in opened straight away.
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_TRUE(opened.contains("TF_Spxs_Add"));
    EXPECT_TRUE(opened.contains("TF_Spxs_Sele"));
    EXPECT_TRUE(opened.contains("TF_Price"));
    EXPECT_EQ(w.cxGridView->rowCount(), 3);
    EXPECT_EQ(w.tyfje->text(), "￥21.50"); // 9 + 2 + 3 x 3.5
    // The whole-document discount.
    w.tdzl->selectAll();
    QTest::keyClicks(w.tdzl, "0.8");
    // 21.50 x 0.8. The discount reaches the scanned lines and the picked one alike.
    EXPECT_EQ(w.tyfje->text(), "￥17.20");
    // Read before saving, because the save empties the window for the next sale and the checks
    // below still need this number.
    const QString djh = w.findChild<QLabel*>("gldjh")->text();
    // Save pending, approve from the pending tab.
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    // Status 0 is a saved sale awaiting approval and 1 an approved one. Stock is checked only
    // after the approval.
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), 0);
    EXPECT_DOUBLE_EQ(num("select ls_dzl from jxc_lsxsd where gl_djh=?", {djh}), 0.8);
    // After a save the window starts afresh: no lines, and the discount back at 1, so the 0.8 does
    // not leak into the next sale.
    EXPECT_EQ(w.tdzl->text(), "1");
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    w.cxPage->setCurrentIndex(1);
    EXPECT_GE(w.pendingTab->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.pendingTab->btn_Check, Qt::LeftButton);
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), 1);
    // The sale took 1 of G1, 3 of G2 and 1 of G3, which leaves 19 of 20, 7 of 10 and 4 of 5.
    EXPECT_DOUBLE_EQ(stock("G1"), 19);
    EXPECT_DOUBLE_EQ(stock("G2"), 7);
    EXPECT_DOUBLE_EQ(stock("G3"), 4);
    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.queryTab->cxGrid1View->rowCount(), 1);
    // The summary shows the sold goods; un-approval from the document table puts the stock back.
    w.queryTab->setView(doc::QueryTab::View::Hzb);
    EXPECT_EQ(w.queryTab->summary().rowCount(), 3);
    w.queryTab->setView(doc::QueryTab::View::Djb);
    m_prompt.answerYes();
    QTest::mouseClick(w.queryTab->btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), 0);
    // Un-approval undoes the stock movement and returns the sale to pending, so it also drops out
    // of the query's document list.
    EXPECT_DOUBLE_EQ(stock("G1"), 20);
    EXPECT_EQ(w.queryTab->cxGrid1View->rowCount(), 0);
}

TEST_F(SaleWindowTest, TypedCustomerMustBePickedAndClosingAsks)
{
    TF_Spxs& w = window();
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    auto* tkh = w.findChild<QLineEdit*>("tkh");
    // Sets the name without choosing a row in the panel. The sale goes by the chosen customer, not
    // by the text, so saving is refused and no head is written.
    tkh->setText("乙客户");
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "请选择客户！");
    EXPECT_EQ(num("select count(*) from jxc_lsxsd"), 0);
    // Closing: Yes runs the save, which is refused again, so the window stays.
    m_prompt.answer(Answer::Yes);
    EXPECT_FALSE(w.close());
    // No discards the operator's lines and closes.
    m_prompt.answer(Answer::No);
    EXPECT_TRUE(w.close());
    // The scanned line was already a row in the table although the sale was never saved;
    // discarding has to delete that row, not just empty the grid.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 0);
}

TEST_F(SaleWindowTest, TheMainWindowsButtonOpensTheSale)
{
    int shown = 0;
    // Takes the place of onModal for this test, so the sale window itself is counted and turned
    // away at once. The returned handler is not kept, as m_old still holds the one TearDown must
    // restore.
    setModalHandler([&](QDialog& d) {
        if (d.objectName() == "TF_Spxs")
            ++shown;
        return QDialog::Rejected;
    });
    EXPECT_TRUE(runNavButton("btn_Menu2_Btn1"));
    EXPECT_EQ(shown, 1);
}

// The chooser knows its caller only by the object names gsn and tgsj, so a bare dialog with those
// two widgets is enough to stand for the line editor. The goods code is read from the first and
// the chosen price written to the second.
TEST_F(SaleWindowTest, PriceChooserLeavesThePriceOnExit)
{
    QDialog caller;
    auto* gsn = new QLabel("G1", &caller);
    gsn->setObjectName("gsn");
    auto* tgsj = new QLineEdit("9", &caller);
    tgsj->setObjectName("tgsj");
    execSql("update jxc_goods set g_sj3=7.25 where g_sn='G1'");
    TF_Price p(&caller);
    p.show();
    EXPECT_EQ(p.gsn->text(), "G1");
    EXPECT_EQ(p.prices[0]->text(), "10");
    // The index follows the price level: g_sj3 is shown at prices[3]. A level without a price
    // shows as 0, as prices[5] does.
    EXPECT_EQ(p.prices[3]->text(), "7.25");
    EXPECT_EQ(p.prices[5]->text(), "0");
    QTest::mouseClick(p.btnExit, Qt::LeftButton);
    // Leaving by the exit button must not touch the caller's price; only choose writes it, as the
    // next two lines show.
    EXPECT_EQ(tgsj->text(), "9");
    p.choose(3);
    EXPECT_EQ(tgsj->text(), "7.25");
}

TEST_F(SaleWindowTest, CustomersOwnSalesmenComeFirst)
{
    setXtcs("cs_xsyh", "1");
    addEmployee("400002", "李四");
    // The customer's salesmen are kept as a list of employee codes, each ended by a comma.
    execSql("update jxc_khxx set kh_usn='400002,' where kh_sn='200001'");
    TF_Spxs& w = window();
    ASSERT_GT(w.comUser->count(), 1);
    // Checked before the customer is picked. If this salesman already came first, the checks after
    // the pick would prove nothing.
    EXPECT_NE(w.comUser->itemText(0), "李四");
    pickCustomer(w, "200001");
    EXPECT_EQ(w.comUser->itemText(0), "李四");
    EXPECT_EQ(w.comUser->currentText(), "李四");
}

TEST_F(SaleWindowTest, CostPerBaseUnitEditableWithTheParameterAndTheRight)
{
    TF_Spxs& w = window();
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    // The line has a row id before the sale is saved, so the test can change and read it directly
    // in the table.
    const qint64 id = qint64(num("select id from jxc_lsxssp where g_sn='G1'"));
    ASSERT_DOUBLE_EQ(num("select ls_cbj2 from jxc_lsxssp where id=?", {id}), 6);
    struct Case {
        int cs002;
        bool right;
        bool shown;
    };
    // Only both together show the field; a typed cost above the price asks first.
    for (const Case c : {Case{1, true, true}, Case{1, false, false}, Case{0, true, false}}) {
        setXtcs("cs_cs002", c.cs002);
        gCanModiXscbj = c.right;
        // Cost 7 differs from the warehouse's 6 and from the typed 12, so the outcome tells which
        // source won. Set again in each round, because the round before left 12 or 6 behind.
        execSql("update jxc_lsxssp set ls_cbj2=7,ls_cbj=7,ls_zcb=7 where id=?", {id});
        editorStep = [&](QDialog& d) {
            auto* tcbj = d.findChild<QLineEdit*>("tcbj");
            // A failed ASSERT inside a lambda leaves only the lambda; the test goes on to the
            // checks after the click.
            ASSERT_NE(tcbj, nullptr);
            EXPECT_EQ(tcbj->isVisible(), c.shown);
            if (c.shown) {
                EXPECT_EQ(tcbj->text(), "7"); // the line's own cost
                tcbj->selectAll();
                QTest::keyClicks(tcbj, "12");
                // Queued before OK is pressed, because the question comes up inside that click:
                // the cost of 12 lies above the price of 9.
                m_prompt.answerYes(); // below cost: go on
            }
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        };
        m_prompt.clear();
        w.cxGridView->setCurrentRow(0);
        QTest::mouseClick(w.btnModi, Qt::LeftButton);
        // Hidden, the cost follows the warehouse's cost price again.
        const double cost = c.shown ? 12 : 6;
        EXPECT_DOUBLE_EQ(num("select ls_cbj2 from jxc_lsxssp where id=?", {id}), cost) << c.cs002 << c.right;
        // The line's quantity is 1, so its total cost equals its unit cost.
        EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where id=?", {id}), cost) << c.cs002 << c.right;
        // The question must also stay away when the field is hidden: the cost then falls back to
        // 6, below the price of 9.
        EXPECT_EQ(m_prompt.texts().contains("该商品销售价格低于其成本价格，是否继续销售?"), c.shown);
    }
}

TEST_F(SaleWindowTest, ModifyingACustomerEditsTheOneSelectedInThePanel)
{
    addCustomer("200002", "乙客户");
    QString edited;
    // Stands in for the customer form and notes which customer record is current at the moment the
    // form is built. That is the record the real form would be opened on.
    registerForm("TF_Khgl_Modi", [&](QWidget* p) {
        edited = Q_Khxx.text("kh_sn");
        return new QDialog(p);
    }, false);
    TF_Spxs& w = window();
    auto* tkh = w.findChild<QLineEdit*>("tkh");
    tkh->clear();
    QTest::keyClicks(tkh, "200002");
    auto* kh = w.findChild<Grid*>("cxGridGhsView");
    ASSERT_EQ(kh->rowCount(), 1);
    kh->setCurrentRow(0);
    // The row is only selected, not confirmed with btnGhsOK, so the edit must follow the panel's
    // selection and not the customer the sale stands on.
    w.findChild<QPushButton*>("btnGhsModi")->click();
    EXPECT_EQ(edited, "200002");
}

TEST_F(SaleWindowTest, EntryPrintTakesTheCustomerAndAmountsFromTheWindow)
{
    // The customer owes 10 from an earlier sale left on account.
    {
        auto e = newEntry();
        e->header.jsfs = 1;
        // With this parameter on, a save approves the sale at once, which makes the unpaid amount
        // a debt. It is switched off again below so the window works with pending sales.
        setXtcs("cs_shdj", 1);
        ASSERT_EQ(e->addByBarcode("6900000000028", false), doc::BarcodeResult::Added);
        // 2.5 at G2's price of 4 makes the 10 owed, with nothing paid. The id lookup is
        // unambiguous because this is the only G2 line in the table.
        ASSERT_TRUE(e->setChange(qint64(num("select id from jxc_lsxssp where g_sn='G2'")), doc::LineField::Sl, "2.5"));
        e->header.paid = 0;
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        setXtcs("cs_shdj", 0);
    }
    TF_Spxs& w = window();
    pickCustomer(w, "200001");
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    w.comUser->setCurrentIndex(w.comUser->findText("张三"));
    w.tsfje->setText("4");
    // Qt sends textEdited only for the operator's own typing, not for setText, so the signal is
    // sent by hand to mark the amount as typed.
    emit w.tsfje->textEdited("4");
    // Brings the window's boxes into the entry's header, from which the print values are taken.
    w.readHeader();
    const QHash<QString, QString> v = spxsKind().entryPrintVars(w.entry());
    EXPECT_EQ(v.value("khName"), "甲客户");
    EXPECT_EQ(v.value("ckName"), "二号仓");
    EXPECT_EQ(v.value("uName"), "张三");
    EXPECT_EQ(v.value("xxyf"), "9");
    EXPECT_EQ(v.value("xxsf"), "4");
    EXPECT_EQ(v.value("khqk"), "10");
    EXPECT_EQ(v.value("ljqkje"), "15"); // 10 + 9 - 4
    // yf and sf are the amounts written in Chinese capital numerals: 玖 is 9 and 肆 is 4.
    EXPECT_TRUE(v.value("yf").startsWith("玖")) << v.value("yf").toStdString();
    EXPECT_TRUE(v.value("sf").startsWith("肆")) << v.value("sf").toStdString();
    EXPECT_EQ(v.value("checker"), "");
}

TEST_F(SaleWindowTest, ListsNameTheCustomerOnceAndSayReceivable)
{
    // Approves on save, so the sale shows up in the query tab and not only among the pending ones.
    setXtcs("cs_shdj", 1);
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("6900000000011", false), doc::BarcodeResult::Added);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    TF_Spxs& w = window();
    EXPECT_EQ(w.pendingTab->RzPanel_Ghs2->chkGhsAll->text(), "查询全部客户");
    w.cxPage->setCurrentIndex(2);
    doc::QueryTab& q = *w.queryTab;
    ASSERT_EQ(q.cxGrid1View->rowCount(), 1);
    EXPECT_EQ(q.cxGrid1View->caption("kh_name"), "客户名称");
    EXPECT_EQ(q.cxGrid1View->caption("yfje"), "应收金额");
    EXPECT_EQ(q.cxGrid1View->caption("sfje"), "实收金额");
    q.setView(doc::QueryTab::View::Hzb);
    ASSERT_EQ(q.summary().rowCount(), 1);
    q.cxGrid21View->setCurrentRow(0);
    q.setGoodsList();
    // The shared tabs keep the field name ghs_name for a sale too; only the caption tells the
    // operator that it holds a customer.
    EXPECT_EQ(q.cxGrid22View->caption("ghs_name"), "客户名称");
    q.setView(doc::QueryTab::View::Mxb);
    EXPECT_EQ(q.cxGrid35View->caption("ghs_name"), "客户名称");
}

// The sale's line editor: the retail price with cs_lsj, the discounted price
// with cs_jhzk, the goods' purchases on its second tab (their prices by the
// cost right), and a double-click on the customer's history taking that
// sale's price and quantity in the base unit.
TEST_F(SaleWindowTest, EditorShowsRetailAndPurchasesAndTakesAHistoryRow)
{
    // An approved sale of G1 to the customer: 3 at 8.5.
    setXtcs("cs_shdj", 1);
    {
        // Built without the window. Its 8.5 and 3 differ from the 9 and 1 of the line scanned
        // later, so the double-click's effect can be told from the line's own values.
        auto e = newEntry();
        doc::LineEditor ed(spxsKind());
        ed.load(doc::EditorMode::New, "G1", 0, e.get());
        ed.setPrice(8.5);
        ed.setQuantity(3);
        ASSERT_TRUE(ed.ok(e.get()).isEmpty());
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
    }
    setXtcs("cs_shdj", 0);
    struct Case {
        int lsj, jhzk;
        bool cost;
    };
    // The two rounds turn the parameters and the cost right on together, then off together. The
    // window is opened after they are set.
    for (const Case c : {Case{1, 1, true}, Case{0, 0, false}}) {
        setXtcs("cs_lsj", c.lsj);
        setXtcs("cs_jhzk", c.jhzk);
        gCanSeeCbj = c.cost;
        const std::string at = QString("lsj %1 jhzk %2 cost %3").arg(c.lsj).arg(c.jhzk).arg(c.cost).toStdString();
        TF_Spxs& w = window();
        pickCustomer(w, "200001");
        QTest::keyClicks(w.tSptm, "6900000000011");
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        ASSERT_EQ(w.cxGridView->rowCount(), 1);
        bool ran = false;
        editorStep = [&](QDialog& d) {
            // Set first, so the test can tell an editor that never opened from one whose checks
            // passed.
            ran = true;
            // The cast relies on onModal having matched the dialog's name before it calls the
            // step.
            auto& ed = static_cast<TF_Spxs_Sele&>(d);
            ASSERT_NE(ed.tlsj, nullptr);
            ASSERT_NE(ed.lzhj, nullptr);
            EXPECT_EQ(ed.tlsj->isVisible(), c.lsj == 1) << at;
            EXPECT_FALSE(ed.tlsj->isEnabled());
            EXPECT_EQ(textNum(ed.tlsj->text()), 12) << at;
            EXPECT_EQ(ed.lzhj->isVisible(), c.jhzk == 1) << at;
            // The customer's history first, the goods' one approved receipt (20 at 6) beside it.
            EXPECT_EQ(ed.tabs->currentWidget(), ed.historyGrid);
            ASSERT_NE(ed.quotesGrid, nullptr);
            EXPECT_EQ(ed.tabs->tabText(ed.tabs->indexOf(ed.quotesGrid)), "该商品进货记录");
            EXPECT_TRUE(ed.tabs->isTabVisible(ed.tabs->indexOf(ed.quotesGrid)));
            ASSERT_EQ(ed.quotesGrid->rowCount(), 1);
            // Without the cost right only the price and amount columns go; the tab, its row and
            // the quantity received stay visible.
            EXPECT_EQ(ed.quotesGrid->visibleFields().contains("jh_dj"), c.cost) << at;
            EXPECT_EQ(ed.quotesGrid->visibleFields().contains("jh_zje"), c.cost) << at;
            EXPECT_DOUBLE_EQ(textNum(ed.quotesGrid->cellText(0, "jh_sl")), 20);
            if (c.jhzk) {
                ed.tdzl->selectAll();
                QTest::keyClicks(ed.tdzl, "0.8");
                EXPECT_DOUBLE_EQ(textNum(ed.lzhj->text()), 7.2) << at; // 9 x 0.8
                // Back to 1 before the history row is taken, so the total checked below is the
                // plain 8.5 x 3 = 25.5.
                ed.tdzl->selectAll();
                QTest::keyClicks(ed.tdzl, "1");
            }
            ASSERT_EQ(ed.historyGrid->rowCount(), 1);
            QTableView* v = ed.historyGrid->view();
            // visualRect gives viewport coordinates, so the clicks go to the viewport and not to
            // the table view itself.
            const QPoint at0 = v->visualRect(v->model()->index(0, 0)).center();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at0);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at0);
            EXPECT_EQ(ed.tgsj->text(), "8.5") << at;
            EXPECT_EQ(ed.tsl->text(), "3") << at;
            EXPECT_EQ(ed.tzje->text(), "25.5") << at;
            QTest::mouseClick(ed.btnOK, Qt::LeftButton);
        };
        w.cxGridView->setCurrentRow(0);
        QTest::mouseClick(w.btnModi, Qt::LeftButton);
        ASSERT_TRUE(ran);
        EXPECT_DOUBLE_EQ(num("select ls_dj from jxc_lsxssp where gl_djh=?", {w.entry().djh()}), 8.5) << at;
        EXPECT_DOUBLE_EQ(num("select ls_sl from jxc_lsxssp where gl_djh=?", {w.entry().djh()}), 3) << at;
        // Removes the unsaved line so that the next round again finds exactly one row after its
        // scan.
        w.entry().discardLines();
        m_window.reset();
    }
    // A global right that the last round left off; later tests would otherwise run without the
    // cost columns.
    gCanSeeCbj = true;
}

// A new sale's date moved back a day after 实收金额 was typed as 0 keeps the
// 0: the sale is saved on account, not as paid.
TEST_F(SaleWindowTest, ADateChangeKeepsThePaidAmountTyped)
{
    TF_Spxs& w = window();
    pickCustomer(w, "200001");
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tyfje->text(), "￥9.00");
    EXPECT_EQ(w.tsfje->text(), "9"); // follows the amount due (cs_xsje 0)
    // The paid box had been following the amount due. If the date change made it follow again, it
    // would jump back from 0 to 9 and the sale would be saved as paid.
    EXPECT_EQ(paidAfterDayDown(w, "0"), "0");
    const QDate yesterday = velko::today().addDays(-1);
    ASSERT_EQ(w.dateCg->date(), yesterday);
    // The number carries the date, so moving the date gives the sale a new one. It is read again
    // here, and the line must have moved along with it.
    const QString xs = w.jsn->text();
    EXPECT_TRUE(xs.startsWith("XS" + yesterday.toString("yyMMdd"))) << xs.toStdString();
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tyfje->text(), "￥9.00");
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_EQ(val("select count(*) from jxc_lsxsd where gl_djh=?", {xs}), "1") << m_prompt.lastText().toStdString();
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {xs}), 9);
    EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {xs}), 0);
}

namespace {

// A box or figure of the window read as the operator reads it: no exponent.
bool showsExponent(const QString& text) { return text.contains('e', Qt::CaseInsensitive); }

// The amount a footer box shows ("￥1,234.50", "1234.5") as a number.
double shownAmount(const QString& text)
{
    // Keeps digits, point and minus only, so the currency sign and group commas fall away. An
    // exponent would be misread, 1e3 as 13, which is why showsExponent is checked separately.
    QString digits;
    for (QChar c : text)
        if (c.isDigit() || c == '.' || c == '-')
            digits += c;
    return digits.toDouble();
}

} // namespace

// 整单折扣 typed key by key: the box keeps to plain numbers, and the lines
// and the footer show the amounts at exactly the discount the box shows.
TEST_F(SaleWindowTest, TheDocumentDiscountAppliesExactlyTheNumberTheBoxShows)
{
    TF_Spxs& w = windowWithTwoLines();
    const QString djh = w.entry().djh();
    // Digits with at most four decimals; a trailing point is let through because it occurs halfway
    // through typing.
    const QRegularExpression plain("^[0-9]+(\\.[0-9]{0,4})?$");
    const struct {
        const char* typed;
        const char* shown; // the keys the box refuses left out
    } cases[] = {
        {"1e309", "13"}, {"1e3", "13"}, {"0.95", "0.95"}, {"12.34567", "12.345"}, {"abc", "1"}, {"-", "1"},
        {"2E-1", "21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w.tdzl->selectAll();
        QTest::keyClicks(w.tdzl, "1");
        // The selected 1 gives way only to a key the box accepts. Typing abc therefore leaves 1,
        // while 1e3 loses just its e and shows 13.
        w.tdzl->selectAll();
        QTest::keyClicks(w.tdzl, c.typed);
        const QString shown = w.tdzl->text();
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_TRUE(plain.match(shown).hasMatch()) << shown.toStdString();
        const double d = shown.toDouble();
        double due = 0;
        QSqlQuery q = runSql(mainDb(), "select ls_dj,ls_sl,ls_tax,ls_dzl,ls_zje from jxc_lsxssp where gl_djh=?", {djh});
        int lines = 0;
        while (q.next()) {
            ++lines;
            // Price x discount x tax factor x quantity, worked out from the stored line. At 0.95
            // the untaxed lines of 9 and 2 give 8.55 and 1.90, so 10.45 is due.
            const double line = q.value(0).toDouble() * d * (1 + q.value(2).toDouble() / 100) * q.value(1).toDouble();
            EXPECT_DOUBLE_EQ(q.value(3).toDouble(), d);
            // Half a cent allows for the line amount being rounded to cents; the 1e-9 covers
            // binary fractions.
            EXPECT_NEAR(q.value(4).toDouble(), line, 0.005 + 1e-9);
            due += line;
        }
        // Without this count, a query that found no lines would pass the loop's checks unnoticed.
        EXPECT_EQ(lines, 2);
        // Two lines, each up to half a cent off by rounding, make the allowed cent.
        EXPECT_NEAR(shownAmount(w.tyfje->text()), due, 0.01 + 1e-9) << w.tyfje->text().toStdString();
        EXPECT_NEAR(shownAmount(w.tsfje->text()), due, 0.01 + 1e-9) << w.tsfje->text().toStdString();
        for (QLineEdit* e : {w.tdzl, w.tyfje, w.tsfje})
            EXPECT_FALSE(showsExponent(e->text())) << e->objectName().toStdString() << " " << e->text().toStdString();
        for (int r = 0; r < w.cxGridView->rowCount(); ++r)
            for (const QString& f : w.cxGridView->visibleFields())
                EXPECT_FALSE(showsExponent(w.cxGridView->cellText(r, f))) << f.toStdString();
    }
    // A due amount longer than a typed one is shown whole.
    execSql("update jxc_lsxssp set ls_dj=500000000.125,ls_tax=0,ls_sl=1 where gl_djh=?", {djh});
    w.tdzl->selectAll();
    QTest::keyClicks(w.tdzl, "2");
    // Each line is 500000000.125 x 2 = 1000000000.25, and there are two of them. The price was
    // changed in the table behind the window's back, and typing the discount recomputes from it.
    EXPECT_NEAR(shownAmount(w.tyfje->text()), 2000000000.5, 1e-6) << w.tyfje->text().toStdString();
    w.entry().discardLines();
}

// 整单折扣 typed over to 0 or emptied: the lines still hold the last discount
// above 0, so the save says why it cannot be and writes nothing; the
// discount typed next is the one saved, on the head and every line.
TEST_F(SaleWindowTest, ADocumentDiscountTheLinesDoNotHoldIsNotSaved)
{
    TF_Spxs& w = windowWithTwoLines();
    const QString djh = w.entry().djh();
    // Gives the lines a discount above 0 to hold on to, so that the box and the lines disagree in
    // each case below.
    typeOver(w.tdzl, "0.5");
    for (const char* typed : {"0", "", "0.0"}) {
        SCOPED_TRACE(typed);
        typeOver(w.tdzl, typed);
        EXPECT_EQ(w.tdzl->text(), QLatin1String(typed));
        m_prompt.clear();
        QTest::keyClick(w.tdzl, Qt::Key_F5);
        // Compares the whole list of prompts: the refusal comes once, and no question about saving
        // precedes or follows it.
        EXPECT_EQ(m_prompt.texts(), QStringList{kDocDiscountRefusal});
        EXPECT_EQ(num("select count(*) from jxc_lsxsd where gl_djh=?", {djh}), 0);
        EXPECT_EQ(w.cxGridView->rowCount(), 2);
        // The cursor stays in the box at fault, so the operator can type the right discount at
        // once.
        EXPECT_EQ(w.focusWidget(), w.tdzl);
    }
    typeOver(w.tdzl, "0.6");
    m_prompt.answerYes();
    QTest::keyClick(w.tdzl, Qt::Key_F5);
    EXPECT_DOUBLE_EQ(num("select ls_dzl from jxc_lsxsd where gl_djh=?", {djh}), 0.6);
    // Zero deviating lines would also be the result with no lines at all; the count of 2 below
    // rules that out.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=? and ls_dzl<>0.6", {djh}), 0);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?", {djh}), 2);
}

// Every number box of the sale, of its line editor and of its header change
// refuses exponents and group separators: what it shows is what is read.
TEST_F(SaleWindowTest, NumberBoxesTakePlainNumbersOnly)
{
    const struct {
        const char* typed;
        const char* shown;
    } typings[] = {{"1e3", "13"}, {"2E5", "25"}, {"1,000", "1000"}, {"7e+1", "71"}};
    // Shared by the three sets of boxes. The ASSERT skips only the missing box, and where names it
    // in the failure text.
    auto check = [&](QLineEdit* e, const std::string& where) {
        ASSERT_NE(e, nullptr) << where;
        for (const auto& t : typings) {
            // Cleared each time, so the text left is made up of just the accepted keys: the
            // letter, comma and plus sign vanish and the digits close up.
            e->clear();
            QTest::keyClicks(e, t.typed);
            EXPECT_EQ(e->text().toStdString(), t.shown) << where << " typed " << t.typed;
        }
    };
    TF_Spxs& w = window();
    pickCustomer(w, "200001");
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    for (const char* name : {"tssje", "tyf", "tbzf", "tfpje"})
        check(w.findChild<QLineEdit*>(name), std::string("sale ") + name);
    // 实收金额 is read as shown.
    w.tsfje->clear();
    QTest::keyClicks(w.tsfje, "5e1");
    // Compares with what the box shows rather than a fixed figure: whatever keys were refused, the
    // entry must hold the same number.
    EXPECT_DOUBLE_EQ(w.entry().header.paid, w.tsfje->text().toDouble());

    bool ran = false;
    editorStep = [&](QDialog& d) {
        ran = true;
        for (const char* name : {"tsl", "tgsj", "ttax", "tdzl", "ttaxdj", "tzje"})
            check(d.findChild<QLineEdit*>(name), std::string("editor ") + name);
        // The quantity applied is the one shown.
        auto* price = d.findChild<QLineEdit*>("tgsj");
        auto* qty = d.findChild<QLineEdit*>("tsl");
        auto* dzl = d.findChild<QLineEdit*>("tdzl");
        // The checks above leave their last typing in each box, so price, discount and tax are set
        // anew before the quantity. With discount 1 and tax 0 the total is simply price x
        // quantity: 1e3 shows as 13, giving 26.
        price->selectAll();
        QTest::keyClicks(price, "2");
        dzl->selectAll();
        QTest::keyClicks(dzl, "1");
        auto* tax = d.findChild<QLineEdit*>("ttax");
        tax->selectAll();
        QTest::keyClicks(tax, "0");
        qty->selectAll();
        QTest::keyClicks(qty, "1e3");
        EXPECT_DOUBLE_EQ(d.findChild<QLineEdit*>("tzje")->text().toDouble(), 2 * qty->text().toDouble());
        QTest::mouseClick(d.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    };
    w.cxGridView->setCurrentRow(0);
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_TRUE(ran);
    w.entry().discardLines();
    m_window.reset();

    // Built on its own, with no sale loaded, since only the key rules of its boxes are tested.
    TF_ModiDateXs change;
    for (const char* name : {"tsfje", "tyf", "tbzf", "tfpje"})
        check(change.findChild<QLineEdit*>(name), std::string("header change ") + name);
}
