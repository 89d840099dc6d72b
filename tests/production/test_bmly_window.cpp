// The requisition window driven through its real widgets (offscreen): a
// department picked from the panel, a box and a piece scanned, a goods
// picked and set in the line editor, saved and approved at once; found in
// 单据表, summed per department in 部门表, listed in 综合查询 and
// un-approved from 单据表.
#include "bmlyfixture.h"

#include "core/navigation.h"
#include "docframe/doctabs.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "production/bmly.h"
#include "production/register.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace velko::test {
namespace {

class BmlyWindowTest : public BmlyTest {
protected:
    void SetUp() override
    {
        BmlyTest::SetUp();
        clearFormRegistry();
        registerProductionForms();
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        BmlyTest::TearDown();
    }

    int onModal(QDialog& d)
    {
        d.show();
        const QString cls = QString::fromLatin1(d.metaObject()->className()).section("::", -1);
        opened << cls;
        if (cls == "TF_Bmly_Add") {
            auto* grid = d.findChild<Grid*>("goodsGrid");
            pickerGoods.clear();
            for (int r = 0; r < grid->rowCount(); ++r)
                pickerGoods << grid->cellText(r, "g_sn");
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->cellText(r, "g_sn") == "G2")
                    grid->setCurrentRow(r);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // opens the editor
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (cls == "TF_Bmly_Sele") {
            EXPECT_EQ(d.windowTitle(), "领用商品设置");
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
        d.hide();
        return QDialog::Accepted;
    }

    ModalHandler m_old;
    QStringList opened, pickerGoods;
};

TEST_F(BmlyWindowTest, DrawnByBarcodeAndPickerApprovedFoundInTheTablesAndUnApproved)
{
    execSql("update jxc_xtcs set cs_shdj='1'");
    loadXtcs();
    TF_Bmly w;
    w.show();
    EXPECT_TRUE(w.jsn->text().startsWith("LY" + velko::today().toString("yyMMdd")));
    EXPECT_TRUE(w.btnImportCl->isVisible());
    // The cost shows once, as the editable 总金额: no caption of the hidden cost field beside it.
    ASSERT_TRUE(w.tsfje->isVisible());
    for (QLabel* l : w.findChildren<QLabel*>())
        EXPECT_FALSE(l->isVisible() && l->text() == QStringLiteral("总成本："));
    QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
    QTest::keyClicks(w.tkey, "D02");
    ASSERT_EQ(w.cxGridGhsView->rowCount(), 1);
    w.cxGridGhsView->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    EXPECT_EQ(w.tghs->text(), "二车间");
    for (const char* code : {"G1BOX", "G100"}) {
        QTest::keyClicks(w.tSptm, code);
        QTest::keyClick(w.tSptm, Qt::Key_Return);
    }
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    // Stocked goods only: G3 has no stock row, the kit neither.
    EXPECT_EQ(pickerGoods, (QStringList{"G1", "G2"}));
    EXPECT_EQ(opened, (QStringList{"TF_Bmly_Add", "TF_Bmly_Sele"}));
    ASSERT_EQ(w.cxGridView->rowCount(), 3);
    EXPECT_FALSE(w.comCk->isEnabled());
    // A box at 120, a piece at 10, 2 of G2 at 4.
    EXPECT_EQ(w.tsfje->text(), "138");
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString djh = getSqlValue("select gl_djh from jxc_bmlyd");
    EXPECT_EQ(status(djh), 1);
    EXPECT_DOUBLE_EQ(stock("G1"), 17);
    EXPECT_DOUBLE_EQ(stock("G2"), 8);
    EXPECT_DOUBLE_EQ(getSqlNumber("select fy_je from jxc_yyfy where gl_djh=?", {djh}), -138);

    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    QTest::mouseClick(q->btnSearch3, Qt::LeftButton);
    ASSERT_EQ(q->cxGrid1View->rowCount(), 1);
    EXPECT_EQ(q->cxGrid1View->cellText(0, "djh"), djh);
    ASSERT_TRUE(q->rBmb->isVisible());
    QTest::mouseClick(q->rBmb, Qt::LeftButton);
    ASSERT_EQ(q->cxGrid36View->rowCount(), 1);
    EXPECT_EQ(q->cxGrid36View->cellText(0, "de_name"), "二车间");
    EXPECT_DOUBLE_EQ(q->partyTotals().numberAt(0, "sl"), 15);
    // Un-approval only from 单据表.
    QTest::mouseClick(q->btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("批量取消只能在单据表进行！"));

    w.cxPage->setCurrentIndex(3);
    EXPECT_EQ(w.cxTab4->cxGrid42View->rowCount(), 3);
    w.cxTab4->tKey4->setText("螺栓");
    QTest::mouseClick(w.cxTab4->btnSearch4, Qt::LeftButton);
    ASSERT_EQ(w.cxTab4->cxGrid42View->rowCount(), 1);
    EXPECT_EQ(w.cxTab4->cxGrid42View->cellText(0, "g_sn"), "G2");

    w.cxPage->setCurrentIndex(2);
    QTest::mouseClick(q->rDjb, Qt::LeftButton);
    m_prompt.answerYes();
    QTest::mouseClick(q->btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(status(djh), 0);
    EXPECT_DOUBLE_EQ(stock("G1"), 30);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_yyfy"), 0);
}

} // namespace
} // namespace velko::test
