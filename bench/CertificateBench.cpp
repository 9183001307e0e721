// Gift certificates at a property's scale: ten years of certificates (about 40,000, eleven a day).
// Opening the window runs the expiry pass and shows the active certificates; "All Certificates" over
// the ten years selects every one of them for the report, and the report is written as a PDF.
// The window itself is timed as users wait, from the click to the window painted, at one, three and
// ten years (databases of their own, the same active certificates in each), on SQLite, MariaDB and
// MariaDB behind the latency proxy, with its statements and round trips.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <iostream>
#include <map>

#include "BenchWindow.h"
#include "ReportTiming.h"
#include "WindowSteps.h"
#include "WindowTiming.h"
#include "data/Catalogue.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "forms/StatusPanels.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "loyalty/CertificateRules.h"
#include "loyalty/fCertificate.h"
#include "loyalty/fCertificateReports.h"
#include "app/Wiring.h"
#include "reports/HtmlReport.h"
#include "reports/ReportPreview.h"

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
int certificateCount() {
    const int n = qEnvironmentVariableIntValue("TAVOLIN_BENCH_CERTIFICATES");
    return n > 0 ? n : 40000;
}
const QString Hotel = s("CertificateBenchHotel");
// The window is timed at each of bench::yearsTimed(); ten years are the reports' database.
QString hotelOf(int years) {
    return years == 10 ? Hotel : QStringLiteral("%1%2Y").arg(Hotel).arg(years);
}

class QuietDialogs final : public Dialogs {
public:
    void message(const QString&, Icon) override {}
    Answer ask(const QString&, Buttons) override { return Answer::No; }
};

// A report shown reads its datasets' rows as the preview reads them (the columns the template prints),
// without drawing pages.
class ReadingReports final : public HtmlReportEngine {
public:
    ReadingReports() : HtmlReportEngine(QStringList{s(TAVOLIN_TEMPLATE_DIR)}) {}
    void showPreview() override {
        for (const DatasetRows& d : snapshot(false).datasets) benchmark::DoNotOptimize(d.rows.size());
    }
    bool print() override { return true; }
};

// A report shown is written as a PDF instead.
class PdfReports final : public HtmlReportEngine {
public:
    PdfReports(QStringList folders, QString file)
        : HtmlReportEngine(std::move(folders)), file_(std::move(file)) {}
    void showPreview() override { pages = writePdf(render(), file_); }
    bool print() override { return true; }
    int pages = 0;

private:
    QString file_;
};

// A report shown opens in the program's preview, which is painted, laid out and closed.
class PreviewReports final : public HtmlReportEngine {
public:
    explicit PreviewReports(bench::FirstPage& first) : HtmlReportEngine(QStringList{s(TAVOLIN_TEMPLATE_DIR)}), first_(first) {}
    void showPreview() override {
        ReportPreview preview(render());
        first_.show(preview);
        preview.close();
    }
    bool print() override { return true; }

private:
    bench::FirstPage& first_;
};

// Fills the property's database of `years` once; later runs find it loaded.
void load(const DeploymentSettings& settings, int years) {
    const QString hotel = hotelOf(years);
    const int n = certificateCount() * years / 10;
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
    QSqlQuery& q = c.run({s("SELECT COUNT(*) FROM TCertificate WHERE ID > ?"), {0}});
    q.next();
    const int have = q.value(0).toInt();
    q.finish();
    if (have >= n)
        return;
    if (have > 0)
        throw std::runtime_error("the benchmark database is partly loaded; remove it and run again");
    std::cerr << "Loading " << n << " certificates into "
              << engineName(settings.engine).toStdString() << "..." << std::endl;
    const Catalogue& catalogue = Catalogue::instance();
    c.begin();
    writeRows(c, *catalogue.table(Database::Property, s("TSysConfig")),
              {{{s("HotelName"), s("Harborview Suites Boston")}, {s("HotelCity"), s("Boston")}}},
              OnConflict::Skip);
    const char* const types[][3] = {{"Dinner for Two", "150.00", "180"},
                                    {"Complimentary Room Night", "189.00", "365"},
                                    {"Breakfast for Two", "50.00", "90"},
                                    {"Complimentary Parking", "25.00", "60"}};
    QList<QVariantMap> typeRows;
    for (const auto& t : types)
        typeRows << QVariantMap{{s("CertificateName"), s(t[0])},
                                {s("Value"), s(t[1])},
                                {s("StandardExpiration"), QString::fromUtf8(t[2]).toInt()},
                                {s("CertificateType"), s("F&B")},
                                {s("Status"), s("True")}};
    writeRows(c, *catalogue.table(Database::Property, s("TCertificate_List")), typeRows, OnConflict::Skip);
    QList<QVariantMap> rows;
    for (int i = 0; i < n; ++i) {
        const auto& t = types[i % 4];
        const QDate issued = LastDay.addDays(-span + qint64(i) * span / n);
        const QDate expires = issued.addDays(QString::fromUtf8(t[2]).toInt());
        // Ten years of history: what is past its date was redeemed, voided or expired; the rest is active.
        const QString status = expires >= LastDay ? s("Active")
                               : i % 20 == 0      ? s("Voided")
                               : i % 2 == 0       ? s("Redeemed")
                                                  : s("Expired");
        const QDate used = issued.addDays(10);
        rows << QVariantMap{
            {s("CertificateNumber"),
             certificates::certificateNumber(QString::number(1 + i % 9),
                                             QDateTime(issued, QTime(10 + i % 8, i % 60, (i * 7) % 60)))},
            {s("Status"), status},
            {s("GuestName"), QStringLiteral("GUEST%1").arg(i)},
            {s("GuestLastName"), QStringLiteral("FAMILY%1").arg(i % 997)},
            {s("GuestEmail"), QStringLiteral("guest%1@mail.test").arg(i)},
            {s("CertificateName"), s(t[0])},
            {s("Value"), s(t[1])},
            {s("Policy"), s("Not redeemable for cash.")},
            {s("ExpirationDate"), dateText(expires)},
            {s("DateIssued"), dateText(issued)},
            {s("TimeIssued"), s("10:30 AM")},
            {s("UserID"), s("1")},
            {s("UserName"), s("ADMIN")},
            {s("Emailed"), s("Yes")},
            {s("DateRedeemed"), status == QLatin1String("Redeemed") ? dateText(used) : QString()},
            {s("DateVoided"), status == QLatin1String("Voided") ? dateText(used) : QString()}};
        if (rows.size() == 2000) {
            writeRows(c, *catalogue.table(Database::Property, s("TCertificate")), rows, OnConflict::Skip);
            rows.clear();
        }
    }
    writeRows(c, *catalogue.table(Database::Property, s("TCertificate")), rows, OnConflict::Skip);
    c.commit();
}

struct Bench {
    TDM* dm;
    BenchHost* host;
};

// Other > Certificates, from the click to the window painted: the expiry pass and the active
// certificates. Closing is outside the clock.
void opening(benchmark::State& state, const bench::Way& way, BenchHost& host) {
    bench::opening(
        state, way, [&host] { return openCertificates(host); },
        [&state](QWidget* w) {
            if (DM->TCertificate->isEmpty())
                state.SkipWithError("no active certificate listed");
            bench::closeWindow(w);
        },
        bench::Warm::No);
}

// The window open and painted outside the clock; then `change(window, turn)` to the window painted
// again, turn after turn.
template <class Change>
void viewChange(benchmark::State& state, const bench::Way& way, BenchHost& host, Change change) {
    bench::viewChange(state, way, [&host] { return openCertificates(host); }, change, [&state](QWidget* w) {
        if (DM->TCertificate->isEmpty())
            state.SkipWithError("nothing listed");
        bench::closeWindow(w);
    });
}

enum class Output { Rows, Preview, Pdf };

// Reports: "All Certificates" from ten years ago to today: the rows read as the preview reads them, the
// program's preview shown, or the report written as a PDF.
void allCertificates(benchmark::State& state, Bench b, Output output, const QString& pdfFile) {
    Services& sv = services();
    auto keep = sv.reports;
    int pages = 0;
    bench::FirstPage first;
    if (output == Output::Preview)
        sv.reports = [&first] { return std::unique_ptr<ReportEngine>(new PreviewReports(first)); };
    if (output == Output::Pdf)
        sv.reports = [&pages, pdfFile] {
            struct Counting final : public ReportEngine {
                Counting(int& pages, const QString& file)
                    : engine(QStringList{s(TAVOLIN_TEMPLATE_DIR)}, file), pages_(pages) {}
                void clear() override { engine.clear(); }
                bool loadFromFile(const QString& n) override { return engine.loadFromFile(n); }
                void addDataset(const QString& n, TableObject* t) override { engine.addDataset(n, t); }
                void addRows(const QString& n, DatasetRows r) override { engine.addRows(n, std::move(r)); }
                void removeDataset(const QString& n) override { engine.removeDataset(n); }
                void setValue(const QString& n, const QString& v) override { engine.setValue(n, v); }
                void showPreview() override {
                    engine.showPreview();
                    pages_ = engine.pages;
                }
                bool print() override { return true; }
                bool exportToPdf(const QString& f) override { return engine.exportToPdf(f); }
                QSet<QString> templateNames() const override { return engine.templateNames(); }
                PdfReports engine;
                int& pages_;
            };
            return std::unique_ptr<ReportEngine>(new Counting(pages, pdfFile));
        };
    Tf_Certificate* w = openCertificates(*b.host);
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    w->SBReportsClick();
    CertificateReportsPanel* p = w->ReportsPanel;
    p->DTPFrom->setDate(LastDay.addDays(-Days));
    p->DTPTo->setDate(LastDay);
    p->ChoiceButtons.last()->setChecked(true);
    bench::PassTimes passes;
    passes.begin();
    for (auto _ : state) {
        first.click();
        p->BtnPrintClick();
        paint(w);
    }
    passes.count(state);
    if (output == Output::Pdf)
        state.counters["pages"] = pages;
    // From the click to the preview's first page painted (the read included), and to every page laid out.
    if (output == Output::Preview)
        first.count(state);
    w->close();
    dispose();
    sv.reports = keep;
}

// The same rows read bare through QtSql, as the yardstick of the selection: the report's statement on a
// connection of its own, every printed column's value taken as text.
void allCertificatesBare(benchmark::State& state, Bench b) {
    const certificates::ReportChoice& choice = certificates::reportChoices().last();
    ReadingReports engine;
    engine.loadFromFile(choice.templateName);
    const Select select =
        certificates::reportSelect(choice, LastDay.addDays(-Days), LastDay, {}, engine.templateNames());
    Connection& hotel = *b.dm->HotelConnection;
    hotel.connect();
    const SqlFragment stmt =
        select.render(hotel.dialect(), *Catalogue::instance().table(Database::Property, s("TCertificate")));
    const bool text = hotel.dialect().engine() == Engine::MariaDB;
    QString source;
    for (const QString& name : QSqlDatabase::connectionNames())
        if (name.startsWith(hotel.name() + u'#') &&
            QSqlDatabase::database(name, false).driverName() == (text ? s("QMYSQL") : s("QSQLITE")))
            source = name;
    const QString bareName = s("bare-") + source;
    QSqlDatabase db = QSqlDatabase::contains(bareName) ? QSqlDatabase::database(bareName)
                                                       : QSqlDatabase::cloneDatabase(source, bareName);
    if (!db.isOpen() && !db.open()) {
        state.SkipWithError(db.lastError().text().toStdString().c_str());
        return;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // MariaDB statements go as text, as the data module sends them; the values are plain digits.
    QString sql = stmt.sql;
    if (text)
        for (const QVariant& v : stmt.binds)
            sql.replace(sql.indexOf(u'?'), 1, u'\'' + v.toString() + u'\'');
    else
        q.prepare(sql);
    const int columns = int(readColumns(select.columns).size());
    for (auto _ : state) {
        bool done = false;
        if (text) {
            done = q.exec(sql);
        } else {
            for (int i = 0; i < stmt.binds.size(); ++i)
                q.bindValue(i, stmt.binds[i]);
            done = q.exec();
        }
        if (!done) {
            state.SkipWithError(q.lastError().text().toStdString().c_str());
            break;
        }
        QList<QStringList> rows;
        while (q.next()) {
            QStringList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << q.value(i).toString();
            rows << row;
        }
        q.finish();
        if (rows.size() != certificateCount())
            state.SkipWithError("wrong row count");
    }
}

// Prints the selection beside its bare twin.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, t] : times_) {
            const std::string bare = name + "Bare";
            if (times_.count(bare))
                std::cout << name << " / bare QtSql (CPU time): " << t / times_[bare] << "x\n";
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder =
        qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + s("/certificate-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;

    std::vector<DeploymentSettings> engines = bench::enginesOf(folder);
    for (DeploymentSettings& e : engines) {
        e.centralDatabase = s("CertificateBenchCentral");
        e.corporateDatabase = s("CertificateBenchCorp");
    }

    Services services;
    installMachineServices(services, engines.front());
    services.clock = std::make_unique<bench::FixedClock>(LastDay);
    services.network = std::make_unique<bench::Online>();
    services.dialogs = std::make_unique<QuietDialogs>();
    services.reports = [] { return std::make_unique<ReadingReports>(); };
    services.tempFolder = temp.path();
    Services::install(&services);
    for (const char* right : {"UserAccessCertificate", "UserIssueCertificate", "UserVoidCertificate",
                              "UserCreateCertificate", "UserReportsCertificate", "UserDeleteCertificate"})
        login().flags.insert(s(right), s("True"));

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
        const Bench b{dm, &host};
        const QString pdf = QDir(temp.path()).filePath(QStringLiteral("all-%1.pdf").arg(i));
        auto current = [dm](auto f) {
            return [dm, f](benchmark::State& state) {
                DM = dm;
                f(state);
            };
        };
        benchmark::RegisterBenchmark(
            (n + "/Certificates/AllCertificatesTenYears").c_str(),
            current([b, pdf](benchmark::State& st) { allCertificates(st, b, Output::Rows, pdf); }))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/Certificates/AllCertificatesTenYearsBare").c_str(),
                                     current([b](benchmark::State& st) { allCertificatesBare(st, b); }))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            (n + "/Certificates/AllCertificatesTenYearsPreview").c_str(),
            current([b, pdf](benchmark::State& st) { allCertificates(st, b, Output::Preview, pdf); }))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(
            (n + "/Certificates/AllCertificatesTenYearsToPdf").c_str(),
            current([b, pdf](benchmark::State& st) { allCertificates(st, b, Output::Pdf, pdf); }))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    // The window as users wait: each way (SQLite, MariaDB, MariaDB behind the proxy) at each of the years.
    std::vector<std::unique_ptr<bench::Way>> ways = bench::waysTo(engines);
    for (auto& wayOwned : ways) {
        bench::Way* way = wayOwned.get();
        const int iterations = way->proxy ? 4 : 10;
        for (int y : bench::yearsTimed()) {
            const std::string prefix = way->name + "/" + std::to_string(y) + "y/Certificates/";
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
            // A view chosen, and Active again, turn about.
            for (int view : {1, 2, 3})
                reg(std::string("View") + (view == 1 ? "Redeemed" : view == 2 ? "Voided" : "Expired"),
                    [&host, view](benchmark::State& st, const bench::Way& w) {
                        viewChange(st, w, host, [view](Tf_Certificate* c, int turn) {
                            c->StatusGroup->button(turn % 2 ? 0 : view)->click();
                        });
                    });
            // A search by last name (some forty certificates at ten years), and Active again.
            reg("SearchLastName", [&host](benchmark::State& st, const bench::Way& w) {
                viewChange(st, w, host, [](Tf_Certificate* c, int turn) {
                    if (turn % 2) {
                        c->StatusGroup->button(0)->click();
                        return;
                    }
                    c->CBSearch->setCurrentIndex(2);
                    c->ECertificateNumber->setText(s("FAMILY12"));
                    c->BtnSearch->click();
                });
            });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    DM = modules.empty() ? nullptr : modules.front().get();
    ways.clear();
    modules.clear();
    Services::install(nullptr);
    return 0;
}
