#pragma once

#include <QProgressBar>
#include <QWidget>

#include "forms/StatusPanels.h"
#include "host/ModuleHost.h"

namespace tavolin::test {

// A stand-in for the main window that modules open through: a plain window with a progress bar and
// the ten status panels, copied from the login's main window when there is one.
class TestHost : public ModuleHost {
public:
    TestHost() : status(10, &window), bar(&window) {
        window.setObjectName(QStringLiteral("TestHost"));
        window.resize(400, 300);
        if (const StatusPanels* main = mainStatus())
            status.copyFrom(*main, 0, 9);
        window.show();
    }
    QWidget* hostWindow() override { return &window; }
    QProgressBar* progressBar() override { return &bar; }
    StatusPanels* statusPanels() override { return &status; }

    QWidget window;
    StatusPanels status;
    QProgressBar bar;
};

}  // namespace tavolin::test
