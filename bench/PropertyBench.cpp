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

#include "data/Catalogue.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "app/Wiring.h"
#include "net/HotelService.h"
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

// The indexes of the two large tables: dropped before the load and made again by the schema after it,
// so each is built once from sorted rows instead of grown row by row through millions of inserts.
void dropIndexes(Connection& c, Engine e) {
    const Dialect& d = c.dialect();
    for (const QString& name : {QStringLiteral("TProperty_Revenue"), QStringLiteral("TRealRevenue_RateChange")}) {
        const TableDef* t = Catalogue::instance().table(Database::Corporate, name);
        std::vector<QStringList> indexes = t->compositeIndexes;
        for (const ColumnDef& col : t->columns)
            if (col.indexed)
                indexes.push_back(QStringList{col.name});
        for (const QStringList& columns : indexes)
            c.execute(e == Engine::SQLite
                          ? QStringLiteral("DROP INDEX IF EXISTS %1").arg(d.indexName(*t, columns))
                          : QStringLiteral("DROP INDEX IF EXISTS %1 ON %2").arg(d.indexName(*t, columns), d.quote(name)));
    }
}

// The engine's own rows of numbers: `seq` from `from` to `to`.
QString numbers(Engine e, int from, int to) {
    if (e == Engine::MariaDB)
        return QStringLiteral("seq_%1_to_%2").arg(from).arg(to);
    return QStringLiteral("(WITH RECURSIVE n(seq) AS (SELECT %1 UNION ALL SELECT seq + 1 FROM n WHERE seq < %2) "
                          "SELECT seq FROM n)")
        .arg(from)
        .arg(to);
}

// Texts made by the engine: the property code of p, the date n days before the last day, a number's
// text, texts joined.
QString codeOf(Engine e, const QString& p) {
    return e == Engine::MariaDB ? QStringLiteral("CONCAT('H', LPAD(%1, 4, '0'))").arg(p)
                                : QStringLiteral("('H' || substr('000' || %1, -4))").arg(p);
}
QString dateOf(Engine e, const QString& n) {
    const QString last = LastDay.toString(Qt::ISODate);
    return e == Engine::MariaDB ? QStringLiteral("DATE_FORMAT(DATE_SUB('%1', INTERVAL %2 DAY), '%m/%d/%Y')").arg(last, n)
                                : QStringLiteral("strftime('%m/%d/%Y', '%1', (-%2) || ' days')").arg(last, n);
}
QString textOf(Engine e, const QString& expr) {
    return QStringLiteral("CAST(%1 AS %2)").arg(expr, e == Engine::MariaDB ? QStringLiteral("CHAR") : QStringLiteral("TEXT"));
}
QString joined(Engine e, const QStringList& parts) {
    return e == Engine::MariaDB ? QStringLiteral("CONCAT(%1)").arg(parts.join(u',')) : u'(' + parts.join(QStringLiteral(" || ")) + u')';
}

// Fills the central and corporate databases once; later runs find them loaded.
void load(const EngineSetup& e) {
    // Building an index over millions of rows takes the server longer than the program waits for an answer.
    DeploymentSettings patient = e.settings;
    patient.readTimeout = 0;
    for (const auto& [kind, name] : {std::pair(Database::Central, e.settings.centralDatabase),
                                     std::pair(Database::Corporate, e.settings.corporateDatabase)}) {
        if (!Schema::databaseExists(e.settings, name))
            Schema::createDatabase(e.settings, kind, name);
        Connection c(QStringLiteral("load"), kind, patient);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    }
    Connection corporate(QStringLiteral("corporate"), Database::Corporate, patient);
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

    // Every property's rows of a day lie together, days oldest first, as the company writes them: a
    // week row per property and day (up to a week ahead), three logged changes per property and past
    // day. The engine makes the rows itself, a hundred days to a statement and a transaction.
    const Engine g = e.engine;
    if (g == Engine::SQLite) {
        corporate.execute(QStringLiteral("PRAGMA synchronous=OFF"));
        corporate.execute(QStringLiteral("PRAGMA cache_size=-200000"));
    }
    dropIndexes(corporate, g);
    // Day d.seq is n = d.seq - 7 days before the last day: from days() - 1 back to a week ahead.
    // MariaDB's sequences are unsigned: the figures are worked out signed.
    const QString p = g == Engine::MariaDB ? QStringLiteral("CAST(p.seq AS SIGNED)") : QStringLiteral("p.seq");
    const QString n = g == Engine::MariaDB ? QStringLiteral("(CAST(d.seq AS SIGNED) - 7)") : QStringLiteral("(d.seq - 7)");
    const QString sold = QStringLiteral("(40 + (%1 * 7 + %2 * 3) % 60)").arg(p, n);
    const QString occ = joined(g, {textOf(g, sold), QStringLiteral("'.00'")});
    for (int last = days() + 6; last >= 0; last -= 100) {
        const int first = std::max(0, last - 99);
        begin(corporate, g);
        corporate.execute(QStringLiteral("INSERT INTO TProperty_Revenue (PropertyID, BusinessDate, Sold, Occupancy, "
                                         "OTARate, Available, Kings, Doubles, CTA, TodayFirstOcc, TodayFirstSold) "
                                         "SELECT %1, %2, %3, %4, '129.00', 100 - %5, '10', '5', 'False', %4, %3 "
                                         "FROM %6 d, %7 p ORDER BY d.seq DESC, p.seq")
                              .arg(codeOf(g, p), dateOf(g, n), textOf(g, sold), occ, sold, numbers(g, first, last),
                                   numbers(g, 1, Properties)));
        if (last >= 7)
            corporate.execute(
                QStringLiteral("INSERT INTO TRealRevenue_RateChange (PropertyID, BusinessDate, Time, ToRate, Occupancy, "
                               "RoomsSold) SELECT %1, %2, %3, %4, %5, %6 FROM %7 d, %8 p, %9 i "
                               "ORDER BY d.seq DESC, p.seq, i.seq")
                    .arg(codeOf(g, p), dateOf(g, n),
                         joined(g, {QStringLiteral("'0'"), textOf(g, QStringLiteral("7 + i.seq")), QStringLiteral("':15 AM'")}),
                         joined(g, {textOf(g, QStringLiteral("119 + 10 * i.seq")), QStringLiteral("'.00'")}), occ,
                         textOf(g, sold), numbers(g, std::max(first, 7), last), numbers(g, 1, Properties),
                         numbers(g, 0, 2)));
        corporate.execute(QStringLiteral("COMMIT"));
    }
    std::cerr << "Rows in " << timer.elapsed() / 1000 << " s, indexing..." << std::endl;
    Schema::ensureTables(corporate);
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
