// The revenue monitor at company scale: 1,000 properties' daily rows at one, three and ten years of days
// (TAVOLIN_BENCH_PROPERTIES, TAVOLIN_BENCH_YEARS). Opening the monitor from the dashboard's button, a
// display profile chosen and the five-second refresh (the day read again and every cell painted in its
// colours), each timed as users wait, from the click (or the tick's update) to the monitor painted,
// closing outside the clock, on SQLite, MariaDB and MariaDB behind the latency proxy, with statements and
// round trips. Also the refresh's parts alone: the read, and every cell's text and colours worked out.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QTemporaryDir>
#include <iostream>

#include "admin/DemoData.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "host/LoginState.h"
#include "app/Wiring.h"
#include "revenue/MonitorModel.h"
#include "revenue/MonitorProfile.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Monitor.h"

#include "BenchWindow.h"
#include "WindowSteps.h"
#include "WindowTiming.h"

using namespace tavolin;

namespace {

// qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so that case
// and any value of 0 or below fall back to 1000. Many loops call this function, and each call
// reads the environment again.
int properties() {
    const int v = qEnvironmentVariableIntValue("TAVOLIN_BENCH_PROPERTIES");
    return v > 0 ? v : 1000;
}
// The fixed clock installed in main reports this date, so "today" on the dashboard is the day the
// load writes last (day 0).
const QDate Today(2026, 12, 11);
// The name holds both the number of years and the number of properties, for example
// "MonitorBenchCorp3Y_P1000". Each size therefore gets its own database, and a later run reuses
// one that is already loaded.
QString corporateOf(int years) {
    return QStringLiteral("MonitorBenchCorp%1Y_P%2").arg(years).arg(properties());
}

// Pads to four digits: 7 gives "H0007" and 1000 gives "H1000".
QString hotelId(int i) {
    return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The company's licences and display profiles, and `years` of daily rows, once.
void load(DeploymentSettings settings, int years) {
    // `settings` is a copy, so this database name applies only to this load.
    settings.corporateDatabase = corporateOf(years);
    // Both databases are created if they are missing and then given their tables, before any rows
    // are written.
    for (const auto& [kind, name] : {std::pair(Database::Central, settings.centralDatabase),
                                     std::pair(Database::Corporate, settings.corporateDatabase)}) {
        if (!Schema::databaseExists(settings, name))
            Schema::createDatabase(settings, kind, name);
        Connection c(QStringLiteral("load"), kind, settings);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    }
    {
        Connection central(QStringLiteral("central"), Database::Central, settings);
        TableObject profiles(QStringLiteral("QProfiles"), QStringLiteral("TRevenue_Monitor_Profile"), &central);
        profiles.open();
        // The central database is shared by every years value, so only the first load writes the
        // four profiles and later loads find the table filled.
        if (profiles.isEmpty()) {
            QList<QVariantMap> rows;
            // Each profile has its base raised by 2 (10, 12, 14, 16), so the profiles differ in
            // their sizes. For example, Lobby (base 14) gets title size 24, header 14, cell height
            // 26 and grid text 15.
            int base = 10;
            for (const char* name : {"Default", "Wall Display", "Lobby", "Night Audit"}) {
                QVariantMap p{{"ProfileName", QLatin1String(name)}, {"TitleTextColor", "clWhite"},
                              {"TitleTextBackground", "clNavy"}, {"TitleTextSize", QString::number(base + 10)},
                              {"HeaderTextColor", "clYellow"}, {"HeaderTextBackground", "$00404040"},
                              {"HeaderTextSize", QString::number(base)}, {"GridCellHeight", QString::number(base + 12)},
                              {"GridTextSize", QString::number(base + 1)}, {"GridTextColor", "clBlack"},
                              {"GridTextBackground", "clWhite"}, {"GridThreshTextColor", "clNavy"},
                              {"GridThreshBackgroundColor", "$00B7FFFF"}, {"GridSoldOutTextColor", "clGreen"},
                              {"GridSoldOutTextBackgroundColor", "$00CEFFCE"}, {"GridOversoldTextColor", "clMaroon"},
                              {"GridOversoldTextBackgroundColor", "$00CACAFF"}, {"GridNotUpdatedTextColor", "clGray"},
                              {"GridNotUpdatedBackgroundColor", "clSilver"}};
                // Column i's width is 60 + base + i, so Default's first column gets 70.
                for (int i = 0; i < revenue::MonitorProfile::ColumnCount; ++i)
                    p.insert(revenue::widthColumns()[size_t(i)], QString::number(60 + base + i));
                rows << p;
                base += 2;
            }
            writeRows(central, *Catalogue::instance().table(Database::Central, QStringLiteral("TRevenue_Monitor_Profile")),
                      rows, OnConflict::Skip);
        }
    }
    Connection corporate(QStringLiteral("corporate"), Database::Corporate, settings);
    TableObject today(QStringLiteral("QToday"), QStringLiteral("TRealRevenue"), &corporate);
    today.open();
    today.filterBy(Filter::eq(QStringLiteral("BusinessDate"), dateText(Today)));
    // The day's rows are the completeness mark, because the last batch (day 0) holds today's rows.
    // At least one row per property means a finished load, and a partial set of today's rows stops
    // the run.
    if (today.recordCount() >= properties())
        return;
    if (!today.isEmpty())
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");
    // The table is closed before the bulk writes through the same connection.
    today.close();
    std::cerr << "Loading " << years << " years of " << properties() << " properties' days into "
              << engineName(settings.engine).toStdString() << "..." << std::endl;
    QElapsedTimer timer;
    timer.start();
    const TableDef& def = *Catalogue::instance().table(Database::Corporate, QStringLiteral("TRealRevenue"));
    const QDateTime now(Today, QTime(8, 0));
    QList<QVariantMap> rows;
    // Oldest first, today last: a partly loaded database has no row of today.
    for (int day = 365 * years - 1; day >= 0; --day) {
        for (int p = 1; p <= properties(); ++p) {
            // The third field is 80 + (p × 37) mod 420, which always falls between 80 and 499. For
            // example, p = 1 gives 117.
            const admin::PropertyFacts facts{hotelId(p), QStringLiteral("Hotel %1").arg(p), 80 + (p * 37) % 420, p};
            QVariantMap row = admin::dailyStatisticsRow(facts, Today.addDays(-day), now);
            // Every state on the wall: some at their threshold, some without one.
            row.insert(QStringLiteral("Threshold"), qlonglong(p % 3 == 0 ? 0 : 60 + p % 200));
            rows << row;
        }
        // The size is checked only after whole days are added, so a batch can go past 20,000. At
        // 1000 properties it holds 20 days; at 3000 properties it holds 7 days, or 21,000 rows.
        if (rows.size() >= 20000 || day == 0) {
            writeRows(corporate, def, rows, OnConflict::Skip);
            rows.clear();
        }
    }
    std::cerr << "Loaded in " << timer.elapsed() / 1000 << " s" << std::endl;
}

// Selects what the refreshParts loop measures.
enum class Part { RefreshAndCells, RefreshOnly, CellsOnly };

// A refresh of the day and every cell of every row as the grid paints it (or either part alone).
void refreshParts(benchmark::State& state, TDM* dm, Part part) {
    // The dashboard and the monitor are built but never shown, so nothing is painted and only the
    // model's work is timed.
    Tf_Real_Revenue dashboard(*dm);
    dashboard.loadToday(nullptr);
    Tf_Real_Revenue_Monitor monitor(dashboard);
    MonitorModel* model = monitor.monitorModel();
    if (model->rowCount() != properties()) {
        state.SkipWithError("wrong row count");
        return;
    }
    int updates = 0;
    // Counts every emitted update, so after the loop a refresh that returned without updating is
    // reported as an error.
    QObject::connect(&monitor, &Tf_Real_Revenue_Monitor::screenUpdated, [&] { ++updates; });
    qint64 coloured = 0;
    for (auto _ : state) {
        // With CellsOnly, each pass reads the cells of the model exactly as the constructor left
        // it.
        if (part != Part::CellsOnly)
            monitor.UpdateScreen();
        if (part == Part::RefreshOnly)
            continue;
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex at = model->index(r, c);
                benchmark::DoNotOptimize(model->data(at, Qt::DisplayRole));
                // Counts the cells that have a background colour. It stays 0 for RefreshOnly,
                // which skips the cell reads.
                coloured += model->data(at, Qt::BackgroundRole).isValid();
                benchmark::DoNotOptimize(model->data(at, Qt::ForegroundRole));
            }
    }
    if (part != Part::CellsOnly && updates != int(state.iterations()))
        state.SkipWithError("an update did not run");
    // Gives coloured cells per iteration; qMax keeps the divisor at 1 or more.
    state.counters["cells"] = double(coloured) / double(qMax<qint64>(1, state.iterations()));
}

// The dashboard, open on today, as the monitor's button finds it.
struct Dashboard {
    // The dashboard is loaded, shown and painted before the benchmark's own steps run, so that
    // cost stays out of every timing.
    explicit Dashboard(TDM& dm) : window(dm) {
        window.loadToday(nullptr);
        window.show();
        bench::paint(&window);
    }
    Tf_Real_Revenue window;
};

Tf_Real_Revenue_Monitor* openMonitor(Tf_Real_Revenue& dashboard) {
    // The dashboard sets `monitor` on this click. When it is null, the null is returned unchanged
    // for the caller to handle.
    dashboard.SBMonitorClick();
    Tf_Real_Revenue_Monitor* m = dashboard.monitor;
    if (m)
        m->Timer1->stop();  // the ticks are timed on their own
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder =
        qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/monitor-bench-data"));
    QDir().mkpath(folder);
    // Lives until main returns, because the installed services keep its path as their temporary
    // folder.
    QTemporaryDir temp;
    std::vector<DeploymentSettings> engines = bench::enginesOf(folder);
    // Every engine uses the same central database, which holds the licences and the profiles.
    for (DeploymentSettings& e : engines)
        e.centralDatabase = QStringLiteral("MonitorBenchCentral");

    Services services;
    installMachineServices(services, engines.front());
    // Replaces the machine clock with one fixed on Today, so the loaded day is the current one.
    services.clock = std::make_unique<bench::FixedClock>(Today);
    services.network = std::make_unique<bench::Online>();
    services.dialogs = std::make_unique<bench::PrintedDialogs>();
    services.tempFolder = temp.path();
    Services::install(&services);
    login().UserManagementCompanyID = QStringLiteral("QHG");
    login().flags.insert(QStringLiteral("UseAccessRevenueMonitor"), QStringLiteral("True"));

    // Every engine and every years value is loaded before any benchmark is registered. A failed
    // load ends the program with 1.
    const QList<int> years = bench::yearsTimed();
    for (const DeploymentSettings& e : engines) {
        try {
            for (int y : years) load(e, y);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
    }
    std::vector<bench::YearsWay> ways = bench::waysByYears(engines, years, corporateOf);
    for (bench::YearsWay& yearsWay : ways) {
        bench::Way* way = yearsWay.way.get();
        const int y = yearsWay.years;
        // Runs behind the latency proxy get 3 iterations, and all other runs get 10.
        const int iterations = way->proxy ? 3 : 10;
        const std::string prefix = way->name + "/" + std::to_string(y) + "y/Monitor/";
        // Each run points the global DM at its way's data module, opens a fresh dashboard, runs
        // the step and disposes of it. UseManualTime means only the times the step functions
        // report are counted.
        auto reg = [&](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark((prefix + name).c_str(),
                                         [way, fn](benchmark::State& s) {
                                             DM = way->dm.get();
                                             Dashboard dashboard(*way->dm);
                                             fn(s, *way, dashboard.window);
                                             bench::dispose();
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations);
        };
        reg("Opening", [](benchmark::State& s, const bench::Way& w, Tf_Real_Revenue& d) {
            bench::opening(s, w, [&] {
                Tf_Real_Revenue_Monitor* m = openMonitor(d);
                if (m && m->monitorModel()->rowCount() != properties())
                    s.SkipWithError("wrong row count");
                return m;
            });
        });
        reg("ProfileChosen", [](benchmark::State& s, const bench::Way& w, Tf_Real_Revenue& d) {
            bench::viewChange(
                s, w, [&d] { return openMonitor(d); },
                [](Tf_Real_Revenue_Monitor* m, int turn) {
                    // Consecutive turns alternate between the first and second profile, so every
                    // turn is an actual change of profile.
                    m->CBScheme->setCurrentIndex(turn % 2 ? 0 : 1);
                    m->CBSchemeChange();
                });
        });
        // The tick's update: the day read again, the grid painted.
        reg("Refresh", [](benchmark::State& s, const bench::Way& w, Tf_Real_Revenue& d) {
            bench::viewChange(
                s, w, [&d] { return openMonitor(d); }, [](Tf_Real_Revenue_Monitor* m, int) { m->UpdateScreen(); });
        });
        // The parts run only on unproxied engines and only for the last entry of yearsTimed. They
        // use the benchmark's own iteration count and wall time.
        if (!way->proxy && y == years.last())
            for (const auto& [name, part] : {std::pair("RefreshWithColours", Part::RefreshAndCells),
                                             std::pair("RefreshOnly", Part::RefreshOnly),
                                             std::pair("CellsOnly", Part::CellsOnly)})
                benchmark::RegisterBenchmark((way->name + "/" + std::to_string(y) + "y/Monitor/" + name).c_str(),
                                             refreshParts, way->dm.get(), part)
                    ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is cleared before `ways`, which owns the data modules it points to, is destroyed, and the
    // services are uninstalled after that.
    DM = nullptr;
    ways.clear();
    Services::install(nullptr);
    return 0;
}
