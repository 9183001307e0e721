// The property detail and the rate graph at company scale: 1,000 properties with ten years of stored
// days (TProperty_Revenue) and of logged rate changes (three a day). Each opening reads one dashboard
// row by its key, one property's week or one property's day through the (PropertyID, BusinessDate)
// index, and paints the window; the hotel service answers at once (its call is not measured).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <iostream>

#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "platform/MachineServices.h"
#include "rates/HotelService.h"
#include "revenue/fReal_Revenue_PropDetail.h"
#include "revenue/fRevenue_RateGraph.h"

using namespace tavolin;

namespace {

constexpr int Properties = 1000;
const QDate LastDay(2026, 12, 11);
int days() {
    return qEnvironmentVariableIntValue("TAVOLIN_BENCH_DAYS") > 0 ? qEnvironmentVariableIntValue("TAVOLIN_BENCH_DAYS")
                                                                  : 3650;
}
QString hotelId(int i) { return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')); }

class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};
class Silent final : public Dialogs {
public:
    void message(const QString&, Icon) override {}
    Answer ask(const QString&, Buttons) override { return Answer::Yes; }
};
class InstantService final : public HotelService {
public:
    QString GetURLAsString(const QString&) override {
        return QStringLiteral("<HotelInformationResponse><hotelId>1</hotelId><tripAdvisorRating>4.5</tripAdvisorRating>"
                              "<tripAdvisorReviewCount>120</tripAdvisorReviewCount></HotelInformationResponse>");
    }
};

struct EngineSetup {
    Engine engine;
    DeploymentSettings settings;
};

// Rows of one table, 500 to a statement with their values as literals, inside the caller's transaction.
void insertRows(Connection& c, const QString& table, const QStringList& cols, const QList<QStringList>& rows) {
    const Dialect& d = c.dialect();
    QStringList quotedCols;
    for (const QString& col : cols) quotedCols << d.quote(col);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(d.quote(table), quotedCols.join(u','));
    for (qsizetype at = 0; at < rows.size(); at += 500) {
        QStringList values;
        for (qsizetype r = at; r < std::min(rows.size(), at + 500); ++r) {
            QStringList v;
            for (const QString& x : rows[r]) v << quoted(x);
            values << QLatin1Char('(') + v.join(u',') + QLatin1Char(')');
        }
        c.execute(head + values.join(u','));
    }
}

void begin(Connection& c, Engine e) {
    c.execute(e == Engine::SQLite ? QStringLiteral("BEGIN") : QStringLiteral("START TRANSACTION"));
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
    Connection corporate(QStringLiteral("corporate"), Database::Corporate, e.settings);
    QSqlQuery& count = corporate.run({QStringLiteral("SELECT COUNT(*) FROM TRealRevenue_RateChange WHERE ID > ?"), {0}});
    count.next();
    const qint64 have = count.value(0).toLongLong();
    count.finish();
    if (have >= qint64(Properties) * days() * 3)
        return;
    if (have > 0)
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");
    std::cerr << "Loading " << Properties << " properties x " << days() << " days into "
              << engineName(e.engine).toStdString() << "..." << std::endl;
    QElapsedTimer timer;
    timer.start();

    Connection central(QStringLiteral("central"), Database::Central, e.settings);
    begin(central, e.engine);
    central.execute(QStringLiteral("INSERT INTO TExpedia (HotelInformationPath) VALUES ('https://127.0.0.1:1/info?xml=')"));
    central.execute(QStringLiteral("COMMIT"));

    begin(corporate, e.engine);
    QList<QStringList> dashboard;
    for (int p = 1; p <= Properties; ++p)
        dashboard << QStringList{hotelId(p), QStringLiteral("Hotel %1").arg(p), QStringLiteral("%1 Main Street").arg(p),
                                 QStringLiteral("Boston"), QStringLiteral("MA"), dateText(LastDay),
                                 QString::number(100000 + p), QStringLiteral("www.hotel%1.test").arg(p)};
    insertRows(corporate, QStringLiteral("TRealRevenue"),
               {QStringLiteral("HotelCode"), QStringLiteral("HotelName"), QStringLiteral("HotelAddress"),
                QStringLiteral("HotelCity"), QStringLiteral("HotelState"), QStringLiteral("BusinessDate"),
                QStringLiteral("ExpediaID"), QStringLiteral("HotelWeb")},
               dashboard);
    corporate.execute(QStringLiteral("COMMIT"));

    const QStringList weekCols{QStringLiteral("PropertyID"), QStringLiteral("BusinessDate"), QStringLiteral("Sold"),
                               QStringLiteral("Occupancy"), QStringLiteral("OTARate"), QStringLiteral("Available"),
                               QStringLiteral("Kings"), QStringLiteral("Doubles"), QStringLiteral("CTA"),
                               QStringLiteral("TodayFirstOcc"), QStringLiteral("TodayFirstSold")};
    const QStringList logCols{QStringLiteral("PropertyID"), QStringLiteral("BusinessDate"), QStringLiteral("Time"),
                              QStringLiteral("ToRate"), QStringLiteral("Occupancy"), QStringLiteral("RoomsSold")};
    // Day by day, as the company writes them: every property's rows of a day lie together.
    for (int day = days() - 1; day >= -7; --day) {
        if (day % 50 == 0 || day == days() - 1)
            begin(corporate, e.engine);
        const QString date = dateText(LastDay.addDays(-day));
        QList<QStringList> week;
        QList<QStringList> log;
        for (int p = 1; p <= Properties; ++p) {
            const int sold = 40 + (p * 7 + day * 3) % 60;
            const QString occ = QString::number(sold) + QStringLiteral(".00");
            week << QStringList{hotelId(p), date, QString::number(sold), occ, QStringLiteral("129.00"),
                                QString::number(100 - sold), QStringLiteral("10"), QStringLiteral("5"),
                                QStringLiteral("False"), occ, QString::number(sold)};
            if (day >= 0)
                for (int i = 0; i < 3; ++i)
                    log << QStringList{hotelId(p), date, QStringLiteral("0%1:15 AM").arg(7 + i),
                                       QString::number(119 + 10 * i) + QStringLiteral(".00"), occ, QString::number(sold)};
        }
        insertRows(corporate, QStringLiteral("TProperty_Revenue"), weekCols, week);
        if (!log.isEmpty())
            insertRows(corporate, QStringLiteral("TRealRevenue_RateChange"), logCols, log);
        if (day % 50 == 1 || day == -7)
            corporate.execute(QStringLiteral("COMMIT"));
    }
    std::cerr << "Loaded in " << timer.elapsed() / 1000 << " s" << std::endl;
}

// How the engine finds a week and a day's log: both must be index lookups, whatever the table's size.
void showPlans(const EngineSetup& e) {
    Connection c(QStringLiteral("plans"), Database::Corporate, e.settings);
    const QString explain = e.engine == Engine::SQLite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ");
    for (const QString& sql :
         {QStringLiteral("SELECT Occupancy FROM TProperty_Revenue WHERE PropertyID = 'H0500' AND BusinessDate IN "
                         "('12/01/2026','12/02/2026','12/03/2026','12/04/2026','12/05/2026','12/06/2026','12/07/2026')"),
          QStringLiteral("SELECT Time FROM TRealRevenue_RateChange WHERE PropertyID = 'H0500' AND BusinessDate = "
                         "'12/01/2026' ORDER BY ID")}) {
        QSqlQuery& q = c.run({explain + sql, {}});
        QStringList plan;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i) fields << q.value(i).toString();
            plan << fields.join(u' ');
        }
        q.finish();
        std::cerr << engineName(e.engine).toStdString() << " plan: " << plan.join(QStringLiteral(" | ")).toStdString()
                  << std::endl;
    }
}

struct Bench {
    TDM* dm;
};

// The detail of one property after another, to its window painted.
void detailOpening(benchmark::State& state, Bench b) {
    int p = 0;
    for (auto _ : state) {
        p = p % Properties + 1;
        Tf_Real_Revenue_PropDetail w(*b.dm, p, LastDay);
        w.FormShow();
        benchmark::DoNotOptimize(w.grab());
        if (w.Occ[0]->text() == u"N/A" || w.Occ[6]->text() == u"N/A")
            state.SkipWithError("the week was not found");
    }
}

// The graph of one property's day after another, to its window painted.
void graphOpening(benchmark::State& state, Bench b) {
    int p = 0;
    for (auto _ : state) {
        p = p % Properties + 1;
        auto* w = new Tf_Revenue_RateGraph(*b.dm, hotelId(p), dateText(LastDay.addDays(-(p % days()))));
        w->FormShow();
        w->resize(1000, 600);
        benchmark::DoNotOptimize(w->grab());
        if (w->labels.size() != 3)
            state.SkipWithError("the day's log was not found");
        delete w;
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder = qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/property-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
    const QString suffix = QStringLiteral("_D%1").arg(days());

    std::vector<EngineSetup> engines;
    EngineSetup sqlite{Engine::SQLite, {}};
    sqlite.settings.dataFolder = folder;
    sqlite.settings.centralDatabase = QStringLiteral("PropertyBenchCentral") + suffix;
    sqlite.settings.corporateDatabase = QStringLiteral("PropertyBenchCorp") + suffix;
    engines.push_back(sqlite);
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        EngineSetup maria{Engine::MariaDB, {}};
        maria.settings.engine = Engine::MariaDB;
        maria.settings.host = server.section(u':', 0, 0);
        maria.settings.port = server.section(u':', 1, 1).toInt();
        maria.settings.centralUser = maria.settings.corporateUser = QStringLiteral("root");
        maria.settings.centralDatabase = QStringLiteral("PropertyBenchCentral") + suffix;
        maria.settings.corporateDatabase = QStringLiteral("PropertyBenchCorp") + suffix;
        engines.push_back(maria);
    }

    Services services;
    installMachineServices(services, engines.front().settings);
    services.network = std::make_unique<Online>();
    services.dialogs = std::make_unique<Silent>();
    services.hotelService = std::make_unique<InstantService>();
    services.tempFolder = temp.path();
    Services::install(&services);

    std::vector<std::unique_ptr<TDM>> modules;
    for (const EngineSetup& e : engines) {
        try {
            load(e);
            showPlans(e);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        modules.push_back(std::make_unique<TDM>(e.settings));
        const Bench b{modules.back().get()};
        const std::string n = engineName(e.engine).toStdString();
        benchmark::RegisterBenchmark((n + "/PropertyDetail/Opening").c_str(), detailOpening, b)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/RateGraph/Opening").c_str(), graphOpening, b)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    modules.clear();
    Services::install(nullptr);
    return 0;
}
