// The guest-service logs of one property with ten years of records: some 150,000 packages, 40,000 found
// items, 20,000 lendings, 110,000 rides and 11,000 incident reports with their history. Opening each
// window reads only what its first view lists; the lost-and-found counters are counted in the database.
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
#include "guest/fIncidentReport.h"
#include "guest/fMail.h"
#include "guest/fTransportation.h"
#include "guest/fTransportation_Reports.h"
#include "guest/IncidentReportEditor.h"
#include "app/Wiring.h"
#include "reports/HtmlReport.h"

#include "BenchRows.h"
#include "BenchWindow.h"

using namespace tavolin;

namespace {

const QDate LastDay(2026, 12, 11);
constexpr int Packages = 150000;
constexpr int FoundItems = 40000;
constexpr int Lendings = 20000;
constexpr int Rides = 110000;
constexpr int Incidents = 11000;
const QString PropertyDatabase = QStringLiteral("GuestBenchProperty");

class BenchClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(LastDay, QTime(9, 0)); }
};

class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};

using bench::insertRows;
using bench::run;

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

qint64 countRows(Connection& c, const QString& table) {
    QSqlQuery& count = c.run({QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID > ?").arg(c.dialect().quote(table)), {0}});
    count.next();
    const qint64 have = count.value(0).toLongLong();
    count.finish();
    return have;
}

// Thirty rides a day for ten years, booked three days ahead by one of 25 users; and three incident
// reports a day, each with its creation and two changes in its history.
void loadRidesAndIncidents(const DeploymentSettings& settings) {
    Connection c(QStringLiteral("load"), Database::Property, settings);
    c.setServer(settings.host);
    c.setUserName(settings.centralUser);
    c.setPassword(settings.centralPassword);
    c.setDatabase(PropertyDatabase);
    if (countRows(c, QStringLiteral("TTransportation")) == 0) {
        std::cerr << "Loading ten years of rides..." << std::endl;
        QList<QVariantMap> rows;
        for (int i = 0; i < Rides; ++i) {
            const int back = 3650 - i * 3650 / Rides;
            const QString status = back < 0       ? QStringLiteral("CONFIRMED")
                                   : i % 10 == 0  ? QStringLiteral("CANCELED")
                                   : i % 20 == 1  ? QStringLiteral("CONFIRMED")
                                                  : QStringLiteral("COMPLETED");
            rows << QVariantMap{{QStringLiteral("GuestName"), QStringLiteral("Guest %1").arg(i % 997)},
                                {QStringLiteral("Room"), QString::number(100 + i % 400)},
                                {QStringLiteral("DateRide"), day(back)},
                                {QStringLiteral("TimeRide"), QStringLiteral("10:30 AM")},
                                {QStringLiteral("Status"), status},
                                {QStringLiteral("ConfStatus"), QStringLiteral("CONFIRMED")},
                                {QStringLiteral("DateBooked"), day(back + 3)},
                                {QStringLiteral("TimeBooked"), QStringLiteral("07:20 PM")},
                                {QStringLiteral("UserID"), QString::number(1 + i % 25)},
                                {QStringLiteral("UserName"), QStringLiteral("AGENT%1").arg(1 + i % 25)},
                                {QStringLiteral("Passengers"), QStringLiteral("2")},
                                {QStringLiteral("Luggage"), QStringLiteral("3")},
                                {QStringLiteral("From"), QStringLiteral("Harborview Suites Boston")},
                                {QStringLiteral("To"), QStringLiteral("Logan Terminal B")},
                                {QStringLiteral("Company"), QStringLiteral("Harbor Town Car")},
                                {QStringLiteral("Car"), QStringLiteral("Lincoln Town Car")},
                                {QStringLiteral("FlightNumber"), QStringLiteral("Delta 1432")},
                                {QStringLiteral("Total"), QStringLiteral("65.00")},
                                {QStringLiteral("Payment"), QStringLiteral("Room Charge")}};
        }
        insertRows(c, QStringLiteral("TTransportation"), rows);
    }
    if (countRows(c, QStringLiteral("TIncidentReport")) == 0) {
        std::cerr << "Loading ten years of incident reports..." << std::endl;
        QList<QVariantMap> reports, history;
        for (int i = 0; i < Incidents; ++i) {
            const int back = 3650 - i * 3650 / Incidents;
            reports << QVariantMap{{QStringLiteral("AddedDate"), day(back)},
                                   {QStringLiteral("AddedTime"), QStringLiteral("10:00 AM")},
                                   {QStringLiteral("AddedByID"), QString::number(1 + i % 25)},
                                   {QStringLiteral("AddedByName"), QStringLiteral("AGENT%1").arg(1 + i % 25)},
                                   {QStringLiteral("IRType"), i % 2 ? QStringLiteral("Theft") : QStringLiteral("Slip and Fall")},
                                   {QStringLiteral("DateOfIncident"), day(back)},
                                   {QStringLiteral("TimeOfIncident"), QStringLiteral("about 9 am")},
                                   {QStringLiteral("IncidentLocationType"), QStringLiteral("Lobby")},
                                   {QStringLiteral("IncidentLocation"), QStringLiteral("Front Entrance")},
                                   {QStringLiteral("IRDescription"), QStringLiteral("Guest slipped on a wet floor")},
                                   {QStringLiteral("IRVictim"), QStringLiteral("Guest")},
                                   {QStringLiteral("PoliceContacted"), QStringLiteral("No")},
                                   {QStringLiteral("PoliceReported"), QStringLiteral("No")}};
            const char* changes[] = {"Added New Incident Report Created ", "Modified Report Type From: Theft to: Slip and Fall",
                                     "Modified Date of Incident From: 01/01/2016 to: 01/02/2016"};
            for (const char* change : changes)
                history << QVariantMap{{QStringLiteral("HistoryDate"), day(back)},
                                       {QStringLiteral("HistoryTime"), QStringLiteral("10:00 AM")},
                                       {QStringLiteral("HistoryID"), QStringLiteral("2")},
                                       {QStringLiteral("HistoryName"), QStringLiteral("FRONTDESK")},
                                       {QStringLiteral("HistoryChange"), QLatin1String(change)},
                                       {QStringLiteral("HistoryFileID"), QString::number(i + 1)}};
        }
        insertRows(c, QStringLiteral("TIncidentReport"), reports);
        insertRows(c, QStringLiteral("TIncidentReport_History"), history);
    }
}

// The preview renders the report's pages; the PDF benchmark writes them to a file as well.
class RenderingReports final : public HtmlReportEngine {
public:
    RenderingReports(QStringList folders, QString pdf, int* pages)
        : HtmlReportEngine(std::move(folders)), pdf_(std::move(pdf)), pages_(pages) {}
    void showPreview() override {
        const RenderedReport report = render();
        if (!pdf_.isEmpty())
            *pages_ = writePdf(report, pdf_);
    }
    bool print() override { return true; }

private:
    QString pdf_;
    int* pages_;
};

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

// A day of the transportation list chosen, to the list painted: the day's completed rides.
void transportationViewUpdate(benchmark::State& state) {
    auto* window = new Tf_Transportation;
    window->show();
    window->setView(transport::View::Completed);
    int turn = 0;
    for (auto _ : state) {
        window->MCalendar->setDate(LastDay.addDays(-7 - (turn++ % 2)));
        bench::paint(window);
        if (DM->TTransportation->recordCount() < 20)
            state.SkipWithError("too few rides listed");
    }
    closeWindow(window);
}

// "All Users" for the last month of ten years of bookings, to the preview's pages (or to a PDF).
void activityReport(benchmark::State& state, const QString& pdf) {
    Services& sv = services();
    const auto keep = sv.reports;
    int pages = 0;
    sv.reports = [pdf, &pages] {
        return std::make_unique<RenderingReports>(QStringList{QStringLiteral(TAVOLIN_TEMPLATE_DIR)}, pdf, &pages);
    };
    auto* window = new Tf_Transportation;
    window->show();
    Tf_Transportation_Reports* r = window->reports();
    r->start(LastDay);
    r->DTPFrom->setDate(LastDay.addDays(-30));
    r->CBAllUsers->setChecked(true);
    r->CBAllUsersClick();
    r->showOver(window);
    for (auto _ : state) {
        r->BtnPrintClick();
        bench::paint(r);
    }
    if (!pdf.isEmpty())
        state.counters["pages"] = pages;
    r->close();
    closeWindow(window);
    sv.reports = keep;
}

// The incident report window opened on its list of every report filed.
void incidentOpening(benchmark::State& state) {
    for (auto _ : state) {
        auto* window = new Tf_IncidentReport;
        window->show();
        window->ShowReports();
        bench::paint(window);
        state.PauseTiming();
        closeWindow(window);
        state.ResumeTiming();
    }
}

// A report chosen in the list, to its history shown.
void incidentHistory(benchmark::State& state) {
    auto* window = new Tf_IncidentReport;
    window->show();
    window->ShowReports();
    bench::paint(window);
    int turn = 0;
    for (auto _ : state) {
        window->DBGReports->selectViewRow(turn++ % 2 ? 10 : 150);
        bench::paint(window);
        if (DM->TIncidentReport_History->recordCount() != 3)
            state.SkipWithError("wrong history");
    }
    closeWindow(window);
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
            loadRidesAndIncidents(e);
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
        benchmark::RegisterBenchmark((n + "/Transportation/ViewUpdate").c_str(), on(transportationViewUpdate))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/Transportation/ActivityReportMonth").c_str(),
                                     on([](benchmark::State& st) { activityReport(st, QString()); }))
            ->Unit(benchmark::kMillisecond);
        const QString pdf = QDir(temp.path()).filePath(QStringLiteral("activity-%1.pdf").arg(i));
        benchmark::RegisterBenchmark((n + "/Transportation/ActivityReportMonthToPdf").c_str(),
                                     on([pdf](benchmark::State& st) { activityReport(st, pdf); }))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark((n + "/IncidentReports/Opening").c_str(), on(incidentOpening))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/IncidentReports/History").c_str(), on(incidentHistory))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DM = nullptr;
    modules.clear();
    Services::install(nullptr);
    return 0;
}
