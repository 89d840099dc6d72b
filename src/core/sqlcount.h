#pragma once
// How many statements the program has sent to its databases: each is a round
// trip on a server. For benchmarks and tests of how many a routine costs.
#include <QString>
#include <QtGlobal>

namespace velko {

// Statements run so far on every connection (both engines).
qint64 sqlStatementCount();
// Counts one statement; the data layer's own runners call it.
void countSqlStatement();

// Where a statement's time goes, seen from the program: while a hook is set,
// each statement the data layer runs (its preparation apart, as "prepare: "
// and the text) is handed to it with the nanoseconds it took until its first
// row or its end. nullptr ends it. For benchmarks.
using SqlTraceHook = void (*)(const QString& sql, qint64 ns);
void setSqlTraceHook(SqlTraceHook hook);
SqlTraceHook sqlTraceHook();

} // namespace velko
