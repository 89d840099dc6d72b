// The department panes of the list tabs of the production and department
// windows, driven through their widgets: the "…" button lists the
// departments and the picked one fills the tab's department field; typing
// in the pending tab's field filters the same list.
#include "scrkfixture.h"

#include "core/navigation.h"
#include "docframe/partypane.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "production/register.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace velko::test {
namespace {

class DeptPaneTest : public ScrkTest {
protected:
    void SetUp() override
    {
        ScrkTest::SetUp();
        clearFormRegistry();
        registerProductionForms();
    }
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        ScrkTest::TearDown();
    }
    int errors() const
    {
        int n = 0;
        for (const auto& r : m_prompt.records())
            n += r.kind == QLatin1String("error");
        return n;
    }
};

TEST_F(DeptPaneTest, ListTabsPickAndFilterDepartments)
{
    // Window, tab, its "…" button and department field.
    const struct {
        const char* form;
        int tab;
        const char* button;
        const char* field;
    } cases[] = {
        {"TF_Scrk", 1, "btnSearchGhs", "tGhsName"}, {"TF_Scrk", 2, "btnGhsSele", "tGhsname3"},
        {"TF_Sctk", 1, "btnSearchGhs", "tGhsName"}, {"TF_Sctk", 2, "btnGhsSele", "tGhsname3"},
        {"TF_Bmly", 1, "btnSearchGhs", "tGhsName"}, {"TF_Bmly", 2, "btnGhsSele", "tGhsname3"},
        {"TF_Bmly", 3, "btnBm3", "tBmmc4"},         {"TF_Bmth", 1, "btnSearchGhs", "tGhsName"},
        {"TF_Bmth", 2, "btnGhsSele", "tGhsname3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.button);
        m_prompt.clear();
        bool driven = false;
        setModalHandler([&](QDialog& d) -> int {
            if (d.objectName() != QLatin1String(c.form))
                return int(QDialog::Rejected);
            driven = true;
            d.show();
            auto* tabs = d.findChild<QTabWidget*>();
            tabs->setCurrentIndex(c.tab);
            QWidget* page = tabs->widget(c.tab);
            auto* field = page->findChild<QLineEdit*>(QLatin1String(c.field));
            auto* pane = page->findChild<doc::PartyPane*>();
            auto* button = page->findChild<QPushButton*>(QLatin1String(c.button));
            EXPECT_TRUE(field && pane && button);
            if (!field || !pane || !button)
                return int(QDialog::Rejected);

            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(errors(), 0) << m_prompt.lastText().toStdString();
            EXPECT_TRUE(pane->isVisible());
            // The built-in department and the two of the book.
            Grid* list = pane->cxGrid4View;
            EXPECT_EQ(list->rowCount(), 3);
            int second = -1;
            for (int r = 0; r < list->rowCount(); ++r)
                if (list->cellText(r, QStringLiteral("de_sn")) == QLatin1String("D02"))
                    second = r;
            EXPECT_GE(second, 0);
            if (second < 0)
                return int(QDialog::Rejected);
            list->setCurrentRow(second);
            QTest::mouseClick(pane->btnGhs2OK, Qt::LeftButton);
            EXPECT_EQ(field->text(), QStringLiteral("二车间"));
            EXPECT_FALSE(pane->isVisible());

            // On the pending tab typing opens the list afresh, narrowed by code or name.
            if (c.tab != 1) {
                d.hide();
                return int(QDialog::Rejected);
            }
            field->clear();
            QTest::keyClicks(field, QStringLiteral("D01"));
            EXPECT_EQ(errors(), 0) << m_prompt.lastText().toStdString();
            EXPECT_TRUE(pane->isVisible());
            EXPECT_EQ(pane->cxGrid4View->rowCount(), 1);
            d.hide();
            return int(QDialog::Rejected);
        });
        openForm(QLatin1String(c.form));
        EXPECT_TRUE(driven);
    }
}

} // namespace
} // namespace velko::test
