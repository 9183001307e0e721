#pragma once
// The steps the second wave's window benchmarks time, the way the guest logs' are: a window opened from
// its click to its first view painted, a view change from its click (the handler or setter a click
// calls) to the window painted again, closing outside the clock; the engines the environment names; the
// years of history timed side by side; the fixed clock, the network and the dialogs they run with.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "BenchWindow.h"
#include "WindowTiming.h"
#include "data/Settings.h"
#include "platform/Services.h"

namespace tavolin::bench {

// The years of history loaded (each into databases of their own) and timed: TAVOLIN_BENCH_YEARS,
// "1,3,10" when unset.
inline QList<int> yearsTimed() {
    QList<int> out;
    for (const QString& y : qEnvironmentVariable("TAVOLIN_BENCH_YEARS", QStringLiteral("1,3,10")).split(u',', Qt::SkipEmptyParts))
        out << y.toInt();
    return out;
}

// SQLite in `folder` and, with TAVOLIN_BENCH_MARIADB=host:port, the server as root.
inline std::vector<DeploymentSettings> enginesOf(const QString& folder) {
    std::vector<DeploymentSettings> engines;
    DeploymentSettings sqlite;
    sqlite.dataFolder = folder;
    engines.push_back(sqlite);
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        DeploymentSettings maria;
        maria.engine = Engine::MariaDB;
        maria.host = server.section(u':', 0, 0);
        maria.port = server.section(u':', 1, 1).toInt();
        maria.centralUser = maria.corporateUser = maria.propertyUser = QStringLiteral("root");
        engines.push_back(maria);
    }
    return engines;
}

// The day the histories end, at nine in the morning, whatever the workstation's clock says.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate day) : at_(day, QTime(9, 0)) {}
    QDateTime now() const override { return at_; }

private:
    QDateTime at_;
};

class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};

// A message is written out, where a window would show it; questions are answered No.
class PrintedDialogs final : public Dialogs {
public:
    void message(const QString& text, Icon) override { std::cerr << "message: " << text.toStdString() << std::endl; }
    Answer ask(const QString&, Buttons) override { return Answer::No; }
};

// A way to each engine (waysTo) at each of `years`, its corporate database `corporateOf(years)`; in
// engine order, then years, so the years of one way stand side by side.
struct YearsWay {
    std::unique_ptr<Way> way;
    int years;
};
inline std::vector<YearsWay> waysByYears(const std::vector<DeploymentSettings>& engines, const QList<int>& years,
                                         const std::function<QString(int)>& corporateOf) {
    std::vector<YearsWay> out;
    for (int y : years) {
        std::vector<DeploymentSettings> these = engines;
        for (DeploymentSettings& e : these) e.corporateDatabase = corporateOf(y);
        for (auto& w : waysTo(these)) out.push_back({std::move(w), y});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const YearsWay& l, const YearsWay& r) { return l.way->name < r.way->name; });
    return out;
}

// The way's data module made current, its property connection pointed at `database` (as the login
// leaves it; the next read opens it when it is not open).
inline void pointAtProperty(const Way& way, const QString& database) {
    DM = way.dm.get();
    DM->pointHotelConnection(serverOf(way.settings), way.settings.centralUser, way.settings.centralPassword, database);
}

// Closes a window (outside the clock) and lets it go.
inline void closeWindow(QWidget* w) {
    if (w)
        w->close();
    dispose();
}

// Whether a window is opened once before the clock runs.
enum class Warm { Once, No };

// A window opened by `open` (its click), to its first view painted, again and again; each closed by
// `close` (the window's own close when none is given) outside the clock. The window is opened once
// before the clock runs, as the program's connections are open since the login: a first connect is
// the login's round trips, not the window's. Benchmarks that open their connections themselves
// before they start may time the first opening too (Warm::No).
template <class Open>
void opening(benchmark::State& state, const Way& way, Open open,
             const std::function<void(QWidget*)>& close = closeWindow, Warm warm = Warm::Once) {
    if (warm == Warm::Once) {
        if (QWidget* first = open()) {
            paint(first);
            close(first);
        }
    }
    StepClock clock(state, way);
    for (auto _ : state) {
        QWidget* w = nullptr;
        clock.step([&] {
            w = open();
            if (w)
                paint(w);
        });
        if (!w) {
            state.SkipWithError("the window did not open");
            break;
        }
        close(w);
    }
}

// The window opened and painted outside the clock, then `change(window, turn)` to the window painted
// again, turn after turn.
template <class Open, class Change>
void viewChange(benchmark::State& state, const Way& way, Open open, Change change,
                const std::function<void(QWidget*)>& close = closeWindow) {
    auto* w = open();
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    paint(w);
    StepClock clock(state, way);
    int turn = 0;
    for (auto _ : state) {
        clock.step([&] {
            change(w, turn++);
            paint(w);
        });
    }
    close(w);
}

// A modal dialog opened by `click` (which returns when the dialog is left), timed to the dialog painted.
// The dialog's own event loop runs the paint and then closes it; as `click` returns only then, the
// dialog's closing (a few milliseconds) is inside the clock.
template <class Click>
void modalOpening(benchmark::State& state, const Way& way, Click click) {
    StepClock clock(state, way);
    bool warm = false;
    for (auto _ : state) {
        bool shown = false;
        auto once = [&] {
            // Called from the dialog's event loop as soon as it runs: the dialog painted, then closed.
            QTimer::singleShot(0, [&] {
                if (QWidget* d = QApplication::activeModalWidget()) {
                    paint(d);
                    shown = true;
                    QTimer::singleShot(0, d, [d] { d->close(); });
                }
            });
            click();
        };
        if (!warm) {
            once();  // connects where it must, outside the clock
            warm = true;
            dispose();
        }
        clock.step(once);
        if (!shown) {
            state.SkipWithError("no dialog opened");
            break;
        }
        dispose();
    }
}

}  // namespace tavolin::bench
