/*
 * Creates the company's databases and fills them with demo data through the catalogue's table
 * objects. initDatabases runs ensureDatabase on the central database, then the corporate one, then
 * each property database that TLicenses names plus any extra names given, and collects one log
 * line per action. loadDemo first initialises and refuses when TUser_Info holds rows. It then
 * inserts the demo JSON's Central rows, rewrites each license so it points at the deployment's
 * server, fills the corporate statistics for each property, and finally creates and fills each
 * property database. The row helpers all follow TableObject's insert, set, post sequence.
 */
#include "admin/Admin.h"

#include <QJsonArray>
#include <QJsonObject>

#include "admin/DemoData.h"
#include "data/Catalogue.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/TableObject.h"

namespace tavolin::admin {

namespace {

// Tags each line with its database so the lines of several databases stay apart in one log;
// database "X" and line "added T" give "X: added T".
QStringList prefixed(const QString& database, const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) out << database + QStringLiteral(": ") + l;
    return out;
}

// The database is created only when missing, and ensureTables then adds only missing tables; the
// log holds the creation line, ensureTables' lines, then its warnings, each tagged with the name.
QStringList ensureDatabase(const DeploymentSettings& s, Database kind, const QString& name) {
    QStringList log;
    if (!Schema::databaseExists(s, name)) {
        Schema::createDatabase(s, kind, name);
        log << QStringLiteral("%1: created database").arg(name);
    }
    Connection c(QStringLiteral("init"), kind, s);
    c.setDatabase(name);
    // Property databases are reached with the deployment's host and central account, as loadDemo
    // and the backup's connectTo reach them.
    if (kind == Database::Property) {
        c.setServer(s.host);
        c.setUserName(s.centralUser);
        c.setPassword(s.centralPassword);
    }
    QStringList warnings;
    log << prefixed(name, Schema::ensureTables(c, &warnings));
    for (const QString& w : warnings) log << QStringLiteral("%1: warning: %2").arg(name, w);
    return log;
}


// Converts each JSON value before setting it. Other strings go through expandPlaceholders with now
// and values. Whole numbers are stored as integers and others as doubles. Booleans are stored as
// the text "True" or "False". Nulls, arrays and objects set nothing, leaving that column unset.
void insertRow(TableObject& table, const QJsonObject& row, const QDateTime& now, const QVariantMap& values) {
    table.insert();
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QJsonValue v = it.value();
        // The demo's users are stored as every user is: their passwords hashed.
        if (v.isString() && table.tableName() == QLatin1String("TUser_Info") && it.key() == QLatin1String("UserPassword"))
            table.set(it.key(), passwords::hash(v.toString()));
        else if (v.isString())
            table.set(it.key(), expandPlaceholders(v.toString(), now, values));
        else if (v.isDouble())
            table.set(it.key(), v.toDouble() == double(qint64(v.toDouble())) ? QVariant(qint64(v.toDouble())) : QVariant(v.toDouble()));
        else if (v.isBool())
            table.set(it.key(), v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    }
    table.post();
}

// Each top-level key is used as both the object name and the table name; the table is opened once
// and its rows are inserted in array order.
void insertRows(Connection& c, const QJsonObject& tables, const QDateTime& now, const QVariantMap& values) {
    for (auto t = tables.begin(); t != tables.end(); ++t) {
        TableObject table(t.key(), t.key(), &c);
        table.open();
        for (const QJsonValue& row : t.value().toArray()) insertRow(table, row.toObject(), now, values);
        table.close();
    }
}

// Unlike insertRow, the map's values are set as they stand, with no placeholder expansion or
// conversion.
void insertMap(TableObject& table, const QVariantMap& row) {
    table.insert();
    for (auto it = row.begin(); it != row.end(); ++it) table.set(it.key(), it.value());
    table.post();
}

}  // namespace

// Reads every TLicenses row in the central database, skips empty ServerDatabase values and keeps
// the first of each repeated name; A, "", A, B gives A, B.
QStringList propertyDatabases(const DeploymentSettings& s) {
    Connection central(QStringLiteral("init"), Database::Central, s);
    TableObject licenses(QStringLiteral("TLicenses"), QStringLiteral("TLicenses"), &central);
    licenses.open();
    QStringList names;
    for (licenses.first(); !licenses.eof(); licenses.next()) {
        const QString db = licenses.text(QStringLiteral("ServerDatabase"));
        if (!db.isEmpty() && !names.contains(db)) names << db;
    }
    licenses.close();
    return names;
}

// Central comes first because the property list is read from its TLicenses table; extra names are
// appended only when a license does not already name them.
QStringList initDatabases(const DeploymentSettings& s, const QStringList& extraPropertyDatabases) {
    QStringList log;
    log << ensureDatabase(s, Database::Central, s.centralDatabase);
    log << ensureDatabase(s, Database::Corporate, s.corporateDatabase);
    QStringList properties = propertyDatabases(s);
    for (const QString& extra : extraPropertyDatabases)
        if (!properties.contains(extra)) properties << extra;
    for (const QString& p : properties) log << ensureDatabase(s, Database::Property, p);
    return log;
}

// One tab-separated line per column, central tables first, then corporate, then property.
void printTables(QTextStream& out) {
    for (Database db : {Database::Central, Database::Corporate, Database::Property})
        for (const TableDef* t : Catalogue::instance().tables(db))
            for (const ColumnDef& c : t->columns)
                out << databaseKindName(db) << '\t' << t->name << '\t' << c.name << '\t' << columnTypeName(c.type) << '\n';
}

QStringList loadDemo(const DeploymentSettings& s, const QDateTime& now, const QString& propertyDatabasePrefix) {
    // Initialising first means TUser_Info exists before it is checked for rows.
    QStringList log = initDatabases(s);
    const QJsonObject rows = demoRows();

    Connection central(QStringLiteral("demo"), Database::Central, s);
    {
        TableObject users(QStringLiteral("TUser"), QStringLiteral("TUser_Info"), &central);
        users.open();
        if (!users.isEmpty())
            throw DbError(QStringLiteral("The databases already hold users; demo data is only loaded into empty databases."));
        users.close();
    }
    // The central rows go in before the license loop, so that loop reads whatever TLicenses holds
    // once they are inserted.
    insertRows(central, rows.value(QStringLiteral("Central")).toObject(), now, {});

    // Every property's database is reached with the deployment's own server and account.
    TableObject licenses(QStringLiteral("TLicenses"), QStringLiteral("TLicenses"), &central);
    licenses.open();
    struct Property {
        QVariantMap values;
        PropertyFacts facts;
    };
    QList<Property> properties;
    for (licenses.first(); !licenses.eof(); licenses.next()) {
        licenses.edit();
        // The port is written only when it is not 3306: host "h" with port 3307 gives "h:3307",
        // and with port 3306 gives "h".
        licenses.set(QStringLiteral("ServerIP"),
                     s.port == 3306 ? s.host : QStringLiteral("%1:%2").arg(s.host).arg(s.port));
        licenses.set(QStringLiteral("ServerUserName"), s.centralUser);
        licenses.set(QStringLiteral("ServerPassword"), s.centralPassword);
        // The prefix goes in front of the license's own name: prefix "demo_" and "H1" give
        // "demo_H1".
        licenses.set(QStringLiteral("ServerDatabase"), QString(propertyDatabasePrefix + licenses.text(QStringLiteral("ServerDatabase"))));
        licenses.post();
        Property p;
        // Read after post, so the copied values hold the rewritten server fields that the
        // property's placeholders and database name use later; index counts the properties from 1
        // in the order they are read.
        for (const ColumnDef& c : licenses.table()->columns) p.values.insert(c.name, licenses.text(c.name));
        p.facts.hotelId = licenses.text(QStringLiteral("HotelID"));
        p.facts.hotelName = licenses.text(QStringLiteral("HotelName"));
        p.facts.rooms = int(licenses.integer(QStringLiteral("HotelRooms")));
        p.facts.index = properties.size() + 1;
        properties << p;
    }
    licenses.close();
    log << QStringLiteral("%1: demo users, properties and lookup lists").arg(s.centralDatabase);

    Connection corporate(QStringLiteral("demo"), Database::Corporate, s);
    insertRows(corporate, rows.value(QStringLiteral("Corporate")).toObject(), now, {});
    {
        // Thirty days of statistics up to today with their rate changes, and the coming week's figures.
        TableObject daily(QStringLiteral("TRealRevenue"), QStringLiteral("TRealRevenue"), &corporate);
        TableObject week(QStringLiteral("TProperty_Revenue"), QStringLiteral("TProperty_Revenue"), &corporate);
        TableObject changes(QStringLiteral("TRealRevenue_RateChange"), QStringLiteral("TRealRevenue_RateChange"), &corporate);
        daily.open();
        week.open();
        changes.open();
        for (const Property& p : properties) {
            // Days -30 to 0 inclusive give 31 daily rows per property, each with its rate-change
            // rows; the week table gets days -30 to 6, which is 37 rows.
            for (int d = -30; d <= 0; ++d) {
                QVariantMap row = dailyStatisticsRow(p.facts, now.date().addDays(d), now);
                for (const char* copy : {"Region", "HotelCity", "HotelState", "HotelFax", "ExpediaID", "Threshold"})
                    row[QLatin1String(copy)] = p.values.value(QLatin1String(copy));
                // The two address lines are joined with " - ": "1 Main St" and "Suite 2" give "1
                // Main St - Suite 2".
                row[QStringLiteral("HotelAddress")] = QString(p.values.value(QStringLiteral("HotelAddress1")).toString() +
                                                              QStringLiteral(" - ") +
                                                              p.values.value(QStringLiteral("HotelAddress2")).toString());
                row[QStringLiteral("HotelTel")] = p.values.value(QStringLiteral("HotelPhone"));
                row[QStringLiteral("HotelWeb")] = p.values.value(QStringLiteral("HotelWebpage"));
                insertMap(daily, row);
                for (const QVariantMap& change : rateChangeRows(p.facts, now.date().addDays(d), now)) insertMap(changes, change);
            }
            for (int d = -30; d <= 6; ++d) insertMap(week, propertyRevenueRow(p.facts, now.date().addDays(d), now.date()));
        }
        daily.close();
        week.close();
        changes.close();
    }
    log << QStringLiteral("%1: demo statistics, tasks, notifications and competitive sets").arg(s.corporateDatabase);

    const QJsonObject propertyRows = rows.value(QStringLiteral("Property")).toObject();
    for (const Property& p : properties) {
        // The property database, under its prefixed name, is created and given its tables before
        // the connection below opens it.
        log << ensureDatabase(s, Database::Property, p.values.value(QStringLiteral("ServerDatabase")).toString());
        Connection hotel(QStringLiteral("demo"), Database::Property, s);
        hotel.setServer(s.host);
        hotel.setUserName(s.centralUser);
        hotel.setPassword(s.centralPassword);
        hotel.setDatabase(p.values.value(QStringLiteral("ServerDatabase")).toString());
        // Every property gets the same Property rows; its own license values fill their
        // placeholders.
        insertRows(hotel, propertyRows, now, p.values);
        {
            // The property's own day statistics: the past month and the schedules' coming weeks.
            TableObject statistics(QStringLiteral("THotel_Statistics"), QStringLiteral("THotel_Statistics"), &hotel);
            statistics.open();
            // Days -30 to 20 inclusive: 51 rows per property.
            for (int d = -30; d <= 20; ++d) insertMap(statistics, hotelStatisticsRow(p.facts, now.date().addDays(d)));
            statistics.close();
        }
        log << QStringLiteral("%1: demo rows of %2").arg(hotel.database(), p.facts.hotelId);
    }
    return log;
}

}  // namespace tavolin::admin
