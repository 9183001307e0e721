/*
 * Provides the databases each test runs against, on the embedded SQLite engine or on a MariaDB
 * server named by TAVOLIN_TEST_MARIADB. For SQLite, a template holding the central, corporate and
 * two property databases is built once per program, and its files are copied into a fresh
 * temporary folder for each TestDatabases. For MariaDB, the databases are created once under a
 * process-ID prefix; before each later test the tables that took rows are truncated, and all of
 * them are dropped when the googletest environment tears down. The helper methods insert rows
 * through TableObject, read rows back ordered by ID, add licences and users, and build a data
 * module pointed at a property database.
 */
#include "TestDatabases.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/DatabaseTls.h"
#include "data/TableObject.h"

namespace tavolin::test {

namespace {

// Expected as host:port; empty means the MariaDB tests are left out.
QString serverAddress() { return qEnvironmentVariable("TAVOLIN_TEST_MARIADB"); }

const QStringList& propertyNames() {
    static const QStringList names{QStringLiteral("PropA"), QStringLiteral("PropB")};
    return names;
}

// Settings shared by both engines; only MariaDB sets a host, database names and users.
DeploymentSettings baseSettings(Engine engine) {
    DeploymentSettings s;
    s.engine = engine;
    s.internetCheck = true;
    if (engine == Engine::MariaDB) {
        const QStringList parts = serverAddress().split(u':');
        // A missing port part gives 0 from toInt.
        s.host = parts.value(0);
        s.port = parts.value(1).toInt();
        // Each test process has databases of its own, so test programs can run side by side.
        const QString prefix = QStringLiteral("t%1_").arg(getpid());
        // E.g. process 4321 gives t4321_Tavolin and t4321_QuenbyCorp.
        s.centralDatabase = prefix + QStringLiteral("Tavolin");
        s.corporateDatabase = prefix + QStringLiteral("QuenbyCorp");
        s.centralUser = s.corporateUser = QStringLiteral("root");
        s.centralPassword = s.corporatePassword = QString();
        s.propertyUser = QStringLiteral("root");
        // The whole suite can run over TLS against a server started with --tls (scripts/test-tls).
        if (const auto tls = DeploymentSettings::parseTls(qEnvironmentVariable("TAVOLIN_TEST_MARIADB_TLS"))) {
            // The TLS settings apply only when the variable parses; the CA file then comes from a
            // variable of its own.
            s.databaseTls = *tls;
            s.tlsCA = qEnvironmentVariable("TAVOLIN_TEST_MARIADB_TLSCA");
        }
    }
    return s;
}

// On MariaDB a property database takes the central database's prefix, e.g. t4321_Tavolin and index
// 1 give t4321_PropB; an index out of range gives the prefix alone on MariaDB and an empty name on
// SQLite.
QString prefixedProperty(const DeploymentSettings& s, int index) {
    const QString name = propertyNames().value(index);
    if (s.engine == Engine::MariaDB) return s.centralDatabase.left(s.centralDatabase.indexOf(u'_') + 1) + name;
    return name;
}

void createAll(const DeploymentSettings& s) {
    // Each database is created first and then given its tables through a short-lived connection
    // named setup.
    auto make = [&](Database kind, const QString& name) {
        Schema::createDatabase(s, kind, name);
        Connection c(QStringLiteral("setup"), kind, s);
        c.setDatabase(name);
        c.setCreateIfMissing(true);
        Schema::ensureTables(c);
    };
    make(Database::Central, s.centralDatabase);
    make(Database::Corporate, s.corporateDatabase);
    for (int i = 0; i < propertyNames().size(); ++i) make(Database::Property, prefixedProperty(s, i));
}

// The embedded databases are made once per test program and copied for every test.
const QString& sqliteTemplate() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavolin-template-XXXXXX"));
    // The lambda runs once, on the first call, building the template in the static folder, which
    // stays until the program exits.
    static const bool made = [] {
        DeploymentSettings s = baseSettings(Engine::SQLite);
        s.dataFolder = dir.path();
        createAll(s);
        return true;
    }();
    Q_UNUSED(made);
    static const QString path = dir.path();
    return path;
}

// The server databases are made once per test program; every test starts by emptying the tables
// that the previous one wrote to.
class ServerDatabases : public testing::Environment {
public:
    static ServerDatabases& instance() {
        // googletest owns the environment once it is added, and the static makes the registration
        // happen once for the whole program.
        static auto* env = static_cast<ServerDatabases*>(testing::AddGlobalTestEnvironment(new ServerDatabases));
        return *env;
    }
    // The first call creates everything and keeps the settings for TearDown; every later call only
    // wipes, using the settings it is given.
    void ensure(const DeploymentSettings& s) {
        if (!made_) {
            createAll(s);
            made_ = true;
            settings_ = s;
            return;
        }
        wipe(s);
    }
    // Drops every database this process made, using the settings kept by the first ensure().
    void TearDown() override {
        if (!made_) return;
        run(settings_, [&](QSqlQuery& q) {
            QStringList dbs{settings_.centralDatabase, settings_.corporateDatabase};
            for (int i = 0; i < propertyNames().size(); ++i) dbs << prefixedProperty(settings_, i);
            for (const QString& d : dbs) q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(d));
        });
    }

private:
    template <typename F>
    static void run(const DeploymentSettings& s, F body) {
        // A named connection of its own keeps this apart from other connections; the inner block
        // drops every handle to it before removeDatabase runs.
        const QString name = QStringLiteral("test-wipe");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setUserName(s.centralUser);
            db.setPassword(s.centralPassword);
            // The same TLS options as the program's own connections, joined with semicolons as
            // Qt's MySQL driver takes them.
            db.setConnectOptions(tlsConnectOptions(s).join(u';'));
            if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
            QSqlQuery q(db);
            body(q);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    void wipe(const DeploymentSettings& s) {
        QStringList dbs{s.centralDatabase, s.corporateDatabase};
        for (int i = 0; i < propertyNames().size(); ++i) dbs << prefixedProperty(s, i);
        run(s, [&](QSqlQuery& q) {
            QStringList marks;
            // One placeholder per database name, e.g. four names give ?,?,?,?.
            for (int i = 0; i < dbs.size(); ++i) marks << QStringLiteral("?");
            // A table whose AUTO_INCREMENT is above 1 has taken rows; TavolinSchema is left out
            // and keeps its rows.
            q.prepare(QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA IN (%1) "
                                     "AND AUTO_INCREMENT > 1 AND TABLE_NAME <> 'TavolinSchema'")
                          .arg(marks.join(u',')));
            for (const QString& d : dbs) q.addBindValue(d);
            if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
            QStringList tables;
            // Names are read as bytes, decoded as UTF-8, and quoted with backticks as
            // database.table.
            while (q.next())
                tables << QStringLiteral("`%1`.`%2`").arg(QString::fromUtf8(q.value(0).toByteArray()),
                                                         QString::fromUtf8(q.value(1).toByteArray()));
            // The select is finished before the same query object runs the truncates.
            q.finish();
            // TRUNCATE also starts the IDs at 1 again, so every test sees the same IDs on both engines.
            for (const QString& t : tables)
                if (!q.exec(QStringLiteral("TRUNCATE TABLE %1").arg(t)))
                    throw std::runtime_error(q.lastError().text().toStdString());
        });
    }
    // made_ and settings_ are set together by the first ensure().
    bool made_ = false;
    DeploymentSettings settings_;
};

}  // namespace

std::vector<Engine> testEngines() {
    std::vector<Engine> engines{Engine::SQLite};
    // SQLite always runs; MariaDB is added only when a server address is set.
    if (!serverAddress().isEmpty()) engines.push_back(Engine::MariaDB);
    return engines;
}

// Uses the engine's name as the suffix of each parameterized test's name.
std::string engineTestName(const testing::TestParamInfo<Engine>& info) { return engineName(info.param).toStdString(); }

TestDatabases::TestDatabases(Engine engine) : settings_(baseSettings(engine)) {
    if (engine == Engine::SQLite) {
        // A fresh folder per instance, removed with it, so a test never sees another test's SQLite
        // files.
        folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavolin-db-XXXXXX"));
        settings_.dataFolder = folder_->path();
        const QDir from(sqliteTemplate());
        // Only the .sqlite files are copied from the template.
        for (const QString& f : from.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
            QFile::copy(from.filePath(f), QDir(folder_->path()).filePath(f));
    } else {
        ServerDatabases::instance().ensure(settings_);
    }
    // tempFolder is set for both engines, after the engine-specific setup.
    settings_.tempFolder = QDir::tempPath();
}

TestDatabases::~TestDatabases() = default;

QString TestDatabases::propertyDatabase(int index) const { return prefixedProperty(settings_, index); }

namespace {
// Central and corporate connections use the settings as they stand; a property connection is
// pointed at the host, the central user and the named property database.
std::unique_ptr<Connection> open(const DeploymentSettings& s, Database db, const QString& property) {
    auto c = std::make_unique<Connection>(QStringLiteral("fixture"), db, s);
    if (db == Database::Property) {
        c->setServer(s.host);
        c->setUserName(s.centralUser);
        c->setDatabase(property);
    }
    return c;
}
}  // namespace

qint64 TestDatabases::insert(Database db, const QString& table, const QVariantMap& row, int property) {
    // Each call opens a connection of its own for this one row and drops it on return.
    auto c = open(settings_, db, propertyDatabase(property));
    TableObject t(table, table, c.get());
    t.open();
    t.insert();
    for (auto it = row.begin(); it != row.end(); ++it) t.set(it.key(), it.value());
    t.post();
    // Returns the row's ID column as read after post().
    const qint64 id = t.integer(QStringLiteral("ID"));
    t.close();
    return id;
}

QList<QVariantMap> TestDatabases::rows(Database db, const QString& table, const Filter& where, int property) {
    auto c = open(settings_, db, propertyDatabase(property));
    TableObject t(table, table, c.get());
    // Rows come back ordered by ID, filtered by where.
    t.setOrder({Order::asc(QStringLiteral("ID"))});
    t.filterBy(where);
    t.open();
    QList<QVariantMap> out;
    for (t.first(); !t.eof(); t.next()) {
        QVariantMap r;
        // Each row map holds every column the table defines, not just those given on insert.
        for (const ColumnDef& col : t.table()->columns) r.insert(col.name, t.value(col.name));
        out << r;
    }
    t.close();
    return out;
}

qint64 TestDatabases::addProperty(const QString& hotelId, const QString& name, int index, const QVariantMap& more) {
    QVariantMap row{{QStringLiteral("HotelID"), hotelId},
                    {QStringLiteral("HotelName"), name},
                    {QStringLiteral("Status"), QStringLiteral("Active")},
                    {QStringLiteral("ServerIP"), settings_.engine == Engine::MariaDB
                                                     ? QStringLiteral("%1:%2").arg(settings_.host).arg(settings_.port)
                                                     : QStringLiteral("localhost")},
                    {QStringLiteral("ServerUserName"), settings_.centralUser},
                    {QStringLiteral("ServerPassword"), settings_.centralPassword},
                    {QStringLiteral("ServerDatabase"), propertyDatabase(index)},
                    {QStringLiteral("HotelEntry"), QStringLiteral("YES")},
                    {QStringLiteral("HotelRooms"), QStringLiteral("100")}};
    // An entry in more replaces the default with the same key.
    for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
    return insert(Database::Central, QStringLiteral("TLicenses"), row);
}

qint64 TestDatabases::addUser(const QString& login, const QString& password, const QVariantMap& more,
                              const QVariantMap& rights, const QStringList& properties) {
    // The display name is the login with all but its first letter lowered, e.g. ADMIN gives Admin.
    QVariantMap row{{QStringLiteral("UserIDName"), login},
                    {QStringLiteral("UserPassword"), password},
                    {QStringLiteral("UserStatus"), QStringLiteral("True")},
                    {QStringLiteral("UserReqChangePassword"), QStringLiteral("False")},
                    {QStringLiteral("UserName"), login.left(1) + login.mid(1).toLower()},
                    {QStringLiteral("UserLastName"), QStringLiteral("Tester")}};
    for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
    // The new user ID, stored as text, links the access row and each property row to this user.
    const qint64 id = insert(Database::Central, QStringLiteral("TUser_Info"), row);
    QVariantMap access{{QStringLiteral("UserID"), QString::number(id)}, {QStringLiteral("UserIDName"), login}};
    for (auto it = rights.begin(); it != rights.end(); ++it) access.insert(it.key(), it.value());
    // Rights replace or add keys in the access row, as more does for the user row.
    insert(Database::Central, QStringLiteral("TUser_Access"), access);
    for (const QString& p : properties)
        insert(Database::Central, QStringLiteral("TUser_Properties"),
               {{QStringLiteral("UserID"), QString::number(id)}, {QStringLiteral("User_Property"), p}});
    return id;
}

// Moves each .sqlite file by a copy and then a delete, and points the settings at the new folder.
void TestDatabases::moveTo(const QString& folder) {
    const QDir from(settings_.dataFolder);
    for (const QString& f : from.entryList({QStringLiteral("*.sqlite")}, QDir::Files)) {
        QFile::copy(from.filePath(f), QDir(folder).filePath(f));
        QFile::remove(from.filePath(f));
    }
    settings_.dataFolder = folder;
}

// The returned object is built from these settings, with its hotel connection pointed at the
// chosen property database using the same server address form as addProperty.
std::unique_ptr<TDM> TestDatabases::dataModule(int property) const {
    auto dm = std::make_unique<TDM>(settings_);
    dm->pointHotelConnection(settings_.engine == Engine::MariaDB ? QStringLiteral("%1:%2").arg(settings_.host).arg(settings_.port)
                                                                 : QStringLiteral("localhost"),
                             settings_.centralUser, settings_.centralPassword, propertyDatabase(property));
    return dm;
}

// Each parameterized test gets fresh databases for its engine before its body runs and releases
// them afterwards.
void DatabaseTest::SetUp() { db_ = std::make_unique<TestDatabases>(GetParam()); }
void DatabaseTest::TearDown() { db_.reset(); }

}  // namespace tavolin::test
