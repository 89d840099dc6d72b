// Windows on screens smaller than they were designed for.
#include "platform/modal.h"
#include "platform/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velko;

namespace {

// Both areas start at (0,0) with a height of 768, so the tests that use them without a frame turn
// mostly on width.
const QRect kSmall(0, 0, 1024, 768), kDesigned(0, 0, 1366, 768);

// A working window: a grid over a row of `buttons` buttons of `width` px.
struct Window {
    // The dialog owns the grid, buttons and layouts; `buttons` holds bare pointers that are valid
    // only while this Window lives.
    QDialog d;
    QList<QPushButton*> buttons;
    // The row's minimum widths add up to the least width the layout accepts. Eight buttons of 96
    // px need 768 px plus spacing and can shrink into kSmall; twelve of 110 px need 1,320 and
    // cannot.
    explicit Window(int buttonCount, int width, QWidget* parent = nullptr) : d(parent)
    {
        auto* v = new QVBoxLayout(&d);
        v->addWidget(new QTableView(&d), 1);
        auto* row = new QHBoxLayout;
        for (int i = 0; i < buttonCount; ++i) {
            auto* b = new QPushButton(QStringLiteral("按钮%1").arg(i), &d);
            b->setObjectName(QStringLiteral("btn%1").arg(i));
            b->setMinimumWidth(width);
            row->addWidget(b);
            buttons << b;
        }
        v->addLayout(row);
    }
};

TEST(ScreenFit, AWindowThatFitsKeepsItsSizeAndPlace)
{
    // Close fits are included: 1320 leaves 46 px of the width and 720 leaves 48 px of the height.
    for (const QSize& size : {QSize(1320, 700), QSize(1180, 720), QSize(400, 300)}) {
        Window w(4, 80);
        w.d.resize(size);
        fitWindowToArea(&w.d, kDesigned);
        EXPECT_EQ(w.d.size(), size);
        // Qt sets WA_Moved once move() places a window. Left unset, the dialog still gets its
        // usual placement when it is shown.
        EXPECT_FALSE(w.d.testAttribute(Qt::WA_Moved));
        // The grid is not counted here: QTableView derives from QAbstractScrollArea, not from
        // QScrollArea.
        EXPECT_EQ(w.d.findChild<QScrollArea*>(), nullptr);
    }
}

// The window manager's frame counts: the client is sized so that client and
// frame fit, and the frame (what move() places) lies inside the area.
TEST(ScreenFit, ClientAndFrameFitTheAreaWithTheFrameInside)
{
    // `client` and `expected` leave the frame out; `frame` lists left, top, right, bottom. A thin
    // frame in kSmall leaves 1024 - 1 - 1 = 1022 by 768 - 20 - 5 = 743 for the client.
    struct Case {
        const char* what;
        QRect area;
        QMargins frame;
        QSize client;
        QPoint movedTo; // (-1,-1): never placed by the program
        QSize expected;
    };
    const QPoint unplaced(-1, -1);
    // Size gives way only where client and frame together exceed the area. Below the panel, 744 -
    // 30 - 4 = 710 px of height remain, while the width of 1000 fits. The window at (40,60) would
    // end at x = 1042 and y = 785, so it has to move but not shrink. At 1022 px wide the outer
    // width is exactly 1024, which leaves x = 0 as the only place.
    const Case cases[] = {
        {"a 1024 px window under a thin frame", kSmall, {1, 20, 1, 5}, {1024, 720}, unplaced, {1022, 720}},
        {"a tall window under a thin frame", kSmall, {1, 20, 1, 5}, {1024, 760}, unplaced, {1022, 743}},
        {"a panel above the area", QRect(0, 24, 1024, 744), {4, 30, 4, 4}, {1000, 740}, unplaced, {1000, 710}},
        {"placed with its frame off the right and bottom", kSmall, {1, 20, 1, 5}, {1000, 700}, {40, 60}, {1000, 700}},
        {"placed at x = 1 at full width", kSmall, {1, 20, 1, 5}, {1022, 700}, {1, 0}, {1022, 700}},
        {"no frame at all", kSmall, {0, 0, 0, 0}, {1024, 768}, unplaced, {1024, 768}},
    };
    for (const Case& c : cases) {
        Window w(4, 80);
        w.d.resize(c.client);
        // Moving to the marker position would itself count as a placement by the program, so those
        // rows skip the call.
        if (c.movedTo != unplaced)
            w.d.move(c.movedTo);
        fitWindowToArea(&w.d, c.area, c.frame);
        // pos() of a top-level window is the corner of its frame but size() is the client alone,
        // so the margins are added to the size and not to the position.
        const QRect outer(w.d.pos(), w.d.size().grownBy(c.frame));
        EXPECT_TRUE(c.area.contains(outer)) << c.what << ": frame " << outer.x() << "," << outer.y() << " "
                                            << outer.width() << "x" << outer.height();
        EXPECT_EQ(w.d.size(), c.expected) << c.what;
    }
}

TEST(ScreenFit, AWindowPlacedInsideTheAreaKeepsItsPlace)
{
    Window w(4, 80);
    // With its frame the window is 902 by 625 and ends at x = 932 and y = 665, well inside the
    // area, so neither size nor place has a reason to change.
    w.d.resize(900, 600);
    w.d.move(30, 40);
    fitWindowToArea(&w.d, kSmall, QMargins(1, 20, 1, 5));
    EXPECT_EQ(w.d.pos(), QPoint(30, 40));
    EXPECT_EQ(w.d.size(), QSize(900, 600));
}

TEST(ScreenFit, ALargerWindowShrinksIntoTheScreenCentredOverItsParent)
{
    QWidget main;
    main.setGeometry(kSmall);
    main.show();
    // Frame geometry is dependable only once the window system has shown the window, and the
    // centring check below compares two frames.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    Window w(8, 96, &main);
    w.d.resize(1280, 700);
    fitWindowToArea(&w.d, kSmall);
    w.d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.d));
    EXPECT_TRUE(kSmall.contains(w.d.frameGeometry())) << w.d.frameGeometry().width();
    // No frame was passed, yet the width must stay below the full 1024 px, which leaves room for
    // one.
    EXPECT_LT(w.d.width(), 1024);
    EXPECT_GT(w.d.width(), 900); // as large as the screen lets it be
    EXPECT_EQ(w.d.height(), 700);
    // Two pixels of tolerance absorb the rounding of centres when widths are odd or even.
    EXPECT_LE(std::abs(w.d.frameGeometry().center().x() - main.frameGeometry().center().x()), 2);
    // The layout gave way: no scroll area, every button inside the window.
    EXPECT_EQ(w.d.findChild<QScrollArea*>(), nullptr);
    for (QPushButton* b : w.buttons)
        EXPECT_TRUE(w.d.rect().contains(QRect(b->mapTo(&w.d, QPoint(0, 0)), b->size()))) << b->objectName().toStdString();
}

TEST(ScreenFit, ALayoutThatCannotGiveWayScrollsWithEveryButtonReachable)
{
    Window w(12, 110); // at least 1,320 px of buttons
    w.d.resize(1320, 700);
    QPushButton* last = w.buttons.last();
    bool clicked = false;
    QObject::connect(last, &QPushButton::clicked, [&] { clicked = true; });
    fitWindowToArea(&w.d, kSmall);
    w.d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.d));
    EXPECT_LT(w.d.width(), 1024);
    auto* area = w.d.findChild<QScrollArea*>(QStringLiteral("screenFitScroll"));
    // Fatal, because the pointer is used by the checks that follow.
    ASSERT_NE(area, nullptr);
    // The same widgets, found by name, connections kept; the last one scrolls into view.
    EXPECT_EQ(w.d.findChild<QPushButton*>(QStringLiteral("btn11")), last);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    // Scrolling comes before the mapping below, since a widget's position within the viewport
    // changes with the scroll bars.
    area->ensureWidgetVisible(last);
    const QRect inView(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(area->viewport()->rect().contains(inView));
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_TRUE(clicked);
    // Fitting again changes nothing.
    const QSize size = w.d.size();
    fitWindowToArea(&w.d, kSmall);
    EXPECT_EQ(w.d.size(), size);
    // A second wrapping would put one scroll area inside another and make this count 2.
    EXPECT_EQ(w.d.findChildren<QScrollArea*>().size(), 1);
}

TEST(ScreenFit, AMinimumSetByTheWindowGivesWay)
{
    Window w(2, 80);
    // This minimum is set on the dialog itself; its two buttons need far less. Only the width of
    // 1200 exceeds the area, so the height of 500 must survive.
    w.d.setMinimumSize(1200, 500);
    fitWindowToArea(&w.d, kSmall);
    EXPECT_LT(w.d.minimumWidth(), 1024);
    EXPECT_LT(w.d.width(), 1024);
    EXPECT_EQ(w.d.minimumHeight(), 500);
}

TEST(ScreenFit, EveryModalDialogIsFittedToItsScreen)
{
    // The real screen's area is used here, so the window is made too large relative to it rather
    // than by fixed numbers.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    Window w(3, 80);
    w.d.resize(avail.width() + 600, avail.height() + 300);
    QRect shown;
    // Takes the place of the dialog's event loop, which would wait for a user. The frame is
    // measured between show() and hide(), while the window is on screen.
    const ModalHandler old = setModalHandler([&](QDialog& d) {
        d.show();
        shown = d.frameGeometry();
        d.hide();
        return int(QDialog::Rejected);
    });
    // The test never calls fitWindowToArea() itself, so the fitting has to come from runModal().
    runModal(w.d);
    // The handler refers to the local `shown`, so it must not stay installed after this test
    // returns.
    setModalHandler(old);
    EXPECT_TRUE(avail.contains(shown)) << shown.width() << "x" << shown.height();
}

} // namespace
