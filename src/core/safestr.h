#pragma once
// Replacement of the characters that would break or abuse SQL in typed text.
// Values still reach SQL as bound parameters; these routines shape what is
// stored and searched (a typed apostrophe is kept as ‘, and so on).
#include <QString>

namespace velko {

// Search keys, the login password and most typed text: ' ? % ! $ & , ( ) + - /
// @ ~ and the double quote become full-width or typographic forms; ^ and the
// grave accent are removed.
QString getSafeStr(const QString& text);
// Texts of master records, operators, roles, accounts and settings: as
// getSafeStr, but ( ) + - / stay as typed.
QString getSafeStrKeepSign(const QString& text);
// Specification text of goods: only ' ? % are replaced and the grave accent removed.
QString getSafeStrGgxh(const QString& text);

// Text as it may reach SQL: without NUL and the other control characters
// no text box shows (a server's driver cuts a statement at NUL); tab and
// line breaks stay. Every bound text passes here.
QString withoutControlChars(const QString& text);

} // namespace velko
