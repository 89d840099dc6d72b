#pragma once
// Number boxes that take plain numbers only, so the value read from a box
// (plainNumberValue) is the one it shows.
class QLineEdit;

namespace velko {

// Lets only plain numbers (numtext.h) within bottom..top with at most
// `decimals` decimals into `edit`; a minus only when bottom is below 0.
// Keystrokes that would leave anything else are refused. The range is
// meant to hold 0, so that every number on the way to one in it can be
// typed. Called again, it changes the box's rule in place.
void setPlainNumberEdit(QLineEdit* edit, double bottom, double top, int decimals);

} // namespace velko
