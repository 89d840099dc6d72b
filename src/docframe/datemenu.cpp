#include "docframe/datemenu.h"

#include "core/apperror.h"
#include "platform/clock.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace velko {

QPair<QDate, QDate> presetRange(DatePreset p, const QDate& t)
{
    const QDate firstThis(t.year(), t.month(), 1);
    const QDate firstPrev = firstThis.addMonths(-1);
    switch (p) {
    case DatePreset::Today: return {t, t};
    case DatePreset::Yesterday: return {t.addDays(-1), t.addDays(-1)};
    case DatePreset::DayBefore: return {t.addDays(-2), t.addDays(-2)};
    case DatePreset::LastSevenDays: return {t.addDays(-7), t};
    case DatePreset::LastMonth: return {firstPrev, t};
    case DatePreset::ThisMonth: return {firstThis, t};
    case DatePreset::PreviousMonth: return {firstPrev, firstThis.addDays(-1)};
    case DatePreset::AllTime: return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
    }
    return {t, t};
}

QDateEdit* makeDateEdit(QWidget* parent, const char* objectName)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(objectName));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // Typed digits make a date when it is complete, not one change per digit.
    d->setKeyboardTracking(false);
    d->setDateRange(QDate(2000, 1, 1), QDate(9999, 12, 31));
    return d;
}

QMenu* makeDateMenu(QWidget* parent, std::function<void(DatePreset)> picked)
{
    auto* menu = new QMenu(parent);
    struct Item {
        const char* text;
        DatePreset preset;
        bool separatorAfter;
    };
    static const Item items[] = {
        {"今天(&T)", DatePreset::Today, false},           {"昨天(&U)", DatePreset::Yesterday, false},
        {"前天(&V)", DatePreset::DayBefore, true},        {"最近七天(&W)", DatePreset::LastSevenDays, false},
        {"最近一月(&X)", DatePreset::LastMonth, true},    {"本月(&Y)", DatePreset::ThisMonth, false},
        {"上月(&Z)", DatePreset::PreviousMonth, false},   {"所有时间(&A)", DatePreset::AllTime, false},
    };
    for (const Item& it : items) {
        const DatePreset p = it.preset;
        menu->addAction(QString::fromUtf8(it.text), parent, guardedSlot([picked, p] { picked(p); }));
        if (it.separatorAfter)
            menu->addSeparator();
    }
    return menu;
}

void DateRangeBar::apply(DatePreset p) const
{
    const auto r = presetRange(p, today());
    from->setDate(r.first);
    to->setDate(r.second);
}

DateRangeBar addDateRange(QBoxLayout* row, QWidget* owner, std::function<void()> after)
{
    DateRangeBar bar;
    bar.from = makeDateEdit(owner, "tdate1");
    bar.to = makeDateEdit(owner, "tdate2");
    bar.button = new QPushButton(QStringLiteral("▼"), owner);
    bar.button->setObjectName(QStringLiteral("btnMenu"));
    bar.button->setFixedWidth(32);
    bar.button->setAutoDefault(false);
    row->addWidget(bar.from);
    row->addWidget(new QLabel(QStringLiteral("至"), owner));
    row->addWidget(bar.to);
    row->addWidget(bar.button);
    const DateRangeBar copy = bar;
    bar.menu = makeDateMenu(owner, [copy, after](DatePreset p) {
        copy.apply(p);
        if (after)
            after();
    });
    QMenu* menu = bar.menu;
    QPushButton* button = bar.button;
    QObject::connect(button, &QPushButton::clicked, owner, guardedSlot([menu, button] {
                         menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                     }));
    return bar;
}

} // namespace velko
