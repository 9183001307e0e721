/*
 * Tests, on each database engine, the admin backup and restore of the central, corporate and
 * property databases. SetUp creates a test set of databases and seeds rows whose values a dump
 * must reproduce exactly. The first test takes a backup while a separate writer process keeps
 * inserting. It then checks that the manifest's counts describe one consistent moment, that a
 * restore equals the source cut to those counts, and that a second restore is refused. The second
 * test damages copies of a backup in four ways, expecting each to be refused with an exact message
 * and no databases created, and finally restores the intact backup.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include "OwnDatabases.h"
#include "TestDatabases.h"
#include "admin/Admin.h"
#include "admin/Backup.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/Schema.h"
#include "data/TableObject.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Each test runs once for each Engine parameter.
class Backups : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // Restore targets made with the same "bk" string get the same database names, which is why
        // MariaDB drops the source first; "bt" gives other names.
        own = std::make_unique<OwnDatabases>(GetParam(), QStringLiteral("bk"));
        admin::initDatabases(own->settings, {own->property});
        auto central = own->connect(Database::Central);
        insert(*central, "TLicenses",
               {{"HotelID", "BOSHX"}, {"HotelName", "Harborview Suites Boston"}, {"ServerDatabase", own->property},
                {"HotelPicSnapshot", QByteArray("\x89PNG\0\r\n\x1a\n\xff", 10)}, {"HotelAwardPointsValue", 0.125},
                {"HotelMAGCPoints", 2500}});
        // Texts a dump must carry exactly: quotes, backslashes, line breaks, tabs, letters beyond ASCII.
        for (const char* name : {"O'Brien", "back\\slash", "two\nlines\ttab", "Zoë 🌊 Łódź", ""})
            insert(*central, "TUser_Info", {{"UserIDName", QString::fromUtf8(name).toUpper()}, {"UserName", QString::fromUtf8(name)}});
        auto hotel = own->connect(Database::Property);
        insert(*hotel, "TCashier", {{"Date", "06/30/2015"}, {"WC01", QVariant::fromValue(Money::fromUnits(12345678))}});
    }
    static void insert(Connection& c, const QString& table, const QVariantMap& row) {
        // Each insert opens a fresh table object, posts a single row and closes it again.
        TableObject t(table, table, &c);
        t.open();
        t.insert();
        for (auto it = row.begin(); it != row.end(); ++it) t.set(it.key(), it.value());
        t.post();
        t.close();
    }
    // Every table of every database the manifest lists, as rows of texts.
    static QMap<QString, QList<QStringList>> everyRow(const OwnDatabases& where, const QJsonObject& manifest) {
        QMap<QString, QList<QStringList>> out;
        for (const QJsonValue& v : manifest.value("databases").toArray()) {
            const QJsonObject e = v.toObject();
            const QString kind = e.value("kind").toString();
            const Database db = kind == "Central" ? Database::Central : kind == "Corporate" ? Database::Corporate : Database::Property;
            auto c = where.connect(db, e.value("name").toString());
            const QJsonObject tables = e.value("tables").toObject();
            for (auto t = tables.begin(); t != tables.end(); ++t) out.insert(kind + "." + t.key(), rowTexts(*c, t.key()));
        }
        return out;
    }
    static QJsonObject manifestOf(const QString& folder) {
        QFile f(QDir(folder).filePath("manifest.json"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. A missing file yields an empty object.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Returns the table-to-count map of the first database of that kind, or an empty object if
    // there is none.
    static QJsonObject tablesOf(const QJsonObject& manifest, const QString& kind) {
        for (const QJsonValue& v : manifest.value("databases").toArray())
            if (v.toObject().value("kind").toString() == kind) return v.toObject().value("tables").toObject();
        return {};
    }
    std::unique_ptr<OwnDatabases> own;
};

}  // namespace

TEST_P(Backups, ABackupTakenWhileAnotherProcessWritesRestoresEveryRowOfItsMoment) {
    // A second workstation writes all the time the backup is taken.
    const QString stop = own->folder.filePath("stop");
    QProcess writer;
    writer.start(QStringLiteral(TAVOLIN_BACKUP_WRITER), {own->ini, own->property, stop});
    ASSERT_TRUE(writer.waitForReadyRead(30000));
    // The writer announces it is running before the test waits for rows.
    ASSERT_EQ(writer.readLine().trimmed(), "ready");
    auto hotel = own->connect(Database::Property);
    auto incidents = [&] { return rowTexts(*hotel, "TIncidentReport", {"ID"}).size(); };
    // At least 20 incidents exist before the backup starts, so the backup falls mid-stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return incidents() >= 20; }, 30000));

    const QString folder = own->folder.filePath("backup");
    QString output;
    // admin returns the command's exit code; on failure its output is printed.
    ASSERT_EQ(own->admin({"backup", "--to", folder}, &output), 0) << output.toStdString();
    const QJsonObject manifest = manifestOf(folder);
    const QJsonObject property = tablesOf(manifest, "Property");
    // It went on writing after the backup's moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return incidents() > property.value("TIncidentReport").toInteger() + 5; }, 30000));
    // Creating the file is the writer's signal to stop.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();

    // One entry each for central, corporate and property.
    EXPECT_EQ(manifest.value("databases").toArray().size(), 3);
    EXPECT_EQ(manifest.value("schemaVersion").toInt(), Schema::Version);
    // One moment for all of a database: an incident's history line is in exactly when the incident is.
    EXPECT_GE(property.value("TIncidentReport").toInteger(), 20);
    EXPECT_EQ(property.value("TIncidentReport").toInteger(), property.value("TIncidentReport_History").toInteger());
    EXPECT_EQ(tablesOf(manifest, "Central").value("TUser_Info").toInteger(), 5);
    EXPECT_EQ(tablesOf(manifest, "Central").value("TavolinSchema").toInteger(), 1);

    // The source as it stood at the backup's moment: the rows whose IDs it had (rows are only added).
    QMap<QString, QList<QStringList>> source = everyRow(*own, manifest);
    // These tables are written only by SetUp. Their rows must come back non-empty, so an empty
    // source cannot pass by equalling an empty restore.
    QStringList quiet{"Central.TUser_Info", "Central.TLicenses", "Property.TCashier"};
    for (auto it = source.begin(); it != source.end(); ++it) {
        const QString kind = it.key().section('.', 0, 0), table = it.key().section('.', 1);
        // Each source table is cut to the manifest's count. For example, a manifest count of 37
        // against 60 incidents now in the source keeps the first 37.
        it.value() = it.value().mid(0, tablesOf(manifest, kind).value(table).toInteger());
    }

    OwnDatabases restored(GetParam(), QStringLiteral("bk"));
    // MariaDB holds both sets of databases under the same names on one server, so the source is
    // dropped before restoring.
    if (GetParam() == Engine::MariaDB) own->drop();  // the same names on the one server
    ASSERT_EQ(restored.admin({"restore", "--from", folder}, &output), 0) << output.toStdString();
    const QMap<QString, QList<QStringList>> back = everyRow(restored, manifest);
    // The restore must bring back exactly the set of tables the source has.
    ASSERT_EQ(back.keys(), source.keys());
    for (auto it = source.begin(); it != source.end(); ++it) {
        const QString kind = it.key().section('.', 0, 0), table = it.key().section('.', 1);
        EXPECT_EQ(back.value(it.key()).size(), tablesOf(manifest, kind).value(table).toInteger()) << it.key().toStdString();
        // The commit marks are rewritten in place by every commit of the writer: only their count is of
        // the backup's moment.
        if (table == QLatin1String("TavolinCommit")) continue;
        EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
    }
    for (const QString& table : quiet) EXPECT_FALSE(back.value(table).isEmpty()) << table.toStdString();

    // The restored databases work, and a second restore into them is refused.
    for (Database db : {Database::Central, Database::Corporate, Database::Property})
        EXPECT_EQ(Schema::refusal(*restored.connect(db)), QString()) << databaseKindName(db).toStdString();
    // Exit code 1 with the message naming the central database.
    EXPECT_EQ(restored.admin({"restore", "--from", folder}, &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("The database %1 holds rows; a backup is restored only into empty databases.")
                                    .arg(restored.settings.centralDatabase)))
        << output.toStdString();
}

TEST_P(Backups, ADamagedBackupIsRefusedWithTheFileNamedAndNothingRestored) {
    const QString folder = own->folder.filePath("backup");
    admin::backupDatabases(own->settings, folder);
    // SQLite backups hold database files; the other engines hold SQL dumps.
    const QString ext = GetParam() == Engine::SQLite ? ".sqlite" : ".sql";
    const QString propertyFile = own->property + ext, corporateFile = own->settings.corporateDatabase + ext;
    auto changeByte = [](const QString& path, qint64 at) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(at);
        char c = 0;
        f.getChar(&c);
        f.seek(at);
        // XOR with 0x20 always changes the byte, so the file's content differs from what the
        // backup wrote.
        f.putChar(char(c ^ 0x20));
    };
    const struct {
        const char* damage;
        QString file;
        QString message;
    } cases[] = {
        {"a byte changed", propertyFile, "%1 is damaged: it is not the file the backup wrote."},
        {"a file missing", corporateFile, "The backup is missing %1."},
        {"a count changed", "manifest.json", "%1 is damaged; the backup cannot be restored."},
        {"no manifest", "manifest.json", "The backup is missing %1."},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case works on its own numbered copy, so no damage carries over to the next case or
        // to the intact backup.
        const QString copy = own->folder.filePath(QStringLiteral("damaged%1").arg(++n));
        QDir().mkpath(copy);
        for (const QString& f : QDir(folder).entryList(QDir::Files)) QFile::copy(QDir(folder).filePath(f), QDir(copy).filePath(f));
        const QString path = QDir(copy).filePath(c.file);
        const QString damage = QLatin1String(c.damage);
        // The byte in the middle of the file is changed.
        if (damage == "a byte changed") changeByte(path, QFileInfo(path).size() / 2);
        if (damage == "a file missing" || damage == "no manifest") QFile::remove(path);
        if (damage == "a count changed") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray text = f.readAll();
            f.close();
            // The key cannot be at position 0, since the JSON starts with a brace. The quoted
            // name, colon and space take 14 characters, so at + 14 is the digit 5, which becomes
            // 4.
            const qsizetype at = text.indexOf("\"TUser_Info\": 5");
            ASSERT_GT(at, 0);
            text[at + 14] = '4';
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        // Into databases of other names, so that nothing that is there could hide a partial restore.
        OwnDatabases target(GetParam(), QStringLiteral("bt"));
        QString output;
        EXPECT_EQ(target.admin({"restore", "--from", copy}, &output), 1) << c.damage;
        // The message must name the damaged file with the platform's path separators.
        EXPECT_EQ(output.trimmed(), QString(c.message).arg(QDir::toNativeSeparators(path))) << c.damage;
        // Neither central nor corporate database may exist, which shows that the check fails
        // before anything is written.
        EXPECT_FALSE(Schema::databaseExists(target.settings, target.settings.centralDatabase)) << c.damage;
        EXPECT_FALSE(Schema::databaseExists(target.settings, target.settings.corporateDatabase)) << c.damage;
    }
    // The undamaged backup restores.
    OwnDatabases target(GetParam(), QStringLiteral("bt"));
    if (GetParam() == Engine::MariaDB) own->drop();
    // The intact backup restores without throwing into the fresh target.
    EXPECT_NO_THROW(admin::restoreDatabases(target.settings, folder));
}

TAVOLIN_ON_EVERY_ENGINE(Backups);
