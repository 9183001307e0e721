// The revenue monitor's five-second refresh at company scale: 1,000 properties' day read again from
// the database, then every cell's text and colours worked out as the grid asks for them when it
// paints. The goal is a hundredth of the tick (50 ms), so a wall display never stands still.
#include <benchmark/benchmark.h>

#include <QApplication>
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
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Monitor.h"

using namespace tavolin;

namespace {

constexpr int Properties = 1000;
// Days of rows around the one shown, so the day is selected from a table of some size.
constexpr int Days = 30;
const QDate Today(2026, 12, 11);

class BenchClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(Today, QTime(9, 0)); }
};

class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};

QString hotelId(int i) {
    return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Fresh databases with the company's licences and its last month of daily rows.
void load(const DeploymentSettings& settings) {
    for (const auto& [kind, name] : {std::pair(Database::Central, settings.centralDatabase),
                                     std::pair(Database::Corporate, settings.corporateDatabase)}) {
        if (!Schema::databaseExists(settings, name))
            Schema::createDatabase(settings, kind, name);
        Connection c(QStringLiteral("load"), kind, settings);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    }
    Connection corporate(QStringLiteral("corporate"), Database::Corporate, settings);
    corporate.execute(QStringLiteral("DELETE FROM TRealRevenue"));
    const TableDef& def = *Catalogue::instance().table(Database::Corporate, QStringLiteral("TRealRevenue"));
    const QDateTime now(Today, QTime(8, 0));
    for (int day = Days - 1; day >= 0; --day) {
        QList<QVariantMap> rows;
        for (int p = 1; p <= Properties; ++p) {
            const admin::PropertyFacts facts{hotelId(p), QStringLiteral("Hotel %1").arg(p), 80 + (p * 37) % 420, p};
            QVariantMap row = admin::dailyStatisticsRow(facts, Today.addDays(-day), now);
            // Every state on the wall: some at their threshold, some without one.
            row.insert(QStringLiteral("Threshold"), qlonglong(p % 3 == 0 ? 0 : 60 + p % 200));
            rows << row;
        }
        writeRows(corporate, def, rows, OnConflict::Skip);
    }
}

enum class Part { RefreshAndCells, RefreshOnly, CellsOnly };

// A refresh of the day and every cell of every row as the grid paints it (or either part alone).
void refresh(benchmark::State& state, TDM* dm, Part part) {
    Tf_Real_Revenue dashboard(*dm);
    dashboard.loadToday(nullptr);
    Tf_Real_Revenue_Monitor monitor(dashboard);
    MonitorModel* model = monitor.monitorModel();
    if (model->rowCount() != Properties) {
        state.SkipWithError("wrong row count");
        return;
    }
    int updates = 0;
    QObject::connect(&monitor, &Tf_Real_Revenue_Monitor::screenUpdated, [&] { ++updates; });
    qint64 coloured = 0;
    for (auto _ : state) {
        if (part != Part::CellsOnly)
            monitor.UpdateScreen();
        if (part == Part::RefreshOnly)
            continue;
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex at = model->index(r, c);
                benchmark::DoNotOptimize(model->data(at, Qt::DisplayRole));
                coloured += model->data(at, Qt::BackgroundRole).isValid();
                benchmark::DoNotOptimize(model->data(at, Qt::ForegroundRole));
            }
    }
    if (part != Part::CellsOnly && updates != int(state.iterations()))
        state.SkipWithError("an update did not run");
    state.counters["cells"] = double(coloured) / double(qMax<qint64>(1, state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir temp;
    std::vector<DeploymentSettings> engines;
    DeploymentSettings sqlite;
    sqlite.dataFolder = temp.path();
    sqlite.centralDatabase = QStringLiteral("MonitorBenchCentral");
    sqlite.corporateDatabase = QStringLiteral("MonitorBenchCorp");
    engines.push_back(sqlite);
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        DeploymentSettings maria;
        maria.engine = Engine::MariaDB;
        maria.host = server.section(u':', 0, 0);
        maria.port = server.section(u':', 1, 1).toInt();
        maria.centralUser = maria.corporateUser = QStringLiteral("root");
        maria.centralDatabase = QStringLiteral("MonitorBenchCentral");
        maria.corporateDatabase = QStringLiteral("MonitorBenchCorp");
        engines.push_back(maria);
    }

    Services services;
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<BenchClock>();
    services.network = std::make_unique<Online>();
    services.tempFolder = temp.path();
    Services::install(&services);
    login().UserManagementCompanyID = QStringLiteral("QHG");

    std::vector<std::unique_ptr<TDM>> modules;
    for (const DeploymentSettings& e : engines) {
        try {
            load(e);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        modules.push_back(std::make_unique<TDM>(e));
        const std::string n = engineName(e.engine).toStdString();
        for (const auto& [name, part] : {std::pair("RefreshWithColours", Part::RefreshAndCells),
                                         std::pair("RefreshOnly", Part::RefreshOnly),
                                         std::pair("CellsOnly", Part::CellsOnly)})
            benchmark::RegisterBenchmark((n + "/Monitor/" + name).c_str(), refresh, modules.back().get(), part)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    modules.clear();
    Services::install(nullptr);
    return 0;
}
