// The production windows driven through their real widgets (offscreen):
// a receipt from the department panel and barcodes, saved and approved at
// once, found in the document table and handed to a sale whole; a return
// picked from the goods received, its warehouse locked while it has lines,
// approved from the pending tab; deleting an entry line by its goods; the
// forms' own texts and captions.
#include "scrkfixture.h"

#include "core/navigation.h"
#include "docframe/docwindow.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "production/register.h"
#include "production/scrk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace velko::test {
namespace {

// Drives the production receipt and return windows by clicks and keystrokes on their own widgets,
// then checks grids, captions and the database. SetUp puts onModal in place of the modal handler,
// so a dialog that a click opens is worked through and accepted before that click returns. A test
// either sets onDialog to work the dialogs itself or leaves the built-in branches to pick the
// first goods with quantity 2. What the dialogs showed is left in opened, pickerGoods and
// stagedRows for the test body. Answers to prompts must be queued in m_prompt before the click
// that raises them.
class ScrkWindowTest : public ScrkTest {
protected:
    void SetUp() override
    {
        ScrkTest::SetUp();
        clearFormRegistry();
        registerProductionForms();
        // setModalHandler hands back the handler it replaces; it is kept because the lambda holds
        // this and must not stay installed after the fixture is gone.
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        ScrkTest::TearDown();
    }

    // Runs in place of the dialog's own modal loop. The dialog is shown first because the mouse
    // clicks and the isVisible checks need visible widgets.
    int onModal(QDialog& d)
    {
        d.show();
        // Keeps only what follows the last "::", so the comparisons below don't depend on the
        // namespace; a name without "::" comes through whole.
        const QString cls = QString::fromLatin1(d.metaObject()->className()).section("::", -1);
        opened << cls;
        // A test's own callback takes over completely: none of the branches below runs, so it has
        // to press the dialogs' buttons itself.
        if (onDialog) {
            onDialog(d, cls);
        } else if (cls == "TF_Sctk_Add") {
            auto* grid = d.findChild<Grid*>("goodsGrid");
            pickerGoods.clear();
            for (int r = 0; r < grid->rowCount(); ++r)
                pickerGoods << grid->cellText(r, "g_sn");
            grid->setCurrentRow(0);
            // The editor comes back into onModal before this click returns. So opened lists the
            // picker ahead of the editor, and the staged rows counted next already include the
            // edited line.
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // opens the editor
            stagedRows = d.findChild<Grid*>("cxGrid1View")->rowCount();
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (cls == "TF_Sctk_Sele" || cls == "TF_Scrk_Sele") {
            EXPECT_EQ(d.windowTitle(), "生产退库商品设置");
            auto* sl = d.findChild<QLineEdit*>("tsl");
            // Selecting the text first makes the typed 2 replace what is there; otherwise a preset
            // 1 could become 12.
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
        d.hide();
        // Accepted is returned whichever branch ran, even for a dialog nobody handled.
        return QDialog::Accepted;
    }

    // Picks a department by its code through the panel. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    static void pickDepartment(doc::DocWindow& w, const QString& deSn)
    {
        QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
        ASSERT_TRUE(w.RzPanelGhs->isVisible());
        QTest::keyClicks(w.tkey, deSn);
        // The typed code must narrow the list to a single row, since row 0 is then taken without
        // looking at its content.
        ASSERT_EQ(w.cxGridGhsView->rowCount(), 1);
        w.cxGridGhsView->setCurrentRow(0);
        QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    }

    ModalHandler m_old;
    std::function<void(QDialog&, const QString& cls)> onDialog;
    QStringList opened, pickerGoods;
    // Stays -1 if the built-in picker branch never ran, which tells that apart from a picker that
    // staged 0 rows.
    int stagedRows = -1;
};

// The receipt's picker and line editor offer what a production receipt has:
// costs, no supplier filter and no purchase price.
TEST_F(ScrkWindowTest, TheReceiptsPickerAndLineEditorSpeakOfCosts)
{
    TF_Scrk w;
    w.show();
    QStringList filters, goodsCaptions, editorLabels;
    QString stagedPrice;
    onDialog = [&](QDialog& d, const QString& cls) {
        if (cls == "TF_Scrk_Add") {
            // Only visible boxes count, so a supplier filter that exists but is hidden passes.
            for (QCheckBox* c : d.findChildren<QCheckBox*>())
                if (c->isVisible())
                    filters << c->text();
            auto* grid = d.findChild<Grid*>("goodsGrid");
            for (const QString& f : grid->visibleFields())
                goodsCaptions << grid->caption(f);
            ASSERT_GT(grid->rowCount(), 0);
            grid->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // opens the editor
            stagedPrice = d.findChild<Grid*>("cxGrid1View")->caption("ts_dj");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (cls == "TF_Scrk_Sele") {
            for (QLabel* l : d.findChildren<QLabel*>())
                if (l->isVisible() && l->text().endsWith(QStringLiteral("：")))
                    editorLabels << l->text();
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
    };
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    // The callback refers to locals of this test by reference, so it is dropped as soon as the
    // dialogs are done.
    onDialog = nullptr;
    EXPECT_EQ(opened, QStringList({"TF_Scrk_Add", "TF_Scrk_Sele"}));
    for (const QString& t : filters)
        EXPECT_FALSE(t.contains(QStringLiteral("供货商"))) << t.toStdString();
    EXPECT_TRUE(goodsCaptions.contains(QStringLiteral("商品名称"))) << goodsCaptions.join(' ').toStdString();
    for (const QString& t : goodsCaptions + editorLabels)
        EXPECT_FALSE(t.contains(QStringLiteral("进价"))) << t.toStdString();
    EXPECT_EQ(stagedPrice, "成本价");
    EXPECT_TRUE(editorLabels.contains(QStringLiteral("成本价："))) << editorLabels.join(' ').toStdString();
}

TEST_F(ScrkWindowTest, ReceiptByBarcodeSavedApprovedAndHandedToASale)
{
    // With cs_shdj at 1, the one click on btnOK below ends in status 1 without a separate
    // approval. The update goes straight to the table, so loadXtcs has to read the parameters
    // again.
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
    // No where clause is needed because this test has saved just one document.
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
    // Cleared beforehand so that the number found can only come from this click, and again at the
    // end so it doesn't reach the next test.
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
    // Approval puts the 5 units of G2 into stock, which gives the return's picker something to
    // offer.
    ASSERT_TRUE(doc::DocEntry(scrkKind()).checkDj(sc));
    TF_Sctk w;
    w.show();
    // A return has no barcode panel to show.
    const QWidget* barcode = w.findChild<QWidget*>("RzPanel_Tm");
    // Passes if the panel is absent as well as if it is there but hidden.
    EXPECT_FALSE(barcode && barcode->isVisible());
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
    // Receipts and returns share jxc_scrkd; sc_flag -1 singles out the return from the receipt
    // saved above.
    const QString st = getSqlValue("select gl_djh from jxc_scrkd where sc_flag=-1");
    EXPECT_EQ(status(st), 0);
    // Saving empties the entry, and with no lines left the warehouse can be chosen again.
    EXPECT_TRUE(w.comCk->isEnabled());

    w.cxPage->setCurrentIndex(1);
    auto* p = w.pendingTab;
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(p->btn_Check, Qt::LeftButton);
    EXPECT_EQ(status(st), 1);
    // 5 received less the 2 typed into the line editor by onModal leaves 3.
    EXPECT_DOUBLE_EQ(stock("G2"), 3);
    EXPECT_EQ(p->cxGrid2View->rowCount(), 0);
}

TEST_F(ScrkWindowTest, DeleteButtonTakesEveryLineOfTheGoodsAndTheReceiptsTextsAreItsOwn)
{
    // Without the supplier right (qtcz 2) the department panel still adds departments.
    QString qtcz = getSqlValue("select qtcz from jxc_role where r_sn='100001'");
    // The rights are characters in a string counted from 1, so right 2 sits at index 1.
    qtcz[1] = QLatin1Char('0');
    execSql("update jxc_role set qtcz=? where r_sn='100001'", {qtcz});
    TF_Scrk w;
    w.show();
    EXPECT_EQ(w.cxPage->tabText(0), "生产入库单");
    EXPECT_EQ(w.cxPage->tabText(2), "生产入库查询");
    QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
    auto* add = w.findChild<QPushButton*>("btnGhsAdd");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), "添加(F8)");
    EXPECT_TRUE(add->isVisible());
    w.RzPanelGhs->hide();
    pickDepartment(w, "D01");
    // Scanning 690001 twice gives two separate lines, three in all. Deleting with row 0 current
    // removes both G1 lines, and the one G2 line remains with a total of 5.
    for (const char* code : {"690001", "690002", "690001"}) {
        QTest::keyClicks(w.tSptm, code);
        QTest::keyClick(w.tSptm, Qt::Key_Return);
    }
    ASSERT_EQ(w.cxGridView->rowCount(), 3);
    w.cxGridView->setCurrentRow(0);
    m_prompt.clear();
    // Answering no must leave all three lines in place; only the second click, answered yes,
    // deletes.
    m_prompt.answerNo();
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前选中的产品吗！");
    EXPECT_EQ(w.cxGridView->rowCount(), 3);
    m_prompt.answerYes();
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.cxGridView->cellText(0, "g_sn"), "G2");
    EXPECT_EQ(w.tsfje->text(), "5");

    // Saved pending, then deleted whole from the pending tab.
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString djh = getSqlValue("select gl_djh from jxc_scrkd");
    ASSERT_FALSE(djh.isEmpty());
    w.cxPage->setCurrentIndex(1);
    auto* p = w.pendingTab;
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(p->cxGrid2View->caption("sc_rq"), "生产日期");
    EXPECT_EQ(p->cxGrid2View->caption("sc_yfje"), "生产成本");
    m_prompt.answerYes();
    QTest::mouseClick(p->btn_Dele, Qt::LeftButton);
    EXPECT_EQ(status(djh), -1);
    // The highest id is the newest log entry, so this must run before anything else writes to the
    // log.
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("删除生产入库单：") + djh);

    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    EXPECT_EQ(q->lKey3->text(), "单据编号信息：");
    EXPECT_EQ(q->cxGrid1View->caption("rq"), "生产日期");
    EXPECT_EQ(q->cxGrid1View->caption("de_name"), "生产部门");
    QTest::mouseClick(q->rHzb, Qt::LeftButton);
    EXPECT_EQ(q->lKey3->text(), "商品名称编号：");
    EXPECT_EQ(q->cxGrid21View->caption("de_name"), "生产部门");
    m_prompt.clear();
    // The summary view chosen above is still active, so the bulk cancel only shows its message;
    // clearing first ensures that the text read is from this click.
    QTest::mouseClick(q->btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）");
    QTest::mouseClick(q->rMxb, Qt::LeftButton);
    EXPECT_EQ(q->lKey3->text(), "商品名称编号：");
}

TEST_F(ScrkWindowTest, ReturnFormsCaptionsAndItsHeaderChangeWhateverTheDateRight)
{
    const bool keep = gCanModiDjrq;
    // The guard puts the global right back even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([keep] { gCanModiDjrq = keep; });
    gCanModiDjrq = false;
    const QString st = saved(sctkKind(), {{"G1", 2}}, 10);
    ASSERT_TRUE(doc::DocEntry(sctkKind()).checkDj(st));
    // This second return stays pending. The pending tab therefore shows one row and the document
    // table one, the approved return, while the lines behind the summary row count both.
    saved(sctkKind(), {{"G1", 1}}, 10);
    TF_Sctk w;
    w.show();
    EXPECT_EQ(w.cxPage->tabText(0), "生产退库单");
    EXPECT_EQ(w.cxPage->tabText(1), "待审核退库单");
    EXPECT_EQ(w.cxPage->tabText(2), "次品返工查询");
    w.cxPage->setCurrentIndex(1);
    auto* p = w.pendingTab;
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    // The button stays enabled although gCanModiDjrq is false.
    EXPECT_TRUE(p->btn_Date->isEnabled());
    EXPECT_EQ(p->btn_Date->text(), "更改");
    EXPECT_EQ(p->cxGrid2View->caption("sc_rq"), "退库日期");
    EXPECT_EQ(p->cxGrid2View->caption("sc_yfje"), "退库成本");
    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    ASSERT_EQ(q->cxGrid1View->rowCount(), 1);
    EXPECT_EQ(q->cxGrid1View->caption("rq"), "返工日期");
    EXPECT_EQ(q->cxGrid1View->caption("zsl"), "返工数量");
    EXPECT_EQ(q->cxGrid1View->caption("de_name"), "返工部门");
    EXPECT_EQ(q->cxGrid1View->caption("yfje"), "返工成本");
    QTest::mouseClick(q->rHzb, Qt::LeftButton);
    ASSERT_EQ(q->cxGrid21View->rowCount(), 1);
    EXPECT_EQ(q->cxGrid21View->caption("de_name"), "返工部门");
    EXPECT_EQ(q->cxGrid21View->caption("sl"), "返工数量");
    // The pending return is among the lines behind the row.
    EXPECT_EQ(q->cxGrid22View->rowCount(), 2);
    EXPECT_EQ(q->cxGrid22View->caption("gl_kdrq"), "返工日期");
    EXPECT_EQ(q->cxGrid22View->caption("gl_zje"), "返工成本");
}

} // namespace
} // namespace velko::test
