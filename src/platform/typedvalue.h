#pragma once
// A date or number box whose keyboard tracking is off takes what is typed
// into it as its value only at Enter or when the focus leaves it. A
// shortcut that acts on the window's values (F2 runs the query) leaves the
// focus where it is: it takes the focused box's text first.
class QWidget;

namespace velko {

// The spin or date box of `window` that has the focus takes its typed text
// as its value (its change signals fire as at Enter); no box, nothing.
void commitFocusedBox(const QWidget* window);

} // namespace velko
