/*
 * Checks schema setup on each engine. Schema::ensureTables brings an older database up to date, an
 * expression index serves date periods on SQLite, admin::initDatabases creates the property
 * databases named in TLicenses, and server tables get an exact collation on MariaDB. Tests that
 * change tables use a scratch database. scratchName derives its name and dropScratch removes it
 * before and after use, though dropScratch acts only on MariaDB.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "admin/Admin.h"
#include "data/Catalogue.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "data/TableObject.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {
class SchemaSetUp : public DatabaseTest {};
}  // namespace

namespace {
// A database of its own for a test that changes tables, so other tests keep the standard ones.
QString scratchName(const TestDatabases& db, const QString& name) {
    // On MariaDB the name gets the central database's name and an underscore as a prefix, so "Old"
    // becomes that name followed by "_Old"; other engines get the name as it is.
    return db.engine() == Engine::MariaDB ? db.settings().centralDatabase + u'_' + name : name;
}
void dropScratch(const TestDatabases& db, const QString& name) {
    // Drops only MariaDB scratch databases, and only when they exist, so a call before the test on
    // a clean server does nothing.
    if (db.engine() == Engine::MariaDB && Schema::databaseExists(db.settings(), name)) {
        Connection c(QStringLiteral("drop"), Database::Central, db.settings());
        c.execute(QStringLiteral("DROP DATABASE `%1`").arg(name));
    }
}
}  // namespace

TEST_P(SchemaSetUp, InitAddsWhatIsMissingAndKeepsEverythingThatExists) {
    const QString name = scratchName(db(), QStringLiteral("Old"));
    dropScratch(db(), name);
    Schema::createDatabase(db().settings(), Database::Central, name);
    Connection c(QStringLiteral("old"), Database::Central, db().settings());
    // From here on every statement on c goes to the scratch database, not the central one.
    c.setDatabase(name);
    // A database of an earlier release: a table that lacks columns, and a table of another program.
    c.execute(QStringLiteral("CREATE TABLE TVersion (ID INTEGER PRIMARY KEY, LatestVersion TEXT)"));
    c.execute(QStringLiteral("INSERT INTO TVersion (ID, LatestVersion) VALUES (7, '0.9')"));
    c.execute(QStringLiteral("CREATE TABLE OtherProgram (Name TEXT)"));
    c.execute(QStringLiteral("INSERT INTO OtherProgram (Name) VALUES ('kept')"));

    // ensureTables returns one log line per change. It adds the missing column to the existing
    // TVersion and creates the missing tables, but never recreates a table that exists.
    const QStringList done = Schema::ensureTables(c);
    EXPECT_TRUE(done.contains(QStringLiteral("added column TVersion.MandatoryUpgrade"))) << done.join(u'\n').toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("created table TUser_Info")));
    EXPECT_FALSE(done.contains(QStringLiteral("created table TVersion")));
    // The row written before the upgrade keeps its ID and version, and the added column reads as
    // empty text.
    TableObject version(QStringLiteral("TVersion"), QStringLiteral("TVersion"), &c);
    version.open();
    ASSERT_EQ(version.recordCount(), 1);
    EXPECT_EQ(version.text(QStringLiteral("LatestVersion")), "0.9");
    EXPECT_EQ(version.integer(QStringLiteral("ID")), 7);
    EXPECT_EQ(version.text(QStringLiteral("MandatoryUpgrade")), "");
    version.close();
    // The other program's table is left in place with its row.
    QSqlQuery& q = c.run({QStringLiteral("SELECT Name FROM OtherProgram"), {}});
    ASSERT_TRUE(q.next());
    // finish() releases the query's result before the connection is used again.
    q.finish();

    // Run again: nothing left to do.
    EXPECT_TRUE(Schema::ensureTables(c).isEmpty());
    // The connection is closed before dropScratch removes the database.
    c.disconnect();
    dropScratch(db(), name);
}

TEST_P(SchemaSetUp, APeriodOfDatesAndItsDateOrderAreServedByTheDateIndex) {
    // Only SQLite is checked; the MariaDB schema has no expression index.
    if (db().engine() != Engine::SQLite) GTEST_SKIP() << "the server indexes no expressions";
    // Ten years of certificates: a period compared as dates, in date order, must not scan and sort them.
    const std::unique_ptr<TDM> dm = db().dataModule();
    Connection& c = *dm->HotelConnection;
    Select select;
    select.table = QStringLiteral("TCertificate");
    // A period compared as dates from 12/15/2014 to 01/15/2025, ordered by date and then by ID.
    select.where = Filter::dateCompare(QStringLiteral("DateIssued"), Filter::Op::Ge, QStringLiteral("12/15/2014")) &&
                   Filter::dateCompare(QStringLiteral("DateIssued"), Filter::Op::Le, QStringLiteral("01/15/2025"));
    select.order = {Order::date(QStringLiteral("DateIssued")), Order::asc(QStringLiteral("ID"))};
    const SqlFragment stmt =
        select.render(c.dialect(), *Catalogue::instance().table(Database::Property, select.table));
    // Each EXPLAIN QUERY PLAN row has its step description in column 3; joining them gives the
    // whole plan.
    QSqlQuery& q = c.run({QStringLiteral("EXPLAIN QUERY PLAN ") + stmt.sql, stmt.binds});
    QString plan;
    while (q.next()) plan += q.value(3).toString() + u'\n';
    q.finish();
    EXPECT_TRUE(plan.contains(QStringLiteral("TCertificate_by_DateIssued_date"))) << plan.toStdString();
    // SQLite reports a TEMP B-TREE when it has to sort rows itself, so its absence means the index
    // also supplies the order.
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();

    // The dates still come back as stored, in date order across the year end.
    for (const char* day : {"01/15/2025", "12/15/2014", "12/14/2014", "06/30/2020", "01/16/2025"})
        db().insert(Database::Property, QStringLiteral("TCertificate"), {{QStringLiteral("DateIssued"), day}});
    // Of the five dates inserted, 12/14/2014 and 01/16/2025 lie one day outside the period. The
    // rest come back 2014, 2020, 2025, even though "01/15/2025" sorts first as text.
    TableObject t(QStringLiteral("T"), QStringLiteral("TCertificate"), &c);
    t.open();
    // setQuery replaces the open cursor's selection with the period and order built above.
    t.setQuery(select);
    QStringList days;
    for (t.first(); !t.eof(); t.next()) days << t.text(QStringLiteral("DateIssued"));
    EXPECT_EQ(days, (QStringList{"12/15/2014", "06/30/2020", "01/15/2025"}));
}

TEST_P(SchemaSetUp, InitCreatesThePropertyDatabasesThatPropertiesName) {
    const QString name = scratchName(db(), QStringLiteral("Extra"));
    dropScratch(db(), name);
    db().addProperty(QStringLiteral("EXTRA"), QStringLiteral("Extra Hotel"));
    {
        Connection central(QStringLiteral("c"), Database::Central, db().settings());
        // Points every license row at the scratch name; the block's end closes this connection
        // before initDatabases runs.
        central.run({QStringLiteral("UPDATE TLicenses SET ServerDatabase = ?"), {name}}).finish();
    }
    EXPECT_FALSE(Schema::databaseExists(db().settings(), name));
    // initDatabases returns a log in which a created database appears as its name followed by ":
    // created database".
    const QStringList log = admin::initDatabases(db().settings());
    EXPECT_TRUE(log.contains(name + QStringLiteral(": created database"))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(Schema::databaseExists(db().settings(), name));
    // A property connection is aimed at the new database by server, user and name.
    Connection extra(QStringLiteral("x"), Database::Property, db().settings());
    extra.setServer(db().settings().host);
    extra.setUserName(db().settings().centralUser);
    extra.setDatabase(name);
    // ensureTables finding nothing to do shows that initDatabases also created the tables.
    EXPECT_TRUE(Schema::ensureTables(extra).isEmpty());
    extra.disconnect();
    dropScratch(db(), name);
}

TEST_P(SchemaSetUp, ServerTablesUseAnExactCollation) {
    if (db().engine() != Engine::MariaDB) GTEST_SKIP() << "server only";
    Connection c(QStringLiteral("c"), Database::Central, db().settings());
    // Reads the collation and storage engine that information_schema records for TUser_Info in the
    // current database.
    QSqlQuery& q = c.run({QStringLiteral("SELECT TABLE_COLLATION, ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                         "DATABASE() AND TABLE_NAME = 'TUser_Info'"),
                          {}});
    ASSERT_TRUE(q.next());
    // utf8mb4_nopad_bin compares binary values and counts trailing spaces, so case and trailing
    // spaces matter, as the filter tests expect on this engine too.
    EXPECT_EQ(QString::fromUtf8(q.value(0).toByteArray()), "utf8mb4_nopad_bin");
    EXPECT_EQ(QString::fromUtf8(q.value(1).toByteArray()), "InnoDB");
    q.finish();
}

// Instantiates every SchemaSetUp test once per engine.
TAVOLIN_ON_EVERY_ENGINE(SchemaSetUp);
