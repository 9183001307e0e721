// The task board of a property with one, three and ten years of tasks (10,000 a year, the last 150 still
// pending) in a company of 1,000 properties x 27 active users. The board's first fill, its status and
// assignment choices, a search by code, View / Modify of a task, "Add from List" and the "Assigned To"
// and department pickers, each timed as users wait (from the click to the window painted, closing
// outside the clock) on SQLite, MariaDB and MariaDB behind the latency proxy, with statements and round
// trips. The years side by side show that nothing grows with them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <iostream>

#include "app/Wiring.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "tasks/TaskBoard.h"
#include "tasks/TaskWidgets.h"
#include "tasks/fMain_New_Task.h"
#include "tasks/fMain_Task_List.h"

#include "BenchWindow.h"
#include "WindowSteps.h"
#include "WindowTiming.h"

using namespace tavolin;

namespace {

// The day every generated task is dated back from, and the day the FixedClock installed in main
// reports, so each run sees the same distance between today and the tasks' dates.
const QDate LastDay(2026, 12, 11);
constexpr int TasksAYear = 10000;
// The last 150 tasks of each load are Pending and all earlier ones Completed, so the pending board
// stays the same size whether one, three or ten years are loaded.
constexpr int Pending = 150;
constexpr int Departments = 20;
// Both the number of users each property has in the central database and the range the assignees
// cycle through (1 to 27).
constexpr int ActiveUsersPerProperty = 27;
const QString Property = QStringLiteral("H0001");
const QString UserDepartment = QStringLiteral("Department 03");

// An unset, non-numeric, zero or negative TAVOLIN_BENCH_PROPERTIES gives the default of 1,000.
int properties() {
    const int v = qEnvironmentVariableIntValue("TAVOLIN_BENCH_PROPERTIES");
    return v > 0 ? v : 1000;
}
// Four digits, zero-padded: 7 gives "H0007", and 1 gives the benchmark's own property.
QString hotelId(int i) {
    return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
}
// Two digits, zero-padded: 3 gives "Department 03", the same text as UserDepartment.
QString department(int d) {
    return QStringLiteral("Department %1").arg(d, 2, 10, QLatin1Char('0'));
}
// Each count of years gets a corporate database of its own, for example "TaskBenchCorp3Y" for
// three, so the loads never share rows.
QString corporateOf(int years) {
    return QStringLiteral("TaskBenchCorp%1Y").arg(years);
}

// Creates the database only when it is missing, so later runs reuse what earlier ones loaded.
void ensure(const DeploymentSettings& settings, Database which, const QString& name) {
    if (!Schema::databaseExists(settings, name))
        Schema::createDatabase(settings, which, name);
}

// Counts the rows with an ID above the bound 0. The query is finished so the connection can run
// its next statement.
qint64 count(Connection& c, const QString& table) {
    QSqlQuery& q = c.run({QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID > ?").arg(c.dialect().quote(table)), {0}});
    q.next();
    const qint64 n = q.value(0).toLongLong();
    q.finish();
    return n;
}

// The company's departments, types and users, once.
void loadCentral(const DeploymentSettings& settings) {
    ensure(settings, Database::Central, settings.centralDatabase);
    Connection c(QStringLiteral("load-central"), Database::Central, settings);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    // With 1,000 properties this is 27,000 users. A central database with at least that many is
    // taken as already loaded, and nothing else is written.
    const int users = properties() * ActiveUsersPerProperty;
    if (count(c, QStringLiteral("TUser_Info")) >= users)
        return;
    std::cerr << "Loading " << users << " users..." << std::endl;
    const Catalogue& catalogue = Catalogue::instance();
    QList<QVariantMap> departments, types, info;
    // 20 departments with 5 types each, 100 types in all. The type's ComplaintType is the
    // department name in capitals, and its description is "TYPE 1" to "TYPE 5".
    for (int d = 1; d <= Departments; ++d) {
        departments << QVariantMap{{"DepartmentName", department(d)}};
        for (int t = 1; t <= 5; ++t)
            types << QVariantMap{{"ComplaintType", department(d).toUpper()},
                                 {"ComplaintDescription", QStringLiteral("TYPE %1").arg(t)}};
    }
    // User n lives at property 1 + (n-1)/27, so users 1 to 27 are at H0001 and user 28 is at
    // H0002. The department is 1 + n % 20, so user 1 is in Department 02 and user 20 in Department
    // 01.
    for (int n = 1; n <= users; ++n)
        info << QVariantMap{{"UserIDName", QStringLiteral("USER%1").arg(n)}, {"UserPassword", "PW"},
                            {"UserStatus", "True"}, {"UserName", QStringLiteral("First%1").arg(n % 97)},
                            {"UserLastName", QStringLiteral("Last %1").arg(n)},
                            {"UserHomeProperty", hotelId(1 + (n - 1) / ActiveUsersPerProperty)},
                            {"UserDepartment", department(1 + n % Departments)},
                            {"UserHotelEmail", QStringLiteral("user%1@acme.com").arg(n)}};
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TDepartments")), departments, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TComplaint_Description")), types, OnConflict::Skip);
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TUser_Info")), info, OnConflict::Skip);
    // A single access row, for USER1. USER1 is the login main gives the BenchHost.
    writeRows(c, *catalogue.table(Database::Central, QStringLiteral("TUser_Access")),
              {QVariantMap{{"UserID", "1"}, {"UserIDName", "USER1"}, {"UserAccessCheckList", "True"}}},
              OnConflict::Skip);
}

// `years` of the property's tasks (and some of other properties) with their full records, once.
void loadTasks(DeploymentSettings settings, int years) {
    settings.corporateDatabase = corporateOf(years);
    ensure(settings, Database::Corporate, settings.corporateDatabase);
    Connection c(QStringLiteral("load-corporate"), Database::Corporate, settings);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    const int tasks = TasksAYear * years;
    // Skips the load when the corporate database already holds the years' count of tasks, for
    // example 30,000 for three years.
    if (count(c, QStringLiteral("TTasks")) >= tasks)
        return;
    std::cerr << "Loading " << years << " years of tasks into " << engineName(settings.engine).toStdString() << "..."
              << std::endl;
    QElapsedTimer timer;
    timer.start();
    const Catalogue& catalogue = Catalogue::instance();
    const int span = 365 * years;
    QList<QVariantMap> board, main;
    const char* levels[] = {"High", "Medium", "Low"};
    for (int i = 0; i < tasks; ++i) {
        // The number of days before LastDay, spread evenly over the span. For one year, i = 0
        // gives 365, i = 5000 gives 365 - 182 = 183, and i = 9999 gives 365 - 364 = 1.
        const int back = span - int(qint64(i) * span / tasks);
        const bool pending = i >= tasks - Pending;
        // One task in ten belongs to another property of the company.
        const QString property = i % 10 == 9 ? hotelId(2 + i % 50) : Property;
        const QString dept = department(1 + i % Departments);
        // Cycles through "1" to "27", so each of the property's users is assigned tasks in turn.
        const QString assignee = QString::number(1 + i % ActiveUsersPerProperty);
        // The task's code is i + 1 and is unique within one load; the search benchmark relies on
        // this.
        const QString code = QString::number(i + 1);
        board << QVariantMap{{"IDCODE", code}, {"PropertyID", property},
                             {"Status", pending ? "Pending" : "Completed"}, {"Level", levels[i % 3]},
                             {"Department", dept}, {"Type", "TYPE 1"}, {"DueDate", dateText(LastDay.addDays(-back + 1))},
                             {"DueTime", "10:00 AM"}, {"AssignedToUserID", assignee},
                             {"AssignedToUserName", QStringLiteral("First Last %1").arg(assignee)}, {"UserID", "1"},
                             {"UserIDName", "USER1"}, {"DateInsert", dateText(LastDay.addDays(-back))},
                             {"TimeInsert", "08:00 AM"}, {"Description", "Extra towels to the room"}};
        // The TMain row carries an explicit ID equal to the task's code. The status, level,
        // department and due date match its TTasks row.
        main << QVariantMap{{"ID", qlonglong(i + 1)}, {"Status", pending ? "Pending" : "Completed"},
                            {"Level", levels[i % 3]}, {"ComplaintDepartment", dept}, {"ComplaintType", "TYPE 1"},
                            {"AssignedToID", assignee}, {"AssignedToName", QStringLiteral("First Last %1").arg(assignee)},
                            {"AssignedToEmail", QStringLiteral("user%1@acme.com").arg(assignee)},
                            {"DueDate", dateText(LastDay.addDays(-back + 1))}, {"DueTime", "10:00 AM"},
                            {"GuestName", "Guest"}, {"Room", QString::number(100 + i % 400)},
                            {"Description", "Extra towels to the room"}};
        // Writes every 5,000 rows, TMain before TTasks, so the lists never hold all the years at
        // once. Ten years make 20 batches.
        if (board.size() == 5000) {
            writeRows(c, *catalogue.table(Database::Corporate, QStringLiteral("TMain")), main, OnConflict::Skip);
            writeRows(c, *catalogue.table(Database::Corporate, QStringLiteral("TTasks")), board, OnConflict::Skip);
            board.clear();
            main.clear();
        }
    }
    // Catches a partial last batch. Because the task count is always a multiple of 10,000, the
    // loop above leaves none.
    if (!board.isEmpty()) {
        writeRows(c, *catalogue.table(Database::Corporate, QStringLiteral("TMain")), main, OnConflict::Skip);
        writeRows(c, *catalogue.table(Database::Corporate, QStringLiteral("TTasks")), board, OnConflict::Skip);
    }
    // 40 list tasks, all for the benchmark's property, with "TYPE 2", departments cycling 01 to 20
    // and levels cycling through the three.
    QList<QVariantMap> standing;
    for (int i = 0; i < 40; ++i)
        standing << QVariantMap{{"PropertyID", Property}, {"Department", department(1 + i % Departments)},
                                {"Type", "TYPE 2"}, {"Level", levels[i % 3]},
                                {"Description", QStringLiteral("Standing task %1").arg(i)}};
    writeRows(c, *catalogue.table(Database::Corporate, QStringLiteral("TTask_List")), standing, OnConflict::Skip);
    std::cerr << "Loaded in " << timer.elapsed() / 1000 << " s" << std::endl;
}

// Set in main before any benchmark runs. Boards and pickers are parented on its window.
bench::BenchHost* host_ = nullptr;

// The board as the main window holds it, filled for the login's property and painted.
TaskBoard* openBoard() {
    // WA_DeleteOnClose lets closeWindow dispose the board. The board is shown before FilterTasks,
    // so the timed fill is that of a visible board.
    auto* board = new TaskBoard(&host_->window, nullptr);
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->resize(1000, 520);
    board->show();
    runCommand([board] { board->FilterTasks(); });
    return board;
}

void closeBoard(QWidget* w) {
    // The grid lets go of the data module's table first, as at log-off.
    static_cast<TaskBoard*>(w)->release();
    bench::closeWindow(w);
    // The shared task table is closed only after the window has gone. DM is shared by every
    // benchmark of a way.
    DM->TTask->close();
}

// Clicks radio button `index` of a group, as the user does.
void click(RadioGroup* group, int index) {
    // click() emits the button's signals as a mouse click does, so the board reacts as it does for
    // a user.
    group->button(index)->click();
}

// A dialog the board opened (task, list), closed outside the clock.
template <class Open>
void boardDialog(benchmark::State& state, const bench::Way& way, Open open) {
    // The board is opened and painted before the clock exists, so only the opening and painting of
    // each dialog is timed.
    TaskBoard* board = openBoard();
    bench::paint(board);
    // Once outside the clock: a first connect is the login's.
    if (QWidget* first = open(board, 1)) {
        bench::paint(first);
        bench::closeWindow(first);
    }
    // The clock starts after the warm-up dialog, which was opened with turn 1. The timed turns
    // then start at 0.
    bench::StepClock clock(state, way);
    int turn = 0;
    for (auto _ : state) {
        QWidget* dialog = nullptr;
        clock.step([&] {
            dialog = open(board, turn++);
            if (dialog)
                bench::paint(dialog);
        });
        // A null dialog ends the benchmark with an error instead of timing nothing.
        if (!dialog) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        bench::closeWindow(dialog);
    }
    closeBoard(board);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder =
        qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/task-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
    std::vector<DeploymentSettings> engines = bench::enginesOf(folder);
    // The central database is named after the property count, for example
    // "TaskBenchCentral_P1000", so runs at different scales keep separate users.
    for (DeploymentSettings& e : engines)
        e.centralDatabase = QStringLiteral("TaskBenchCentral_P%1").arg(properties());

    Services services;
    installMachineServices(services, engines.front());
    // The clock always reports LastDay, which matches the dates the loader counted back from.
    services.clock = std::make_unique<bench::FixedClock>(LastDay);
    services.network = std::make_unique<bench::Online>();
    services.dialogs = std::make_unique<bench::PrintedDialogs>();
    services.tempFolder = temp.path();
    Services::install(&services);
    bench::BenchHost host(QStringLiteral("USER1"));
    host_ = &host;
    // Panel 6 holds the login's department and panel 7 its property. setMainStatus installs this
    // status bar as the main one.
    host.status.setPanel(6, UserDepartment);
    host.status.setPanel(7, Property);
    setMainStatus(&host.status);

    const QList<int> years = bench::yearsTimed();
    // Every engine is loaded before anything is registered. A failed load ends the program with 1
    // before any figure is taken.
    for (const DeploymentSettings& e : engines) {
        try {
            loadCentral(e);
            for (int y : years) loadTasks(e, y);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
    }
    // One way for each engine and each count of years, pointed at that count's corporate database
    // through corporateOf.
    std::vector<bench::YearsWay> ways = bench::waysByYears(engines, years, corporateOf);
    for (bench::YearsWay& yearsWay : ways) {
        bench::Way* way = yearsWay.way.get();
        const int y = yearsWay.years;
        // Only 3 iterations behind the proxy, where each round trip is delayed; 10 otherwise.
        const int iterations = way->proxy ? 3 : 10;
        const std::string prefix = way->name + "/" + std::to_string(y) + "y/";
        auto reg = [&](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark((prefix + name).c_str(),
                                         [way, fn](benchmark::State& s) {
                                             // DM is set when the benchmark runs, not when it is
                                             // registered, because every way has its own data
                                             // module and all of them share the global DM.
                                             DM = way->dm.get();
                                             fn(s, *way);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations);
        };
        reg("Board/Opening", [](benchmark::State& s, const bench::Way& w) {
            bench::opening(
                s, w,
                [&s] {
                    TaskBoard* b = openBoard();
                    // Of the last 150 tasks, those with i % 10 == 9 belong to other properties.
                    // The range starts at a multiple of 10, so 15 are elsewhere and 150 * 9 / 10 =
                    // 135 remain on the board.
                    if (DM->TTask->recordCount() != Pending * 9 / 10)
                        s.SkipWithError("wrong pending count");
                    return b;
                },
                closeBoard);
        });
        reg("Board/Completed", [](benchmark::State& s, const bench::Way& w) {
            bench::viewChange(
                s, w, openBoard, [](TaskBoard* b, int turn) { click(b->RGStatus, turn % 2 ? 0 : 1); }, closeBoard);
        });
        reg("Board/MyDepartment", [](benchmark::State& s, const bench::Way& w) {
            bench::viewChange(
                s, w, openBoard, [](TaskBoard* b, int turn) { click(b->RGAssignment, turn % 2 ? 0 : 1); },
                closeBoard);
        });
        reg("Board/SearchAndReset", [](benchmark::State& s, const bench::Way& w) {
            bench::viewChange(
                s, w, openBoard,
                [&s](TaskBoard* b, int turn) {
                    // Odd turns press search again without new text.
                    if (turn % 2) {
                        b->SBSearchTask->click();
                        return;
                    }
                    // Even turns search for code 1 + turn*10, for example turn 4 gives code 41.
                    // That is task i = 40, and since i % 10 == 0 it always belongs to the
                    // benchmark's property.
                    b->ESearchText->setText(QString::number(1 + turn * 10));
                    b->SBSearchTask->click();
                    if (DM->TTask->recordCount() != 1)
                        s.SkipWithError("the task was not found");
                },
                closeBoard);
        });
        reg("Board/ViewModify", [](benchmark::State& s, const bench::Way& w) {
            boardDialog(s, w, [](TaskBoard* b, int turn) -> QWidget* {
                // Rows 5 and 40 alternate, so each turn views a different task.
                b->CRDBGTask->selectViewRow(turn % 2 ? 5 : 40);
                b->SBViewModify->click();
                return b->taskDialog();
            });
        });
        reg("Board/AddFromList", [](benchmark::State& s, const bench::Way& w) {
            boardDialog(s, w, [](TaskBoard* b, int) -> QWidget* {
                b->SBAddFromList->click();
                return b->listDialog();
            });
        });
        reg("Pickers/AssignedTo", [](benchmark::State& s, const bench::Way& w) {
            // The picker opens on the host's window, which stays the same across all benchmarks.
            bench::modalOpening(s, w, [] { pickUser(&host_->window); });
        });
        reg("Pickers/Department", [](benchmark::State& s, const bench::Way& w) {
            bench::modalOpening(s, w, [] { pickDepartment(&host_->window); });
        });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // DM is cleared before the ways that own the data modules are destroyed, and the services are
    // uninstalled last.
    DM = nullptr;
    ways.clear();
    Services::install(nullptr);
    return 0;
}
