#pragma once

class QPlainTextEdit;
class QWidget;

namespace tavolin {

// The desktop habits every window shares, written once.

// Escape closes a window that holds nothing typed (About, pickers, details).
void closeOnEscape(QWidget* window);
// Tab and Shift+Tab move on from a text of several lines, as from any other field; Ctrl+Tab types a tab.
void tabMovesOn(QPlainTextEdit* edit);
// Places a window about to open centred over the window that opened it, inside that screen's free area,
// and no larger than that area.
void openOver(QWidget* window, const QWidget* opener);

}  // namespace tavolin
