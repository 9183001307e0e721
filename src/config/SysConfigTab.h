#pragma once

#include <QWidget>

namespace tavolin {

// A tab of the system configuration window. It fills itself when the window opens and says when
// it holds an entry being typed (a new or edited row, an open picker), during which the window's
// Exit is disabled; closing the window discards what it holds.
class SysConfigTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Reads what the tab shows; run once when the window opens.
    virtual void start() = 0;
    bool busy() const { return busy_; }

Q_SIGNALS:
    void busyChanged(bool busy);

protected:
    void setBusy(bool busy) {
        if (busy == busy_)
            return;
        busy_ = busy;
        Q_EMIT busyChanged(busy);
    }

private:
    bool busy_ = false;
};

}  // namespace tavolin
