// The dashboard's rate commands at company scale: ALL PROPERTIES of "Download EXPEDIA Rates" over 1,000
// properties against the hotel-service stand-in (HTTPS on loopback) answering each request in 50 ms,
// reached through the latency proxy at a 20 ms round trip, as a service across the internet; and ALL
// PROPERTIES of "Load Rates from EXCEL" over 1,000 properties with a year-wide workbook each. The
// database holds a year of each property's stored days. The download is timed with the requests in the
// background, as the program sends them (TAVOLIN_BENCH_CONNECTIONS: the [Services]
// HotelServiceConnections settings to time, default "8,16"); the program's own work is the interface
// thread's CPU time. The load is timed with the workbooks read apart, so the program's own work and the
// database's share per property show beside it. One pass per engine: SQLite, and MariaDB when
// TAVOLIN_BENCH_MARIADB names a server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <ctime>
#include <iostream>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "TestCertificates.h"
#include "HotelServiceStandIn.h"
#include "LatencyProxy.h"
#include "admin/DemoData.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "app/Wiring.h"
#include "net/HotelService.h"
#include "rates/RateCommands.h"
#include "rates/RateTools.h"
#include "rates/Workbook.h"
#include "revenue/fReal_Revenue.h"

using namespace tavolin;

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}
// TAVOLIN_BENCH_RATE_PROPERTIES takes a smaller company for a quick look or a profile (each count has
// its own database).
int Properties = 1000;
constexpr int StoredDays = 365;
// The service as across the internet: its own time per answer, and the link's round trip.
constexpr int ServiceAnswerMs = 50;
constexpr int ServiceRoundTripMs = 20;
const QDate Today(2026, 12, 11);

// The CPU time this program has used, in seconds (the stand-in and the database server are apart).
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
// The CPU time of the calling thread, in seconds: the interface thread's, where the program's own work is.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString hotelId(int p) {
    return QStringLiteral("H%1").arg(p, 4, 10, QLatin1Char('0'));
}
QString expediaId(int p) {
    return QStringLiteral("9%1").arg(p, 5, 10, QLatin1Char('0'));
}

class FixedClock final : public Clock {
public:
    QDateTime now() const override { return {Today, QTime(9, 0)}; }
};
class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};
class QuietDialogs final : public Dialogs {
public:
    void message(const QString& text, Icon) override { last = text; }
    Answer ask(const QString&, Buttons) override { return Answer::No; }
    QString last;
};
// The machine's web client, called from the workers as the program calls it, with its calls counted.
class TimedService final : public HotelService {
public:
    QString GetURLAsString(const QString& address) override {
        ++calls;
        return real.GetURLAsString(address);
    }
    bool callableFromAnyThread() const override { return true; }
    CurlHotelService real{test::testPeerTrust()};
    std::atomic<int> calls{0};
};

// A year-wide rate workbook: rates in row 2, selling rates in row 3, restrictions in row 4, from
// column B (January 1) to the column of January 10 of the next year.
void writeWorkbook(const QString& path, int p) {
    QByteArray data;
    for (int row = 2; row <= 4; ++row) {
        data += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int c = 2; c <= 377; ++c) {
            const int value = row == 4 ? 1 + (c + p) % 3 : 90 + (c + p + row * 7) % 60;
            data += "<c r=\"" + cellName(row, c).toLatin1() + "\"><v>" + QByteArray::number(value) + "</v></c>";
        }
        data += "</row>";
    }
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QList<QPair<QString, QByteArray>> parts{
        {s("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {s("_rels/.rels"), "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {s("xl/workbook.xml"), "<workbook " + main + " xmlns:r=\"" + rel +
                                   "\"><sheets><sheet name=\"Rates\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {s("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {s("xl/worksheets/sheet1.xml"), "<worksheet " + main + "><sheetData>" + data + "</sheetData></worksheet>"},
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot write a workbook");
    for (const auto& part : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first));
        file.write(part.second);
        file.close();
    }
    zip.close();
}

// Fresh databases: the company's day, a year of stored days per property, this workstation's settings.
void load(const DeploymentSettings& settings, const QString& workbooks) {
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
    Connection central(s("central"), Database::Central, settings);
    for (const char* table : {"TRealRevenue", "TProperty_Revenue", "TRealRevenue_RateChange"})
        corporate.execute(s("DELETE FROM ") + s(table));
    central.execute(s("DELETE FROM TUserRevenueFilesLocation"));
    central.execute(s("DELETE FROM TExpedia"));
    const Catalogue& catalogue = Catalogue::instance();
    const QDateTime now(Today, QTime(8, 0));
    QList<QVariantMap> day;
    QList<QVariantMap> files;
    for (int p = 1; p <= Properties; ++p) {
        const admin::PropertyFacts facts{hotelId(p), QStringLiteral("Hotel %1").arg(p), 80 + (p * 37) % 420, p};
        QVariantMap row = admin::dailyStatisticsRow(facts, Today, now);
        row.insert(s("ExpediaID"), expediaId(p));
        row.insert(s("TodayFirstUpdate"), s("No"));
        day << row;
        files << QVariantMap{{s("UserID"), QStringLiteral("")},
                             {s("Property"), hotelId(p)},
                             {s("ComputerID"), services().workstation->workstationId()},
                             {s("FileLocation"), workbooks},
                             {s("FileName"), hotelId(p)},
                             {s("FileExt"), s("xlsx")},
                             {s("TabName"), s("Rates")},
                             {s("ColJan1"), s("1")},
                             {s("RowJan1"), s("3")},
                             {s("RowRate2"), s("2")},
                             {s("HouseRestrictionRow"), s("4")},
                             {s("UseHouseRestriction"), s("True")}};
    }
    writeRows(corporate, *catalogue.table(Database::Corporate, s("TRealRevenue")), day, OnConflict::Skip);
    writeRows(central, *catalogue.table(Database::Central, s("TUserRevenueFilesLocation")), files, OnConflict::Skip);
    const TableDef& week = *catalogue.table(Database::Corporate, s("TProperty_Revenue"));
    for (int d = StoredDays - 8; d >= -7; d -= 30) {
        corporate.begin();
        QList<QVariantMap> rows;
        for (int back = d; back > d - 30 && back >= -7; --back)
            for (int p = 1; p <= Properties; ++p) {
                const admin::PropertyFacts facts{hotelId(p), QStringLiteral("Hotel %1").arg(p), 80 + (p * 37) % 420, p};
                rows << admin::propertyRevenueRow(facts, Today.addDays(-back), Today);
            }
        writeRows(corporate, week, rows, OnConflict::Skip);
        corporate.commit();
    }
}

// The stand-in's hotels: one offer each, a rate that moves with each pass; every tenth has none.
QString standInHotels(int pass) {
    QString json = s("{\"hotels\": {");
    for (int p = 1; p <= Properties; ++p) {
        if (p > 1)
            json += u',';
        const QString offers = p % 10 == 0 ? QString()
                                           : QStringLiteral("{\"rate\": \"%1.00\", \"roomType\": \"King\"},"
                                                            "{\"rate\": \"%2.50\", \"roomType\": \"Queen\"}")
                                                 .arg(100 + (p + pass) % 50)
                                                 .arg(110 + (p + pass) % 50);
        json += QStringLiteral("\"%1\": {\"name\": \"Hotel %2\", \"address\": \"%2 Main St\", \"city\": \"Boston\", "
                               "\"stateProvince\": \"MA\", \"country\": \"US\", \"tripAdvisorRating\": \"4.0\", "
                               "\"tripAdvisorReviewCount\": \"10\", \"offers\": [%3]}")
                    .arg(expediaId(p))
                    .arg(p)
                    .arg(offers);
    }
    return json + s("}}");
}

void downloadAll(benchmark::State& state, const DeploymentSettings& settings, TimedService* service, int connections) {
    static int pass = 0;
    for (auto _ : state) {
        test::HotelServiceStandIn standIn(standInHotels(++pass), ServiceAnswerMs);
        bench::LatencyProxy link(std::uint16_t(standIn.port()), ServiceRoundTripMs);
        // The stand-in's own address with the proxy's port.
        QString prefix = standIn.availabilityPrefix();
        prefix.replace(QStringLiteral("127.0.0.1:%1/").arg(standIn.port()), QStringLiteral("127.0.0.1:%1/").arg(link.port()));
        TDM dm(settings);
        dm.Timer1->stop();
        dm.TExpedia->open();
        if (dm.TExpedia->isEmpty())
            dm.TExpedia->insert();
        else
            dm.TExpedia->edit();
        dm.TExpedia->set(s("RoomAvailabilityPath"), prefix);
        dm.TExpedia->post();
        dm.TExpedia->close();
        Tf_Real_Revenue dashboard(dm);
        dashboard.loadToday(nullptr);
        service->connections = connections;
        service->calls = 0;
        const long long before = dm.RealConnection->statementsRun();
        const long long tripsBefore = link.roundTrips();
        const double cpuBefore = cpuSeconds();
        const double uiBefore = threadCpuSeconds();
        QElapsedTimer t;
        t.start();
        downloadAllRates(dashboard);
        const double total = double(t.nsecsElapsed()) / 1e9;
        state.counters["ui_cpu_ms_per_property"] = (threadCpuSeconds() - uiBefore) * 1000 / Properties;
        state.counters["cpu_ms_per_property"] = (cpuSeconds() - cpuBefore) * 1000 / Properties;
        auto* dialogs = static_cast<QuietDialogs*>(services().dialogs.get());
        if (service->calls != Properties * 7 || dialogs->last != s("Rates for ALL properties successfully downloaded!"))
            state.SkipWithError(("not every property was downloaded: " + dialogs->last.left(300)).toStdString().c_str());
        state.SetIterationTime(total);
        state.counters["requests"] = service->calls.load();
        state.counters["service_round_trips"] = double(link.roundTrips() - tripsBefore);
        state.counters["stmts_per_property"] = double(dm.RealConnection->statementsRun() - before) / Properties;
        // The wait's dialog gave the dashboard a window of its own, whose close would delete it: it lives here.
        dashboard.setAttribute(Qt::WA_DeleteOnClose, false);
        dashboard.close();
        QCoreApplication::processEvents();
    }
}

void loadAll(benchmark::State& state, const DeploymentSettings& settings, const QString& workbooks) {
    for (auto _ : state) {
        // The workbooks alone: opened and the same 21 cells read, as the load reads them.
        QElapsedTimer reading;
        reading.start();
        for (int p = 1; p <= Properties; ++p) {
            WorkbookReader sheet;
            sheet.start();
            sheet.openWorkbook(workbooks + u'/' + hotelId(p) + s(".xlsx"));
            sheet.selectWorksheet(s("Rates"));
            for (int k = 0; k < 7; ++k) {
                const int column = rates::dayColumn(1, Today) + k;
                benchmark::DoNotOptimize(rateText(sheet, 2, column));
                benchmark::DoNotOptimize(rateText(sheet, 3, column));
                benchmark::DoNotOptimize(sheet.value(4, column));
            }
            sheet.quit();
        }
        const double workbookTime = double(reading.nsecsElapsed()) / 1e9;

        TDM dm(settings);
        dm.Timer1->stop();
        Tf_Real_Revenue dashboard(dm);
        dashboard.loadToday(nullptr);
        const long long before = dm.RealConnection->statementsRun();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer t;
        t.start();
        loadAllRates(dashboard);
        const double total = double(t.nsecsElapsed()) / 1e9;
        state.counters["cpu_ms_per_property"] = (cpuSeconds() - cpuBefore) * 1000 / Properties;
        auto* dialogs = static_cast<QuietDialogs*>(services().dialogs.get());
        if (dialogs->last != s("All properties successfully Updated!"))
            state.SkipWithError(dialogs->last.toStdString().c_str());
        state.SetIterationTime(total);
        state.counters["own_ms_per_property"] = total * 1000 / Properties;
        state.counters["workbook_ms_per_property"] = workbookTime * 1000 / Properties;
        state.counters["db_ms_per_property"] = std::max(0.0, total - workbookTime) * 1000 / Properties;
        state.counters["stmts_per_property"] = double(dm.RealConnection->statementsRun() - before) / Properties;
        // The wait's dialog gave the dashboard a window of its own, whose close would delete it: it lives here.
        dashboard.setAttribute(Qt::WA_DeleteOnClose, false);
        dashboard.close();
        QCoreApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (const int count = qEnvironmentVariableIntValue("TAVOLIN_BENCH_RATE_PROPERTIES"); count > 1)
        Properties = count;
    const QString folder = qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + s("/ratetools-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
    const QString workbooks = temp.filePath(s("workbooks"));
    QDir().mkpath(workbooks);

    std::vector<DeploymentSettings> engines(1);
    engines[0].dataFolder = folder;
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        DeploymentSettings maria;
        maria.engine = Engine::MariaDB;
        maria.host = server.section(u':', 0, 0);
        maria.port = server.section(u':', 1, 1).toInt();
        maria.centralUser = maria.corporateUser = maria.propertyUser = s("root");
        engines.push_back(maria);
    }
    for (DeploymentSettings& e : engines) {
        e.centralDatabase = s("RateToolsCentral");
        e.corporateDatabase = s("RateToolsCorp_P") + QString::number(Properties);
    }

    Services services;
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<FixedClock>();
    services.network = std::make_unique<Online>();
    services.dialogs = std::make_unique<QuietDialogs>();
    auto timed = std::make_unique<TimedService>();
    TimedService* service = timed.get();
    services.hotelService = std::move(timed);
    services.tempFolder = temp.path();
    Services::install(&services);

    for (int p = 1; p <= Properties; ++p) writeWorkbook(workbooks + u'/' + hotelId(p) + s(".xlsx"), p);
    const int repetitions = qEnvironmentVariableIntValue("TAVOLIN_BENCH_REPETITIONS") > 0
                                ? qEnvironmentVariableIntValue("TAVOLIN_BENCH_REPETITIONS")
                                : 2;
    for (const DeploymentSettings& e : engines) {
        try {
            load(e, workbooks);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        const std::string engine = engineName(e.engine).toStdString();
        for (const QString& count : qEnvironmentVariable("TAVOLIN_BENCH_CONNECTIONS", s("8,16")).split(u',', Qt::SkipEmptyParts)) {
            const int connections = std::max(1, count.toInt());
            benchmark::RegisterBenchmark(
                (engine + "/Rates/DownloadAll" + std::to_string(Properties) + "/connections:" + std::to_string(connections))
                    .c_str(),
                [e, service, connections](benchmark::State& st) { downloadAll(st, e, service, connections); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(repetitions);
        }
        benchmark::RegisterBenchmark((engine + "/Rates/LoadAll" + std::to_string(Properties)).c_str(),
                                     [e, workbooks](benchmark::State& st) { loadAll(st, e, workbooks); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(repetitions);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Services::install(nullptr);
    return 0;
}
