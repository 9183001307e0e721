// Loyalty points requests at a property's scale: ten years of requests (about 50,000, fourteen a day),
// the newest 1,000 waiting to be sent. Timed to the window painted: the opening, each tab's query and
// the name filter typed on the Processed tab; and "Submit All" of the 1,000 to the SMTP server on
// loopback (tests/support/smtp_server.py, implicit TLS), with the time spent waiting for the server
// measured apart so the job's own work per request shows beside it. One pass per engine: SQLite, and
// MariaDB when TAVOLIN_BENCH_MARIADB names a server. The window's opening and view changes are timed
// as users wait, from the click to the window painted, at one, three and ten years (databases of their
// own with the same requests waiting and sent), directly and behind the latency proxy, with their
// statements and round trips.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <atomic>
#include <iostream>

#include "TestCertificates.h"
#include "BenchWindow.h"
#include "WindowSteps.h"
#include "WindowTiming.h"
#include "SmtpServer.h"
#include "data/Catalogue.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "forms/StatusPanels.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "loyalty/AwardRules.h"
#include "loyalty/fAward.h"
#include "mail/MailSender.h"
#include "app/Wiring.h"

using namespace tavolin;
using bench::BenchHost;
using bench::dispose;
using bench::paint;
using bench::serverOf;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

const QDate LastDay(2026, 12, 11);
constexpr int Days = 3650;
int requestCount() {
    const int n = qEnvironmentVariableIntValue("TAVOLIN_BENCH_AWARDS");
    return n > 0 ? n : 50000;
}
// The newest requests, not yet sent; each Submit All sends them all.
int batchSize() {
    const int n = qEnvironmentVariableIntValue("TAVOLIN_BENCH_AWARD_BATCH");
    return std::min(n > 0 ? n : 1000, requestCount());
}
// The requests before the batch that were sent and wait for their confirmation.
constexpr int SubmittedCount = 2000;
int repetitions() {
    const int n = qEnvironmentVariableIntValue("TAVOLIN_BENCH_REPETITIONS");
    return n > 0 ? n : 3;
}
const QString Hotel = s("AwardBenchHotel");
// The window is timed at each of bench::yearsTimed(); Submit All runs on ten.
QString hotelOf(int years) {
    return years == 10 ? Hotel : QStringLiteral("%1%2Y").arg(Hotel).arg(years);
}

// Every confirmation is answered Yes, as the user submitting would.
class AgreeingDialogs final : public Dialogs {
public:
    void message(const QString& text, Icon icon) override {
        if (icon == Icon::Error)
            std::cerr << text.toStdString() << std::endl;
    }
    Answer ask(const QString&, Buttons b) override { return b == Buttons::OkCancel ? Answer::Ok : Answer::Yes; }
};

// The real sender; the time each send waits for the server is summed apart (sends run on the job's
// worker thread).
class TimedMail final : public MailSender {
public:
    void send(const MailAccount& account, const MailMessage& message) override {
        QElapsedTimer t;
        t.start();
        real.send(account, message);
        waited += t.nsecsElapsed();
        ++sends;
    }
    CurlMailSender real{test::testPeerTrust()};
    std::atomic<qint64> waited{0};
    std::atomic<int> sends{0};
};

// Fills the property's database of `years` once; later runs find it loaded.
void load(const DeploymentSettings& settings, int years) {
    const QString hotel = hotelOf(years);
    const int n = std::max(requestCount() * years / 10, batchSize() + SubmittedCount);
    const int span = 365 * years;
    for (const auto& [kind, name] :
         {std::pair(Database::Central, settings.centralDatabase),
          std::pair(Database::Corporate, settings.corporateDatabase), std::pair(Database::Property, hotel)}) {
        if (!Schema::databaseExists(settings, name))
            Schema::createDatabase(settings, kind, name);
        Connection c(s("load"), kind, settings);
        c.setDatabase(name);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    }
    Connection c(s("load-hotel"), Database::Property, settings);
    c.setDatabase(hotel);
    QSqlQuery& q = c.run({s("SELECT COUNT(*) FROM TAwards WHERE ID > ?"), {0}});
    q.next();
    const int have = q.value(0).toInt();
    q.finish();
    if (have >= n)
        return;
    if (have > 0)
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");
    std::cerr << "Loading " << n << " points requests into " << engineName(settings.engine).toStdString() << "..."
              << std::endl;
    QElapsedTimer loading;
    loading.start();
    const Catalogue& catalogue = Catalogue::instance();
    c.begin();
    writeRows(c, *catalogue.table(Database::Property, s("TAwards_Email_List")),
              {{{s("EmailAddress"), s("starpoints@chain.test")}}, {{s("EmailAddress"), s("dof@harbor.test")}}},
              OnConflict::Skip);
    const char* const complaints[][2] = {{"FRONT DESK", "LONG CHECK-IN"},
                                         {"FRONT DESK", "ROOM NOT READY"},
                                         {"HOUSEKEEPING", "ROOM NOT CLEAN"},
                                         {"ENGINEERING", "AIR CONDITIONING"}};
    const TableDef& awardsTable = *catalogue.table(Database::Property, s("TAwards"));
    QList<QVariantMap> rows;
    for (int i = 0; i < n; ++i) {
        const QDate day = LastDay.addDays(-span + qint64(i) * span / n);
        const auto& c2 = complaints[i % 4];
        // Oldest first, so the batch is the highest IDs: processed, then sent, then waiting.
        const QString status = i >= n - batchSize()                  ? awards::NotSubmitted
                               : i >= n - batchSize() - SubmittedCount ? awards::Submitted
                                                                       : awards::Received;
        QVariantMap row{{s("AwardDate"), dateText(day)},
                        {s("AwardTime"), s("04:10 PM")},
                        {s("UserID"), QString::number(1 + i % 9)},
                        {s("UserName"), s("NIGHT")},
                        {s("GuestName"), QStringLiteral("GUEST%1").arg(i)},
                        {s("GuestLastName"), QStringLiteral("FAMILY%1").arg(i % 997)},
                        {s("Room"), QString::number(100 * (1 + i % 12) + i % 40)},
                        {s("AwardsNumber"), QString::number(41000000 + i)},
                        {s("AmountPoints"), QString::number(500 * (1 + i % 8))},
                        {s("UnitValue"), s("0.004")},
                        {s("TotalCost"), QString::number(2 * (1 + i % 8))},
                        {s("CompaintReceivedMethod"), s("In-House Guest")},
                        {s("ComplaintType"), s(c2[0])},
                        {s("ComplaintDescription"), s(c2[1])},
                        {s("Description"), s("Waited 40 minutes at arrival; the room was offered late.")},
                        {s("UrgentRequest"), i % 10 == 0 ? s("YES") : QString()},
                        {s("Email"), QString()},
                        {s("SubmitEmail"), status}};
        // Every row names the same columns; the stamps stay empty until the step happened.
        const bool sent = status != awards::NotSubmitted, received = status == awards::Received;
        row.insert(s("SubmittedDate"), sent ? dateText(day.addDays(1)) : QString());
        row.insert(s("SubmittedTime"), sent ? s("09:00 AM") : QString());
        row.insert(s("SubmittedUserName"), sent ? s("ADMIN") : QString());
        row.insert(s("SubmittedUserID"), sent ? s("1") : QString());
        row.insert(s("ReceivedDate"), received ? dateText(day.addDays(8)) : QString());
        row.insert(s("ReceivedTime"), received ? s("10:00 AM") : QString());
        row.insert(s("ReceivedUserName"), received ? s("ADMIN") : QString());
        row.insert(s("ReceivedUserID"), received ? s("1") : QString());
        rows << row;
        if (rows.size() == 2000) {
            writeRows(c, awardsTable, rows, OnConflict::Skip);
            rows.clear();
        }
    }
    writeRows(c, awardsTable, rows, OnConflict::Skip);
    c.commit();
    std::cerr << "Loaded in " << loading.elapsed() / 1000.0 << " s" << std::endl;
}

// The batch back to waiting, as it was loaded.
void resetBatch(TDM& dm) {
    Connection& c = *dm.HotelConnection;
    QSqlQuery& q = c.run({s("SELECT MAX(ID) FROM TAwards WHERE ID > ?"), {0}});
    q.next();
    const qint64 last = q.value(0).toLongLong();
    q.finish();
    updateRows(c, s("TAwards"), Filter::compare(s("ID"), Filter::Op::Gt, last - batchSize()),
               {{s("SubmitEmail"), awards::NotSubmitted},
                {s("SubmittedDate"), QString()},
                {s("SubmittedTime"), QString()},
                {s("SubmittedUserName"), QString()},
                {s("SubmittedUserID"), QString()}});
}

struct Bench {
    TDM* dm;
    BenchHost* host;
    TimedMail* mail;
};

// Other > SPG Points, from the click to the window painted: the Not Submitted tab listed. Closing is
// outside the clock.
void opening(benchmark::State& state, const bench::Way& way, BenchHost& host) {
    bench::opening(
        state, way, [&host] { return openAwards(host); },
        [&state](QWidget* w) {
            if (static_cast<Tf_Award*>(w)->DBGAwards->model()->rowCount() == 0)
                state.SkipWithError("no request listed");
            bench::closeWindow(w);
        },
        bench::Warm::No);
}

// The window open on `tab` and painted outside the clock; then `change(window, turn)` to the window
// painted again, turn after turn.
template <class Change>
void viewChange(benchmark::State& state, const bench::Way& way, BenchHost& host, int tab, Change change) {
    auto open = [&host, tab] {
        Tf_Award* w = openAwards(host);
        if (w)
            w->Tabs->setCurrentIndex(tab);
        return w;
    };
    bench::viewChange(state, way, open, change, [&state](QWidget* w) {
        state.counters["rows"] = static_cast<Tf_Award*>(w)->DBGAwards->model()->rowCount();
        bench::closeWindow(w);
    });
}

// Submit All on the Not Submitted tab: from the click until the job ends and the window is painted.
void submitAll(benchmark::State& state, Bench b) {
    for (auto _ : state) {
        resetBatch(*b.dm);
        Tf_Award* w = openAwards(*b.host);
        paint(w);
        w->DBGAwards->selectViewRow(0);
        b.mail->waited = 0;
        b.mail->sends = 0;
        QElapsedTimer t;
        t.start();
        w->SBSubmitAll->click();
        while (w->submitting()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        paint(w);
        const double total = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(total);
        const int sends = b.mail->sends;
        const double own = total - double(b.mail->waited) / 1e9;
        state.counters["requests"] = sends;
        state.counters["smtp_ms"] = double(b.mail->waited) / 1e6;
        state.counters["own_ms"] = own * 1000;
        state.counters["own_ms_per_request"] = own * 1000 / std::max(1, sends);
        if (sends != batchSize())
            state.SkipWithError("not every request was sent");
        w->close();
        dispose();
    }
    // The batch waits again, as the window benchmarks find it.
    resetBatch(*b.dm);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder = qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + s("/award-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;

    std::vector<DeploymentSettings> engines = bench::enginesOf(folder);
    for (DeploymentSettings& e : engines) {
        e.centralDatabase = s("AwardBenchCentral");
        e.corporateDatabase = s("AwardBenchCorp");
    }

    // The system account sends through the server on loopback, as in the points-request tests.
    test::SmtpServer smtp(test::SmtpServer::Options{test::SmtpServer::Mode::ImplicitTls, s("points@corp.test"),
                                                    s("pts-pass"), {}});

    Services services;
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<bench::FixedClock>(LastDay);
    services.network = std::make_unique<bench::Online>();
    services.dialogs = std::make_unique<AgreeingDialogs>();
    auto timed = std::make_unique<TimedMail>();
    TimedMail* mail = timed.get();
    services.mail = std::move(timed);
    services.tempFolder = temp.path();
    Services::install(&services);
    LoginState& st = login();
    for (const char* right : {"UserAccessAwards", "UserSubmitAwardsPoints"}) st.flags.insert(s(right), s("True"));
    st.HotelIDLicenses = s("BOSHX");
    st.HotelIDLicensesName = s("Harborview Suites Boston");
    st.HotelAddress1 = s("1 Harbor Way");
    st.HotelCity = s("Boston");
    st.HotelState = s("MA");
    st.HotelZip = s("02110");
    st.HotelPhone = s("617-555-0100");
    st.UserFirstName = s("Carla");
    st.UserLastName = s("Mendes");
    st.UserTitle = s("Front Office Manager");
    st.UserEmail = s("carla@harbor.test");
    st.SystemEmailHost = s("127.0.0.1");
    st.SystemEmailPort = smtp.port();
    st.SystemEmailUsername = s("points@corp.test");
    st.SystemEmailPassword = s("pts-pass");
    st.SystemEmailFromAddress = s("points@corp.test");
    st.SystemEmailFromName = s("Quenby Mail");
    st.SystemEmailAuthType = s("SSL");

    BenchHost host;
    std::vector<std::unique_ptr<TDM>> modules;
    for (const DeploymentSettings& e : engines) {
        try {
            for (int y : bench::yearsTimed())
                load(e, y);
            load(e, 10);
        } catch (const std::exception& ex) {
            std::cerr << engineName(e.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        auto dm = std::make_unique<TDM>(e);
        dm->pointHotelConnection(serverOf(e), e.centralUser, e.centralPassword, Hotel);
        modules.push_back(std::move(dm));
    }
    // One data module at a time is the program's (DM): each engine's benchmarks make theirs current.
    for (size_t i = 0; i < engines.size(); ++i) {
        const std::string n = engineName(engines[i].engine).toStdString();
        TDM* dm = modules[i].get();
        const Bench b{dm, &host, mail};
        auto current = [dm](auto f) {
            return [dm, f](benchmark::State& state) {
                DM = dm;
                f(state);
            };
        };
        benchmark::RegisterBenchmark((n + "/Awards/SubmitAll").c_str(),
                                     current([b](benchmark::State& st) { submitAll(st, b); }))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(repetitions());
    }
    // The window as users wait: each way (SQLite, MariaDB, MariaDB behind the proxy) at each of the years.
    std::vector<std::unique_ptr<bench::Way>> ways = bench::waysTo(engines);
    for (auto& wayOwned : ways) {
        bench::Way* way = wayOwned.get();
        const int iterations = way->proxy ? 4 : 10;
        for (int y : bench::yearsTimed()) {
            const std::string prefix = way->name + "/" + std::to_string(y) + "y/Awards/";
            // The property connection points at the property's database and is open, as the login left it.
            auto on = [way, y](auto bench) {
                return [way, y, bench](benchmark::State& state) {
                    bench::pointAtProperty(*way, hotelOf(y));
                    DM->HotelConnection->connect();
                    bench(state, *way);
                };
            };
            auto reg = [&](const std::string& name, auto fn) {
                benchmark::RegisterBenchmark((prefix + name).c_str(), on(fn))
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(iterations);
            };
            reg("Opening", [&host](benchmark::State& st, const bench::Way& w) { opening(st, w, host); });
            // A tab chosen, and Not Submitted again, turn about.
            const char* const tabs[] = {"NotSubmitted", "Submitted", "Processed"};
            for (int tab = 1; tab <= 2; ++tab)
                reg(std::string("Tab") + tabs[tab], [&host, tab](benchmark::State& st, const bench::Way& w) {
                    viewChange(st, w, host, 0, [tab](Tf_Award* a, int turn) { a->Tabs->setCurrentIndex(turn % 2 ? 0 : tab); });
                });
            // On the Processed tab, a key typed into the last-name filter and taken back, turn about: each
            // keystroke filters the tab's rows (some fifty at ten years).
            reg("FilterLastNameKey", [&host](benchmark::State& st, const bench::Way& w) {
                viewChange(st, w, host, 2, [](Tf_Award* a, int turn) {
                    const QString text = turn % 2 ? s("FAMILY1") : s("FAMILY12");
                    a->EFilterLastName->setText(text);
                    Q_EMIT a->EFilterLastName->textEdited(text);
                });
            });
            // On the Processed tab, the date heading clicked: every processed request ordered by the database.
            reg("SortByDate", [&host](benchmark::State& st, const bench::Way& w) {
                viewChange(st, w, host, 2, [](Tf_Award* a, int) { Q_EMIT a->DBGAwards->horizontalHeader()->sectionClicked(1); });
            });
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DM = modules.empty() ? nullptr : modules.front().get();
    ways.clear();
    modules.clear();
    Services::install(nullptr);
    return 0;
}
