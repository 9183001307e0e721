// The system configuration at company scale: 1,000 properties with 30 users each. Opening the window
// (every tab filled) and "Search user list" on the Email Notifications tab (the company's active users),
// the department-head picker over 30,000 active users and the Titles tab with 2,000 titles painted in
// their colours, each timed as users wait (from the click to the window painted, closing and undoing
// outside the clock) on SQLite, MariaDB and MariaDB behind the latency proxy (TAVOLIN_BENCH_RTT), with
// statements and round trips.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

#include "config/fSysConfig.h"
#include "config/fSysConfigDepartments.h"
#include "config/fSysConfigNotifications.h"
#include "config/fSysConfigSettings.h"
#include "config/fSysConfigTitles.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "forms/StatusPanels.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "app/Wiring.h"

#include "BenchWindow.h"
#include "WindowSteps.h"
#include "WindowTiming.h"

using namespace tavolin;

namespace {

int envInt(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}
// qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so an unset,
// zero or negative value falls back; TAVOLIN_BENCH_PROPERTIES=0 still means 1,000 properties.
int properties() { return envInt("TAVOLIN_BENCH_PROPERTIES", 1000); }
// At 1,000 properties this gives 30,000 users, of whom three per property (u = 0, 10, 20) are
// loaded inactive: 27,000 active users, plus the 3,000 below, make 30,000.
constexpr int UsersPerProperty = 30;
// The count loadStaff checks before skipping its load, and the least row count paintedTitles
// accepts.
constexpr int Titles = 2000;
// Title t goes to Department t % 20 + 1, so title 1 lands in Department 2 and title 20 in
// Department 1.
constexpr int Departments = 20;
// Active users besides the properties' own, so that the department-head picker offers 30,000.
constexpr int MoreActiveUsers = 3000;

// Zero-padded to four digits: 7 gives "H0007"; 10,000 would give "H10000".
QString hotelId(int i) { return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')); }

// A database is created only when absent, so later runs keep the rows already loaded.
void ensure(const DeploymentSettings& settings, Database which, const QString& name) {
    if (!Schema::databaseExists(settings, name))
        Schema::createDatabase(settings, which, name);
}

// The company's departments and 2,000 titles, each painted in a colour, and more active users; once.
void loadStaff(Connection& c) {
    // The title count is the marker for this load: at 2,000 or more, the departments and the extra
    // users are not written either.
    TableObject titles(QStringLiteral("QCountTitles"), QStringLiteral("TTitles"), &c);
    titles.open();
    if (titles.recordCount() >= Titles) return;
    const Catalogue& catalogue = Catalogue::instance();
    // Title t takes colours[t % 5], so title 1 gets the second entry and title 5 the first; the
    // five forms are cycled through the titles.
    const QStringList colours{QStringLiteral("clRed"), QStringLiteral("clYellow"), QStringLiteral("$00C0FFC0"),
                              QStringLiteral("12632256"), QString()};
    QList<QVariantMap> departments;
    QList<QVariantMap> rows;
    QList<QVariantMap> users;
    for (int d = 1; d <= Departments; ++d)
        departments << QVariantMap{{"DepartmentName", QStringLiteral("Department %1").arg(d)}};
    for (int t = 1; t <= Titles; ++t)
        rows << QVariantMap{{"TitleDepartment", QStringLiteral("Department %1").arg(t % Departments + 1)},
                            {"TitleName", QStringLiteral("Title %1").arg(t)},
                            {"ShortTitle", QStringLiteral("T%1").arg(t)},
                            {"TitleColor", colours[t % colours.size()]}};
    for (int u = 1; u <= MoreActiveUsers; ++u)
        users << QVariantMap{{"UserIDName", QStringLiteral("HEAD%1").arg(u)}, {"UserPassword", "PW"},
                             {"UserStatus", "True"}, {"UserName", "First"},
                             {"UserLastName", QStringLiteral("Head %1").arg(u)}, {"UserTitle", "Manager"}};
    // Departments are written before the titles that name them; OnConflict::Skip is passed for
    // each of the three writes.
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TDepartments")), departments, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TTitles")), rows, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TUser_Info")), users, OnConflict::Skip);
}

// Fills the databases once; later runs find them loaded.
void load(const DeploymentSettings& settings, const QString& property) {
    // All three databases must exist before their tables are ensured through the connections
    // below.
    ensure(settings, Database::Central, settings.centralDatabase);
    ensure(settings, Database::Corporate, settings.corporateDatabase);
    ensure(settings, Database::Property, property);
    Connection corporate(QStringLiteral("loadCorporate"), Database::Corporate, settings);
    corporate.setCreateIfMissing(true);
    Schema::ensureTables(corporate);
    // The property connection takes the settings' host and central user but the property's own
    // database name.
    Connection hotel(QStringLiteral("loadProperty"), Database::Property, settings);
    hotel.setServer(settings.host);
    hotel.setUserName(settings.centralUser);
    hotel.setDatabase(property);
    hotel.setCreateIfMissing(true);
    Schema::ensureTables(hotel);
    Connection c(QStringLiteral("load"), Database::Central, settings);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    // The user count tells a full load from an empty one.
    TableObject users(QStringLiteral("QCount"), QStringLiteral("TUser_Info"), &c);
    users.open();
    // Fully loaded: only the staff step runs, and it returns at once when the titles are already
    // there.
    if (users.recordCount() >= properties() * UsersPerProperty) return loadStaff(c);
    // Any count between one and the full count stops the run instead of writing over a
    // half-finished load.
    if (users.recordCount() > 0) throw std::runtime_error("the benchmark database is partly loaded; remove it");
    std::cerr << "Loading " << properties() << " properties x " << UsersPerProperty << " users..." << std::endl;
    const Catalogue& catalogue = Catalogue::instance();
    QList<QVariantMap> licenses;
    QList<QVariantMap> info;
    // Each license carries a 20,000-byte picture, about 20 MB across 1,000 properties.
    for (int p = 1; p <= properties(); ++p) {
        licenses << QVariantMap{{"HotelID", hotelId(p)}, {"HotelName", QStringLiteral("Hotel %1").arg(p)},
                                {"Status", "Active"}, {"HotelPic", QByteArray(20000, 'x')}};
        for (int u = 0; u < UsersPerProperty; ++u) {
            // Numbers run on across properties: property 2, user 0 gives n = 31, so USER1 to
            // USER30000 are all distinct.
            const int n = (p - 1) * UsersPerProperty + u + 1;
            info << QVariantMap{{"UserIDName", QStringLiteral("USER%1").arg(n)}, {"UserPassword", "PW"},
                                {"UserStatus", u % 10 == 0 ? "Inactive" : "True"}, {"UserName", "First"},
                                {"UserLastName", QStringLiteral("Last %1").arg(n)}, {"UserHomeProperty", hotelId(p)},
                                {"UserHotelEmail", QStringLiteral("user%1@acme.com").arg(n)}};
        }
    }
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TLicenses")), licenses, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TUser_Info")), info, OnConflict::Skip);
    // The property's own lists, as a hotel keeps them.
    writeRows(hotel, *catalogue.table(Database::Property, QStringLiteral("TSysConfig")),
              {QVariantMap{{"HotelName", "Hotel 1"}, {"HotelCity", "BOSTON"}}}, OnConflict::Skip);
    QList<QVariantMap> banks;
    QList<QVariantMap> accounts;
    QList<QVariantMap> recipients;
    // Twenty each of banks, email accounts and recipients; the recipients' addresses are those of
    // USER1 to USER20.
    for (int i = 1; i <= 20; ++i) {
        banks << QVariantMap{{"BankName", QStringLiteral("BANK %1").arg(i)}, {"Department", "FRONT OFFICE"},
                             {"SetAmount", QVariant::fromValue(Money::fromWhole(100))}};
        accounts << QVariantMap{{"AccountDescription", QStringLiteral("Account %1").arg(i)},
                                {"UserName", QStringLiteral("a%1@acme.com").arg(i)}, {"AuthType", "SSL"}};
        recipients << QVariantMap{{"EmailName", QStringLiteral("User %1").arg(i)},
                                  {"EmailAddress", QStringLiteral("user%1@acme.com").arg(i)}};
    }
    writeRows(hotel, *catalogue.table(Database::Property, QStringLiteral("TBankID")), banks, OnConflict::Skip);
    writeRows(hotel, *catalogue.table(Database::Property, QStringLiteral("TEmailAccounts")), accounts, OnConflict::Skip);
    writeRows(hotel, *catalogue.table(Database::Property, QStringLiteral("TCashier_Over_Short_Email_List")),
              recipients, OnConflict::Skip);
    // On a first load the staff follow the users, so the users' count reaches the full mark on the
    // next run.
    loadStaff(c);
}

// Set in main before any benchmark runs; the registered functions take only a state and a way, so
// they reach the host through this.
bench::BenchHost* host_ = nullptr;

// System Config.: the window opened from its button on its first tab, to it painted.
void openWindow(benchmark::State& state, const bench::Way& way) {
    // The lambda opens the window and returns it to bench::opening, which runs it for each timed
    // opening.
    bench::opening(state, way, [] { return openSystemConfiguration(*host_); });
}

// On one tab of the window: `command` (a click) timed until the window is painted, then `undo` (not
// timed).
void onTab(benchmark::State& state, const bench::Way& way, const std::function<QWidget*(Tf_SysConfig*)>& tabOf,
           const std::function<void(Tf_SysConfig*)>& command, const std::function<void(Tf_SysConfig*)>& undo) {
    // One window serves every iteration; it opens before the clock starts.
    Tf_SysConfig* w = openSystemConfiguration(*host_);
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    // The tab is selected and painted before timing, so the first timed click does not also pay
    // for switching to it.
    w->PageControl->setCurrentWidget(tabOf(w));
    bench::paint(w);
    {
        // The clock lives in its own block, so it is gone before the window is closed.
        bench::StepClock clock(state, way);
        for (auto _ : state) {
            clock.step([&] {
                // Both the command and the paint after it fall inside the step.
                runCommand([&] { command(w); });
                bench::paint(w);
            });
            // Undo and its repaint restore the tab's state outside the step, so each iteration
            // starts from the same view.
            undo(w);
            bench::paint(w);
        }
    }
    bench::closeWindow(w);
}

// "Search user list": the company's active users in the picker, painted.
void searchUsers(benchmark::State& state, const bench::Way& way) {
    onTab(
        state, way, [](Tf_SysConfig* w) { return w->TSEmailNotifications; },
        [](Tf_SysConfig* w) { w->TSEmailNotifications->BtnSearchUsersClick(); },
        [](Tf_SysConfig* w) { w->TSEmailNotifications->BtnCancelUserClick(); });
}

// "Assign Department Head": the picker of the active users opened and painted.
void headPicker(benchmark::State& state, const bench::Way& way) {
    onTab(
        state, way, [](Tf_SysConfig* w) { return w->TSDepartments; },
        [](Tf_SysConfig* w) { w->TSDepartments->BtnAssignHeadClick(); },
        [&state](Tf_SysConfig* w) {
            // Checked in the undo, after each timed click and outside the clock.
            if (!w->TSDepartments->GBUsers->isVisible())
                state.SkipWithError("the picker did not open");
            w->TSDepartments->BtnCancelUserClick();
        });
}

// The Titles tab brought to the front with its titles read again and painted in their colours.
void paintedTitles(benchmark::State& state, const bench::Way& way) {
    // The window starts each iteration on the Hotel tab; the command switches to Titles and the
    // undo switches back.
    onTab(
        state, way, [](Tf_SysConfig* w) { return w->TSHotel; },
        [](Tf_SysConfig* w) {
            // The titles are marked stale before the switch, so each timed switch reads them again
            // instead of showing the rows from the last one.
            DM->TTitles->markStale();
            w->PageControl->setCurrentWidget(w->TSTitles);
        },
        [&state](Tf_SysConfig* w) {
            // Fewer than 2,000 rows listed marks the run as failed.
            if (w->TSTitles->DBGTitles->model()->rowCount() < Titles)
                state.SkipWithError("the titles are not all listed");
            w->PageControl->setCurrentWidget(w->TSHotel);
        });
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, since the platform plugin is chosen at construction; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString folder = qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;

    // The database names carry the property count, so runs with other counts load and keep their
    // own databases.
    std::vector<DeploymentSettings> engines = bench::enginesOf(folder);
    for (DeploymentSettings& e : engines) {
        e.centralDatabase = QStringLiteral("ConfigBench_P%1").arg(properties());
        e.corporateDatabase = QStringLiteral("ConfigBenchCorp_P%1").arg(properties());
    }
    const QString property = QStringLiteral("ConfigBenchHotel_P%1").arg(properties());

    Services services;
    // Machine services are taken from the first engine in the list.
    installMachineServices(services, engines.front());
    services.tempFolder = temp.path();
    Services::install(&services);
    // The logged-in property is H0001, the first one loaded.
    login().HotelIDLicenses = hotelId(1);
    bench::BenchHost host;
    host_ = &host;

    // Every engine is loaded before anything is registered; a failure on any of them ends the run
    // with 1.
    for (const DeploymentSettings& e : engines) {
        try {
            load(e, property);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
    }
    std::vector<std::unique_ptr<bench::Way>> ways = bench::waysTo(engines);
    for (auto& owned : ways) {
        bench::Way* way = owned.get();
        // Ways through the latency proxy run 3 iterations instead of 10.
        const int iterations = way->proxy ? 3 : 10;
        // The registered lambda copies way, fn and property; way stays valid because ways is
        // cleared only after the benchmarks have run.
        auto reg = [&](const std::string& name, void (*fn)(benchmark::State&, const bench::Way&)) {
            benchmark::RegisterBenchmark((way->name + "/SysConfig/" + name).c_str(),
                                         [way, fn, property](benchmark::State& s) {
                                             // Each benchmark first points the way at the
                                             // property's database, then runs.
                                             bench::pointAtProperty(*way, property);
                                             fn(s, *way);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations);
        };
        reg("Opening", openWindow);
        reg("SearchUserList", searchUsers);
        reg("DepartmentHeadPicker", headPicker);
        reg("PaintedTitles", paintedTitles);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is cleared before the ways are destroyed, and the services are uninstalled last.
    DM = nullptr;
    ways.clear();
    Services::install(nullptr);
    return 0;
}
