// The return window, its line editor and the header-change dialog driven
// through their real widgets (offscreen), along the main path.
#include "returnfixture.h"

#include "core/navigation.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "purchasing/cgth.h"
#include "purchasing/modidatejh.h"
#include "purchasing/register.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

class ReturnWindowTest : public ReturnTest {
protected:
    void SetUp() override
    {
        ReturnTest::SetUp();
        clearFormRegistry();
        registerPurchasingForms();
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        ReturnTest::TearDown();
    }

    int onModal(QDialog& d)
    {
        d.show();
        opened << d.objectName() + ":" + d.windowTitle();
        int r = QDialog::Accepted;
        if (d.windowTitle() == "商品信息(采购退货)") {
            // The supplier's purchase history of the goods.
            auto* hist = d.findChildren<Grid*>().value(0);
            historyRows = hist ? hist->rowCount() : -1;
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (d.windowTitle() == "修改开单日期") {
            if (onHeaderChange)
                onHeaderChange(d);
            r = d.result();
        }
        d.hide();
        return r;
    }

    ModalHandler m_old;
    QStringList opened;
    int historyRows = -1;
    std::function<void(QDialog&)> onHeaderChange;
};

} // namespace

TEST_F(ReturnWindowTest, WholeReturnChangedInTheEditorAndSaved)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}, {"G2", 3, 5}});
    gZdthDjh = cj;
    TF_Cgth win;
    TF_Cgth* w = &win;
    w->show();
    EXPECT_EQ(w->cxGridView->rowCount(), 2);
    EXPECT_EQ(w->tghs->text(), "甲供货商");
    EXPECT_EQ(w->comCk->currentText(), "二号仓");
    EXPECT_EQ(w->tyfje->text(), "65");
    EXPECT_FALSE(w->btnAddNew->isVisible());

    // Return only 2 of G1: the editor shows the purchase history.
    w->cxGridView->setCurrentRow(0);
    QTest::mouseClick(w->btnModi, Qt::LeftButton);
    EXPECT_TRUE(opened.contains("TF_Cgth_Sele:商品信息(采购退货)") || opened.contains(":商品信息(采购退货)"));
    EXPECT_EQ(historyRows, 1);
    EXPECT_EQ(w->tyfje->text(), "35");

    m_prompt.answerYes();
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    const QString ct = val("select gl_djh from jxc_thd");
    ASSERT_FALSE(ct.isEmpty()) << m_prompt.lastText().toStdString();
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd where gl_djh=?", {ct}), -35);
    EXPECT_EQ(val("select j_dhdid from jxc_jhd where gl_djh=?", {cj}), ct);
    EXPECT_EQ(w->cxGridView->rowCount(), 0);
    w->hide();
}

TEST_F(ReturnWindowTest, HeaderChangeDialogMovesAnApprovedReceipt)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}});
    const QString d = day(-1);
    gModiDateDjh = cj;
    gModiDateMode = "jthcx";
    onHeaderChange = [&](QDialog& dlg) {
        auto* m = qobject_cast<TF_ModiDateJh*>(&dlg);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->lblDjh->text(), cj);
        EXPECT_EQ(m->tGhsName->text(), "甲供货商");
        m->dateCg->setDate(QDate::fromString(d, "yyyy-MM-dd"));
        EXPECT_EQ(m->lblDjh->text(), "CJ" + QDate::fromString(d, "yyyy-MM-dd").toString("yyMMdd") + "10001");
        m->tnote->setPlainText("改到昨天");
        m_prompt.answerYes();
        QTest::mouseClick(m->btnSave, Qt::LeftButton);
    };
    EXPECT_TRUE(openForm("TF_ModiDateJh"));
    const QString n = "CJ" + QDate::fromString(d, "yyyy-MM-dd").toString("yyMMdd") + "10001";
    EXPECT_EQ(rows("select j_status,j_note from jxc_jhd where gl_djh=?", {n}), "1|改到昨天");
    EXPECT_TRUE(val("select gl_kdrq from jxc_goodslist where gl_djh=?", {n}).startsWith(d));
    EXPECT_DOUBLE_EQ(stock("G1"), 5);
    gModiDateDjh.clear();
}
