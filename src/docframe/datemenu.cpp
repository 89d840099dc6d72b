#include "docframe/datemenu.h"

#include "core/apperror.h"
#include "platform/clock.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

namespace {

// A date edit that takes what is typed over it. Qt's refuses a digit typed
// into a section that is full, so a year typed with the cursor in it or over
// the whole selected text left the date as it was: here such a digit first
// selects the section, as a double click would, and the digits that follow
// run on into the next sections. A separator typed where the edit has
// already moved on to the next section is taken as typed. Before a
// function key reaches the window (F2 searches), a part typed that makes no
// date puts the date back, so the window reads the date the box shows.
template <class Base>
class DateBox final : public Base {
public:
    using Base::Base;
    using Base::lineEdit;
    using Base::sectionText;
    using Base::currentSection;
    using Base::setSelectedSection;
    using Base::setCurrentSectionIndex;
    using Base::sectionAt;
    using Base::displayFormat;
    using Base::interpretText;
    using Section = QDateTimeEdit::Section;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString t = e->text();
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        QLineEdit* edit = lineEdit();
        if (plain && t.size() == 1 && t.at(0).isDigit()) {
            if (edit->hasSelectedText() && edit->selectedText().size() == edit->text().size()) {
                setCurrentSectionIndex(0);
                setSelectedSection(sectionAt(0));
            } else if (!edit->hasSelectedText() && sectionText(currentSection()).size() >= sectionWidth(currentSection())) {
                setSelectedSection(currentSection());
            }
        } else if (plain && t.size() == 1 && !t.at(0).isLetterOrNumber() && displayFormat().contains(t.at(0))) {
            const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            if (at > 0 && edit->text().at(at - 1) == t.at(0)) {
                e->accept();
                return;
            }
        } else if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35) {
            interpretText();
        }
        Base::keyPressEvent(e);
    }

private:
    static int sectionWidth(Section s) { return s == QDateTimeEdit::YearSection ? 4 : 2; }
};

} // namespace

QDateEdit* makeDateEdit(QWidget* parent, const char* objectName)
{
    auto* d = new DateBox<QDateEdit>(parent);
    d->setObjectName(QLatin1String(objectName));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    return d;
}

QDateTimeEdit* makeDateTimeEdit(QWidget* parent, const char* objectName, const QDateTime& shown)
{
    auto* d = new DateBox<QDateTimeEdit>(shown, parent);
    d->setObjectName(QLatin1String(objectName));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    d->setCalendarPopup(true);
    d->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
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
