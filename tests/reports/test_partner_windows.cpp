// The partner windows driven through their widgets: the statement picked
// from the partner box, filtered by kind and printed for the partner of its
// lines; the gross profit's pages and rights; the document query's lines
// and preview; the requisition query's department picker and its un-approval.
#include "partnerfixture.h"

#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "reports/bmlycx.h"
#include "reports/djcx.h"
#include "reports/fhcb.h"
#include "reports/fhdzd.h"
#include "reports/rktj.h"
#include "reports/xsmltj.h"

#include "core/classtree.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

// Holds what one output call produced, copied out of the report while the hook runs, so a test can
// check it after the report itself is gone.
struct Printed {
    QString file;
    // Keys are the variable names in lower case, so tests look up "khname" however the template
    // spells it.
    QMap<QString, QString> vars;
    QString text;
};

// Drives real windows against the books of BooksTest and catches what they print. The rights
// flags, the output hook and the modal handler are process-wide, so whatever a test changes there
// has to be put back in TearDown or it leaks into the next test.
class PartnerWindowTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        report::installReportTemplates();
        addClass(10, "1001", "五金");
        addGoods("G1");
        putInClass("G1", "1001");
        addCustomer("100002", "乙客户");
        // The update needs the customer row to exist already, so it follows addCustomer. Customer
        // 100002 is the one with contact data, which the statement must print.
        execSql("update jxc_khxx set kh_lxr='王经理',kh_tele='555-01',kh_address='东街1号' where kh_sn='100002'");
        // Documents are dated today, because the tests search without ever setting a period and
        // still expect to find them.
        m_day = today().toString("yyyy-MM-dd");
        // The hook captures this fixture, so it must not outlive it. The previous hook is kept and
        // goes back in TearDown.
        m_old = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            Printed p;
            p.file = r.fileName();
            for (const QString& v : r.variableNames())
                p.vars.insert(v.toLower(), r.variable(v));
            p.text = r.text();
            m_printed << p;
            return true;
        });
    }
    // Undoes SetUp in reverse: the hook and the globals first, the base fixture last.
    void TearDown() override
    {
        report::Report::setOutputHook(m_old);
        setModalHandler({});
        // Tests switch these off to check hidden columns and then leave them off, even when an
        // ASSERT ends the test early, so they are restored here and not in each test.
        gCanSeeCbj = gCanSeeSj = true;
        BooksTest::TearDown();
    }
    // Writes one ledger line of G1 at price 9 with everything but the price scaled by sign. With 1
    // it is quantity 10, amount 90, cost 60 and profit 30; with -0.2, a return, it is -2, -18, -12
    // and -6.
    void sale(const char* flag, const char* djh, const QString& kh, const QString& name, double sign)
    {
        ledgerLine({flag, djh, m_day + " 09:00", "G1", kh, name, sign * 10, 9, sign * 90, 0, sign * 60, sign * 30});
    }
    // Lists the document numbers the grid shows, not those loaded: each grid row is mapped to its
    // data row, since a filter makes the two differ. The result is sorted, so expectations are
    // written in alphabetical order and say nothing about the display order.
    static QStringList numbers(const DataSet& ds, const Grid* g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << ds.textAt(g->sourceRow(r), "gl_djh");
        out.sort();
        return out;
    }
    // What typing leaves in the box, and the release of its last key.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->setText(text);
        // End moves the cursor and leaves the text alone, so it supplies a key press and release
        // without changing what was set.
        QTest::keyClick(box, Qt::Key_End);
    }
    // Finds a menu entry by its exact text, including the mnemonic such as "(&X)". It returns null
    // when nothing matches, and callers dereference the result directly, so a changed caption
    // crashes the test instead of failing it.
    static QAction* item(QMenu* m, const QString& text)
    {
        for (QAction* a : m->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    QString m_day;
    report::OutputHook m_old;
    // In order of output; tests check its size before indexing and compare the size again to prove
    // that nothing more was printed.
    QList<Printed> m_printed;
};

TEST_F(PartnerWindowTest, StatementPicksFiltersAndPrintsForThePartnerOfItsLines)
{
    sale("xs", "XS1", "100002", "乙客户", 1);
    sale("xt", "XT1", "100002", "乙客户", -0.2);
    sale("xs", "XS2", "100001", "普通客户", 1);
    // The department has the code 100001, the same as the customer of XS2. The later steps prove
    // that the two are kept apart.
    departmentDoc("LY1", m_day + " 10:00", "100001", "G1", 3, 2);
    TF_Fhdzd w;
    w.show();
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"LY1", "XS1", "XS2", "XT1"}));

    // Typing shows the picker filtered by name; 确定 takes the customer.
    type(w.tGhsName, "乙");
    ASSERT_TRUE(w.picker()->isVisible());
    EXPECT_EQ(w.picker()->grid()->rowCount(), 1);
    QTest::mouseClick(w.picker()->okButton(), Qt::LeftButton);
    EXPECT_FALSE(w.picker()->isVisible());
    EXPECT_EQ(gKhSn, "100002");
    // The pick searches by itself, without a click on the search button. XS2 and LY1 drop out
    // because they belong to other partners.
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"XS1", "XT1"}));
    // 10 sold less 2 returned is 8, and 90 less 18 is 72.
    EXPECT_DOUBLE_EQ(w.detailGrid()->footerValue("gl_sl"), 8);
    EXPECT_DOUBLE_EQ(w.detailGrid()->footerValue("gl_zje"), 72);

    // The kind filter narrows the loaded rows and their footer.
    item(w.kindMenu(), "顾客退货单(&X)")->trigger();
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"XT1"}));
    EXPECT_DOUBLE_EQ(w.detailGrid()->footerValue("gl_sl"), -2);

    // A name typed over the pick is not printed over the picked partner's lines.
    w.tGhsName->setText("普通客户");
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].file.endsWith("fhdzd.fr3"));
    EXPECT_EQ(m_printed[0].vars.value("khname"), "乙客户");
    EXPECT_EQ(m_printed[0].vars.value("khtele"), "555-01");
    EXPECT_EQ(m_printed[0].vars.value("khaddress"), "东街1号");
    EXPECT_EQ(m_printed[0].vars.value("title"), "乙客户");
    // Every row of the search prints, whatever the kind filter shows.
    EXPECT_TRUE(m_printed[0].text.contains("XS1"));
    EXPECT_TRUE(m_printed[0].text.contains("XT1"));
    // Printing all rows must not disturb the filter on screen.
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"XT1"}));

    // Department d100001: its requisition only, its name and no contact data.
    w.tGhsName->clear();
    type(w.tGhsName, "默认部门");
    ASSERT_EQ(w.picker()->grid()->rowCount(), 1);
    // The picker marks departments with a leading d, which tells this one from customer 100001.
    EXPECT_EQ(w.picker()->currentText("kh_sn"), "d100001");
    // The signal is emitted by hand, so the current row is set first, as a real double click would
    // have done.
    w.picker()->grid()->setCurrentRow(w.picker()->grid()->sourceRow(0));
    emit w.picker()->grid()->rowDoubleClicked(w.picker()->grid()->sourceRow(0));
    // LY1 is no customer return, so its appearance also shows that the kind filter set earlier
    // does not carry over to the new pick.
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"LY1"}));
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_EQ(m_printed[1].vars.value("khname"), "默认部门");
    EXPECT_EQ(m_printed[1].vars.value("khtele"), "");

    // An emptied box means every partner at the next search.
    w.tGhsName->clear();
    QTest::mouseClick(w.btnSearch2, Qt::LeftButton);
    // This counts the loaded rows, not the grid's: LY1, XS1, XS2 and XT1.
    EXPECT_EQ(w.detail().rowCount(), 4);
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 3);
    EXPECT_EQ(m_printed[2].vars.value("khname"), "所有客户");

    // Without the cost right neither print nor prices.
    gCanSeeCbj = false;
    // The right is changed while the window is open, so the window is hidden and shown again to
    // take it up.
    w.hide();
    w.show();
    EXPECT_FALSE(w.btn_Prin->isEnabled());
    EXPECT_FALSE(w.detailGrid()->isColumnVisible("gl_dj"));
    // A disabled button ignores the click, so the count stays at 3.
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    EXPECT_EQ(m_printed.size(), 3);
}

TEST_F(PartnerWindowTest, ReceiptStatementPickerAlsoMatchesTheCode)
{
    // The same code as the customer added in SetUp. The single row found below shows that this
    // picker does not offer customers.
    addSupplier("100002", "丙供货商");
    ledgerLine({"cj", "CJ1", m_day + " 09:00", "G1", "100002", "丙供货商", 5, 6, 30, 0, 0, 0});
    // A line of another kind under the same code 100002. Matching the code alone would list it, so
    // the search has to look at the kind as well.
    ledgerLine({"sc", "SC1", m_day + " 09:00", "G1", "100002", "车间", 5, 6, 30, 0, 0, 0});
    TF_Shdzd w;
    w.show();
    type(w.tGhsName, "100002");
    ASSERT_EQ(w.picker()->grid()->rowCount(), 1);
    QTest::mouseClick(w.picker()->okButton(), Qt::LeftButton);
    EXPECT_EQ(gGhsSn, "100002");
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"CJ1"}));
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0].vars.value("ghsname"), "丙供货商");
    EXPECT_FALSE(m_printed[0].vars.contains("title"));
}

TEST_F(PartnerWindowTest, GrossProfitPagesAndTheRightsOfTheSummary)
{
    sale("xs", "XS1", "100002", "乙客户", 1);
    sale("xt", "XT1", "100002", "乙客户", -0.2);
    TF_Xsmltj w;
    w.show();
    EXPECT_EQ(w.detail().rowCount(), 2);
    QTest::mouseClick(w.rHzb, Qt::LeftButton);
    ASSERT_EQ(w.summary().rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.summary().numberAt(0, "zsl"), 8);
    EXPECT_DOUBLE_EQ(w.summary().numberAt(0, "zlr"), 24);
    // Profit 24 (30 less 6) over amount 72 (90 less 18) is 33.33 percent. The margin is taken from
    // the sums, not added up from the lines.
    EXPECT_EQ(w.summaryGrid()->cellText(0, "lrl"), "33.33");
    // The button prints the page in view, so with the summary open it is the summary's template
    // that is used.
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].file.endsWith("xsmlhzb.fr3"));

    // Expected visibility for each pair of rights: cost needs gCanSeeCbj, the amount needs
    // gCanSeeSj, and profit and printing need both, since profit together with one of them would
    // give the other away.
    struct Case {
        bool cbj, sj;
        bool cost, amount, profit, print;
    } cases[] = {{true, true, true, true, true, true},
                 {false, true, false, true, false, false},
                 {true, false, true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("cbj %1 sj %2").arg(c.cbj).arg(c.sj).toStdString());
        gCanSeeCbj = c.cbj;
        gCanSeeSj = c.sj;
        w.hide();
        w.show();
        EXPECT_EQ(w.detailGrid()->isColumnVisible("glcbj"), c.cost);
        EXPECT_EQ(w.detailGrid()->isColumnVisible("gl_zje"), c.amount);
        EXPECT_EQ(w.detailGrid()->isColumnVisible("xslr"), c.profit);
        // The margin column stays visible under every pair in the table.
        EXPECT_TRUE(w.detailGrid()->isColumnVisible("lrl"));
        QTest::mouseClick(w.rHzb, Qt::LeftButton);
        EXPECT_EQ(w.summaryGrid()->isColumnVisible("glzcb"), c.cost);
        EXPECT_EQ(w.summaryGrid()->isColumnVisible("zje"), c.amount);
        EXPECT_EQ(w.summaryGrid()->isColumnVisible("zlr"), c.profit);
        EXPECT_TRUE(w.summaryGrid()->isColumnVisible("lrl"));
        EXPECT_EQ(w.btn_Prin->isEnabled(), c.print);
    }
}

TEST_F(PartnerWindowTest, ShipmentCostSummaryCostFollowsTheDetailsRightsAndTheConfirmedClass)
{
    addGoods("G2");
    // G2 goes into another class than G1, so a filter on 1001 must separate XS1 from XS2.
    putInClass("G2", "1000");
    sale("xs", "XS1", "100002", "乙客户", 1);
    ledgerLine({"xs", "XS2", m_day + " 09:00", "G2", "100002", "乙客户", 1, 9, 9, 0, 6, 3});
    TF_Fhcb w;
    w.show();
    EXPECT_EQ(w.detail().rowCount(), 2);
    // A class chosen and left with 退出 does not filter; confirmed it does.
    QTest::mouseClick(w.tsplb, Qt::LeftButton);
    ASSERT_TRUE(w.classPanel->isVisible());
    w.classPanel->tree()->selectNth(2);
    QTest::mouseClick(w.classPanel->exitButton(), Qt::LeftButton);
    QTest::mouseClick(w.btnSearch2, Qt::LeftButton);
    EXPECT_EQ(w.detail().rowCount(), 2);
    QTest::mouseClick(w.tsplb, Qt::LeftButton);
    // Nothing is selected again after reopening: the tree still holds the choice left with 退出, and
    // confirming it is enough to filter and to search at once.
    QTest::mouseClick(w.classPanel->okButton(), Qt::LeftButton);
    EXPECT_EQ(w.tsplb->text(), "五金");
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"XS1"}));

    // The right-button copy puts the current number on the clipboard.
    w.detailGrid()->setCurrentRow(0);
    copyNumber(w.detail().textAt(0, "gl_djh"));
    EXPECT_EQ(QApplication::clipboard()->text(), "XS1");

    // gCanSeeSj stays on here. In this window zje hides with the cost right alone, whereas in the
    // gross profit summary it follows gCanSeeSj.
    gCanSeeCbj = false;
    w.hide();
    w.show();
    QTest::mouseClick(w.rHzb, Qt::LeftButton);
    EXPECT_FALSE(w.summaryGrid()->isColumnVisible("zje"));
    EXPECT_FALSE(w.detailGrid()->isColumnVisible("zje"));
}

TEST_F(PartnerWindowTest, DocumentQueryFollowsTheCursorAndPreviews)
{
    for (const char* djh : {"XS1", "XS2"}) {
        Head h;
        h.djh = djh;
        h.date = m_day + " 09:00";
        h.approved = true;
        // The second line adds 1 to each document, so the footers tell them apart: 1 + 1 = 2 for
        // XS1 and 2 + 1 = 3 for XS2.
        writeSpxs(h, {{"G1", QString(djh) == "XS1" ? 1.0 : 2.0, 9, 6}, {"00000000", 1, 0, 0}});
    }
    // XS2 alone gets a row here, and that row is what makes it a POS sale for the preview.
    execSql("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,kh_sn,ck_sn,pos_yfje,pos_sfje,a_name,u_sn) "
            "values ('XS2','',?,'100001','100001',18,18,'admin','100001')",
            {m_day + " 09:00"});
    TF_Djcx w;
    w.show();
    ASSERT_EQ(w.documents().rowCount(), 2);
    EXPECT_EQ(w.lines().rowCount(), 2);
    EXPECT_EQ(w.xxnr->text(), "单据XS1的详细内容：");
    EXPECT_DOUBLE_EQ(w.lineGrid()->footerValue("sl"), 2);
    w.documentGrid()->view()->setFocus();
    // Moving the cursor is enough to reload the lines, the heading and the footer; no button is
    // involved.
    QTest::keyClick(w.documentGrid()->view(), Qt::Key_Down);
    EXPECT_EQ(w.xxnr->text(), "单据XS2的详细内容：");
    EXPECT_DOUBLE_EQ(w.lineGrid()->footerValue("sl"), 3);

    // A POS sale previews as its receipt, another sale with its template.
    QTest::mouseClick(w.btnChakan2, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].file.endsWith("posxsd.fr3"));
    QTest::keyClick(w.documentGrid()->view(), Qt::Key_Up);
    QTest::mouseClick(w.btnChakan2, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_TRUE(m_printed[1].file.endsWith("spxs.fr3"));

    // The key narrows the list.
    QTest::keyClicks(w.tname, "XS2");
    QTest::mouseClick(w.btnSearch3, Qt::LeftButton);
    EXPECT_EQ(w.documents().rowCount(), 1);
}

TEST_F(PartnerWindowTest, PricesAndPrintFollowTheRightsOfEachWindow)
{
    sale("xs", "XS1", "100002", "乙客户", 1);
    ledgerLine({"cj", "CJ1", m_day + " 09:00", "G1", "100001", "普通供货商", 5, 6, 30, 0, 0, 0});
    // Which rights the prices (单价, 总金额) and 打印 need: the cost right on
    // the inbound side, both on the outbound side.
    struct Case {
        const char* window;
        // A factory and not a window, so each window is created when its case runs and destroyed
        // before the next one.
        std::function<PartnerReportWindow*()> make;
        bool outbound;
    };
    const std::vector<Case> cases = {
        {"TF_Fhdzd", [] { return new TF_Fhdzd; }, true},   {"TF_Shdzd", [] { return new TF_Shdzd; }, false},
        {"TF_Rktj", [] { return new TF_Rktj; }, false},    {"TF_Rkthtj", [] { return new TF_Rkthtj; }, false},
        {"TF_Cktj", [] { return new TF_Cktj; }, true},     {"TF_Cktktj", [] { return new TF_Cktktj; }, true},
    };
    const struct {
        bool cbj, sj;
    } rights[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        std::unique_ptr<PartnerReportWindow> w(c.make());
        for (const auto& r : rights) {
            SCOPED_TRACE(QString("%1 cbj %2 sj %3").arg(c.window).arg(r.cbj).arg(r.sj).toStdString());
            gCanSeeCbj = r.cbj;
            gCanSeeSj = r.sj;
            w->hide();
            w->show();
            // The conditional binds weaker than &&, so outbound windows need both rights and
            // inbound ones the cost right. Under {true, false} TF_Rktj prints and TF_Cktj does
            // not.
            const bool allowed = c.outbound ? r.cbj && r.sj : r.cbj;
            EXPECT_EQ(w->detailGrid()->isColumnVisible("gl_dj"), allowed);
            EXPECT_EQ(w->detailGrid()->isColumnVisible("gl_zje"), allowed);
            EXPECT_EQ(w->btn_Prin->isEnabled(), allowed);
            // The list of prints grows across all windows and rights, so each click is measured
            // against the count just before it.
            const int before = m_printed.size();
            QTest::mouseClick(w->btn_Prin, Qt::LeftButton);
            EXPECT_EQ(m_printed.size(), before + (allowed ? 1 : 0));
        }
    }
}

TEST_F(PartnerWindowTest, StatisticsListPrintsEvenWithoutRowsAndKindFilterShowsAllAgain)
{
    TF_Rktj w;
    w.show();
    EXPECT_EQ(w.detail().rowCount(), 0);
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].file.endsWith("rktjb.fr3"));

    ledgerLine({"cj", "CJ1", m_day + " 09:00", "G1", "100001", "普通供货商", 5, 6, 30, 0, 0, 0});
    ledgerLine({"sc", "SC1", m_day + " 09:00", "G1", "100001", "默认部门", 5, 6, 30, 0, 0, 0});
    // The lines were written after the window had loaded, so it has to search again before the
    // kind filter has anything to work on.
    QTest::mouseClick(w.btnSearch2, Qt::LeftButton);
    item(w.kindMenu(), "采购入库单(&Y)")->trigger();
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"CJ1"}));
    // The filter hides rows without discarding them, so SC1 returns with no new search.
    item(w.kindMenu(), "所有单据(&X)")->trigger();
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"CJ1", "SC1"}));
    // A supplier picked lists its purchase receipts only.
    type(w.tGhsName, "普通供货商");
    QTest::mouseClick(w.picker()->okButton(), Qt::LeftButton);
    EXPECT_EQ(gGhsSn, "100001");
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"CJ1"}));
}

// The windows with a class filter open on the root "所有类别", which filters
// nothing; 出库统计表 opens on 所有经办人 and takes the employee as a part of
// the name. The shipment cost and the gross profit open with the box empty.
TEST_F(PartnerWindowTest, StatisticsOpenOnAllClassesAndAllEmployees)
{
    addEmployee("400001", "张三");
    ledgerLine({"xs", "XS1", m_day + " 09:00", "G1", "100002", "乙客户", 1, 9, 9, 0, 6, 3, "100001", "张三"});
    // A sale with no employee name. It is missing from the list below even under 所有经办人, while the
    // requisition LY1, whose name is just as empty, is listed.
    ledgerLine({"xs", "XS2", m_day + " 09:00", "G1", "100002", "乙客户", 1, 9, 9, 0, 6, 3, "100001", ""});
    ledgerLine({"ly", "LY1", m_day + " 09:00", "G1", "100001", "默认部门", 1, 6, 6, 0, 6, 0, "100001", ""});
    TF_Cktj w;
    w.show();
    EXPECT_EQ(w.tsplb->text(), "所有类别");
    EXPECT_EQ(w.comUser->currentText(), "所有经办人");
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"LY1", "XS1"}));
    // A class confirmed, then the next opening is back at the root.
    QTest::mouseClick(w.tsplb, Qt::LeftButton);
    w.classPanel->tree()->selectNth(2);
    QTest::mouseClick(w.classPanel->okButton(), Qt::LeftButton);
    EXPECT_EQ(w.tsplb->text(), "五金");
    // The text must be in the list: findText gives -1 otherwise, which would clear the choice
    // instead of making one.
    w.comUser->setCurrentIndex(w.comUser->findText("张三"));
    QTest::mouseClick(w.btnSearch2, Qt::LeftButton);
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"XS1"}));
    w.hide();
    w.show();
    EXPECT_EQ(w.tsplb->text(), "所有类别");
    EXPECT_EQ(w.comUser->currentText(), "所有经办人");
    // The class itself is reset along with the caption; otherwise the window would say 所有类别 and
    // still filter by 五金.
    EXPECT_TRUE(w.classPanel->classSn().isEmpty());
    EXPECT_EQ(numbers(w.detail(), w.detailGrid()), QStringList({"LY1", "XS1"}));

    TF_Rktj rk;
    rk.show();
    EXPECT_EQ(rk.tsplb->text(), "所有类别");
    TF_Rkthtj rkth;
    // This window has no class filter and leaves the pointer null, so code shared by these windows
    // must test it before use.
    EXPECT_EQ(rkth.tsplb, nullptr);
    TF_Fhcb fh;
    fh.show();
    EXPECT_TRUE(fh.tsplb->text().isEmpty());
    TF_Xsmltj ml;
    ml.show();
    EXPECT_TRUE(ml.tsplb->text().isEmpty());
}

// A line of amount 100, tax 13 and cost 80: profit 20, margin 20 × 100 / 113.
TEST_F(PartnerWindowTest, GrossProfitMarginDividesByTheTotalWithTax)
{
    // The tax is what matters here. Dividing by the amount alone would give 20.00, and the sales
    // made by sale() carry no tax, so they could not show the difference.
    ledgerLine({"xs", "XS1", m_day + " 09:00", "G1", "100002", "乙客户", 1, 113, 100, 13, 80, 20});
    TF_Xsmltj w;
    w.show();
    ASSERT_EQ(w.detail().rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.detail().numberAt(0, "xslr"), 20);
    EXPECT_EQ(w.detailGrid()->cellText(0, "lrl"), "17.70");
    QTest::mouseClick(w.rHzb, Qt::LeftButton);
    ASSERT_EQ(w.summary().rowCount(), 1);
    EXPECT_EQ(w.summaryGrid()->cellText(0, "lrl"), "17.70");
}

// Reopened after a search, the department picker holds that search
// selected: the next keys replace it instead of adding to it.
TEST_F(PartnerWindowTest, RequisitionDepartmentPickerReopensWithTheLastSearchSelected)
{
    TF_Bmlycx w;
    w.show();
    QLineEdit* key = w.cxPanelBm->keyBox();
    ASSERT_TRUE(key);
    const struct {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"退出", [&] { QTest::mouseClick(w.cxPanelBm->exitButton(), Qt::LeftButton); }},
        {"Esc", [&] { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Starts each round from an empty box, so the text left by the previous way of closing
        // cannot pass for this round's.
        key->clear();
        QTest::mouseClick(w.btnBm5, Qt::LeftButton);
        ASSERT_TRUE(w.cxPanelBm->isVisible());
        QTest::keyClicks(key, "mdwj");
        c.close();
        ASSERT_FALSE(w.cxPanelBm->isVisible());
        QTest::mouseClick(w.btnBm5, Qt::LeftButton);
        ASSERT_TRUE(w.cxPanelBm->isVisible());
        EXPECT_EQ(key->text(), "mdwj");
        EXPECT_EQ(key->selectedText(), "mdwj");
        QTest::keyClicks(key, "mdwj");
        // Had the old search not been selected, the box would now hold "mdwjmdwj".
        EXPECT_EQ(key->text(), "mdwj");
        EXPECT_EQ(w.cxPanelBm->grid()->rowCount(), 0);
        key->selectAll();
        // Deleting by key, not with clear(), goes the way a user would, and the emptied box must
        // bring the departments back.
        QTest::keyClick(key, Qt::Key_Backspace);
        EXPECT_GT(w.cxPanelBm->grid()->rowCount(), 0);
    }
}

// Adds a requisition of 10 and a return of 4 at cost 2 for the same department, so 6 pieces remain
// drawn.
class RequisitionWindowTest : public PartnerWindowTest {
protected:
    void SetUp() override
    {
        PartnerWindowTest::SetUp();
        departmentDoc("LY1", m_day + " 09:00", "100001", "G1", 10, 2);
        departmentDoc("LT1", m_day + " 10:00", "100001", "G1", 4, 2);
        // Stock is held both on the goods and per warehouse. The two are kept in agreement: 6
        // pieces at 2 are worth 12.
        execSql("update jxc_goods set g_kc=6 where g_sn='G1'");
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_zcb) values ('G1','100001',6,2,12)");
    }
};

TEST_F(RequisitionWindowTest, UnapprovalDropsTheDocumentARefusalKeepsTheList)
{
    TF_Bmlycx w;
    w.show();
    ASSERT_EQ(column(w.documents(), "gl_djh"), QStringList({"LY1", "LT1"}));
    // The return was entered as 4 and is listed as -4, which lets the total below come out as 10 -
    // 4 = 6.
    EXPECT_DOUBLE_EQ(w.documents().numberAt(1, "zsl"), -4);

    // Outside 单据表 it is refused with a message.
    QTest::mouseClick(w.rHzb5, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(w.totals().numberAt(0, "zsl"), 6);
    QTest::mouseClick(w.btn_UnChk5, Qt::LeftButton);
    EXPECT_TRUE(m_prompt.saw("取消审核操作只能在“单据表”进行。"));
    QTest::mouseClick(w.rDjb5, Qt::LeftButton);

    // An operator who may un-approve returns only is refused a requisition.
    const QString none(60, QLatin1Char('0'));
    // The xsgl string is the one that contains a 1, at its twelfth character; the rest are all
    // zeros. That single right leaves requisitions refused.
    execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
            "values ('100002','角色',?,?,?,?,?,?,?,?,?)",
            {none, QString("000000000001") + none, none, none, none, none, none, none, none});
    // The operator's role as the books hold it: un-approval asks them.
    execSql("update jxc_admin set r_sn='100002' where a_sn=?", {gOperatorSn});
    gRoleSn = "100002";
    w.hide();
    w.show();
    // The button is enabled although the click will be refused: the role may un-approve some
    // documents, and which kind is current is known only at the click.
    ASSERT_TRUE(w.btn_UnChk5->isEnabled());
    w.cxGrid51->setCurrentRow(0);
    QTest::mouseClick(w.btn_UnChk5, Qt::LeftButton);
    EXPECT_TRUE(m_prompt.saw("您没有取消审核部门领用单的权限！"));
    EXPECT_EQ(column(w.documents(), "gl_djh"), QStringList({"LY1", "LT1"}));
    // The message alone proves little, so the stored status is checked too: the document is still
    // approved.
    EXPECT_EQ(getSqlValue("select ly_status from jxc_bmlyd where gl_djh='LY1'"), "1");

    execSql("update jxc_admin set r_sn='100001' where a_sn=?", {gOperatorSn});
    gRoleSn = "100001";
    w.hide();
    w.show();
    w.cxGrid51->setCurrentRow(0);
    // The answer has to be in place before the click, because the question is asked and answered
    // while the click is being handled.
    m_prompt.answerYes();
    QTest::mouseClick(w.btn_UnChk5, Qt::LeftButton);
    EXPECT_EQ(getSqlValue("select ly_status from jxc_bmlyd where gl_djh='LY1'"), "0");
    EXPECT_EQ(column(w.documents(), "gl_djh"), QStringList({"LT1"}));
    // The lines follow the list: with LY1 gone, those of LT1 are shown, not the ones of the
    // document just dropped.
    EXPECT_EQ(column(w.documentLines(), "gl_djh"), QStringList({"LT1"}));
}

// 汇总表's lines behind a total add up to it: a return counts against its
// requisition, and a line in a unit of a factor counts in base units.
TEST_F(RequisitionWindowTest, LinesBehindATotalAddUpToIt)
{
    // LY1 as one box of ten at 20.
    execSql("update jxc_bmlysp set ly_sl=1,ly_zsl=10,g_zhxs=10,dw_name='箱',ly_dj=20 where gl_djh='LY1'");
    TF_Bmlycx w;
    w.show();
    QTest::mouseClick(w.rHzb5, Qt::LeftButton);
    ASSERT_EQ(w.totals().rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.totals().numberAt(0, "zsl"), 6);
    // 10 pieces at 20 / 10 = 2 make 20, less 4 returned at 2, which is 8, leaves 12. Counting the
    // box as 1 piece would give a quantity of -3.
    EXPECT_DOUBLE_EQ(w.totals().numberAt(0, "zje"), 12);
    ASSERT_EQ(w.cxGrid54->rowCount(), 2);
    // Finds the field behind a visible column by its caption, so the test depends on what the user
    // reads. An empty result means no such column, which the asserts below catch before it is
    // used.
    auto shown = [&](const QString& caption) {
        for (const QString& f : w.cxGrid54->visibleFields())
            if (w.cxGrid54->caption(f) == caption)
                return f;
        return QString();
    };
    // Every column shown under a caption of its own.
    for (const QString& f : w.cxGrid54->visibleFields())
        EXPECT_NE(w.cxGrid54->caption(f), f);
    const QString qty = shown("数量"), cost = shown("总成本"), price = shown("单价");
    ASSERT_FALSE(qty.isEmpty());
    ASSERT_FALSE(cost.isEmpty());
    ASSERT_FALSE(price.isEmpty());
    EXPECT_DOUBLE_EQ(w.cxGrid54->footerValue(qty), 6);
    EXPECT_DOUBLE_EQ(w.cxGrid54->footerValue(cost), 12);
    QStringList rows;
    // Price, quantity and cost are joined per line, so a wrong unit shows up even where the
    // footers happen to agree.
    for (int r = 0; r < w.cxGrid54->rowCount(); ++r)
        rows << w.totalLines().textAt(r, "gl_djh") + ' ' + QString::number(w.totalLines().numberAt(r, price)) + ' ' +
                    QString::number(w.totalLines().numberAt(r, qty)) + ' ' +
                    QString::number(w.totalLines().numberAt(r, cost));
    EXPECT_EQ(rows.join(";").toStdString(), "LY1 2 10 20;LT1 2 -4 -8");
}

} // namespace
