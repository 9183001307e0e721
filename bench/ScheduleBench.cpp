// One property's schedules at one, three and ten years: 20 departments planning 25 associates every week
// (ten years: 10,400 weeks, 260,000 associate rows), the years' daily statistics and 5,000 attendance
// events a year. The schedule window's opening from its button, a week chosen and a department chosen,
// each timed as users wait (from the click to the window painted, closing outside the clock) on SQLite,
// MariaDB and MariaDB behind the latency proxy, with statements and round trips; the tracking counts of
// the associate with the most events; and, direct at the most years, the attendance report of every
// associate over all dates (50,000 events at ten years) to PDF and to the preview's first page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <iostream>

#include "BenchRows.h"
#include "BenchWindow.h"
#include "ReportTiming.h"
#include "WindowSteps.h"
#include "WindowTiming.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "host/LoginState.h"
#include "app/Wiring.h"
#include "reports/RecordingReportEngine.h"
#include "reports/ReportPreview.h"
#include "schedule/AttendanceRecords.h"
#include "schedule/ScheduleWeek.h"
#include "schedule/fSchedule.h"
#include "schedule/fUser_Reports.h"

using namespace tavolin;

namespace {

const QDate LastDay(2026, 12, 11);
constexpr int WeeksAYear = 52;
constexpr int Departments = 20;
constexpr int Associates = 25;
constexpr int EventsAYear = 5000;
// The associate whose events are counted holds a tenth of them.
constexpr int BusyAssociate = 7;
// Each year count gets its own database, for example 10 gives "ScheduleBenchProperty10Y", so the
// three sizes never share rows and each benchmark can point the property connection at its own
// size.
QString databaseOf(int years) {
    return QStringLiteral("ScheduleBenchProperty%1Y").arg(years);
}

using bench::run;

// Fifty rows a statement.
void insertRows(Connection& c, const QString& table, const QList<QVariantMap>& rows) {
    bench::insertRows(c, table, rows, 50);
}

// The number is padded to two digits, so department(7) is "Department 07". The same text is
// written into the rows, set as the login's department in main and passed to departmentChosen, so
// all three must keep using this function.
QString department(int d) {
    return QStringLiteral("Department %1").arg(d, 2, 10, QLatin1Char('0'));
}

// The week starting `weeksBack` weeks before the last Sunday.
QDate weekStart(int weeksBack) {
    // Qt counts Monday as 1 and Sunday as 7, so the modulo gives 0 for a Sunday, which is its own
    // last Sunday, and 5 for a Friday, which steps back five days. Week 0 starts that Sunday, and
    // week 1 starts seven days earlier.
    const QDate lastSunday = LastDay.addDays(-(LastDay.dayOfWeek() % 7));
    return lastSunday.addDays(-7 * weeksBack);
}

// Fills the property database of `years` once; later runs find it loaded.
void load(const DeploymentSettings& settings, int years) {
    const QString PropertyDatabase = databaseOf(years);
    // At ten years this gives 520 weeks, 50,000 events and 3,650 days back.
    const int Weeks = WeeksAYear * years, Events = EventsAYear * years, Days = 365 * years;
    // The titles and their colours live in the central database.
    if (!Schema::databaseExists(settings, settings.centralDatabase))
        Schema::createDatabase(settings, Database::Central, settings.centralDatabase);
    {
        Connection central(QStringLiteral("load-central"), Database::Central, settings);
        central.setCreateIfMissing(true);
        Schema::ensureTables(central);
        // The five titles are added only when none are stored, so a second engine or a second size
        // sharing the central database does not add them again.
        QSqlQuery& titles = central.run({QStringLiteral("SELECT COUNT(*) FROM TTitles WHERE ID > ?"), {0}});
        titles.next();
        const qint64 stored = titles.value(0).toLongLong();
        titles.finish();
        if (stored == 0) {
            // These are five titles, "Title 0" to "Title 4", each with a colour text. Associate
            // rows take "Title a % 5", so every row names one of them.
            const char* colours[] = {"clRed", "clYellow", "clAqua", "$00C0DCC0", "clSilver"};
            for (int t = 0; t < 5; ++t)
                run(central, QStringLiteral("INSERT INTO TTitles (TitleName, TitleColor) VALUES (?, ?)"),
                    {QStringLiteral("Title %1").arg(t), QLatin1String(colours[t])});
        }
    }
    if (!Schema::databaseExists(settings, PropertyDatabase))
        Schema::createDatabase(settings, Database::Property, PropertyDatabase);
    // The property connection is pointed at this size's database with the central credentials, not
    // at whatever database the login chose.
    Connection c(QStringLiteral("load"), Database::Property, settings);
    c.setServer(settings.host);
    c.setUserName(settings.centralUser);
    c.setPassword(settings.centralPassword);
    c.setDatabase(PropertyDatabase);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    // Attendance rows are written last, so a full count means every earlier table is loaded. A
    // count above zero but short of the target throws, because the numbered inserts below cannot
    // resume halfway.
    QSqlQuery& count = c.run({QStringLiteral("SELECT COUNT(*) FROM TAttendance WHERE ID > ?"), {0}});
    count.next();
    const qint64 have = count.value(0).toLongLong();
    count.finish();
    if (have >= Events)
        return;
    if (have > 0)
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");
    std::cerr << "Loading " << years << " years of schedules into " << engineName(settings.engine).toStdString() << "..."
              << std::endl;
    QElapsedTimer timer;
    timer.start();
    // Headers first, newest last as they were planned, so their IDs follow the weeks.
    QList<QVariantMap> rows;
    // Oldest week first and departments inside it, so in a fresh table the header IDs run 1, 2, …
    // in this order: the oldest week's department 0 is ID 1, its department 19 is ID 20, and the
    // next week's department 0 is ID 21.
    for (int w = Weeks - 1; w >= 0; --w)
        for (int d = 0; d < Departments; ++d) {
            QVariantMap h = schedule::weekHeader(department(d), weekStart(w));
            h.insert(QStringLiteral("ScheduleStatus"), QStringLiteral("Posted"));
            rows << h;
        }
    insertRows(c, QStringLiteral("TSchedule_ID"), rows);
    rows.clear();
    const QStringList shifts{QStringLiteral("7-3"), QStringLiteral("3-11"), QStringLiteral("OFF"), QStringLiteral("11-7")};
    qint64 id = 0;
    // This loop walks the weeks and departments in the same order as the header loop, so ++id
    // reproduces each header's ID for ScheduleID. If either loop's order changes, rows attach to
    // the wrong header.
    for (int w = Weeks - 1; w >= 0; --w)
        for (int d = 0; d < Departments; ++d) {
            ++id;
            for (int a = 0; a < Associates; ++a) {
                // User IDs run from 1 to 500 across all departments: department 7, associate 3
                // gives 7 * 25 + 3 + 1 = 179.
                QVariantMap r{{QStringLiteral("ScheduleID"), QString::number(id)},
                              {QStringLiteral("AssociateUserID"), QString::number(d * Associates + a + 1)},
                              {QStringLiteral("AssociateName"), QStringLiteral("First%1").arg(a)},
                              {QStringLiteral("AssociateLastName"), QStringLiteral("Last%1").arg(d * Associates + a)},
                              {QStringLiteral("AssociateDepartment"), department(d)},
                              {QStringLiteral("AssociateTitle"), QStringLiteral("Title %1").arg(a % 5)},
                              {QStringLiteral("AssociateShortTitle"), QStringLiteral("T%1").arg(a % 5)}};
                for (int day = 1; day <= 7; ++day)
                    r.insert(QStringLiteral("Day%1").arg(day), shifts[(a + day) % 4]);
                rows << r;
            }
            // A week holds 500 rows (20 departments × 25 associates), so a batch is written every
            // 40 weeks. At ten years the 260,000 rows go out in 13 batches instead of being held
            // in memory all at once.
            if (rows.size() >= 20000) {
                insertRows(c, QStringLiteral("TSchedule"), rows);
                rows.clear();
            }
        }
    if (!rows.isEmpty())
        insertRows(c, QStringLiteral("TSchedule"), rows);
    rows.clear();
    // The loop counts down to zero inclusive, so there are 365 × years + 1 rows and the last one
    // is LastDay itself. Occupancy stays between 60 and 99.
    for (int back = Days; back >= 0; --back)
        rows << QVariantMap{{QStringLiteral("DateInfo"), dateText(LastDay.addDays(-back))},
                            {QStringLiteral("Occ"), QString::number(60 + back % 40)},
                            {QStringLiteral("Arr"), QString::number(40 + back % 30)},
                            {QStringLiteral("Dep"), QString::number(35 + back % 30)}};
    insertRows(c, QStringLiteral("THotel_Statistics"), rows);
    rows.clear();
    const char* types[] = {"Late", "Call Out", "No Show"};
    for (int i = 0; i < Events; ++i) {
        // Every tenth event goes to the busy associate, and the rest cycle through users 1 to 500.
        // That cycle also reaches user 7, so the busy associate holds at least a tenth of the
        // events, which is the floor trackingCounts checks.
        const int user = i % 10 == 0 ? BusyAssociate : 1 + i % (Departments * Associates);
        rows << QVariantMap{{QStringLiteral("UserID"), QString::number(user)},
                            {QStringLiteral("IncidentDate"), dateText(LastDay.addDays(-(qint64(i) * Days / Events)))},
                            {QStringLiteral("FileType"), QLatin1String(types[i % 3])},
                            {QStringLiteral("OriginalSchedule"), QStringLiteral("7-3")},
                            {QStringLiteral("ArrivalTime"), QStringLiteral("N/A")},
                            {QStringLiteral("IncidentComments"), QStringLiteral("Reported by the supervisor")}};
    }
    insertRows(c, QStringLiteral("TAttendance"), rows);
    std::cerr << "Loaded in " << timer.elapsed() / 1000 << " s" << std::endl;
}

// Posted deferred deletes are processed right away, so objects released with deleteLater by the
// close are gone before the next benchmark opens its window.
void closeWindow(QWidget* window) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// This is set in main before any benchmark runs, and openWindow dereferences it.
bench::BenchHost* host_ = nullptr;

Tf_Schedule* openWindow() {
    return openSchedule(*host_);
}

// Only the first figure of each kind is summed. At ten years the busy associate must reach 50,000
// / 10 = 5,000, or the run is marked wrong.
void trackingCounts(benchmark::State& state, const bench::Way& way, int years) {
    bench::StepClock clock(state, way);
    for (auto _ : state) {
        int total = 0;
        clock.step([&] {
            const attendance::Counts counts = attendance::count(QString::number(BusyAssociate), LastDay);
            for (const auto& kind : counts.figures) total += kind[0];
        });
        if (total < EventsAYear * years / 10)
            state.SkipWithError("wrong count");
    }
}

// "Attendance Report", "All Associates", "All Dates": every event read, laid out and written as a PDF
// (the preview's work), from the click on Print to the window painted again.
void attendanceReport(benchmark::State& state, const QString& folder) {
    // The report factory is swapped so every report the window builds writes into `folder`. The
    // previous factory is kept and put back at the end so later benchmarks get the program's own
    // engine.
    Services& sv = services();
    auto keep = sv.reports;
    sv.reports = [folder] {
        return std::make_unique<RecordingReportEngine>(folder, QStringList{QStringLiteral(TAVOLIN_TEMPLATE_DIR)});
    };
    auto* window = new Tf_User_Reports;
    // The window is set up and painted once outside the timing loop, so only the Print click and
    // repaint are counted in the passes.
    window->showFor(QString::number(BusyAssociate));
    window->RBAttendance->setChecked(true);
    window->RBAll->setChecked(true);
    window->RBAllDates->setChecked(true);
    window->show();
    bench::paint(window);
    bench::PassTimes passes;
    passes.begin();
    for (auto _ : state) {
        window->BtnPrintClick();
        bench::paint(window);
    }
    passes.count(state);
    qint64 bytes = 0;
    // The largest PDF in this way's folder is taken. Anything under 100,000 bytes counts as no
    // report, and the size is reported in whole kilobytes: 150,000 bytes shows as 146.
    for (const QFileInfo& pdf : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        bytes = std::max(bytes, pdf.size());
    if (bytes < 100000)
        state.SkipWithError("no report written");
    state.counters["pdf_kB"] = double(bytes / 1024);
    closeWindow(window);
    sv.reports = keep;
}

// The same report opened in the program's preview, painted and closed: the wall time from the click on
// Print to the preview's first page painted is `first_page_ms`, the statements the click ran `statements`.
void attendancePreview(benchmark::State& state) {
    // Shown renders the report into the real preview widget, lets FirstPage observe its first page
    // and closes it. print returns true without printing anything.
    struct Shown final : public HtmlReportEngine {
        explicit Shown(bench::FirstPage& first) : HtmlReportEngine(QStringList{QStringLiteral(TAVOLIN_TEMPLATE_DIR)}), first_(first) {}
        void showPreview() override {
            ReportPreview preview(render());
            preview.setProgress(progress());
            first_.show(preview);
            preview.close();
        }
        bool print() override { return true; }
        bench::FirstPage& first_;
    };
    Services& sv = services();
    auto keep = sv.reports;
    bench::FirstPage first;
    // The factory captures `first` by reference. This holds only because the factory is restored
    // before this function returns.
    sv.reports = [&] { return std::make_unique<Shown>(first); };
    auto* window = new Tf_User_Reports;
    window->showFor(QString::number(BusyAssociate));
    window->RBAttendance->setChecked(true);
    window->RBAll->setChecked(true);
    window->RBAllDates->setChecked(true);
    window->show();
    bench::paint(window);
    // Statements from both connections are summed. The counter keeps the difference from the last
    // pass only.
    auto statements = [] {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun();
    };
    int ran = 0;
    for (auto _ : state) {
        const int before = statements();
        first.click();
        window->BtnPrintClick();
        bench::paint(window);
        ran = statements() - before;
    }
    first.count(state);
    state.counters["statements"] = ran;
    closeWindow(window);
    sv.reports = keep;
}

}  // namespace

int main(int argc, char** argv) {
    // This must be set before QApplication is built so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder =
        qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/schedule-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
    const std::vector<DeploymentSettings> engines = bench::enginesOf(folder);

    // These services live on main's stack, so they are uninstalled before main returns, after
    // every benchmark has finished.
    Services services;
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<bench::FixedClock>(LastDay);
    services.tempFolder = temp.path();
    Services::install(&services);
    login().UserDepartment = department(7);
    login().flags.insert(QStringLiteral("UserCreateSchedule"), QStringLiteral("True"));
    bench::BenchHost host;
    host_ = &host;

    const QList<int> years = bench::yearsTimed();
    // Every engine and size is loaded before anything is registered. Any load failure ends the
    // program with code 1 and no timings.
    for (const DeploymentSettings& e : engines) {
        try {
            for (int y : years) load(e, y);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
    }
    std::vector<std::unique_ptr<bench::Way>> ways = bench::waysTo(engines);
    for (auto& owned : ways) {
        bench::Way* way = owned.get();
        // Ways behind the latency proxy run 3 iterations instead of 10 to keep their runtime
        // bounded.
        const int iterations = way->proxy ? 3 : 10;
        for (int y : years) {
            const std::string prefix = way->name + "/" + std::to_string(y) + "y/";
            // The property connection points at the property's database, as the login left it.
            auto reg = [&](const std::string& name, auto fn) {
                return benchmark::RegisterBenchmark(
                           (prefix + name).c_str(),
                           [way, y, fn](benchmark::State& state) {
                               bench::pointAtProperty(*way, databaseOf(y));
                               fn(state, *way, y);
                           })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(iterations);
            };
            reg("Schedule/Opening", [](benchmark::State& s, const bench::Way& w, int) {
                bench::opening(s, w, [&s] {
                    Tf_Schedule* window = openWindow();
                    // A null window is left to the opening helper, and only a real window has its
                    // associate rows checked.
                    if (window && DM->TSchedule->recordCount() != Associates)
                        s.SkipWithError("wrong associate count");
                    return window;
                });
            });
            // A week further down the list of the department's weeks, as a manager looking one up does.
            reg("Schedule/WeekChosen", [](benchmark::State& s, const bench::Way& w, int) {
                bench::viewChange(s, w, openWindow, [&s](Tf_Schedule* window, int turn) {
                    // Odd turns pick record 3 and even turns pick record 40, so each turn changes
                    // week. Record 40 needs at least 40 weeks for the department, which one year's
                    // 52 gives.
                    DM->TSchedule_ID->setRecNo(turn % 2 ? 3 : 40);
                    window->savedScheduleChosen();
                    if (DM->TSchedule->recordCount() != Associates || window->statistics().value(3).occupancy.isEmpty())
                        s.SkipWithError("wrong week");
                });
            });
            reg("Schedule/DepartmentChosen", [](benchmark::State& s, const bench::Way& w, int) {
                bench::viewChange(s, w, openWindow, [&s](Tf_Schedule* window, int turn) {
                    // Alternating between departments 07 and 12 means every turn loads a different
                    // department's week.
                    window->departmentChosen(department(turn % 2 ? 7 : 12));
                    if (DM->TSchedule->recordCount() != Associates)
                        s.SkipWithError("wrong associate count");
                });
            });
            reg("Attendance/TrackingCounts", trackingCounts);
        }
    }
    // The attendance report, direct only, at the most years.
    for (auto& owned : ways) {
        bench::Way* way = owned.get();
        // The reports are timed only on direct connections.
        if (way->proxy)
            continue;
        const std::string n = way->name;
        // `on` wraps a report benchmark so it first points the property connection at the database
        // of the last entry in yearsTimed.
        auto on = [way](auto bench) {
            return [way, bench](benchmark::State& state) {
                bench::pointAtProperty(*way, databaseOf(bench::yearsTimed().last()));
                bench(state);
            };
        };
        // Each way writes into its own folder, so the size check reads only that way's PDFs.
        const QString reports = QDir(temp.path()).filePath(QString::fromStdString(n));
        QDir().mkpath(reports);
        benchmark::RegisterBenchmark((n + "/Attendance/ReportAllAssociatesAllDates").c_str(),
                                     on([reports](benchmark::State& state) { attendanceReport(state, reports); }))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((n + "/Attendance/ReportAllAssociatesAllDatesPreview").c_str(), on(attendancePreview))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The data module pointer is cleared and the ways dropped before the services are uninstalled,
    // while `services` is still alive.
    DM = nullptr;
    ways.clear();
    Services::install(nullptr);
    return 0;
}
