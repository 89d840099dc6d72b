// The stock alarm: goods below their minimum in one warehouse or in total,
// lowest first, disabled goods and goods without a minimum left out; the
// window's warehouse combo and count.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/navigation.h"
#include "inventory/kcbj.h"
#include "inventory/register.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace velko::test {
namespace {

// Checks the alarm on two levels, first the query that kcbjSql builds, then the window that shows
// it. SetUp writes a small table of goods and their stock in two warehouses, and the expected
// strings and counts in both tests derive from it. The window test also depends on the form
// registry and the modal handler, which it sets before opening the form and clears afterwards.
const QString kA = QStringLiteral("100001");
const QString kB = QStringLiteral("200001");

class KcbjTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        addWarehouse(kB, QStringLiteral("二号库"));
        // code, minimum (-1: none), stock in A, in B, disabled
        const struct {
            const char* sn;
            double min, a, b;
            int jy;
        } goods[] = {{"G1", 10, 4, 8, 0}, {"G2", -1, 0, 0, 0}, {"G3", 0, -2, 1, 0}, {"G4", 50, 1, 1, 1},
                     {"G5", 30, 20, 5, 0}};
        for (const auto& g : goods) {
            addGoods(QLatin1String(g.sn));
            // A negative minimum is stored as null, which is not the same as G3's 0: a stock of -2
            // is below 0 and counts. g_kc gets the sum of both warehouses, so G1 is short in each
            // (4 and 8 against 10) but not in total (12).
            execSql("update jxc_goods set g_zdkc=?,g_kc=?,g_jy=? where g_sn=?",
                    {g.min < 0 ? QVariant() : QVariant(g.min), g.a + g.b, g.jy, QLatin1String(g.sn)});
            for (const auto& [ck, sl] : {std::pair{kA, g.a}, std::pair{kB, g.b}})
                execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl,kc_zcb) values (?,?,?,?,0,0,0)",
                        {QLatin1String(g.sn), ck, sl, sl});
        }
    }
    // Joins code and stock in the order the query returns them, so one string comparison covers
    // the selection, the figures and the sorting.
    static QString listed(const QString& ck, const QString& key = {})
    {
        const doc::BoundSql s = kcbjSql(ck, key);
        DataSet d;
        d.open(s.sql, s.params);
        QStringList out;
        for (int i = 0; i < d.rowCount(); ++i)
            out << d.textAt(i, "g_sn") + QLatin1Char(':') + QString::number(d.textAt(i, "kc").toDouble());
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(KcbjTest, BelowMinimumPerWarehouseAndInTotal)
{
    // Warehouse "-1" asks for the total: G3 has -2 + 1 = -1 and G5 has 20 + 5 = 25 against 30.
    const struct {
        QString ck, key, want;
    } cases[] = {
        {kA, {}, QStringLiteral("G3:-2 G1:4 G5:20")}, // lowest first; G3's minimum 0 counts only below 0
        {kB, {}, QStringLiteral("G5:5 G1:8")},
        {QStringLiteral("-1"), {}, QStringLiteral("G3:-1 G5:25")}, // G1's 12 is not below 10
        {kA, QStringLiteral("G1"), QStringLiteral("G1:4")},
        {kA, QStringLiteral("商品G5"), QStringLiteral("G5:20")},
        {kA, QStringLiteral("x'%"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.ck + QLatin1Char(' ') + c.key).toStdString());
        EXPECT_EQ(listed(c.ck, c.key).toStdString(), c.want.toStdString());
    }
}

TEST_F(KcbjTest, WindowListsTheChosenWarehouse)
{
    clearFormRegistry();
    registerInventoryForms();
    setModalHandler([](QDialog& d) -> int {
        d.show();
        auto* w = qobject_cast<TF_Kcbj*>(&d);
        EXPECT_NE(w, nullptr);
        // EXPECT_NE only records the failure and goes on, so this return keeps a null w from being
        // used.
        if (!w)
            return 0;
        EXPECT_EQ(w->comCk->itemText(0), QStringLiteral("所有仓库"));
        // The window opens on all warehouses, where only G3 and G5 are short.
        EXPECT_EQ(w->list().rowCount(), 2);
        EXPECT_EQ(w->lCount->text(), QStringLiteral("2 条"));
        w->comCk->setCurrentIndex(w->comCk->findText(QStringLiteral("二号库")));
        EXPECT_EQ(w->cxGrid3View->rowCount(), 2);
        EXPECT_EQ(w->cxGrid3View->cellText(0, QStringLiteral("g_sn")), QStringLiteral("G5"));
        QTest::keyClicks(w->tkey, "G1");
        QTest::mouseClick(w->btnSearch3, Qt::LeftButton);
        EXPECT_EQ(w->cxGrid3View->rowCount(), 1);
        EXPECT_EQ(w->lCount->text(), QStringLiteral("2 条")); // the count is that of the opening
        w->close();
        return 0;
    });
    EXPECT_TRUE(openForm(QStringLiteral("TF_Kcbj")));
    setModalHandler({});
    clearFormRegistry();
}

} // namespace
} // namespace velko::test
