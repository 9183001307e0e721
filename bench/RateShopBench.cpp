// A Global CompSet shop at company scale: 5,000 competitors shopped on the hotel-service stand-in
// (HTTPS on loopback), with ten years of daily rate history for 1,000 of them. What is timed is the
// command (Retrieve Rates in the competitive-set window), with the requests in the background as the
// program sends them (TAVOLIN_BENCH_CONNECTIONS, default 16 as [Services] HotelServiceConnections); the
// program's own work is the interface thread's CPU time. TAVOLIN_BENCH_SEQUENTIAL=1 asks the service on
// the interface thread one request at a time instead, and then the time spent waiting for the service is
// measured apart. One pass per engine: SQLite, and MariaDB when TAVOLIN_BENCH_MARIADB names a server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <ctime>
#include <iostream>

#include "TestCertificates.h"
#include "HotelServiceStandIn.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "app/Wiring.h"
#include "net/HotelService.h"
#include "rates/fCompSet.h"

using namespace tavolin;

namespace {

// Builds a QString from Latin-1 text, used for the plain ASCII keys, names and values below.
QString s(const char* text) {
    return QString::fromLatin1(text);
}
constexpr int Competitors = 5000;
// Only competitor indexes 0 to 999 get history rows, so each history day adds 1,000 rows.
constexpr int WithHistory = 1000;
constexpr int HistoryDays = 3650;
// FixedClock reports this day at 09:00, and the history dates are counted back from it, so the
// shop always falls on the last loaded day.
const QDate ShopDay(2026, 12, 11);

QString competitorId(int i) {
    return QStringLiteral("8%1").arg(i, 5, 10, QLatin1Char('0'));
}

class FixedClock final : public Clock {
public:
    QDateTime now() const override { return {ShopDay, QTime(9, 0)}; }
};
class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};
// Records the last message in `last` instead of showing it, and answers No to every question.
class QuietDialogs final : public Dialogs {
public:
    void message(const QString& text, Icon) override { last = text; }
    Answer ask(const QString&, Buttons) override { return Answer::No; }
    QString last;
};
// The CPU time of the calling thread, in seconds: the interface thread's, where the program's own work is.
double threadCpuSeconds() {
    // Seconds and nanoseconds are joined into one figure: {2, 500000000} gives 2.5.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
// The whole process's CPU time, worker threads included; set against threadCpuSeconds it tells the
// interface thread's share from the rest.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The machine's web client, with the time spent in it (summed over the workers) kept apart.
class TimedService final : public HotelService {
public:
    // With several workers calling at once, `waited` and `calls` are atomics, so the sums stay
    // whole.
    QString GetURLAsString(const QString& address) override {
        QElapsedTimer t;
        t.start();
        QString body = real.GetURLAsString(address);
        waited += t.nsecsElapsed();
        ++calls;
        return body;
    }
    // Reports false only when TAVOLIN_BENCH_SEQUENTIAL=1 set `sequential` in main.
    bool callableFromAnyThread() const override { return !sequential; }
    CurlHotelService real{test::testPeerTrust()};
    bool sequential = false;
    std::atomic<qint64> waited{0};
    std::atomic<int> calls{0};
};

// Loads the competitors and their history once per engine; the competitor rows mark it loaded.
void load(const DeploymentSettings& settings) {
    // Creates each database if it is missing and makes its tables, before the corporate row count
    // is read.
    for (const auto& [kind, name] : {std::pair(Database::Central, settings.centralDatabase),
                                     std::pair(Database::Corporate, settings.corporateDatabase)}) {
        if (!Schema::databaseExists(settings, name))
            Schema::createDatabase(settings, kind, name);
        Connection c(s("load"), kind, settings);
        c.setDatabase(name);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    }
    Connection corporate(s("corporate"), Database::Corporate, settings);
    {
        // Only 0 and Competitors are accepted. The competitor set is written last, so a run
        // stopped during the history load still counts 0 here and loads the history again.
        QSqlQuery& q = corporate.run({s("SELECT COUNT(*) FROM TRevenue_CompSet WHERE ID > ?"), {0}});
        q.next();
        const int loaded = q.value(0).toInt();
        q.finish();
        if (loaded == Competitors)
            return;
        if (loaded != 0)
            throw std::runtime_error("the rate-shop databases are partly loaded; remove them and run again");
    }
    std::cerr << "Loading " << WithHistory << " competitors x " << HistoryDays << " days of history into "
              << engineName(settings.engine).toStdString() << "..." << std::endl;
    const Catalogue& catalogue = Catalogue::instance();
    const TableDef& history = *catalogue.table(Database::Corporate, s("TRevenue_CompSet_Property"));
    // Batches start at day 3649 and step down by 100 to day 49. The last batch holds days 49 to 0,
    // so 37 transactions of up to 100,000 rows, oldest days first.
    for (int day = HistoryDays - 1; day >= 0; day -= 100) {
        corporate.begin();
        QList<QVariantMap> rows;
        for (int d = day; d > day - 100 && d >= 0; --d) {
            // d is days before ShopDay, so d = 0 is the shop day itself.
            const QDate date = ShopDay.addDays(-d);
            // The rate runs from 90 to 149: i = 5 and d = 10 give "105.00".
            for (int i = 0; i < WithHistory; ++i)
                rows << QVariantMap{{s("ExpediaID"), competitorId(i)},
                                    {s("Rate"), QStringLiteral("%1.00").arg(90 + (i + d) % 60)},
                                    {s("dDate"), date.toString(s("dd"))},
                                    {s("BusinessDate"), dateText(date)},
                                    {s("ShopDate"), dateText(date)},
                                    {s("ShopTime"), s("09:00 AM")}};
        }
        writeRows(corporate, history, rows, OnConflict::Skip);
        corporate.commit();
    }
    QList<QVariantMap> set;
    // hotelID cycles over H0000 to H0999, so competitor 1234 goes to H0234 and each of those codes
    // has five competitors.
    for (int i = 0; i < Competitors; ++i)
        set << QVariantMap{{s("hotelID"), QStringLiteral("H%1").arg(i % 1000, 4, 10, QLatin1Char('0'))},
                           {s("ExpediaHotelID"), competitorId(i)},
                           {s("HotelName"), QStringLiteral("Competitor %1").arg(i)},
                           {s("Rate"), s("X")}};
    corporate.begin();
    writeRows(corporate, *catalogue.table(Database::Corporate, s("TRevenue_CompSet")), set, OnConflict::Skip);
    corporate.commit();
}

// The stand-in's hotels: every competitor sells two rooms, a rate that moves with each pass.
QString standInHotels(int pass) {
    // Keyed by competitor ID. Each hotel offers a King at 100 + (i + pass) % 50 and a Queen 20
    // higher: i = 3 on pass 1 gives 104.00 and 124.00.
    QString json = s("{\"hotels\": {");
    for (int i = 0; i < Competitors; ++i) {
        if (i)
            json += u',';
        json += QStringLiteral("\"%1\": {\"name\": \"Competitor %2\", \"address\": \"%2 Main St\", \"city\": \"Boston\", "
                               "\"stateProvince\": \"MA\", \"country\": \"US\", \"tripAdvisorRating\": \"4.0\", "
                               "\"tripAdvisorReviewCount\": \"10\", \"offers\": ["
                               "{\"rate\": \"%3.00\", \"roomType\": \"King\", \"inventory\": \"3\", \"ratePolicy\": \"Flexible.\"},"
                               "{\"rate\": \"%4.00\", \"roomType\": \"Queen\", \"inventory\": \"2\", \"ratePolicy\": \"Flexible.\"}]}")
                    .arg(competitorId(i))
                    .arg(i)
                    .arg(100 + (i + pass) % 50)
                    .arg(120 + (i + pass) % 50);
    }
    return json + s("}}");
}

void globalShop(benchmark::State& state, const DeploymentSettings& settings, TimedService* service) {
    static int pass = 0;
    for (auto _ : state) {
        test::HotelServiceStandIn standIn(standInHotels(++pass));
        TDM dm(settings);
        dm.Timer1->stop();
        dm.TExpedia->open();
        if (dm.TExpedia->isEmpty())
            dm.TExpedia->insert();
        else
            dm.TExpedia->edit();
        dm.TExpedia->set(s("RoomAvailabilityPath"), standIn.availabilityPrefix());
        dm.TExpedia->set(s("HotelInformationPath"), standIn.informationPrefix());
        dm.TExpedia->post();
        dm.TExpedia->close();
        // Opening the window and its selection happen before the timer starts, so only the
        // retrieve command is measured.
        auto* set = new Tf_CompSet(dm, 0, s("H9999"));
        set->show();
        set->FormShow();
        set->CBSelectedClick();
        const long long before = dm.RealConnection->statementsRun();
        // Zeroed here so that `waited` and `calls` cover this command alone.
        service->waited = 0;
        service->calls = 0;
        const double uiBefore = threadCpuSeconds();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer t;
        t.start();
        set->BtnRetrieveClick();
        const double total = double(t.nsecsElapsed()) / 1e9;
        const double ui = threadCpuSeconds() - uiBefore;
        // The benchmark uses manual time, so the wall time of BtnRetrieveClick is the reported
        // figure.
        state.SetIterationTime(total);
        const int calls = service->calls;
        if (calls != Competitors)
            state.SkipWithError("not every competitor was asked for");
        state.counters["requests"] = calls;
        state.counters["ui_cpu_ms"] = ui * 1000;
        // std::max keeps the division defined when no request was made: 2.5 s of interface CPU
        // over 5,000 calls gives 0.5 ms each.
        state.counters["ui_cpu_ms_per_competitor"] = ui * 1000 / std::max(1, calls);
        state.counters["cpu_ms"] = (cpuSeconds() - cpuBefore) * 1000;
        if (service->sequential) {
            // One request at a time on this thread: whatever was not the service's wait is the program's.
            const double own = total - double(service->waited) / 1e9;
            // `waited` holds nanoseconds, so dividing by 1e6 gives milliseconds.
            state.counters["service_ms"] = double(service->waited) / 1e6;
            state.counters["own_ms"] = own * 1000;
        }
        state.counters["stmts"] = double(dm.RealConnection->statementsRun() - before);
        set->close();
        delete set;
        QCoreApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so the windows can be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString folder = qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + s("/rateshop-bench-data"));
    QDir().mkpath(folder);
    // Removed when main returns; it is handed to the services as their temporary folder.
    QTemporaryDir temp;

    std::vector<DeploymentSettings> engines(1);
    engines[0].dataFolder = folder;
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        DeploymentSettings maria;
        maria.engine = Engine::MariaDB;
        // TAVOLIN_BENCH_MARIADB is "host:port": "db:3306" gives host db and port 3306, and a value
        // with no colon gives port 0.
        maria.host = server.section(u':', 0, 0);
        maria.port = server.section(u':', 1, 1).toInt();
        maria.centralUser = maria.corporateUser = maria.propertyUser = s("root");
        engines.push_back(maria);
    }
    for (DeploymentSettings& e : engines) {
        // Both engines use the same names. The corporate name records the counts, so changing a
        // constant calls for a new name, or load stops on the partly-loaded check.
        e.centralDatabase = s("ShopCentral");
        e.corporateDatabase = s("ShopCorp_C5000_H1000_D3650");
    }

    Services services;
    // Machine services come from the first engine's settings; the clock, network, dialogs and
    // hotel service are then replaced for the benchmark.
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<FixedClock>();
    services.network = std::make_unique<Online>();
    services.dialogs = std::make_unique<QuietDialogs>();
    auto timed = std::make_unique<TimedService>();
    TimedService* service = timed.get();
    service->sequential = qEnvironmentVariableIntValue("TAVOLIN_BENCH_SEQUENTIAL") == 1;
    service->connections = qEnvironmentVariableIntValue("TAVOLIN_BENCH_CONNECTIONS") > 0
                               ? qEnvironmentVariableIntValue("TAVOLIN_BENCH_CONNECTIONS")
                               : 16;
    // services owns the client from here; the raw `service` pointer stays valid because services
    // outlives every benchmark run.
    services.hotelService = std::move(timed);
    services.tempFolder = temp.path();
    Services::install(&services);

    for (const DeploymentSettings& e : engines) {
        try {
            // A failed load ends the program with status 1 before any benchmark runs.
            load(e);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        // Each repetition is one timed shop. Repetitions default to 3, and the settings are
        // captured by copy into the lambda.
        benchmark::RegisterBenchmark((engineName(e.engine).toStdString() + "/CompSet/GlobalShop5000").c_str(),
                                     [e, service](benchmark::State& st) { globalShop(st, e, service); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(qEnvironmentVariableIntValue("TAVOLIN_BENCH_REPETITIONS") > 0
                              ? qEnvironmentVariableIntValue("TAVOLIN_BENCH_REPETITIONS")
                              : 3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Uninstalls the services while `services` still exists, before main returns.
    Services::install(nullptr);
    return 0;
}
