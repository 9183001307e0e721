// The guest-service logs of one property with one, three and ten years of records (ten years: some
// 150,000 packages, 40,000 found items, 20,000 lendings, 110,000 rides and 11,000 incident reports with
// their history). Each window is timed as users wait: from the click to the window painted, then each
// view change to the list painted, on SQLite, MariaDB and MariaDB behind the latency proxy, with the
// statements and round trips of each. The years side by side show that nothing grows with them.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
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
#include "guest/IncidentReportSearch.h"
#include "app/Wiring.h"
#include "reports/HtmlReport.h"

#include "BenchRows.h"
#include "BenchWindow.h"
#include "WindowSteps.h"
#include "WindowTiming.h"

using namespace tavolin;

namespace {

// The fixed last day from which every generated date counts back; the clock installed in main
// reports this same day, so "today" in the windows and the newest records line up on every run.
const QDate LastDay(2026, 12, 11);
// A year's records; the ones still open (held packages, stored items, open lendings, rides ahead) are
// as many whatever the years.
constexpr int PackagesAYear = 15000;
// Only the newest 200 found items stay open whatever the years, so the open items never grow with
// the history.
constexpr int FoundItemsAYear = 4000;
constexpr int LendingsAYear = 2000;
// About thirty rides a day: 11,000 spread over 365 days.
constexpr int RidesAYear = 11000;
// About three reports a day, each given three history rows when loaded.
constexpr int IncidentsAYear = 1100;
// One property database per length of history, e.g. 3 years gives "GuestBenchProperty3Y", so the
// years compared never share tables.
QString databaseOf(int years) {
    return QStringLiteral("GuestBenchProperty%1Y").arg(years);
}

using bench::insertRows;
using bench::run;

// Date text for daysBack days before LastDay; a negative count goes forward, so day(-2) is two
// days after it.
QString day(int daysBack) {
    return dateText(LastDay.addDays(-daysBack));
}

// Fills a property database with `years` of history once; later runs find it loaded.
void load(const DeploymentSettings& settings, int years) {
    const QString PropertyDatabase = databaseOf(years);
    // At ten years this makes 150,000 packages, 40,000 found items and 20,000 past lendings over a
    // span of 3,650 days.
    const int Packages = PackagesAYear * years, FoundItems = FoundItemsAYear * years, Lendings = LendingsAYear * years;
    const int span = 365 * years;
    if (!Schema::databaseExists(settings, PropertyDatabase))
        Schema::createDatabase(settings, Database::Property, PropertyDatabase);
    // The connection is pointed at this years' database with the central user's credentials, and
    // may create what is missing.
    Connection c(QStringLiteral("load"), Database::Property, settings);
    c.setServer(settings.host);
    c.setUserName(settings.centralUser);
    c.setPassword(settings.centralPassword);
    c.setDatabase(PropertyDatabase);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    // Whether anything is loaded is judged from TMail alone; with 0 bound, ID > ? counts every row
    // with a positive ID.
    QSqlQuery& count = c.run({QStringLiteral("SELECT COUNT(*) FROM TMail WHERE ID > ?"), {0}});
    count.next();
    const qint64 have = count.value(0).toLongLong();
    count.finish();
    // A full package count means an earlier run loaded this database; the other tables filled here
    // are not checked again.
    if (have >= Packages)
        return;
    // A count between zero and the target means an interrupted load; the run stops rather than add
    // to it.
    if (have > 0)
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");
    std::cerr << "Loading " << years << " years of guest logs into " << engineName(settings.engine).toStdString() << "..."
              << std::endl;
    QElapsedTimer timer;
    timer.start();
    QList<QVariantMap> rows;
    for (int i = 0; i < Packages; ++i) {
        // Spreads the rows evenly from oldest to newest: for one year (15,000 packages, span 365)
        // i = 0 gives 365 days back, i = 7,500 gives 365 − 182 = 183 and i = 14,999 gives 1. The
        // product is taken in 64 bits; at ten years it reaches 149,999 × 3,650, about 547 million.
        const int back = span - int(qint64(i) * span / Packages);
        // The last few hundred are still held; of the rest most were picked up, some returned.
        const QString status = i >= Packages - 300 ? QStringLiteral("STORED")
                               : i % 40 == 0       ? QStringLiteral("RETURNED")
                                                   : QStringLiteral("PICKED-UP");
        // GuestLastName cycles through 997 names and the room through 100 to 499, so searches and
        // sorts meet repeated values.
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
    // All packages go in one call, so the whole list is held in memory first; rows is then cleared
    // and reused for the next table.
    insertRows(c, QStringLiteral("TMail"), rows);
    rows.clear();
    // Statuses for the open items (held) and the closed ones (gone), picked by index below.
    const char* held[] = {"STORED", "PICK-UP", "SHIP", "DISCARD"};
    const char* gone[] = {"DISCARDED", "PICKED-UP", "SHIPPED"};
    for (int i = 0; i < FoundItems; ++i) {
        const int back = span - int(qint64(i) * span / FoundItems);
        // FoundItems and the 200 are both multiples of 4 and 5, so the first open item has i
        // divisible by both: held[i % 4] gives 50 of each of the four statuses, and i % 5 == 0
        // flags 40 for review.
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
    // Every past lending goes to the old-lendings table as returned a day after it was borrowed.
    for (int i = 0; i < Lendings; ++i) {
        const int back = span - int(qint64(i) * span / Lendings);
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
    // Forty lendings still out, the same for every length of history: borrowed a day before
    // LastDay, the guest leaving two days after it; Borrowed/Opening expects exactly 40.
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

// Counts rows with a positive ID; the table name is spliced into the SQL, so it is quoted through
// the connection's dialect, while the 0 is bound.
qint64 countRows(Connection& c, const QString& table) {
    QSqlQuery& count = c.run({QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID > ?").arg(c.dialect().quote(table)), {0}});
    count.next();
    const qint64 have = count.value(0).toLongLong();
    count.finish();
    return have;
}

// Thirty rides a day, booked three days ahead by one of 25 users; and three incident reports a day,
// each with its creation and two changes in its history.
void loadRidesAndIncidents(const DeploymentSettings& settings, int years) {
    const QString PropertyDatabase = databaseOf(years);
    const int Rides = RidesAYear * years, Incidents = IncidentsAYear * years;
    const int span = 365 * years;
    // Same setup as in load but without create-if-missing, since load has made the database and
    // its tables by then.
    Connection c(QStringLiteral("load"), Database::Property, settings);
    c.setServer(settings.host);
    c.setUserName(settings.centralUser);
    c.setPassword(settings.centralPassword);
    c.setDatabase(PropertyDatabase);
    // Rides and incident reports are each loaded only while their table is empty, apart from the
    // package check made in load.
    if (countRows(c, QStringLiteral("TTransportation")) == 0) {
        std::cerr << "Loading " << years << " years of rides..." << std::endl;
        QList<QVariantMap> rows;
        for (int i = 0; i < Rides; ++i) {
            // The same even spread: for one year of 11,000 rides, i = 5,500 gives 365 − 182 = 183
            // days back.
            const int back = span - int(qint64(i) * span / Rides);
            // One ride in ten is canceled (i = 0, 10, 20…) and one in twenty confirmed (i = 1, 21,
            // 41…); i % 20 == 1 implies i % 10 == 1, so the two tests never meet. The rest are
            // completed.
            const QString status = back < 0       ? QStringLiteral("CONFIRMED")
                                   : i % 10 == 0  ? QStringLiteral("CANCELED")
                                   : i % 20 == 1  ? QStringLiteral("CONFIRMED")
                                                  : QStringLiteral("COMPLETED");
            // Booked three days before the ride (back + 3) by one of 25 agents, with UserID and
            // UserName taken from the same i % 25.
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
        std::cerr << "Loading " << years << " years of incident reports..." << std::endl;
        QList<QVariantMap> reports, history;
        for (int i = 0; i < Incidents; ++i) {
            // The same even spread; IRType alternates with i, so half the reports are Theft and
            // half Slip and Fall, which the type search relies on.
            const int back = span - int(qint64(i) * span / Incidents);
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
            // Three history entries per report, the creation and two changes;
            // IncidentReports/Modify expects exactly these 3.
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
        // Reports are written before their history.
        insertRows(c, QStringLiteral("TIncidentReport"), reports);
        insertRows(c, QStringLiteral("TIncidentReport_History"), history);
    }
}

// The preview renders the report's pages; the PDF benchmark writes them to a file as well.
class RenderingReports final : public HtmlReportEngine {
public:
    // pages must outlive the engine; activityReport passes a local that lives until it restores
    // the report factory.
    RenderingReports(QStringList folders, QString pdf, int* pages)
        : HtmlReportEngine(std::move(folders)), pdf_(std::move(pdf)), pages_(pages) {}
    // Each preview renders the pages; only with a PDF path is the rendering also written and its
    // page count stored.
    void showPreview() override {
        const RenderedReport report = render();
        if (!pdf_.isEmpty())
            *pages_ = writePdf(report, pdf_);
    }
    // Printing reports success without any output.
    bool print() override { return true; }

private:
    QString pdf_;
    int* pages_;
};

// The host the open helpers build windows on; set once in main and read by the registered lambdas,
// which capture none of main's locals.
bench::BenchHost* host_ = nullptr;

// A window opened by its button, to its first view painted, each opening timed (the connections are
// open before the benchmark starts); the windows delete themselves when they close, as in the program.
template <class Open>
void windowOpening(benchmark::State& state, const bench::Way& way, Open open) {
    // closeWindow is passed as the step taken after each opening.
    bench::opening(state, way, open, bench::closeWindow, bench::Warm::No);
}
using bench::viewChange;

// "All Users" for the last month of ten years of bookings, to the preview's pages (or to a PDF).
void activityReport(benchmark::State& state, const QString& pdf) {
    // The report factory is swapped for one that builds RenderingReports and restored at the end,
    // so other benchmarks keep the installed engine.
    Services& sv = services();
    const auto keep = sv.reports;
    int pages = 0;
    // The factory holds pages by reference, so it must not run after this function returns; the
    // restore below ensures that.
    sv.reports = [pdf, &pages] {
        return std::make_unique<RenderingReports>(QStringList{QStringLiteral(TAVOLIN_TEMPLATE_DIR)}, pdf, &pages);
    };
    auto* window = new Tf_Transportation;
    window->show();
    Tf_Transportation_Reports* r = window->reports();
    // The report covers the 30 days up to LastDay for every user.
    r->start(LastDay);
    r->DTPFrom->setDate(LastDay.addDays(-30));
    r->CBAllUsers->setChecked(true);
    // The click handler is called directly as well, so the all-users choice is applied as a click
    // would apply it.
    r->CBAllUsersClick();
    r->showOver(window);
    // Each iteration is one Print click and the preview painted; with no manual time, the library
    // times the whole loop body.
    for (auto _ : state) {
        r->BtnPrintClick();
        bench::paint(r);
    }
    // The page count is reported only when a PDF was written, since showPreview sets it only then.
    if (!pdf.isEmpty())
        state.counters["pages"] = pages;
    r->close();
    bench::closeWindow(window);
    sv.reports = keep;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, so the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Called after QApplication, so the library parses the argv left over.
    benchmark::Initialize(&argc, argv);

    // The databases persist in this folder between runs, so loading happens once; the temporary
    // folder holds report files and goes on exit.
    const QString folder =
        qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/guest-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
    std::vector<DeploymentSettings> engines = bench::enginesOf(folder);

    Services services;
    // Machine services come from the first engine; clock, network and dialogs are then replaced
    // with fixed ones so results don't depend on the machine.
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<bench::FixedClock>(LastDay);
    services.network = std::make_unique<bench::Online>();
    services.dialogs = std::make_unique<bench::PrintedDialogs>();
    services.tempFolder = temp.path();
    Services::install(&services);
    // The host must outlive every benchmark that RunSpecifiedBenchmarks runs below.
    bench::BenchHost host;
    host_ = &host;

    const QList<int> years = bench::yearsTimed();
    for (DeploymentSettings& e : engines) {
        // The corporate database the transportation window reads its lists from.
        e.corporateDatabase = QStringLiteral("GuestBenchCorporate");
        // Any failure while creating or loading ends the run with 1 before anything is registered.
        try {
            if (!Schema::databaseExists(e, e.corporateDatabase))
                Schema::createDatabase(e, Database::Corporate, e.corporateDatabase);
            Connection corporate(QStringLiteral("corporate"), Database::Corporate, e);
            corporate.setDatabase(e.corporateDatabase);
            corporate.setCreateIfMissing(true);
            Schema::ensureTables(corporate);
            // Each year count is loaded into its own property database; both loaders skip tables
            // already filled.
            for (int y : years) {
                load(e, y);
                loadRidesAndIncidents(e, y);
            }
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
    }
    std::vector<std::unique_ptr<bench::Way>> ways = bench::waysTo(engines);
    for (auto& wayOwned : ways) {
        bench::Way* way = wayOwned.get();
        // Ways behind the proxy run 3 iterations, the others 10.
        const int iterations = way->proxy ? 3 : 10;
        for (int y : years) {
            // Names read e.g. "<way>/10y/Mail/Opening", so one window's results sort side by side
            // across years.
            const std::string prefix = way->name + "/" + std::to_string(y) + "y/";
            // The property connection points at the property's database and is open, as the login left
            // it, and so is the corporate one: a window's first opening pays no connect the login made.
            auto on = [way, y](auto bench) {
                return [way, y, bench](benchmark::State& state) {
                    DM = way->dm.get();
                    DM->pointHotelConnection(way->settings.engine == Engine::MariaDB
                                                 ? QStringLiteral("%1:%2").arg(way->settings.host).arg(way->settings.port)
                                                 : way->settings.host,
                                             way->settings.centralUser, way->settings.centralPassword, databaseOf(y));
                    DM->HotelConnection->connect();
                    DM->RealConnection->connect();
                    bench(state, *way);
                };
            };
            // With manual time only the time the bench helpers report counts; the fixed iteration
            // count lets the years compare on equal runs.
            auto reg = [&](const std::string& name, auto fn) {
                benchmark::RegisterBenchmark((prefix + name).c_str(), on(fn))
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(iterations);
            };
            reg("Mail/Opening", [](benchmark::State& s, const bench::Way& w) {
                windowOpening(s, w, [&s] {
                    Tf_Mail* m = openMail(*host_);
                    // An empty package list would time nothing useful, so the run is marked
                    // failed.
                    if (m && DM->QMail->isEmpty())
                        s.SkipWithError("no package listed");
                    return m;
                });
            });
            // Odd turns show Stored and even turns the named view, so every turn changes the list:
            // turn 0 All, turn 1 Stored, turn 2 All.
            for (const auto& [name, view] : {std::pair("Mail/All", Tf_Mail::All), std::pair("Mail/PickedUp", Tf_Mail::PickedUp)})
                reg(name, [view](benchmark::State& s, const bench::Way& w) {
                    viewChange(s, w, [] { return openMail(*host_); },
                               [view](Tf_Mail* m, int turn) { m->setView(turn % 2 ? Tf_Mail::Stored : view); });
                });
            reg("LostFound/Opening", [](benchmark::State& s, const bench::Way& w) {
                windowOpening(s, w, [&s] {
                    Tf_LostFound* l = openLostFound(*host_);
                    // The window's stored tally must be 150 for the 200 open items loaded,
                    // whatever the years.
                    if (l && l->counts().stored() != 150)
                        s.SkipWithError("wrong stored count");
                    return l;
                });
            });
            reg("LostFound/ViewAll", [](benchmark::State& s, const bench::Way& w) {
                // Alternates between the flagged list and the full one.
                viewChange(s, w, [] { return openLostFound(*host_); }, [](Tf_LostFound* l, int turn) {
                    l->setView(turn % 2 ? Tf_LostFound::Flagged : Tf_LostFound::ViewAll);
                });
            });
            reg("Borrowed/Opening", [](benchmark::State& s, const bench::Way& w) {
                windowOpening(s, w, [&s] {
                    Tf_Borrowed* b = openBorrowed(*host_);
                    // The 40 open lendings loaded, the same for every years.
                    if (b && DM->TBorrowed->recordCount() != 40)
                        s.SkipWithError("wrong lending count");
                    return b;
                });
            });
            reg("Borrowed/Returned", [](benchmark::State& s, const bench::Way& w) {
                viewChange(s, w, [] { return openBorrowed(*host_); }, [](Tf_Borrowed* b, int turn) {
                    b->setView(turn % 2 ? Tf_Borrowed::Borrowed : Tf_Borrowed::Returned);
                });
            });
            reg("Transportation/Opening", [](benchmark::State& s, const bench::Way& w) {
                windowOpening(s, w, [] { return openTransportation(*host_); });
            });
            reg("Transportation/DayChosen", [](benchmark::State& s, const bench::Way& w) {
                // The window is switched to the completed rides before the timed changes.
                viewChange(s, w, [] {
                    Tf_Transportation* t = openTransportation(*host_);
                    if (t)
                        t->setView(transport::View::Completed);
                    return t;
                }, [&s](Tf_Transportation* t, int turn) {
                    // Turn 0 picks seven days before LastDay and turn 1 eight, so each turn moves
                    // the calendar; with about thirty rides a day, at least 20 are expected.
                    t->MCalendar->setDate(LastDay.addDays(-7 - turn % 2));
                    if (DM->TTransportation->recordCount() < 20)
                        s.SkipWithError("too few rides listed");
                });
            });
            reg("IncidentReports/Opening", [](benchmark::State& s, const bench::Way& w) {
                windowOpening(s, w, [] { return openIncidentReports(*host_); });
            });
            reg("IncidentReports/Choose", [](benchmark::State& s, const bench::Way& w) {
                viewChange(s, w, [] { return openIncidentReports(*host_); }, [](Tf_IncidentReport* r, int turn) {
                    // Alternates rows 20 and 10, so every turn is a new choice.
                    r->DBGReports->selectViewRow(turn % 2 ? 10 : 20);
                });
            });
            // A report chosen and Modify clicked: the editor painted with the report's history; Cancel
            // back to the list is outside the clock.
            reg("IncidentReports/Modify", [](benchmark::State& s, const bench::Way& w) {
                // This benchmark drives its own loop rather than viewChange, so the selection and
                // Cancel stay outside the clock.
                Tf_IncidentReport* r = openIncidentReports(*host_);
                if (!r) {
                    s.SkipWithError("the window did not open");
                    return;
                }
                bench::paint(r);
                {
                    // Only what runs inside clock.step is timed: the Modify click and the editor
                    // painted.
                    bench::StepClock clock(s, w);
                    int turn = 0;
                    for (auto _ : s) {
                        r->DBGReports->selectViewRow(turn++ % 2 ? 10 : 20);
                        bench::paint(r);
                        clock.step([&] {
                            r->BtnModify->click();
                            bench::paint(r);
                        });
                        // Each report was loaded with three history rows; any other count means
                        // the wrong report or history was read.
                        if (DM->TIncidentReport_History->recordCount() != 3)
                            s.SkipWithError("wrong history");
                        r->Editor->BtnCancel->click();
                        bench::paint(r);
                    }
                }
                // Closed after the loop, once the StepClock scope has ended.
                bench::closeWindow(r);
            });
            reg("IncidentReports/SearchByType", [](benchmark::State& s, const bench::Way& w) {
                viewChange(s, w, [] { return openIncidentReports(*host_); }, [&s](Tf_IncidentReport* r, int turn) {
                    // Opens the search, picks search by type and alternates the two types loaded,
                    // so each turn runs a new search.
                    r->BtnSearchClick();
                    r->Search->RGSearchBy->button(int(IncidentSearchBy::Type))->setChecked(true);
                    r->Search->EType->setText(turn % 2 ? QStringLiteral("Theft") : QStringLiteral("Slip and Fall"));
                    r->BtnSearchReportsClick();
                    // Both types were loaded half and half, so an empty result means the search
                    // found nothing it should have.
                    if (DM->TIncidentReport->isEmpty())
                        s.SkipWithError("nothing found");
                });
            });
        }
    }
    // The activity report, direct only, at the most years.
    for (auto& wayOwned : ways) {
        bench::Way* way = wayOwned.get();
        // The activity report runs on direct ways only.
        if (way->proxy)
            continue;
        const std::string n = way->name;
        auto on = [way](auto bench) {
            return [way, bench](benchmark::State& state) {
                DM = way->dm.get();
                // Points at the database of the last entry of the years timed.
                DM->pointHotelConnection(way->settings.host, way->settings.centralUser, way->settings.centralPassword,
                                         databaseOf(bench::yearsTimed().last()));
                bench(state);
            };
        };
        // Registered without manual time or fixed iterations, so the library picks the count and
        // times the loop.
        benchmark::RegisterBenchmark((n + "/Transportation/ActivityReportMonth").c_str(),
                                     on([](benchmark::State& st) { activityReport(st, QString()); }))
            ->Unit(benchmark::kMillisecond);
        // One PDF per way inside the temporary folder, so ways don't overwrite each other's file;
        // it goes with the folder.
        const QString pdf = QDir(temp.path()).filePath(QStringLiteral("activity-%1.pdf").arg(QString::fromStdString(n)));
        // The PDF version runs a single iteration.
        benchmark::RegisterBenchmark((n + "/Transportation/ActivityReportMonthToPdf").c_str(),
                                     on([pdf](benchmark::State& st) { activityReport(st, pdf); }))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is cleared before the ways, which own the data modules, are destroyed, so the global
    // never points at a freed module; services are uninstalled last.
    DM = nullptr;
    ways.clear();
    Services::install(nullptr);
    return 0;
}
