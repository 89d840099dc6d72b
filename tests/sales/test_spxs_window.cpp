// The sales window, its picker, line editor and price chooser driven
// through their real widgets (offscreen), along the main path.
#include "salefixture.h"
#include "docframe/doctabs.h"

#include "core/navigation.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "sales/price.h"
#include "sales/register.h"
#include "sales/spxs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

class SaleWindowTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        clearFormRegistry();
        registerSalesForms();
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        SaleTest::TearDown();
    }

    int onModal(QDialog& d)
    {
        d.show();
        opened << d.objectName();
        int result = QDialog::Accepted;
        if (d.objectName() == "TF_Spxs_Add") {
            auto* grid = d.findChild<Grid*>("goodsGrid");
            QTest::keyClicks(d.findChild<QLineEdit*>("tkey"), "G2");
            EXPECT_EQ(grid->rowCount(), 1);
            grid->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // the editor
            EXPECT_EQ(d.findChild<Grid*>("cxGrid1View")->rowCount(), 1);
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (d.objectName() == "TF_Spxs_Sele") {
            EXPECT_EQ(d.findChild<QLineEdit*>("tgsj")->text(), "4");
            // The price chooser puts the first price level in.
            QTest::mouseClick(d.findChild<QPushButton*>("btnSpsj"), Qt::LeftButton);
            EXPECT_EQ(d.findChild<QLineEdit*>("tgsj")->text(), "3.5");
            auto* sl = d.findChild<QLineEdit*>("tsl");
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
        return result;
    }

    TF_Spxs& window()
    {
        auto* w = new TF_Spxs;
        m_window.reset(w);
        w->show();
        // The stock is in the second warehouse.
        w->comCk->setCurrentIndex(w->comCk->findText("二号仓"));
        return *w;
    }

    ModalHandler m_old;
    QStringList opened;
    std::unique_ptr<TF_Spxs> m_window;
};

} // namespace

TEST_F(SaleWindowTest, BarcodePickerEditorDiscountSaveApproveAndQuery)
{
    execSql("update jxc_goods set g_sj1=3.5 where g_sn='G2'");
    TF_Spxs& w = window();
    EXPECT_EQ(w.findChild<QLabel*>("gldjh")->text().left(2), "XS");
    // The document discount sits on the entry tab's header row.
    EXPECT_EQ(w.tdzl->parentWidget(), w.dateCg->parentWidget());
    // The customer is picked from the panel.
    auto* tkh = w.findChild<QLineEdit*>("tkh");
    tkh->clear();
    QTest::keyClicks(tkh, "200001");
    auto* panel = w.findChild<QFrame*>("RzPanelKh");
    EXPECT_TRUE(panel->isVisible());
    auto* kh = w.findChild<Grid*>("cxGridGhsView");
    ASSERT_EQ(kh->rowCount(), 1);
    kh->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    EXPECT_EQ(tkh->text(), "甲客户");
    EXPECT_EQ(gKhSn, "200001");
    // Two goods by barcode, one by the picker and the editor.
    for (const char* code : {"6900000000011", "6900000000035"}) {
        QTest::keyClicks(w.tSptm, code);
        QTest::keyClick(w.tSptm, Qt::Key_Return);
    }
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_TRUE(opened.contains("TF_Spxs_Add"));
    EXPECT_TRUE(opened.contains("TF_Spxs_Sele"));
    EXPECT_TRUE(opened.contains("TF_Price"));
    EXPECT_EQ(w.cxGridView->rowCount(), 3);
    EXPECT_EQ(w.tyfje->text(), "21.5"); // 9 + 2 + 3 x 3.5
    // The whole-document discount.
    w.tdzl->selectAll();
    QTest::keyClicks(w.tdzl, "0.8");
    EXPECT_EQ(w.tyfje->text(), "17.2");
    const QString djh = w.findChild<QLabel*>("gldjh")->text();
    // Save pending, approve from the pending tab.
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), 0);
    EXPECT_DOUBLE_EQ(num("select ls_dzl from jxc_lsxsd where gl_djh=?", {djh}), 0.8);
    EXPECT_EQ(w.tdzl->text(), "1");
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    w.cxPage->setCurrentIndex(1);
    EXPECT_GE(w.pendingTab->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.pendingTab->btn_Check, Qt::LeftButton);
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), 1);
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
    EXPECT_DOUBLE_EQ(stock("G1"), 20);
    EXPECT_EQ(w.queryTab->cxGrid1View->rowCount(), 0);
}

TEST_F(SaleWindowTest, TypedCustomerMustBePickedAndClosingAsks)
{
    TF_Spxs& w = window();
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    auto* tkh = w.findChild<QLineEdit*>("tkh");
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
    EXPECT_EQ(num("select count(*) from jxc_lsxssp"), 0);
}

TEST_F(SaleWindowTest, TheMainWindowsButtonOpensTheSale)
{
    int shown = 0;
    setModalHandler([&](QDialog& d) {
        if (d.objectName() == "TF_Spxs")
            ++shown;
        return QDialog::Rejected;
    });
    EXPECT_TRUE(runNavButton("btn_Menu2_Btn1"));
    EXPECT_EQ(shown, 1);
}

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
    EXPECT_EQ(p.prices[3]->text(), "7.25");
    EXPECT_EQ(p.prices[5]->text(), "0");
    QTest::mouseClick(p.btnExit, Qt::LeftButton);
    EXPECT_EQ(tgsj->text(), "9");
    p.choose(3);
    EXPECT_EQ(tgsj->text(), "7.25");
}
