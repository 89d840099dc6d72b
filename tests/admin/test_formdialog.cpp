// The tool windows' dialog: its set-up at each show the program makes, its
// bound keys and Esc, a failure of either told in a box instead of leaving
// the event handler.
#include "admin/toolforms.h"
#include "fixture.h"

#include <QPushButton>
#include <QTest>
#include <stdexcept>

using namespace velko;
using namespace velko::test;

namespace {

class Probe : public FormDialog {
public:
    Probe()
    {
        onShow([this] {
            ++setUps;
            if (failSetUp)
                throw std::runtime_error("SET-UP FAILED");
        });
        bindKey(Qt::Key_F2, [this] {
            ++searches;
            if (failSearch)
                throw std::runtime_error("SEARCH FAILED");
        });
        bindKey(Qt::Key_Return);
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { ++okPressed; });
    }
    int setUps = 0, searches = 0, okPressed = 0;
    bool failSetUp = false, failSearch = false;
};

} // namespace

TEST_F(BooksTest, FormDialogSetsUpAtEachShowAndRunsItsKeys)
{
    Probe d;
    d.show();
    d.hide();
    d.show();
    EXPECT_EQ(d.setUps, 2);
    EXPECT_TRUE(m_prompt.texts().isEmpty());

    QTest::keyClick(&d, Qt::Key_F2);
    EXPECT_EQ(d.searches, 1);
    // A key bound to nothing does nothing: Enter presses no default button.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.okPressed, 0);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(BooksTest, FormDialogTellsAFailingSetUpOrKey)
{
    Probe d;
    d.failSetUp = true;
    EXPECT_NO_THROW(d.show());
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_EQ(m_prompt.texts().first(), "set-up failed");

    d.failSearch = true;
    EXPECT_NO_THROW(QTest::keyClick(&d, Qt::Key_F2));
    ASSERT_EQ(m_prompt.texts().size(), 2);
    EXPECT_EQ(m_prompt.texts().last(), "search failed");
    EXPECT_TRUE(d.isVisible());
}
