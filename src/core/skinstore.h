#pragma once
// The account set's side of the skins: every operator's stored choice in jxc_skin.
#include <QString>

namespace velko {

// Every operator's stored skin becomes iMaginary (a chosen skin file is missing).
void resetStoredSkins();
// Stores `skinName` as the logged-in operator's choice.
void storeSkinChoice(const QString& skinName);
// Connects the skin window to the two routines above.
void installSkinStore();

} // namespace velko
