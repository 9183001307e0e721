#pragma once

#include <QCloseEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include "forms/WindowPlaces.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

// A command for a signal to run: a database error stops it where it arose and its text is shown.
template <typename Window>
auto guestCommand(Window* window, void (Window::*handler)()) {
    return [window, handler] { runCommand([window, handler] { (window->*handler)(); }); };
}

// A dialog of a guest-log window: created with the window and shown on demand, kept above it (not above
// other programs), which is disabled (or hidden) while the dialog is shown and given back however the
// dialog goes away. The window is no parent: a parent would take the dialog down with it when it is
// disabled.
class GuestDialog : public QWidget {
    Q_OBJECT
public:
    GuestDialog()
        : QWidget(nullptr,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

    // Shows the dialog centred over the window and disables that window until the dialog closes; with
    // `hideOwner` the window is hidden instead.
    void showOver(QWidget* owner, bool hideOwner = false) {
        QWidget* top = owner->window();
        if (!hideOwner)
            belongTo(this, top);
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        shown_ = true;
        show();
        raise();
        activateWindow();
        restoreWhenGone(this, top, hideOwner ? ModuleHost::Aside::Hidden : ModuleHost::Aside::Disabled);
    }

Q_SIGNALS:
    // The dialog went away, by its own buttons, Escape or its title bar.
    void closed();

protected:
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        if (!event->spontaneous() && shown_) {
            shown_ = false;
            Q_EMIT closed();
        }
    }

private:
    bool shown_ = false;
};

// Keeps an edit's text in upper case as it is typed or pasted.
inline void upperCase(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    });
}

}  // namespace tavolin
