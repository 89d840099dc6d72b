// The production windows driven through their real widgets (offscreen):
// a receipt from the department panel and barcodes, saved and approved at
// once, found in the document table and handed to a sale whole; a return
// picked from the goods received, its warehouse locked while it has lines,
// approved from the pending tab.
#include "scrkfixture.h"

#include "core/navigation.h"
#include "docframe/doctabs.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "production/register.h"
#include "production/scrk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace velko::test {
namespace {

class ScrkWindowTest : public ScrkTest {
protected:
    void SetUp() override
    {
        ScrkTest::SetUp();
        clearFormRegistry();
        registerProductionForms();
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        ScrkTest::TearDown();
    }

    int onModal(QDialog& d)
    {
        d.show();
        const QString cls = QString::fromLatin1(d.metaObject()->className()).section("::", -1);
        opened << cls;
        if (cls == "TF_Sctk_Add") {
            auto* grid = d.findChild<Grid*>("goodsGrid");
            pickerGoods.clear();
            for (int r = 0; r < grid->rowCount(); ++r)
                pickerGoods << grid->cellText(r, "g_sn");
            grid->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // opens the editor
            stagedRows = d.findChild<Grid*>("cxGrid1View")->rowCount();
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (cls == "TF_Sctk_Sele" || cls == "TF_Scrk_Sele") {
            EXPECT_EQ(d.windowTitle(), "生产退库商品设置");
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
        d.hide();
        return QDialog::Accepted;
    }

    static void pickDepartment(doc::DocWindow& w, const QString& deSn)
    {
        QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
        ASSERT_TRUE(w.RzPanelGhs->isVisible());
        QTest::keyClicks(w.tkey, deSn);
        ASSERT_EQ(w.cxGridGhsView->rowCount(), 1);
        w.cxGridGhsView->setCurrentRow(0);
        QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    }

    ModalHandler m_old;
    QStringList opened, pickerGoods;
    int stagedRows = -1;
};

TEST_F(ScrkWindowTest, ReceiptByBarcodeSavedApprovedAndHandedToASale)
{
    execSql("update jxc_xtcs set cs_shdj='1'");
    loadXtcs();
    TF_Scrk w;
    w.show();
    EXPECT_TRUE(w.jsn->text().startsWith("SC" + velko::today().toString("yyMMdd")));
    pickDepartment(w, "D02");
    EXPECT_EQ(w.tghs->text(), "二车间");
    for (const char* code : {"690001", "690002", "690003"}) {
        QTest::keyClicks(w.tSptm, code);
        QTest::keyClick(w.tSptm, Qt::Key_Return);
    }
    EXPECT_EQ(w.cxGridView->rowCount(), 3);
    // At g_pjjj: 10 + 5 + 2.
    EXPECT_EQ(w.tsfje->text(), "17");
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString djh = getSqlValue("select gl_djh from jxc_scrkd");
    EXPECT_EQ(status(djh), 1);
    EXPECT_EQ(getSqlValue("select de_sn from jxc_scrkd"), "D02");
    EXPECT_DOUBLE_EQ(stock("G3"), 1);
    EXPECT_EQ(w.cxGridView->rowCount(), 0);

    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    QTest::mouseClick(q->btnSearch3, Qt::LeftButton);
    ASSERT_EQ(q->cxGrid1View->rowCount(), 1);
    EXPECT_EQ(q->cxGrid1View->cellText(0, "djh"), djh);
    QPushButton* zdxs = nullptr;
    for (QPushButton* b : q->handOffButtons)
        if (b->text() == "整单销售")
            zdxs = b;
    ASSERT_TRUE(zdxs);
    gZdxsDjh.clear();
    QTest::mouseClick(zdxs, Qt::LeftButton);
    EXPECT_EQ(gZdxsDjh, djh);
    EXPECT_FALSE(w.isVisible());
    gZdxsDjh.clear();
}

TEST_F(ScrkWindowTest, ReturnPicksReceivedGoodsLocksTheWarehouseAndIsApprovedFromPending)
{
    // G2 came into the main warehouse by a production receipt; G1 only by purchase.
    const QString sc = saved(scrkKind(), {{"G2", 5}}, 5);
    ASSERT_TRUE(doc::DocEntry(scrkKind()).checkDj(sc));
    TF_Sctk w;
    w.show();
    EXPECT_FALSE(w.RzPanel_Tm->isVisible());
    pickDepartment(w, "D01");
    EXPECT_TRUE(w.comCk->isEnabled());
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_EQ(pickerGoods, QStringList{"G2"});
    EXPECT_EQ(opened, (QStringList{"TF_Sctk_Add", "TF_Sctk_Sele"}));
    EXPECT_EQ(stagedRows, 1);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_FALSE(w.comCk->isEnabled());
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString st = getSqlValue("select gl_djh from jxc_scrkd where sc_flag=-1");
    EXPECT_EQ(status(st), 0);
    EXPECT_TRUE(w.comCk->isEnabled());

    w.cxPage->setCurrentIndex(1);
    auto* p = w.pendingTab;
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(p->btn_Check, Qt::LeftButton);
    EXPECT_EQ(status(st), 1);
    EXPECT_DOUBLE_EQ(stock("G2"), 3);
    EXPECT_EQ(p->cxGrid2View->rowCount(), 0);
}

} // namespace
} // namespace velko::test
