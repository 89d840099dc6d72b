// The sales order window driven through its real widgets (offscreen): an
// order by barcode with the warehouse locked while it has lines, saved,
// approved from the pending tab; on the query tab its un-approval refused
// while a sale shipped goods of it, and its void.
#include "orderfixture.h"

#include "core/navigation.h"
#include "docframe/doctabs.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "posting/uncheck.h"
#include "sales/register.h"
#include "sales/spdd.h"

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

class SpddWindowTest : public SalesOrderTest {
protected:
    void SetUp() override
    {
        SalesOrderTest::SetUp();
        clearFormRegistry();
        registerSalesForms();
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            opened << d.objectName();
            d.hide();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        SalesOrderTest::TearDown();
    }
    ModalHandler m_old;
    QStringList opened;
};

} // namespace

TEST_F(SpddWindowTest, OrderByBarcodeApprovedRefusedUnapprovalAndVoid)
{
    execSql("update jxc_khxx set kh_default=case when kh_sn='200001' then 1 else 0 end");
    TF_Spdd w;
    w.show();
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
    EXPECT_DOUBLE_EQ(num("select ls_dj from jxc_xssp where gl_djh=?", {xd}), 9);
    EXPECT_FALSE(w.comCk->isEnabled());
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
    EXPECT_DOUBLE_EQ(q.docLines().number("dsl"), 0);
    m_prompt.clear();
    QTest::mouseClick(q.btn_UnChk, Qt::LeftButton);
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    EXPECT_TRUE(m_prompt.texts().last().contains(xs)) << m_prompt.texts().last().toStdString();
    EXPECT_EQ(val("select ls_status from jxc_xsd where gl_djh=?", {xd}), "1");

    m_prompt.answerYes();
    q.voidCurrentDoc();
    EXPECT_EQ(num("select count(*) from jxc_xsd where gl_djh=? and ls_qk=1", {xd}), 1);
    EXPECT_EQ(q.cxGrid1View->rowCount(), 0);
    w.hide();
}
