#pragma once
// What the window benchmarks share: the main window as modules see it, painting as the screen would,
// and the server address a property row names.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include "data/Settings.h"
#include "forms/StatusPanels.h"
#include "host/ModuleHost.h"

namespace tavolin::bench {

// A window with a real progress bar and the status panels, user record 1 logged in as `user`.
class BenchHost : public ModuleHost {
public:
    explicit BenchHost(const QString& user = QStringLiteral("ADMIN")) : status(10, &window), bar(&window) {
        window.resize(900, 600);
        auto* layout = new QVBoxLayout(&window);
        layout->addStretch();
        layout->addWidget(&bar);
        layout->addWidget(&status);
        status.setPanel(1, QStringLiteral("1"));
        status.setPanel(2, user);
        window.show();
    }
    QWidget* hostWindow() override { return &window; }
    QProgressBar* progressBar() override { return &bar; }
    StatusPanels* statusPanels() override { return &status; }

    QWidget window;
    StatusPanels status;
    QProgressBar bar;
};

// Counts the paint events widgets get while it lives.
class PaintCount : public QObject {
public:
    PaintCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Paints a window as the screen gets it: the pending events processed until a pass paints nothing more,
// so a window just shown is exposed and drawn into its backing store (offscreen as on a screen) and a
// changed one redraws what changed, each widget once. With TAVOLIN_BENCH_GRAB set, every widget is then
// drawn a second time by grab(), as the figures taken before 13 December 2026 (evening) were.
inline void paint(QWidget* w) {
    PaintCount count;
    for (int pass = 0; pass < 10; ++pass) {
        const int before = count.paints;
        QCoreApplication::processEvents();
        if (pass > 0 && count.paints == before) break;
    }
    static const bool grab = qEnvironmentVariableIsSet("TAVOLIN_BENCH_GRAB");
    if (grab) benchmark::DoNotOptimize(w->grab());
}

// Lets the windows closed meanwhile go.
inline void dispose() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The server address a property row names, as the login and the cashier connect to it.
inline QString serverOf(const DeploymentSettings& settings) {
    return settings.engine == Engine::MariaDB
               ? QStringLiteral("%1:%2").arg(settings.host).arg(settings.port)
               : QStringLiteral("localhost");
}

}  // namespace tavolin::bench
