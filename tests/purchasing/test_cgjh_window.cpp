// The receipt window, its picker and its line editor driven through their
// real widgets (offscreen), along the main path.
#include "receiptfixture.h"

#include "core/navigation.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "docframe/doctabs.h"
#include "purchasing/cgjh.h"
#include "purchasing/register.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRegularExpression>
#include <QTest>
#include <tuple>

using namespace velko;
using namespace velko::test;

namespace {

class ReceiptWindowTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        clearFormRegistry();
        registerPurchasingForms();
        m_old = setModalHandler([this](QDialog& d) { return onModal(d); });
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        ReceiptTest::TearDown();
    }

    // Fills and closes the dialogs the window opens.
    int onModal(QDialog& d)
    {
        d.show(); // activation
        opened << d.objectName() + ":" + d.windowTitle();
        if (d.windowTitle() == "增加商品(采购进货)") {
            auto* grid = d.findChild<Grid*>("goodsGrid");
            auto* key = d.findChild<QLineEdit*>("tkey");
            QTest::keyClicks(key, "G3");
            EXPECT_EQ(grid->rowCount(), 1);
            grid->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("btnSele"), Qt::LeftButton); // opens the editor
            auto* staged = d.findChild<Grid*>("cxGrid1View");
            EXPECT_EQ(staged->rowCount(), 1);
            // Only the listed columns of the staging row, none of its keys or bookkeeping.
            const QStringList listed{"g_name", "dw_name", "gg_name", "color_name", "ts_dj", "ts_sl",
                                     "ts_tax", "ts_taxdj", "ts_dzl", "g_sj", "ts_zje"};
            for (const QString& f : staged->visibleFields())
                EXPECT_TRUE(listed.contains(f)) << f.toStdString();
            EXPECT_TRUE(staged->visibleFields().contains("ts_sl"));
            // By the same parameters as the document's lines: no tax, discount or colours in this book.
            for (const char* f : {"ts_tax", "ts_taxdj", "ts_dzl", "g_sj", "color_name"})
                EXPECT_FALSE(staged->isColumnVisible(f)) << f;
            EXPECT_EQ(staged->caption("ts_dj"), "进价");
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        } else if (d.windowTitle() == "商品信息(采购进货)") {
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "4");
            EXPECT_EQ(d.findChild<QLineEdit*>("tzje")->text(), "10"); // 4 * 2.5
            // The tax and discount rows are shown or hidden whole: edit, caption and hint alike.
            const QList<QPair<QString, QString>> rowsOf = {{"税率：", "ttax"}, {"%", "ttax"},
                                                           {"含税单价：", "ttaxdj"}, {"打折率：", "tdzl"},
                                                           {"1为不打折,0.8为打8折", "tdzl"}};
            for (const auto& [caption, edit] : rowsOf) {
                const QLabel* l = nullptr;
                for (const QLabel* x : d.findChildren<QLabel*>())
                    if (x->text() == caption)
                        l = x;
                if (!l) {
                    ADD_FAILURE() << "no caption " << caption.toStdString();
                    continue;
                }
                EXPECT_EQ(l->isVisible(), d.findChild<QLineEdit*>(edit)->isVisible()) << caption.toStdString();
                if (!l->isVisible())
                    ++hiddenEditorCaptions;
            }
            // A goods never bought shows a latest price of 0, not an empty amount.
            EXPECT_FALSE(d.findChild<QLabel*>("gscjj")->text().contains(QRegularExpression("^\\D*元$")))
                << d.findChild<QLabel*>("gscjj")->text().toStdString();
            QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        }
        d.hide();
        return QDialog::Accepted;
    }

    ModalHandler m_old;
    QStringList opened;
    int hiddenEditorCaptions = 0;
};

} // namespace

TEST_F(ReceiptWindowTest, PickerBarcodeAndSaveThroughTheWidgets)
{
    TF_Cgjh w;
    w.show();
    const QString djh = w.jsn->text();
    EXPECT_EQ(djh, "CJ" + velko::today().toString("yyMMdd") + "10001");
    // Empty, its columns are as wide as their captions, not as the field names.
    const QFontMetrics fm = w.cxGridView->view()->horizontalHeader()->fontMetrics();
    for (const QString& f : w.cxGridView->visibleFields())
        EXPECT_GE(w.cxGridView->columnWidth(f), fm.horizontalAdvance(w.cxGridView->caption(f))) << f.toStdString();
    EXPECT_FALSE(w.btnModi->isVisible());

    // Barcode panel: scan G2.
    QTest::keyClicks(w.tSptm, "6901234567892");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_TRUE(w.tSptm->text().isEmpty());
    EXPECT_TRUE(w.btnModi->isVisible());

    // Picker with the line editor: G3 at quantity 4; no tax, discount or colours in this book.
    setXtcs("cs_hs", 0);
    setXtcs("cs_jhzk", 0);
    setXtcs("cs_cs026", 0);
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"TF_Cgjh_Add:增加商品(采购进货)", ":商品信息(采购进货)"}));
    EXPECT_GE(hiddenEditorCaptions, 3); // 税率, %, 含税单价
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.tyfje->text(), "￥15.00");

    // A quantity typed into the grid: a text that is no number is refused.
    QAbstractItemModel* m = w.cxGridView->view()->model();
    const int slCol = w.cxGridView->sourceColumn("jh_sl");
    ASSERT_GE(slCol, 0);
    EXPECT_FALSE(m->setData(m->index(0, slCol), "x"));
    EXPECT_TRUE(m->setData(m->index(0, slCol), "3"));
    EXPECT_EQ(w.tyfje->text(), "￥25.00");

    // Save (pending, cs_shdj off).
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_status"), "0");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {djh}), "2");
    EXPECT_NE(w.jsn->text(), djh);
    EXPECT_EQ(w.cxGridView->rowCount(), 0);

    // Pending tab: approve all.
    w.cxPage->setCurrentIndex(1);
    EXPECT_EQ(w.pendingTab->cxGrid2View->rowCount(), 1);
    m_prompt.answerYes();
    QTest::mouseClick(w.pendingTab->btn_Check, Qt::LeftButton);
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_status"), "1");
    EXPECT_EQ(w.pendingTab->cxGrid2View->rowCount(), 0);
    w.cxPage->setCurrentIndex(2);
    EXPECT_EQ(w.queryTab->cxGrid1View->rowCount(), 1);
}

TEST_F(ReceiptWindowTest, TypedSupplierMustBePickedAndClosingAsks)
{
    TF_Cgjh w;
    w.show();
    QTest::keyClicks(w.tSptm, "6901234567892");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    w.tghs->clear();
    QTest::keyClicks(w.tghs, "200001");
    EXPECT_TRUE(w.RzPanelGhs->isVisible());
    // Typed but not picked: refused.
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "请选择供货商！");
    // Picked from the panel: saved under that supplier.
    w.cxGridGhsView->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>("btnGhsOK"), Qt::LeftButton);
    EXPECT_EQ(w.tghs->text(), "甲供货商");
    EXPECT_FALSE(w.RzPanelGhs->isVisible());
    const QString djh = w.jsn->text();

    // Closing with lines: No to the save question keeps the window open.
    m_prompt.answer(Answer::Yes);
    m_prompt.answerNo();
    EXPECT_FALSE(w.close());
    m_prompt.answer(Answer::Yes);
    m_prompt.answerYes();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(headValue(cgjhKind(), djh, "ghs_sn"), "200001");
}

// The supplier panel keeps its last search selected, so what is typed at the
// next opening replaces it instead of adding to it.
TEST_F(ReceiptWindowTest, TheSupplierPanelReopensWithItsLastSearchSelected)
{
    addSupplier("200002", "乙供货商");
    TF_Cgjh w;
    w.show();
    auto* pick = [&] {
        QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
        return w.tkey;
    }();
    QTest::keyClicks(pick, "200001");
    ASSERT_EQ(w.cxGridGhsView->rowCount(), 1);
    QTest::keyClick(w.tkey, Qt::Key_Return);
    EXPECT_EQ(w.tghs->text(), "甲供货商");

    for (const auto& [how, typed, picked] : {std::tuple{"the button", "200002", "乙供货商"}, std::tuple{"F2", "200001", "甲供货商"}}) {
        SCOPED_TRACE(how);
        const QString last = w.tkey->text();
        QTest::mouseClick(w.btnSeleGhs, Qt::LeftButton);
        if (QString::fromLatin1(how) == "F2") {
            w.tkey->deselect();
            QTest::keyClick(&w, Qt::Key_F2);
        }
        EXPECT_EQ(w.tkey->selectedText(), last);
        QTest::keyClicks(w.tkey, QString::fromUtf8(typed));
        EXPECT_EQ(w.tkey->text(), QString::fromUtf8(typed));
        ASSERT_EQ(w.cxGridGhsView->rowCount(), 1);
        QTest::keyClick(w.tkey, Qt::Key_Return);
        EXPECT_EQ(w.tghs->text(), QString::fromUtf8(picked));
    }
}

// Without the cost right a clerk sees no amounts, and no settlement of them.
TEST_F(ReceiptWindowTest, TheSettlementGoesWithTheAmountsItSettles)
{
    for (const bool cost : {true, false}) {
        SCOPED_TRACE(cost);
        gCanSeeCbj = cost;
        TF_Cgjh w;
        w.show();
        EXPECT_EQ(w.tsfje->isVisible(), cost);
        EXPECT_EQ(w.comJsfs->isVisible(), cost);
    }
    gCanSeeCbj = true;
}

// The employee-picker button: readable with its hint, shown while the
// employee or the settlement combo has the focus and hidden on the note.
TEST_F(ReceiptWindowTest, EmployeePickerButtonShowsWhileTheEmployeeComboHasTheFocus)
{
    TF_Cgjh w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* btnUser = w.findChild<QPushButton*>("btnUser");
    ASSERT_NE(btnUser, nullptr);
    EXPECT_EQ(btnUser->text(), "...");
    EXPECT_EQ(btnUser->toolTip(), "选择经办人");
    EXPECT_GE(btnUser->width(), btnUser->fontMetrics().horizontalAdvance(btnUser->text()) + 8);
    EXPECT_FALSE(btnUser->isVisible());
    for (const char* owner : {"comUser", "comJsfs"}) {
        w.findChild<QComboBox*>(owner)->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(btnUser->isVisible()) << owner;
        w.findChild<QLineEdit*>("tnote")->setFocus();
        QCoreApplication::processEvents();
        EXPECT_FALSE(btnUser->isVisible()) << owner;
    }
}

TEST_F(ReceiptWindowTest, TheMainWindowsButtonOpensTheReceipt)
{
    int shown = 0;
    setModalHandler([&](QDialog& d) {
        if (d.objectName() == "TF_Cgjh")
            ++shown;
        return QDialog::Rejected;
    });
    EXPECT_TRUE(runNavButton("btn_Menu1_Btn1"));
    EXPECT_EQ(shown, 1);
}
