// What users wait for: each command timed from the click to its window painted (offscreen), on SQLite,
// on MariaDB over loopback and on MariaDB behind a latency proxy (2 ms and 20 ms round trip), beside
// the same reads and writes done bare through QtSql with a plain QTableView painted. Every figure
// carries its ratio to the bare reference and the statements and round trips of one command.
//
// Scale: TAVOLIN_BENCH_PROPERTIES (default 1,000) properties with TAVOLIN_BENCH_DAYS (default 3,650)
// days of daily rows; each scale has databases of its own, loaded once and reused.
#include <functional>
#include <optional>
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHash>
#include <QLineSeries>
#include <QValueAxis>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <future>
#include <sodium.h>
#include <iostream>

#include "BenchWindow.h"
#include "PlainTwin.h"
#include "LatencyProxy.h"
#include "admin/DemoData.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "cashier/fCashier.h"
#include "cashier/fCashierHistory.h"
#include "data/DataModule.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "data/Texts.h"
#include "forms/StatusPanels.h"
#include "forms/WindowPlaces.h"
#include "platform/WindowPlaceStore.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "app/Wiring.h"
#include "reports/ReportEngine.h"
#include "revenue/RevenueFigures.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Update.h"
#include "revenue/fRevenue_Trend.h"

using namespace tavolin;
using bench::dispose;
using bench::LatencyProxy;
using bench::paint;
using bench::PlainTwin;
using bench::serverOf;

namespace {

const QDate LastDay(2026, 12, 11);
const QString Company = QStringLiteral("QHG");
const QString Home = QStringLiteral("H0001");
const QString Admin = QStringLiteral("ADMIN");
const QString Password = QStringLiteral("SECRET");
// Rows of other banks in TBankMisc and in TPaidPetty of the busy property.
constexpr int OtherBankRows = 100000;
// Closes a day in the bank history.
constexpr int ClosesPerDay = 3;

int envInt(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}
int properties() {
    return envInt("TAVOLIN_BENCH_PROPERTIES", 1000);
}
int days() {
    return envInt("TAVOLIN_BENCH_DAYS", 3650);
}
// Whether a reference shows its reads in the program's window written plainly (PlainTwin), where the
// program's window shows more than its tables; TAVOLIN_BENCH_BARE_TABLES set: in plain tables alone, as the
// figures taken before 13 December 2026 (night) did.
bool plainTwins() {
    static const bool tablesAlone = qEnvironmentVariableIsSet("TAVOLIN_BENCH_BARE_TABLES");
    return !tablesAlone;
}
// Repetitions of each benchmark; each reports its own figures and ratio, then their median.
int repetitions() {
    return envInt("TAVOLIN_BENCH_REPETITIONS", 3);
}

QString hotelId(int i) {
    return QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString s(const char* text) {
    return QString::fromLatin1(text);
}

class BenchClock final : public Clock {
public:
    QDateTime now() const override { return now_; }
    QDateTime now_{LastDay, QTime(9, 0)};
};
class Online final : public Network {
public:
    bool isConnected() const override { return true; }
};
// Messages are not what is measured: they are dropped, and questions answered No.
class QuietDialogs final : public Dialogs {
public:
    void message(const QString&, Icon) override {}
    Answer ask(const QString&, Buttons) override { return Answer::No; }
};
class Silence final : public SoundPlayer {
public:
    void play(const QString&) override {}
};
// A report shown reads its datasets, as the preview would, without drawing pages.
class ReadingReports final : public ReportEngine {
public:
    void clear() override { tables_.clear(); }
    bool loadFromFile(const QString&) override { return true; }
    void addDataset(const QString& name, TableObject* table) override { tables_.insert(name, table); }
    void removeDataset(const QString& name) override { tables_.remove(name); }
    void setValue(const QString&, const QString&) override {}
    void showPreview() override {
        for (TableObject* t : std::as_const(tables_)) {
            if (!t->active())
                continue;
            for (int r = 0; r < t->recordCount(); ++r)
                for (int c = 0; c < int(t->table()->columns.size()); ++c)
                    benchmark::DoNotOptimize(t->valueAt(r, c));
        }
    }
    bool print() override { return true; }
    bool exportToPdf(const QString&) override { return true; }

private:
    QHash<QString, TableObject*> tables_;
};

// The main window as far as modules see it, on the home property.
class HomeHost : public bench::BenchHost {
public:
    HomeHost() : BenchHost(Admin) { status.setPanel(7, Home); }
};

// ---- loading -------------------------------------------------------------------------------------------

struct Names {
    QString central, corporate, hotel, busyHotel;
};
Names names() {
    const QString scale = QStringLiteral("_P%1_D%2").arg(properties()).arg(days());
    return {QStringLiteral("WaitCentral") + scale, QStringLiteral("WaitCorp") + scale,
            QStringLiteral("WaitHotel") + scale, QStringLiteral("WaitHotelBusy") + scale};
}

void run(Connection& c, const QString& sql, const QVariantList& binds = {}) {
    c.run({sql, binds}).finish();
}

void begin(Connection& c) {
    c.execute(c.engine() == Engine::SQLite ? s("BEGIN") : s("START TRANSACTION"));
}

// A value written into the statement's text. The loading writes millions of rows: binding 7,000
// values a statement one QVariant at a time cost more than the engines' own work.
void appendLiteral(QString& sql, Engine engine, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sql += QLatin1String("NULL");
        return;
    }
    switch (v.metaType().id()) {
        case QMetaType::QByteArray:
            sql += QLatin1String("X'") + QLatin1String(v.toByteArray().toHex()) + QLatin1Char('\'');
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            sql += QString::number(v.toLongLong());
            return;
        case QMetaType::Bool:
            sql += v.toBool() ? QLatin1Char('1') : QLatin1Char('0');
            return;
        case QMetaType::Double:
            sql += QString::number(v.toDouble(), 'g', 17);
            return;
        default: {
            QString text = v.toString();
            text.replace(QLatin1Char('\''), QLatin1String("''"));
            if (engine == Engine::MariaDB)
                text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            sql += QLatin1Char('\'') + text + QLatin1Char('\'');
        }
    }
}

// One table's columns (all but ID) and each row's values as literals, in the columns' order. Touches no
// connection, so a worker can build the next statements while the engine runs these.
struct Literals {
    QString head;  // INSERT INTO table (columns) VALUES
    std::vector<std::vector<QString>> rows;
};

Literals literals(Engine engine, Database kind, const QString& table, const QList<QVariantMap>& rows) {
    const TableDef& def = *Catalogue::instance().table(kind, table);
    const Dialect& d = Dialect::of(engine);
    QStringList quoted;
    QHash<QString, int> at;
    std::vector<ColumnType> types;
    for (size_t i = 1; i < def.columns.size(); ++i) {
        at.insert(def.columns[i].name, int(types.size()));
        types.push_back(def.columns[i].type);
        quoted << d.quote(def.columns[i].name);
    }
    Literals out{QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(d.quote(def.name), quoted.join(u',')), {}};
    out.rows.reserve(size_t(rows.size()));
    for (const QVariantMap& row : rows) {
        std::vector<QVariant> values(types.size());
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const auto col = at.constFind(it.key());
            if (col == at.cend())
                continue;  // a value the table has no column for, as the bound loading ignored it
            QVariant v = it.value();
            if (v.isValid() && types[*col] == ColumnType::Text)
                v = v.toString();
            values[*col] = v.isValid() ? d.toStored(types[*col], v) : QVariant();
        }
        std::vector<QString> texts(values.size());
        for (size_t c = 0; c < values.size(); ++c) appendLiteral(texts[c], engine, values[c]);
        out.rows.push_back(std::move(texts));
    }
    return out;
}

// Statements of `batch` rows each.
QStringList statementsOf(const Literals& l, int batch) {
    QStringList statements;
    QString sql;
    int n = 0;
    for (const auto& row : l.rows) {
        sql += n == 0 ? l.head : QStringLiteral(",");
        sql += QLatin1Char('(') + QStringList(row.begin(), row.end()).join(u',') + QLatin1Char(')');
        if (++n == batch) {
            statements << sql;
            sql.clear();
            n = 0;
        }
    }
    if (n)
        statements << sql;
    return statements;
}

// Many rows in one statement per batch; only the loading does this.
void insertRows(Connection& c, const QString& table, const QList<QVariantMap>& rows, int batch = 500) {
    for (const QString& sql : statementsOf(literals(c.engine(), c.kind(), table, rows), batch))
        c.execute(sql);
}

QVariantMap cashierClose(int i, const QDate& day) {
    const int bank = i % 3 + 1;
    const Money total = Money::fromUnits(150000 + 10000 * (i % 7));
    return {{s("Date"), dateText(day)},
            {s("Time"), timeText(QTime(7 + 8 * (i % 3), 15))},
            {s("UserID"), s("1")},
            {s("UserName"), Admin},
            {s("BankID"), QString::number(bank)},
            {s("BankName"), QStringLiteral("Bank %1").arg(bank)},
            {s("BankSetAmount"), QVariant::fromValue(Money::fromUnits(1500000))},
            {s("SystemDrop"), QVariant::fromValue(total)},
            {s("TotalBank"), QVariant::fromValue(total)},
            {s("OverShort"), QVariant::fromValue(Money())},
            {s("Remarks"), QStringLiteral("Close %1").arg(i)},
            {s("PettyCashClosedID"), QStringLiteral("K%1").arg(i)}};
}

QVariantMap miscItem(int bank, int i) {
    return {{s("BankID"), QString::number(bank)},
            {s("Description"), QStringLiteral("Roll of quarters %1").arg(i % 9)},
            {s("UnitValue"), QVariant::fromValue(Money::fromUnits(100000))},
            {s("Amount"), s("1")},
            {s("Total"), QVariant::fromValue(Money::fromUnits(100000))},
            {s("AddDate"), dateText(LastDay.addDays(-(i % 300)))},
            {s("AddTime"), s("09:00 AM")},
            {s("UserID"), s("1")},
            {s("UserName"), Admin}};
}

QVariantMap pettyReceipt(int bank, int i) {
    return {{s("BankID"), QString::number(bank)},
            {s("BankName"), QStringLiteral("Bank %1").arg(bank)},
            {s("ItemType"), i % 2 ? s("PETTY CASH") : s("DUE BACK")},
            {s("Amount"), QString::number(5 + i % 40)},
            {s("Description"), QStringLiteral("Receipt %1").arg(i)},
            {s("Department"), s("Front Desk")},
            {s("Employee"), s("Clerk")},
            {s("AddDate"), dateText(LastDay.addDays(-(i % 300)))},
            {s("AddTime"), s("10:30 AM")},
            {s("AddUserID"), s("1")},
            {s("AddUserName"), Admin},
            {s("Status"), s("Active")},
            {s("ControlNum"), QString::number(i)}};
}

void loadHotel(const DeploymentSettings& settings, const QString& name, bool busy) {
    Connection c(s("load-hotel"), Database::Property, settings);
    c.setDatabase(name);
    begin(c);
    insertRows(c, s("TSysConfig"), {{{s("HotelName"), s("Hotel 1")}, {s("HotelPropertyID"), Home}}});
    QList<QVariantMap> banks;
    for (int b = 1; b <= 3; ++b)
        banks << QVariantMap{{s("BankName"), QStringLiteral("Bank %1").arg(b)},
                             {s("Department"), s("Front Desk")},
                             {s("SetAmount"), QVariant::fromValue(Money::fromUnits(1500000))}};
    insertRows(c, s("TBankID"), banks);
    QList<QVariantMap> misc, petty;
    for (int i = 0; i < 5; ++i) {
        misc << miscItem(1, i);
        petty << pettyReceipt(1, i);
    }
    insertRows(c, s("TBankMisc"), misc);
    insertRows(c, s("TPaidPetty"), petty);
    c.execute(s("COMMIT"));
    QList<QVariantMap> closes;
    for (int d = days() - 1; d >= 0; --d)
        for (int k = 0; k < ClosesPerDay; ++k)
            closes << cashierClose(int(closes.size()), LastDay.addDays(-d));
    for (qsizetype at = 0; at < closes.size(); at += 10000) {
        begin(c);
        insertRows(c, s("TCashier"), closes.mid(at, 10000));
        c.execute(s("COMMIT"));
    }
    if (!busy)
        return;
    for (int chunk = 0; chunk < OtherBankRows; chunk += 10000) {
        misc.clear();
        petty.clear();
        for (int i = chunk; i < chunk + 10000; ++i) {
            misc << miscItem(2 + i % 2, i);
            petty << pettyReceipt(2 + i % 2, i);
        }
        begin(c);
        insertRows(c, s("TBankMisc"), misc);
        insertRows(c, s("TPaidPetty"), petty);
        c.execute(s("COMMIT"));
    }
}


// The indexes of `tables` other than their keys, dropped before a long load; Schema::ensureTables makes
// them again afterwards, from the rows as they are (a sorted build instead of one insert per row).
void dropSecondaryIndexes(Connection& c, const QStringList& tables) {
    for (const QString& table : tables) {
        QStringList names;
        {
            QSqlQuery& q = c.engine() == Engine::SQLite
                               ? c.run({s("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND "
                                          "sql IS NOT NULL"),
                                        {table}})
                               : c.run({s("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE "
                                          "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND INDEX_NAME <> 'PRIMARY'"),
                                        {table}});
            while (q.next())
                names << (q.value(0).metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(q.value(0).toByteArray())
                                                                              : q.value(0).toString());
            q.finish();
        }
        const Dialect& d = c.dialect();
        for (const QString& name : names)
            c.execute(c.engine() == Engine::SQLite ? s("DROP INDEX ") + d.quote(name)
                                                   : s("DROP INDEX ") + d.quote(name) + s(" ON ") + d.quote(table));
    }
}

// While it lives, the server writes its log to the disk about once a second instead of at every
// commit: the load's millions of rows are not what is measured, and a crash while loading leaves
// databases the next run refuses as partly loaded anyway. Its end puts the server's setting back.
class LoadingCommits {
public:
    explicit LoadingCommits(Connection& c) : c_(c) {
        QSqlQuery& q = c.run({s("SELECT @@GLOBAL.innodb_flush_log_at_trx_commit"), {}});
        was_ = q.next() ? q.value(0).toInt() : 1;
        q.finish();
        c.execute(s("SET GLOBAL innodb_flush_log_at_trx_commit = 0"));
    }
    ~LoadingCommits() {
        try {
            c_.execute(s("SET GLOBAL innodb_flush_log_at_trx_commit = ") + QString::number(was_));
        } catch (const std::exception& e) {
            std::cerr << "the server's commits could not be made durable again: " << e.what() << std::endl;
            std::abort();  // nothing may be measured on a server that does not commit durably
        }
    }
    LoadingCommits(const LoadingCommits&) = delete;
    LoadingCommits& operator=(const LoadingCommits&) = delete;

private:
    Connection& c_;
    int was_ = 1;
};

// Fills the databases of one engine once; the user row, written last, marks them loaded.
void load(const DeploymentSettings& settings) {
    const Names n = names();
    for (const auto& [kind, name] :
         {std::pair(Database::Central, n.central), std::pair(Database::Corporate, n.corporate),
          std::pair(Database::Property, n.hotel), std::pair(Database::Property, n.busyHotel)}) {
        if (!Schema::databaseExists(settings, name))
            Schema::createDatabase(settings, kind, name);
        Connection c(s("load"), kind, settings);
        c.setDatabase(name);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    }
    Connection central(s("central"), Database::Central, settings);
    Connection corporate(s("corporate"), Database::Corporate, settings);
    {
        QSqlQuery& q = central.run({s("SELECT COUNT(*) FROM TUser_Info WHERE UserIDName = ?"), {Admin}});
        q.next();
        const bool loaded = q.value(0).toInt() > 0;
        q.finish();
        if (loaded)
            return;
        QSqlQuery& rows = central.run({s("SELECT COUNT(*) FROM TLicenses WHERE HotelID <> ?"), {s("x")}});
        rows.next();
        const bool partly = rows.value(0).toInt() > 0;
        rows.finish();
        if (partly)
            throw std::runtime_error("the benchmark databases are partly loaded; remove them and run again");
    }
    std::cerr << "Loading " << properties() << " properties x " << days() << " days into "
              << engineName(settings.engine).toStdString() << "..." << std::endl;
    QElapsedTimer timer;
    timer.start();

    // Every property has its picture (50 KB) and its snapshot (5 KB), as the company's do.
    const QByteArray picture(50 * 1024, 'p');
    const QByteArray snapshot(5 * 1024, 's');
    QList<QVariantMap> licenses;
    for (int p = 1; p <= properties(); ++p)
        licenses << QVariantMap{{s("HotelID"), hotelId(p)},
                                {s("HotelName"), QStringLiteral("Hotel %1").arg(p)},
                                {s("Status"), s("Active")},
                                {s("HotelEntry"), s("YES")},
                                {s("ManagementCompanyID"), Company},
                                {s("HotelRooms"), QString::number(80 + (p * 37) % 420)},
                                {s("HotelAddress1"), QStringLiteral("%1 Main Street").arg(p)},
                                {s("HotelPhone"), QStringLiteral("555-%1").arg(p, 4, 10, QLatin1Char('0'))},
                                {s("Region"), QStringLiteral("Region %1").arg(p % 12)},
                                {s("ExpediaID"), QString::number(1000000 + p)},
                                {s("HotelPic"), picture},
                                {s("HotelPicSnapshot"), snapshot},
                                {s("Threshold"), s("90")},
                                {s("ServerIP"), serverOf(settings)},
                                {s("ServerUserName"), settings.centralUser},
                                {s("ServerPassword"), settings.centralPassword},
                                {s("ServerDatabase"), n.hotel}};
    begin(central);
    insertRows(central, s("TLicenses"), licenses, 20);
    insertRows(central, s("TVersion"),
               {{{s("LatestVersion"), QLatin1String(ProgramVersion)}, {s("MandatoryUpgrade"), s("No")}}});
    insertRows(central, s("TSystemDefaultEmail"),
               {{{s("AccountDescription"), s("Tavolin")}, {s("Host"), s("127.0.0.1")}, {s("Port"), 25}}});
    central.execute(s("COMMIT"));

    // The daily tables go in without their secondary indexes, which are built afterwards from the sorted
    // rows (an index kept up row by row over ten years outgrew the server's buffer pool: the load did not
    // end within the hour), and on the server without waiting for the disk at each commit; the server is
    // durable again before anything is measured.
    const QStringList dailyTables{s("TRealRevenue"), s("TProperty_Revenue")};
    dropSecondaryIndexes(corporate, dailyTables);
    std::optional<LoadingCommits> fastCommits;
    if (settings.engine == Engine::MariaDB)
        fastCommits.emplace(corporate);

    // The daily tables. Making a row's figures costs more than the engines' insert, so the latest year
    // is made row by row and earlier years repeat its figures under their own dates (the date columns
    // rewritten): the same rows, columns and sizes per day, made in minutes instead of an hour.
    // A block of days at a time, a worker building the next block's statements while the engine
    // inserts this one's; one transaction per hundred days.
    const QDateTime now(LastDay, QTime(10, 0));
    const Engine engine = settings.engine;
    const int count = properties();
    const int period = std::min(days(), 365);
    constexpr int BlockDays = 10;
    for (const char* name : {"TRealRevenue", "TProperty_Revenue"}) {
        const QString table = s(name);
        const bool daily = table == QLatin1String("TRealRevenue");
        QList<QVariantMap> year;
        for (int day = 0; day < period; ++day) {
            const QDate date = LastDay.addDays(-day);
            for (int p = 1; p <= count; ++p) {
                const admin::PropertyFacts facts{hotelId(p), QStringLiteral("Hotel %1").arg(p),
                                                 80 + (p * 37) % 420, p};
                year << (daily ? admin::dailyStatisticsRow(facts, date, now)
                               : admin::propertyRevenueRow(facts, date));
            }
        }
        const Literals made = literals(engine, Database::Corporate, table, year);
        year.clear();
        auto dateLiteral = [engine](int day) {
            QString text;
            appendLiteral(text, engine, dateText(LastDay.addDays(-day)));
            return text;
        };
        // Days before LastDay: from `first` down to `first - BlockDays + 1` (not below 0).
        auto build = [&, table](int first) {
            Literals block{made.head, {}};
            for (int day = first; day > first - BlockDays && day >= 0; --day) {
                const int like = day % period;
                const QString from = dateLiteral(like), to = dateLiteral(day);
                for (int p = 0; p < count; ++p) {
                    std::vector<QString> row = made.rows[size_t(like) * size_t(count) + size_t(p)];
                    if (day != like)
                        for (QString& v : row)
                            if (v == from)
                                v = to;
                    block.rows.push_back(std::move(row));
                }
            }
            // Larger statements on a server: fewer exchanges and commits of the engine's log per row.
            return statementsOf(block, engine == Engine::MariaDB ? 2000 : 500);
        };
        std::future<QStringList> next = std::async(std::launch::async, build, days() - 1);
        int inTransaction = 0;
        for (int first = days() - 1; first >= 0; first -= BlockDays) {
            const QStringList statements = next.get();
            if (first - BlockDays >= 0)
                next = std::async(std::launch::async, build, first - BlockDays);
            if (inTransaction == 0)
                begin(corporate);
            for (const QString& sql : statements) corporate.execute(sql);
            inTransaction += BlockDays;
            if (inTransaction >= 100 || first - BlockDays < 0) {
                corporate.execute(s("COMMIT"));
                inTransaction = 0;
            }
        }
    }
    fastCommits.reset();
    std::cerr << "Rows written in " << timer.elapsed() / 1000 << " s; building their indexes..." << std::endl;
    Schema::ensureTables(corporate);
    QList<QVariantMap> tasks;
    for (int i = 0; i < 40; ++i)
        tasks << QVariantMap{{s("IDCODE"), QStringLiteral("T%1").arg(i)},
                             {s("PropertyID"), Home},
                             {s("Status"), i % 4 ? s("Open") : s("Closed")},
                             {s("Level"), s("Normal")},
                             {s("Department"), s("Front Desk")},
                             {s("DueDate"), dateText(LastDay.addDays(i % 9))},
                             {s("AssignedToUserID"), s("1")},
                             {s("AssignedToUserName"), Admin},
                             {s("UserID"), s("1")},
                             {s("UserIDName"), Admin},
                             {s("DateInsert"), dateText(LastDay)},
                             {s("Description"), QStringLiteral("Task %1").arg(i)}};
    insertRows(corporate, s("TTasks"), tasks);

    loadHotel(settings, n.hotel, false);
    loadHotel(settings, n.busyHotel, true);

    // The user last: it marks the databases loaded.
    QVariantMap access{{s("UserID"), s("1")}, {s("UserIDName"), Admin}};
    for (const ColumnDef& c : Catalogue::instance().table(Database::Central, s("TUser_Access"))->columns)
        if (c.name.startsWith(QLatin1String("UserAccess")) || c.name.startsWith(QLatin1String("UseAccess")))
            access.insert(c.name, s("True"));
    begin(central);
    insertRows(central, s("TUser_Access"), {access});
    insertRows(central, s("TUser_Properties"), {{{s("UserID"), s("1")}, {s("User_Property"), Home}}});
    insertRows(central, s("TUser_Info"),
               {{{s("UserIDName"), Admin},
                 {s("UserPassword"), Password},
                 {s("UserStatus"), s("True")},
                 {s("UserReqChangePassword"), s("False")},
                 {s("UserName"), s("Alice")},
                 {s("UserLastName"), s("Admin")},
                 {s("UserHomeProperty"), Home},
                 {s("UserManagementCompanyID"), Company}}});
    central.execute(s("COMMIT"));
    std::cerr << "Loaded in " << timer.elapsed() / 1000 << " s" << std::endl;
}

// Days after the history are created by the benchmarks and removed again.
void removeCreatedDays(const DeploymentSettings& settings, int created) {
    Connection c(s("cleanup"), Database::Corporate, settings);
    c.setDatabase(names().corporate);
    for (int d = 1; d <= created; ++d) {
        const QString day = dateText(LastDay.addDays(d));
        run(c, s("DELETE FROM TRealRevenue WHERE BusinessDate = ?"), {day});
        run(c, s("DELETE FROM TRealRevenue_RateChange WHERE BusinessDate = ?"), {day});
    }
}

// ---- one engine, reached directly or through the proxy ---------------------------------------------------

struct Net {
    std::string name;
    DeploymentSettings settings;
    LatencyProxy* proxy = nullptr;
    int iterations = 1;
    std::unique_ptr<TDM> dm;
    int* createdDays = nullptr;  // shared by every way to one engine
    QDate laterDay;              // the day the program's first openings last created

    Engine engine() const { return settings.engine; }
    long long roundTrips() const { return proxy ? proxy->roundTrips() : 0; }
    long long statements() const {
        TDM* d = DM;
        return d ? d->HotelConnection->statementsRun() + d->TavolinConnection->statementsRun() +
                       d->RealConnection->statementsRun()
                 : 0;
    }
    void pointHotel(TDM& d, const QString& database) const {
        d.pointHotelConnection(serverOf(settings), settings.centralUser, settings.centralPassword, database);
    }
};

int connectionSerial = 0;

// A plain QtSql connection to one database of the engine, opened now.
QSqlDatabase bareConnection(const Net& net, const QString& database) {
    const QString name = QStringLiteral("bare-%1").arg(++connectionSerial);
    QSqlDatabase db;
    if (net.engine() == Engine::SQLite) {
        db = QSqlDatabase::addDatabase(s("QSQLITE"), name);
        db.setDatabaseName(QDir(net.settings.dataFolder).filePath(database + s(".sqlite")));
    } else {
        db = QSqlDatabase::addDatabase(s("QMYSQL"), name);
        db.setHostName(net.settings.host);
        db.setPort(net.settings.port);
        db.setUserName(net.settings.centralUser);
        db.setPassword(net.settings.centralPassword);
        db.setDatabaseName(database);
    }
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    return db;
}
void dropConnection(QSqlDatabase& db) {
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

// The rows of a bare query, shown by a plain QTableView.
class RowsModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return int(rows_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return int(heads_.size()); }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role == Qt::DisplayRole)
            return rows_[i.row()][i.column()];
        if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && i.row() < colours_.size()) {
            const QColor& c = role == Qt::BackgroundRole ? colours_[i.row()].first : colours_[i.row()].second;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return {};
    }
    // Rows coloured as the program's grid colours them (background, text), worked out as they are read.
    std::function<std::pair<QColor, QColor>(const QSqlQuery&)> colouring;
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        return role == Qt::DisplayRole && o == Qt::Horizontal ? QVariant(heads_[section]) : QVariant();
    }
    // Reads every column of every row, as the program does; shows `shown` (all when empty), as the
    // program's grid shows only some.
    void fill(QSqlQuery& q, const QStringList& shown = {}) {
        beginResetModel();
        rows_.clear();
        heads_.clear();
        colours_.clear();
        const QSqlRecord r = q.record();
        QList<int> at;
        for (int c = 0; c < r.count(); ++c)
            if (shown.isEmpty() || shown.contains(r.fieldName(c))) {
                heads_ << r.fieldName(c);
                at << c;
            }
        while (q.next()) {
            QVariantList row;
            row.reserve(heads_.size());
            for (int c = 0; c < r.count(); ++c) {
                const QVariant v = q.value(c);
                if (at.contains(c))
                    row << v;
            }
            rows_ << row;
            if (colouring)
                colours_ << colouring(q);
        }
        q.finish();
        endResetModel();
    }
    // A stored figure shown in the row of the given key, as a plain model's setData() shows it.
    void setCell(const QVariant& id, const QString& column, const QVariant& value) {
        const qsizetype key = heads_.indexOf(QStringLiteral("ID"));
        const qsizetype at = heads_.indexOf(column);
        if (key < 0 || at < 0) return;
        for (int r = 0; r < rows_.size(); ++r)
            if (rows_[r][key] == id) {
                rows_[r][at] = value;
                Q_EMIT dataChanged(index(r, int(at)), index(r, int(at)));
            }
    }

private:
    QStringList heads_;
    QList<QVariantList> rows_;
    QList<std::pair<QColor, QColor>> colours_;
};

// The bare side of a command: its statements counted, its view a plain table. Statements go as a plain
// program sends them: as text with their values written in on MariaDB (one round trip; a prepared
// statement costs the driver two), prepared and bound on SQLite, where nothing crosses a link.
struct Bare {
    long long statements = 0;
    QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool done = false;
        if (db.driverName() == QLatin1String("QMYSQL")) {
            done = q.exec(withValues(sql, binds));
        } else {
            if (!q.prepare(sql))
                throw std::runtime_error(q.lastError().text().toStdString());
            for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds[i]);
            done = q.exec();
        }
        if (!done)
            throw std::runtime_error(q.lastError().text().toStdString());
        ++statements;
        return q;
    }
    // The statement with each ? replaced by its value (the references' statements hold no ? in texts).
    static QString withValues(const QString& sql, const QVariantList& binds) {
        QString out;
        out.reserve(sql.size() + 16 * binds.size());
        qsizetype next = 0;
        for (const QChar c : sql) {
            if (c == u'?' && next < binds.size())
                appendLiteral(out, Engine::MariaDB, binds[next++]);
            else
                out += c;
        }
        return out;
    }
    void transaction(QSqlDatabase& db) {
        db.transaction();
        ++statements;
    }
    void commit(QSqlDatabase& db) {
        db.commit();
        ++statements;
    }
};

// The reference's window: the program's window written plainly with the table named `grid` in it, or,
// without a twin, a window of the table alone.
struct TableWindow {
    RowsModel model;
    std::unique_ptr<QWidget> window;
    QTableView* view = nullptr;
    explicit TableWindow(const PlainTwin* twin = nullptr, const QString& grid = {}, QList<QWidget*>* made = nullptr) {
        if (twin) {
            QHash<QString, QTableView*> tables;
            window = twin->build(&tables, made);
            view = tables.value(grid);
        }
        if (!view) {
            window = std::make_unique<QWidget>();
            window->resize(1400, 720);
            auto* layout = new QVBoxLayout(window.get());
            view = new QTableView;
            layout->addWidget(view);
        }
        view->setModel(&model);
        window->show();
    }
};

// The shape of a program's window (see PlainTwin), taken from it opened once, when references use it.
template <class Open>
std::unique_ptr<PlainTwin> twinOf(Open open) {
    if (!plainTwins())
        return nullptr;
    QWidget* w = open();
    if (!w)
        return nullptr;
    paint(w);
    auto twin = std::make_unique<PlainTwin>(w);
    w->close();
    dispose();
    return twin;
}

QString gridOrder(Engine e) {
    return e == Engine::SQLite ? s(" ORDER BY CAST(TodayOcc AS REAL) DESC")
                               : s(" ORDER BY TodayOcc + 0 DESC");
}

// The CPU time of the calling thread, in seconds: the window's own work, without the server's or the
// proxy's, and steadier than the wall time on a machine others are building on.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times the program's command and its bare twin, iteration by iteration, and reports both.
class Pair {
public:
    // `ownDataModule`: the command makes its own data module (login), whose statements are given by
    // takeStatements.
    Pair(benchmark::State& state, Net& net, bool ownDataModule = false)
        : state_(state), net_(net), statementsTaken_(ownDataModule) {}
    // Runs the program's command, counting the statements of DM.
    template <class F>
    void program(F&& command) {
        const long long rt = net_.roundTrips();
        const long long st = net_.statements();
        QElapsedTimer t;
        const double cpu = threadSeconds();
        t.start();
        command();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        programCpu_ += threadSeconds() - cpu;
        program_ += seconds;
        roundTrips_ += net_.roundTrips() - rt;
        if (!statementsTaken_)
            statements_ += net_.statements() - st;
        state_.SetIterationTime(seconds);
    }
    // For commands that replace the data module (login): its statements, read before it goes.
    void takeStatements(long long n) { statements_ += n; }
    template <class F>
    void reference(F&& command) {
        Bare bare;
        const long long rt = net_.roundTrips();
        QElapsedTimer t;
        const double cpu = threadSeconds();
        t.start();
        command(bare);
        reference_ += double(t.nsecsElapsed()) / 1e9;
        referenceCpu_ += threadSeconds() - cpu;
        refRoundTrips_ += net_.roundTrips() - rt;
        refStatements_ += bare.statements;
    }
    ~Pair() {
        using C = benchmark::Counter;
        auto& c = state_.counters;
        c["ref_ms"] = C(reference_ * 1000, C::kAvgIterations);
        c["ratio"] = reference_ > 0 ? program_ / reference_ : 0;
        c["cpu_ratio"] = referenceCpu_ > 0 ? programCpu_ / referenceCpu_ : 0;
        c["cpu_ms"] = C(programCpu_ * 1000, C::kAvgIterations);
        c["ref_cpu_ms"] = C(referenceCpu_ * 1000, C::kAvgIterations);
        c["stmts"] = C(double(statements_), C::kAvgIterations);
        c["ref_stmts"] = C(double(refStatements_), C::kAvgIterations);
        if (net_.proxy) {
            c["rtrips"] = C(double(roundTrips_), C::kAvgIterations);
            c["ref_rtrips"] = C(double(refRoundTrips_), C::kAvgIterations);
        }
    }

private:
    benchmark::State& state_;
    Net& net_;
    double program_ = 0;
    double reference_ = 0;
    double programCpu_ = 0;
    double referenceCpu_ = 0;
    long long statements_ = 0, roundTrips_ = 0, refStatements_ = 0, refRoundTrips_ = 0;
    bool statementsTaken_;
};

BenchClock* clock_ = nullptr;
HomeHost* host_ = nullptr;

void prepare(Net& net) {
    DM = net.dm.get();
    setMainStatus(&host_->status);
    login().UserManagementCompanyID = Company;
    login().UserIDName = Admin;
}

// ---- the commands ---------------------------------------------------------------------------------------

// The columns the dashboard's grid reads (its key, what it shows and what its commands use), never the
// pictures: reading SELECT * here made the reference fetch 55 KB a row the program does not, so it ran
// slower than the program it is the yardstick for.
const QStringList& gridColumns() {
    static const QStringList columns{
        s("ID"),
        s("DateUpdate"),
        s("TimeUpdate"),
        s("UpdatedByID"),
        s("UpdatedByUserID"),
        s("HotelCode"),
        s("HotelName"),
        s("HotelTel"),
        s("HotelRooms"),
        s("TodaySold"),
        s("TodayOOO"),
        s("TodayAvailable"),
        s("PickUp"),
        s("TodayArr"),
        s("TodayAward"),
        s("TodayNGTD"),
        s("TodayOcc"),
        s("TodayRate"),
        s("TodayCompSetRate"),
        s("TodayMLOS"),
        s("TodayWalkRate"),
        s("Overbook"),
        s("BusinessDate"),
        s("TodayFirstUpdate"),
        s("TodayFirstSold"),
    };
    return columns;
}

void bareGrid(Bare& bare, QSqlDatabase& db, Engine e, const QDate& day, TableWindow& w) {
    // The rows in the dashboard's colours, as a plain program showing them would colour its cells.
    if (!w.model.colouring)
        w.model.colouring = [](const QSqlQuery& q) {
            const revenue::DashboardColours c =
                revenue::dashboardRowColours(q.value(16).toString(), q.value(11).toString());
            return std::pair(c.background, c.text);
        };
    QSqlQuery q = bare.run(db,
                           s("SELECT ") + gridColumns().join(u',') +
                               s(" FROM TRealRevenue WHERE BusinessDate = ?") + gridOrder(e),
                           {dateText(day)});
    w.model.fill(q);
    paint(w.window.get());
}

// A day's rows written as a plain program would write the program's rows: the licences read (on MariaDB,
// where the central database is on the corporate server, with today's stored rates in the same statement
// and without their pictures, which the server copies after the paint; on SQLite with their pictures,
// and the rates apart), then every property's row in statements of as many rows as the program puts in
// one (a statement's worth of values on SQLite, 2 MB of text at most), in a transaction when they take
// more than one.
void bareDayRows(Bare& bare, const Net& net, QSqlDatabase& central, QSqlDatabase& corp, const QDate& day) {
    const bool maria = net.engine() == Engine::MariaDB;
    const Dialect& dialect = Dialect::of(net.engine());
    const TableDef& def = *Catalogue::instance().table(Database::Corporate, s("TRealRevenue"));
    const QStringList licenceColumns{s("HotelID"),    s("HotelAddress1"), s("HotelAddress2"), s("HotelPhone"),
                                     s("HotelWebpage"), s("HotelRooms"),  s("Threshold"),     s("HotelName"),
                                     s("Region"),     s("HotelCity"),     s("HotelState"),    s("HotelFax"),
                                     s("ExpediaID")};
    const QString today = dateText(clock_->now_.date());
    struct Licence {
        QStringList texts;
        QByteArray picture, snapshot;
        QString rate, mlos;
    };
    QList<Licence> licences;
    if (maria) {
        QStringList columns;
        for (const QString& c : licenceColumns) columns << s("l.") + c;
        QSqlQuery q = bare.run(corp,
                               s("SELECT ") + columns.join(u',') + s(", p.SellingRate, p.MLOS FROM ") +
                                   names().central +
                                   s(".TLicenses l LEFT JOIN TProperty_Revenue p ON p.ID = (SELECT MIN(q.ID) FROM "
                                     "TProperty_Revenue q WHERE q.PropertyID = l.HotelID AND q.BusinessDate = ?) "
                                     "WHERE l.ManagementCompanyID = ? AND l.HotelEntry = ? AND l.Status = ?"),
                               {today, Company, s("YES"), s("Active")});
        const int n = int(licenceColumns.size());
        while (q.next()) {
            Licence l;
            for (int c = 0; c < n; ++c) l.texts << q.value(c).toString();
            l.rate = q.value(n).toString();
            l.mlos = q.value(n + 1).toString();
            licences << l;
        }
    } else {
        QSqlQuery lic = bare.run(central,
                                 s("SELECT * FROM TLicenses WHERE ManagementCompanyID = ? AND HotelEntry = ? AND "
                                   "Status = ?"),
                                 {Company, s("YES"), s("Active")});
        while (lic.next()) {
            Licence l;
            for (const QString& c : licenceColumns) l.texts << lic.value(c).toString();
            l.picture = lic.value(s("HotelPic")).toByteArray();
            l.snapshot = lic.value(s("HotelPicSnapshot")).toByteArray();
            licences << l;
        }
        lic.finish();
        QSqlQuery week = bare.run(corp, s("SELECT * FROM TProperty_Revenue WHERE BusinessDate = ?"), {today});
        QHash<QString, std::pair<QString, QString>> rates;
        while (week.next()) {
            const QString id = week.value(s("PropertyID")).toString();
            if (!rates.contains(id))
                rates.insert(id, {week.value(s("SellingRate")).toString(), week.value(s("MLOS")).toString()});
        }
        week.finish();
        for (Licence& l : licences) {
            const auto r = rates.value(l.texts[0]);
            l.rate = r.first;
            l.mlos = r.second;
        }
    }
    QStringList cols{s("DateUpdate"),    s("TimeUpdate"),  s("BusinessDate"), s("UpdatedByID"), s("UpdatedByUserID"),
                     s("HotelLastStatus"), s("HotelCode"), s("HotelAddress"), s("HotelTel"),     s("HotelWeb"),
                     s("HotelRooms"),    s("Threshold"),   s("TodayAvailable"), s("TodayAcceptWalk"), s("TodayOcc"),
                     s("TodayWalkRate"), s("TodayFirstUpdate"), s("TodayRate"), s("TodayMLOS"),  s("HotelName"),
                     s("Region"),        s("HotelCity"),   s("HotelState"),   s("HotelFax"),     s("ExpediaID"),
                     s("TodaySold"),     s("TodayArr"),    s("TodayDep"),     s("TodayNGTD"),    s("TodayOOO"),
                     s("TodayDbl"),      s("TodayComp"),   s("TodayAward"),   s("TodayKings"),   s("PickUp")};
    if (!maria)
        cols << s("HotelPic") << s("PicTest");
    const QString one = u'(' + QStringList(cols.size(), s("?")).join(u',') + u')';
    const QString head = s("INSERT INTO TRealRevenue (") + cols.join(u',') + s(") VALUES ");
    const QString tail = maria ? s(" ON DUPLICATE KEY UPDATE ID = ID") : s(" ON CONFLICT DO NOTHING");
    const qsizetype perStatement = maria ? 20000 : 32000 / cols.size();
    constexpr qsizetype MaxBytes = 2 * 1024 * 1024;
    QList<QVariantList> statements;
    QList<qsizetype> rowsIn;
    QVariantList values;
    qsizetype rows = 0, bytes = 0;
    for (const Licence& l : licences) {
        const auto integer = [&](int at, const char* column) {
            return dialect.toStored(def.column(s(column))->type, l.texts[at].toLongLong());
        };
        values << today << s("07:00 AM") << dateText(day) << s("SYS") << s("SYSTEM") << s("Yes") << l.texts[0]
               << l.texts[1] + s(" - ") + l.texts[2] << l.texts[3] << l.texts[4] << integer(5, "HotelRooms")
               << integer(6, "Threshold") << dialect.toStored(def.column(s("TodayAvailable"))->type, qlonglong(0))
               << s("No") << s("0.00") << s("N/A") << s("Yes") << (l.rate.isEmpty() ? s("N/A") : l.rate) << l.mlos
               << l.texts[7] << l.texts[8] << l.texts[9] << l.texts[10] << l.texts[11] << l.texts[12];
        for (int z = 0; z < 10; ++z) values << s("0");
        bytes += 400;
        if (!maria) {
            values << l.picture << l.snapshot;
            bytes += 2 * (l.picture.size() + l.snapshot.size()) + 6;
        }
        if (++rows == perStatement || bytes >= MaxBytes) {
            statements << values;
            rowsIn << rows;
            values.clear();
            rows = bytes = 0;
        }
    }
    if (rows) {
        statements << values;
        rowsIn << rows;
    }
    if (statements.size() > 1)
        bare.transaction(corp);
    for (qsizetype i = 0; i < statements.size(); ++i)
        bare.run(corp, head + QStringList(rowsIn[i], one).join(u',') + tail, statements[i]);
    if (statements.size() > 1)
        bare.commit(corp);
}

// A day nobody opened yet: the dashboard creates a row per property, counted on the progress bar.
void firstOpening(benchmark::State& state, Net* net) {
    prepare(*net);
    QSqlDatabase corp = bareConnection(*net, names().corporate);
    QSqlDatabase central = bareConnection(*net, names().central);
    std::unique_ptr<PlainTwin> twin;
    {
        Pair pair(state, *net);
        for (auto _ : state) {
            const QDate day = LastDay.addDays(++*net->createdDays);
            clock_->now_ = QDateTime(day, QTime(7, 0));
            // Until the dashboard is painted; its closing is a command of its own.
            Tf_Real_Revenue* d = nullptr;
            pair.program([&] {
                d = openRevenueDashboard(*host_);
                if (!d || d->dm().TRealRevenue->recordCount() != properties())
                    state.SkipWithError("the dashboard did not open on the day's rows");
                paint(d);
            });
            if (d)
                d->close();
            net->laterDay = day;
            dispose();
            // The dashboard's shape, from a later opening of the day just created.
            if (!twin)
                twin = twinOf([&] { return openRevenueDashboard(*host_); });
            const QDate refDay = LastDay.addDays(++*net->createdDays);
            std::unique_ptr<TableWindow> shown;
            pair.reference([&](Bare& bare) {
                shown = std::make_unique<TableWindow>(twin.get(), s("DBGInventory"));
                // A plain program too finds out first that the day has no rows: it reads the day.
                {
                    QSqlQuery none = bare.run(corp,
                                              s("SELECT ") + gridColumns().join(u',') +
                                                  s(" FROM TRealRevenue WHERE BusinessDate = ?") + gridOrder(net->engine()),
                                              {dateText(refDay)});
                    if (none.next())
                        state.SkipWithError("the reference's day has rows already");
                }
                bareDayRows(bare, *net, central, corp, refDay);
                bareGrid(bare, corp, net->engine(), refDay, *shown);
            });
            // As the program's, the pictures are copied on the server after the paint, outside the clock.
            if (net->engine() == Engine::MariaDB)
                Bare().run(corp,
                           s("UPDATE TRealRevenue r JOIN ") + names().central +
                               s(".TLicenses l ON l.HotelID = r.HotelCode SET r.HotelPic = l.HotelPic, r.PicTest = "
                                 "l.HotelPicSnapshot WHERE r.BusinessDate = ? AND r.HotelPic IS NULL"),
                           {dateText(refDay)});
            shown->window->close();
        }
    }
    dropConnection(corp);
    dropConnection(central);
}

// A day that has its rows: every later opening of the day. With `lastYear`, the user's "Last Year"
// switch is left on or off: the same dashboard, with or without last year's figures of every property
// (one statement more).
void laterOpening(benchmark::State& state, Net* net, std::optional<bool> lastYear = std::nullopt) {
    prepare(*net);
    const QDate day = net->laterDay.isValid() ? net->laterDay : LastDay;
    clock_->now_ = QDateTime(day, QTime(9, 0));
    MemoryWindowPlaces places;
    if (lastYear) {
        places.rememberChoice(s("f_Real_Revenue"), s("LastYear/") + statusPanel(2), *lastYear ? s("On") : s("Off"));
        keepWindowPlaces(&places);
    }
    QSqlDatabase corp = bareConnection(*net, names().corporate);
    const std::unique_ptr<PlainTwin> twin = twinOf([&] { return openRevenueDashboard(*host_); });
    {
        Pair pair(state, *net);
        for (auto _ : state) {
            // Until the dashboard is painted; its closing is a command of its own.
            Tf_Real_Revenue* d = nullptr;
            pair.program([&] {
                d = openRevenueDashboard(*host_);
                if (!d || d->dm().TRealRevenue->recordCount() != properties() ||
                    (lastYear && d->showsLastYear() != *lastYear))
                    state.SkipWithError("the dashboard did not open on the day's rows as chosen");
                paint(d);
            });
            if (d)
                d->close();
            dispose();
            std::unique_ptr<TableWindow> shown;
            pair.reference([&](Bare& bare) {
                shown = std::make_unique<TableWindow>(twin.get(), s("DBGInventory"));
                bareGrid(bare, corp, net->engine(), day, *shown);
            });
            shown->window->close();
        }
    }
    if (lastYear) keepWindowPlaces(nullptr);
    dropConnection(corp);
}

// Save of a loaded seven-day window, e-mail box unticked, until the dashboard is painted again.
void sevenDaySave(benchmark::State& state, Net* net) {
    prepare(*net);
    const QDate day = net->laterDay.isValid() ? net->laterDay : LastDay;
    clock_->now_ = QDateTime(day, QTime(10, 0));
    Tf_Real_Revenue* dashboard = openRevenueDashboard(*host_);
    QSqlDatabase corp = bareConnection(*net, names().corporate);
    // The dashboard written plainly: a plain program too shows the save's message under its grid.
    paint(dashboard);
    std::unique_ptr<PlainTwin> twin;
    if (plainTwins())
        twin = std::make_unique<PlainTwin>(dashboard);
    QList<QWidget*> plainWidgets;
    TableWindow w(twin.get(), s("DBGInventory"), &plainWidgets);
    bareGrid(*std::make_unique<Bare>(), corp, net->engine(), day, w);
    int sold = 0;
    {
        Pair pair(state, *net);
        for (auto _ : state) {
            state.PauseTiming();
            TableObject* t = net->dm->TRealRevenue;
            t->setRecNo(sold % properties());
            const QString hotel = t->text(s("HotelCode"));
            const qint64 id = t->integer(s("ID"));
            auto window = std::make_unique<Tf_Real_Revenue_Update>(*dashboard, true);
            window->loadWeek();
            window->CBEmail->setChecked(false);
            // A save changes the rooms sold (so it logs a rate change, as a user's save of new figures does).
            const QString soldText = QString::number((t->text(s("TodaySold")).toInt() + 1) % 60);
            ++sold;
            window->ESold[0]->setText(soldText);
            // What the user saw before the click is painted before the clock runs.
            paint(dashboard);
            state.ResumeTiming();
            pair.program([&] {
                window->SBSaveClick();
                paint(dashboard);
            });
            window.reset();
            dispose();
            std::vector<std::function<void()>> shownAfter;
            if (twin)
                shownAfter = twin->textChanges(plainWidgets);
            pair.reference([&](Bare& bare) {
                // What the program writes, in as many statements: the dashboard row's figures, the seven
                // days' stored rows read at once, the seven days written in one statement (over the stored
                // row or new), the rate change.
                bare.transaction(corp);
                bare.run(corp,
                         s("UPDATE TRealRevenue SET DateUpdate = ?, TimeUpdate = ?, BusinessDate = ?, UpdatedByID "
                           "= ?, UpdatedByUserID = ?, TodayNGTD = ?, TodayArr = ?, TodayOOO = ?, TodayWalkRate = "
                           "?, TodaySold = ?, TodayMLOS = ?, Overbook = ?, TodayAward = ?, TodayRate = ?, "
                           "TodayOcc = ?, TodayAvailable = ?, PickUp = ? WHERE ID = ?"),
                         {dateText(day), s("10:00 AM"), dateText(day), s("1"), Admin, s("0"), s("0"), s("0"),
                          s("N/A"), soldText, s("1"), s("0"), s("0"), s("99.00"), s("10.00"), qlonglong(90),
                          s("0"), id});
                QVariantList keys{hotel};
                for (int d = 0; d < 7; ++d) keys << dateText(day.addDays(d));
                QSqlQuery q = bare.run(corp,
                                       s("SELECT ID, BusinessDate, WalkRate FROM TProperty_Revenue WHERE PropertyID "
                                         "= ? AND BusinessDate IN (?, ?, ?, ?, ?, ?, ?) ORDER BY ID"),
                                       keys);
                QHash<QString, QVariant> stored;
                while (q.next())
                    if (!stored.contains(q.value(1).toString()))
                        stored.insert(q.value(1).toString(), q.value(0));
                q.finish();
                const QStringList columns{s("ID"),   s("BusinessDate"), s("PropertyID"), s("Sold"),  s("Doubles"),
                                          s("Arrivals"), s("Comp"),    s("OOO"),        s("NGTD"),  s("Awards"),
                                          s("Available"), s("Occupancy"), s("Kings"),   s("CTA"),   s("MLOS"),
                                          s("HouseOverbook"), s("OTARate"), s("WalkRate")};
                QVariantList values;
                for (int d = 0; d < 7; ++d) {
                    const QString date = dateText(day.addDays(d));
                    values << stored.value(date) << date << hotel << soldText << s("0") << s("0") << s("0")
                           << s("0") << s("0") << s("0") << qlonglong(90) << s("10.00") << s("90") << s("False")
                           << s("1") << s("0") << s("99.00") << s("N/A");
                }
                QStringList sets;
                for (const QString& c : columns.mid(1))
                    sets << (net->engine() == Engine::SQLite ? c + s(" = excluded.") + c
                                                             : c + s(" = VALUES(") + c + u')');
                const QString one =
                    u'(' + QStringList(columns.size(), s("?")).join(u',') + u')';
                bare.run(corp,
                         s("INSERT INTO TProperty_Revenue (") + columns.join(u',') + s(") VALUES ") +
                             QStringList(7, one).join(u',') +
                             (net->engine() == Engine::SQLite ? s(" ON CONFLICT(ID) DO UPDATE SET ")
                                                              : s(" ON DUPLICATE KEY UPDATE ")) +
                             sets.join(u','),
                         values);
                bare.run(corp,
                         s("INSERT INTO TRealRevenue_RateChange (Time, BusinessDate, UserID, UserIDName, ToRate, "
                           "PropertyID, Occupancy, RoomsSold) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {s("10:00 AM"), dateText(day), s("1"), Admin, s("99.00"), hotel, s("10.00"), soldText});
                bare.commit(corp);
                // The row shows what was stored.
                for (const auto& [column, value] :
                     {std::pair(s("DateUpdate"), QVariant(dateText(day))), std::pair(s("TimeUpdate"), QVariant(s("10:00 AM"))),
                      std::pair(s("TodaySold"), QVariant(soldText)),
                      std::pair(s("TodayOcc"), QVariant(s("10.00"))), std::pair(s("PickUp"), QVariant(s("0")))})
                    w.model.setCell(id, column, value);
                for (const auto& step : shownAfter) step();
                paint(w.window.get());
            });
        }
    }
    dashboard->close();
    dispose();
    dropConnection(corp);
}

struct Cashier {
    QString database;
};

// The bare cashier: a fresh connection (the register connects on opening), the banks, the first bank's
// items and receipts, shown in the register written plainly (`twin`) or, without one, in three tables.
// The window and its connection are given back, to be closed after the clock stops, as the register is.
struct BareRegister {
    RowsModel banks, misc, petty;
    std::unique_ptr<QWidget> window;
    QSqlDatabase db;
    ~BareRegister() {
        if (window)
            window->close();
        if (db.isValid())
            dropConnection(db);
    }
};
std::unique_ptr<BareRegister> bareCashier(Bare& bare, const Net& net, const QString& database,
                                          const PlainTwin* twin) {
    auto shown = std::make_unique<BareRegister>();
    auto& [banks, misc, petty, window, db] = *shown;
    QHash<QString, QTableView*> tables;
    if (twin) {
        window = twin->build(&tables);
    } else {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        for (const char* name : {"DBGBanks", "DBGMisc", "DBGPetty"}) {
            auto* v = new QTableView;
            tables.insert(s(name), v);
            layout->addWidget(v);
        }
    }
    tables.value(s("DBGBanks"))->setModel(&banks);
    tables.value(s("DBGMisc"))->setModel(&misc);
    tables.value(s("DBGPetty"))->setModel(&petty);
    window->show();
    db = bareConnection(net, database);
    ++bare.statements;  // the connection's own exchange
    {
        QSqlQuery c = bare.run(db, s("SELECT * FROM TSysConfig"));
        while (c.next()) benchmark::DoNotOptimize(c.value(0));
        QSqlQuery b = bare.run(db, s("SELECT * FROM TBankID"));
        banks.fill(b, {s("ID"), s("BankName"), s("Department"), s("SetAmount")});
        QSqlQuery m = bare.run(db, s("SELECT * FROM TBankMisc WHERE BankID = ?"), {s("1")});
        misc.fill(m, {s("AddDate"), s("AddTime"), s("UserID"), s("UserName"), s("Description"), s("Amount"),
                      s("UnitValue"), s("Total")});
        QSqlQuery p = bare.run(db, s("SELECT * FROM TPaidPetty WHERE BankID = ?"), {s("1")});
        petty.fill(p, {s("AddDate"), s("AddTime"), s("AddUserID"), s("AddUserName"), s("ItemType"),
                       s("Department"), s("Employee"), s("Amount")});
    }
    paint(window.get());
    return shown;
}

void cashierOpening(benchmark::State& state, Net* net, bool busy) {
    prepare(*net);
    const QString database = busy ? names().busyHotel : names().hotel;
    net->pointHotel(*net->dm, database);
    const std::unique_ptr<PlainTwin> twin = twinOf([&] { return openCashier(*host_); });
    {
        Pair pair(state, *net);
        for (auto _ : state) {
            // Until the register is painted; its closing is a command of its own.
            Tf_Cashier* c = nullptr;
            pair.program([&] {
                c = openCashier(*host_);
                if (!c)
                    state.SkipWithError("the register did not open");
                paint(c);
            });
            if (c)
                c->close();
            dispose();
            std::unique_ptr<BareRegister> shown;
            pair.reference([&](Bare& bare) { shown = bareCashier(bare, *net, database, twin.get()); });
            shown.reset();
        }
    }
}

// Close Bank on a counted drawer (out of balance, explained), until the register is painted reset.
void bankClose(benchmark::State& state, Net* net) {
    prepare(*net);
    const QString database = names().hotel;
    net->pointHotel(*net->dm, database);
    Tf_Cashier* c = openCashier(*host_);
    paint(c);
    QSqlDatabase db = bareConnection(*net, database);
    const Dialect& dialect = Dialect::of(net->engine());
    const TableDef& cashier = *Catalogue::instance().table(Database::Property, s("TCashier"));
    QWidget window;
    RowsModel misc;
    auto* view = new QTableView(&window);
    view->setModel(&misc);
    window.show();
    // The register written plainly: a plain program too shows its count reset once the close is stored
    // (the field, the remarks, the totals and the box around them), painted.
    std::unique_ptr<PlainTwin> registerTwin;
    std::unique_ptr<QWidget> plainRegister;
    QList<QWidget*> plainWidgets;
    if (plainTwins()) {
        registerTwin = std::make_unique<PlainTwin>(c);
        plainRegister = registerTwin->build(nullptr, &plainWidgets);
        plainRegister->show();
        paint(plainRegister.get());
    }
    int n = 0;
    {
        Pair pair(state, *net);
        for (auto _ : state) {
            state.PauseTiming();
            c->countField(s("ECTwenties"))->setText(QString::number(++n % 50 + 1));
            c->MRemarks->setPlainText(s("Counted twice"));
            paint(c);
            // The plain register shows the same count before the click.
            if (registerTwin) {
                for (const auto& step : registerTwin->textChanges(plainWidgets)) step();
                paint(plainRegister.get());
            }
            state.ResumeTiming();
            pair.program([&] {
                c->BtnCloseBankClick();
                paint(c);
            });
            std::vector<std::function<void()>> reset;
            if (registerTwin)
                reset = registerTwin->textChanges(plainWidgets);
            pair.reference([&](Bare& bare) {
                const QString key = QStringLiteral("R%1").arg(n);
                QSqlQuery m = bare.run(db, s("SELECT * FROM TBankMisc WHERE BankID = ?"), {s("1")});
                QList<QSqlRecord> items;
                while (m.next()) items << m.record();
                m.finish();
                QSqlQuery p = bare.run(db, s("SELECT * FROM TPaidPetty WHERE BankID = ?"), {s("1")});
                QList<QSqlRecord> receipts;
                while (p.next()) receipts << p.record();
                p.finish();
                bare.transaction(db);
                QVariantMap close = cashierClose(n, clock_->now_.date());
                close[s("PettyCashClosedID")] = key;
                QStringList cols;
                QVariantList values;
                for (auto it = close.begin(); it != close.end(); ++it) {
                    cols << it.key();
                    QVariant v = it.value();
                    values << dialect.toStored(cashier.column(it.key())->type, v);
                }
                bare.run(db,
                         s("INSERT INTO TCashier (") + cols.join(u',') + s(") VALUES (") +
                             QStringList(cols.size(), s("?")).join(u',') + u')',
                         values);
                QVariantList copies;
                for (const QSqlRecord& r : receipts)
                    copies << r.value(s("AddDate")) << r.value(s("Amount")) << r.value(s("BankID")) << key;
                if (!receipts.isEmpty())
                    bare.run(db,
                             s("INSERT INTO TPaidPetty_ClosedReport (AddDate, Amount, BankID, "
                               "PettyCashClosedID) VALUES ") +
                                 QStringList(receipts.size(), s("(?,?,?,?)")).join(u','),
                             copies);
                copies.clear();
                for (const QSqlRecord& r : items)
                    copies << r.value(s("Description")) << r.value(s("Total")) << r.value(s("BankID")) << key;
                if (!items.isEmpty())
                    bare.run(
                        db,
                        s("INSERT INTO TBankMisc_Report (Description, Total, BankID, ReportNum) VALUES ") +
                            QStringList(items.size(), s("(?,?,?,?)")).join(u','),
                        copies);
                bare.commit(db);
                QSqlQuery r = bare.run(db, s("SELECT * FROM TBankMisc_Report WHERE ReportNum = ?"), {key});
                misc.fill(r);
                paint(&window);
                if (plainRegister) {
                    for (const auto& step : reset) step();
                    paint(plainRegister.get());
                }
            });
        }
    }
    c->close();
    dispose();
    dropConnection(db);
}

// Bank History: the newest closes of ten years, a page of them, painted.
void bankHistory(benchmark::State& state, Net* net) {
    prepare(*net);
    const QString database = names().hotel;
    net->pointHotel(*net->dm, database);
    Tf_Cashier* c = openCashier(*host_);
    paint(c);
    QSqlDatabase db = bareConnection(*net, database);
    std::unique_ptr<PlainTwin> twin;  // the history window's shape, from the first opening
    // The register written plainly, which the reference disables while its history is open, as the
    // program disables the register (every field of it is painted again, greyed).
    std::unique_ptr<QWidget> plainRegister;
    if (plainTwins()) {
        plainRegister = PlainTwin(c).build();
        plainRegister->show();
        paint(plainRegister.get());
    }
    {
        Pair pair(state, *net);
        for (auto _ : state) {
            pair.program([&] {
                c->BtnBankHistoryClick();
                if (!c->historyWindow())
                    state.SkipWithError("no history window");
                else
                    paint(c->historyWindow());
            });
            if (c->historyWindow()) {
                if (!twin && plainTwins())
                    twin = std::make_unique<PlainTwin>(c->historyWindow());
                c->historyWindow()->close();
            }
            dispose();
            std::unique_ptr<TableWindow> shown;
            pair.reference([&](Bare& bare) {
                if (plainRegister)
                    plainRegister->setEnabled(false);
                shown = std::make_unique<TableWindow>(twin.get(), s("DBGHistory"));
                TableWindow& w = *shown;
                // The first page of closes, as the program reads; the next only when the list is scrolled.
                QSqlQuery q = bare.run(db, s("SELECT * FROM TCashier ORDER BY ID DESC LIMIT 50"));
                w.model.fill(q, {s("Date"), s("Time"), s("UserID"), s("UserName"), s("BankID"), s("BankName"),
                                 s("BankSetAmount"), s("TotalBank"), s("OverShort"), s("SystemDrop")});
                paint(w.window.get());
            });
            shown->window->close();
            if (plainRegister) {
                plainRegister->setEnabled(true);
                paint(plainRegister.get());
            }
        }
    }
    c->close();
    dispose();
    dropConnection(db);
}

// Login to the main window painted with its task board.
void loginToMain(benchmark::State& state, Net* net) {
    prepare(*net);
    {
        // The property's row names the server the login connects to for the property.
        Connection central(s("point"), Database::Central, net->settings);
        central.setDatabase(names().central);
        run(central, s("UPDATE TLicenses SET ServerIP = ? WHERE HotelID = ?"),
            {serverOf(net->settings), Home});
    }
    DeploymentSettings settings = net->settings;
    settings.centralDatabase = names().central;
    settings.corporateDatabase = names().corporate;
    std::unique_ptr<PlainTwin> twin;
    {
        Pair pair(state, *net, true);
        for (auto _ : state) {
            state.PauseTiming();
            // A login starts without a data module and makes its own (it would delete one it found).
            DM = nullptr;
            auto window = std::make_unique<Tf_Login>(settings);
            window->show();
            window->E1->setText(Home);
            window->E2->setText(Admin);
            window->E3->setText(Password);
            QCoreApplication::processEvents();
            state.ResumeTiming();
            pair.program([&] {
                window->Login();
                Tf_Menu* menu = window->mainWindow();
                if (!menu) {
                    state.SkipWithError("the login did not reach the main window");
                    return;
                }
                // The main window fills its task board once it is on screen.
                QCoreApplication::processEvents();
                paint(menu);
            });
            pair.takeStatements(net->statements());
            // The main window's shape, from the first login.
            if (!twin && plainTwins() && window->mainWindow())
                twin = std::make_unique<PlainTwin>(window->mainWindow());
            window.reset();
            dispose();
            std::unique_ptr<TableWindow> shown;
            QSqlDatabase central, corp;
            pair.reference([&](Bare& bare) {
                central = bareConnection(*net, names().central);
                ++bare.statements;
                shown = std::make_unique<TableWindow>(twin.get(), s("CRDBGTask"));
                QWidget& main = *shown->window;
                RowsModel& tasks = shown->model;
                {
                    QSqlQuery l = bare.run(central, s("SELECT * FROM TLicenses WHERE HotelID = ?"), {Home});
                    while (l.next()) benchmark::DoNotOptimize(l.value(s("HotelPic")));
                    QSqlQuery u =
                        bare.run(central, s("SELECT * FROM TUser_Info WHERE UserIDName = ?"), {Admin});
                    QVariant id;
                    QByteArray stored;
                    if (u.next()) {
                        id = u.value(s("ID"));
                        stored = u.value(s("UserPassword")).toString().toUtf8();
                    }
                    u.finish();
                    // The password checked against its stored hash, as any program that keeps hashes must.
                    if (stored.startsWith("$argon2"))
                        benchmark::DoNotOptimize(crypto_pwhash_str_verify(stored.constData(), "SECRET", 6));
                    QSqlQuery a =
                        bare.run(central, s("SELECT * FROM TUser_Access WHERE UserID = ?"), {s("1")});
                    while (a.next()) benchmark::DoNotOptimize(a.value(0));
                    QSqlQuery p = bare.run(
                        central, s("SELECT * FROM TUser_Properties WHERE UserID = ? AND User_Property = ?"),
                        {s("1"), Home});
                    while (p.next()) benchmark::DoNotOptimize(p.value(0));
                    bare.run(central,
                             s("UPDATE TUser_Info SET UserLastAccessDate = ?, UserLastAccessTime = ? WHERE "
                               "ID = ?"),
                             {dateText(clock_->now_.date()), s("09:00 AM"), id});
                    QSqlQuery m = bare.run(central, s("SELECT * FROM TSystemDefaultEmail"));
                    while (m.next()) benchmark::DoNotOptimize(m.value(0));
                    QSqlQuery ver = bare.run(central, s("SELECT * FROM TVersion"));
                    while (ver.next()) benchmark::DoNotOptimize(ver.value(0));
                }
                corp = bareConnection(*net, names().corporate);
                ++bare.statements;
                {
                    QSqlQuery t =
                        bare.run(corp, s("SELECT * FROM TTasks WHERE Status = ? AND AssignedToUserID = ?"),
                                 {s("Open"), s("1")});
                    tasks.fill(t);
                }
                paint(&main);
            });
            // Logging off is a command of its own, for the program too.
            shown->window->close();
            dropConnection(corp);
            dropConnection(central);
        }
    }
}

// The trend chart of one property after another, from the click to the window painted: the property's
// 90 days up to the last day and last year's same weekdays, out of the ten years of every property's days.
// The reference reads the same rows through QtSql and draws them as four plain lines.
void trendOpening(benchmark::State& state, Net* net) {
    prepare(*net);
    clock_->now_ = QDateTime(LastDay, QTime(9, 0));
    QSqlDatabase corp = bareConnection(*net, names().corporate);
    QWidget opener;
    opener.show();
    {
        Pair pair(state, *net);
        int p = 0;
        for (auto _ : state) {
            p = (p + 367) % properties() + 1;
            const QString code = hotelId(p);
            Tf_Revenue_Trend* w = nullptr;
            pair.program([&] {
                w = openTrendChart(*net->dm, &opener, code, LastDay);
                if (!w || w->trend().days.size() != revenue::DefaultTrendDays || !w->trend().days.last().figures.stored)
                    state.SkipWithError("the trend chart did not open on the property's days");
                else
                    paint(w);
            });
            if (w)
                w->close();
            dispose();
            std::unique_ptr<QChartView> shown;
            pair.reference([&](Bare& bare) {
                QVariantList binds;
                for (int d = revenue::DefaultTrendDays - 1; d >= 0; --d)
                    binds << dateText(LastDay.addDays(-d)) << dateText(LastDay.addDays(-d - revenue::LastYearOffset));
                const qsizetype dates = binds.size();
                binds << code;
                QSqlQuery q = bare.run(corp,
                                       s("SELECT BusinessDate, TodayOcc, TodayRate FROM TRealRevenue WHERE BusinessDate IN (") +
                                           QStringList(dates, s("?")).join(u',') + s(") AND HotelCode = ?"),
                                       binds);
                QHash<QString, std::pair<double, double>> rows;
                while (q.next()) rows.insert(q.value(0).toString(), {q.value(1).toDouble(), q.value(2).toDouble()});
                auto* chart = new QChart;
                auto* x = new QDateTimeAxis;
                auto* occupancy = new QValueAxis;
                auto* rate = new QValueAxis;
                chart->addAxis(x, Qt::AlignBottom);
                chart->addAxis(occupancy, Qt::AlignLeft);
                chart->addAxis(rate, Qt::AlignRight);
                QLineSeries* lines[4];
                for (int l = 0; l < 4; ++l) {
                    lines[l] = new QLineSeries;
                    chart->addSeries(lines[l]);
                    lines[l]->attachAxis(x);
                    lines[l]->attachAxis(l % 2 ? rate : occupancy);
                }
                for (int d = revenue::DefaultTrendDays - 1; d >= 0; --d) {
                    const QDate day = LastDay.addDays(-d);
                    const double at = double(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch());
                    const auto now = rows.find(dateText(day));
                    const auto before = rows.find(dateText(day.addDays(-revenue::LastYearOffset)));
                    if (now != rows.end()) {
                        lines[0]->append(at, now->first);
                        lines[1]->append(at, now->second);
                    }
                    if (before != rows.end()) {
                        lines[2]->append(at, before->first);
                        lines[3]->append(at, before->second);
                    }
                }
                x->setRange(QDateTime(LastDay.addDays(-revenue::DefaultTrendDays), QTime(12, 0)),
                            QDateTime(LastDay, QTime(12, 0)));
                occupancy->setRange(0, 100);
                rate->setRange(0, 500);
                shown = std::make_unique<QChartView>(chart);
                shown->resize(1100, 600);
                shown->show();
                paint(shown.get());
            });
        }
    }
    dropConnection(corp);
}

// The offscreen platform's notice about size hints, once per window, would bury the figures.
void quietNotices(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    std::cerr << qPrintable(qFormatLogMessage(type, {}, text)) << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quietNotices);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString folder =
        qEnvironmentVariable("TAVOLIN_BENCH_DATA", QDir::currentPath() + s("/wait-bench-data"));
    QDir().mkpath(folder);
    QTemporaryDir temp;
    const Names n = names();

    struct Engines {
        DeploymentSettings settings;
        int created = 0;
    };
    std::vector<std::unique_ptr<Engines>> engines;
    auto sqlite = std::make_unique<Engines>();
    sqlite->settings.dataFolder = folder;
    engines.push_back(std::move(sqlite));
    const QString server = qEnvironmentVariable("TAVOLIN_BENCH_MARIADB");
    if (!server.isEmpty()) {
        auto maria = std::make_unique<Engines>();
        maria->settings.engine = Engine::MariaDB;
        maria->settings.host = server.section(u':', 0, 0);
        maria->settings.port = server.section(u':', 1, 1).toInt();
        maria->settings.centralUser = maria->settings.corporateUser = maria->settings.propertyUser =
            s("root");
        engines.push_back(std::move(maria));
    }
    for (auto& e : engines) {
        e->settings.centralDatabase = n.central;
        e->settings.corporateDatabase = n.corporate;
    }

    // The occupancy sound is missing (the temporary folder is new) and its download site never answers:
    // it takes the connection and says nothing. The saves measured must not wait for it.
    const int silentSite = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in site{};
    site.sin_family = AF_INET;
    site.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t siteLength = sizeof site;
    if (silentSite < 0 || ::bind(silentSite, reinterpret_cast<sockaddr*>(&site), sizeof site) != 0 ||
        ::listen(silentSite, 64) != 0 || ::getsockname(silentSite, reinterpret_cast<sockaddr*>(&site), &siteLength) != 0) {
        std::cerr << "no silent download site" << std::endl;
        return 1;
    }
    for (auto& e : engines) e->settings.downloadSite = QStringLiteral("https://127.0.0.1:%1").arg(ntohs(site.sin_port));

    Services services;
    installMachineServices(services, engines.front()->settings);
    clock_ = new BenchClock;
    services.clock.reset(clock_);
    services.network = std::make_unique<Online>();
    services.dialogs = std::make_unique<QuietDialogs>();
    services.sound = std::make_unique<Silence>();
    services.reports = [] { return std::make_unique<ReadingReports>(); };
    services.tempFolder = temp.path();
    Services::install(&services);
    HomeHost host;
    host_ = &host;

    // The round trips to try through the proxy; TAVOLIN_BENCH_RTT="2,20" by default.
    QList<int> trips;
    for (const QString& t :
         qEnvironmentVariable("TAVOLIN_BENCH_RTT", s("2,20")).split(u',', Qt::SkipEmptyParts))
        trips << t.toInt();

    std::vector<std::unique_ptr<LatencyProxy>> proxies;
    std::vector<std::unique_ptr<Net>> nets;
    for (auto& e : engines) {
        try {
            load(e->settings);
            removeCreatedDays(e->settings, 400);  // left over from an interrupted run
        } catch (const std::exception& ex) {
            std::cerr << engineName(e->settings.engine).toStdString() << ": " << ex.what() << std::endl;
            return 1;
        }
        const bool maria = e->settings.engine == Engine::MariaDB;
        QList<int> ways{-1};
        if (maria)
            ways << trips;
        for (int rtt : ways) {
            auto net = std::make_unique<Net>();
            net->settings = e->settings;
            net->createdDays = &e->created;
            net->name = engineName(e->settings.engine).toStdString();
            if (rtt >= 0) {
                proxies.push_back(std::make_unique<LatencyProxy>(std::uint16_t(e->settings.port), rtt));
                net->proxy = proxies.back().get();
                net->settings.port = net->proxy->port();
                net->name += "@" + std::to_string(rtt) + "ms";
            }
            // Few iterations where each costs seconds; each repetition reports its own figures.
            net->iterations = rtt >= 20 ? 1 : rtt >= 2 ? 2 : 5;
            net->dm = std::make_unique<TDM>(net->settings);
            net->dm->Timer1->stop();  // keep-alive pings would count as the commands' round trips
            nets.push_back(std::move(net));
        }
    }
    for (auto& net : nets) {
        Net* p = net.get();
        const int it = p->iterations;
        auto reg = [&](const char* what, auto fn, int iterations) {
            benchmark::RegisterBenchmark((p->name + "/" + what).c_str(), fn)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations)
                ->Repetitions(repetitions());
        };
        reg(
            "Dashboard/FirstOpeningOfTheDay", [p](benchmark::State& s) { firstOpening(s, p); }, 1);
        reg(
            "Dashboard/LaterOpening", [p](benchmark::State& s) { laterOpening(s, p); }, it);
        reg(
            "Dashboard/LastYearOff", [p](benchmark::State& s) { laterOpening(s, p, false); }, it);
        reg(
            "Dashboard/LastYearOn", [p](benchmark::State& s) { laterOpening(s, p, true); }, it);
        reg(
            "Dashboard/SevenDaySave", [p](benchmark::State& s) { sevenDaySave(s, p); }, it);
        reg(
            "Cashier/Opening", [p](benchmark::State& s) { cashierOpening(s, p, false); }, it);
        reg(
            "Cashier/OpeningWithOtherBanks", [p](benchmark::State& s) { cashierOpening(s, p, true); }, it);
        reg(
            "Cashier/BankClose", [p](benchmark::State& s) { bankClose(s, p); }, it);
        reg(
            "Cashier/BankHistory", [p](benchmark::State& s) { bankHistory(s, p); }, it);
        reg(
            "Login/ToMainWindow", [p](benchmark::State& s) { loginToMain(s, p); }, it);
        reg(
            "Revenue/TrendChart", [p](benchmark::State& s) { trendOpening(s, p); }, it);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DM = nullptr;
    nets.clear();
    for (auto& e : engines) removeCreatedDays(e->settings, e->created);
    proxies.clear();
    Services::install(nullptr);
    ::close(silentSite);
    return 0;
}
