#pragma once

#include <QList>
#include <QWidget>

namespace tavolin {

class TableObject;

// A tab of the system configuration window. It fills itself when the window opens and says when
// it holds an entry being typed (a new or edited row, an open picker), during which the window's
// Exit is disabled; closing the window discards what it holds.
class SysConfigTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The lists the tab shows at once, opened and their selections set but not read: the window
    // reads every tab's together (on a server one exchange a database) before start().
    virtual QList<TableObject*> selectLists() { return {}; }
    // Shows what the tab holds, reading what selectLists left out; run once when the window opens.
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
