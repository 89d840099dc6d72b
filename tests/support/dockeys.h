#pragma once
// Keys on a document window as its operator types them.
#include "docframe/docwindow.h"
#include "platform/grid.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace velko::test {

// Types `paid` over 实付金额, then moves the date one day back with Down on
// its day part; 实付金额 as it then shows.
inline QString paidAfterDayDown(doc::DocWindow& w, const QString& paid)
{
    w.tsfje->setFocus();
    w.tsfje->selectAll();
    QTest::keyClicks(w.tsfje, paid);
    w.dateCg->setFocus();
    w.dateCg->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(w.dateCg, Qt::Key_Down);
    return w.tsfje->text();
}

// The party `code` typed into the party box `box` and taken from its panel.
inline void pickParty(QWidget& w, const char* box, const char* code)
{
    auto* edit = w.findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(code));
    auto* panel = w.findChild<Grid*>(QStringLiteral("cxGridGhsView"));
    ASSERT_EQ(panel->rowCount(), 1) << code;
    panel->setCurrentRow(0);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnGhsOK")), Qt::LeftButton);
}

// Double-clicks shown row `row` of a grid on its first visible cell, as the
// operator does (the view's current row moves to it first).
inline void doubleClickRow(Grid* g, int row)
{
    QTableView* v = g->view();
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (!v->isColumnHidden(c)) {
            const QRect r = v->visualRect(v->model()->index(row, c));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
            return;
        }
}

} // namespace velko::test
