// Bills of materials: a bill edited, copied, pasted and picked as a kit.
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "dockeys.h"
#include "fixture.h"
#include "masterdata/bom.h"
#include "masterdata/cppl.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/workbook.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMimeData>
#include <QTableView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace velko;

namespace {

// Five plain goods are the stock for the tests: P1 and P2 become products, C1 to C3 their
// components. Some tests call the bill functions directly, others go through the windows, and both
// compare the stored lines through bill().
class BomTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        loadXtcs();
        // g_tssp starts at 0, so no goods is a product until a test makes it one, and g_jy at 0
        // keeps it from being hidden as disabled. The code also goes into g_jm and ends the name.
        for (const char* sn : {"P1", "P2", "C1", "C2", "C3"})
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_kc,g_zhxs,g_jy,g_tssp,dw_name,gc_sn,"
                                   "gc_cid) values (?,?,?,1,2,5,1,0,0,'个','1000',2)"),
                    {QLatin1String(sn), QStringLiteral("商品") + QLatin1String(sn), QLatin1String(sn)});
    }
    void TearDown() override
    {
        setModalHandler({});
        // The windows take their mode and hand back their choice through globals that outlive a
        // test, so a leftover value would change how the next window opens.
        clearHandOffGlobals();
        test::BooksTest::TearDown();
    }
    static QString v(const QString& sql, const SqlParams& p = {}) { return getSqlValue(sql, p); }
    // Gives the lines as component, x and quantity, such as C1x1.5, in the order the query returns
    // them, so comparisons check the order as well.
    static QStringList bill(const QString& product)
    {
        SqlParams p;
        DataSet ds = openQuerySelect(bomLinesSql(product, p), p);
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.textAt(r, QStringLiteral("pl_gsn")) + QLatin1Char('x') + ds.textAt(r, QStringLiteral("pl_sl"));
        return out;
    }
};

TEST_F(BomTest, EditCopyPasteAndDelete)
{
    setBomProduct(QStringLiteral("P1"));
    // The first argument picks the action: cppl_add enters a new line, while cppl further down
    // changes the line whose id is passed. A quantity of 0 is refused before anything is stored.
    EXPECT_FALSE(saveBomLine(QStringLiteral("cppl_add"), QStringLiteral("P1"), QStringLiteral("C1"), {}, 0,
                             QStringLiteral("100001"), {}));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("配料数量必须大于0，重新输入！"));
    // The apostrophe in the note would end a string spliced into the SQL, so it has to arrive as
    // data.
    ASSERT_TRUE(saveBomLine(QStringLiteral("cppl_add"), QStringLiteral("P1"), QStringLiteral("C3"), {}, 2,
                            QStringLiteral("100001"), QStringLiteral("注'意")));
    ASSERT_TRUE(saveBomLine(QStringLiteral("cppl_add"), QStringLiteral("P1"), QStringLiteral("C1"), {}, 1.5,
                            QStringLiteral("100001"), {}));
    // Lines stay in the order they were entered, C3 before C1, and are not sorted by code.
    EXPECT_EQ(bill(QStringLiteral("P1")), (QStringList{"C3x2", "C1x1.5"}));
    // A change from the list window is logged.
    const QString row = v(QStringLiteral("select id from jxc_plxx where pl_gsn='C1'"));
    ASSERT_TRUE(saveBomLine(QStringLiteral("cppl"), QStringLiteral("P1"), QStringLiteral("C1"), row, 4,
                            QStringLiteral("100001"), {}));
    EXPECT_EQ(bill(QStringLiteral("P1")), (QStringList{"C3x2", "C1x4"}));
    EXPECT_TRUE(v(QStringLiteral("select log_note from jxc_log order by id desc limit 1")).contains(QStringLiteral("调整为新数量：4")));
    // The candidates leave out what is on the bill.
    SqlParams p;
    DataSet cand = openQuerySelect(bomCandidatesSql(QStringLiteral("P1"), p), p);
    EXPECT_FALSE(cand.locate(QStringLiteral("g_sn"), QStringLiteral("C1")));
    EXPECT_TRUE(cand.locate(QStringLiteral("g_sn"), QStringLiteral("C2")));

    // Paste into a product that has one of the components: only the missing one, in code order.
    setBomProduct(QStringLiteral("P2"));
    quickAddBomLine(QStringLiteral("P2"), QStringLiteral("C3"));
    // quickAddBomLine is given no ck_sn, yet the line carries one.
    EXPECT_EQ(v(QStringLiteral("select ck_sn from jxc_plxx where g_sn='P2'")), QStringLiteral("100001"));
    saveBomLine(QStringLiteral("cppl_add"), QStringLiteral("P1"), QStringLiteral("C2"), {}, 1, QStringLiteral("100001"), {});
    // P1 now holds C3x2, C1x4 and C2x1. P2 keeps its own C3 at 1, not 2, and gains the other two
    // with the quantities they have on P1.
    ASSERT_TRUE(pasteBom(QStringLiteral("P1"), QStringLiteral("P2")));
    EXPECT_EQ(bill(QStringLiteral("P2")), (QStringList{"C3x1", "C1x4", "C2x1"}));
    EXPECT_FALSE(pasteBom(QStringLiteral("P2"), QStringLiteral("P2")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("同一个成品或半成品不能粘贴"));

    // Deleting the product keeps the goods.
    deleteBomProduct(QStringLiteral("P2"));
    // Still finding the row shows that the goods remain; what goes is the product mark and the
    // bill.
    EXPECT_EQ(v(QStringLiteral("select g_tssp from jxc_goods where g_sn='P2'")), QStringLiteral("False"));
    EXPECT_EQ(bill(QStringLiteral("P2")), QStringList());
    // Unlike deleteBomProduct, clearing the bill leaves the goods marked as a product.
    clearBom(QStringLiteral("P1"));
    EXPECT_EQ(v(QStringLiteral("select g_tssp from jxc_goods where g_sn='P1'")), QStringLiteral("True"));
}

TEST_F(BomTest, ListWindowCopiesAndPastesThroughItsActions)
{
    setBomProduct(QStringLiteral("P1"));
    setBomProduct(QStringLiteral("P2"));
    quickAddBomLine(QStringLiteral("P1"), QStringLiteral("C1"));
    quickAddBomLine(QStringLiteral("P1"), QStringLiteral("C2"));
    TF_Cppl w;
    w.show();
    ASSERT_EQ(w.dataSet().rowCount(), 2);
    EXPECT_EQ(w.lblCaption->text(), QStringLiteral("商品P1 的配料信息"));
    EXPECT_EQ(w.bill().rowCount(), 2);
    // Copying takes the product on the current row, P1, so it has to come before the move to P2.
    w.btnCopyClick();
    EXPECT_TRUE(w.copyArmed());
    w.locateRow(QStringLiteral("g_sn"), QStringLiteral("P2"));
    // Moving the row is followed by this call to bring up the bill of P2. Its 0 lines show that
    // the 2 counted after pasting came from the copy.
    w.setPlxxDetail();
    EXPECT_EQ(w.bill().rowCount(), 0);
    w.btnPasteClick();
    // One paste uses the copy up.
    EXPECT_FALSE(w.copyArmed());
    EXPECT_EQ(w.bill().rowCount(), 2);
    EXPECT_EQ(bill(QStringLiteral("P2")), (QStringList{"C1x1", "C2x1"}));
}

TEST_F(BomTest, EditorAddsThroughTheLineDialog)
{
    // Both globals are set before the editor is built, because it takes its mode and product from
    // them; P1 is marked as a product without a further step.
    gDjMode = QStringLiteral("1");
    gPickedSn = QStringLiteral("P1");
    setModalHandler([](QDialog& d) {
        auto* sele = qobject_cast<TF_Cppl_Sele*>(&d);
        // Any other dialog is turned away, so an unexpected one cannot add a line.
        if (!sele)
            return int(QDialog::Rejected);
        sele->show();
        sele->tsl->setValue(3);
        sele->btnOKClick();
        return sele->result();
    });
    TF_Cppl_Add2 ed;
    ed.show();
    EXPECT_EQ(ed.product(), QStringLiteral("P1"));
    EXPECT_EQ(v(QStringLiteral("select g_tssp from jxc_goods where g_sn='P1'")), QStringLiteral("True"));
    ASSERT_TRUE(ed.candidates().locate(QStringLiteral("g_sn"), QStringLiteral("C2")));
    // F8 works on the grid's current row, so the row found in the data set is selected there
    // first.
    ed.candGrid->setCurrentRow(ed.candidates().recNo());
    QTest::keyClick(&ed, Qt::Key_F8);
    EXPECT_EQ(bill(QStringLiteral("P1")), (QStringList{"C2x3"}));
    EXPECT_FALSE(ed.candidates().locate(QStringLiteral("g_sn"), QStringLiteral("C2")));
}

// What a drag from one list ends in: a drop event on the other list's viewport.
void dropOn(Grid* target, const QByteArray& payload)
{
    // The events keep a pointer to this object without owning it, so it has to outlive both
    // sendEvent calls.
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-velko-bom"), payload);
    // Item views receive drag and drop on their viewport, not on the view widget itself.
    QWidget* vp = target->view()->viewport();
    const QPoint at = vp->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    // In a real drag a drop follows an accepted enter; stopping here keeps a refused payload from
    // being dropped regardless.
    ASSERT_TRUE(enter.isAccepted()) << payload.constData();
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
}

TEST_F(BomTest, EditorChoosesTheProductInItsGoodsPanelAndTakesDragsBothWays)
{
    // Mode new with an empty gPickedSn opens the editor without a product, the state the first
    // steps need.
    gDjMode = QStringLiteral("new");
    gPickedSn.clear();
    gCsTmzdsc = QStringLiteral("1");
    TF_Cppl_Add2 ed;
    ed.show();
    EXPECT_FALSE(ed.goodsPanel->isVisible());
    // A product first: adding without one says so and opens the panel.
    ed.dropOnBill(QStringLiteral("C1"));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请先选择产品信息，然后选择配料！"));
    EXPECT_TRUE(ed.goodsPanel->isVisible());
    ed.goodsPanel->hide();
    // Typing in the code edit opens the panel on goods that are no product yet, filtered.
    QTest::keyClicks(ed.tcode, QStringLiteral("p2"));
    EXPECT_TRUE(ed.goodsPanel->isVisible());
    // The lower-case p2 finds P2 and nothing else, so Return below has a single row to take.
    ASSERT_EQ(ed.goods().rowCount(), 1);
    QTest::keyClick(ed.tcode, Qt::Key_Return);
    EXPECT_FALSE(ed.goodsPanel->isVisible());
    EXPECT_EQ(ed.product(), QStringLiteral("P2"));
    EXPECT_EQ(ed.lblName->text(), QStringLiteral("商品P2"));
    // The choice is stored as soon as it is made, before any component is added.
    EXPECT_EQ(v(QStringLiteral("select g_tssp from jxc_goods where g_sn='P2'")), QStringLiteral("True"));
    EXPECT_EQ(ed.candBox->title(), QStringLiteral("(商品P2)的详细配料信息"));
    EXPECT_EQ(ed.billBox->title(), QStringLiteral("(商品P2)的已有配料"));

    // Candidates dropped onto the bill come in at 1 (quick add); one dropped back goes.
    dropOn(ed.billGrid, "c:C1");
    dropOn(ed.billGrid, "c:C3");
    EXPECT_EQ(bill(QStringLiteral("P2")), (QStringList{"C1x1", "C3x1"}));
    EXPECT_FALSE(ed.candidates().locate(QStringLiteral("g_sn"), QStringLiteral("C1")));
    // The payloads differ: c: is followed by the code of a component, b: by the id of a bill line,
    // so the id is looked up first.
    const QString c1 = v(QStringLiteral("select id from jxc_plxx where g_sn='P2' and pl_gsn='C1'"));
    m_prompt.answerYes();
    dropOn(ed.candGrid, ("b:" + c1).toUtf8());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您确定要删除当前选中的配料吗！"));
    EXPECT_EQ(bill(QStringLiteral("P2")), (QStringList{"C3x1"}));
    // A bill row dropped on its own list, or a candidate on the candidates, does nothing.
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-velko-bom"), "c:C2");
    // Built by hand because dropOn asserts that the enter is accepted, and here it must be
    // refused.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ed.candGrid->view()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // Closing an editor opened for a new product hands the product back.
    ed.accept();
    // It was emptied at the start, so the value can only come from this editing session.
    EXPECT_EQ(gPickedSn, QStringLiteral("P2"));
}

TEST_F(BomTest, ExportAllWritesEveryBillWithItsProduct)
{
    quickAddBomLine(QStringLiteral("P1"), QStringLiteral("C1"));
    quickAddBomLine(QStringLiteral("P2"), QStringLiteral("C2"));
    quickAddBomLine(QStringLiteral("P2"), QStringLiteral("C3"));
    setBomProduct(QStringLiteral("P1"));
    setBomProduct(QStringLiteral("P2"));
    TF_Cppl w;
    w.show();
    // Answering no ends the export before a file dialog is needed, which is why no modal handler
    // is set yet; the empty string reports that nothing was written.
    m_prompt.answerNo();
    EXPECT_TRUE(w.btnExportAllClick().isEmpty());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您的操作将导出全部产品的配料，确认吗？"));
    const QString file = path("all_boms");
    setModalHandler([&](QDialog& d) {
        // The cast to a reference throws if some other dialog arrives, so the test fails instead
        // of choosing a file in the wrong place.
        auto& fd = dynamic_cast<QFileDialog&>(d);
        fd.selectFile(file);
        return int(QDialog::Accepted);
    });
    m_prompt.answerYes();
    const QString written = w.btnExportAllClick();
    // The name was chosen without an extension, and the export adds it.
    ASSERT_EQ(written, file + QStringLiteral(".xlsx"));
    SheetData sheet;
    ASSERT_TRUE(readWorkbookSheet(written, sheet));
    EXPECT_EQ(sheet.header.mid(0, 4), (QStringList{"产品编号", "产品名称", "配料编号", "配料名称"}));
    // One row per bill line: one for P1 and two for P2, with the product repeated on each.
    ASSERT_EQ(sheet.rows.size(), 3);
    QStringList pairs;
    // Cells are looked up by heading, so these checks do not depend on where the quantity column
    // stands.
    for (int r = 0; r < sheet.rows.size(); ++r)
        pairs << sheet.cell(r, QStringLiteral("产品名称")) + QLatin1Char('/') + sheet.cell(r, QStringLiteral("配料编号")) +
                     QLatin1Char('x') + sheet.cell(r, QStringLiteral("配料数量"));
    EXPECT_EQ(pairs, (QStringList{"商品P1/C1x1", "商品P2/C2x1", "商品P2/C3x1"}));
}

TEST_F(BomTest, KitPickerHandsBackTheKitAndSets)
{
    // setBomProduct is not called here: goods given lines by quickAddBomLine are enough for the
    // picker to list them as a kit.
    quickAddBomLine(QStringLiteral("P1"), QStringLiteral("C1"));
    quickAddBomLine(QStringLiteral("P2"), QStringLiteral("C2"));
    quickAddBomLine(QStringLiteral("P2"), QStringLiteral("C3"));
    execSql(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='P1'")); // a disabled kit is hidden
    gOpenMode = QStringLiteral("spxs");
    gDlgResult.clear();
    TF_Spxs_Clsele pick;
    pick.show();
    ASSERT_EQ(pick.kits().rowCount(), 1);
    EXPECT_EQ(pick.gsn->text(), QStringLiteral("P2"));
    EXPECT_EQ(pick.lines().rowCount(), 2);
    EXPECT_EQ(pick.tsl->text(), QStringLiteral("1"));
    // The list is filtered as the text changes, with no key to confirm it.
    pick.tfind->setText(QStringLiteral("zzz"));
    EXPECT_EQ(pick.kits().rowCount(), 0);
    pick.tfind->setText(QStringLiteral("p2"));
    EXPECT_EQ(pick.kits().rowCount(), 1);
    pick.tsl->setText(QStringLiteral("3"));
    QTest::keyClick(&pick, Qt::Key_F5);
    EXPECT_EQ(gDlgResult, QStringLiteral("ok"));
    // The picker's fields still hold the kit and the number of sets after F5, for the caller to
    // read.
    EXPECT_EQ(pick.gname->text(), QStringLiteral("商品P2"));
    EXPECT_EQ(pick.tsl->text(), QStringLiteral("3"));
}

// The sets become each component's quantity: what the line editors refuse
// as a quantity is refused at OK and at a double-click, the picker left
// open and nothing handed back.
TEST_F(BomTest, KitPickerRefusesSetsNoLineMayHold)
{
    quickAddBomLine(QStringLiteral("P2"), QStringLiteral("C2"));
    gOpenMode = QStringLiteral("spxs");
    gDlgResult.clear();
    TF_Spxs_Clsele pick;
    pick.show();
    ASSERT_EQ(pick.kits().rowCount(), 1);
    // Two refusals are told apart: a figure of 0 or below, an empty edit included, and text that
    // is no number or lies beyond the bound.
    const QString zero = QStringLiteral("数量不能为0或负数，重新输入！");
    const QString range =
        QStringLiteral("数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！");
    // The entries refer to the two strings above instead of copying them, so those must be
    // declared first and stay alive through the loop.
    const struct {
        const char* typed;
        const QString& refusal;
    } refused[] = {{"0", zero}, {"0.00", zero}, {"", zero}, {"-2", zero}, {"abc", range}, {"1e308", range}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        // Each text is tried with F5 and with a double-click, so neither way of choosing can slip
        // past the check.
        for (bool dblClick : {false, true}) {
            pick.tsl->clear();
            QTest::keyClicks(pick.tsl, QLatin1String(r.typed));
            // Makes sure the edit took the keys as typed; if it had dropped some, the case would
            // be testing a different text.
            ASSERT_EQ(pick.tsl->text(), QLatin1String(r.typed));
            m_prompt.clear();
            if (dblClick)
                test::doubleClickRow(pick.kitGrid, 0);
            else
                QTest::keyClick(&pick, Qt::Key_F5);
            EXPECT_EQ(m_prompt.lastText(), r.refusal);
            EXPECT_TRUE(gDlgResult.isEmpty());
            EXPECT_TRUE(pick.isVisible());
            EXPECT_NE(pick.result(), QDialog::Accepted);
        }
    }
    pick.tsl->selectAll();
    // A fraction of a set is allowed: the quantity has to be above 0, not whole.
    QTest::keyClicks(pick.tsl, QStringLiteral("0.5"));
    m_prompt.clear();
    QTest::keyClick(&pick, Qt::Key_F5);
    EXPECT_TRUE(m_prompt.records().empty());
    EXPECT_EQ(gDlgResult, QStringLiteral("ok"));
    gOpenMode.clear();
    gDlgResult.clear();
}

} // namespace
