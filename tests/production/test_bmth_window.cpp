// The department return window driven through its real widgets
// (offscreen): open requisition lines picked and edited in their unit, the
// remainder refused, the return saved, approved from the pending tab, moved
// by "更改", and the requisition written off from "待退回单据查询".
#include "bmthfixture.h"

#include "core/navigation.h"
#include "dockeys.h"
#include "docframe/doclists.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "production/bmth.h"
#include "production/modidately.h"
#include "posting/postbmth.h"
#include "production/register.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace velko::test {
namespace {

class BmthWindowTest : public BmthTest {
protected:
    void SetUp() override
    {
        BmthTest::SetUp();
        gCanModiDjrq = true;
        clearFormRegistry();
        registerProductionForms();
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        BmthTest::TearDown();
    }

    int onModal(QDialog& d)
    {
        d.show();
        const QString cls = QString::fromLatin1(d.metaObject()->className()).section("::", -1);
        opened << cls;
        int result = QDialog::Accepted;
        if (cls == "TF_Bmth_Add" && onPicker) {
            onPicker(static_cast<TF_Bmth_Add&>(d));
            result = d.result();
        } else if (cls == "TF_Bmth_Add") {
            auto* grid = d.findChild<Grid*>("cxGridView");
            pickerRows.clear();
            for (int r = 0; r < grid->rowCount(); ++r)
                pickerRows << grid->cellText(r, "g_sn") + ":" + grid->cellText(r, "kysl");
            grid->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // opens the editor
            stagedRows = d.findChild<Grid*>("cxGrid1View")->rowCount();
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            result = d.result();
        } else if (cls == "TF_Bmth_Sele" && onEditor) {
            onEditor(static_cast<TF_Bmth_Sele&>(d));
            result = d.result();
        } else if (cls == "TF_Bmth_Sele") {
            editorOffer = d.findChild<QLineEdit*>("tsl")->text();
            editorReturned = d.findChild<QLabel*>("thhsl")->text();
            for (const char* q : {"3", "2"}) {
                auto* sl = d.findChild<QLineEdit*>("tsl");
                sl->selectAll();
                QTest::keyClicks(sl, q);
                QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            }
            result = d.result();
        } else if (cls == "TF_ModiDateLy") {
            auto* date = d.findChild<QDateEdit*>("dateCg");
            date->setDate(date->date().addDays(-1));
            QTest::mouseClick(d.findChild<QPushButton*>("btnSave"), Qt::LeftButton);
            result = d.result();
        }
        d.hide();
        return result;
    }

    static QStringList listed(Grid* g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->cellText(r, "g_sn");
        return out;
    }

    ModalHandler m_old;
    std::function<void(TF_Bmth_Add&)> onPicker;
    std::function<void(TF_Bmth_Sele&)> onEditor;
    QStringList opened, pickerRows;
    QString editorOffer, editorReturned;
    int stagedRows = -1;
};

TEST_F(BmthWindowTest, EditorShowsTheGoodsMakerAndNoteAndHidesTheCostWithoutTheCostRight)
{
    const QVector<qint64> r = requisition(kReq, {{"G1", 3, 10}});
    execSql("update jxc_goods set g_sccs='华东厂',g_bz='镀锌' where g_sn='G1'");
    TF_Bmth w;
    w.show();
    for (bool cost : {true, false}) {
        SCOPED_TRACE(cost);
        gCanSeeCbj = cost;
        gOpenMode = "bmly_add";
        gPickedSn = QString::number(r[0]);
        TF_Bmth_Sele d;
        d.show();
        EXPECT_EQ(d.gsccs->text(), "华东厂");
        EXPECT_EQ(d.gbz->text(), "镀锌");
        EXPECT_EQ(d.tgpjjj->isVisible(), cost);
        // Its caption goes with it.
        QStringList shown;
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->isVisible())
                shown << l->text();
        EXPECT_EQ(shown.contains("成本价："), cost);
        d.hide();
    }
    gCanSeeCbj = true;
    gOpenMode.clear();
    gPickedSn.clear();
}

// Figures beyond what the books hold, NaN and infinity typed into the
// editor's cost or quantity are refused at OK with the editor left open and
// nothing staged, as is a line whose amount leaves the bound.
TEST_F(BmthWindowTest, EditorRefusesFiguresBeyondTheBound)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    const QVector<qint64> r = requisition(kReq, {{"G1", 3, 10}});
    TF_Bmth w;
    w.show();
    gOpenMode = "bmly_add";
    gPickedSn = QString::number(r[0]);
    TF_Bmth_Sele d;
    d.show();
    auto press = [&](const QString& expected) {
        m_prompt.clear();
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), expected);
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 0);
    };
    for (QLineEdit* e : {d.tsl, d.tgpjjj})
        for (const char* text : {"1e308", "99999999999999999999", "nan", "inf", "-1e12"}) {
            SCOPED_TRACE((e->objectName() + " " + text).toStdString());
            const QString before = e->text();
            e->setText(QLatin1String(text));
            press(refusal);
            e->setText(before);
        }
    // Typed key by key: the box takes fifteen digits, still beyond the bound.
    d.tgpjjj->selectAll();
    QTest::keyClicks(d.tgpjjj, "99999999999999999999");
    press(refusal);
    // Each figure in range, the amount is not.
    d.tgpjjj->selectAll();
    QTest::keyClicks(d.tgpjjj, "99999999999");
    d.tsl->selectAll();
    QTest::keyClicks(d.tsl, "2");
    press(lineRefusal);
    d.tgpjjj->selectAll();
    QTest::keyClicks(d.tgpjjj, "10");
    m_prompt.clear();
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_TRUE(m_prompt.records().empty()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(rowsOf("select ts_sl,ts_dj,ts_zje from jxc_tempspxf2"), "2.000000|10.000000|20.000000");
    gOpenMode.clear();
    gPickedSn.clear();
}

TEST_F(BmthWindowTest, ReturnInABoxUnitApprovedMovedAndTheRestWrittenOff)
{
    // 3 boxes of 12 drawn, 6 pieces back already: two and a half boxes out.
    const QVector<qint64> r = requisition(kReq, {{"G1", 3, 120, 12, 6, 0, "箱"}});
    TF_Bmth w;
    w.show();
    // The cost shows once, as 总金额: no caption of the hidden cost field beside it.
    for (QLabel* l : w.findChildren<QLabel*>())
        EXPECT_FALSE(l->isVisible() && l->text() == QStringLiteral("总成本："));
    EXPECT_TRUE(w.jsn->text().startsWith("LT" + velko::today().toString("yyMMdd")));
    QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
    QTest::keyClicks(w.tkey, "D01");
    w.cxGridGhsView->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    ASSERT_EQ(w.tghs->text(), "一车间");

    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"TF_Bmth_Add", "TF_Bmth_Sele"}));
    EXPECT_EQ(pickerRows, QStringList{"G1:2.50"});
    EXPECT_EQ(editorOffer, "2.5");
    // 6 pieces back already: half a box.
    EXPECT_EQ(editorReturned, "0.5");
    EXPECT_TRUE(m_prompt.saw("退回数量不能大于剩余数量！"));
    EXPECT_EQ(stagedRows, 1);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_FALSE(w.comCk->isEnabled());
    const QString entry = w.entry().djh();
    EXPECT_EQ(rowsOf("select ly_sl,ly_zsl,g_zhxs,dw_name from jxc_bmlysp where gl_djh=?", {entry}),
              "2.000000|24.000000|12.000000|箱");

    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString lt = getSqlValue("select gl_djh from jxc_bmlyd where ly_flag=-1");
    ASSERT_FALSE(lt.isEmpty());
    EXPECT_EQ(num("select ly_zje from jxc_bmlyd where gl_djh=?", {lt}), -240);

    // "更改" moves it to yesterday, then the pending tab approves it.
    w.cxPage->setCurrentIndex(1);
    auto* p = w.pendingTab;
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    // The head's cost as its lines show it, though stored negative.
    QString shownCost;
    for (const QString& f : p->cxGrid2View->visibleFields())
        if (p->cxGrid2View->caption(f) == "总成本")
            shownCost = p->cxGrid2View->cellText(0, f);
    EXPECT_EQ(shownCost, p->cxGrid3View->cellText(0, "ly_zje"));
    EXPECT_FALSE(shownCost.contains('-')) << shownCost.toStdString();
    EXPECT_EQ(p->btn_Date->text(), "更改");
    QTest::mouseClick(p->btn_Date, Qt::LeftButton);
    const QString moved = "LT" + velko::today().addDays(-1).toString("yyMMdd") + "10001";
    ASSERT_EQ(num("select count(*) from jxc_bmlyd where gl_djh=?", {moved}), 1);
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(p->btn_Check, Qt::LeftButton);
    EXPECT_EQ(num("select ly_status from jxc_bmlyd where gl_djh=?", {moved}), 1);
    EXPECT_DOUBLE_EQ(num("select ly_hhsl from jxc_bmlysp where id=?", {r[0]}), 30);
    EXPECT_DOUBLE_EQ(stock("G1"), 8 + 24);

    // Approved, the query tab's document table shows the same cost as the
    // pending list did: its lines' sum.
    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    q->tdate1->setDate(QDate(2000, 1, 1));
    QTest::mouseClick(q->btnSearch3, Qt::LeftButton);
    ASSERT_EQ(q->cxGrid1View->rowCount(), 1);
    EXPECT_EQ(q->cxGrid1View->caption("yfje"), "总成本");
    const double linesCost = num("select sum(ly_zje) from jxc_bmlysp where gl_djh=?", {moved});
    EXPECT_DOUBLE_EQ(linesCost, 240);
    EXPECT_DOUBLE_EQ(q->docs().numberAt(0, "yfje"), linesCost);
    EXPECT_EQ(q->cxGrid1View->cellText(0, "yfje"), shownCost);
    EXPECT_EQ(num("select ly_zje from jxc_bmlyd where gl_djh=?", {moved}), -240);

    // The rest (half a box) is written off.
    w.cxPage->setCurrentIndex(3);
    w.tdate41->setDate(QDate(2000, 1, 1));
    QTest::mouseClick(w.btnSearch4, Qt::LeftButton);
    ASSERT_EQ(w.cxGrid41View->rowCount(), 1);
    EXPECT_EQ(w.cxGrid41View->cellText(0, "dtsl"), "6.00");
    ASSERT_EQ(w.cxGrid42View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Qxck, Qt::LeftButton);
    EXPECT_EQ(w.cxGrid41View->rowCount(), 0);
    EXPECT_DOUBLE_EQ(num("select ly_qxsl from jxc_bmlysp where id=?", {r[0]}), 6);
}

TEST_F(BmthWindowTest, WholeReturnFromTheQueryTabFillsTheEntry)
{
    requisition(kReq, {{"G1", 4, 10, 1, 1}, {"G2", 2, 5}}, "D02");
    TF_Bmth w;
    w.show();
    w.cxPage->setCurrentIndex(3);
    w.tdate41->setDate(QDate(2000, 1, 1));
    QTest::mouseClick(w.btnSearch4, Qt::LeftButton);
    ASSERT_EQ(w.cxGrid41View->rowCount(), 1);
    QTest::mouseClick(w.btn_Zdrk4, Qt::LeftButton);
    EXPECT_EQ(w.cxPage->currentIndex(), 0);
    EXPECT_EQ(w.tghs->text(), "二车间");
    EXPECT_EQ(w.comUser->currentText(), "张三");
    ASSERT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(rowsOf("select g_sn,ly_sl from jxc_bmlysp where gl_djh=? order by id", {w.entry().djh()}),
              "G1|3.000000\nG2|2.000000");
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(rowsOf("select de_sn,ly_zje from jxc_bmlyd where ly_flag=-1"), "D02|-40.000000");
}

TEST_F(BmthWindowTest, PickerListsTheOpenLinesOfAClassAndThePendingListCountsEachReturn)
{
    execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values ('C9','紧固件','JGJ',900,1,900)");
    execSql("update jxc_goods set gc_sn='C9' where g_sn='G2'");
    requisition(kReq, {{"G1", 4, 10}, {"G2", 2, 5}});
    TF_Bmth w;
    w.show();
    QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
    QTest::keyClicks(w.tkey, "D01");
    w.cxGridGhsView->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);

    // 商品列表: only the class's goods; the key filters that list; the editor takes the chosen line.
    onPicker = [&](TF_Bmth_Add& p) {
        EXPECT_EQ(p.cxPage->tabText(0), "商品清单");
        EXPECT_EQ(p.cxPage->tabText(1), "商品列表");
        EXPECT_EQ(listed(p.cxGridView), (QStringList{"G1", "G2"}));
        p.cxPage->setCurrentIndex(1);
        for (QTreeWidgetItemIterator it(p.DBTreeView); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == "C9")
                p.DBTreeView->setCurrentItem(*it);
        ASSERT_EQ(listed(p.cxGridGoods2View), QStringList{"G2"});
        p.tkey->insert(QStringLiteral("钢")); // typed CJK goes through the input method
        EXPECT_TRUE(listed(p.cxGridGoods2View).isEmpty());
        p.tkey->clear();
        ASSERT_EQ(listed(p.cxGridGoods2View), QStringList{"G2"});
        p.cxGridGoods2View->setCurrentRow(0);
        QTest::mouseClick(p.btnSele, Qt::LeftButton); // the editor: 3 refused, 2 taken
        ASSERT_EQ(p.staged().rowCount(), 1);
        EXPECT_EQ(p.staged().text("g_sn"), "G2");
        QTest::mouseClick(p.btnOK, Qt::LeftButton);
    };
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_EQ(rowsOf("select g_sn,ly_sl from jxc_bmlysp where gl_djh=?", {w.entry().djh()}), "G2|2.000000");
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);

    w.cxPage->setCurrentIndex(1);
    auto* p = w.pendingTab;
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    ASSERT_TRUE(p->cxGrid2View->isColumnVisible("zsl"));
    EXPECT_EQ(p->cxGrid2View->caption("zsl"), "数量");
    EXPECT_EQ(p->cxGrid2View->cellText(0, "zsl"), "2.00");
}

TEST_F(BmthWindowTest, LinesPickedForAPendingReturnApprovedMeanwhileAreRefused)
{
    requisition(kReq, {{"G1", 4, 10}, {"G2", 2, 5}});
    // A pending return of one G1, listed on the pending tab.
    auto e = returnEntry();
    bmthStage(getSqlValue("select id from jxc_bmlysp where gl_djh=? and g_sn='G1'", {kReq}).toLongLong(), 1, 10, {},
              false);
    bmthCommitStaged(e->djh());
    e->openGridViewData();
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString lt = e->savedNumber();
    TF_Bmth w;
    w.show();
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);

    // Another PC approves it while the picker is open; neither its OK nor
    // "整单退回" may add lines the approval never posted.
    onPicker = [&](TF_Bmth_Add& p) {
        postBmth(lt);
        Grid* g = p.linesGrid();
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cellText(r, "g_sn") == "G2")
                g->setCurrentRow(r);
        QTest::mouseClick(p.btnSele, Qt::LeftButton); // the editor: 3 refused, 2 taken
        ASSERT_EQ(p.staged().rowCount(), 1);
        for (QPushButton* b : {p.btnOK, p.btnZdrk}) {
            m_prompt.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(m_prompt.lastText(), doc::notPendingRefusal(lt)) << b->text().toStdString();
            EXPECT_TRUE(p.isVisible());
        }
        m_prompt.answer(Answer::No); // closing drops the staged line
        QTest::mouseClick(p.btnCancel, Qt::LeftButton);
    };
    QTest::mouseClick(w.pendingTab->btnAdd, Qt::LeftButton);
    EXPECT_EQ(rowsOf("select g_sn,ly_sl from jxc_bmlysp where gl_djh=? order by id", {lt}), "G1|1.000000");
    EXPECT_EQ(num("select ly_zje from jxc_bmlyd where gl_djh=?", {lt}), -10);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {lt}), 1);
}

TEST_F(BmthWindowTest, DeleteButtonTakesEveryLineOfTheGoodsAndTheReturnsTextsAreItsOwn)
{
    // Without the supplier right (qtcz 2) the department panel still adds departments.
    QString qtcz = getSqlValue("select qtcz from jxc_role where r_sn='100001'");
    qtcz[1] = QLatin1Char('0');
    execSql("update jxc_role set qtcz=? where r_sn='100001'", {qtcz});
    TF_Bmth w;
    w.show();
    EXPECT_EQ(w.cxPage->tabText(0), "部门退回单");
    EXPECT_EQ(w.cxPage->tabText(2), "部门退回查询");
    QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
    auto* add = w.findChild<QPushButton*>("btnGhsAdd");
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(add->text(), "添加(F8)");
    w.RzPanelGhs->hide();
    // Two lines of G1 and one of G2 under the entry's number.
    for (const char* g : {"G1", "G2", "G1"})
        execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_zsl,g_zhxs,ly_dj,ly_zje,ly_flag,a_name) "
                "values (?,?,1,1,1,10,10,-1,?)",
                {w.entry().djh(), QString::fromLatin1(g), gOperatorName});
    w.openGridViewData();
    ASSERT_EQ(listed(w.cxGridView), (QStringList{"G1", "G2", "G1"}));
    w.cxGridView->setCurrentRow(2);
    m_prompt.clear();
    m_prompt.answerYes();
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前选中的产品吗！");
    EXPECT_EQ(listed(w.cxGridView), QStringList{"G2"});

    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    EXPECT_EQ(q->lKey3->text(), "单据编号信息：");
    QTest::mouseClick(q->rHzb, Qt::LeftButton);
    EXPECT_EQ(q->lKey3->text(), "商品名称编号：");
    QTest::mouseClick(q->btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "批量取消只能在单据表进行！");
}

// A return line is changed through each way into the line editor: 修改 and
// a double-click on the entry tab, 修改商品 on the pending tab. The editor
// shows the line's goods, quantity and what its requisition line has left,
// refuses more than that and writes the quantity typed.
TEST_F(BmthWindowTest, ReturnLineChangedFromTheEntryAndThePendingTab)
{
    const QVector<qint64> r = requisition(kReq, {{"G1", 4, 10}});
    QStringList shown; // goods, quantity, requisition quantity, open quantity, caption
    QStringList typed;
    onEditor = [&](TF_Bmth_Sele& d) {
        shown << d.gsn->text() + "|" + d.tsl->text() + "|" + d.tlysl->text() + "|" + d.tkysl->text() + "|" +
                     d.windowTitle();
        for (const QString& q : std::as_const(typed)) {
            d.tsl->selectAll();
            QTest::keyClicks(d.tsl, q);
            m_prompt.clear();
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
            if (d.result() == QDialog::Accepted)
                break;
            EXPECT_EQ(m_prompt.lastText(), "退回数量不能大于剩余数量！") << q.toStdString();
        }
    };
    TF_Bmth w;
    w.show();
    QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
    QTest::keyClicks(w.tkey, "D01");
    w.cxGridGhsView->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    // One piece taken in from the picker.
    typed = {"1"};
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    const QString entry = w.entry().djh();
    ASSERT_EQ(rowsOf("select g_sn,ly_sl from jxc_bmlysp where gl_djh=?", {entry}), "G1|1.000000");
    EXPECT_EQ(shown, QStringList{"G1|4|4|4|退回商品设置"});

    // 修改: 5 is more than the requisition line has out, 3 is taken.
    shown.clear();
    typed = {"5", "3"};
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"G1|1|4|4|退回商品设置"});
    EXPECT_EQ(rowsOf("select g_sn,ly_sl,ly_zsl,ly_zje from jxc_bmlysp where gl_djh=?", {entry}),
              "G1|3.000000|3.000000|30.000000");

    // A double-click on the line.
    shown.clear();
    typed = {"2"};
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    doubleClickRow(w.cxGridView, 0);
    EXPECT_EQ(shown, QStringList{"G1|3|4|4|退回商品设置"});
    EXPECT_EQ(rowsOf("select ly_sl,ly_zje from jxc_bmlysp where gl_djh=?", {entry}), "2.000000|20.000000");

    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    const QString lt = getSqlValue("select gl_djh from jxc_bmlyd where ly_flag=-1");
    ASSERT_FALSE(lt.isEmpty());

    // 修改商品 on the pending tab: the saved line, its head's total after it.
    w.cxPage->setCurrentIndex(1);
    auto* p = w.pendingTab;
    ASSERT_EQ(p->cxGrid2View->rowCount(), 1);
    ASSERT_EQ(p->cxGrid3View->rowCount(), 1);
    shown.clear();
    typed = {"4.5", "4"};
    QTest::mouseClick(p->btnTab2Modi, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"G1|2|4|4|退回商品设置"});
    EXPECT_EQ(rowsOf("select ly_sl,ly_zje from jxc_bmlysp where gl_djh=?", {lt}), "4.000000|40.000000");
    EXPECT_EQ(num("select ly_zje from jxc_bmlyd where gl_djh=?", {lt}), -40);
    EXPECT_EQ(p->cxGrid3View->cellText(0, "ly_sl"), "4.00");

    // Approved, the requisition line has all four back.
    m_prompt.answerYes();
    QTest::mouseClick(p->btn_Check, Qt::LeftButton);
    EXPECT_EQ(num("select ly_status from jxc_bmlyd where gl_djh=?", {lt}), 1);
    EXPECT_DOUBLE_EQ(num("select ly_hhsl from jxc_bmlysp where id=?", {r[0]}), 4);

    // The query tab: an end day typed and run by F2 in its box is the one searched.
    w.cxPage->setCurrentIndex(2);
    auto* q = w.queryTab;
    q->tdate2->setDate(velko::today().addDays(-1));
    QTest::mouseClick(q->btnSearch3, Qt::LeftButton);
    ASSERT_EQ(q->cxGrid1View->rowCount(), 0);
    q->tdate2->setFocus();
    q->tdate2->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(q->tdate2, velko::today().toString("dd"));
    QTest::keyClick(q->tdate2, Qt::Key_F2);
    EXPECT_EQ(q->tdate2->date(), velko::today());
    EXPECT_EQ(q->cxGrid1View->rowCount(), 1);
}

} // namespace
} // namespace velko::test
