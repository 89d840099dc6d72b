#pragma once
// Readable failure output for texts: GoogleTest prints a QString as its bytes otherwise.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
