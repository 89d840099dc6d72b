#pragma once
// First start: the program makes the built-in account set and the account-set
// catalogue when its data folder lacks them.
#include <QString>

namespace velko {

inline const QString kBuiltinZtSn = QStringLiteral("100001");
inline const QString kBuiltinZtName = QStringLiteral("默认帐套");
inline const QString kBuiltinDbFile = QStringLiteral("jxc.mdb");

// Creates the catalogue database (data/codeinfo.dll) with its table jxc_xtzt
// at `path`, holding the row of the built-in account set.
void createCatalogue(const QString& path);

// Makes data/, data/jxc.mdb (every table with its seeds) and
// data/codeinfo.dll where they are missing; leaves the account-set
// connection on data/jxc.mdb. Returns true when anything was made.
bool ensureProgramData();

} // namespace velko
