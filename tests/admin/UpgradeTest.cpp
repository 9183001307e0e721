/*
 * Builds each database as the first release's schema files describe, fills every old table with
 * two known rows, and checks that tavolin-admin init upgrades them in place. SetUp parses the
 * three schema files into one Catalogue and maps each database kind to this test's own database
 * name. createOld and then fill must run for all three kinds before oldRows can take its snapshot.
 * Snapshots before and after init are compared in the old columns only. A login window, as a
 * workstation would use it, is refused before the upgrade and admitted after it.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "OwnDatabases.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/Catalogue.h"
#include "data/DataModule.h"
#include "data/Schema.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Databases as the first release made them (its schema files, kept beside this test), filled, then
// upgraded by tavolin-admin init.
class FirstReleaseUpgrade : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // The tag keeps these databases apart from the shared test databases: on MariaDB every
        // name starts with "up" and the process ID, and OwnDatabases drops them again when it
        // goes.
        own = std::make_unique<OwnDatabases>(GetParam(), QStringLiteral("up"));
        for (const char* file : {"central", "corporate", "property"}) {
            QFile f(QStringLiteral(TAVOLIN_FIRST_RELEASE_SCHEMA "/%1.tables").arg(QLatin1String(file)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
            // The newline keeps the last line of one file from running into the first line of the
            // next, so the three files parse as one text.
            text += QString::fromUtf8(f.readAll()) + u'\n';
        }
        QString error;
        old = Catalogue::parse(text, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // One entry per database kind; oldRows and the test walk this map to reach each database.
        names = {{Database::Central, own->settings.centralDatabase},
                 {Database::Corporate, own->settings.corporateDatabase},
                 {Database::Property, own->property}};
    }

    // The first release's tables and indexes, and its record: a TavolinSchema of ID and Version 1.
    void createOld(Database kind) {
        Schema::createDatabase(own->settings, kind, names.value(kind));
        auto c = own->connect(kind);
        // Only the SQLite connection is allowed to create a missing database;
        // Schema::createDatabase has already been called for every engine.
        if (own->settings.engine == Engine::SQLite) c->setCreateIfMissing(true);
        const Dialect& d = c->dialect();
        for (const TableDef* t : old.tables(kind)) {
            c->execute(d.createTable(*t));
            for (const ColumnDef& col : t->columns)
                if (col.indexed) c->execute(d.createIndex(*t, {col.name}));
            for (const QStringList& idx : t->compositeIndexes) c->execute(d.createIndex(*t, idx));
        }
        // The record table is defined through the catalogue parser so each dialect writes its own
        // CREATE TABLE; the parsed table is created in whatever database c is connected to,
        // whichever kind the text names.
        Catalogue record = Catalogue::parse("database Central\ntable TavolinSchema\n  ID int\n  Version int\n");
        c->execute(d.createTable(record.tables().front()));
        // Only Version is given; the single row marks the schema as version 1.
        c->run({"INSERT INTO TavolinSchema (Version) VALUES (1)", {}}).finish();
    }

    // Two rows in every table, a value of its kind in every column; the given columns as given.
    void fill(Database kind, const QMap<QString, QVariantMap>& given = {}) {
        auto c = own->connect(kind);
        const Dialect& d = c->dialect();
        for (const TableDef* t : old.tables(kind))
            for (int n = 1; n <= 2; ++n) {
                QStringList cols, marks;
                QVariantList values;
                for (const ColumnDef& col : t->columns) {
                    QVariant v;
                    switch (col.type) {
                        case ColumnType::Text: v = QStringLiteral("%1 %2 'é' %3").arg(t->name, col.name).arg(n); break;
                        // IDs are 1 and 2, which is also the order rowTexts sorts by; every other
                        // integer column gets 7 in the first row and 14 in the second.
                        case ColumnType::Int: v = qint64(col.name == "ID" ? n : n * 7); break;
                        case ColumnType::Float: v = n + 0.25; break;
                        case ColumnType::Currency: v = QVariant::fromValue(Money::fromUnits(n * 123456)); break;
                        case ColumnType::Bytes: v = QByteArray("\0\x01\xfe", 3).repeated(n); break;
                        case ColumnType::DateTime: v = QDateTime(QDate(2015, 6, n), QTime(9, 30)); break;
                    }
                    // Given values land only in the first row, ID 1: so the ADMIN row of
                    // TUser_Info has ID 1, which the given UserID "1" of TUser_Access and
                    // TUser_Properties refers to, while the second row keeps generated values.
                    if (n == 1 && given.value(t->name).contains(col.name)) v = given.value(t->name).value(col.name);
                    // Every property's record names this test's property database, so init makes no other.
                    if (col.name == "ServerDatabase") v = own->property;
                    cols << d.quote(col.name);
                    marks << "?";
                    // Each value is bound in the dialect's stored form for its column type, so
                    // Currency, Bytes and DateTime go in as that engine keeps them.
                    values << d.toStored(col.type, v);
                }
                c->run({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(d.quote(t->name), cols.join(','), marks.join(',')),
                        values}).finish();
            }
    }

    // Every row of every table the first release had, in its columns.
    QMap<QString, QList<QStringList>> oldRows() {
        QMap<QString, QList<QStringList>> out;
        for (auto it = names.begin(); it != names.end(); ++it) {
            auto c = own->connect(it.key());
            for (const TableDef* t : old.tables(it.key())) {
                QStringList cols;
                // Only the first release's columns are read, so columns added by init do not
                // change the texts compared after it.
                for (const ColumnDef& col : t->columns) cols << col.name;
                // Rows are keyed by table name alone, so tables from all three databases share one
                // map.
                out.insert(t->name, rowTexts(*c, t->name, cols));
            }
        }
        return out;
    }

    QString logIn(Tf_Login& window) {
        services.dialogs.clear();
        // These ids match the rows the test gives to TLicenses and TUser_Info.
        type(&window, "E1", "BOSHX");
        type(&window, "E2", "ADMIN");
        type(&window, "E3", "SECRET");
        click(&window, "BtnLogin");
        settle();
        // Every dialog text shown during this attempt, joined by newlines; an empty text means no
        // dialog appeared.
        return services.dialogs.shown().join('\n');
    }

    TestServices services;
    std::unique_ptr<OwnDatabases> own;
    QString text;
    Catalogue old;
    QMap<Database, QString> names;
};

}  // namespace

TEST_P(FirstReleaseUpgrade, InitKeepsEveryRowAndTheProgramLogsIn) {
    for (Database kind : {Database::Central, Database::Corporate, Database::Property}) createOld(kind);
    // This becomes TLicenses.ServerIP: host and port for MariaDB, "localhost" on other engines.
    const QString server = GetParam() == Engine::MariaDB ? QStringLiteral("%1:%2").arg(own->settings.host).arg(own->settings.port)
                                                         : QStringLiteral("localhost");
    fill(Database::Central, {{"TLicenses", {{"HotelID", "BOSHX"}, {"Status", "Active"}, {"ServerDatabase", own->property},
                                            {"ServerIP", server}, {"ServerUserName", own->settings.centralUser}}},
                             {"TVersion", {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}}},
                             {"TUser_Info", {{"UserIDName", "ADMIN"}, {"UserPassword", "SECRET"}, {"UserStatus", "True"},
                                             {"UserReqChangePassword", "False"}}},
                             {"TUser_Access", {{"UserID", "1"}, {"UserIDName", "ADMIN"}}},
                             {"TUser_Properties", {{"UserID", "1"}, {"User_Property", "BOSHX"}}}});
    fill(Database::Corporate);
    fill(Database::Property);
    const QMap<QString, QList<QStringList>> before = oldRows();
    // Equal counts also show that no two old tables share a name, since oldRows keys its map by
    // table name.
    ASSERT_EQ(before.size(), int(old.tables().size()));

    // A workstation refuses the old databases before anything else.
    {
        Tf_Login window(own->settings);
        window.show();
        EXPECT_EQ(logIn(window), "Ask your administrator to run tavolin-admin init");
        EXPECT_EQ(window.mainWindow(), nullptr);
    }

    QString output;
    // The tool's combined output is printed if it fails, and exit code 0 is required to go on.
    ASSERT_EQ(own->admin({"init"}, &output), 0) << output.toStdString();
    // init reports the column it added to TavolinSchema, prefixed with the name of the property
    // database it changed.
    EXPECT_TRUE(output.contains(QStringLiteral("%1: added column TavolinSchema.ProgramVersion").arg(own->property))) << output.toStdString();

    const QMap<QString, QList<QStringList>> after = oldRows();
    for (auto it = before.begin(); it != before.end(); ++it) {
        // Two rows per table confirm that fill wrote every table, so an empty table cannot pass
        // the comparison.
        EXPECT_EQ(it.value().size(), 2) << it.key().toStdString();
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    for (auto it = names.begin(); it != names.end(); ++it) {
        auto c = own->connect(it.key());
        const std::optional<Schema::Record> record = Schema::record(*c);
        ASSERT_TRUE(record) << it.value().toStdString();
        EXPECT_EQ(record->version, Schema::Version);
        EXPECT_EQ(record->program, QStringLiteral(TAVOLIN_VERSION));
        EXPECT_EQ(Schema::refusal(*c), QString()) << it.value().toStdString();
        // Every table and column the program has now is there.
        for (const TableDef* t : Catalogue::instance().tables(it.key())) {
            QStringList cols;
            for (const ColumnDef& col : t->columns) cols << col.name;
            // Selecting every current column by name checks that each table and column of the
            // present catalogue exists after init.
            EXPECT_NO_THROW(rowTexts(*c, t->name, cols)) << t->name.toStdString();
        }
    }
    // A second init finds nothing to do.
    ASSERT_EQ(own->admin({"init"}, &output), 0) << output.toStdString();
    // A second run must report nothing added, so init only changes what is missing.
    EXPECT_FALSE(output.contains("added")) << output.toStdString();

    Tf_Login window(own->settings);
    window.show();
    // After the upgrade the same login succeeds with no dialog at all.
    EXPECT_EQ(logIn(window), "");
    ASSERT_NE(window.mainWindow(), nullptr);
    EXPECT_TRUE(window.mainWindow()->isVisible());
}

// Each test of the fixture takes its Engine from GetParam, once for each engine this names.
TAVOLIN_ON_EVERY_ENGINE(FirstReleaseUpgrade);
