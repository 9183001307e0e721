#pragma once

#include <QCloseEvent>
#include <QWidget>

#include "forms/WindowPlaces.h"
#include "platform/Services.h"

namespace tavolin {

// A command of a cashier window for a signal to run: a database error stops it where it arose and its
// text is shown, whatever the command was reading or writing at the time.
template <typename Window>
auto command(Window* window, void (Window::*handler)()) {
    return [window, handler] { runCommand([window, handler] { (window->*handler)(); }); };
}

// A dialog of the cashier register: its own window, kept above the register (not above other programs),
// which stays disabled while the dialog is open and recomputes its totals when it closes (`closed`).
class CashierDialog : public QWidget {
    Q_OBJECT
public:
    // Without title-bar buttons the dialog is left only through its own buttons.
    explicit CashierDialog(bool titleBarButtons) : QWidget(nullptr, flags(titleBarButtons)) {
        setAttribute(Qt::WA_DeleteOnClose);
    }

    // Shows the dialog centred over the window that opens it and keeps it above that window. The owner
    // is no parent: a parent would take the dialog down with it when the register is disabled.
    void showOver(QWidget* owner) {
        QWidget* top = owner->window();
        belongTo(this, top);
        // The size it will show at, so that it is centred as it appears.
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        else
            resize(size().expandedTo(minimumSizeHint()));
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    }

Q_SIGNALS:
    void closed();

protected:
    // Called before the dialog closes, whichever way it is closed.
    virtual void leaving() {}
    void closeEvent(QCloseEvent* event) override {
        leaving();
        Q_EMIT closed();
        QWidget::closeEvent(event);
    }

private:
    static Qt::WindowFlags flags(bool titleBarButtons) {
        Qt::WindowFlags f = Qt::Dialog;
        if (!titleBarButtons)
            f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        return f;
    }
};

}  // namespace tavolin
