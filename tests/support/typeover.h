#pragma once
// Boxes typed over as an operator types over them: the text selected with
// Ctrl+A, or the cursor put before a date box's year by a click.
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace velko::test {

// `text` typed over the whole text of `box` (empty: the text deleted).
inline void typeOver(QWidget* box, const char* text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (*text)
        QTest::keyClicks(box, QLatin1String(text));
    else
        QTest::keyClick(box, Qt::Key_Delete);
}

// `year` typed after a click that puts the cursor before the year.
inline void typeOverYear(QDateEdit* box, const char* year)
{
    box->setFocus();
    QLineEdit* edit = box->findChild<QLineEdit*>();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
    QTest::keyClicks(box, QLatin1String(year));
}

// `date` typed over the whole text.
inline void typeWholeDate(QDateEdit* box, const char* date) { typeOver(box, date); }

// A date typed over `box`, whole or over its year, and the date it makes.
struct TypedDate {
    QDateEdit* box;
    bool whole;
    const char* typed;
    QDate date;
};
// Types it, then presses F2 in the box, as an operator searches.
inline void typeAndSearch(const TypedDate& t)
{
    t.whole ? typeWholeDate(t.box, t.typed) : typeOverYear(t.box, t.typed);
    QTest::keyClick(t.box, Qt::Key_F2);
}

} // namespace velko::test
