// The revenue dashboard at company scale: 1,000 properties of one company with ten years of daily
// statistics. The first opening of a day creates the day's thousand rows; every later opening of the
// same day only reads them; a seven-day save (without its e-mail) writes one row and seven days.
// With TAVOLIN_BENCH_GALERA (a cluster's node list, scripts/galera-cluster) node 1 of the cluster is
// measured beside the one server, each also through the latency proxy (TAVOLIN_BENCH_RTT), and the
// write sets the cluster replicates for the first opening, the save and the longest batch are counted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <iostream>
#include <thread>

#include "LatencyProxy.h"

#include "admin/DemoData.h"
#include "host/LoginState.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "app/Wiring.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Update.h"

using namespace tavolin;

namespace {

constexpr int Properties = 1000;
const QDate LastDay(2026, 12, 11);
// Days of history; TAVOLIN_BENCH_DAYS makes a smaller database for a quick run.
int days() {
    return qEnvironmentVariableIntValue("TAVOLIN_BENCH_DAYS") > 0
               ? qEnvironmentVariableIntValue("TAVOLIN_BENCH_DAYS")
               : 3650;
}

// Each property's picture, in bytes, when the databases are loaded: none unless TAVOLIN_BENCH_PICTURE_KB
// asks (60 KB is a company's photo and the day's copy of 2,000 properties then weighs 120 MB).
int pictureBytes() { return qEnvironmentVariableIntValue("TAVOLIN_BENCH_PICTURE_KB") * 1024; }

QString hotelId(int i) {
    return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The clock the dashboard reads: the benchmark moves it from day to day.
class BenchClock final : public Clock {
public:
    QDateTime now() const override { return now_; }
    QDateTime now_{LastDay, QTime(9, 0)};
};

class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};

struct EngineSetup {
    Engine engine;
    DeploymentSettings settings;
    std::string name;
    bool cluster = false;
};

void run(Connection& c, const QString& sql, const QVariantList& binds = {}) {
    c.run({sql, binds}).finish();
}

// Many rows in one statement per batch, inside one transaction: only the loading does this.
void insertRows(Connection& c, const TableDef& def, const QList<QVariantMap>& rows) {
    const Dialect& d = c.dialect();
    QStringList cols;
    QStringList quotedCols;
    for (size_t i = 1; i < def.columns.size(); ++i) {
        cols << def.columns[i].name;
        quotedCols << d.quote(def.columns[i].name);
    }
    const QString one =
        QLatin1Char('(') + QStringList(cols.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
    QVariantList values;
    int n = 0;
    auto flush = [&] {
        if (n == 0)
            return;
        run(c,
            QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(d.quote(def.name), quotedCols.join(u',')) +
                QStringList(n, one).join(u','),
            values);
        values.clear();
        n = 0;
    };
    for (const QVariantMap& row : rows) {
        for (const QString& col : cols) {
            const ColumnType type = def.column(col)->type;
            QVariant v = row.value(col);
            if (v.isValid() && type == ColumnType::Text)
                v = v.toString();
            values << (v.isValid() ? d.toStored(type, v) : QVariant());
        }
        if (++n == 100)
            flush();
    }
    flush();
}

// Fills the central and corporate databases once; later runs find them loaded.
void load(const EngineSetup& e) {
    for (const auto& [kind, name] : {std::pair(Database::Central, e.settings.centralDatabase),
                                     std::pair(Database::Corporate, e.settings.corporateDatabase)}) {
        if (!Schema::databaseExists(e.settings, name))
            Schema::createDatabase(e.settings, kind, name);
        Connection c(QStringLiteral("load"), kind, e.settings);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    }
    Connection central(QStringLiteral("central"), Database::Central, e.settings);
    Connection corporate(QStringLiteral("corporate"), Database::Corporate, e.settings);
    QSqlQuery& count = corporate.run(
        {QStringLiteral("SELECT COUNT(*) FROM TRealRevenue WHERE BusinessDate <> ?"), {QStringLiteral("x")}});
    count.next();
    const qint64 have = count.value(0).toLongLong();
    count.finish();
    if (have >= qint64(Properties) * days())
        return;
    if (have > 0)
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");

    std::cerr << "Loading " << Properties << " properties x " << days() << " days into "
              << engineName(e.engine).toStdString() << "..." << std::endl;
    QElapsedTimer timer;
    timer.start();
    QList<QVariantMap> licenses;
    for (int p = 1; p <= Properties; ++p)
        licenses << QVariantMap{
            {QStringLiteral("HotelID"), hotelId(p)},
            {QStringLiteral("HotelName"), QStringLiteral("Hotel %1").arg(p)},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("HotelEntry"), QStringLiteral("YES")},
            {QStringLiteral("ManagementCompanyID"), QStringLiteral("QHG")},
            {QStringLiteral("HotelRooms"), QString::number(80 + (p * 37) % 420)},
            {QStringLiteral("HotelAddress1"), QStringLiteral("%1 Main Street").arg(p)},
            {QStringLiteral("HotelPhone"), QStringLiteral("555-%1").arg(p, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("HotelPicSnapshot"), QByteArray(2048, 'p')},
            {QStringLiteral("HotelPic"), QByteArray(pictureBytes(), 'q')},
            {QStringLiteral("Threshold"), QStringLiteral("90")}};
    central.execute(e.engine == Engine::SQLite ? QStringLiteral("BEGIN")
                                               : QStringLiteral("START TRANSACTION"));
    insertRows(central, *Catalogue::instance().table(Database::Central, QStringLiteral("TLicenses")),
               licenses);
    central.execute(QStringLiteral("COMMIT"));

    const QDateTime now(LastDay, QTime(10, 0));
    for (const char* table : {"TRealRevenue", "TProperty_Revenue"}) {
        const TableDef& def = *Catalogue::instance().table(Database::Corporate, QLatin1String(table));
        const bool daily = def.name == QLatin1String("TRealRevenue");
        for (int day = days() - 1; day >= 0; --day) {
            if (day % 100 == days() % 100 || day == days() - 1)
                corporate.execute(e.engine == Engine::SQLite ? QStringLiteral("BEGIN")
                                                             : QStringLiteral("START TRANSACTION"));
            const QDate date = LastDay.addDays(-day);
            QList<QVariantMap> rows;
            for (int p = 1; p <= Properties; ++p) {
                admin::PropertyFacts facts{hotelId(p), QStringLiteral("Hotel %1").arg(p), 80 + (p * 37) % 420,
                                           p};
                rows << (daily ? admin::dailyStatisticsRow(facts, date, now)
                               : admin::propertyRevenueRow(facts, date));
            }
            insertRows(corporate, def, rows);
            if (day % 100 == 0)
                corporate.execute(QStringLiteral("COMMIT"));
        }
    }
    std::cerr << "Loaded in " << timer.elapsed() / 1000 << " s" << std::endl;
}

// Rows this benchmark created (the days after the loaded history) are removed again.
void removeCreatedDays(const EngineSetup& e, int created) {
    Connection c(QStringLiteral("cleanup"), Database::Corporate, e.settings);
    for (int d = 1; d <= created; ++d) {
        const QString day = dateText(LastDay.addDays(d));
        run(c, QStringLiteral("DELETE FROM TRealRevenue WHERE BusinessDate = ?"), {day});
        run(c, QStringLiteral("DELETE FROM TProperty_Revenue WHERE BusinessDate = ?"), {day});
        run(c, QStringLiteral("DELETE FROM TRealRevenue_RateChange WHERE BusinessDate = ?"), {day});
    }
}

// The write sets a cluster node replicates while it runs, sampled from another session as fast as it
// answers: a sample that saw one write set more has that write set's exact size. Transactions a
// sample saw together give only their sum (`mixed`), an upper bound of each.
class WriteSetMeter {
public:
    explicit WriteSetMeter(const DeploymentSettings& node) : node_(node) {
        sampler_ = std::thread([this] { sample(); });
        while (!ready_.load()) std::this_thread::yield();
    }
    ~WriteSetMeter() { stop(); }
    void stop() {
        if (!sampler_.joinable()) return;
        stop_ = true;
        sampler_.join();
    }
    long long writeSets = 0, bytes = 0, largest = 0, mixedLargest = 0;

private:
    void sample() {
        const QString name = QStringLiteral("write-set-meter");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setHostName(node_.host);
            db.setPort(node_.port);
            db.setUserName(node_.corporateUser);
            db.setPassword(node_.corporatePassword);
            db.open();
            QSqlQuery q(db);
            const auto read = [&q](long long& count, long long& size) {
                count = size = 0;
                if (!q.exec(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN "
                                           "('wsrep_replicated', 'wsrep_replicated_bytes')")))
                    return;
                while (q.next())
                    (q.value(0).toString() == QLatin1String("wsrep_replicated") ? count : size) =
                        q.value(1).toLongLong();
            };
            long long count0 = 0, size0 = 0;
            read(count0, size0);
            ready_ = true;
            long long lastCount = count0, lastSize = size0;
            for (bool last = false; !last;) {
                last = stop_.load();
                long long count = 0, size = 0;
                read(count, size);
                if (count == lastCount + 1)
                    largest = std::max(largest, size - lastSize);
                else if (count > lastCount + 1)
                    mixedLargest = std::max(mixedLargest, size - lastSize);
                lastCount = count;
                lastSize = size;
            }
            writeSets = lastCount - count0;
            bytes = lastSize - size0;
        }
        QSqlDatabase::removeDatabase(name);
    }

    DeploymentSettings node_;
    std::thread sampler_;
    std::atomic<bool> ready_{false}, stop_{false};
};

struct Bench {
    TDM* dm;
    BenchClock* clock;
    int* newDays;  // days created so far after the history
    bench::LatencyProxy* proxy = nullptr;
    const EngineSetup* node = nullptr;  // a cluster node whose write sets are counted
};

// Statements sent and round trips made (through the proxy) by a benchmark's iterations, per iteration.
class Traffic {
public:
    explicit Traffic(const Bench& b) : b_(b), statements_(statements()), trips_(trips()) {}
    void report(benchmark::State& state) const {
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["statements"] = double(statements() - statements_) / n;
        if (b_.proxy) state.counters["roundTrips"] = double(trips() - trips_) / n;
    }

private:
    long long statements() const {
        long long n = 0;
        for (Connection* c : {b_.dm->TavolinConnection, b_.dm->RealConnection}) n += c->statementsRun();
        return n;
    }
    long long trips() const { return b_.proxy ? b_.proxy->roundTrips() : 0; }
    Bench b_;
    long long statements_, trips_;
};

// Write sets and replicated bytes per iteration (of `iterations`), the largest write set seen alone.
void reportWriteSets(benchmark::State& state, WriteSetMeter& meter, benchmark::IterationCount iterations = 1) {
    meter.stop();
    const double n = double(std::max<benchmark::IterationCount>(iterations, 1));
    state.counters["writeSets"] = double(meter.writeSets) / n;
    state.counters["replicatedKB"] = double(meter.bytes) / 1024 / n;
    state.counters["largestKB"] = double(meter.largest) / 1024;
    if (meter.mixedLargest > meter.largest) state.counters["largestMixedKB"] = double(meter.mixedLargest) / 1024;
}

// A day nobody opened yet: the dashboard creates its thousand rows.
void firstOpening(benchmark::State& state, Bench b) {
    const Traffic traffic(b);
    for (auto _ : state) {
        b.clock->now_ = QDateTime(LastDay.addDays(++*b.newDays), QTime(7, 0));
        auto dashboard = std::make_unique<Tf_Real_Revenue>(*b.dm);
        dashboard->loadToday(nullptr);
        if (dashboard->dm().TRealRevenue->recordCount() != Properties)
            state.SkipWithError("wrong row count");
    }
    traffic.report(state);
}

// A first opening and the copy of the day's pictures that follows it off the user's wait (on a
// thread of its own, in pieces): the whole of the day's writing. On a cluster node, with its write sets.
void firstOpeningWithPictures(benchmark::State& state, Bench b) {
    const Traffic traffic(b);
    for (auto _ : state) {
        b.clock->now_ = QDateTime(LastDay.addDays(++*b.newDays), QTime(7, 0));
        auto dashboard = std::make_unique<Tf_Real_Revenue>(*b.dm);
        std::unique_ptr<WriteSetMeter> meter;
        if (b.node) meter = std::make_unique<WriteSetMeter>(b.node->settings);
        dashboard->loadToday(nullptr);
        dashboard->fillDayPictures();
        dashboard->waitForDayPictures();
        if (meter) reportWriteSets(state, *meter);
    }
    traffic.report(state);
}

// The longest batch the row writer is given in one call: 20,000 rows of the week table (twenty days of a
// thousand properties), written in bounded statements inside one transaction, removed again untimed.
void longestBatch(benchmark::State& state, Bench b) {
    const TableDef& week = *Catalogue::instance().table(Database::Corporate, QStringLiteral("TProperty_Revenue"));
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<QVariantMap> rows;
        const QString business = dateText(LastDay.addDays(200 + day++));
        for (int r = 0; r < 20000; ++r)
            rows << QVariantMap{{QStringLiteral("PropertyID"), hotelId(1 + r % Properties)},
                                {QStringLiteral("BusinessDate"), business},
                                {QStringLiteral("Sold"), QString::number(r % 300)},
                                {QStringLiteral("OTARate"), QStringLiteral("129.00")}};
        std::unique_ptr<WriteSetMeter> meter;
        if (b.node) meter = std::make_unique<WriteSetMeter>(b.node->settings);
        state.ResumeTiming();
        writeRows(*b.dm->RealConnection, week, rows, OnConflict::Skip);
        state.PauseTiming();
        if (meter) reportWriteSets(state, *meter);
        b.dm->RealConnection->run({QStringLiteral("DELETE FROM TProperty_Revenue WHERE BusinessDate = ?"), {business}})
            .finish();
        state.ResumeTiming();
    }
}

// The same day again, as every later opening of the day finds it.
void laterOpening(benchmark::State& state, Bench b) {
    b.clock->now_ = QDateTime(LastDay.addDays(*b.newDays), QTime(9, 0));
    for (auto _ : state) {
        auto dashboard = std::make_unique<Tf_Real_Revenue>(*b.dm);
        dashboard->loadToday(nullptr);
        if (dashboard->dm().TRealRevenue->recordCount() != Properties)
            state.SkipWithError("wrong row count");
    }
}

// The grid query alone, the bulk of a later opening.
void gridQuery(benchmark::State& state, Bench b) {
    b.clock->now_ = QDateTime(LastDay.addDays(*b.newDays), QTime(9, 0));
    Tf_Real_Revenue dashboard(*b.dm);
    dashboard.loadToday(nullptr);
    for (auto _ : state) {
        dashboard.UpdateGrid();
        benchmark::DoNotOptimize(b.dm->TRealRevenue->recordCount());
    }
}

// Save of a loaded seven-day window, e-mail box unticked.
void sevenDaySave(benchmark::State& state, Bench b) {
    b.clock->now_ = QDateTime(LastDay.addDays(*b.newDays), QTime(10, 0));
    Tf_Real_Revenue dashboard(*b.dm);
    dashboard.loadToday(nullptr);
    int sold = 0;
    const Traffic traffic(b);
    std::unique_ptr<WriteSetMeter> meter;
    if (b.node) meter = std::make_unique<WriteSetMeter>(b.node->settings);
    for (auto _ : state) {
        state.PauseTiming();
        TableObject* t = b.dm->TRealRevenue;
        t->setRecNo(sold % Properties);
        Tf_Real_Revenue_Update window(dashboard, true);
        window.loadWeek();
        window.CBEmail->setChecked(false);
        window.ESold[0]->setText(QString::number(++sold % 60));
        state.ResumeTiming();
        window.SBSaveClick();
    }
    traffic.report(state);
    if (meter) reportWriteSets(state, *meter, state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder = qEnvironmentVariable("TAVOLIN_BENCH_DATA",
                                                QDir::currentPath() + QStringLiteral("/revenue-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
    QFile sound(QDir(temp.path()).filePath(QStringLiteral("cash-register-05.wav")));
    sound.open(QIODevice::WriteOnly);
    sound.close();

    std::vector<EngineSetup> engines;
    EngineSetup sqlite{Engine::SQLite, {}, "SQLite"};
    sqlite.settings.dataFolder = folder;
    sqlite.settings.centralDatabase = QStringLiteral("RevenueBenchCentral");
    sqlite.settings.corporateDatabase = QStringLiteral("RevenueBenchCorp");
    engines.push_back(sqlite);
    const auto server = [](const QString& address, const char* name, bool cluster) {
        EngineSetup maria{Engine::MariaDB, {}, name, cluster};
        maria.settings.engine = Engine::MariaDB;
        maria.settings.host = address.section(u':', 0, 0);
        maria.settings.port = address.section(u':', 1, 1).toInt();
        maria.settings.centralUser = maria.settings.corporateUser = QStringLiteral("root");
        maria.settings.centralDatabase = QStringLiteral("RevenueBenchCentral");
        maria.settings.corporateDatabase = QStringLiteral("RevenueBenchCorp");
        return maria;
    };
    if (const QString address = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB"); !address.isEmpty())
        engines.push_back(server(address, "MariaDB", false));
    // A cluster's first node (the list scripts/galera-cluster prints), measured beside the one server.
    const QString galera = qEnvironmentVariable("TAVOLIN_BENCH_GALERA").section(u',', 0, 0);
    if (!galera.isEmpty()) engines.push_back(server(galera, "Galera", true));
    // With a cluster, both servers also across the proxy's round trips (TAVOLIN_BENCH_RTT, e.g. "20").
    QList<int> trips;
    if (!galera.isEmpty())
        for (const QString& t : qEnvironmentVariable("TAVOLIN_BENCH_RTT").split(u',', Qt::SkipEmptyParts))
            trips << t.toInt();

    Services services;
    installMachineServices(services, engines.front().settings);
    auto* clock = new BenchClock;
    services.clock.reset(clock);
    services.network = std::make_unique<Online>();
    services.tempFolder = temp.path();
    Services::install(&services);
    login().UserManagementCompanyID = QStringLiteral("QHG");

    std::vector<std::unique_ptr<TDM>> modules;
    std::vector<std::unique_ptr<bench::LatencyProxy>> proxies;
    // Days created after the history, per database (the proxied ways share their server's).
    std::vector<int> created(engines.size(), 0);
    for (size_t i = 0; i < engines.size(); ++i) {
        const EngineSetup& e = engines[i];
        try {
            load(e);
            removeCreatedDays(e, 400);  // left over from an interrupted run
        } catch (const std::exception& ex) {
            std::cerr << e.name << ": " << ex.what() << std::endl;
            return 1;
        }
        QList<int> ways{-1};
        if (e.engine == Engine::MariaDB) ways << trips;
        for (int rtt : ways) {
            DeploymentSettings settings = e.settings;
            Bench b{nullptr, clock, &created[i]};
            std::string n = e.name;
            if (rtt >= 0) {
                proxies.push_back(std::make_unique<bench::LatencyProxy>(std::uint16_t(settings.port), rtt));
                b.proxy = proxies.back().get();
                settings.port = b.proxy->port();
                n += "@" + std::to_string(rtt) + "ms";
            }
            modules.push_back(std::make_unique<TDM>(settings));
            modules.back()->Timer1->stop();  // keep-alive pings would count as the commands' round trips
            b.dm = modules.back().get();
            benchmark::RegisterBenchmark((n + "/Dashboard/FirstOpeningOfTheDay").c_str(), firstOpening, b)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(rtt >= 20 ? 2 : 5);
            if (rtt < 0) {
                benchmark::RegisterBenchmark((n + "/Dashboard/LaterOpening").c_str(), laterOpening, b)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark((n + "/Dashboard/GridQuery").c_str(), gridQuery, b)
                    ->Unit(benchmark::kMillisecond);
            }
            Bench counted = b;
            if (e.cluster && rtt < 0) counted.node = &e;
            benchmark::RegisterBenchmark((n + "/SevenDay/SaveWithoutMail").c_str(), sevenDaySave, counted)
                ->Unit(benchmark::kMillisecond);
            if (!galera.isEmpty() && e.engine == Engine::MariaDB) {
                benchmark::RegisterBenchmark((n + "/Dashboard/FirstOpeningWithPictures").c_str(),
                                             firstOpeningWithPictures, counted)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(rtt >= 20 ? 1 : 3);
                if (rtt < 0)
                    benchmark::RegisterBenchmark((n + "/RowWriter/LongestBatch").c_str(), longestBatch, counted)
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(3);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (size_t i = 0; i < engines.size(); ++i) removeCreatedDays(engines[i], created[i]);
    modules.clear();
    proxies.clear();
    Services::install(nullptr);
    return 0;
}
