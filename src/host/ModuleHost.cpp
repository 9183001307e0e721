#include "host/ModuleHost.h"

#include <QEvent>
#include <QProgressBar>

#include "forms/WindowPlaces.h"

namespace tavolin {

namespace {

// Set on a window while it is hidden for another window of its own: that hide is no way out of it.
constexpr char StandingAside[] = "tavolinStandingAside";

// Lives as a child of the window that was opened; gives the other window back as soon as the opened one
// is hidden by a close (not by minimising) or destroyed, whichever comes first.
class StandAsideGuard : public QObject {
public:
    StandAsideGuard(QWidget* opened, QWidget* host, ModuleHost::Aside how)
        : QObject(opened), host_(host), how_(how) {
        opened->installEventFilter(this);
    }
    ~StandAsideGuard() override { restore(); }

    // Watches `window` instead of the one it was made for.
    void moveTo(QWidget* window) {
        parent()->removeEventFilter(this);
        setParent(window);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent() &&
            !watched->property(StandingAside).toBool()) {
            restore();
            deleteLater();  // spent; a dialog shown again gets a guard of its own
        }
        return false;
    }

private:
    void restore() {
        if (!host_)
            return;
        QWidget* host = host_;
        host_ = nullptr;
        host->setEnabled(true);
        if (how_ == ModuleHost::Aside::Hidden) {
            host->setProperty(StandingAside, QVariant());
            host->show();
        }
        host->activateWindow();
    }

    QPointer<QWidget> host_;
    ModuleHost::Aside how_;
};

}  // namespace

void restoreWhenGone(QWidget* window, QWidget* standingFor, ModuleHost::Aside how) {
    if (!window || !standingFor)
        return;
    // A window that locks another stays above it.
    if (how == ModuleHost::Aside::Disabled)
        belongTo(window, standingFor);
    new StandAsideGuard(window, standingFor, how);
    if (how == ModuleHost::Aside::Hidden) {
        standingFor->setProperty(StandingAside, true);
        standingFor->hide();
    } else {
        standingFor->setEnabled(false);
    }
}

void passAside(QWidget* from, QWidget* to) {
    if (!from || !to)
        return;
    const QObjectList children = from->children();
    for (QObject* child : children)
        if (auto* guard = dynamic_cast<StandAsideGuard*>(child))
            guard->moveTo(to);
}

void ModuleHost::standAside(QWidget* window, Aside how) {
    restoreWhenGone(window, hostWindow(), how);
}

void ModuleHost::progress(int value) {
    if (QProgressBar* bar = progressBar())
        bar->setValue(value);
}

}  // namespace tavolin
