// The stocktake and stock windows driven through their real widgets
// (offscreen): goods counted by barcode, a count changed in the editor, the
// stocktake saved pending, approved from the pending tab and un-approved
// from the query tab; the stock query over all warehouses and one, and the
// stock check with a sync from it.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/navigation.h"
#include "inventory/kccx.h"
#include "inventory/kcpd.h"
#include "inventory/kcpd_add.h"
#include "inventory/register.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "posting/postdoc.h"
#include "reports/partnerparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace velko::test {
namespace {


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
    // A goods entered by its code or barcode in the window's barcode box.
    static void scan(TF_Kcpd* w, const char* code)
    {
        QTest::keyClicks(w->tSptm, QLatin1String(code));
        QTest::keyClick(w->tSptm, Qt::Key_Return);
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

// The pending tab: a line deleted sums the head again; 审核全部 approves the
// stocktake that is free and tells the refusal of the one with later
// business once, after the list is read again.
TEST_F(KcpdWindowTest, PendingTabSumsTheHeadAgainAndCollectsTheRefusalsOfApproveAll)
{
    QStringList saved;
    bool drove = false;
    auto drive = [&](TF_Kcpd* w) {
        drove = true;
        for (const QStringList& codes : {QStringList{"G1", "G2"}, QStringList{"G2"}}) {
            for (const QString& c : codes) {
                QTest::keyClicks(w->tSptm, c);
                QTest::keyClick(w->tSptm, Qt::Key_Return);
            }
            m_prompt.answerYes();
            click(w, "btnOK");
            saved << getSqlValue("select gl_djh from jxc_kcpd order by id desc limit 1");
        }
        w->cxPage->setCurrentIndex(1);
        ASSERT_EQ(w->pending().rowCount(), 2);
        // Both lists close the window as every other stock window's do.
        EXPECT_NE(w->cxPage->widget(1)->findChild<QPushButton*>("btnPendingExit"), nullptr);
        EXPECT_NE(w->cxPage->widget(2)->findChild<QPushButton*>("btnQueryExit"), nullptr);
        EXPECT_EQ(w->cxPage->widget(1)->findChild<QLabel*>("LabelDjh"), nullptr);
        ASSERT_TRUE(w->pending().locate("gl_djh", saved[0]));
        w->cxGrid2View->setCurrentRow(w->pending().recNo());
        ASSERT_TRUE(w->pendingLines().locate("g_sn", "G2"));
        w->cxGrid3View->setCurrentRow(w->pendingLines().recNo());
        m_prompt.answerYes();
        click(w, "btnDelLine");
        EXPECT_EQ(queryRows("select pd_sl,kc_sl from jxc_kcpd where gl_djh=?", {saved[0]}), "50.000000|50.000000");
        EXPECT_EQ(w->cxGrid2View->footerValue("pd_sl"), 70) << "the list shows the new totals";

        // G2 was sold after the second stocktake.
        addLedgerRow("xs", "XS26070110001", today().addDays(1).toString("yyyy-MM-dd") + " 08:00", "G2", kCk, -1, 5, 5);
        m_prompt.clear();
        m_prompt.answerYes();
        click(w, "btn_Check");
        EXPECT_EQ(getSqlValue("select pd_status from jxc_kcpd where gl_djh=?", {saved[0]}), "1");
        EXPECT_EQ(getSqlValue("select pd_status from jxc_kcpd where gl_djh=?", {saved[1]}), "0");
        EXPECT_EQ(w->pending().rowCount(), 1);
        const QStringList texts = m_prompt.texts();
        ASSERT_EQ(texts.size(), 2) << texts.join("\n").toStdString(); // the question, then the refusals together
        EXPECT_TRUE(texts[1].contains("XS26070110001") && texts[1].contains(saved[1])) << texts[1].toStdString();
        click(w, "btnPendingExit");
        EXPECT_FALSE(w->isVisible()) << "退出 on the pending tab closes the window";
    };
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kcpd*>(&d)) {
            drive(w);
            w->close();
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

// The picker: goods stocked in the warehouse only, staged at their book, a
// goods already staged or on the stocktake refused once per add, a staged
// count changed at the warehouse's cost of the moment against the staged
// book; then a goods added to a pending stocktake, refused while another PC
// holds it approved and kept off when another PC counted it meanwhile.
TEST_F(KcpdWindowTest, PickerStagesAtTheBookAndRefusesDuplicatesIntoTheEntryAndAPendingStocktake)
{
    addGoods(GoodsSpec{"G3", "垫圈", 2});
    addGoods(GoodsSpec{"G4", "弹簧", 4});
    Head h{"CJ26062910002", "2026-06-29 09:00"};
    h.ckSn = kCk;
    writeCgjh(h, {{"G4", 8, 4}});
    postCgjh(h.djh);
    const QString dup = QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
    auto staged = [](TF_Kcpd_Add* p) {
        QStringList out;
        DataSet& r = p->staging().rows();
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.textAt(i, "g_sn") + "|" + QString::number(r.numberAt(i, "ts_dj")) + "|" +
                       QString::number(r.numberAt(i, "ts_sl")) + "|" + QString::number(r.numberAt(i, "ts_dzl")) + "|" +
                       QString::number(r.numberAt(i, "ts_zje"));
        return out;
    };
    auto rowOf = [](TF_Kcpd_Add* p, const char* g) {
        DataSet& ds = p->goods();
        for (int i = 0; i < ds.rowCount(); ++i)
            if (ds.textAt(i, "g_sn") == QLatin1String(g))
                return i;
        return -1;
    };
    std::function<void(TF_Kcpd_Add*)> onPicker;
    std::function<void(QDialog*)> onEditor;
    QString saved;
    bool drove = false;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* p = qobject_cast<TF_Kcpd_Add*>(&d)) {
            onPicker(p);
        } else if (d.objectName() == QLatin1String("TF_Kcpd_Sele")) {
            onEditor(&d);
        } else if (auto* w = qobject_cast<TF_Kcpd*>(&d)) {
            drove = true;
            QTest::keyClicks(w->tSptm, "G2");
            QTest::keyClick(w->tSptm, Qt::Key_Return);
            onPicker = [&](TF_Kcpd_Add* p) {
                EXPECT_EQ(p->windowTitle(), QStringLiteral("盘点商品添加"));
                EXPECT_FALSE(p->tsl->isVisible());
                ASSERT_EQ(p->cxGridView->rowCount(), 3) << "G3 has no stock row here";
                // All three: G2 is on the stocktake, said once; G1 and G4 at their book.
                p->cxGridView->view()->selectAll();
                m_prompt.clear();
                click(p, "btnSele");
                EXPECT_EQ(m_prompt.texts(), QStringList{dup});
                EXPECT_EQ(staged(p), (QStringList{"G4|8|8|4|0", "G1|50|50|10|0"}));
                // One goods already staged: refused before the editor opens.
                p->cxGridView->view()->clearSelection();
                p->cxGridView->setCurrentRow(rowOf(p, "G1"));
                m_prompt.clear();
                onEditor = [](QDialog*) { ADD_FAILURE() << "the editor opened for a staged goods"; };
                QTest::keyClick(p, Qt::Key_F8);
                EXPECT_EQ(m_prompt.texts(), QStringList{dup});
                // Another PC moved G1's stock and cost: the count takes the new cost, the staged book stays.
                execSql("update jxc_kcsp set kc_sl=55,kc_cbj=12 where g_sn='G1' and ck_sn=?", {kCk});
                onEditor = [&](QDialog* e) {
                    EXPECT_EQ(e->findChild<QLabel*>("gkc")->text().toDouble(), 50);
                    auto* sl = e->findChild<QLineEdit*>("tsl");
                    EXPECT_EQ(sl->text().toDouble(), 50);
                    sl->selectAll();
                    QTest::keyClicks(sl, "-1");
                    click(e, "btnOK");
                    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("数量不能为负数！"));
                    EXPECT_TRUE(e->isVisible());
                    sl->selectAll();
                    QTest::keyClicks(sl, "47");
                    click(e, "btnOK");
                };
                p->cxGrid1View->setCurrentRow(1);
                click(p, "btnModi");
                EXPECT_EQ(staged(p), (QStringList{"G4|8|8|4|0", "G1|50|47|12|-36"}));
                execSql("update jxc_kcsp set kc_sl=50,kc_cbj=10 where g_sn='G1' and ck_sn=?", {kCk});
                QTest::keyClick(p, Qt::Key_F5);
            };
            click(w, "btnAddOld");
            EXPECT_EQ(queryRows("select g_sn,pd_sl,kc_sl,pd_dj,pd_zje from jxc_kcpdsp order by g_sn"),
                      "G1|47.000000|50.000000|12.000000|-36.000000\n"
                      "G2|20.000000|20.000000|5.000000|0.000000\n"
                      "G4|8.000000|8.000000|4.000000|0.000000");
            EXPECT_EQ(w->cxGridView->rowCount(), 3);
            EXPECT_EQ(w->tpdsl->text(), "75.00");
            m_prompt.answerYes();
            click(w, "btnOK");
            saved = getSqlValue("select gl_djh from jxc_kcpd");
            EXPECT_FALSE(saved.isEmpty());

            // The pending stocktake: its lines refused, a count typed for the goods taken off it.
            execSql("delete from jxc_kcpdsp where g_sn='G4'");
            w->cxPage->setCurrentIndex(1);
            onPicker = [&](TF_Kcpd_Add* p) {
                ASSERT_EQ(p->cxGridView->rowCount(), 3);
                p->cxGridView->setCurrentRow(rowOf(p, "G1"));
                m_prompt.clear();
                click(p, "btnSele");
                EXPECT_EQ(m_prompt.texts(), QStringList{dup});
                onEditor = [&](QDialog* e) {
                    auto* sl = e->findChild<QLineEdit*>("tsl");
                    EXPECT_EQ(sl->text().toDouble(), 8);
                    sl->selectAll();
                    QTest::keyClicks(sl, "5");
                    click(e, "btnOK");
                };
                p->cxGridView->setCurrentRow(rowOf(p, "G4"));
                click(p, "btnSele");
                EXPECT_EQ(staged(p), QStringList{"G4|8|5|4|-12"});
                // Approved by another PC meanwhile: nothing is written and the picker stays.
                execSql("update jxc_kcpd set pd_status=1 where gl_djh=?", {saved});
                click(p, "btnOK");
                EXPECT_TRUE(p->isVisible());
                EXPECT_EQ(getSqlNumber("select count(*) from jxc_kcpdsp where gl_djh=?", {saved}), 2);
                // Pending again, but another PC counted G4 meanwhile: its line stays the only one.
                execSql("update jxc_kcpd set pd_status=0 where gl_djh=?", {saved});
                execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,kc_zsl,pd_dj,pd_zje,a_name) "
                        "values (?,'G4',6,8,8,4,-8,'李四')",
                        {saved});
                click(p, "btnOK");
                EXPECT_FALSE(p->isVisible());
            };
            click(w, "btnAddLine");
            EXPECT_EQ(w->cxGrid3View->rowCount(), 3);
            EXPECT_EQ(queryRows("select a_name,pd_sl from jxc_kcpdsp where g_sn='G4'"), "李四|6.000000");
            EXPECT_DOUBLE_EQ(getSqlNumber("select pd_sl from jxc_kcpd where gl_djh=?", {saved}), 73);
            w->close();
        }
        return d.result();
    });
    openForm(QStringLiteral("TF_Kcpd"), nullptr, QStringLiteral("库存盘点"));
    EXPECT_TRUE(drove);
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
}

// Figures beyond what the books hold, NaN and infinity typed as the count
// are refused at OK with the bound's own message, in the editor of an
// entered line and in that of the picker, as is a count whose amount at the
// warehouse's cost leaves the bound: the editor stays open and nothing is
// staged or written. A text that is no number is still told as such.
TEST_F(KcpdWindowTest, CountEditorRefusesACountOrAnAmountBeyondTheBound)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    int editors = 0;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kcpd*>(&d)) {
            scan(w, "69000G1");
            EXPECT_EQ(w->cxGridView->rowCount(), 1);
            w->cxGridView->setCurrentRow(0);
            click(w, "btnModi");
            click(w, "btnAddOld");
            m_prompt.answerNo(); // the counted line is not kept
            w->close();
        } else if (auto* p = qobject_cast<TF_Kcpd_Add*>(&d)) {
            DataSet& ds = p->goods();
            for (int i = 0; i < ds.rowCount(); ++i)
                if (ds.textAt(i, "g_sn") == QLatin1String("G2"))
                    p->cxGridView->setCurrentRow(i);
            click(p, "btnSele");
            EXPECT_EQ(p->staging().rows().rowCount(), 1);
            p->reject(); // closed as 退出 closes it, before it is freed
            return p->result();
        } else if (d.objectName() == QLatin1String("TF_Kcpd_Sele")) {
            ++editors;
            auto* sl = d.findChild<QLineEdit*>("tsl");
            const QString staged = queryRows("select * from jxc_tempspxf");
            const QString lines = queryRows("select * from jxc_kcpdsp");
            auto press = [&](const char* text, const QString& expected) {
                SCOPED_TRACE(text);
                sl->setText(QLatin1String(text));
                m_prompt.clear();
                click(&d, "btnOK");
                EXPECT_EQ(m_prompt.lastText(), expected);
                EXPECT_TRUE(d.isVisible());
                EXPECT_NE(d.result(), QDialog::Accepted);
                EXPECT_EQ(queryRows("select * from jxc_tempspxf"), staged);
                EXPECT_EQ(queryRows("select * from jxc_kcpdsp"), lines);
            };
            for (const char* text : {"1e308", "99999999999999999999", "nan", "inf", "-1e12"})
                press(text, refusal);
            press("abc", QStringLiteral("请输入正确的盘点数量！"));
            // 3e10 counted at the cost of either goods (10 or 5) is beyond the bound.
            press("3e10", lineRefusal);
            sl->setText(QStringLiteral("47"));
            m_prompt.clear();
            click(&d, "btnOK");
            EXPECT_TRUE(m_prompt.records().empty()) << m_prompt.lastText().toStdString();
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
        return d.result();
    });
    openForm(QStringLiteral("TF_Kcpd"));
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

// The count editor names the goods in full (colour by cs_cs026); the count
// import's first page says which warehouse's goods it takes.
TEST_F(KcpdWindowTest, CountEditorAndImportShowWhatTheyWorkOn)
{
    execSql("update jxc_goods set g_sccs='华东五金',color_name='银色',g_bz='防锈' where g_sn='G1'");
    const QString ckName = getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kCk});
    int editors = 0, imports = 0;
    bool colour = true;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kcpd*>(&d)) {
            scan(w, "69000G1");
            EXPECT_EQ(w->cxGridView->rowCount(), 1);
            for (bool on : {true, false}) {
                colour = on;
                execSql("update jxc_xtcs set cs_cs026=?", {on ? 1 : 0});
                loadXtcs();
                click(w, "btnModi");
            }
            click(w, "btnInOut");
            m_prompt.answerNo(); // the counted line is not kept
            w->close();
        } else if (auto* e = qobject_cast<TF_Kcpd_Sele*>(&d)) {
            ++editors;
            EXPECT_EQ(e->dwname->text(), QStringLiteral("个"));
            EXPECT_EQ(e->colorname->text(), QStringLiteral("银色"));
            EXPECT_EQ(e->colorname->isVisible(), colour);
            EXPECT_EQ(e->gsccs->text(), QStringLiteral("华东五金"));
            EXPECT_EQ(e->gbz->text(), QStringLiteral("防锈"));
            EXPECT_TRUE(e->gbz->isVisible());
            QStringList captions;
            for (auto* l : e->findChildren<QLabel*>())
                if (l->objectName().isEmpty() && l->isVisible())
                    captions << l->text();
            for (const char* c : {"生产厂商：", "备        注："})
                EXPECT_TRUE(captions.contains(QString::fromUtf8(c))) << c;
            EXPECT_EQ(captions.contains(QStringLiteral("颜        色：")), colour);
            return int(QDialog::Rejected);
        } else if (auto* im = qobject_cast<TF_Kcpd_Import*>(&d)) {
            ++imports;
            EXPECT_EQ(im->findChild<QLabel*>(QStringLiteral("LabelCK")), im->LabelCK);
            EXPECT_EQ(im->LabelCK->text(), ckName);
            EXPECT_TRUE(im->LabelCK->isVisible());
            QString page;
            for (auto* l : im->steps->widget(0)->findChildren<QLabel*>())
                if (l->isVisible())
                    page += l->text() + QLatin1Char('\n');
            EXPECT_TRUE(page.contains(QStringLiteral("2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的")))
                << page.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("盘点仓库是：")));
            EXPECT_TRUE(page.contains(QStringLiteral("注：只能导入商品编号准确的信息")));
            EXPECT_FALSE(page.contains(QStringLiteral("点击“打开文件”按钮"))) << "the general steps give way";
            return int(QDialog::Rejected);
        }
        return int(QDialog::Accepted);
    });
    openForm(QStringLiteral("TF_Kcpd"));
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(imports, 1);
}

// The stock filter's supplier: typed into tGhs, narrowed by name, short name
// or code in the panel, picked with 确定 or a double click, the panel closed
// by 退出; Esc in the box closes the dialog; the pick filters the stock.
TEST_F(KcpdWindowTest, StockFilterFindsTheSupplierAsTyped)
{
    addSupplier("S1", "华东五金");
    addSupplier("S2", "南方螺丝");
    addSupplier("S3", "停用商行");
    execSql("update jxc_ghsxx set ghs_jm='HDWJ' where ghs_sn='S1'");
    execSql("update jxc_ghsxx set ghs_jm='NFLS' where ghs_sn='S2'");
    execSql("update jxc_ghsxx set ghs_jm='TYSH',ghs_forbid=1 where ghs_sn not in ('S1','S2')");
    execSql("update jxc_goods set ghs_sn='S1' where g_sn='G1'");
    execSql("update jxc_goods set ghs_sn='S2' where g_sn='G2'");
    int step = 0;
    bool drove = false;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kccx*>(&d)) {
            drove = true;
            EXPECT_EQ(w->list().rowCount(), 2);
            click(w, "btn_Cz"); // step 0: Esc in the supplier box
            EXPECT_EQ(w->list().rowCount(), 2);
            click(w, "btn_Cz"); // step 1: S2 picked, confirmed
            EXPECT_EQ(w->list().rowCount(), 1);
            EXPECT_EQ(w->list().text(QStringLiteral("g_sn")), QStringLiteral("G2"));
            w->close();
        } else if (auto* f = qobject_cast<TF_Kccx_Cx*>(&d)) {
            auto* panel = f->findChild<QWidget*>(QStringLiteral("RzPanel_Ghs"));
            EXPECT_EQ(panel, f->RzPanel_Ghs);
            EXPECT_FALSE(panel->isVisible());
            Grid* g = f->RzPanel_Ghs->grid();
            auto codes = [&] {
                QStringList out;
                for (int r = 0; r < g->rowCount(); ++r)
                    out << f->RzPanel_Ghs->list().textAt(g->sourceRow(r), QStringLiteral("ghs_sn"));
                return out;
            };
            if (step++ == 0) {
                QTest::keyClicks(f->tGhs, "s");
                EXPECT_TRUE(panel->isVisible());
                EXPECT_EQ(g->visibleFields(), (QStringList{"ghs_sn", "ghs_name"}));
                EXPECT_EQ(g->caption(QStringLiteral("ghs_sn")), QStringLiteral("编号"));
                EXPECT_EQ(g->caption(QStringLiteral("ghs_name")), QStringLiteral("供货商名称"));
                EXPECT_EQ(codes(), (QStringList{"S1", "S2"})) << "by code; the forbidden ones never";
                QTest::keyClick(f->tGhs, Qt::Key_Escape);
                EXPECT_FALSE(f->isVisible());
                return int(QDialog::Rejected);
            }
            QTest::keyClicks(f->tGhs, "hd"); // short name, any case
            EXPECT_EQ(codes(), QStringList{"S1"});
            QTest::mouseClick(f->RzPanel_Ghs->exitButton(), Qt::LeftButton);
            EXPECT_FALSE(panel->isVisible());
            EXPECT_TRUE(gGhsSn.isEmpty());
            f->tGhs->clear();
            f->tGhs->insert(QStringLiteral("螺丝")); // typed CJK comes through the input method
            QTest::keyClick(f->tGhs, Qt::Key_Shift);
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(codes(), QStringList{"S2"});
            f->tGhs->clear();
            click(f, "btnGhs"); // the button shows the whole list
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(codes(), (QStringList{"S1", "S2"}));
            g->setCurrentRow(g->sourceRow(1));
            QTest::mouseClick(f->RzPanel_Ghs->okButton(), Qt::LeftButton);
            EXPECT_FALSE(panel->isVisible());
            EXPECT_EQ(f->tGhs->text(), QStringLiteral("南方螺丝"));
            EXPECT_EQ(gGhsSn, QStringLiteral("S2"));
            click(f, "btnOK");
            return int(QDialog::Accepted);
        }
        return d.result();
    });
    openForm(QStringLiteral("TF_Kccx"), nullptr, QStringLiteral("当前库存查询"));
    EXPECT_TRUE(drove);
    EXPECT_EQ(step, 2);
}

} // namespace
} // namespace velko::test

namespace velko::test {
namespace {

// 历史库存查询: a cut-off date typed into its box and run by F2 with the
// cursor still in the box shows the stock of the date typed, as the 查询(F2)
// button does; so does F2 from the goods key.
TEST_F(KcpdWindowTest, StockAtATypedDateRunByF2)
{
    // 50 of G1 and 20 of G2 came in on the 29th (the fixture's receipt), 10 of G1 today.
    const QDate received(2026, 6, 29);
    ASSERT_EQ(velko::today(), received.addDays(1));
    Head h{"CJ" + velko::today().toString("yyMMdd") + "10001", velko::today().toString("yyyy-MM-dd") + " 08:00"};
    h.ckSn = kCk;
    writeCgjh(h, {{"G1", 10, 10}});
    postCgjh(h.djh);
    TF_Kccx w;
    w.show();
    w.page->setCurrentIndex(1);
    ASSERT_EQ(w.cxGrid2View->footerValue("gl_kc"), 80);
    auto typeDay = [&](const char* day) {
        w.tdate1->setFocus();
        w.tdate1->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(w.tdate1, QLatin1String(day));
    };
    typeDay("29");
    EXPECT_EQ(w.tdate1->text().toStdString(), "2026-06-29");
    QTest::keyClick(w.tdate1, Qt::Key_F2);
    EXPECT_EQ(w.tdate1->date(), received);
    EXPECT_EQ(w.cxGrid2View->footerValue("gl_kc"), 70);
    typeDay("30");
    QTest::keyClick(w.tdate1, Qt::Key_F2);
    EXPECT_EQ(w.cxGrid2View->footerValue("gl_kc"), 80);
    // F2 from another box of the tab.
    w.tdate1->setDate(QDate(2026, 6, 28));
    w.tName->setFocus();
    QTest::keyClick(w.tName, Qt::Key_F2);
    EXPECT_EQ(w.cxGrid2View->footerValue("gl_kc"), 0);
}

} // namespace
} // namespace velko::test
