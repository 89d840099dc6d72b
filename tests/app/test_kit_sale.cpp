// 材料套料销售 on the sales window with the real kit picker (offscreen): a
// number of sets the line editor refuses as a quantity gives the sale no
// line, so there is nothing to save or approve; sets it takes become the
// components' quantities.
#include "../sales/salefixture.h"
#include "dockeys.h"

#include "core/navigation.h"
#include "masterdata/register.h"
#include "platform/modal.h"
#include "sales/register.h"
#include "sales/spxs.h"

#include <QLineEdit>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

// The modal handler takes the place of an operator at the dialog: it shows the dialog, lets
// kitStep act on the kit picker and hands back whatever result that step left. A test sets kitStep
// before the click that opens the picker.
class KitSaleTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        clearFormRegistry();
        registerSalesForms();
        registerBomForms();
        m_old = setModalHandler([this](QDialog& d) {
            d.show();
            if (d.objectName() == "TF_Spxs_Clsele" && kitStep)
                kitStep(d);
            d.hide();
            return d.result();
        });
        // One set of K1 is two G2 and one G3.
        addGoods(GoodsSpec{"K1", "套装", 0});
        execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G2',2),('K1','G3',1)");
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must not stay installed after the test.
        setModalHandler(m_old);
        clearFormRegistry();
        SaleTest::TearDown();
    }
    ModalHandler m_old;
    std::function<void(QDialog&)> kitStep;
};

TEST_F(KitSaleTest, NoSetsGiveNoLineAndTwoSetsTheComponentsTwice)
{
    TF_Spxs w;
    w.show();
    w.comCk->setCurrentIndex(w.comCk->findText("二号仓"));
    pickParty(w, "tkh", "200001");
    auto typeSets = [this](const char* sets) {
        kitStep = [sets, this](QDialog& d) {
            auto* tsl = d.findChild<QLineEdit*>("tsl");
            tsl->selectAll();
            QTest::keyClicks(tsl, QLatin1String(sets));
            // Cleared so that the message read below can only come from F5.
            m_prompt.clear();
            QTest::keyClick(&d, Qt::Key_F5);
            // A refused number must leave the picker open with its message; rejecting it then ends
            // the dialog without a choice.
            if (d.result() != QDialog::Accepted) {
                EXPECT_EQ(m_prompt.lastText(), "数量不能为0或负数，重新输入！");
                EXPECT_TRUE(d.isVisible());
                d.reject();
            }
        };
    };
    typeSets("0");
    QTest::mouseClick(w.btnImportCl, Qt::LeftButton);
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    // The table is counted too, since a line could be stored without showing in the grid.
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_lsxssp"), 0);
    m_prompt.clear();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), "单据中没有业务发生，不能保存！");
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_lsxsd"), 0);

    typeSets("2");
    QTest::mouseClick(w.btnImportCl, Qt::LeftButton);
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    // Two sets: 2 x 2 = 4 of G2 at 4 make 16, and 2 x 1 = 2 of G3 at 2 make 4.
    EXPECT_EQ(queryRows("select g_sn,ls_sl,ls_zje from jxc_lsxssp order by id"),
              "G2|4.000000|16.000000\nG3|2.000000|4.000000");
    w.entry().discardLines();
}

} // namespace
