#pragma once
// Windows are designed for 1366 x 768; on a smaller screen (down to 1024 x
// 768) each opens inside the available area with every button reachable.
// The sizing lives here, where windows are opened, not in each window.
class QMargins;
class QRect;
class QWidget;

namespace velko {

// Fits the top-level window `w` into the available area of its screen before
// it is shown: a window that fits keeps its size and place; a larger one is
// shrunk to the area and centred over the window it belongs to (its parent's,
// else the active one). When its layout cannot give way that far, its content
// goes into a scroll area first. Nothing for popups, tool tips and child widgets.
void fitWindowToScreen(QWidget* w);
// The same within `available` (tests, a chosen screen area), with the
// window manager's frame as known or guessed, or as given: the client is
// sized so that client and frame fit, and the frame is placed inside. A
// window that fits in size but whose frame lies partly outside (placed by
// the program or, once shown, by the window manager) moves inside.
void fitWindowToArea(QWidget* w, const QRect& available);
void fitWindowToArea(QWidget* w, const QRect& available, const QMargins& frame);

// Fits every window the application shows from now on (an event filter on
// the application), and again once the window manager has framed it when
// its real frame does not fit; runModal fits its dialogs either way.
void installScreenFit();

} // namespace velko
