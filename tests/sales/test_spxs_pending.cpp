// The sale's pending tab driven through its real widgets (offscreen): goods
// added to and edited on a pending sale at that sale's warehouse, customer,
// date and discount; approve all skipping the sale short of stock; the
// totals rule of a changed pending sale; the hold flag and the header change.
#include "salefixture.h"

#include "core/navigation.h"
#include "docframe/doclists.h"
#include "docframe/pendingtab.h"
#include "docframe/lineeditor.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "sales/register.h"
#include "sales/spxs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace velko;
using namespace velko::test;
using doc::EditorMode;
using doc::LineEditor;

namespace {

class SalePendingTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        clearFormRegistry();
        registerSalesForms();
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            opened << d.objectName();
            if (auto it = steps.find(d.objectName()); it != steps.end() && !it->second.empty()) {
                auto step = it->second.front();
                it->second.erase(it->second.begin());
                step(d);
            }
            d.hide();
            return int(QDialog::Accepted);
        });
        // A second warehouse holds G1 at another cost.
        addWarehouse("300002", "三号仓");
        Head h;
        h.djh = "CJ" + velko::today().addDays(-1).toString("yyMMdd") + "10002";
        h.date = yesterday() + " 09:00";
        h.party = "500001";
        h.ckSn = "300002";
        h.uSn = "400001";
        writeCgjh(h, {{"G1", 3, 8}});
        postCgjh(h.djh);
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        SaleTest::TearDown();
    }

    // A pending sale of one G1 to 甲客户 from 三号仓 with a document discount.
    QString pendingSale(double dzl)
    {
        auto e = newEntry();
        e->header.ckSn = "300002";
        e->header.ckName = "三号仓";
        applyDocDiscount(*e, dzl);
        EXPECT_EQ(e->addByBarcode("6900000000011", false), doc::BarcodeResult::Added);
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        return e->savedNumber();
    }

    TF_Spxs& window()
    {
        m_window = std::make_unique<TF_Spxs>();
        m_window->show();
        return *m_window;
    }

    static void type(QDialog& d, const char* edit, const QString& text)
    {
        auto* e = d.findChild<QLineEdit*>(edit);
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    ModalHandler m_old;
    QStringList opened;
    std::map<QString, std::vector<std::function<void(QDialog&)>>> steps;
    std::unique_ptr<TF_Spxs> m_window;
};

} // namespace

TEST_F(SalePendingTest, GoodsAddedAndEditedAtThePendingSalesWarehouseCustomerAndDiscount)
{
    const QString djh = pendingSale(0.9);
    TF_Spxs& w = window();
    // The entry stands on the default customer and the first warehouse.
    const QString entryCustomer = gKhSn;
    ASSERT_NE(entryCustomer, "200001");
    w.cxPage->setCurrentIndex(1);
    doc::PendingTab& p = *w.pendingTab;
    ASSERT_EQ(p.cxGrid2View->rowCount(), 1);
    ASSERT_EQ(p.currentDjh(), djh);

    // 新增商品: the picker stages G1 through the editor, which opens at the
    // sale's customer price and discount and shows the sale's warehouse stock.
    steps["TF_Spxs_Add"].push_back([&](QDialog& d) {
        QTest::keyClicks(d.findChild<QLineEdit*>("tkey"), "G1");
        auto* grid = d.findChild<Grid*>("goodsGrid");
        ASSERT_EQ(grid->rowCount(), 1);
        grid->setCurrentRow(0);
        m_prompt.answerYes(); // already on the sale: add it again
        QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton);
        QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    steps["TF_Spxs_Sele"].push_back([&](QDialog& d) {
        EXPECT_EQ(gKhSn, "200001");
        EXPECT_EQ(d.findChild<QLineEdit*>("tgsj")->text(), "9");
        EXPECT_EQ(d.findChild<QLineEdit*>("tdzl")->text(), "0.9");
        EXPECT_EQ(d.findChild<QLabel*>("gkc")->text(), "3");
        type(d, "tsl", "2");
        QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(p.btnAdd, Qt::LeftButton);
    EXPECT_EQ(gKhSn, entryCustomer);
    const qint64 added = qint64(num("select max(id) from jxc_lsxssp where gl_djh=?", {djh}));
    EXPECT_DOUBLE_EQ(num("select ls_dj from jxc_lsxssp where id=?", {added}), 9);
    EXPECT_DOUBLE_EQ(num("select ls_dzl from jxc_lsxssp where id=?", {added}), 0.9);
    EXPECT_DOUBLE_EQ(num("select ls_sl from jxc_lsxssp where id=?", {added}), 2);
    // Cost of the sale's warehouse (8), not of the entry's (6).
    EXPECT_DOUBLE_EQ(num("select ls_cbj2 from jxc_lsxssp where id=?", {added}), 8);
    EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where id=?", {added}), 16);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {djh}), 24.3); // 9 x 0.9 x (1 + 2)
    ASSERT_EQ(p.cxGrid3View->rowCount(), 2);

    // 修改商品: the stock compared is the sale's warehouse's; the cost stays its own.
    steps["TF_Spxs_Sele"].push_back([&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>("tsl")->text(), "2");
        type(d, "tsl", "4");
        QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), "库存数量小于销售数量，不能出库！");
        type(d, "tsl", "3");
        QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    p.cxGrid3View->setCurrentRow(1);
    QTest::mouseClick(p.btnTab2Modi, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(num("select ls_sl from jxc_lsxssp where id=?", {added}), 3);
    EXPECT_DOUBLE_EQ(num("select ls_cbj2 from jxc_lsxssp where id=?", {added}), 8);
    EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where id=?", {added}), 24);
    EXPECT_DOUBLE_EQ(num("select ls_dzl from jxc_lsxssp where id=?", {added}), 0.9);
    EXPECT_NEAR(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {djh}), 32.4, 1e-9);
    EXPECT_EQ(gKhSn, entryCustomer);
}

TEST_F(SalePendingTest, ApproveAllSkipsTheSaleShortOfStockAndSaysSoOnce)
{
    // Three pending sales of G3 (5 in stock): 2, 2 and 2.
    pendingSales("G3", 2, 3);
    TF_Spxs& w = window();
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 3);
    m_prompt.clear();
    m_prompt.answerYes();
    QTest::mouseClick(w.pendingTab->btn_Check, Qt::LeftButton);
    EXPECT_EQ(m_prompt.texts().count("该单据中至少一种商品库存不足，\r\n\r\n“G3”：不能销售！"), 1);
    EXPECT_DOUBLE_EQ(stock("G3"), 1);
    EXPECT_EQ(num("select count(*) from jxc_lsxsd where ls_status=1"), 2);
    EXPECT_TRUE(m_prompt.lastText().startsWith("审核完成，共 3 个单据，\r\n\r\n审核 2 个单据。"))
        << m_prompt.lastText().toStdString();
    // The one left is still listed, alone.
    ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(num("select ls_status from jxc_lsxsd where gl_djh=?", {w.pendingTab->currentDjh()}), 0);
}

TEST_F(SalePendingTest, ChangedPendingSaleKeepsWhatWasReceivedOnlyWithTheParameter)
{
    struct Case {
        int jsfs;
        const char* xsje;
        double paidAfter; // the head had 5 received; the lines come to 27
    };
    const Case cases[] = {{1, "1", 5}, {1, "0", 27}, {0, "1", 27}};
    for (const Case& c : cases) {
        setXtcs("cs_xsje", c.xsje);
        const QString djh = pendingSale(1);
        execSql("update jxc_lsxsd set ls_jsfs=?,ls_sfje=5 where gl_djh=?", {c.jsfs, djh});
        execSql("update jxc_lsxssp set ls_sl=3,ls_zje=27 where gl_djh=?", {djh});
        doc::updateCheckShdjYfje(spxsKind(), djh);
        EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {djh}), 27) << c.jsfs << c.xsje;
        EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {djh}), c.paidAfter) << c.jsfs << c.xsje;
    }
}

TEST_F(SalePendingTest, HeldSalesAreNotListedAndTheHeaderChangeGetsTheNumber)
{
    const QString held = pendingSale(1);
    const QString listed = pendingSale(1);
    execSql("update jxc_lsxsd set ls_dhbz=1 where gl_djh=?", {held});
    QString mode, number;
    registerForm("TF_ModiDateXs", [](QWidget* p) {
        auto* d = new QDialog(p);
        d->setObjectName("TF_ModiDateXs");
        return d;
    }, false);
    steps["TF_ModiDateXs"].push_back([&](QDialog&) {
        mode = gModiDateMode;
        number = gModiDateDjh;
    });
    gCanModiDjrq = true;
    TF_Spxs& w = window();
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);
    EXPECT_EQ(w.pendingTab->currentDjh(), listed);
    QTest::mouseClick(w.pendingTab->btn_Date, Qt::LeftButton);
    EXPECT_EQ(number, listed);
    EXPECT_EQ(mode, "cgjh");
    EXPECT_TRUE(gModiDateDjh.isEmpty());
}

// A cell typed on the pending tab goes through the sale's own cell rules,
// as on the entry tab: the lowest discount, and the cost and shipped
// quantity that follow a quantity, so the approval posts the edited line.
TEST_F(SalePendingTest, CellsTypedOnThePendingTabFollowTheSalesCellRules)
{
    setXtcs("cs_zdzk", "0.8");
    // Two G1 at the customer's 9 from 二号仓, where G1 cost 6.
    const QString djh = pendingSales("G1", 2, 1).value(0);
    ASSERT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where gl_djh=?", {djh}), 12);
    TF_Spxs& w = window();
    w.cxPage->setCurrentIndex(1);
    doc::PendingTab& p = *w.pendingTab;
    ASSERT_EQ(p.currentDjh(), djh);
    ASSERT_EQ(p.cxGrid3View->rowCount(), 1);
    Grid* g = p.cxGrid3View;
    auto type = [g](const char* field, const QString& text) {
        QAbstractItemModel* m = g->model();
        return m->setData(m->index(0, g->sourceColumn(field)), text);
    };

    m_prompt.clear();
    EXPECT_TRUE(type("ls_dzl", "0.5"));
    EXPECT_TRUE(m_prompt.lastText().endsWith("已恢复到无折扣状态！")) << m_prompt.lastText().toStdString();
    EXPECT_DOUBLE_EQ(num("select ls_dzl from jxc_lsxssp where gl_djh=?", {djh}), 1);
    EXPECT_DOUBLE_EQ(num("select ls_zje from jxc_lsxssp where gl_djh=?", {djh}), 18);

    EXPECT_TRUE(type("ls_sl", "5"));
    EXPECT_DOUBLE_EQ(num("select ls_zje from jxc_lsxssp where gl_djh=?", {djh}), 45);
    EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where gl_djh=?", {djh}), 30);
    EXPECT_DOUBLE_EQ(num("select ls_cksl from jxc_lsxssp where gl_djh=?", {djh}), 5);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {djh}), 45);

    m_prompt.answerYes();
    p.btnRChkClick();
    ASSERT_EQ(val("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), "1") << m_prompt.lastText().toStdString();
    // 5 x 9 sold at a cost of 5 x 6.
    EXPECT_DOUBLE_EQ(num("select ls_lr from jxc_lsxsd where gl_djh=?", {djh}), 15);
    EXPECT_DOUBLE_EQ(num("select gl_zcb from jxc_goodslist where gl_djh=? and g_sn='G1'", {djh}), 30);
    EXPECT_DOUBLE_EQ(num("select gl_lr from jxc_goodslist where gl_djh=? and g_sn='G1'", {djh}), 15);
    EXPECT_DOUBLE_EQ(stock("G1"), 15);
}

// The tab still lists a sale another PC has approved or deleted since: its
// 删除单据 deletes nothing, logs nothing and says so, and a typed cell writes
// nothing and says so.
TEST_F(SalePendingTest, ATabLeftOpenOnASaleAnotherPcChangedSaysSoAndWritesNothing)
{
    for (const bool approvedMeanwhile : {true, false})
        for (const bool deleting : {true, false}) {
            SCOPED_TRACE(std::string(approvedMeanwhile ? "approved" : "deleted") + (deleting ? ", 删除单据" : ", cell"));
            const QString djh = pendingSales("G1", 2, 1).value(0);
            TF_Spxs& w = window();
            w.cxPage->setCurrentIndex(1);
            doc::PendingTab& p = *w.pendingTab;
            ASSERT_EQ(p.currentDjh(), djh);
            if (approvedMeanwhile)
                ASSERT_TRUE(newEntry()->checkDj(djh));
            else
                ASSERT_TRUE(doc::deletePendingDoc(spxsKind(), djh));
            const double logged = num("select count(*) from jxc_log");
            const auto books = [] {
                return queryRows("select gl_djh,ls_sl,ls_zje from jxc_lsxssp order by id") +
                       queryRows("select gl_djh,ls_status,ls_yfje from jxc_lsxsd order by id");
            };
            const QString before = books();
            m_prompt.clear();
            if (deleting) {
                m_prompt.answerYes();
                QTest::mouseClick(p.btn_Dele, Qt::LeftButton);
                EXPECT_TRUE(m_prompt.saw(doc::notPendingRefusal(djh, "删除"))) << m_prompt.lastText().toStdString();
            } else {
                Grid* g = p.cxGrid3View;
                ASSERT_EQ(g->rowCount(), 1);
                QAbstractItemModel* m = g->model();
                m->setData(m->index(0, g->sourceColumn("ls_sl")), "5");
                EXPECT_TRUE(m_prompt.lastText().startsWith("单据" + djh)) << m_prompt.lastText().toStdString();
            }
            EXPECT_EQ(num("select count(*) from jxc_log"), logged);
            EXPECT_EQ(books(), before);
        }
}
