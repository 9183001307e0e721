/*
 * Links windows to owners through the platform window's transient parent, and remembers where
 * ownerless top-level windows were left. belongTo turns a window into a dialog and sets that link,
 * and ownerOf reads it back. keepWindowPlaces installs one application-wide PlaceKeeper. On every
 * Show of a named Window or Dialog, the keeper restores or centres the window and fits it into its
 * screen. On a programmatic Hide it stores the window's place. The per-window choices use the
 * keeper's store, so they stay empty until a store is given.
 */
#include "forms/WindowPlaces.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "forms/WindowChoices.h"
#include "platform/WindowPlaceStore.h"

namespace tavolin {

void belongTo(QWidget* window, QWidget* owner) {
    if (!window || !owner)
        return;
    // Only a top-level window can be a transient parent, so the owner's window is taken.
    QWidget* top = owner->window();
    if (top == window)
        return;
    const bool shown = window->isVisible();
    if (window->windowType() != Qt::Dialog) {
        // Only a dialog is kept above the window it belongs to (X11 honours no other kind's owner).
        Qt::WindowFlags flags = window->windowFlags() & ~Qt::WindowType_Mask;
        if (!flags.testFlag(Qt::CustomizeWindowHint))  // a full window keeps its title-bar buttons
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        // setWindowFlags hides the widget and re-creates its native window. The position is
        // therefore saved first, and it is put back only if the window was placed explicitly
        // (WA_Moved).
        const QPoint at = window->pos();
        const bool moved = window->testAttribute(Qt::WA_Moved);
        window->setWindowFlags(flags | Qt::Dialog);
        if (moved)
            window->move(at);
    } else if (shown && window->windowHandle() && window->windowHandle()->transientParent() != top->windowHandle()) {
        window->hide();  // the window manager learns the owner as the window is shown
    }
    // winId forces native windows for both, so windowHandle() is not null when the transient
    // parent is set.
    window->winId();
    top->winId();
    window->windowHandle()->setTransientParent(top->windowHandle());
    // A window that was visible before, and was hidden by the flag change or by the hide above, is
    // shown again, now as the owner's dialog.
    if (shown && !window->isVisible())
        window->show();
}

QWidget* ownerOf(const QWidget* window) {
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner)
        return nullptr;
    // Maps the QWindow back to its widget by scanning the top-level widgets. A transient parent
    // that no widget wraps gives null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == owner)
            return w;
    return nullptr;
}

QRect fitInto(const QRect& frame, const QRect& free) {
    // The size is cut to the free area first, so the clamp bounds below never cross. For example,
    // a 900×700 frame at (1500,100) in a free area of (0,0,1920,1040) gets left 1920-900=1020, and
    // its top stays 100.
    QRect r(frame.topLeft(), frame.size().boundedTo(free.size()));
    r.moveLeft(qBound(free.left(), r.left(), free.right() - r.width() + 1));
    r.moveTop(qBound(free.top(), r.top(), free.bottom() - r.height() + 1));
    return r;
}

namespace {

class PlaceKeeper final : public QObject {
public:
    explicit PlaceKeeper(WindowPlaceStore* store) : store_(store) {}
    WindowPlaceStore* store() const { return store_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event of the application passes through this filter, so all other event types
        // leave at once.
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        // A window without an object name is never placed or remembered, because the name is the
        // store's key.
        if (!w->isWindow() || w->objectName().isEmpty() ||
            (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            return false;
        // A dialog opens over its owner, wherever that is.
        const bool ownPlace = !w->parentWidget() && !ownerOf(w);
        if (event->type() == QEvent::Hide) {
            // Hides that come from the window system, such as minimising, are not recorded. What
            // is stored is the frame position together with the client size, which is what place()
            // reads back.
            if (ownPlace && !event->spontaneous())
                store_->remember(w->objectName(), QRect(w->pos(), w->size()));
            return false;
        }
        // Returning false lets the window still receive its own Show.
        place(w, ownPlace);
        return false;
    }

private:
    void place(QWidget* w, bool ownPlace) {
        // A window not yet on a screen uses the primary screen. With no screen at all, nothing is
        // moved.
        const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect free = screen->availableGeometry();
        QRect frame = w->frameGeometry();
        if (ownPlace) {
            if (const auto left = store_->place(w->objectName())) {
                // The stored size never goes below the window's current minimum size.
                w->resize(left->size().expandedTo(w->minimumSize()));
                // The frame is rebuilt from the stored corner and the frame size measured after
                // the resize, so the border is included.
                frame = QRect(left->topLeft(), w->frameGeometry().size());
            } else if (!w->testAttribute(Qt::WA_Moved)) {
                frame.moveCenter(free.center());
            }
        }
        const QRect fitted = fitInto(frame, free);
        // fitInto measures the frame, so only the amount it shrank is taken off the client. For
        // example, a 1000×800 frame fitted to 1000×768 removes 32 from the client height.
        if (fitted.size() != frame.size())
            w->resize(w->size() - (frame.size() - fitted.size()));
        w->move(fitted.topLeft());
    }

    WindowPlaceStore* store_;
};

// A QPointer reads null once the application, which is the keeper's parent, has deleted it.
QPointer<PlaceKeeper>& keeper() {
    static QPointer<PlaceKeeper> k;
    return k;
}

}  // namespace

void keepWindowPlaces(WindowPlaceStore* store) {
    // Deleting the keeper also removes it from the application's event filters, so only one keeper
    // is ever installed.
    delete keeper().data();
    if (!store || !qApp)
        return;
    keeper() = new PlaceKeeper(store);
    keeper()->setParent(qApp);
    qApp->installEventFilter(keeper());
}

QString windowChoice(const QString& window, const QString& name) {
    return keeper() ? keeper()->store()->choice(window, name) : QString();
}

void rememberWindowChoice(const QString& window, const QString& name, const QString& value) {
    if (keeper())
        keeper()->store()->rememberChoice(window, name, value);
}

}  // namespace tavolin
