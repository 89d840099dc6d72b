// The purchase order window and the receipt's order import driven through
// their real widgets (offscreen), along the main path.
#include "returnfixture.h"

#include "core/navigation.h"
#include "docframe/doclineeditor.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjhimportdd.h"
#include "purchasing/register.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

class OrderWindowTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        setXtcs("cs_cs007", 1);
        clearFormRegistry();
        registerPurchasingForms();
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            opened << d.objectName();
            if (auto* ed = qobject_cast<doc::DocLineEditor*>(&d); ed && onEditor) {
                onEditor(*ed);
                d.hide();
                return d.result();
            }
            if (auto* imp = qobject_cast<TF_Cgjh_ImportDD*>(&d)) {
                offered = imp->cxGrid1View->rowCount();
                QTest::mouseClick(imp->btnOK3, Qt::LeftButton);
            }
            d.hide();
            return int(d.objectName() == "TF_Cgd_Modi" ? QDialog::Rejected : QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        ReturnTest::TearDown();
    }

    ModalHandler m_old;
    QStringList opened;
    int offered = -1;
    std::function<void(doc::DocLineEditor&)> onEditor;
};

} // namespace

TEST_F(OrderWindowTest, OrderByBarcodeApprovedAndImportedIntoAReceipt)
{
    execSql("update jxc_goods set g_sptm='6900000000011' where g_sn='G1'");
    QString cd;
    {
        TF_Cgd w;
        w.show();
        cd = w.jsn->text();
        EXPECT_TRUE(cd.startsWith("CD"));
        EXPECT_FALSE(w.btnCgdImport->isVisible());
        // The part before a full-width comma is the code.
        w.tSptm->setText("6900000000011，第二箱");
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        EXPECT_EQ(w.cxGridView->rowCount(), 1);
        EXPECT_EQ(w.tSptm->text(), QString());
        // An order's lines are ordered quantities and come from no other document.
        EXPECT_EQ(w.cxGridView->caption("jh_sl"), "订单数量");
        EXPECT_FALSE(w.cxGridView->isColumnVisible("gl_djh2"));
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        m_prompt.answerYes();
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        EXPECT_EQ(val("select j_status from jxc_cgd where gl_djh=?", {cd}), "0");
        w.cxPage->setCurrentIndex(1);
        ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);
        EXPECT_EQ(w.pendingTab->cxGrid3View->caption("jh_sl"), "订单数量");
        EXPECT_FALSE(w.pendingTab->cxGrid3View->isColumnVisible("gl_djh2"));
        m_prompt.answerYes();
        QTest::mouseClick(w.pendingTab->btn_Check, Qt::LeftButton);
        EXPECT_EQ(val("select j_status from jxc_cgd where gl_djh=?", {cd}), "1");
        w.hide();
    }

    TF_Cgjh r;
    r.show();
    ASSERT_TRUE(r.btnCgdImport->isVisible());
    QTest::mouseClick(r.btnCgdImport, Qt::LeftButton);
    EXPECT_TRUE(opened.contains("TF_Cgjh_ImportDD"));
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(r.cxGridView->rowCount(), 1);
    EXPECT_EQ(val("select gl_djh2 from jxc_jhsp where gl_djh=?", {r.jsn->text()}), cd);
    // The receipt's lines name their order.
    EXPECT_EQ(r.cxGridView->caption("gl_djh2"), "订单编号");
    EXPECT_TRUE(r.cxGridView->isColumnVisible("gl_djh2"));
    EXPECT_EQ(r.cxGridView->caption("jh_sl"), "数量");
    EXPECT_EQ(r.tyfje->text(), "￥10.00");
    m_prompt.answerYes();
    QTest::mouseClick(r.btnOK, Qt::LeftButton);
    r.cxPage->setCurrentIndex(1);
    m_prompt.answerYes();
    QTest::mouseClick(r.pendingTab->btn_Check, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_cgsp where gl_djh=?", {cd}), 1);
    r.hide();
}

// The approved tab of orders: the order's lines with received and open
// quantities, un-approval refused while a receipt holds goods of it, void
// hiding it until "显示作废单据" is ticked, the line table; 修改 on the
// pending tab opens the order's header change.
TEST_F(OrderWindowTest, ApprovedOrdersWithReceivedAndOpenQuantitiesVoidAndUnapproval)
{
    const QString cd = approvedOrder({{"G1", 10}, {"G2", 5}});
    auto r = newEntry();
    ASSERT_TRUE(importOrder(*r, cd, false));
    ASSERT_TRUE(r->lines().locate("g_sn", "G2"));
    r->deleteLine(r->lines().value("id").toLongLong());
    ASSERT_TRUE(r->lines().locate("g_sn", "G1"));
    ASSERT_TRUE(r->setChange(r->lines().value("id").toLongLong(), doc::LineField::Sl, "4"));
    m_prompt.answerYes();
    ASSERT_TRUE(r->save());
    const QString cj = r->savedNumber();
    ASSERT_TRUE(r->checkDj(cj));

    TF_Cgd w;
    w.show();
    w.cxPage->setCurrentIndex(2);
    doc::QueryTab& q = *w.queryTab;
    EXPECT_FALSE(q.rHzb->isVisible());
    EXPECT_FALSE(q.btn_Prin3->isVisible());
    ASSERT_NE(q.chkZf, nullptr);
    ASSERT_EQ(q.cxGrid1View->rowCount(), 1);
    EXPECT_TRUE(q.cxGrid1View->isColumnVisible("j_qk"));
    ASSERT_EQ(q.cxGrid11View->rowCount(), 2);
    EXPECT_EQ(q.cxGrid11View->caption("jh_rksl"), "采购数量");
    EXPECT_EQ(q.cxGrid11View->caption("dsl"), "剩余数量");
    struct Want { QString g; double received, open; };
    for (const Want& want : {Want{"G1", 4, 6}, Want{"G2", 0, 5}}) {
        ASSERT_TRUE(q.docLines().locate("g_sn", want.g)) << want.g.toStdString();
        EXPECT_DOUBLE_EQ(q.docLines().number("jh_rksl"), want.received) << want.g.toStdString();
        EXPECT_DOUBLE_EQ(q.docLines().number("dsl"), want.open) << want.g.toStdString();
    }
    EXPECT_DOUBLE_EQ(q.cxGrid11View->footerText("dsl").toDouble(), 11);

    // Un-approval is refused while the receipt holds goods of the order.
    m_prompt.clear();
    QTest::mouseClick(q.btn_UnChk, Qt::LeftButton);
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    EXPECT_TRUE(m_prompt.texts().last().contains(cj)) << m_prompt.texts().last().toStdString();
    EXPECT_EQ(val("select j_status from jxc_cgd where gl_djh=?", {cd}), "1");

    // The line table lists the open quantities of both lines.
    QTest::mouseClick(q.rMxb, Qt::LeftButton);
    ASSERT_EQ(q.detail().rowCount(), 2);
    EXPECT_EQ(q.cxGrid35View->caption("dsl"), "剩余数量");
    QTest::mouseClick(q.rDjb, Qt::LeftButton);

    // Void: gone from the list until the box is ticked and searched again.
    m_prompt.answerYes();
    q.voidCurrentDoc();
    EXPECT_EQ(m_prompt.lastText(), "单据作废后不能继续导入到采购进货，确认吗？");
    EXPECT_EQ(val("select count(*) from jxc_cgd where gl_djh=? and j_qk=1", {cd}), "1");
    EXPECT_EQ(q.cxGrid1View->rowCount(), 0);
    q.chkZf->setChecked(true);
    EXPECT_EQ(q.cxGrid1View->rowCount(), 0); // ticking alone does not search
    QTest::mouseClick(q.btnSearch3, Qt::LeftButton);
    ASSERT_EQ(q.cxGrid1View->rowCount(), 1);
    m_prompt.answerYes();
    q.voidCurrentDoc();
    EXPECT_EQ(m_prompt.lastText(), "您的操作将取消该单据的作废状态，确认吗？");
    EXPECT_EQ(val("select count(*) from jxc_cgd where gl_djh=? and j_qk=0", {cd}), "1");

    // After the receipt's un-approval the order is un-approved and pending again.
    m_prompt.answerYes();
    unCheckCgjh(cj);
    m_prompt.answerYes();
    QTest::mouseClick(q.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(val("select j_status from jxc_cgd where gl_djh=?", {cd}), "0");

    w.cxPage->setCurrentIndex(1);
    doc::PendingTab& p = *w.pendingTab;
    ASSERT_EQ(p.cxGrid2View->rowCount(), 1);
    EXPECT_FALSE(p.btn_Prin->isVisible());
    ASSERT_TRUE(p.btn_Date->isEnabled());
    QTest::mouseClick(p.btn_Date, Qt::LeftButton);
    EXPECT_TRUE(opened.contains("TF_Cgd_Modi"));
    w.hide();
}

// The order's line editor shows the supplier's quotes for the goods on a tab
// of their own (made current), not another supplier's; a double-click takes
// the quote as the price. Without quotes the tab is hidden.
TEST_F(OrderWindowTest, EditorShowsTheSuppliersQuotesAndTakesOne)
{
    execSql("update jxc_goods set g_sptm='6900000000011' where g_sn='G1'");
    execSql("update jxc_goods set g_sptm='6900000000033' where g_sn='G3'");
    TF_Cgd w;
    w.show();
    // The order's supplier (the default one) has two quotes; another supplier one.
    const QString ours = w.entry().header.partySn;
    ASSERT_FALSE(ours.isEmpty());
    ASSERT_NE(ours, "200001");
    for (const auto& [ghs, price, note] : {std::tuple{ours, 8.5, "年底价"}, std::tuple{QString("200001"), 7.0, "别家"},
                                           std::tuple{ours, 9.0, "旧价"}})
        execSql("insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note) values ('G1',?,?,?,"
                "'400001','admin',?)",
                {price, ghs, today(), note});
    for (const char* code : {"6900000000011", "6900000000033"}) {
        w.tSptm->setText(code);
        QTest::keyClick(w.tSptm, Qt::Key_Return);
    }
    ASSERT_EQ(w.cxGridView->rowCount(), 2);

    struct Seen { bool tabShown = false; bool current = false; int rows = -1; QString note; QString price; };
    Seen seen;
    onEditor = [&](doc::DocLineEditor& ed) {
        ASSERT_NE(ed.quotesGrid, nullptr);
        const int at = ed.tabs->indexOf(ed.quotesGrid);
        seen.tabShown = ed.tabs->isTabVisible(at);
        seen.current = ed.tabs->currentIndex() == at;
        seen.rows = ed.quotesGrid->rowCount();
        seen.note = seen.rows > 0 ? ed.quotesGrid->cellText(0, "gb_note") : QString();
        if (seen.rows > 0)
            emit ed.quotesGrid->rowDoubleClicked(ed.quotesGrid->sourceRow(0));
        seen.price = ed.tgpjjj->text();
        QTest::mouseClick(ed.btnOK, Qt::LeftButton);
    };
    ASSERT_TRUE(w.entry().lines().locate("g_sn", "G1"));
    w.cxGridView->setCurrentRow(w.entry().lines().recNo());
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_TRUE(seen.tabShown);
    EXPECT_TRUE(seen.current);
    EXPECT_EQ(seen.rows, 2);
    EXPECT_EQ(seen.note, "年底价");
    EXPECT_EQ(seen.price, "8.5");
    EXPECT_DOUBLE_EQ(num("select jh_dj from jxc_cgsp where g_sn='G1' and gl_djh=?", {w.jsn->text()}), 8.5);

    seen = {};
    ASSERT_TRUE(w.entry().lines().locate("g_sn", "G3"));
    w.cxGridView->setCurrentRow(w.entry().lines().recNo());
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_FALSE(seen.tabShown);
    EXPECT_EQ(seen.rows, 0);
    w.hide();
}

// A supplier with more agreements than the tab holds: the tab shows the ten
// newest, in the order they were agreed, so the current price is there.
TEST_F(OrderWindowTest, EditorQuotesAreTheSuppliersTenNewest)
{
    execSql("update jxc_goods set g_sptm='6900000000011' where g_sn='G1'");
    TF_Cgd w;
    w.show();
    const QString ours = w.entry().header.partySn;
    for (int i = 1; i <= 12; ++i)
        execSql("insert into jxc_ghsbj (g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note) values ('G1',?,?,?,"
                "'400001','admin',?)",
                {double(i), ours, today(), QString("第%1次").arg(i)});
    w.tSptm->setText("6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);

    QStringList notes;
    onEditor = [&](doc::DocLineEditor& ed) {
        ASSERT_NE(ed.quotesGrid, nullptr);
        for (int r = 0; r < ed.quotesGrid->rowCount(); ++r)
            notes << ed.quotesGrid->cellText(r, "gb_note");
        QTest::mouseClick(ed.btnOK, Qt::LeftButton);
    };
    w.cxGridView->setCurrentRow(0);
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    QStringList newest;
    for (int i = 3; i <= 12; ++i)
        newest << QString("第%1次").arg(i);
    EXPECT_EQ(notes, newest);
    w.hide();
}

// An order is paid nothing yet: its pending list names neither a debt nor
// the account a payment went to.
TEST_F(OrderWindowTest, ThePendingOrdersShowNoDebtAndNoAccount)
{
    TF_Cgd w;
    w.show();
    w.cxPage->setCurrentIndex(1);
    QStringList captions;
    for (const QString& f : w.pendingTab->cxGrid2View->visibleFields())
        captions << w.pendingTab->cxGrid2View->caption(f);
    EXPECT_TRUE(captions.contains("应付金额")) << captions.join(' ').toStdString();
    for (const char* gone : {"欠款金额", "结算方式"})
        EXPECT_FALSE(captions.contains(QString::fromUtf8(gone))) << gone;
}
