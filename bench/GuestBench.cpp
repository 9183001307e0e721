// The guest-service logs of one property with ten years of records: some 150,000 packages, 40,000 found
// items and 20,000 lendings. Opening each window reads only what its first view lists; the
// lost-and-found counters are counted in the database.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <iostream>

#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "guest/GuestLogs.h"
#include "guest/fBorrowed.h"
#include "guest/fLostFound.h"
#include "guest/fMail.h"
#include "platform/MachineServices.h"

using namespace tavolin;

namespace {

const QDate LastDay(2026, 12, 11);
constexpr int Packages = 150000;
constexpr int FoundItems = 40000;
constexpr int Lendings = 20000;
const QString PropertyDatabase = QStringLiteral("GuestBenchProperty");

class BenchClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(LastDay, QTime(9, 0)); }
};

class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};

void run(Connection& c, const QString& sql, const QVariantList& binds = {}) {
    c.run({sql, binds}).finish();
}

// Many rows in one statement per hundred, inside one transaction: only the loading does this.
void insertRows(Connection& c, const QString& table, const QList<QVariantMap>& rows) {
    const TableDef& def = *Catalogue::instance().table(Database::Property, table);
    const Dialect& d = c.dialect();
    const QStringList cols = rows.first().keys();
    QStringList quotedCols;
    for (const QString& col : cols) quotedCols << d.quote(col);
    const QString one =
        QLatin1Char('(') + QStringList(cols.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
    c.execute(c.engine() == Engine::SQLite ? QStringLiteral("BEGIN") : QStringLiteral("START TRANSACTION"));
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
        for (const QString& col : cols) values << d.toStored(def.column(col)->type, row.value(col));
        if (++n == 100)
            flush();
    }
    flush();
    c.execute(QStringLiteral("COMMIT"));
}

QString day(int daysBack) {
    return dateText(LastDay.addDays(-daysBack));
}

// Fills the property database once; later runs find it loaded.
void load(const DeploymentSettings& settings) {
    if (!Schema::databaseExists(settings, PropertyDatabase))
        Schema::createDatabase(settings, Database::Property, PropertyDatabase);
    Connection c(QStringLiteral("load"), Database::Property, settings);
    c.setServer(settings.host);
    c.setUserName(settings.centralUser);
    c.setPassword(settings.centralPassword);
    c.setDatabase(PropertyDatabase);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    QSqlQuery& count = c.run({QStringLiteral("SELECT COUNT(*) FROM TMail WHERE ID > ?"), {0}});
    count.next();
    const qint64 have = count.value(0).toLongLong();
    count.finish();
    if (have >= Packages)
        return;
    if (have > 0)
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");
    std::cerr << "Loading ten years of guest logs into " << engineName(settings.engine).toStdString() << "..."
              << std::endl;
    QElapsedTimer timer;
    timer.start();
    QList<QVariantMap> rows;
    for (int i = 0; i < Packages; ++i) {
        const int back = 3650 - i * 3650 / Packages;
        // The last few hundred are still held; of the rest most were picked up, some returned.
        const QString status = i >= Packages - 300 ? QStringLiteral("STORED")
                               : i % 40 == 0       ? QStringLiteral("RETURNED")
                                                   : QStringLiteral("PICKED-UP");
        rows << QVariantMap{
            {QStringLiteral("TrackingNum"), QStringLiteral("1Z%1").arg(i, 10, 10, QLatin1Char('0'))},
            {QStringLiteral("MailStatus"), status},
            {QStringLiteral("GuestName"), QStringLiteral("Guest")},
            {QStringLiteral("GuestLastName"), QStringLiteral("Name%1").arg(i % 997)},
            {QStringLiteral("RoomNumber"), QString::number(100 + i % 400)},
            {QStringLiteral("CheckInDate"), day(back)},
            {QStringLiteral("CheckOutDate"), day(back - 3)},
            {QStringLiteral("Company"), QStringLiteral("FEDEX")},
            {QStringLiteral("Location"), QStringLiteral("BACK OFFICE")},
            {QStringLiteral("ReceivedDate"), day(back)},
            {QStringLiteral("ReceivedTime"), QStringLiteral("09:00 AM")},
            {QStringLiteral("ReceivedBy"), QStringLiteral("FRONTDESK")},
            {QStringLiteral("ReceivedByID"), QStringLiteral("2")}};
    }
    insertRows(c, QStringLiteral("TMail"), rows);
    rows.clear();
    const char* held[] = {"STORED", "PICK-UP", "SHIP", "DISCARD"};
    const char* gone[] = {"DISCARDED", "PICKED-UP", "SHIPPED"};
    for (int i = 0; i < FoundItems; ++i) {
        const int back = 3650 - i * 3650 / FoundItems;
        const bool recent = i >= FoundItems - 200;
        rows << QVariantMap{{QStringLiteral("Status"), QLatin1String(recent ? held[i % 4] : gone[i % 3])},
                            {QStringLiteral("FOReview"),
                             recent && i % 5 == 0 ? QStringLiteral("True") : QStringLiteral("False")},
                            {QStringLiteral("DateInserted"), day(back)},
                            {QStringLiteral("TimeInserted"), QStringLiteral("11:40 AM")},
                            {QStringLiteral("ItemCategory"), QStringLiteral("Electronics")},
                            {QStringLiteral("Item"), QStringLiteral("Phone Charger")},
                            {QStringLiteral("ItemFoundSubLocation"), QStringLiteral("4th Floor")},
                            {QStringLiteral("DateToDiscard"), day(back - 30)},
                            {QStringLiteral("GuestCC"), QStringLiteral("4111111111111111")}};
    }
    insertRows(c, QStringLiteral("TLostFound"), rows);
    rows.clear();
    for (int i = 0; i < Lendings; ++i) {
        const int back = 3650 - i * 3650 / Lendings;
        rows << QVariantMap{{QStringLiteral("ItemStatus"), QStringLiteral("Returned")},
                            {QStringLiteral("ItemID"), QStringLiteral("1")},
                            {QStringLiteral("ItemName"), QStringLiteral("Umbrella")},
                            {QStringLiteral("ItemValue"), QStringLiteral("15.00")},
                            {QStringLiteral("AmountBorrowed"), 1},
                            {QStringLiteral("TotalValue"), QStringLiteral("15")},
                            {QStringLiteral("DateBorrowed"), day(back)},
                            {QStringLiteral("ReturnDate"), day(back - 1)}};
    }
    insertRows(c, QStringLiteral("TBorrowed_Old"), rows);
    rows.clear();
    for (int i = 0; i < 40; ++i)
        rows << QVariantMap{{QStringLiteral("ItemStatus"), QStringLiteral("Borrowed")},
                            {QStringLiteral("ItemID"), QStringLiteral("1")},
                            {QStringLiteral("ItemName"), QStringLiteral("Umbrella")},
                            {QStringLiteral("ItemValue"), QStringLiteral("15.00")},
                            {QStringLiteral("AmountBorrowed"), 1},
                            {QStringLiteral("TotalValue"), QStringLiteral("15")},
                            {QStringLiteral("GuestCheckOutDate"), day(-2)},
                            {QStringLiteral("DateBorrowed"), day(1)}};
    insertRows(c, QStringLiteral("TBorrowed"), rows);
    std::cerr << "Loaded in " << timer.elapsed() / 1000 << " s" << std::endl;
}

// The windows delete themselves when they close, as they do in the program.
void closeWindow(QWidget* window) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void openMailWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new Tf_Mail;
        window->setView(Tf_Mail::Stored);
        if (DM->QMail->recordCount() != 300)
            state.SkipWithError("wrong package count");
        closeWindow(window);
    }
}

void openLostFoundWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new Tf_LostFound;
        window->FormShow();
        if (window->counts().stored() != 150)
            state.SkipWithError("wrong stored count");
        closeWindow(window);
    }
}

void recountLostFound(benchmark::State& state) {
    auto* window = new Tf_LostFound;
    window->FormShow();
    for (auto _ : state) window->Notifications();
    closeWindow(window);
}

void openBorrowedWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new Tf_Borrowed;
        window->setView(Tf_Borrowed::Borrowed);
        if (DM->TBorrowed->recordCount() != 40)
            state.SkipWithError("wrong lending count");
        closeWindow(window);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder =
        qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/guest-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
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

    Services services;
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<BenchClock>();
    services.network = std::make_unique<Online>();
    services.tempFolder = temp.path();
    Services::install(&services);

    std::vector<std::unique_ptr<TDM>> modules;
    for (const DeploymentSettings& e : engines) {
        try {
            load(e);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        modules.push_back(std::make_unique<TDM>(e));
    }
    for (size_t i = 0; i < engines.size(); ++i) {
        const std::string n = engineName(engines[i].engine).toStdString();
        TDM* dm = modules[i].get();
        auto on = [dm, i, &engines](auto bench) {
            return [dm, i, &engines, bench](benchmark::State& state) {
                DM = dm;
                DM->pointHotelConnection(engines[i].host, engines[i].centralUser, engines[i].centralPassword,
                                         PropertyDatabase);
                bench(state);
            };
        };
        benchmark::RegisterBenchmark((n + "/Mail/Opening").c_str(), on(openMailWindow))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/LostFound/Opening").c_str(), on(openLostFoundWindow))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/LostFound/Recount").c_str(), on(recountLostFound))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/Borrowed/Opening").c_str(), on(openBorrowedWindow))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DM = nullptr;
    modules.clear();
    Services::install(nullptr);
    return 0;
}
