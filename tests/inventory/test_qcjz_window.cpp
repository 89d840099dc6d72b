// The opening-stock window driven through its widgets (offscreen): goods
// added one by one and in a batch, an entry corrected, entries deleted with
// the one sold kept and named; the colours of set-up and used goods; the
// window without a warehouse.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/navigation.h"
#include "inventory/qcjz.h"
#include "inventory/register.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace velko::test {
namespace {

// Nothing here blocks on a modal dialog: the handler set by setModalHandler is called with the
// dialog instead, and a button that opens another dialog calls the same handler again, nested
// inside the click. A test therefore puts the whole dialogue into one handler that branches on
// which dialog it was given, and checks the database once openForm has returned.
class QcjzWindowTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        setDecimals(2, 2, 2);
        for (const char* g : {"G1", "G2", "G3", "G4"})
            addGoods(QLatin1String(g));
        // G1 keeps the price addGoods gave it. The batch takes g_jj as the cost, so the other
        // three come in at 1 x 2 = 2.
        execSql("update jxc_goods set g_jj=2 where g_sn in ('G2','G3','G4')");
        execSql("update jxc_goods set gc_sn=(select min(gc_sn) from jxc_goodsclass where gc_pid<>0)");
        clearFormRegistry();
        registerInventoryForms();
    }
    void TearDown() override
    {
        // The handler holds references to locals of the test body, which are gone by now, so it is
        // dropped before anything else could open a dialog.
        setModalHandler({});
        clearFormRegistry();
        BooksTest::TearDown();
    }
    // A failed ASSERT leaves this helper and not the test, so the caller carries on after a
    // missing button with the failure recorded.
    static void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void type(QWidget* d, const char* name, const char* text)
    {
        auto* e = d->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        // The edit may hold a default; selecting it makes the keystrokes replace it instead of
        // adding to it.
        e->selectAll();
        QTest::keyClicks(e, QLatin1String(text));
    }
    // Read from the table and not from the window, so it shows what was really written.
    static double goodsKc(const char* g) { return getSqlNumber("select g_kc from jxc_goods where g_sn=?", {QLatin1String(g)}); }
};

TEST_F(QcjzWindowTest, AddBatchCorrectAndDelete)
{
    // Filled inside the handler and compared after openForm, when the delete dialog has been dealt
    // with.
    QString deleteNote;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Qcjz*>(&d)) {
            EXPECT_EQ(w->goods().rowCount(), 4);
            EXPECT_EQ(w->stock().rowCount(), 0);
            // G1: 10 at 2.5 through the add dialog (handled below).
            w->cxGridGoods1View->setCurrentRow(0);
            // The click returns after the nested handler has filled in the add dialog and pressed
            // OK, so the result can be checked on the next line.
            click(w, "btnAdd");
            EXPECT_EQ(w->stock().rowCount(), 1);
            EXPECT_DOUBLE_EQ(goodsKc("G1"), 10);
            // Set up already: drawn in its colour, and a second add is refused.
            auto* shown = w->cxGridGoods1View->view()->model();
            EXPECT_EQ(shown->data(shown->index(0, 0), Qt::ForegroundRole).value<QColor>(),
                      QColor(245, 143, 152));
            click(w, "btnAdd");
            EXPECT_EQ(m_prompt.records().back().text, QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
            // The batch over all goods sets up the other three at 1 and their own price.
            click(w, "btnPlAdd");
            EXPECT_EQ(w->stock().rowCount(), 4);
            EXPECT_DOUBLE_EQ(goodsKc("G3"), 1);
            // G1 corrected to 4 at 3.
            w->stock().locate("g_sn", "G1");
            // The correction works on the grid's current row, so the position found in the data
            // set is carried over to the grid; no row order is assumed.
            w->cxGridView->setCurrentRow(w->stock().recNo());
            click(w, "btnModi");
            // The corrected quantity replaces the old one: 10 becomes 4, not 14.
            EXPECT_DOUBLE_EQ(goodsKc("G1"), 4);
            // G2 is sold (pending), then three are deleted.
            execSql("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,u_sn,a_name,ls_status) values "
                    "('XS26121510001','100001','100001','2026-12-15 10:00','100001','admin',0)");
            execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,a_name) values ('XS26121510001','G2',1,1,'admin')");
            w->seleGoods();
            w->cxGridView->view()->selectAll();
            // The answer has to be in place before the call, because the question is asked while
            // deleteSelected runs.
            m_prompt.answerYes();
            w->deleteSelected();
            EXPECT_EQ(w->stock().rowCount(), 1);
            EXPECT_EQ(w->stock().text("g_sn"), QStringLiteral("G2"));
            EXPECT_EQ(m_prompt.records().back().text, QStringLiteral("成功删除：3  个商品信息。"));
            w->close();
        } else if (d.objectName() == QLatin1String("TF_Qcjz_Add")) {
            // Adding and correcting share one object name; the start of the window title tells
            // them apart and decides between 10 at 2.5 and 4 at 3.
            const bool add = d.windowTitle().startsWith(QStringLiteral("增加"));
            type(&d, "tsl", add ? "10" : "4");
            type(&d, "tcbj", add ? "2.5" : "3");
            click(&d, "btnOK");
        } else if (d.objectName() == QLatin1String("TF_Qcjz_Pl")) {
            d.findChild<QComboBox*>("comFw")->setCurrentIndex(1);
            click(&d, "btnOK");
        } else if (auto* del = qobject_cast<TF_Qcjz_Dele*>(&d)) {
            // The dialog counts what was selected, 4, while the closing message counts what went,
            // 3, since G2 stays.
            EXPECT_EQ(del->lNum->text(), QStringLiteral("4"));
            click(del, "btnOK");
            // Read after OK, because the deletion run by that button writes the reason for the
            // kept goods.
            deleteNote = del->tnote->toPlainText();
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Qcjz")));
    EXPECT_EQ(deleteNote, QStringLiteral("商品编号：G2 商品名称：商品G2  已发生过业务，单据号：XS26121510001 不能删除！"));
    // One row left also means that the opening entries of G1, G3 and G4 went together with their
    // stock.
    EXPECT_EQ(queryRows("select g_sn,gl_sl,gl_dj,gl_zje from jxc_goodslist order by g_sn"),
              QStringLiteral("G2|1.000000|2.000000|2.000000"));
    for (const char* g : {"G1", "G3", "G4"})
        EXPECT_DOUBLE_EQ(goodsKc(g), 0) << g;
}

TEST_F(QcjzWindowTest, NoWarehouseSaysSoAndCloses)
{
    execSql("delete from jxc_ckxx");
    // The checks on the window sit in the handler; without this flag the test would pass even if
    // no window had come up.
    bool shown = false;
    setModalHandler([&](QDialog& d) -> int {
        shown = true;
        d.show();
        // Lets the event loop run, so that a close queued while the window was being shown can
        // take effect.
        QTest::qWait(20);
        EXPECT_FALSE(d.isVisible());
        return 0;
    });
    openForm(QStringLiteral("TF_Qcjz"));
    EXPECT_TRUE(shown);
    ASSERT_FALSE(m_prompt.records().empty());
    EXPECT_EQ(m_prompt.records().front().text, QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
}

// Figures beyond what the books hold, NaN and infinity typed into the
// opening stock's quantity or cost, one goods or the batch, are refused at
// OK with the dialog left open and nothing set up, as is an opening stock
// whose value leaves the bound.
TEST_F(QcjzWindowTest, FiguresBeyondTheBoundAreRefused)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    // Records the order of the nested dialogs and that each came up once.
    QStringList dialogs;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Qcjz*>(&d)) {
            w->cxGridGoods1View->setCurrentRow(0);
            click(w, "btnAdd");
            EXPECT_EQ(w->stock().rowCount(), 1);
            click(w, "btnPlAdd");
            EXPECT_EQ(w->stock().rowCount(), 4);
            w->close();
            return int(QDialog::Accepted);
        }
        dialogs << d.objectName();
        // Counted anew for each dialog: when the batch opens, G1 has already been set up.
        const int stocked = int(getSqlNumber("select count(*) from jxc_kcsp"));
        auto press = [&](const QString& expected) {
            // Emptied first, so that the text compared below belongs to this click and not to an
            // earlier refusal.
            m_prompt.clear();
            click(&d, "btnOK");
            EXPECT_EQ(m_prompt.lastText(), expected);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(getSqlNumber("select count(*) from jxc_kcsp"), stocked);
        };
        const bool one = d.objectName() == QLatin1String("TF_Qcjz_Add");
        for (const char* name : {"tsl", "tcbj"}) {
            auto* e = d.findChild<QLineEdit*>(QLatin1String(name));
            // The loop serves both dialogs, and an edit that one of them lacks is passed over.
            if (!e)
                continue;
            for (const char* text : {"1e308", "99999999999999999999", "nan", "inf", "-1e12"}) {
                SCOPED_TRACE(std::string(name) + " " + text);
                const QString before = e->text();
                // setText bypasses a validator that could stop typed keys, so the text reaches the
                // check made at OK. NaN needs its own case because it compares false with both
                // bounds.
                e->setText(QLatin1String(text));
                press(refusal);
                // Put back so that the next refusal comes from one bad field alone.
                e->setText(before);
            }
        }
        if (one) {
            // Both figures are within the bound, but 2 x 99,999,999,999 = 199,999,999,998 is not,
            // so the refusal is the one about the value of the line.
            type(&d, "tsl", "2");
            type(&d, "tcbj", "99999999999");
            press(lineRefusal);
            type(&d, "tcbj", "2.5");
        } else {
            d.findChild<QComboBox*>("comFw")->setCurrentIndex(1);
            type(&d, "tsl", "1");
        }
        m_prompt.clear();
        click(&d, "btnOK");
        EXPECT_FALSE(d.isVisible());
        // Hands on what the dialog itself decided at OK, where a fixed Accepted would hide a
        // rejection.
        return d.result();
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Qcjz")));
    EXPECT_EQ(dialogs, (QStringList{"TF_Qcjz_Add", "TF_Qcjz_Pl"}));
    // G1 stays at 2 x 2.5 = 5: the batch leaves goods already set up as they are.
    EXPECT_EQ(queryRows("select g_sn,gl_sl,gl_dj,gl_zje from jxc_goodslist order by g_sn"),
              QStringLiteral("G1|2.000000|2.500000|5.000000\n"
                             "G2|1.000000|2.000000|2.000000\n"
                             "G3|1.000000|2.000000|2.000000\n"
                             "G4|1.000000|2.000000|2.000000"));
}

} // namespace
} // namespace velko::test
