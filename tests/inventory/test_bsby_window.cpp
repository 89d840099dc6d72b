// The loss and gain window driven through its widgets (offscreen): the kind
// chosen and locked by lines, a gain saved pending with the kind kept, the
// pending list of both kinds approved all with the short loss left
// pending, a date change, the query by kind with its captions and the
// un-approval from the document table only.
#include "bsbyfixture.h"

#include "core/navigation.h"
#include "docframe/modidate.h"
#include "inventory/bsby.h"
#include "inventory/bsby_add.h"
#include "inventory/register.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace velko::test {
namespace {

class BsbyWindowTest : public BsbyTest {
protected:
    void SetUp() override
    {
        BsbyTest::SetUp();
        clearFormRegistry();
        registerInventoryForms();
    }
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        BsbyTest::TearDown();
    }
    static void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString lastMessage() const { return m_prompt.records().empty() ? QString() : m_prompt.records().back().text; }

    void drive(TF_Bsby* w, const QDate& yesterday, QString& gain, QString& moved)
    {
        EXPECT_EQ(w->comDjlx->currentIndex(), -1);
        click(w, "btnAddOld");
        EXPECT_EQ(lastMessage(), QStringLiteral("请选择单据类型！"));
        w->comDjlx->setCurrentIndex(1);
        EXPECT_EQ(w->LabelTitle->text(), QStringLiteral("商品报溢"));
        EXPECT_EQ(w->LabelRq->text(), QStringLiteral("报溢日期："));
        gain = w->gldjh->text();
        EXPECT_TRUE(gain.startsWith(QLatin1String("BY")));
        // Both goods through the picker and its editor (handled below): 3 and 2.
        click(w, "btnAddOld");
        EXPECT_FALSE(w->comDjlx->isEnabled());
        EXPECT_FALSE(w->comCk->isEnabled());
        EXPECT_DOUBLE_EQ(w->cxGridView->footerValue(QStringLiteral("by_zje")), 39);
        // The line editor changes the first line's quantity (handled below).
        w->cxGridView->setCurrentRow(0);
        click(w, "btnModi");
        EXPECT_DOUBLE_EQ(w->cxGridView->footerValue(QStringLiteral("by_sl")), 6);
        m_prompt.answerYes();
        click(w, "btnOK");
        EXPECT_EQ(status(byKind(), gain), 0);
        EXPECT_EQ(w->comDjlx->currentIndex(), 1); // the kind stays for the next document
        EXPECT_TRUE(w->gldjh->text().startsWith(QLatin1String("BY")));
        EXPECT_NE(w->gldjh->text(), gain);
        EXPECT_TRUE(w->comDjlx->isEnabled());

        // Two losses besides: one more than the stock.
        const QString shortLoss = savedPending(bsKind(), {{"G1", 25, 10}});
        const QString loss = savedPending(bsKind(), {{"G2", 1, 4.5}});
        w->cxPage->setCurrentIndex(1);
        ASSERT_EQ(w->pending().rowCount(), 3);
        m_prompt.answerYes();
        click(w, "btn_Check2");
        EXPECT_EQ(status(byKind(), gain), 1);
        EXPECT_EQ(status(bsKind(), loss), 1);
        ASSERT_EQ(w->pending().rowCount(), 1);
        EXPECT_EQ(w->pendingDjh(), shortLoss);
        click(w, "btn_Date"); // the date dialog below moves it to yesterday
        moved = w->pendingDjh();
        EXPECT_EQ(moved, "BS" + yesterday.toString("yyMMdd") + "10001");
        EXPECT_EQ(w->cxGrid52View->rowCount(), 1);

        w->cxPage->setCurrentIndex(2);
        w->comType->setCurrentIndex(1);
        EXPECT_EQ(w->cxGrid2->caption(QStringLiteral("gl_djh")), QStringLiteral("报溢单号"));
        ASSERT_EQ(w->docTable().rowCount(), 1);
        EXPECT_EQ(w->cxGrid3->rowCount(), 2);
        QTest::mouseClick(w->rHzb, Qt::LeftButton);
        EXPECT_EQ(w->cxGrid4->caption(QStringLiteral("sl")), QStringLiteral("报溢数量"));
        click(w, "btn_UnChk");
        EXPECT_EQ(lastMessage(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
        QTest::mouseClick(w->rDjb, Qt::LeftButton);
        m_prompt.answerYes();
        click(w, "btn_UnChk");
        EXPECT_EQ(status(byKind(), gain), 0);
        EXPECT_EQ(w->docTable().rowCount(), 0);
        w->close();
    }
};

TEST_F(BsbyWindowTest, EntryPendingAndQueryTabs)
{
    const QDate yesterday = velko::today().addDays(-1);
    QString gain, moved;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Bsby*>(&d)) {
            drive(w, yesterday, gain, moved);
        } else if (auto* p = qobject_cast<TF_Bsby_Add*>(&d)) {
            EXPECT_EQ(p->windowTitle(), QStringLiteral("增加商品(商品报溢)"));
            EXPECT_EQ(p->goods().rowCount(), 2) << "goods stocked in the warehouse";
            for (int row : {0, 1}) {
                p->cxGridView->setCurrentRow(row);
                click(p, "btnSele");
            }
            EXPECT_EQ(p->staging().rows().rowCount(), 2);
            click(p, "btnOK");
        } else if (auto* e = qobject_cast<TF_Bsby_Sele*>(&d)) {
            EXPECT_EQ(e->windowTitle(), QStringLiteral("商品信息(商品报溢)"));
            if (qobject_cast<TF_Bsby_Add*>(e->parentWidget())) {
                e->tsl->selectAll();
                QTest::keyClicks(e->tsl, e->gsn->text() == QLatin1String("G1") ? "3" : "2");
                click(e, "btnOK");
                return int(QDialog::Accepted);
            }
            EXPECT_EQ(e->gkc->text().toDouble(), 20);
            e->tsl->selectAll();
            QTest::keyClicks(e->tsl, "4");
            click(e, "btnOK");
        } else if (auto* m = qobject_cast<doc::TF_ModiDate*>(&d)) {
            m->dateCg->setDate(yesterday);
            click(m, "btnSave");
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Bsby")));
    // 4 at 10 and 2 at 4.50 found and booked, then taken back.
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_yyfy where gl_djh=?", {gain}), 0);
    EXPECT_DOUBLE_EQ(stock("G1"), 20);
    EXPECT_DOUBLE_EQ(stock("G2"), 9);
    EXPECT_EQ(status(bsKind(), moved), 0);
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
}

// Figures beyond what the books hold, NaN and infinity typed as the
// quantity are refused at OK with the bound's own message, in the editor of
// the picker and in that of an entered line, as is a quantity whose amount
// at the line's price leaves the bound: the editor stays open and nothing
// is staged or written.
TEST_F(BsbyWindowTest, LineEditorRefusesAQuantityOrAnAmountBeyondTheBound)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    int editors = 0;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Bsby*>(&d)) {
            w->comDjlx->setCurrentIndex(0);
            click(w, "btnAddOld");
            EXPECT_EQ(w->cxGridView->rowCount(), 1);
            w->cxGridView->setCurrentRow(0);
            click(w, "btnModi");
            m_prompt.answerNo(); // closing does not keep the line
            w->close();
        } else if (auto* p = qobject_cast<TF_Bsby_Add*>(&d)) {
            p->cxGridView->setCurrentRow(0);
            click(p, "btnSele");
            EXPECT_EQ(p->staging().rows().rowCount(), 1);
            click(p, "btnOK");
        } else if (auto* e = qobject_cast<TF_Bsby_Sele*>(&d)) {
            ++editors;
            const QString staged = queryRows("select * from jxc_tempspxf");
            const QString lines = queryRows("select * from jxc_bssp");
            auto press = [&](const char* text, const QString& expected) {
                SCOPED_TRACE(text);
                e->tsl->setText(QLatin1String(text));
                m_prompt.clear();
                click(e, "btnOK");
                EXPECT_EQ(lastMessage(), expected);
                EXPECT_TRUE(e->isVisible());
                EXPECT_NE(e->result(), QDialog::Accepted);
                EXPECT_EQ(queryRows("select * from jxc_tempspxf"), staged);
                EXPECT_EQ(queryRows("select * from jxc_bssp"), lines);
            };
            for (const char* text : {"1e308", "99999999999999999999", "nan", "inf", "-1e12"})
                press(text, refusal);
            // 3e10 at the cost of either goods (10 or 4.50) is beyond the bound.
            press("3e10", lineRefusal);
            e->tsl->setText(QStringLiteral("3"));
            m_prompt.clear();
            click(e, "btnOK");
            EXPECT_TRUE(m_prompt.records().empty()) << lastMessage().toStdString();
            EXPECT_EQ(e->result(), QDialog::Accepted);
            return e->result();
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Bsby")));
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

// The entry grid shows its columns before a kind is chosen, the goods' unit
// on every line, and the sums of quantity and amount in a footer.
TEST_F(BsbyWindowTest, EntryGridShowsUnitAndSumsFromTheStart)
{
    gCanSeeCbj = true;
    execSql("update jxc_xtcs set cs_cs026=1");
    loadXtcs();
    execSql("update jxc_goods set dw_name='盒' where g_sn='G2'");
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        auto* w = qobject_cast<TF_Bsby*>(&d);
        if (!w)
            return int(QDialog::Accepted);
        [&] {
        Grid* g = w->findChild<Grid*>(QStringLiteral("cxGridView"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(w->comDjlx->currentIndex(), -1);
        QStringList caps;
        for (const QString& f : g->visibleFields())
            caps << g->caption(f);
        EXPECT_EQ(caps, (QStringList{"商品编号", "商品名称", "单位", "规格型号", "颜色", "单价", "数量", "总金额", "备注"}));
        EXPECT_EQ(g->rowCount(), 0);

        for (int kind : {0, 1}) {
            w->comDjlx->setCurrentIndex(kind);
            const doc::DocKind& k = kind == 0 ? bsKind() : byKind();
            // Two lines staged for the number shown, as the picker leaves them.
            for (const auto& [gSn, q, p] : {std::tuple{"G1", 3.0, 10.0}, std::tuple{"G2", 2.0, 4.5}})
                execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name,gl_djh2,idck) "
                                       "values (?,?,?,?,?,'',?,'',0)")
                            .arg(k.lineTable, k.col("sl"), k.col("dj"), k.col("zje"), k.col("note")),
                        {w->gldjh->text(), QLatin1String(gSn), q, p, q * p, gOperatorName});
            w->openGridViewData();
            ASSERT_EQ(g->rowCount(), 2) << kind;
            EXPECT_TRUE(g->isColumnVisible(QStringLiteral("dw_name")));
            EXPECT_EQ(g->caption(QStringLiteral("dw_name")), QStringLiteral("单位"));
            EXPECT_EQ(g->model()->index(0, g->sourceColumn(QStringLiteral("dw_name"))).data().toString(),
                      QStringLiteral("个"));
            EXPECT_EQ(g->model()->index(1, g->sourceColumn(QStringLiteral("dw_name"))).data().toString(),
                      QStringLiteral("盒"));
            EXPECT_TRUE(g->isFooterVisible());
            EXPECT_DOUBLE_EQ(g->footerValue(k.col("sl")), 5);
            EXPECT_DOUBLE_EQ(g->footerValue(k.col("zje")), 39);
            EXPECT_FALSE(g->footerText(k.col("zje")).isEmpty());
            execSql(QStringLiteral("delete from %1").arg(k.lineTable));
            w->openGridViewData();
        }
        }();
        w->close();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Bsby")));
}

} // namespace
} // namespace velko::test
