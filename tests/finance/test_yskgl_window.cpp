// The accounts window driven through its widgets (offscreen): the three
// views by their radio buttons, the check boxes, the recompute dialog, the
// pay button handing a sale to TF_Yskgl_Sk and the summary's print.
#include "financefixture.h"

#include "core/navigation.h"
#include "finance/register.h"
#include "finance/yskgl.h"
#include "finance/yskgl_sk.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace velko;
using namespace velko::test;
using fin::VoucherType;

namespace {

// Runs the real windows without anyone at the screen. The modal handler stands in for a dialog's
// own loop: it shows the dialog, runs the script stored in onModal under its object name and
// returns the result. What was opened and printed is logged in order, for a test to compare at the
// end.
class AccountsWindowTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        report::installReportTemplates();
        // Emptied before registering, so the registry holds just what registerFinanceForms() adds,
        // whatever ran earlier.
        clearFormRegistry();
        registerFinanceForms();
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            // Logged before the script runs: a script may open another dialog and re-enter this
            // handler, and the parent must come first in the list.
            opened << d.objectName();
            if (auto it = onModal.find(d.objectName()); it != onModal.end())
                it->second(d);
            const int result = d.result();
            d.hide();
            return result;
        });
        m_hook = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            printed << r.fileName().section('/', -1);
            return true;
        });
        Head sale;
        sale.djh = "XS26060510001";
        sale.date = "2026-06-05 09:00";
        sale.party = "300001";
        sale.uSn = "400001";
        sale.due = 100;
        sale.paid = 30;
        writeSpxs(approvedHead(sale), {});
        // The sale is needed both as a document, which the pay button settles, and as a ledger
        // row, which gives C the balance 100 - 30 = 70.
        ledgerRow("kh", "XS", sale.djh, "300001", sale.date, 100, 30);
        saveAndCheck(VoucherType::YS, "300002", "2026-05-20", 40);
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, so the earlier ones are put back before it is
        // destroyed; a later dialog or report would otherwise call into a dead object.
        report::Report::setOutputHook(m_hook);
        setModalHandler(m_old);
        clearFormRegistry();
        FinanceTest::TearDown();
    }
    ModalHandler m_old;
    report::OutputHook m_hook;
    QStringList opened, printed;
    // Scripts by dialog object name, to be filled before the window is opened. A dialog with no
    // entry is just shown and hidden.
    std::map<QString, std::function<void(QDialog&)>> onModal;
};

} // namespace

TEST_F(AccountsWindowTest, ThreeViewsRecomputePayAndPrint)
{
    setXtcs("cs_zerocost", 1);
    // Only stored here; it runs when runNavButton opens the window below. A failing ASSERT inside
    // leaves just this script, and the checks after runNavButton still run.
    onModal["TF_Yskgl"] = [this](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskgl&>(d);
        EXPECT_EQ(w.windowTitle(), "应收款管理");
        EXPECT_TRUE(w.button("btn_Fukuan")->isVisible());
        EXPECT_FALSE(w.allCheck()->isVisible());
        // June: D's opening row, C's sale.
        ASSERT_EQ(w.documents().rowCount(), 2);
        EXPECT_EQ(w.grid(fin::TF_Yskgl::Djb)->footerText("k_ghskh"), "记录数：2");

        // Pay the sale: 70 proposed, saved, the list reads it again.
        ASSERT_TRUE(w.documents().locate("gl_djh", "XS26060510001"));
        w.grid(fin::TF_Yskgl::Djb)->setCurrentRow(w.documents().recNo());
        // The click opens TF_Yskgl_Sk, whose script runs to its end before the click returns, so
        // the next line already sees the list after the payment.
        QTest::mouseClick(w.button("btn_Fukuan"), Qt::LeftButton);
        // Still two rows: the receipt is saved unapproved and adds no line. The summary's 70 for C
        // further down is unchanged for the same reason.
        EXPECT_EQ(w.documents().rowCount(), 2);

        QTest::mouseClick(w.radio(fin::TF_Yskgl::Hzb), Qt::LeftButton);
        EXPECT_EQ(w.view(), fin::TF_Yskgl::Hzb);
        EXPECT_TRUE(w.allCheck()->isVisible());
        ASSERT_EQ(w.summary().rowCount(), 1);
        QTest::mouseClick(w.allCheck(), Qt::LeftButton);
        ASSERT_EQ(w.summary().rowCount(), 2);
        EXPECT_NEAR(w.summary().numberAt(0, "wfje"), 70, 1e-9);
        // The pay button refuses outside the document table.
        QTest::mouseClick(w.button("btn_Fukuan"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "收款只能在“单据表”进行！");
        QTest::mouseClick(w.button("btn_Prin"), Qt::LeftButton);

        QTest::mouseClick(w.radio(fin::TF_Yskgl::Mxb), Qt::LeftButton);
        EXPECT_FALSE(w.allCheck()->isVisible());
        EXPECT_FALSE(w.zeroCheck()->isVisible());

        // Recompute with a name typed but nobody picked: refused, nothing changed.
        w.nameEdit()->setText("客户");
        // Opens the recompute dialog, where F5 meets a typed name with no party picked. The second
        // click comes with the name cleared and so covers everybody; hence TF_Yskgl_Js is logged
        // twice.
        QTest::mouseClick(w.button("btn_Cxjs"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "请选择客户！");
        w.nameEdit()->clear();
        // Has to be set before the click, because the confirmation is asked while the click is
        // still being handled.
        m_prompt.answerYes();
        QTest::mouseClick(w.button("btn_Cxjs"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "重新计算完成！");
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    onModal["TF_Yskgl_Sk"] = [](QDialog& d) {
        auto& s = dynamic_cast<fin::TF_Yskgl_Sk&>(d);
        EXPECT_EQ(s.gldjh->text(), "XS26060510001");
        EXPECT_EQ(s.kh_name->text(), "客户C");
        // The proposed amount is what is open on the sale, 100 - 30 = 70. The script leaves it as
        // it is, so F5 saves a payment in full.
        EXPECT_EQ(s.tje->text(), "70");
        EXPECT_EQ(s.kh_ye->text(), "70");
        EXPECT_EQ(s.comYhzh->currentText(), "现金");
        EXPECT_EQ(s.comUser->currentText(), "张三");
        s.tnote->setText("尾款");
        QTest::keyClick(&s, Qt::Key_F5);
    };
    onModal["TF_Yskgl_Js"] = [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "重新计算应收款");
        QTest::keyClick(&d, Qt::Key_F5);
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn3"));
    // The pay dialog appears once although its button was clicked twice: the click in the summary
    // view was refused before anything opened.
    EXPECT_EQ(opened, QStringList({"TF_Yskgl", "TF_Yskgl_Sk", "TF_Yskgl_Js", "TF_Yskgl_Js"}));
    EXPECT_EQ(printed, QStringList({"yskglhzb.fr3"}));
    EXPECT_EQ(gZdxsDjh, "70");
    EXPECT_NEAR(num("select ls_hkje from jxc_lsxsd where gl_djh='XS26060510001'"), 70, 1e-9);
    EXPECT_EQ(one("select count(*) from jxc_ysyfk_dj where gl_djh2='XS26060510001' and k_check=0"), "1");
}

TEST_F(AccountsWindowTest, SupplierWindowFollowsItsOwnParameter)
{
    setXtcs("cs_zerocost", 1);
    onModal["TF_Yfkgl"] = [](QDialog& d) {
        // The supplier window is the same class under another object name, so the cast is the same
        // as for customers.
        auto& w = dynamic_cast<fin::TF_Yskgl&>(d);
        EXPECT_EQ(w.windowTitle(), "应付款管理");
        // The customer window shows this button with the same cs_zerocost value, so that parameter
        // is not what hides it here. The caption is set for the supplier side even while the
        // button is hidden.
        EXPECT_FALSE(w.button("btn_Fukuan")->isVisible());
        EXPECT_EQ(w.button("btn_Fukuan")->text(), "采购付款");
        EXPECT_EQ(w.zeroCheck()->text(), "期末应付为零的供货商不显示");
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn6")) << m_prompt.texts().join("/").toStdString();
    EXPECT_EQ(opened, QStringList({"TF_Yfkgl"}));
}
