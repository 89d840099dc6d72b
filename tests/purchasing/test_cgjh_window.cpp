// The receipt window, its picker and its line editor driven through their
// real widgets (offscreen), along the main path.
#include "receiptfixture.h"

#include "core/navigation.h"
#include "dockeys.h"
#include "docframe/pendingtab.h"
#include "docframe/querytab.h"
#include "platform/grid.h"
#include "platform/modal.h"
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

// Another copy of the login took the lines over while this one could not be
// seen running: the save writes nothing, says where the lines went and the
// window shows what is left.
TEST_F(ReceiptWindowTest, ASaveThatFindsItsLinesTakenShowsWhatIsLeft)
{
    TF_Cgjh w;
    w.show();
    QTest::keyClicks(w.tSptm, "6901234567892");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tyfje->text(), "￥5.00");
    execSql("update jxc_jhsp set a_key=?", {runningCopyKeyOnThisPc()});
    const QString n = val("select gl_djh from jxc_jhsp");

    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "本机与服务器失去联系的时间较长，本单此前录入的1行商品已由另一台电脑接手，"
                                   "列入该电脑正在录入、尚未保存的单据：" + n + "。");
    EXPECT_EQ(val("select count(*) from jxc_jhd"), "0");
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    EXPECT_EQ(w.tyfje->text(), "￥0.00");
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

// The operator's role is changed on another PC while the receipt window is
// open with its buttons enabled: approving, deleting and un-approving ask the
// books for the right at that moment, refuse, and change nothing.
TEST_F(ReceiptWindowTest, ApprovalDeletionAndUnapprovalAskTheBooksForTheRightAtTheMoment)
{
    const QString pending = savedReceipt(velko::today(), "200001", "甲供货商", {{"G1", 2, 10}}, false);
    const QString approved = savedReceipt(velko::today(), "200001", "甲供货商", {{"G2", 3, 5}}, true);
    const QString none(60, QLatin1Char('0'));
    execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
            "values ('100002','录入员',?,?,?,?,?,?,?,?,?)",
            {none, none, none, none, none, none, none, none, none});
    auto setRole = [](const char* role) {
        OtherPc other;
        execSqlOn(other.db(), "update jxc_admin set r_sn=? where a_sn='100001'", {QString::fromLatin1(role)});
    };
    struct Case {
        int tab;
        const char* button;
        const char* refusal;
    } cases[] = {
        {1, "btn_Check", "您没有权限进行审核单据！\r\n\r\n或者没有可用的仓库。"},
        {1, "btn_Dele", "您没有权限进行删除单据！\r\n\r\n或者没有可用的仓库。"},
        // Its only line: deleting it would delete the document too.
        {1, "btnDele", "您没有权限进行删除商品！\r\n\r\n或者没有可用的仓库。"},
        {2, "btn_UnChk", "您没有取消审核采购进货单的权限！"},
    };
    for (const Case& c : cases) {
        setRole("100001");
        loginAdmin();
        TF_Cgjh w;
        w.show();
        w.cxPage->setCurrentIndex(c.tab);
        Grid* list = c.tab == 1 ? w.pendingTab->cxGrid2View : w.queryTab->cxGrid1View;
        ASSERT_EQ(list->rowCount(), 1) << c.button;
        list->setCurrentRow(0);
        auto* button = w.findChild<QPushButton*>(c.button);
        ASSERT_TRUE(button && button->isEnabled()) << c.button;
        // Taken on another PC while the window stays open.
        setRole("100002");
        m_prompt.clear();
        // No question comes first: the scripted prompt fails on one.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(m_prompt.saw(QString::fromUtf8(c.refusal))) << c.button;
        EXPECT_EQ(m_prompt.records().size(), 1u) << c.button;
        EXPECT_FALSE(button->isEnabled() && c.tab == 1) << c.button;
    }
    EXPECT_EQ(headValue(cgjhKind(), pending, "j_status"), "0");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {pending}), "1");
    EXPECT_EQ(headValue(cgjhKind(), approved, "j_status"), "1");
    EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {approved}), "1");
    EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {pending}), "0");
}

// Figures beyond the bound typed into the grid's cells and the line editor's
// boxes are refused with the message, and the line stays as it was.
TEST_F(ReceiptWindowTest, FiguresBeyondTheBoundAreRefusedInTheGridAndTheLineEditor)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    TF_Cgjh w;
    w.show();
    QTest::keyClicks(w.tSptm, "6901234567892"); // G2 at 5
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    const QString line = queryRows("select * from jxc_jhsp");
    QAbstractItemModel* m = w.cxGridView->view()->model();
    for (const char* field : {"jh_sl", "jh_dj"})
        for (const char* text : {"1e308", "99999999999999999999", "nan", "inf", "-1e12"}) {
            SCOPED_TRACE(std::string(field) + " " + text);
            m_prompt.clear();
            EXPECT_FALSE(m->setData(m->index(0, w.cxGridView->sourceColumn(field)), text));
            EXPECT_EQ(m_prompt.lastText(), refusal);
        }
    EXPECT_TRUE(m->setData(m->index(0, w.cxGridView->sourceColumn("jh_sl")), "2"));
    m_prompt.clear();
    EXPECT_FALSE(m->setData(m->index(0, w.cxGridView->sourceColumn("jh_dj")), "99999999999"));
    EXPECT_EQ(m_prompt.lastText(), lineRefusal);
    EXPECT_EQ(w.tyfje->text(), "￥10.00");

    QStringList editorTexts;
    int editors = 0;
    setModalHandler([&](QDialog& d) {
        if (d.windowTitle() != "商品信息(采购进货)")
            return QDialog::Rejected;
        ++editors;
        d.show();
        auto* sl = d.findChild<QLineEdit*>("tsl");
        auto* price = d.findChild<QLineEdit*>("tgpjjj");
        auto* ok = d.findChild<QPushButton*>("btnOK");
        auto press = [&] {
            m_prompt.clear();
            QTest::mouseClick(ok, Qt::LeftButton);
            editorTexts << m_prompt.lastText();
            EXPECT_NE(d.result(), QDialog::Accepted);
        };
        for (const char* text : {"1e308", "99999999999999999999", "nan", "inf", "-1e12"}) {
            sl->setText(text);
            press();
        }
        sl->setText("1");
        // Typed key by key: the box takes fifteen digits, still beyond the bound.
        price->selectAll();
        QTest::keyClicks(price, "99999999999999999999");
        press();
        price->selectAll();
        QTest::keyClicks(price, "99999999999");
        sl->selectAll();
        QTest::keyClicks(sl, "2");
        press();
        d.hide();
        return QDialog::Rejected;
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(editorTexts, (QStringList{refusal, refusal, refusal, refusal, refusal, refusal, lineRefusal}));
    EXPECT_EQ(queryRows("select jh_sl,jh_dj,jh_zje from jxc_jhsp"), "2.000000|5.000000|10.000000");
    EXPECT_NE(line, queryRows("select * from jxc_jhsp")); // only the quantity of 2 went in
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

// A total of 10^15 or more that the editor computes is shown with all its
// digits, not cut to the box's length with an exponent; the save refuses it.
TEST_F(ReceiptWindowTest, TheLineEditorShowsATotalBeyondTheBoundWhole)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    TF_Cgjh w;
    w.show();
    QTest::keyClicks(w.tSptm, "6901234567892");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    QStringList totals, said;
    setModalHandler([&](QDialog& d) {
        if (d.windowTitle() != "商品信息(采购进货)")
            return QDialog::Rejected;
        d.show();
        auto* sl = d.findChild<QLineEdit*>("tsl");
        auto* price = d.findChild<QLineEdit*>("tgpjjj");
        for (const auto& [q, p] : {std::pair{"1309", "999999999999"}, std::pair{"9999999", "99999999999"},
                                   std::pair{"3", "2.5"}}) {
            price->selectAll();
            QTest::keyClicks(price, p);
            sl->selectAll();
            QTest::keyClicks(sl, q);
            totals << d.findChild<QLineEdit*>("tzje")->text();
            m_prompt.clear();
            QTest::keyClick(&d, Qt::Key_F5);
            said << m_prompt.lastText();
            if (d.result() == QDialog::Accepted)
                break;
        }
        d.hide();
        return QDialog::DialogCode(d.result());
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(totals, (QStringList{"1308999999998691", "999999899990000000", "7.5"}));
    // The first price is beyond the bound itself, the second only its total.
    EXPECT_EQ(said, (QStringList{refusal, lineRefusal, ""}));
    EXPECT_EQ(queryRows("select jh_sl,jh_dj,jh_zje from jxc_jhsp"), "3.000000|2.500000|7.500000");
}

// A year typed over the receipt's date, the cursor put before it by a click,
// is the date the receipt takes at Enter, with its lines under the new number.
TEST_F(ReceiptWindowTest, AYearTypedOverTheDateIsTheDateTaken)
{
    TF_Cgjh w;
    w.show();
    QTest::keyClicks(w.tSptm, "6901234567892");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    const QDate typed = velko::today().addYears(-1);
    w.dateCg->setFocus();
    QLineEdit* edit = w.dateCg->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QTest::keyClicks(w.dateCg, QString::number(typed.year()));
    QTest::keyClick(w.dateCg, Qt::Key_Return);
    EXPECT_EQ(w.dateCg->date(), typed);
    EXPECT_EQ(w.jsn->text(), "CJ" + typed.toString("yyMMdd") + "10001");
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
}

// A new receipt's date moved back a day after 实付金额 was typed as 0: the
// lines move to the new number and the typed 0 stays, so the receipt is
// saved on account rather than as paid in cash.
TEST_F(ReceiptWindowTest, ADateChangeKeepsThePaidAmountTyped)
{
    TF_Cgjh w;
    w.show();
    QTest::keyClicks(w.tSptm, "6901234567892");
    QTest::keyClick(w.tSptm, Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tyfje->text(), "￥5.00");
    EXPECT_EQ(w.tsfje->text(), "5"); // 实付 follows 应付 (cs_cgje 0)
    EXPECT_EQ(paidAfterDayDown(w, "0"), "0");
    const QDate yesterday = velko::today().addDays(-1);
    ASSERT_EQ(w.dateCg->date(), yesterday);
    EXPECT_EQ(w.jsn->text(), "CJ" + yesterday.toString("yyMMdd") + "10001");
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tyfje->text(), "￥5.00");

    const QString djh = w.jsn->text();
    m_prompt.answerYes();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_yfje").toDouble(), 5);
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_sfje").toDouble(), 0);
    EXPECT_EQ(headValue(cgjhKind(), djh, "j_jhrq").left(10), yesterday.toString("yyyy-MM-dd"));
}
