// User administration at company scale: 1,000 properties with 30 users each. The window's opening from
// its button, the list on "All Properties", a change of the property filter and choosing a user, each
// timed through the real window (offscreen) from the click until it is painted, on SQLite, MariaDB and
// MariaDB behind the latency proxy (TAVOLIN_BENCH_RTT, 20 ms), with statements and round trips.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <iostream>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "forms/StatusPanels.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "app/Wiring.h"
#include "users/fUser.h"

#include "BenchWindow.h"
#include "WindowTiming.h"

using namespace tavolin;

namespace {

// An unset, non-numeric, zero or negative variable gives the fallback.
int envInt(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}
int properties() { return envInt("TAVOLIN_BENCH_PROPERTIES", 1000); }
// 30 users per property, which makes 30,000 with the default 1,000 properties.
constexpr int UsersPerProperty = 30;

QString hotelId(int i) { return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')); }

// Fills the central database once; later runs find it loaded.
void load(const DeploymentSettings& settings) {
    if (!Schema::databaseExists(settings, settings.centralDatabase))
        Schema::createDatabase(settings, Database::Central, settings.centralDatabase);
    Connection c(QStringLiteral("load"), Database::Central, settings);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    // The user count is read through a TableObject on TUser_Info. A full count means the database
    // is loaded; a count above zero but short of full means an interrupted load, which is refused
    // rather than topped up.
    TableObject users(QStringLiteral("QCount"), QStringLiteral("TUser_Info"), &c);
    users.open();
    if (users.recordCount() >= properties() * UsersPerProperty) return;
    if (users.recordCount() > 0) throw std::runtime_error("the benchmark database is partly loaded; remove it");
    std::cerr << "Loading " << properties() << " properties x " << UsersPerProperty << " users..." << std::endl;
    const Catalogue& catalogue = Catalogue::instance();
    QList<QVariantMap> licenses;
    QList<QVariantMap> info;
    QList<QVariantMap> access;
    QList<QVariantMap> given;
    for (int p = 1; p <= properties(); ++p) {
        // Each licence carries a 20,000-byte picture, so the licence rows are heavy to read.
        licenses << QVariantMap{{"HotelID", hotelId(p)}, {"HotelName", QStringLiteral("Hotel %1").arg(p)},
                                {"Status", "Active"}, {"HotelPic", QByteArray(20000, 'x')}};
        for (int u = 0; u < UsersPerProperty; ++u) {
            // Users are numbered across properties: property 2, user 0 is user 31.
            const int n = (p - 1) * UsersPerProperty + u + 1;
            // u % 10 == 0 makes users 0, 10 and 20 of each property Inactive, 3 of every 30.
            info << QVariantMap{{"UserIDName", QStringLiteral("USER%1").arg(n)}, {"UserPassword", "PW"},
                                {"UserStatus", u % 10 == 0 ? "Inactive" : "True"}, {"UserName", "First"},
                                {"UserLastName", QStringLiteral("Last %1").arg(n)}, {"UserHomeProperty", hotelId(p)},
                                {"UserDepartment", "Front Office"}, {"UserTitle", "Front Desk Agent"},
                                {"UserHotelEmail", QStringLiteral("user%1@acme.com").arg(n)},
                                {"UserHireDate", "03/01/2014"}, {"UserDOB", "05/17/1980"}};
            access << QVariantMap{{"UserID", QString::number(n)}, {"UserIDName", QStringLiteral("USER%1").arg(n)},
                                  {"UserAccessMail", "True"}};
            given << QVariantMap{{"UserID", QString::number(n)}, {"User_Property", hotelId(p)},
                                 {"User_Property_Name", QStringLiteral("Hotel %1").arg(p)}};
        }
    }
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TLicenses")), licenses, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TUser_Info")), info, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TUser_Access")), access, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TUser_Properties")), given, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TDepartments")),
              {QVariantMap{{"DepartmentName", "Front Office"}}}, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TTitles")),
              {QVariantMap{{"TitleName", "Front Desk Agent"}, {"TitleDepartment", "Front Office"}}}, OnConflict::Skip);
}

// The window opened by the main window's button, to its list painted.
void opening(benchmark::State& state, const bench::Way* way, bench::BenchHost* host) {
    // DM is set at run time, so each way's benchmarks use that way's data module.
    DM = way->dm.get();
    bench::StepClock clock(state, *way);
    for (auto _ : state) {
        Tf_User* w = nullptr;
        clock.step([&] {
            // The opening and the painting are timed together. The closing and dispose() happen
            // after the step, outside the clock.
            w = openUserConfiguration(*host);
            if (w)
                bench::paint(w);
        });
        if (!w) {
            state.SkipWithError("the window did not open");
            break;
        }
        w->close();
        bench::dispose();
    }
}

// A change of the window's view, to it painted: `change(window, turn)` after the window was opened and
// painted outside the clock.
template <class Change>
void viewChange(benchmark::State& state, const bench::Way* way, bench::BenchHost* host, Change change) {
    DM = way->dm.get();
    // The window is opened and painted once before the clock, so only the changes are timed.
    Tf_User* w = openUserConfiguration(*host);
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    bench::paint(w);
    bench::StepClock clock(state, *way);
    int turn = 0;
    for (auto _ : state) {
        clock.step([&] {
            change(w, turn++);
            bench::paint(w);
        });
    }
    // Reports how many rows the grid holds after the last change.
    state.counters["rows"] = w->DBGUsers->model()->rowCount();
    w->close();
    bench::dispose();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString folder = qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;

    std::vector<DeploymentSettings> engines;
    DeploymentSettings sqlite;
    sqlite.dataFolder = folder;
    // The database is named after the property count, for example "UserBench_P1000", so each scale
    // loads its own.
    sqlite.centralDatabase = QStringLiteral("UserBench_P%1").arg(properties());
    engines.push_back(sqlite);
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        DeploymentSettings maria = sqlite;
        maria.engine = Engine::MariaDB;
        maria.host = server.section(u':', 0, 0);
        maria.port = server.section(u':', 1, 1).toInt();
        maria.centralUser = maria.corporateUser = QStringLiteral("root");
        engines.push_back(maria);
    }

    Services services;
    installMachineServices(services, engines.front());
    services.tempFolder = temp.path();
    Services::install(&services);
    LoginState& state = login();
    // The flag is set before any window opens, so every benchmark's window sees the same login.
    state.flags.insert(QStringLiteral("UserAccessUserConfigurationDifferentProperties"), QStringLiteral("True"));

    bench::BenchHost host;
    for (const DeploymentSettings& e : engines) {
        try {
            load(e);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
    }
    std::vector<std::unique_ptr<bench::Way>> ways = bench::waysTo(engines);
    for (auto& owned : ways) {
        const bench::Way* way = owned.get();
        bench::BenchHost* h = &host;
        // Only 3 iterations behind the proxy, where every round trip is delayed; 10 otherwise.
        const int iterations = way->proxy ? 3 : 10;
        auto reg = [&](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark((way->name + "/Users/" + name).c_str(), fn)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations);
        };
        reg("Opening", [way, h](benchmark::State& s) { opening(s, way, h); });
        // "All Properties" chosen, from one property's users (and back, every other turn).
        reg("AllProperties", [way, h](benchmark::State& s) {
            // Turn 0 sets index 0 and turn 1 sets index 1, so each step really changes the filter.
            viewChange(s, way, h, [](Tf_User* w, int turn) { w->CBProperty->setCurrentIndex(turn % 2 ? 1 : 0); });
        });
        reg("PropertyFilter", [way, h](benchmark::State& s) {
            // Each turn picks a different property: turn 0 gives index 1, turn 1 gives 8, and turn
            // 9 gives 64.
            viewChange(s, way, h, [](Tf_User* w, int turn) { w->CBProperty->setCurrentIndex(1 + (turn % 50) * 7); });
        });
        // A user chosen in the list of every property's users: his row, rights, properties and titles.
        reg("ChooseUser", [way, h](benchmark::State& s) {
            viewChange(s, way, h, [](Tf_User* w, int turn) {
                // Only the first, timed turn shows index 0 and paints its list. That step's time
                // includes the fill of every property's users.
                if (turn == 0) {
                    w->CBProperty->setCurrentIndex(0);
                    bench::paint(w);
                }
                // Rows 10 and 50 alternate, so each turn chooses a different user.
                w->DBGUsers->selectViewRow(10 + (turn % 2) * 40);
            });
        });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is cleared before the ways that own the data modules go, and the services are uninstalled
    // last.
    DM = nullptr;
    ways.clear();
    Services::install(nullptr);
    return 0;
}
