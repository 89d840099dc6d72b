#pragma once
// "Today" and "now" of the program. Everything that stamps, numbers or
// compares by date asks this clock, never the system's directly, so that a
// test can stand it at a chosen moment (month and year ends, midnight).
#include <QDate>
#include <QDateTime>

namespace velko {

// The local date and time, or the moment the clock was stood at.
QDateTime now();
QDate today();

// A date as stored in the books ("yyyy-MM-dd"), and today so.
QString dayText(const QDate& d);
QString todayText();

// Stands the clock at `at` until it is stood elsewhere; an invalid `at`
// lets it run with the system clock again.
void setClock(const QDateTime& at);

// Stands the clock at `at` for the guard's lifetime, then restores it.
class ClockGuard {
public:
    explicit ClockGuard(const QDateTime& at);
    ~ClockGuard();
    ClockGuard(const ClockGuard&) = delete;
    ClockGuard& operator=(const ClockGuard&) = delete;

private:
    QDateTime m_saved;
};

} // namespace velko
