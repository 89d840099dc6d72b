/*
 * Drives the print style chooser, whose three radio buttons stand for template files, with the
 * document type in gPrinType and the current template in gPrinSpxs or gPrinCgjh. Some tests build
 * the dialog and call FormActivate themselves; others open it through choosePrintStyle or the form
 * registry, where a modal handler does the clicking. These globals outlive a test, so each case
 * sets what it reads.
 */
#include "fixture.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/modal.h"
#include "core/navigation.h"
#include "sales/prinsele.h"
#include "sales/register.h"

#include <QPushButton>
#include <QRadioButton>

using namespace velko;

namespace {

class PrinSeleTest : public test::BooksTest {
protected:
    void TearDown() override
    {
        // The handler casts its dialog to TF_PrinSele, so one left installed would misread the
        // dialog of a later test.
        setModalHandler({});
        gPrinType.clear();
        gFileSn.clear();
        test::BooksTest::TearDown();
    }
};

} // namespace

TEST_F(PrinSeleTest, OpensOnTheCurrentTemplate)
{
    struct Case { QString type, current; int checked; bool third; };
    // Button order is not file number order: for spxs the second button is spxs4.fr3 and the third
    // spxs2.fr3. An empty template falls back to the first, and cgjh has no third.
    const std::vector<Case> cases = {
        {"spxs", "spxs.fr3", 1, true}, {"spxs", "spxs4.fr3", 2, true}, {"spxs", "spxs2.fr3", 3, true},
        {"spxs", "", 1, true}, {"cgjh", "cgjh.fr3", 1, false}, {"cgjh", "cgjh2.fr3", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.type + QLatin1Char(' ') + c.current).toStdString());
        gPrinType = c.type;
        (c.type == QLatin1String("spxs") ? gPrinSpxs : gPrinCgjh) = c.current;
        TF_PrinSele dlg;
        dlg.FormActivate();
        EXPECT_EQ(dlg.rPrin1->isChecked(), c.checked == 1);
        EXPECT_EQ(dlg.rPrin2->isChecked(), c.checked == 2);
        EXPECT_EQ(dlg.rPrin3->isChecked(), c.checked == 3);
        // The dialog is never shown here, so isVisible would be false for every button;
        // isVisibleTo asks only whether the button itself is hidden.
        EXPECT_EQ(dlg.rPrin3->isVisibleTo(&dlg), c.third);
        if (c.current.isEmpty()) EXPECT_EQ(gPrinSpxs, QStringLiteral("spxs.fr3"));
    }
}

TEST_F(PrinSeleTest, ClickChoosesEvenWhenLeftWithEsc)
{
    gFileSn.clear();
    gPrinCgjh = QStringLiteral("cgjh.fr3");
    setModalHandler([](QDialog& d) {
        auto& dlg = static_cast<TF_PrinSele&>(d);
        dlg.rPrin2->click();
        // The click alone stores the template, so a rejected dialog still returns cgjh2.fr3.
        return int(QDialog::Rejected); // 退出(Esc)
    });
    EXPECT_EQ(choosePrintStyle(QStringLiteral("cgjh")), QStringLiteral("cgjh2.fr3"));
    EXPECT_EQ(gPrinCgjh, QStringLiteral("cgjh2.fr3"));
    EXPECT_TRUE(gPrinType.isEmpty());

    EXPECT_TRUE(gFileSn.isEmpty());

    gPrinSpxs = QStringLiteral("spxs.fr3");
    setModalHandler([](QDialog& d) {
        auto& dlg = static_cast<TF_PrinSele&>(d);
        dlg.rPrin3->click();
        dlg.btnOK->click();
        return dlg.result();
    });
    // The contract key of the document being entered survives the chooser:
    // a later save links it, and closing would delete its file.
    gFileSn = QStringLiteral("HT0001");
    EXPECT_EQ(choosePrintStyle(QStringLiteral("spxs")), QStringLiteral("spxs2.fr3"));
    EXPECT_EQ(gFileSn, QStringLiteral("HT0001"));
    gFileSn.clear();
}

TEST_F(PrinSeleTest, RegisteredForTheDocumentWindows)
{
    clearFormRegistry();
    registerSalesForms();
    gPrinCgjh = QStringLiteral("cgjh.fr3");
    gPrinType = QStringLiteral("cgjh");
    setModalHandler([](QDialog& d) {
        d.show();
        // The reference cast throws if the registry built a different class under this name.
        auto& dlg = dynamic_cast<TF_PrinSele&>(d);
        dlg.rPrin2->click();
        dlg.btnOK->click();
        return dlg.result();
    });
    EXPECT_TRUE(openForm(QStringLiteral("TF_PrinSele")));
    EXPECT_EQ(gPrinCgjh, QStringLiteral("cgjh2.fr3"));
    gPrinType.clear();
    clearFormRegistry();
}

TEST_F(PrinSeleTest, RetailPriceParameterStartsOnRetailStyle)
{
    execSql(QStringLiteral("update jxc_xtcs set cs_lsj='1'"));
    // Loading the parameters is what puts spxs2.fr3 into gPrinSpxs, which then checks the third
    // button.
    loadXtcs();
    ASSERT_EQ(gPrinSpxs, QStringLiteral("spxs2.fr3"));
    gPrinType = QStringLiteral("spxs");
    TF_PrinSele dlg;
    dlg.FormActivate();
    EXPECT_TRUE(dlg.rPrin3->isChecked());
    EXPECT_EQ(dlg.rPrin3->text(), QStringLiteral("销售单(含零售价)"));
}
