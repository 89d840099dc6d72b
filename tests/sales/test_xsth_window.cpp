// The sales return window driven through its real widgets (offscreen):
// part of a sale returned through the sales query (F7), edited in the line
// editor, saved, approved on the pending tab and un-approved on the query tab;
// barcodes under the customer restriction; the main window's button.
#include "salefixture.h"

#include "core/navigation.h"
#include "dockeys.h"
#include "docframe/docquerywindow.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "sales/register.h"
#include "sales/xsth.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

class SalesReturnWindowTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        setXtcs("cs_xt", 0);
        gZdthDjh.clear();
        clearFormRegistry();
        registerSalesForms();
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
        // Sold yesterday to 甲客户: 5 G1 at 9, 2 G2 at 4.
        m_sale = "XS" + velko::today().addDays(-1).toString("yyMMdd") + "00001";
        Head h{m_sale, yesterday() + " 09:00"};
        h.party = "200001";
        h.ckSn = "300001";
        h.uSn = "400001";
        writeSpxs(h, {{"G1", 5, 9, 6}, {"G2", 2, 4, 3}});
        postSpxs(m_sale);
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        gZdthDjh.clear();
        SaleTest::TearDown();
    }

    int onModal(QDialog& d)
    {
        d.show();
        opened << d.objectName();
        int result = QDialog::Accepted;
        if (auto* q = qobject_cast<doc::DocQueryWindow*>(&d)) {
            // The sales query: the sale of yesterday, 整单退货.
            q->setDates(velko::today().addDays(-7), velko::today());
            q->search();
            const int r = q->listSet().locate("gl_djh", m_sale) ? q->listSet().recNo() : -1;
            EXPECT_GE(r, 0);
            q->listGrid()->setCurrentRow(r);
            QTest::mouseClick(q->button("btn_Zdth"), Qt::LeftButton);
            result = d.result();
        } else if (d.objectName() == "TF_Xsth_Sele" && editorStep) {
            editorStep(d);
        } else if (d.objectName() == "TF_Price") {
            QTest::mouseClick(d.findChild<QPushButton*>("btnSpsj1"), Qt::LeftButton);
        } else if (d.objectName() == "TF_Xsth_Sele") {
            EXPECT_EQ(d.windowTitle(), "商品信息(销售退货)");
            EXPECT_EQ(d.findChild<QLineEdit*>("tgsj")->text(), "9");
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
        d.hide();
        return result;
    }

    TF_Xsth& window()
    {
        m_window = std::make_unique<TF_Xsth>();
        m_window->show();
        m_window->comCk->setCurrentIndex(m_window->comCk->findText("二号仓"));
        return *m_window;
    }


    ModalHandler m_old;
    QStringList opened;
    std::function<void(QDialog&)> editorStep;
    QString m_sale;
    std::unique_ptr<TF_Xsth> m_window;
};

} // namespace

TEST_F(SalesReturnWindowTest, PartOfASaleReturnedSavedApprovedAndUnapproved)
{
    TF_Xsth& w = window();
    EXPECT_EQ(w.windowTitle(), "销售退货");
    EXPECT_FALSE(w.btnZdth->isVisible());
    EXPECT_TRUE(w.RzPanel_Tm->isVisible());
    // F7: the sales query hands the sale over, its lines and customer come in.
    QTest::keyClick(&w, Qt::Key_F7);
    ASSERT_TRUE(opened.contains("F_Xsdjcx")) << opened.join(',').toStdString();
    EXPECT_EQ(gZdthDjh, m_sale);
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.findChild<QLineEdit*>("tkh")->text(), "甲客户");
    EXPECT_EQ(w.tyfje->text(), "￥53.00");
    // The sale's customer and warehouse stay until the return is saved.
    EXPECT_FALSE(w.findChild<QLineEdit*>("tkh")->isEnabled());
    EXPECT_FALSE(w.comCk->isEnabled());
    // A second F7 with lines on the return is refused.
    m_prompt.clear();
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(m_prompt.texts(), QStringList{"请先保存本次的退货单据！"});

    // Only 2 of the 5 G1 come back.
    w.cxGridView->setCurrentRow(0);
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    ASSERT_TRUE(opened.contains("TF_Xsth_Sele"));
    EXPECT_EQ(w.tyfje->text(), "￥26.00");
    const QString xt = w.findChild<QLabel*>("gldjh")->text();
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(val("select th_status from jxc_xsthd where gl_djh=?", {xt}), "0") << m_prompt.lastText().toStdString();
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_xsthd where gl_djh=?", {xt}), -26);
    EXPECT_EQ(val("select ls_fdmc from jxc_lsxsd where gl_djh=?", {m_sale}), xt);
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    EXPECT_TRUE(w.findChild<QLineEdit*>("tkh")->isEnabled());
    EXPECT_TRUE(w.comCk->isEnabled());

    // Approved on the pending tab: the goods are back in stock.
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.pendingTab->btn_Check, Qt::LeftButton);
    EXPECT_EQ(val("select th_status from jxc_xsthd where gl_djh=?", {xt}), "1");
    EXPECT_DOUBLE_EQ(stock("G1"), 17);
    EXPECT_DOUBLE_EQ(stock("G2"), 10);
    // The query tab lists it; its un-approval takes the goods out again.
    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.queryTab->cxGrid1View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.queryTab->btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(val("select th_status from jxc_xsthd where gl_djh=?", {xt}), "0");
    EXPECT_DOUBLE_EQ(stock("G1"), 15);
    EXPECT_EQ(w.queryTab->cxGrid1View->rowCount(), 0);
}

TEST_F(SalesReturnWindowTest, BarcodePanelRefusesAnotherCustomersGoods)
{
    addCustomer("200002", "乙客户");
    setXtcs("cs_xt", 1);
    TF_Xsth& w = window();
    auto* tkh = w.findChild<QLineEdit*>("tkh");
    tkh->clear();
    QTest::keyClicks(tkh, "200002");
    auto* kh = w.findChild<Grid*>("cxGridGhsView");
    ASSERT_TRUE(w.findChild<QFrame*>("RzPanelKh")->isVisible());
    ASSERT_EQ(kh->rowCount(), 1);
    kh->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    EXPECT_EQ(gKhSn, "200002");
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    EXPECT_EQ(m_prompt.lastText(), "当前客户销售的商品没有找到与该条码匹配的商品，请检查！");
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    // The customer who bought it returns it by the same barcode.
    tkh->clear();
    QTest::keyClicks(tkh, "200001");
    kh->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    w.tSptm->clear();
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    EXPECT_EQ(gKhSn, "200001");
    EXPECT_EQ(w.cxGridView->rowCount(), 1) << m_prompt.lastText().toStdString();
    EXPECT_EQ(w.tyfje->text(), "￥9.00");
}

TEST_F(SalesReturnWindowTest, TheMainWindowsButtonOpensTheReturn)
{
    int shown = 0;
    setModalHandler([&](QDialog& d) {
        if (d.objectName() == "TF_Xsth")
            ++shown;
        return QDialog::Rejected;
    });
    EXPECT_TRUE(runNavButton("btn_Menu2_Btn4"));
    EXPECT_EQ(shown, 1);
}

// A quantity typed on the pending tab re-costs the returned line as on the
// entry tab, so the approval's profit is that of the edited return.
TEST_F(SalesReturnWindowTest, QuantityTypedOnThePendingTabRecostsTheReturn)
{
    TF_Xsth& w = window();
    QTest::keyClick(&w, Qt::Key_F7);
    ASSERT_EQ(w.cxGridView->rowCount(), 2);
    const QString xt = w.findChild<QLabel*>("gldjh")->text();
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_EQ(val("select th_status from jxc_xsthd where gl_djh=?", {xt}), "0") << m_prompt.lastText().toStdString();
    // The sale's 5 G1 came back at its cost of 6.
    ASSERT_DOUBLE_EQ(num("select th_zcb from jxc_xsthsp where gl_djh=? and g_sn='G1'", {xt}), 30);

    w.cxPage->setCurrentIndex(1);
    doc::PendingTab& p = *w.pendingTab;
    ASSERT_EQ(p.currentDjh(), xt);
    Grid* g = p.cxGrid3View;
    int row = -1;
    for (int i = 0; i < p.lines().rowCount(); ++i)
        if (p.lines().textAt(i, "g_sn") == "G1")
            row = i;
    ASSERT_GE(row, 0);
    // A line another operator wrote takes the name of the one who types into it.
    execSql("update jxc_xsthsp set a_name='李四' where gl_djh=? and g_sn='G1'", {xt});
    QAbstractItemModel* m = g->model();
    ASSERT_TRUE(m->setData(m->index(row, g->sourceColumn("th_sl")), "2"));
    EXPECT_EQ(val("select a_name from jxc_xsthsp where gl_djh=? and g_sn='G1'", {xt}), gOperatorName);
    EXPECT_DOUBLE_EQ(num("select th_zje from jxc_xsthsp where gl_djh=? and g_sn='G1'", {xt}), 18);
    EXPECT_DOUBLE_EQ(num("select th_zcb from jxc_xsthsp where gl_djh=? and g_sn='G1'", {xt}), 12);

    m_prompt.answerYes();
    p.btnRChkClick();
    ASSERT_EQ(val("select th_status from jxc_xsthd where gl_djh=?", {xt}), "1") << m_prompt.lastText().toStdString();
    // Cost back less the money back: (12 - 18) for G1 and (6 - 8) for G2.
    EXPECT_DOUBLE_EQ(num("select th_lr from jxc_xsthd where gl_djh=?", {xt}), -8);
    EXPECT_DOUBLE_EQ(stock("G1"), 17);
}

// The return's line editor has the price chooser beside the return price:
// with "销售时允许修改销售单价" both are typed and the chosen sales price
// (its first wholesale level here) becomes the line's; without it neither is, while the tax price stays open.
TEST_F(SalesReturnWindowTest, EditorsPriceChooserFollowsThePriceRule)
{
    // The chooser's first wholesale level.
    execSql("update jxc_goods set g_sj1=11 where g_sn='G1'");
    for (const bool typed : {true, false}) {
        setXtcs("cs_xgdj", typed ? 1 : 0);
        TF_Xsth& w = window();
        QTest::keyClick(&w, Qt::Key_F7);
        ASSERT_EQ(w.cxGridView->rowCount(), 2) << typed;
        ASSERT_TRUE(w.entry().lines().locate("g_sn", "G1"));
        w.cxGridView->setCurrentRow(w.entry().lines().recNo());
        editorStep = [&](QDialog& d) {
            auto* tgsj = d.findChild<QLineEdit*>("tgsj");
            auto* btn = d.findChild<QPushButton*>("btnSpsj");
            ASSERT_NE(btn, nullptr);
            EXPECT_TRUE(btn->isVisible()) << typed;
            EXPECT_EQ(tgsj->isEnabled(), typed);
            EXPECT_EQ(btn->isEnabled(), typed);
            EXPECT_TRUE(d.findChild<QLineEdit*>("ttaxdj")->isEnabled()) << typed;
            if (typed)
                QTest::mouseClick(btn, Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        };
        QTest::mouseClick(w.btnModi, Qt::LeftButton);
        editorStep = nullptr;
        EXPECT_DOUBLE_EQ(num("select th_dj from jxc_xsthsp where g_sn='G1' and gl_djh=?",
                             {w.findChild<QLabel*>("gldjh")->text()}),
                         typed ? 11 : 9);
        w.hide();
        m_prompt.answerYes();
        w.entry().discardLines();
    }
}

// As on the sale: the return's date moved back after 实付金额 was typed
// keeps what was typed.
TEST_F(SalesReturnWindowTest, ADateChangeKeepsThePaidAmountTyped)
{
    setXtcs("cs_xt", 1);
    TF_Xsth& w = window();
    pickParty(w, "tkh", "200001");
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1) << m_prompt.lastText().toStdString();
    EXPECT_EQ(w.tyfje->text(), "￥9.00");
    EXPECT_EQ(w.tsfje->text(), "9");
    EXPECT_EQ(paidAfterDayDown(w, "0"), "0");
    const QDate yesterday = velko::today().addDays(-1);
    ASSERT_EQ(w.dateCg->date(), yesterday);
    const QString xt = w.jsn->text();
    EXPECT_TRUE(xt.startsWith("XT" + yesterday.toString("yyMMdd"))) << xt.toStdString();
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_EQ(val("select count(*) from jxc_xsthd where gl_djh=?", {xt}), "1") << m_prompt.lastText().toStdString();
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_xsthd where gl_djh=?", {xt}), -9);
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_xsthd where gl_djh=?", {xt}), 0);
}
