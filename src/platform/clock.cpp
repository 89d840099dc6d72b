#include "platform/clock.h"

namespace velko {

namespace {
// Invalid: the system clock. Read and set on the user-interface thread only.
QDateTime& standing()
{
    static QDateTime at;
    return at;
}
} // namespace

QDateTime now() { return standing().isValid() ? standing() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString todayText() { return dayText(today()); }

void setClock(const QDateTime& at) { standing() = at; }

ClockGuard::ClockGuard(const QDateTime& at) : m_saved(standing()) { standing() = at; }

ClockGuard::~ClockGuard() { standing() = m_saved; }

} // namespace velko
