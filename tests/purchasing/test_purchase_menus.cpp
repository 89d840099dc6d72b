// The pop-up menus of the purchase windows driven through their real
// widgets (offscreen): the line grid's menu of every purchase kind brings a
// closed barcode panel back and follows the lines; the goods picker's menus
// and keys (删除全部, 加入选中商品, Enter in the goods grid, 修改 of a staged row).
#include "receiptfixture.h"

#include "core/navigation.h"
#include "docframe/docwindow.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgth.h"
#include "purchasing/register.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

using namespace velko;
using namespace velko::test;

namespace {

class PurchaseMenuTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        clearFormRegistry();
        registerPurchasingForms();
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            if (step)
                step(d);
            d.hide();
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        ReceiptTest::TearDown();
    }
    static QAction* item(QMenu* m, const QString& text)
    {
        for (QAction* a : m->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    ModalHandler m_old;
    std::function<void(QDialog&)> step;
};

} // namespace

TEST_F(PurchaseMenuTest, LineGridMenuOfEveryKindFollowsTheLinesAndBringsTheBarcodePanelBack)
{
    struct Kind {
        const char* name;
        std::function<doc::DocWindow*()> make;
        const char *add, *modi, *toggleKey;
    };
    const Kind kinds[] = {{"receipt", [] { return new TF_Cgjh; }, "新增商品(&V)", "修改商品(&W)", "(&Z)"},
                          {"return", [] { return new TF_Cgth; }, "增加商品(&W)", "修改商品(&X)", "(&T)"},
                          {"order", [] { return new TF_Cgd; }, "新增商品(&V)", "修改商品(&W)", "(&Z)"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<doc::DocWindow> w(k.make());
        w->show();
        QTest::mouseClick(w->findChild<QPushButton*>("btnPanelClose"), Qt::LeftButton);
        ASSERT_FALSE(w->RzPanel_Tm->isVisible());
        QMenu* m = w->entryMenu();
        ASSERT_TRUE(item(m, k.add));
        EXPECT_TRUE(item(m, k.add)->isEnabled());
        EXPECT_FALSE(item(m, k.modi)->isEnabled());
        QAction* toggle = item(m, QString("显示条码输入面板") + k.toggleKey);
        ASSERT_TRUE(toggle);
        toggle->trigger();
        EXPECT_TRUE(w->RzPanel_Tm->isVisible());
        // With a line, modify and print are there; the toggle now hides.
        QTest::keyClicks(w->tSptm, "6901234567892");
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        if (w->cxGridView->rowCount() == 1) {
            m = w->entryMenu();
            EXPECT_TRUE(item(m, k.modi)->isEnabled());
            EXPECT_TRUE(w->btnPrinSub->isEnabled());
            item(m, QString("隐藏条码输入面板") + k.toggleKey)->trigger();
            EXPECT_FALSE(w->RzPanel_Tm->isVisible());
            w->entry().discardLines();
        } else {
            // The return takes goods of the supplier's receipts only: none here.
            EXPECT_EQ(QString(k.name), "return") << m_prompt.lastText().toStdString();
        }
    }
}

TEST_F(PurchaseMenuTest, PickerMenusAndEnterStageAndEmptyTheRows)
{
    TF_Cgjh w;
    w.show();
    // The editor that opens for a goods picked: its OK stages the row.
    step = [](QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton); };
    TF_Cgjh_Add p(&w);
    p.show();
    ASSERT_GT(p.goodsGrid->rowCount(), 1);
    EXPECT_EQ(p.Label5->text(), "输入商品编号或名称查询商品：");
    // Enter in the goods grid adds the current goods.
    p.goodsGrid->setCurrentRow(0);
    p.goodsGrid->view()->setFocus();
    QTest::keyClick(p.goodsGrid->view(), Qt::Key_Return);
    EXPECT_EQ(p.staging().rows().rowCount(), 1);
    // The goods grid's menu adds the selected goods.
    p.goodsGrid->setCurrentRow(1);
    auto* gm = p.findChild<QMenu*>("goodsMenu");
    ASSERT_TRUE(gm);
    item(gm, "加入选中商品(&Z)")->trigger();
    EXPECT_EQ(p.staging().rows().rowCount(), 2);
    // 修改 on the second staged row: the editor opened from the picker changes that row, and only it.
    DataSet& staged = p.staging().rows();
    p.cxGrid1View->setCurrentRow(1);
    const QString changed = staged.text("g_sn");
    step = [](QDialog& d) {
        auto* q = d.findChild<QLineEdit*>("tsl");
        q->selectAll();
        QTest::keyClicks(q, "7");
        QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    };
    p.btnModiClick();
    ASSERT_EQ(staged.rowCount(), 2);
    for (int i = 0; i < staged.rowCount(); ++i)
        EXPECT_DOUBLE_EQ(staged.numberAt(i, "ts_sl"), staged.textAt(i, "g_sn") == changed ? 7.0 : 1.0)
            << staged.textAt(i, "g_sn").toStdString();
    // 删除全部 asks; No keeps the rows, Yes empties them.
    m_prompt.answerNo();
    item(p.stagedMenu, "删除全部(&Z)")->trigger();
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前全部商品吗！");
    EXPECT_EQ(p.staging().rows().rowCount(), 2);
    m_prompt.answerYes();
    item(p.stagedMenu, "删除全部(&Z)")->trigger();
    EXPECT_EQ(p.staging().rows().rowCount(), 0);
    EXPECT_EQ(p.cxGrid1View->rowCount(), 0);
    p.close();
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
}

