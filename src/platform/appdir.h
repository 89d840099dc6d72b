#pragma once
// The program folder: the executable's folder unless VELKO_HOME names another.
#include <QString>

namespace velko {

// The program folder, without a trailing separator.
QString programDir();
// programDir() + "/" + relative.
QString programPath(const QString& relative);
// Overrides the program folder (tests); an empty text goes back to the default.
void setProgramDir(const QString& dir);

// Steps of the old platform that have no counterpart here (the registry
// compatibility flag, the copy of the old database engine's library, the
// override of the PC's date formats): this program keeps its own formats and
// needs neither. They are named in one place so callers can say they ran.
void applyLegacyPlatformSteps();

} // namespace velko
