#pragma once

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/Services.h"

namespace tavolin {

// A command for a signal to run: a database error stops it where it arose and its text is shown.
template <typename Window>
auto guestCommand(Window* window, void (Window::*handler)()) {
    return [window, handler] { runCommand([window, handler] { (window->*handler)(); }); };
}

// A dialog of a guest-log window: created with the window and shown on demand, kept above it (not above
// other programs), which is disabled while the dialog is shown and enabled again however it closes.
// The window is no parent: a parent would take the dialog down with it when it is disabled.
class GuestDialog : public QWidget {
    Q_OBJECT
public:
    GuestDialog()
        : QWidget(nullptr,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

    // Shows the dialog centred over the window and disables that window until the dialog closes; with
    // `hideOwner` the window is hidden instead.
    void showOver(QWidget* owner, bool hideOwner = false) {
        owner_ = owner->window();
        hideOwner_ = hideOwner;
        winId();
        owner_->winId();
        windowHandle()->setTransientParent(owner_->windowHandle());
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        move(owner_->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
        raise();
        activateWindow();
        if (hideOwner_)
            owner_->hide();
        else
            owner_->setEnabled(false);
    }

Q_SIGNALS:
    // The dialog went away, by its own buttons or its title bar.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted())
            giveBack();
    }
    void hideEvent(QHideEvent* event) override {
        QWidget::hideEvent(event);
        if (!event->spontaneous())
            giveBack();
    }

private:
    void giveBack() {
        if (!owner_)
            return;
        QWidget* owner = owner_;
        owner_ = nullptr;
        owner->setEnabled(true);
        if (hideOwner_)
            owner->show();
        owner->activateWindow();
        Q_EMIT closed();
    }
    QPointer<QWidget> owner_;
    bool hideOwner_ = false;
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
