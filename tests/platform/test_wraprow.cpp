// A row of fields and buttons that breaks onto a second line on a narrow
// screen and is, where it fits, the plain row it always was.
#include "platform/screenfit.h"
#include "platform/wraprow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velko;

namespace {

// A window with a row over a grid: a caption, a stretching field, buttons,
// the break after the third button, more buttons and a trailing stretch.
// `wrapping` false builds the same row as a plain QHBoxLayout.
struct RowWindow {
    QWidget w;
    WrapRow* wrap = nullptr;
    QList<QWidget*> items;
    QLineEdit* field = nullptr;
    QTableView* grid = nullptr;
    explicit RowWindow(bool wrapping, int buttons = 8, int width = 90)
    {
        auto* v = new QVBoxLayout(&w);
        QHBoxLayout* row = nullptr;
        if (wrapping) {
            wrap = new WrapRow;
            row = wrap->line();
        } else {
            row = new QHBoxLayout;
        }
        items << new QLabel(QStringLiteral("查询日期："), &w);
        row->addWidget(items.last());
        field = new QLineEdit(&w);
        field->setMinimumWidth(120);
        items << field;
        row->addWidget(field, 1);
        row->addSpacing(12);
        for (int i = 0; i < buttons; ++i) {
            if (i == 3 && wrap)
                wrap->breakHere();
            auto* b = new QPushButton(QStringLiteral("按钮%1").arg(i), &w);
            b->setObjectName(QStringLiteral("btn%1").arg(i));
            b->setMinimumWidth(width);
            items << b;
            row->addWidget(b);
        }
        row->addStretch();
        if (wrap)
            v->addLayout(wrap);
        else
            v->addLayout(row);
        grid = new QTableView(&w);
        v->addWidget(grid, 1);
    }
    void show(int width)
    {
        w.resize(width, 500);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        settle();
    }
    void setWidth(int width)
    {
        w.resize(width, 500);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    QRect rectOf(const QWidget* x) const { return QRect(x->mapTo(&w, QPoint(0, 0)), x->size()); }
};

TEST(WrapRow, WhereItFitsItIsThePlainRowItAlwaysWas)
{
    for (const int width : {1366, 1200, 1100}) {
        RowWindow plain(false), wrapping(true);
        plain.show(width);
        wrapping.show(width);
        ASSERT_GE(width, plain.w.minimumSizeHint().width()) << "the case is meant to fit on one line";
        EXPECT_FALSE(wrapping.wrap->wrapped()) << width;
        for (int i = 0; i < plain.items.size(); ++i)
            EXPECT_EQ(wrapping.rectOf(wrapping.items[i]), plain.rectOf(plain.items[i])) << width << " item " << i;
        EXPECT_EQ(wrapping.w.sizeHint(), plain.w.sizeHint()) << width;
    }
}

TEST(WrapRow, OnANarrowScreenTheItemsAfterTheBreakGoOnASecondLine)
{
    RowWindow plain(false), wrapping(true);
    const int oneLine = plain.w.minimumSizeHint().width();
    // Narrow enough for both lines, not for one.
    EXPECT_LT(wrapping.w.minimumSizeHint().width(), oneLine);
    wrapping.show(wrapping.w.minimumSizeHint().width());
    ASSERT_TRUE(wrapping.wrap->wrapped());
    const int firstTop = wrapping.rectOf(wrapping.items[0]).top();
    for (int i = 0; i < wrapping.items.size(); ++i) {
        const QRect r = wrapping.rectOf(wrapping.items[i]);
        // Up to the third button on the first line, the rest below it.
        if (i < 5)
            EXPECT_EQ(r.top(), firstTop) << "item " << i;
        else
            EXPECT_GT(r.top(), wrapping.rectOf(wrapping.items[4]).bottom()) << "item " << i;
        EXPECT_TRUE(wrapping.w.rect().contains(r)) << "item " << i << " cut";
        EXPECT_GE(r.width(), wrapping.items[i]->minimumWidth()) << "item " << i << " squeezed";
        EXPECT_GE(r.height(), wrapping.items[i]->minimumSizeHint().height()) << "item " << i << " squeezed";
        EXPECT_FALSE(r.intersects(wrapping.rectOf(wrapping.grid))) << "item " << i << " over the grid";
        for (int j = i + 1; j < wrapping.items.size(); ++j)
            EXPECT_FALSE(r.intersects(wrapping.rectOf(wrapping.items[j]))) << "items " << i << " and " << j << " overlap";
    }
    // Between the two widths: still two lines, the field keeping its stretch
    // on its line (it takes the room left there).
    wrapping.setWidth((wrapping.w.minimumSizeHint().width() + oneLine) / 2);
    EXPECT_TRUE(wrapping.wrap->wrapped());
    EXPECT_GT(wrapping.field->width(), wrapping.field->sizeHint().width());
    // A window laid out before it knows its width asks for the one line's width.
    EXPECT_EQ(wrapping.w.sizeHint().width(), plain.w.sizeHint().width());
}

TEST(WrapRow, WideAgainItIsOneLineAsBefore)
{
    RowWindow plain(false), wrapping(true);
    plain.show(1300);
    wrapping.show(600);
    ASSERT_TRUE(wrapping.wrap->wrapped());
    wrapping.setWidth(1300);
    EXPECT_FALSE(wrapping.wrap->wrapped());
    for (int i = 0; i < plain.items.size(); ++i)
        EXPECT_EQ(wrapping.rectOf(wrapping.items[i]), plain.rectOf(plain.items[i])) << "item " << i;
    // And back and forth without losing an item or its stretch.
    wrapping.setWidth(600);
    wrapping.setWidth(1300);
    for (int i = 0; i < plain.items.size(); ++i)
        EXPECT_EQ(wrapping.rectOf(wrapping.items[i]), plain.rectOf(plain.items[i])) << "item " << i;
}

TEST(WrapRow, HiddenItemsTakeNoRoom)
{
    RowWindow all(true), fewer(true);
    // The first line is the wider; without its buttons the second one counts.
    for (int i = 2; i < 5; ++i)
        fewer.items[i]->hide();
    EXPECT_LT(fewer.w.minimumSizeHint().width(), all.w.minimumSizeHint().width());
}

TEST(WrapRow, AWindowWiderThanTheScreenWrapsInsteadOfScrolling)
{
    // Twelve buttons of 100 px: 1,200 px on one line, which 1024 px do not hold.
    QDialog d;
    auto* v = new QVBoxLayout(&d);
    auto* wrap = new WrapRow;
    QList<QPushButton*> buttons;
    for (int i = 0; i < 12; ++i) {
        if (i == 6)
            wrap->breakHere();
        buttons << new QPushButton(QStringLiteral("按钮%1").arg(i), &d);
        buttons.last()->setMinimumWidth(100);
        wrap->line()->addWidget(buttons.last());
    }
    v->addLayout(wrap);
    v->addWidget(new QTableView(&d), 1);
    d.resize(1300, 700);
    const QRect small(0, 0, 1024, 768);
    fitWindowToArea(&d, small);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.findChild<QScrollArea*>(), nullptr);
    EXPECT_LT(d.width(), 1024);
    EXPECT_TRUE(wrap->wrapped());
    for (QPushButton* b : buttons)
        EXPECT_TRUE(d.rect().contains(QRect(b->mapTo(&d, QPoint(0, 0)), b->size()))) << b->text().toStdString();
}

} // namespace
