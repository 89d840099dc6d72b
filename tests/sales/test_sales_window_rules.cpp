// Rules every sales document window shares, driven through the real
// widgets (offscreen): the customer panel's buttons by the customer right,
// the warehouse (and a return's customer) held while the entry has lines,
// the order-number column by the sales-order parameter, and the columns an
// operator without the price rights never sees on the pending and query tabs.
#include "salefixture.h"

#include "core/navigation.h"
#include "docframe/docwindow.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "docframe/lineeditor.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "docframe/docprint.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "posting/prindj.h"
#include "sales/xsthkind.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "sales/register.h"
#include "sales/spdd.h"
#include "sales/spxs.h"
#include "sales/xsth.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace velko;
using namespace velko::test;

namespace {

class SalesWindowRulesTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        setXtcs("cs_xt", 0);
        clearFormRegistry();
        registerSalesForms();
        m_old = setModalHandler([](QDialog& d) {
            d.show();
            d.hide();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        gCanSeeSj = gCanSeeCbj = true;
        SaleTest::TearDown();
    }

    // The administrator's role with position `pos` of group qtcz set to `on`.
    static void setQtcz(int pos, bool on)
    {
        QString r = val("select qtcz from jxc_role where r_sn='100001'");
        while (r.size() < pos)
            r += QLatin1Char('1');
        r[pos - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
        execSql("update jxc_role set qtcz=? where r_sn='100001'", {r});
    }

    struct Kind {
        const char* name;
        std::function<doc::DocWindow*()> make;
        bool adds; // the panel has an add button at all
    };
    static std::vector<Kind> kinds()
    {
        return {{"sale", [] { return new TF_Spxs; }, true},
                {"order", [] { return new TF_Spdd; }, true},
                {"return", [] { return new TF_Xsth; }, false}};
    }

    // The number a formatted cell shows, without its symbol and grouping.
    static double shownNumber(QString text) { return textNum(text.remove(QRegularExpression("[^0-9.\\-]"))); }

    ModalHandler m_old;
};

} // namespace

TEST_F(SalesWindowRulesTest, CustomerPanelButtonsFollowTheCustomerRight)
{
    struct Rights {
        bool suppliers, customers; // qtcz 2, qtcz 3
    };
    for (const Kind& k : kinds())
        for (const Rights r : {Rights{true, false}, Rights{false, true}}) {
            setQtcz(2, r.suppliers);
            setQtcz(3, r.customers);
            std::unique_ptr<doc::DocWindow> w(k.make());
            w->show();
            auto* add = w->findChild<QPushButton*>("btnGhsAdd");
            auto* modi = w->findChild<QPushButton*>("btnGhsModi");
            EXPECT_EQ(add->isVisibleTo(w->RzPanelGhs), r.customers && k.adds) << k.name << r.customers;
            EXPECT_EQ(modi->isVisibleTo(w->RzPanelGhs), r.customers) << k.name << r.customers;
        }
}

// On every sales window the customer panel's 修改 edits the customer
// selected in the panel, not the shared list's current one.
TEST_F(SalesWindowRulesTest, ModifyingACustomerEditsTheOneSelectedInThePanel)
{
    addCustomer("200002", "乙客户");
    QString edited;
    registerForm("TF_Khgl_Modi", [&](QWidget* p) {
        edited = Q_Khxx.text("kh_sn");
        return new QDialog(p);
    }, false);
    for (const Kind& k : kinds()) {
        std::unique_ptr<doc::DocWindow> w(k.make());
        w->show();
        openKhList(QStringLiteral("0"));
        ASSERT_TRUE(Q_Khxx.locate("kh_sn", "200001")) << k.name;
        auto* tkh = w->findChild<QLineEdit*>("tkh");
        tkh->clear();
        QTest::keyClicks(tkh, "200002");
        auto* kh = w->findChild<Grid*>("cxGridGhsView");
        ASSERT_EQ(kh->rowCount(), 1) << k.name;
        kh->setCurrentRow(0);
        edited.clear();
        w->findChild<QPushButton*>("btnGhsModi")->click();
        EXPECT_EQ(edited, "200002") << k.name;
    }
}

TEST_F(SalesWindowRulesTest, WarehouseHeldWhileTheEntryHasLines)
{
    for (const Kind& k : kinds()) {
        std::unique_ptr<doc::DocWindow> w(k.make());
        w->show();
        w->comCk->setCurrentIndex(w->comCk->findText("二号仓"));
        auto* tkh = w->findChild<QLineEdit*>("tkh");
        if (QString(k.name) == "return") {
            // A return takes back what 甲客户 bought.
            Head h{"XS" + velko::today().addDays(-1).toString("yyMMdd") + "00001", yesterday() + " 09:00"};
            h.party = "200001";
            h.ckSn = "300001";
            h.uSn = "400001";
            writeSpxs(h, {{"G1", 5, 9, 6}});
            postSpxs(h.djh);
            tkh->clear();
            QTest::keyClicks(tkh, "200001");
            auto* kh = w->findChild<Grid*>("cxGridGhsView");
            kh->setCurrentRow(0);
            QTest::mouseClick(w->findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
        }
        ASSERT_TRUE(w->comCk->isEnabled()) << k.name;
        QTest::keyClicks(w->tSptm, "6900000000011");
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        ASSERT_EQ(w->cxGridView->rowCount(), 1) << k.name << m_prompt.lastText().toStdString();
        EXPECT_FALSE(w->comCk->isEnabled()) << k.name;
        if (QString(k.name) == "return")
            EXPECT_FALSE(tkh->isEnabled());
        // The last line deleted frees them again.
        m_prompt.answerYes();
        QTest::mouseClick(w->btnDel, Qt::LeftButton);
        ASSERT_EQ(w->cxGridView->rowCount(), 0) << k.name;
        EXPECT_TRUE(w->comCk->isEnabled()) << k.name;
        EXPECT_TRUE(tkh->isEnabled()) << k.name;
    }
}

TEST_F(SalesWindowRulesTest, OrderNumberColumnFollowsTheSalesOrderParameter)
{
    struct Case {
        int cs007, cs008;
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}}) {
        setXtcs("cs_cs007", c.cs007);
        setXtcs("cs_cs008", c.cs008);
        TF_Spxs w;
        w.show();
        w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
        QTest::keyClicks(w.tSptm, "6900000000011");
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        ASSERT_EQ(w.cxGridView->rowCount(), 1);
        EXPECT_EQ(w.cxGridView->isColumnVisible("gl_djh2"), c.cs008 == 1) << c.cs007 << c.cs008;
        m_prompt.answerYes();
        QTest::mouseClick(w.btnDel, Qt::LeftButton);
    }
}

TEST_F(SalesWindowRulesTest, OperatorWithoutPriceRightsSeesNoPriceOnThePendingAndQueryTabs)
{
    setXtcs("cs_hs", 1);
    setXtcs("cs_jhzk", 1);
    const QStringList numbers = pendingSales("G1", 2, 2);
    // One of them approved, for the query tab.
    {
        doc::DocEntry e(spxsKind());
        m_prompt.answerYes();
        ASSERT_TRUE(e.checkDj(numbers.at(1)));
    }
    const QStringList never = {"ls_dj",  "ls_taxdj", "ls_je",  "ls_taxje", "ls_zje", "dj",     "ls_yfje", "ls_sfje",
                               "wfje",   "yfje",     "sfje",   "yhje",     "gl_dj",  "gl_je",  "gl_zje",  "gl_taxdj",
                               "gl_taxje", "je",     "taxje",  "zje",      "ls_zcb", "gl_zcb", "gl_cbj",  "ls_cbj",
                               "ml",     "mll",      "gl_lr",  "ls_yhje",  "ls_tax", "ls_dzl"};
    auto shownOf = [&never](Grid* g) {
        QStringList shown;
        for (const QString& f : g->visibleFields())
            if (never.contains(f, Qt::CaseInsensitive))
                shown << f;
        return shown.join(',').toStdString();
    };
    for (bool rights : {true, false}) {
        gCanSeeSj = gCanSeeCbj = rights;
        TF_Spxs w;
        w.show();
        w.cxPage->setCurrentIndex(1);
        doc::PendingTab& p = *w.pendingTab;
        ASSERT_EQ(p.cxGrid2View->rowCount(), 1);
        ASSERT_EQ(p.cxGrid3View->rowCount(), 1);
        w.cxPage->setCurrentIndex(2);
        doc::QueryTab& q = *w.queryTab;
        std::vector<Grid*> grids{p.cxGrid2View, p.cxGrid3View};
        for (auto v : {doc::QueryTab::View::Djb, doc::QueryTab::View::Hzb, doc::QueryTab::View::Mxb}) {
            q.setView(v);
            q.btnSearch3Click();
            ASSERT_GT(q.currentGrid()->rowCount(), 0);
            grids.push_back(q.currentGrid());
        }
        q.setView(doc::QueryTab::View::Djb);
        q.btnSearch3Click();
        grids.push_back(q.cxGrid11View);
        q.setView(doc::QueryTab::View::Hzb);
        q.btnSearch3Click();
        grids.push_back(q.cxGrid22View);
        for (Grid* g : grids) {
            if (rights)
                EXPECT_FALSE(shownOf(g).empty()) << g->objectName().toStdString();
            else
                EXPECT_EQ(shownOf(g), "") << g->objectName().toStdString();
        }
    }
}

// The sale window's query tab: profit on the document table, cost and
// total cost on its lines, profit, margin rate and the customer's contact
// on the detail table; all of it for the cost right only.
TEST_F(SalesWindowRulesTest, QueryTabShowsMarginsToTheCostRightOnly)
{
    execSql("update jxc_khxx set kh_lxr='王五',kh_tele='0571-1234',kh_address='西湖路1号' where kh_sn='200001'");
    // 2 G1 at 9 (cost 6) and 1 G2 at 4 (cost 3), approved.
    setXtcs("cs_shdj", 1);
    auto e = newEntry();
    for (const auto& [g, q, p] : {std::tuple{"G1", 2.0, 9.0}, std::tuple{"G2", 1.0, 4.0}}) {
        doc::LineEditor ed(spxsKind());
        ed.load(doc::EditorMode::New, g, 0, e.get());
        ed.setPrice(p);
        ed.setQuantity(q);
        ASSERT_TRUE(ed.ok(e.get()).isEmpty());
    }
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString djh = e->savedNumber();
    ASSERT_EQ(val("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), "1");

    for (bool cost : {true, false}) {
        SCOPED_TRACE(cost);
        gCanSeeCbj = cost;
        TF_Spxs w;
        w.show();
        w.cxPage->setCurrentIndex(2);
        doc::QueryTab& q = *w.queryTab;
        q.setView(doc::QueryTab::View::Djb);
        q.btnSearch3Click();
        ASSERT_EQ(q.docs().rowCount(), 1);
        // 18 + 4 sold at a cost of 12 + 3.
        EXPECT_DOUBLE_EQ(q.docs().number("ls_lr"), 7);
        EXPECT_EQ(q.cxGrid1View->isColumnVisible("ls_lr"), cost);
        EXPECT_EQ(q.cxGrid1View->caption("ls_lr"), "毛利");
        ASSERT_EQ(q.docLines().rowCount(), 2);
        for (const char* f : {"gl_cbj", "gl_zcb"})
            EXPECT_EQ(q.cxGrid11View->isColumnVisible(f), cost) << f;
        EXPECT_TRUE(q.cxGrid11View->isColumnVisible("gl_dj"));

        q.setView(doc::QueryTab::View::Mxb);
        q.btnSearch3Click();
        DataSet& d = q.detail();
        ASSERT_EQ(d.rowCount(), 2);
        ASSERT_TRUE(d.locate("g_sn", "G1"));
        EXPECT_DOUBLE_EQ(d.number("gl_zcb"), 12);
        EXPECT_DOUBLE_EQ(d.number("lr"), 6);
        EXPECT_NEAR(d.number("lrl"), 600.0 / 18, 1e-9);
        ASSERT_TRUE(d.locate("g_sn", "G2"));
        EXPECT_DOUBLE_EQ(d.number("lr"), 1);
        EXPECT_NEAR(d.number("lrl"), 25, 1e-9);
        EXPECT_EQ(d.text("kh_lxr"), "王五");
        EXPECT_EQ(d.text("kh_tele"), "0571-1234");
        EXPECT_EQ(d.text("kh_address"), "西湖路1号");
        for (const char* f : {"lr", "lrl", "gl_cbj", "gl_zcb"})
            EXPECT_EQ(q.cxGrid35View->isColumnVisible(f), cost) << f;
        for (const char* f : {"kh_lxr", "kh_tele", "kh_address"})
            EXPECT_TRUE(q.cxGrid35View->isColumnVisible(f)) << f;
        EXPECT_EQ(q.cxGrid35View->caption("lrl"), "毛利率");
        EXPECT_EQ(q.cxGrid35View->caption("kh_lxr"), "客户联系人");
    }
}

// Without "销售时允许修改销售单价" a sale's price is typed nowhere: not in
// the entry or pending grids (the cell refuses the text) nor in the editor.
TEST_F(SalesWindowRulesTest, SalesPriceTypedOnlyWithThePriceParameter)
{
    for (int xgdj : {1, 0}) {
        SCOPED_TRACE(xgdj);
        setXtcs("cs_xgdj", xgdj);
        const QString djh = pendingSales("G1", 2, 1).value(0);
        TF_Spxs w;
        w.show();
        w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
        QTest::keyClicks(w.tSptm, "6900000000011");
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        ASSERT_EQ(w.cxGridView->rowCount(), 1);
        Grid* g = w.cxGridView;
        EXPECT_EQ(g->isColumnEditable("ls_dj"), xgdj == 1);
        EXPECT_EQ(g->isColumnEditable("ls_taxdj"), xgdj == 1);
        EXPECT_TRUE(g->isColumnEditable("ls_sl"));
        QAbstractItemModel* m = g->model();
        const QString price = "select ls_dj from jxc_lsxssp where gl_djh=?";
        const double before = num(price, {w.entry().djh()});
        ASSERT_NE(before, 7);
        EXPECT_EQ(m->setData(m->index(0, g->sourceColumn("ls_dj")), "7"), xgdj == 1);
        EXPECT_DOUBLE_EQ(num(price, {w.entry().djh()}), xgdj ? 7 : before);
        m_prompt.answerYes();
        QTest::mouseClick(w.btnDel, Qt::LeftButton);

        w.cxPage->setCurrentIndex(1);
        ASSERT_EQ(w.pendingTab->currentDjh(), djh);
        EXPECT_EQ(w.pendingTab->cxGrid3View->isColumnEditable("ls_dj"), xgdj == 1);
        EXPECT_TRUE(w.pendingTab->cxGrid3View->isColumnEditable("ls_sl"));
        execSql("delete from jxc_lsxssp where gl_djh=?", {djh});
        execSql("delete from jxc_lsxsd where gl_djh=?", {djh});
    }
}

// A sales return printed before it is saved: the customer's balance before
// it and after it (what is owed less the goods returned) from the window.
TEST_F(SalesWindowRulesTest, UnsavedReturnPrintsTheCustomersBalanceBeforeAndAfter)
{
    report::installReportTemplates();
    execSql("insert into jxc_ysyfk (k_type,k_ghskh,k_ljje,k_rq) values ('kh','200001',50,?)", {yesterday()});
    auto e = newEntry(xsthKind());
    doc::LineValues v;
    v.gSn = "G1";
    v.sl = v.zsl = 3;
    v.dj = v.taxdj = 9;
    v.je = v.zje = 27;
    v.dwName = "个";
    e->insertLine(v);
    e->openGridViewData();
    e->updateBottomJe();
    ASSERT_DOUBLE_EQ(e->header.due, 27);
    e->header.paid = 0;
    report::Report r;
    DataSetReportData lines(Q_GoodsPrin);
    doc::prepareEntryPrint(r, lines, *e);
    EXPECT_EQ(r.variable("khqk"), "50");
    EXPECT_EQ(r.variable("ljqkje"), "23"); // 50 owed, 27 of goods back
    EXPECT_EQ(r.variable("khName"), "甲客户");
    EXPECT_EQ(r.variable("ckName"), "二号仓");
    EXPECT_EQ(r.variable("yf"), "贰拾柒元整");
    Q_GoodsPrin.close();
}

// The customer panel answers the keys of the edit typed in: the arrows move
// through the list and Enter picks, as F5 does.
TEST_F(SalesWindowRulesTest, CustomerPanelPicksWithTheArrowsAndEnter)
{
    addCustomer("200002", "甲乙客户");
    TF_Spxs w;
    w.show();
    auto* tkh = w.findChild<QLineEdit*>("tkh");
    tkh->clear();
    QTest::keyClicks(tkh, "20000");
    ASSERT_TRUE(w.RzPanelGhs->isVisible());
    auto* kh = w.findChild<Grid*>("cxGridGhsView");
    const int rows = kh->rowCount();
    ASSERT_GE(rows, 2);
    kh->setCurrentRow(0);
    QTest::keyClick(tkh, Qt::Key_Down);
    EXPECT_EQ(kh->currentRow(), 1);
    QTest::keyClick(tkh, Qt::Key_PageDown); // stops on the last
    EXPECT_EQ(kh->currentRow(), rows - 1);
    QTest::keyClick(tkh, Qt::Key_PageUp);
    EXPECT_EQ(kh->currentRow(), 0);
    QTest::keyClick(tkh, Qt::Key_Down);
    const QString expected = kh->cellText(1, "kh_name");
    const QString code = kh->cellText(1, "kh_sn");
    QTest::keyClick(tkh, Qt::Key_Return);
    EXPECT_FALSE(w.RzPanelGhs->isVisible());
    EXPECT_EQ(tkh->text(), expected);
    EXPECT_EQ(gKhSn, code);
}

// The sale's retail price and discounted price in its entry grid, and the
// cost, retail price and total cost of its pending lines; the retail price
// only with cs_lsj, the discounted price only with cs_jhzk, cost only by the
// cost right.
TEST_F(SalesWindowRulesTest, SaleGridsShowRetailDiscountedPriceAndCostByTheirParameters)
{
    pendingSales("G1", 2, 1);
    struct Case {
        int lsj, jhzk;
        bool cost;
    };
    for (const Case c : {Case{1, 1, true}, Case{0, 0, true}, Case{1, 1, false}}) {
        setXtcs("cs_lsj", c.lsj);
        setXtcs("cs_jhzk", c.jhzk);
        gCanSeeCbj = c.cost;
        TF_Spxs w;
        w.show();
        w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
        QTest::keyClicks(w.tSptm, "6900000000011");
        QTest::keyClick(w.tSptm, Qt::Key_Return);
        ASSERT_EQ(w.cxGridView->rowCount(), 1);
        const QStringList entry = w.cxGridView->visibleFields();
        const std::string at = QString("lsj %1 jhzk %2 cost %3").arg(c.lsj).arg(c.jhzk).arg(c.cost).toStdString();
        EXPECT_EQ(entry.contains("ls_lsj"), c.lsj == 1) << at;
        EXPECT_EQ(entry.contains("dj"), c.jhzk == 1) << at;
        if (c.lsj) {
            // Before the price, at the goods' retail price.
            EXPECT_EQ(entry.indexOf("ls_lsj") + 1, entry.indexOf("ls_dj")) << at;
            EXPECT_EQ(w.cxGridView->caption("ls_lsj"), "零售价");
            EXPECT_DOUBLE_EQ(shownNumber(w.cxGridView->cellText(0, "ls_lsj")), 12) << at;
        }
        if (c.jhzk) {
            // 折后价 of the goods' price of 10 at discount 0.9.
            execSql("update jxc_lsxssp set ls_dzl=0.9 where gl_djh=?", {w.entry().djh()});
            w.openGridViewData();
            EXPECT_DOUBLE_EQ(shownNumber(w.cxGridView->cellText(0, "dj")), 9) << at;
        }
        w.entry().discardLines();
        w.cxPage->setCurrentIndex(1);
        doc::PendingTab& p = *w.pendingTab;
        ASSERT_EQ(p.cxGrid3View->rowCount(), 1);
        const QStringList pending = p.cxGrid3View->visibleFields();
        EXPECT_EQ(pending.contains("ls_cbj"), c.cost) << at;
        EXPECT_EQ(pending.contains("ls_zcb"), c.cost) << at;
        EXPECT_EQ(pending.contains("ls_lsj"), c.lsj == 1) << at;
        if (c.cost) {
            EXPECT_EQ(p.cxGrid3View->caption("ls_zcb"), "总成本");
            EXPECT_DOUBLE_EQ(shownNumber(p.cxGrid3View->cellText(0, "ls_zcb")), 12) << at; // 2 at cost 6
        }
    }
}

// cs_cs014 shows the sale's date with its time; the order and the return
// keep the date alone; a sale saved so is dated by its day as always.
TEST_F(SalesWindowRulesTest, SaleDateShowsTheTimeWithCs014)
{
    for (int on : {1, 0}) {
        setXtcs("cs_cs014", on);
        for (const Kind& k : kinds()) {
            std::unique_ptr<doc::DocWindow> w(k.make());
            w->show();
            const bool timed = on && QString(k.name) == "sale";
            EXPECT_EQ(w->dateCg->displayFormat(), timed ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd") << k.name << on;
            EXPECT_EQ(w->dateCg->text().left(10), velko::today().toString("yyyy-MM-dd")) << k.name << on;
            if (timed)
                EXPECT_EQ(w->dateCg->text().mid(11, 5), velko::now().toString("HH:mm")) << k.name;
        }
    }
    // Saved with the time shown: the head carries the day of the edit.
    setXtcs("cs_cs014", 1);
    TF_Spxs w;
    w.show();
    w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
    QTest::keyClicks(w.tSptm, "6900000000011");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    w.readHeader();
    m_prompt.answerYes();
    ASSERT_TRUE(w.entry().save());
    EXPECT_EQ(val("select ls_xsrq from jxc_lsxsd where gl_djh=?", {w.entry().savedNumber()}).left(10),
              velko::today().toString("yyyy-MM-dd"));
}
