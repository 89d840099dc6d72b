#pragma once
// Small widget helpers shared by the frame's windows.
#include "core/apperror.h"
#include "platform/grid.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>

namespace velko::doc {

// A push button with an object name that never becomes the dialog's default.
inline QPushButton* docButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& text) { return docButton(parent, name, text); }

inline QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// Runs a handler and sends any exception to the application's error box.
template <class F> auto slot(F f)
{
    return [f]() { guarded(f); };
}

// The grids' models read data sets that are members of the dialog, and
// members die before the base class deletes the child widgets (hiding them
// on the way, which repaints from the models): take the widgets down first.
inline void takeDownChildWidgets(QWidget* w)
{
    w->hide();
    qDeleteAll(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The small employee-picker button beside a 经办人 combo: a readable
// caption and the picker's title as its hint.
inline QPushButton* userPickButton(QWidget* parent)
{
    auto* b = docButton(parent, "btnUser", QStringLiteral("..."));
    b->setToolTip(QStringLiteral("选择经办人"));
    b->setFixedWidth(qMax(32, b->fontMetrics().horizontalAdvance(b->text()) + 16));
    return b;
}

// Shows `b` only while one of `owners`, or `b` itself, has the focus in
// their window; a dialog it opens leaves it as it is.
inline void showWhileFocused(QWidget* b, const QList<QWidget*>& owners)
{
    b->hide();
    QObject::connect(qApp, &QApplication::focusChanged, b, [b, owners](QWidget*, QWidget* now) {
        if (now && now->window() == b->window())
            b->setVisible(now == b || owners.contains(now));
    });
}

// The right-aligned "确定(F5)" / "退出(Esc)" row of a small dialog (btnOK,
// btnCancel), or with the captions given; the exit button rejects, the
// caller connects OK.
inline QHBoxLayout* okExitRow(QDialog* d, QPushButton*& ok, QPushButton*& exit,
                              const QString& okText = QStringLiteral("确定(F5)"),
                              const QString& exitText = QStringLiteral("退出(Esc)"))
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    ok = docButton(d, "btnOK", okText);
    exit = docButton(d, "btnCancel", exitText);
    h->addWidget(ok);
    h->addWidget(exit);
    QObject::connect(exit, &QPushButton::clicked, d, &QDialog::reject);
    return h;
}

// F5 clicks `ok` wherever the focus is in the dialog `d`.
inline void okOnF5(QDialog* d, QPushButton* ok)
{
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), d), &QShortcut::activated, ok, &QPushButton::click);
}

// Shows exactly the listed fields (field, caption), in that order, under
// their captions; an empty field is skipped.
inline void showColumns(Grid* g, const QList<QPair<QString, QString>>& caps)
{
    QStringList order;
    for (const auto& [f, c] : caps) {
        if (f.isEmpty())
            continue;
        g->setCaption(f, c);
        order << f;
    }
    for (const QString& f : g->fields())
        g->setColumnVisible(f, order.contains(f, Qt::CaseInsensitive));
    int i = 0;
    for (const QString& f : order)
        if (g->sourceColumn(f) >= 0)
            g->moveColumn(f, i++);
}

} // namespace velko::doc
