#pragma once

class QRect;
class QWidget;

namespace tavolin {

class WindowPlaceStore;

// Makes `window` a dialog of `owner`'s window: the window manager keeps it above that window (a click
// on the owner never buries it) and not above other programs. Best called before the window shows; a
// window already on screen is shown again as a dialog.
void belongTo(QWidget* window, QWidget* owner);
// The window `window` belongs to, or null.
QWidget* ownerOf(const QWidget* window);

// `frame` moved, and made smaller where it must be, to lie wholly inside `free`.
QRect fitInto(const QRect& frame, const QRect& free);

// From now on every window of the program that belongs to no other opens where it was last left (as
// `store` keeps it) or, never left anywhere and not placed by its opener, centred on its screen; every
// window lies wholly inside its screen's free area. Null stops remembering.
void keepWindowPlaces(WindowPlaceStore* store);

}  // namespace tavolin
