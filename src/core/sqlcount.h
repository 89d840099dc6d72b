#pragma once
// How many statements the program has sent to its databases: each is a round
// trip on a server. For benchmarks and tests of how many a routine costs.
#include <QtGlobal>

namespace velko {

// Statements run so far on every connection (both engines).
qint64 sqlStatementCount();
// Counts one statement; the data layer's own runners call it.
void countSqlStatement();

} // namespace velko
