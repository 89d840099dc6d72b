#pragma once
// The period row every query, list and report window shows: two date edits, the ▼
// button and its menu of presets. One piece, so the presets read the same everywhere.

#include <QDate>
#include <QPair>
#include <functional>

class QBoxLayout;
class QDateEdit;
class QDateTime;
class QDateTimeEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace velko {

enum class DatePreset { Today, Yesterday, DayBefore, LastSevenDays, LastMonth, ThisMonth, PreviousMonth, AllTime };
// The from and to dates of a preset relative to `today`.
QPair<QDate, QDate> presetRange(DatePreset p, const QDate& today);

// A date edit as the query windows show it (yyyy-MM-dd, calendar pop-up, 1900
// to 9999) whose date is the one typed: a year typed over the year, a whole
// date typed over the whole text.
QDateEdit* makeDateEdit(QWidget* parent, const char* objectName);
// The same with the time of day (yyyy-MM-dd HH:mm:ss), showing `shown`.
QDateTimeEdit* makeDateTimeEdit(QWidget* parent, const char* objectName, const QDateTime& shown);

// The preset menu: 今天 … 所有时间 with their accelerators and separators; `picked`
// gets the chosen preset.
QMenu* makeDateMenu(QWidget* parent, std::function<void(DatePreset)> picked);

struct DateRangeBar {
    QDateEdit* from = nullptr;   // "tdate1"
    QDateEdit* to = nullptr;     // "tdate2"
    QPushButton* button = nullptr; // "btnMenu"
    QMenu* menu = nullptr;
    // Sets both edits to the preset's range (relative to the program's today).
    void apply(DatePreset p) const;
};

// Adds "from 至 to ▼" to `row`. A preset chosen from the menu sets the dates, then
// calls `after` (usually the window's search); the ▼ button pops the menu up.
DateRangeBar addDateRange(QBoxLayout* row, QWidget* owner, std::function<void()> after);

} // namespace velko
