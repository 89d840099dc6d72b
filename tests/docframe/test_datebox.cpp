// The date boxes of the query windows driven by real keys: a year typed over
// the year and a date typed whole are the date the window reads, however the
// cursor came into the box.
#include "docframe/datemenu.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velko;

namespace {

// A window that reads its box's date on F2, as the query windows search.
class SearchWindow : public QWidget {
public:
    SearchWindow()
    {
        auto* lay = new QVBoxLayout(this);
        box = makeDateEdit(this, "tdate1");
        lay->addWidget(box);
    }
    QDateEdit* box = nullptr;
    QDate searched;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_F2)
            searched = box->date();
        else
            QWidget::keyPressEvent(e);
    }
};

TEST(DateBox, WhatIsTypedOverItIsTheDateTheWindowReads)
{
    enum class Into { YearSelected, ClickAtYearStart, ClickInYear, ClickAtYearEnd, SelectAll, DoubleClickYear, ClickInDay };
    const struct {
        const char* what;
        Into into;
        const char* typed;
        QDate searched; // from 2025-12-31
    } cases[] = {
        {"year selected", Into::YearSelected, "2027", QDate(2027, 12, 31)},
        {"cursor before the year", Into::ClickAtYearStart, "2025", QDate(2025, 12, 31)},
        {"cursor before the year", Into::ClickAtYearStart, "2027", QDate(2027, 12, 31)},
        {"cursor before the year", Into::ClickAtYearStart, "20270101", QDate(2027, 1, 1)},
        {"cursor in the year", Into::ClickInYear, "2027", QDate(2027, 12, 31)},
        {"cursor after the year", Into::ClickAtYearEnd, "2027", QDate(2027, 12, 31)},
        {"whole text selected", Into::SelectAll, "20270101", QDate(2027, 1, 1)},
        {"whole text selected", Into::SelectAll, "2027-01-01", QDate(2027, 1, 1)},
        {"whole text selected", Into::SelectAll, "2027-3-5", QDate(2027, 3, 5)},
        {"whole text selected", Into::SelectAll, "19991231", QDate(1999, 12, 31)},
        {"year double-clicked", Into::DoubleClickYear, "2027", QDate(2027, 12, 31)},
        // No date: the box goes back to the one the window reads.
        {"a year cut short", Into::YearSelected, "7", QDate(2025, 12, 31)},
        // The cursor in the day types the day.
        {"cursor in the day", Into::ClickInDay, "15", QDate(2025, 12, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.typed);
        SearchWindow w;
        w.box->setDate(QDate(2025, 12, 31));
        w.show();
        w.box->setFocus();
        QLineEdit* edit = w.box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        const int y = edit->height() / 2;
        const int digit = edit->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        const int left = 4; // within the frame, before the first digit
        switch (c.into) {
        case Into::YearSelected: w.box->setSelectedSection(QDateTimeEdit::YearSection); break;
        case Into::ClickAtYearStart: QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(left, y)); break;
        case Into::ClickInYear: QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(left + 2 * digit, y)); break;
        case Into::ClickAtYearEnd:
            edit->deselect();
            edit->setCursorPosition(4);
            break;
        case Into::SelectAll: QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier); break;
        case Into::DoubleClickYear: QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(left + digit, y)); break;
        case Into::ClickInDay:
            edit->deselect();
            edit->setCursorPosition(8);
            break;
        }
        QTest::keyClicks(w.box, QLatin1String(c.typed));
        QTest::keyClick(w.box, Qt::Key_F2);
        EXPECT_EQ(w.searched, c.searched);
        EXPECT_EQ(w.box->text(), c.searched.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

} // namespace
