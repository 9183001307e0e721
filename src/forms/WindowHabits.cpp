/*
 * Gives windows and multi-line edits shared keyboard and placement behaviour through two small
 * event filters and one placement function. Each filter is created with its watched widget as
 * parent, so Qt deletes it along with that widget. Calling closeOnEscape or tabMovesOn twice
 * installs a second filter. openOver works on its own: it shrinks a window to its screen's free
 * area, centres the frame over the opener, then clamps it inside that area.
 */
#include "forms/WindowHabits.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

namespace tavolin {

namespace {

// Sees the Escape that no field of the window took for itself.
class EscapeCloses final : public QObject {
public:
    using QObject::QObject;

protected:
    // Any modifier, even Shift, lets the key through unchanged. The cast to QWidget relies on the
    // filter being installed on a widget, as closeOnEscape does.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
            return false;
        // Returning true keeps the Escape from reaching the window's own handlers after the close.
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

// Plain Tab moves focus once tabMovesOn has run, so this filter is the only way left to type a
// tab.
class CtrlTabTypesATab final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier)
            return false;
        // Inserted at the cursor, replacing any selection, as a typed character would.
        static_cast<QPlainTextEdit*>(watched)->insertPlainText(QStringLiteral("\t"));
        return true;
    }
};

}  // namespace

void closeOnEscape(QWidget* window) {
    window->installEventFilter(new EscapeCloses(window));
}

void tabMovesOn(QPlainTextEdit* edit) {
    edit->setTabChangesFocus(true);
    edit->installEventFilter(new CtrlTabTypesATab(edit));
}

void openOver(QWidget* window, const QWidget* opener) {
    // With no opener the window's own screen is used. With no screen at all, a fixed 1366×768 area
    // at the origin stands in.
    const QScreen* screen = opener ? opener->screen() : window->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    QSize size = window->size().boundedTo(free.size());
    if (size != window->size())
        window->resize(size);
    // Bounded again as a frame size, because title bar and borders are added to the client size
    // resized above.
    size = window->frameGeometry().size().boundedTo(free.size());
    const QPoint centre = opener ? opener->frameGeometry().center() : free.center();
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(centre);
    // Clamps the left edge so the frame's right side stays inside the free area. For example, a
    // free area of 0..1365 with a width of 800, centred at -50, gets left 0. qMax keeps the upper
    // bound from falling below free.left().
    placed.moveLeft(qBound(free.left(), placed.left(), qMax(free.left(), free.right() - size.width() + 1)));
    placed.moveTop(qBound(free.top(), placed.top(), qMax(free.top(), free.bottom() - size.height() + 1)));
    window->move(placed.topLeft());
}

}  // namespace tavolin
