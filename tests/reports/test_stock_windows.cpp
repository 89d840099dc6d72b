// The summary window driven through its widgets: both modes, the class
// panel's confirmed class, print and the difference check, nothing on an
// empty grid.
#include "reportfixture.h"
#include "xlsxmerges.h"

#include "core/classtree.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/gridbands.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "platform/workbook.h"
#include "reports/jxchz.h"
#include "reports/jxctj_cehd.h"
#include "reports/reportparts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

// Drives the summary window by clicks and keys over a small set of books and checks the result
// rows, grid, exports, printed text and repaired ledger. SetUp stores two goods in two classes
// with three stock entries dated today, where a window left at its default period finds them. The
// last entry has a wrong closing amount, which the difference tests rely on. Printed reports go to
// an output hook that collects their text in m_printed. Tests that need the switch cs_cs023 or
// another value of gCanSeeCbj set it before they make the window.
class JxchzWindowTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        report::installReportTemplates();
        addClass(10, "1001", "五金");
        addClass(11, "1002", "电器");
        addGoods("A");
        addGoods("B");
        putInClass("A", "1001");
        putInClass("B", "1002");
        const QString d = velko::today().toString("yyyy-MM-dd");
        // The last four figures are the quantity and amount of the entry, then the closing
        // quantity and amount after it. For A the chain should run 4, then 4 + 2 = 6, but CJ3
        // stores 11, so the difference column shows 6 − 11 = −5. B has one entry whose closing
        // figures agree with it.
        ledgerRow("cj", "CJ1", d + " 08:00", "A", "100001", 2, 4, 2, 4);
        ledgerRow("cj", "CJ2", d + " 08:00", "B", "100001", 3, 3, 3, 3);
        // A's closing value edited by hand: its chain is broken by 5.
        ledgerRow("cj", "CJ3", d + " 09:00", "A", "100001", 1, 2, 3, 11);
        // The lambda holds this fixture, so the hook must be taken out again before the fixture
        // goes; the former one is kept for that.
        m_old = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            m_printed << r.text();
            return true;
        });
    }
    void TearDown() override
    {
        report::Report::setOutputHook(m_old);
        // Handlers set by the tests capture their local variables by reference, so none may
        // outlive the test that set it.
        setModalHandler({});
        BooksTest::TearDown();
    }
    // Goods numbers in the order of the result rows, so comparing the list checks the sorting as
    // well as the filter.
    static QStringList goods(TF_Jxchz& w)
    {
        QStringList g;
        for (int r = 0; r < w.result().rowCount(); ++r)
            g << w.result().textAt(r, "g_sn");
        return g;
    }
    report::OutputHook m_old;
    QStringList m_printed;
};

TEST_F(JxchzWindowTest, ModesClassPanelAndPrint)
{
    TF_Jxchz w;
    w.show();
    // An operator who may see costs starts in cost mode.
    EXPECT_TRUE(w.chkCbj->isChecked());
    EXPECT_TRUE(w.result().hasField("ceje"));
    EXPECT_EQ(goods(w), QStringList({"A", "B"}));
    // No search button is pressed here: the click alone must rebuild the result. The field itself
    // disappears from the data, which is more than a hidden column.
    QTest::mouseClick(w.chkCbj, Qt::LeftButton);
    EXPECT_FALSE(w.result().hasField("ceje"));

    // A class chosen in the tree and left with 退出 does not filter.
    QTest::mouseClick(w.tsplb, Qt::LeftButton);
    EXPECT_TRUE(w.classPanel->isVisible());
    ASSERT_TRUE(w.classPanel->tree()->selectSn("1001"));
    QTest::mouseClick(w.classPanel->exitButton(), Qt::LeftButton);
    EXPECT_FALSE(w.classPanel->isVisible());
    // Leaving the panel might not search at all, so an explicit search is needed to prove that the
    // abandoned choice was not kept.
    QTest::mouseClick(w.btnSearch1, Qt::LeftButton);
    EXPECT_EQ(goods(w), QStringList({"A", "B"}));
    EXPECT_TRUE(w.tsplb->text().isEmpty());
    // Confirmed with 确定 it does.
    QTest::mouseClick(w.tsplb, Qt::LeftButton);
    ASSERT_TRUE(w.classPanel->tree()->selectSn("1001"));
    // Confirming searches by itself, as the shorter list is expected without another click on the
    // search button.
    QTest::mouseClick(w.classPanel->okButton(), Qt::LeftButton);
    EXPECT_EQ(w.tsplb->text(), "五金");
    EXPECT_EQ(goods(w), QStringList({"A"}));

    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    // An assertion, because the next lines index the first printed text.
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].contains("进销存统计汇总表"));
    EXPECT_TRUE(m_printed[0].contains("商品A"));

    // An empty grid prints, exports and checks nothing.
    w.tkey->setText("不存在");
    // F2 goes to the window itself and starts the search with the key just typed.
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(w.grid()->rowCount(), 0);
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    // Still the one report from the print above, so the second click sent nothing to the hook.
    EXPECT_EQ(m_printed.size(), 1);
}

TEST_F(JxchzWindowTest, TheGridShowsItsBandsAndTheDifferenceBandOnlyWhenAsked)
{
    {
        // This window lives in its own block and is gone before the switch changes; the second one
        // is built with the switch already on.
        TF_Jxchz w;
        w.resize(1300, 700);
        w.show();
        // Lets the pending show and layout events run before the bands are read from the grid.
        QApplication::processEvents();
        EXPECT_EQ(bandCaptions(w.grid()), (QStringList{"商品信息", "上期结存", "本期入库", "本期出库", "期末存量"}));
        EXPECT_EQ(w.grid()->caption("g_sn"), "商品编号");
        EXPECT_EQ(w.grid()->caption("glkczje"), "成本额");
    }
    setXtcs("cs_cs023", 1);
    TF_Jxchz w;
    w.resize(1300, 700);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(bandCaptions(w.grid()), (QStringList{"商品信息", "上期结存", "本期入库", "本期出库", "期末存量", "差额"}));
    keepScreenshot(&w, "velko-jxchz.png");
    // Exported: the band row over the captions, each band merged over its columns.
    const QString file = path("hz.xlsx");
    ASSERT_TRUE(w.grid()->exportToFile(file));
    SheetData s;
    ASSERT_TRUE(readWorkbookSheet(file, s));
    EXPECT_EQ(s.header.first(), "商品信息");
    EXPECT_TRUE(s.header.contains("期末存量"));
    ASSERT_FALSE(s.rows.isEmpty());
    // The sheet reader takes the top row as the header, which here is the band row. The column
    // captions therefore arrive as the first data row.
    EXPECT_EQ(s.rows.first().first(), w.grid()->caption(w.grid()->visibleFields().first()));
    const QStringList merges = xlsxMerges(file);
    // One merged range for each of the six bands, the difference band included; the next check
    // compares the ranges themselves with the grid's columns.
    EXPECT_EQ(merges.size(), 6);
    EXPECT_EQ(merges, bandMerges(w.grid()));
}

// The printed summary: the band row over the quantity and amount pairs,
// read back from the PDF, each band above its own two columns.
TEST_F(JxchzWindowTest, PrintedSummaryCarriesTheBandsOverTheirColumns)
{
    TF_Jxchz w;
    w.resize(1300, 700);
    w.show();
    QApplication::processEvents();
    // Both the band and the caption line are looked up in the text of a single page, hence the
    // check for exactly one.
    const QStringList pages = printedPdfPages(w.btn_Prin, path("hz.pdf"), "velko-jxchz-print.pdf");
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = pages[0].split('\n');
    const QStringList bands{"上期结存", "本期入库", "本期出库", "期末存量"};
    const int bandLine = lineWith(lines, bands.first());
    ASSERT_GE(bandLine, 0) << pages[0].toStdString();
    // The captions are expected on the text line directly below the bands, so that line has to
    // exist before it is read.
    ASSERT_LT(bandLine + 1, lines.size());
    const QString band = lines[bandLine], caption = lines[bandLine + 1];
    EXPECT_TRUE(band.contains("商品信息")) << band.toStdString();
    // Under each band its quantity column and its amount column.
    int from = 0;
    // Walks the bands from left to right and pairs each with the next quantity and amount
    // captions. Positions are character offsets in the extracted text lines, so the match is a
    // tolerant overlap and not an exact alignment.
    for (const QString& b : bands) {
        SCOPED_TRACE(b.toStdString());
        const int at = band.indexOf(b);
        ASSERT_GE(at, 0) << band.toStdString();
        const int qty = caption.indexOf("数量", from);
        ASSERT_GE(qty, 0) << caption.toStdString();
        const int amount = caption.indexOf(QRegularExpression("金额|成本额"), qty);
        ASSERT_GT(amount, qty);
        // With the quantity caption at 20 and the amount caption at 28, a band of four characters
        // may start anywhere from 16 to 31: it must reach the quantity column and begin no more
        // than three characters after the start of the amount caption.
        EXPECT_GE(at + b.size(), qty) << band.toStdString() << "\n" << caption.toStdString();
        EXPECT_LE(at, amount + 3) << band.toStdString() << "\n" << caption.toStdString();
        // The next band looks to the right of this pair. Without this step each band would be
        // measured against the first two columns.
        from = amount + 1;
    }
    EXPECT_TRUE(pages[0].contains("商品A"));
}

TEST_F(JxchzWindowTest, DifferenceCheckRepairsAndSearchesAgain)
{
    setXtcs("cs_cs023", 1);
    TF_Jxchz w;
    w.show();
    EXPECT_TRUE(w.btn_Jgtb->isVisible());
    EXPECT_TRUE(w.grid()->isColumnVisible("ceje"));
    // Moves the result to the row of A, because number() reads the current row.
    ASSERT_TRUE(w.result().locate("g_sn", "A"));
    EXPECT_NEAR(w.result().number("ceje"), -5, 1e-9);
    // Row 0 is A, since the rows come in goods order. The check works on the goods chosen in the
    // grid, so a row must be current before the button is clicked.
    w.grid()->setCurrentRow(0);
    ASSERT_EQ(w.grid()->currentRow(), 0);

    bool shown = false;
    // Plays the user while the click on the button is still running: it activates the dialog,
    // checks what it shows, saves and hands back the dialog's own result.
    setModalHandler([&](QDialog& d) {
        auto* c = qobject_cast<TF_Jxctj_Cehd*>(&d);
        EXPECT_NE(c, nullptr);
        if (!c)
            return int(QDialog::Rejected);
        shown = true;
        c->FormActivate();
        EXPECT_TRUE(c->tmsg->text().startsWith("当前商品：A")) << c->tmsg->text().toStdString();
        EXPECT_EQ(c->comCk->currentText(), "所有仓库");
        c->btnSaveClick();
        return c->result();
    });
    // The answer has to be ready before the click, because the dialog and its question are over by
    // the time the click returns.
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Jgtb, Qt::LeftButton);
    EXPECT_TRUE(shown);
    shown = false;
    EXPECT_TRUE(m_prompt.saw("单价同步完成！"));
    // The window has searched again after the repair, so A must be located anew. Its closing
    // amount now follows the chain, 4 + 2 = 6, and the difference is 0.
    ASSERT_TRUE(w.result().locate("g_sn", "A"));
    EXPECT_NEAR(w.result().number("ceje"), 0, 1e-6) << m_prompt.texts().join("|").toStdString();

    // No to the question: nothing changes and no final message.
    execSql("update jxc_goodslist set gl_kczje=20 where gl_djh='CJ3'");
    // The update went straight to the table, so a new search is needed before the grid knows of
    // the value 20.
    QTest::mouseClick(w.btnSearch1, Qt::LeftButton);
    // Drops the messages of the first run; otherwise the final message from there would still be
    // found below.
    m_prompt.clear();
    w.grid()->setCurrentRow(0);
    m_prompt.answerNo();
    QTest::mouseClick(w.btn_Jgtb, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(m_prompt.saw("单价同步完成！"));
    EXPECT_EQ(getSqlValue("select gl_kczje from jxc_goodslist where gl_djh='CJ3'").toDouble(), 20);
}

TEST_F(JxchzWindowTest, DifferenceCheckWithoutAChosenGoodsSaysSoAndChangesNothing)
{
    setXtcs("cs_cs023", 1);
    TF_Jxchz w;
    w.show();
    // Takes away the current row that the grid may have after the search, so that the dialog opens
    // with no goods chosen.
    w.grid()->view()->selectionModel()->clearCurrentIndex();
    ASSERT_EQ(w.grid()->currentRow(), -1);
    // The fingerprint of the whole ledger table is compared at the end to show that the second
    // save did change it.
    const QString before = tableFingerprint("jxc_goodslist");
    int shown = 0;
    setModalHandler([&](QDialog& d) {
        auto* c = qobject_cast<TF_Jxctj_Cehd*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        ++shown;
        c->FormActivate();
        // No question is asked: the scripted prompt fails on one it did not expect.
        c->btnSaveClick();
        // The refused save must not have accepted the dialog: it is either still open or closed
        // with another result.
        EXPECT_TRUE(c->isVisible() || c->result() != QDialog::Accepted);
        // "所有商品" needs no chosen row.
        c->comFw->setCurrentIndex(1);
        // Given only now, so that a question at the first save would have found no prepared
        // answer.
        m_prompt.answerYes();
        c->btnSaveClick();
        return c->result();
    });
    QTest::mouseClick(w.btn_Jgtb, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    ASSERT_GE(m_prompt.records().size(), 2u);
    // The records keep their order: the refusal of the first save comes first, the messages of the
    // second save after it.
    EXPECT_TRUE(m_prompt.records()[0].text.startsWith("没有选中商品")) << m_prompt.records()[0].text.toStdString();
    EXPECT_FALSE(m_prompt.records()[0].text.contains("单价同步完成"));
    EXPECT_TRUE(m_prompt.saw("单价同步完成！"));
    EXPECT_NE(tableFingerprint("jxc_goodslist"), before);
}

TEST_F(JxchzWindowTest, WithoutTheCostRightTheCostAmountsAndPrintAreOff)
{
    // A global flag that the window must find already cleared. It is set back at the end for the
    // tests that follow; a failed EXPECT does not stop the test before that line.
    gCanSeeCbj = false;
    TF_Jxchz w;
    w.show();
    EXPECT_FALSE(w.chkCbj->isVisible());
    EXPECT_FALSE(w.chkCbj->isChecked());
    EXPECT_FALSE(w.btn_Prin->isEnabled());
    EXPECT_FALSE(w.grid()->isColumnVisible("gl_kczje"));
    EXPECT_FALSE(w.grid()->isColumnVisible("glkczje"));
    // The sales amount stays visible, so the missing right hides the cost columns and not every
    // amount.
    EXPECT_TRUE(w.grid()->isColumnVisible("ckzje"));
    gCanSeeCbj = true;
}

} // namespace
