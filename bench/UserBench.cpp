// User administration at company scale: 1,000 properties with 30 users each. The list on "All
// Properties", a change of the property filter and choosing a user, each timed through the real window
// (offscreen) until its grid and fields are painted, on SQLite and, with TAVOLIN_BENCH_MARIADB=host:port,
// on MariaDB. Goal: under 100 ms each.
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

using namespace tavolin;

namespace {

int envInt(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}
int properties() { return envInt("TAVOLIN_BENCH_PROPERTIES", 1000); }
constexpr int UsersPerProperty = 30;

QString hotelId(int i) { return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')); }

// Fills the central database once; later runs find it loaded.
void load(const DeploymentSettings& settings) {
    if (!Schema::databaseExists(settings, settings.centralDatabase))
        Schema::createDatabase(settings, Database::Central, settings.centralDatabase);
    Connection c(QStringLiteral("load"), Database::Central, settings);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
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
        licenses << QVariantMap{{"HotelID", hotelId(p)}, {"HotelName", QStringLiteral("Hotel %1").arg(p)},
                                {"Status", "Active"}, {"HotelPic", QByteArray(20000, 'x')}};
        for (int u = 0; u < UsersPerProperty; ++u) {
            const int n = (p - 1) * UsersPerProperty + u + 1;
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

class Host : public ModuleHost {
public:
    Host() : status(10, &window), bar(&window) {}
    QWidget* hostWindow() override { return &window; }
    QProgressBar* progressBar() override { return &bar; }
    StatusPanels* statusPanels() override { return &status; }
    QWidget window;
    StatusPanels status;
    QProgressBar bar;
};

struct Setup {
    std::unique_ptr<TDM> dm;
    Tf_User* window = nullptr;
};

void painted(Tf_User* w) {
    w->DBGUsers->viewport()->repaint();
    w->repaint();
    QCoreApplication::processEvents();
}

// The list of every property's users, read again (from one property's).
void listAll(benchmark::State& state, Setup* s) {
    DM = s->dm.get();
    for (auto _ : state) {
        state.PauseTiming();
        s->window->CBProperty->setCurrentIndex(1);
        painted(s->window);
        state.ResumeTiming();
        s->window->CBProperty->setCurrentIndex(0);
        painted(s->window);
    }
    state.counters["rows"] = s->window->DBGUsers->model()->rowCount();
}

// From one property's users to another's.
void changeProperty(benchmark::State& state, Setup* s) {
    DM = s->dm.get();
    int k = 0;
    for (auto _ : state) {
        s->window->CBProperty->setCurrentIndex(1 + (k++ % 50) * 7);
        painted(s->window);
    }
}

// Choosing a user in the list of every property's users: his row, rights, properties and titles.
void chooseUser(benchmark::State& state, Setup* s) {
    DM = s->dm.get();
    s->window->CBProperty->setCurrentIndex(0);
    painted(s->window);
    int k = 0;
    for (auto _ : state) {
        s->window->DBGUsers->selectViewRow(100 + (k++ % 2) * 10000);
        painted(s->window);
    }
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
    state.flags.insert(QStringLiteral("UserAccessUserConfigurationDifferentProperties"), QStringLiteral("True"));

    Host host;
    std::vector<std::unique_ptr<Setup>> setups;
    for (const DeploymentSettings& e : engines) {
        try {
            load(e);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        auto s = std::make_unique<Setup>();
        s->dm = std::make_unique<TDM>(e);
        s->window = openUserConfiguration(host);
        if (!s->window) return 1;
        const std::string n = engineName(e.engine).toStdString();
        benchmark::RegisterBenchmark((n + "/Users/AllProperties").c_str(), listAll, s.get())->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/Users/PropertyFilter").c_str(), changeProperty, s.get())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/Users/ChooseUser").c_str(), chooseUser, s.get())->Unit(benchmark::kMillisecond);
        setups.push_back(std::move(s));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& s : setups) {
        DM = s->dm.get();
        s->window->close();
        QCoreApplication::processEvents();
    }
    setups.clear();
    Services::install(nullptr);
    return 0;
}
