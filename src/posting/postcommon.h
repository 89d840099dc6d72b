#pragma once
// Small helpers shared by the posting routines (not for other subsystems).
#include <QString>

namespace velko {

// Today as "yyyy-MM-dd".
QString todayText();

} // namespace velko
