#pragma once
// What the window benchmarks share: the main window as modules see it, painting as the screen would,
// and the server address a property row names.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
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

// Paints a window as the screen would: pending events first, then every widget drawn.
inline void paint(QWidget* w) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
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
