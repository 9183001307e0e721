// A long paged list taken to a workbook or CSV through the grid's "Export to workbook…": the users' list
// (a page of 200 held, as user administration holds it) of ROWS users, the rest read for the file.
//   export_bench load ROWS            fills the central database ExportBench_R<ROWS> once
//   export_bench export ROWS FILE     exports it to FILE (.xlsx or .csv) and prints the figures
// Each export runs in a process of its own, so its peak memory is the export's alone (the loading runs
// in another). SQLite in TAVOLIN_BENCH_DATA (default ./bench-data); MariaDB with
// TAVOLIN_BENCH_MARIADB=host:port. Goal: 100,000 rows within 3 s, the memory the same at 10,000,
// 100,000 and 300,000 rows.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <iostream>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "forms/DbGrid.h"
#include "forms/GridExport.h"
#include "platform/Services.h"

using namespace tavolin;

namespace {

class PrintedDialogs final : public Dialogs {
public:
    void message(const QString& text, Icon) override { std::cerr << text.toStdString() << std::endl; }
    Answer ask(const QString&, Buttons) override { return Answer::No; }
};

// kB of the process's memory: now (VmRSS) or at its peak (VmHWM).
long memory(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

DeploymentSettings settingsFor(int rows) {
    DeploymentSettings s;
    s.dataFolder = qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + QStringLiteral("/bench-data"));
    QDir().mkpath(s.dataFolder);
    s.centralDatabase = QStringLiteral("ExportBench_R%1").arg(rows);
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        s.engine = Engine::MariaDB;
        s.host = server.section(u':', 0, 0);
        s.port = server.section(u':', 1, 1).toInt();
        s.centralUser = s.corporateUser = QStringLiteral("root");
    }
    return s;
}

int load(int rows) {
    const DeploymentSettings settings = settingsFor(rows);
    if (!Schema::databaseExists(settings, settings.centralDatabase))
        Schema::createDatabase(settings, Database::Central, settings.centralDatabase);
    Connection c(QStringLiteral("load"), Database::Central, settings);
    c.setCreateIfMissing(true);
    Schema::ensureTables(c);
    TableObject users(QStringLiteral("QCount"), QStringLiteral("TUser_Info"), &c);
    users.open();
    if (users.recordCount() >= rows) return 0;
    const TableDef& def = *Catalogue::instance().table(Database::Central, QStringLiteral("TUser_Info"));
    for (int first = users.recordCount(); first < rows; first += 10000) {
        QList<QVariantMap> batch;
        for (int n = first; n < qMin(rows, first + 10000); ++n)
            batch << QVariantMap{{"UserIDName", QStringLiteral("USER%1").arg(n)},
                                 {"UserStatus", "True"},
                                 {"UserName", n % 7 ? QStringLiteral("Anna") : QStringLiteral("Zoë \"Ünal\", Αθήνα")},
                                 {"UserLastName", QStringLiteral("Last %1").arg(n)},
                                 {"UserHireDate", QStringLiteral("%1/%2/20%3")
                                                      .arg(n % 12 + 1, 2, 10, QLatin1Char('0'))
                                                      .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))
                                                      .arg(n % 20 + 10)},
                                 {"UserCity", QStringLiteral("Boston, MA")},
                                 {"UserHomeProperty", "BOSHX"}};
        writeRows(c, def, batch, OnConflict::Skip);
    }
    return 0;
}

int exportList(int rows, const QString& file) {
    const DeploymentSettings settings = settingsFor(rows);
    Connection c(QStringLiteral("list"), Database::Central, settings);
    TableObject users(QStringLiteral("QUsers"), QStringLiteral("TUser_Info"), &c);
    users.setPage(200);
    users.setOrder({Order::asc(QStringLiteral("ID"))});
    users.open();
    DbGrid grid;
    grid.setTable(&users, {{QStringLiteral("ID"), QStringLiteral("ID")},
                           {QStringLiteral("UserIDName"), QStringLiteral("User ID")},
                           {QStringLiteral("UserName"), QStringLiteral("Name")},
                           {QStringLiteral("UserLastName"), QStringLiteral("Last Name")},
                           {QStringLiteral("UserHireDate"), QStringLiteral("Hired")},
                           {QStringLiteral("UserCity"), QStringLiteral("City")}});
    grid.resize(800, 600);
    grid.show();
    QCoreApplication::processEvents();
    // The first page held, as the list shows it.
    const int shown = grid.model()->rowCount();
    if (shown == 0) throw std::runtime_error("the benchmark database is empty; load it first");
    const long before = memory("VmRSS:");
    const int statements = c.statementsRun();
    const double cpu = cpuMs();
    QElapsedTimer wall;
    wall.start();
    const bool ok = grid.listExport()->exportTo(file);
    const qint64 ms = wall.elapsed();
    std::cout << engineName(settings.engine).toStdString() << " rows=" << rows << " file=" << QFileInfo(file).suffix().toStdString()
              << " ok=" << ok << " wall_ms=" << ms << " cpu_ms=" << qint64(cpuMs() - cpu)
              << " statements=" << c.statementsRun() - statements << " rss_before_kB=" << before
              << " peak_kB=" << memory("VmHWM:") << " held_rows=" << users.loadedCount()
              << " bytes=" << QFileInfo(file).size() << std::endl;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    Services services;
    services.dialogs = std::make_unique<PrintedDialogs>();
    Services::install(&services);
    int result = 2;
    try {
        if (args.size() == 3 && args[1] == QLatin1String("load"))
            result = load(args[2].toInt());
        else if (args.size() == 4 && args[1] == QLatin1String("export"))
            result = exportList(args[2].toInt(), args[3]);
        else
            std::cerr << "export_bench load ROWS | export ROWS FILE" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        result = 1;
    }
    Services::install(nullptr);
    return result;
}
