// The voucher windows driven through their real widgets (offscreen): opened by
// the main window's buttons, a party picked in the picker, a voucher added in
// the entry dialog, approved from the popup, approve-all and its message.
#include "financefixture.h"

#include "core/navigation.h"
#include "finance/register.h"
#include "finance/yskdj.h"
#include "finance/yskdj_sele.h"
#include "finance/ysyfparty.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::test;
using fin::VoucherType;

namespace {

class VoucherWindowTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        report::installReportTemplates();
        clearFormRegistry();
        registerFinanceForms();
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            opened << d.objectName();
            int result = QDialog::Rejected;
            if (auto it = onModal.find(d.objectName()); it != onModal.end())
                it->second(d);
            if (d.result() == QDialog::Accepted)
                result = QDialog::Accepted;
            d.hide();
            return result;
        });
        m_hook = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            printed << r.variable("yf");
            return true;
        });
    }
    void TearDown() override
    {
        report::Report::setOutputHook(m_hook);
        setModalHandler(m_old);
        clearFormRegistry();
        FinanceTest::TearDown();
    }
    // Picks `name` through the name box and the picker's 确定(F5).
    static void pick(fin::TF_Yskdj& w, const QString& typed)
    {
        // Typed as the operator types it (keyClicks takes no CJK text).
        w.nameEdit()->setText(typed);
        emit w.nameEdit()->textEdited(typed);
        ASSERT_TRUE(w.picker()->isVisible());
        ASSERT_EQ(w.picker()->parties().rowCount(), 1);
        w.picker()->grid()->setCurrentRow(0);
        QTest::mouseClick(w.picker()->btnOK, Qt::LeftButton);
        EXPECT_FALSE(w.picker()->isVisible());
    }

    ModalHandler m_old;
    report::OutputHook m_hook;
    QStringList opened;
    QStringList printed;
    std::map<QString, std::function<void(QDialog&)>> onModal;
};

} // namespace

TEST_F(VoucherWindowTest, ReceiptWithRoundOffEnteredAndApprovedFromThePopup)
{
    onModal["TF_Ysksk"] = [this](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        EXPECT_EQ(w.windowTitle(), "收款登记");
        // Without a party the add is refused.
        QTest::mouseClick(w.button("btn_Add"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "请选择客户！");
        pick(w, "客户C");
        EXPECT_EQ(w.pickedSn(), "300001");
        EXPECT_EQ(gKhSn, "300001");
        QTest::mouseClick(w.button("btn_Add"), Qt::LeftButton);
        ASSERT_EQ(w.list().rowCount(), 1);
        EXPECT_EQ(w.list().textAt(0, "kh_name"), "客户C");
        EXPECT_NEAR(w.list().numberAt(0, "k_mlje"), 0.5, 1e-9);
        EXPECT_EQ(w.grid()->footerText("gl_djh"), "记录数：1");

        w.grid()->setCurrentRow(0);
        w.preparePopup();
        EXPECT_EQ(w.popupAction("btnRCheck")->text(), "审核(&Z)");
        EXPECT_TRUE(w.popupAction("btnRDele")->isEnabled());
        m_prompt.answerYes();
        w.popupAction("btnRCheck")->trigger();
        EXPECT_EQ(w.list().textAt(0, "k_check"), "True");
        w.preparePopup();
        EXPECT_EQ(w.popupAction("btnRCheck")->text(), "取消审核(&Z)");
        EXPECT_FALSE(w.popupAction("btnRModi")->isEnabled());
        QTest::mouseClick(w.button("btn_ChaKan"), Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    onModal["TF_Ysksk_Sele"] = [](QDialog& d) {
        auto& s = dynamic_cast<fin::TF_Yskdj_Sele&>(d);
        EXPECT_EQ(s.windowTitle(), "增加收款");
        EXPECT_EQ(s.lblParty->text(), "客户C");
        EXPECT_TRUE(s.lblDjh->text().startsWith("SK260630"));
        s.tgsj->setText("400");
        s.tmlje->setText("0.5");
        s.comYhzh->setCurrentIndex(s.comYhzh->findText("现金"));
        QTest::keyClick(&s, Qt::Key_F5);
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn2"));
    EXPECT_EQ(opened, QStringList({"TF_Ysksk", "TF_Ysksk_Sele"}));
    EXPECT_EQ(getLjje("300001", "kh"), "-400.5");
    EXPECT_NEAR(getXjLjje("现金"), 400, 1e-9);
    EXPECT_EQ(printed, QStringList({"肆佰元整"}));
}

TEST_F(VoucherWindowTest, ApproveAllFromTheButtonAndTheListFollowsTheKey)
{
    for (int i = 1; i <= 5; ++i)
        save(VoucherType::YF, "200001", "2026-06-0" + QString::number(i), 10 * i, 0, "400001",
             i == 5 ? "特别" : "备注");
    fin::checkVoucher(kind(VoucherType::YF), "YF26060110001");
    fin::checkVoucher(kind(VoucherType::YF), "YF26060210001");
    onModal["TF_Yfkdj"] = [this](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        EXPECT_EQ(w.list().rowCount(), 5);
        EXPECT_EQ(w.grid()->footerValue("k_yfje"), 150);
        // The key narrows the list on F2.
        w.keyEdit()->setText("特别");
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.list().rowCount(), 1);
        w.keyEdit()->clear();
        QTest::mouseClick(w.button("btnSearch1"), Qt::LeftButton);
        m_prompt.answerYes();
        QTest::mouseClick(w.button("btn_Check"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "审核完成，共 5 个单据，\r\n\r\n审核成功 3 个单据。");
        for (int r = 0; r < w.list().rowCount(); ++r)
            EXPECT_EQ(w.list().textAt(r, "k_check"), "True");
        // An approved voucher is neither modified nor deleted.
        w.grid()->setCurrentRow(0);
        QTest::mouseClick(w.button("btn_Dele"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "该单据已审核，不能删除！");
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn4"));
    EXPECT_EQ(getLjje("200001", "ghs"), "150");
}

TEST_F(VoucherWindowTest, RightsOfTheFourButtons)
{
    // A role without the wlzk rights: every voucher button refuses.
    execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
            "values ('100002','出纳','','','','','','000000010000000','','','')");
    gRoleSn = "100002";
    for (const char* b : {"btn_Menu8_Btn1", "btn_Menu8_Btn4", "btn_Menu8_Btn5"}) {
        m_prompt.clear();
        EXPECT_FALSE(runNavButton(b)) << b;
        EXPECT_FALSE(m_prompt.texts().isEmpty());
    }
    // wlzk 8 alone opens the receipts and lets them be approved.
    onModal["TF_Ysksk"] = [](QDialog& d) {
        auto& w = dynamic_cast<fin::TF_Yskdj&>(d);
        EXPECT_TRUE(w.button("btn_Check")->isEnabled());
    };
    EXPECT_TRUE(runNavButton("btn_Menu8_Btn2"));
    EXPECT_EQ(opened, QStringList({"TF_Ysksk"}));
}
