// The purchase order window and the receipt's order import driven through
// their real widgets (offscreen), along the main path.
#include "returnfixture.h"

#include "core/navigation.h"
#include "docframe/doctabs.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjhimportdd.h"
#include "purchasing/register.h"

#include <QLabel>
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
            if (auto* imp = qobject_cast<TF_Cgjh_ImportDD*>(&d)) {
                offered = imp->cxGrid1View->rowCount();
                QTest::mouseClick(imp->btnOK3, Qt::LeftButton);
            }
            d.hide();
            return int(QDialog::Accepted);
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
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        m_prompt.answerYes();
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        EXPECT_EQ(val("select j_status from jxc_cgd where gl_djh=?", {cd}), "0");
        w.cxPage->setCurrentIndex(1);
        ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);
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
    EXPECT_EQ(r.tyfje->text(), "10");
    m_prompt.answerYes();
    QTest::mouseClick(r.btnOK, Qt::LeftButton);
    r.cxPage->setCurrentIndex(1);
    m_prompt.answerYes();
    QTest::mouseClick(r.pendingTab->btn_Check, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(num("select jh_rksl from jxc_cgsp where gl_djh=?", {cd}), 1);
    r.hide();
}
