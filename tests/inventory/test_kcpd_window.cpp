// The stocktake and stock windows driven through their real widgets
// (offscreen): goods counted by barcode, a count changed in the editor, the
// stocktake saved pending, approved from the pending tab and un-approved
// from the query tab; the stock query over all warehouses and one, and the
// stock check with a sync from it.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/navigation.h"
#include "inventory/kccx.h"
#include "inventory/kcpd.h"
#include "inventory/register.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "posting/postdoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace velko::test {
namespace {

const QString kCk = QStringLiteral("100001");

class KcpdWindowTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj='0',cs_zjews=0,cs_xsws=2,cs_jews=2,cs_djrq=0,cs_kc=0,cs_cgyh=0");
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝", 10});
        addGoods(GoodsSpec{"G2", "螺母", 5});
        execSql("update jxc_goods set gc_sn='1000',g_sptm='69000'||g_sn where g_sn<>'00000000'");
        addEmployee("400001", "张三");
        Head h{"CJ26062910001", "2026-06-29 08:00"};
        h.ckSn = kCk;
        writeCgjh(h, {{"G1", 50, 10}, {"G2", 20, 5}});
        postCgjh(h.djh);
        clearFormRegistry();
        registerInventoryForms();
        report::installReportTemplates();
        m_oldHook = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            m_printed << QFileInfo(r.fileName()).fileName() + QLatin1Char('|') + r.variable(QStringLiteral("ckName"));
            return true;
        });
    }
    void TearDown() override
    {
        report::Report::setOutputHook(m_oldHook);
        setModalHandler({});
        clearFormRegistry();
        BooksTest::TearDown();
    }
    static void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    report::OutputHook m_oldHook;
    QStringList m_printed;
    static int status(const QString& djh)
    {
        return int(getSqlNumber("select pd_status from jxc_kcpd where gl_djh=?", {djh}));
    }
};

TEST_F(KcpdWindowTest, CountByBarcodeSaveApproveAndUnapprove)
{
    QString saved;
    bool drove = false;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kcpd*>(&d)) {
            drove = true;
            for (const char* code : {"69000G1", "G2"}) {
                QTest::keyClicks(w->tSptm, QLatin1String(code));
                QTest::keyClick(w->tSptm, Qt::Key_Return);
            }
            EXPECT_EQ(w->cxGridView->rowCount(), 2);
            EXPECT_FALSE(w->comCk->isEnabled());
            EXPECT_EQ(w->cxGridView->footerValue("kc_sl"), 70);
            w->cxGridView->setCurrentRow(0);
            click(w, "btnModi"); // the editor below counts 47
            EXPECT_EQ(w->tpdsl->text(), "67.00");
            click(w, "btnPrin");
            EXPECT_EQ(m_printed.value(0), "kcpdd.fr3|" + getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kCk}));
            m_prompt.answerYes();
            click(w, "btnOK");
            saved = getSqlValue("select gl_djh from jxc_kcpd");
            EXPECT_EQ(status(saved), 0);
            EXPECT_EQ(w->cxGridView->rowCount(), 0);
            EXPECT_TRUE(w->comCk->isEnabled());

            w->cxPage->setCurrentIndex(1);
            EXPECT_EQ(w->pending().rowCount(), 1);
            EXPECT_EQ(w->cxGrid3View->rowCount(), 2);
            m_prompt.answerYes();
            click(w, "btn_Check");
            EXPECT_EQ(w->pending().rowCount(), 0);
            EXPECT_EQ(status(saved), 1);
            EXPECT_DOUBLE_EQ(getSqlNumber("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn=?", {kCk}), 47);

            w->cxPage->setCurrentIndex(2);
            EXPECT_EQ(w->docTable().rowCount(), 1);
            EXPECT_EQ(w->cxGrid32View->rowCount(), 2);
            QTest::mouseClick(w->rbMxb, Qt::LeftButton);
            EXPECT_EQ(w->detail().rowCount(), 2);
            click(w, "btn_UnChk");
            EXPECT_EQ(m_prompt.lastText(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
            QTest::mouseClick(w->rbDjb, Qt::LeftButton);
            m_prompt.answerYes();
            click(w, "btn_UnChk");
            EXPECT_EQ(status(saved), 0);
            EXPECT_DOUBLE_EQ(getSqlNumber("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn=?", {kCk}), 50);
            w->close();
        } else if (d.objectName() == QLatin1String("TF_Kcpd_Sele")) {
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "47");
            click(&d, "btnOK");
        }
        return d.result();
    });
    openForm(QStringLiteral("TF_Kcpd"), nullptr, QStringLiteral("库存盘点"));
    EXPECT_TRUE(drove);
}

TEST_F(KcpdWindowTest, StockQueryAndCheckWithASync)
{
    execSql("update jxc_kcsp set kc_sl=8,kc_zsl=8 where g_sn='G2' and ck_sn=?", {kCk});
    bool drove = false;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kccx*>(&d)) {
            drove = true;
            EXPECT_EQ(w->list().rowCount(), 2);
            EXPECT_EQ(w->cxGrid1View->footerValue("kcsl"), 58);
            QTest::keyClicks(w->tkey, "G1");
            QTest::keyClick(w->tkey, Qt::Key_Return);
            EXPECT_EQ(w->list().rowCount(), 1);
            EXPECT_EQ(w->cxGrid1View->footerValue("kczje"), 500);
            click(w, "btn_Prin");
            EXPECT_EQ(m_printed.value(0), QStringLiteral("kccx.fr3|所有仓库"));
            click(w, "btn_All");
            EXPECT_EQ(w->list().rowCount(), 2);
            click(w, "btnKchd"); // the check below syncs G2
            EXPECT_EQ(w->cxGrid1View->footerValue("kcsl"), 70);
            w->page->setCurrentIndex(1);
            EXPECT_EQ(w->atDate().rowCount(), 2);
            w->close();
        } else if (auto* hd = qobject_cast<TF_kccx_Hd*>(&d)) {
            EXPECT_EQ(hd->list().rowCount(), 1);
            m_prompt.answerYes();
            click(hd, "btnKchd");
            EXPECT_EQ(hd->list().rowCount(), 0);
            hd->close();
        } else if (auto* tb = qobject_cast<TF_Kccx_Tb*>(&d)) {
            EXPECT_EQ(tb->comKctb->currentText(), QStringLiteral("用结存数量替换当前库存数量"));
            click(tb, "btnSave");
        }
        return d.result();
    });
    openForm(QStringLiteral("TF_Kccx"), nullptr, QStringLiteral("当前库存查询"));
    EXPECT_TRUE(drove);
    EXPECT_DOUBLE_EQ(getSqlNumber("select kc_sl from jxc_kcsp where g_sn='G2' and ck_sn=?", {kCk}), 20);
}

} // namespace
} // namespace velko::test
