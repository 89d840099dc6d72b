#pragma once
// The key filter of search edits and small name edits: the characters
// ! % & ' , = ? [ \ ] ^ " and @ are not typed (nor pasted) into the edit.
#include <QString>

class QLineEdit;

namespace velko {

// The characters the filter drops.
inline constexpr char16_t kRefusedSearchChars[] = u"!%&',=?[\\]^\"@";

// `text` without the refused characters.
QString stripRefusedChars(const QString& text);

// Installs the filter on `edit` (a validator owned by the edit).
void installKeyFilter(QLineEdit* edit);

} // namespace velko
