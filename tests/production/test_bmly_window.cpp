// The requisition window driven through its real widgets (offscreen): a
// department picked from the panel, a box and a piece scanned, a goods
// picked and set in the line editor, saved and approved at once; found in
// 单据表, summed per department in 部门表, listed in 综合查询 and
// un-approved from 单据表; an entry line deleted with its goods' other lines;
// the window's own captions and key labels.
#include "bmlyfixture.h"

#include "core/navigation.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "production/bmly.h"
#include "production/register.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableView>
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
        if (cls == "TF_Bmly_Add" && onPicker) {
            onPicker(static_cast<TF_Bmly_Add&>(d));
        } else if (cls == "TF_Bmly_Add") {
            auto* grid = d.findChild<Grid*>("cxGridView");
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
            // A requisition's cost, no purchase price, tax or history; the goods' maker and note.
            QStringList shown;
            for (QLabel* l : d.findChildren<QLabel*>())
                if (l->isVisible())
                    shown << l->text();
            EXPECT_TRUE(shown.contains("成本价：")) << shown.join(' ').toStdString();
            for (const char* gone : {"参考进价：", "上次进价：", "税率：", "含税单价：", "打折率："})
                EXPECT_FALSE(shown.contains(QString::fromUtf8(gone))) << gone;
            EXPECT_EQ(d.findChild<QLabel*>("gsccs")->text(),
                      getSqlValue("select g_sccs from jxc_goods where g_sn=?", {gPickedSn}));
            EXPECT_EQ(d.findChild<QLabel*>("gbz")->text(),
                      getSqlValue("select g_bz from jxc_goods where g_sn=?", {gPickedSn}));
            EXPECT_FALSE(d.findChild<QTabWidget*>("tabs")->isVisible());
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
        d.hide();
        return QDialog::Accepted;
    }

    static QStringList listed(Grid* g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->cellText(r, "g_sn");
        return out;
    }
    static QStringList staged(TF_Bmly_Add& p)
    {
        QStringList out;
        DataSet& rows = p.staging().rows();
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.textAt(i, "g_sn") + "|" + rows.textAt(i, "ts_sl") + "|" + rows.textAt(i, "ts_dj");
        return out;
    }
    // Selects the listed rows of the goods `sns` in the picker's first list.
    static void select(TF_Bmly_Add& p, const QStringList& sns)
    {
        QTableView* v = p.cxGridView->view();
        v->clearSelection();
        for (int r = 0; r < p.cxGridView->rowCount(); ++r)
            if (sns.contains(p.cxGridView->cellText(r, "g_sn")))
                v->selectionModel()->select(v->model()->index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The department `code` taken from the window's party panel.
    static void pickDepartment(TF_Bmly& w, const char* code)
    {
        QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
        QTest::keyClicks(w.tkey, code);
        w.cxGridGhsView->setCurrentRow(0);
        QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    }

    ModalHandler m_old;
    QStringList opened, pickerGoods;
    std::function<void(TF_Bmly_Add&)> onPicker;
};

TEST_F(BmlyWindowTest, DrawnByBarcodeAndPickerApprovedFoundInTheTablesAndUnApproved)
{
    // Tax and discount on for the trade kinds: a requisition's editor still shows neither.
    execSql("update jxc_xtcs set cs_shdj='1',cs_hs='1',cs_jhzk='1'");
    execSql("update jxc_goods set g_sccs='华东厂',g_bz='镀锌' where g_sn='G2'");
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

TEST_F(BmlyWindowTest, PickerListsWhatTheWarehouseHoldsStagesSeveralAtOneAndServesThePendingRequisition)
{
    // G3 has a stock row of 0 in the warehouse, the kit none.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl,kc_zcb) values ('G3',?,0,0,1,0,0)", {kLyCk});
    TF_Bmly w;
    w.show();
    pickDepartment(w, "D01");

    // Negative stock not allowed: only goods in stock, two of them staged at 1 each at their cost, no editor.
    onPicker = [&](TF_Bmly_Add& p) {
        EXPECT_EQ(p.windowTitle(), "领用商品添加");
        EXPECT_EQ(listed(p.cxGridView), (QStringList{"G1", "G2"}));
        EXPECT_EQ(p.cxGridView->footerText("g_sn"), "记录数");
        EXPECT_FALSE(p.findChild<QLineEdit*>("tsl")->isVisible());
        select(p, {"G1", "G2"});
        QTest::mouseClick(p.btnSele, Qt::LeftButton);
        EXPECT_EQ(staged(p), (QStringList{"G2|1|4", "G1|1|10"})); // newest first
        EXPECT_TRUE(p.cxGrid1View->isColumnVisible("ts_dj"));
        QTest::mouseClick(p.btnOK, Qt::LeftButton);
    };
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{"TF_Bmly_Add"});
    EXPECT_EQ(queryRows("select g_sn,ly_sl,ly_zsl,ly_dj,ly_zje,g_zhxs from jxc_bmlysp order by id"),
              "G1|1.000000|1.000000|10.000000|10.000000|1.000000\n"
              "G2|1.000000|1.000000|4.000000|4.000000|1.000000");
    EXPECT_EQ(w.cxGridView->rowCount(), 2);

    // Allowed: the goods without stock is listed; one question for the add, No skips it;
    // closing with staged goods and No leaves the entry as it was.
    execSql("update jxc_xtcs set cs_kc=1");
    loadXtcs();
    onPicker = [&](TF_Bmly_Add& p) {
        EXPECT_EQ(listed(p.cxGridView), (QStringList{"G1", "G2", "G3"}));
        select(p, {"G2", "G3"});
        m_prompt.answerNo();
        QTest::mouseClick(p.btnSele, Qt::LeftButton);
        EXPECT_TRUE(m_prompt.saw(QStringLiteral("领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?")));
        EXPECT_EQ(staged(p), QStringList{"G2|1|4"});
        m_prompt.answerNo();
        QTest::mouseClick(p.btnCancel, Qt::LeftButton);
        EXPECT_TRUE(m_prompt.saw(QStringLiteral("当前单据还未保存，是否保存？")));
        EXPECT_TRUE(staged(p).isEmpty());
    };
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_bmlysp"), 2);

    // Saved pending; 新增商品 on the pending tab puts the staged goods on that requisition.
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString djh = getSqlValue("select gl_djh from jxc_bmlyd");
    ASSERT_EQ(status(djh), 0);
    w.cxPage->setCurrentIndex(1);
    auto* pend = w.pendingTab;
    ASSERT_EQ(pend->cxGrid2View->rowCount(), 1);
    onPicker = [&](TF_Bmly_Add& p) {
        select(p, {"G1", "G3"});
        m_prompt.answerYes();
        QTest::mouseClick(p.btnSele, Qt::LeftButton);
        EXPECT_EQ(staged(p), (QStringList{"G3|1|1", "G1|1|10"}));
        QTest::mouseClick(p.btnOK, Qt::LeftButton);
    };
    QTest::mouseClick(pend->btnAdd, Qt::LeftButton);
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_bmlysp where gl_djh=? and ly_flag=1", {djh}), 4);
    EXPECT_EQ(pend->cxGrid3View->rowCount(), 4);
}

TEST_F(BmlyWindowTest, PickerModifyOpensTheLineEditorOnTheStagedRowUnderTheCursor)
{
    TF_Bmly w;
    w.show();
    pickDepartment(w, "D01");
    onPicker = [&](TF_Bmly_Add& p) {
        select(p, {"G1", "G2"});
        QTest::mouseClick(p.btnSele, Qt::LeftButton);
        ASSERT_EQ(staged(p), (QStringList{"G2|1|4", "G1|1|10"}));
        // The editor types 2 into the row it opened on: the second, and only it.
        p.cxGrid1View->setCurrentRow(1);
        QTest::mouseClick(p.btnModi, Qt::LeftButton);
        EXPECT_EQ(staged(p), (QStringList{"G2|1|4", "G1|2|10"}));
        QTest::mouseClick(p.btnOK, Qt::LeftButton);
    };
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"TF_Bmly_Add", "TF_Bmly_Sele"}));
    EXPECT_EQ(queryRows("select g_sn,ly_sl from jxc_bmlysp order by g_sn"), "G1|2.000000\nG2|1.000000");
}

TEST_F(BmlyWindowTest, DeleteButtonTakesEveryLineOfTheGoodsAndTheKeyLabelsAreTheRequisitions)
{
    TF_Bmly w;
    w.show();
    EXPECT_EQ(w.cxPage->tabText(0), "部门领用单");
    EXPECT_EQ(w.cxPage->tabText(2), "部门领用查询");
    // A box and a piece of G1, then 2 of G2 from the picker.
    for (const char* code : {"G1BOX", "G100"}) {
        QTest::keyClicks(w.tSptm, code);
        QTest::keyClick(w.tSptm, Qt::Key_Return);
    }
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    ASSERT_EQ(listed(w.cxGridView), (QStringList{"G1", "G1", "G2"}));
    // The grid's pop-up item deletes as the button does.
    w.cxGridView->setCurrentRow(1);
    m_prompt.clear();
    m_prompt.answerYes();
    w.entryMenu();
    ASSERT_TRUE(w.btnRDel->isEnabled());
    w.btnRDel->trigger();
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前选中的产品吗！");
    EXPECT_EQ(listed(w.cxGridView), QStringList{"G2"});
    EXPECT_FALSE(w.comCk->isEnabled());

    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    EXPECT_EQ(q->lKey3->text(), "单号信息：");
    QTest::mouseClick(q->rHzb, Qt::LeftButton);
    EXPECT_EQ(q->lKey3->text(), "商品信息：");
    QTest::mouseClick(q->rBmb, Qt::LeftButton);
    EXPECT_EQ(q->lKey3->text(), "单号信息：");
    QTest::mouseClick(q->rMxb, Qt::LeftButton);
    EXPECT_EQ(q->lKey3->text(), "商品信息：");
}

} // namespace
} // namespace velko::test
