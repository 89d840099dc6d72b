#pragma once
// Small helpers shared by the posting routines (not for other subsystems).
#include <QString>

namespace velko {

// Decimals of line totals, stock values and document totals: gCsJews when
// gCsZjews is on, else gCsXsws.
int totalDecimals();

// Today as "yyyy-MM-dd".
QString todayText();

} // namespace velko
