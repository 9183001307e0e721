#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

#include "TestDatabases.h"
#include "admin/Admin.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Texts.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

class DayRowsAcrossProcesses : public DatabaseTest {};

// The next line a workstation answers; the process is waited on, not slept for.
QString answerOf(QProcess& workstation) {
    while (!workstation.canReadLine())
        if (!workstation.waitForReadyRead(30000))
            return QStringLiteral("no answer: ") + QString::fromUtf8(workstation.readAllStandardError());
    return QString::fromUtf8(workstation.readLine()).trimmed();
}

// Two workstations, each a process of its own, open the dashboard of a new day at the same moment,
// day after day: every property has one row of the day, and each workstation shows all of them.
TEST_P(DayRowsAcrossProcesses, TwoWorkstationsOpeningANewDayTogetherCreateItsRowsOnce) {
    constexpr int Properties = 30;
    for (int i = 0; i < Properties; ++i)
        db().addProperty(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Property"), 0,
                         {{QStringLiteral("ManagementCompanyID"), QStringLiteral("QHG")}});
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("tavolin.ini"));
    db().settings().save(ini);

    QProcess workstations[2];
    for (QProcess& w : workstations)
        w.start(QStringLiteral(TAVOLIN_DAY_ROWS_WORKSTATION), {ini, QStringLiteral("QHG")});
    for (QProcess& w : workstations) ASSERT_EQ(answerOf(w), "ready");

    const QString all = QString::number(Properties);
    int bothCreated = 0;
    for (int trial = 0; trial < 20; ++trial) {
        const QDate day = QDate(2015, 7, 1).addDays(trial);
        // Both wait on their input: one line each releases them together.
        for (QProcess& w : workstations) w.write(day.toString(Qt::ISODate).toUtf8() + '\n');
        for (QProcess& w : workstations) w.waitForBytesWritten(30000);
        QStringList answers;
        for (QProcess& w : workstations) answers << answerOf(w);
        for (const QString& a : answers)
            EXPECT_TRUE(a == QStringLiteral("created ") + all || a == QStringLiteral("found ") + all)
                << "trial " << trial << ": " << a.toStdString();
        if (answers[0].startsWith(u"created") && answers[1].startsWith(u"created"))
            ++bothCreated;

        QStringList codes;
        for (const QVariantMap& r : db().rows(Database::Corporate, QStringLiteral("TRealRevenue"),
                                              Filter::eq(QStringLiteral("BusinessDate"), dateText(day))))
            codes << r.value(QStringLiteral("HotelCode")).toString();
        EXPECT_EQ(codes.size(), Properties) << "trial " << trial;
        codes.removeDuplicates();
        EXPECT_EQ(codes.size(), Properties) << "trial " << trial;
    }
    for (QProcess& w : workstations) {
        w.closeWriteChannel();
        EXPECT_TRUE(w.waitForFinished(30000));
        EXPECT_EQ(w.exitCode(), 0);
    }
    RecordProperty("TrialsBothFoundTheDayEmpty", bothCreated);
}

TAVOLIN_ON_EVERY_ENGINE(DayRowsAcrossProcesses);

class DayRowsRule : public DatabaseTest {};

// A database of an earlier release may hold a property's day twice. Setting it up keeps those rows,
// says what stands in the way of the rule and goes on; once the extra row is gone the rule holds.
TEST_P(DayRowsRule, DoubledDaysOfAnEarlierReleaseAreKeptAndReported) {
    const DeploymentSettings& s = db().settings();
    Connection c(QStringLiteral("corporate"), Database::Corporate, s);
    c.setDatabase(s.corporateDatabase);
    const TableDef* table = Catalogue::instance().table(Database::Corporate, QStringLiteral("TRealRevenue"));
    const QStringList key{QStringLiteral("BusinessDate"), QStringLiteral("HotelCode")};
    const QString rule = c.dialect().indexName(*table, key, true);
    c.execute(s.engine == Engine::SQLite ? QStringLiteral("DROP INDEX %1").arg(rule)
                                         : QStringLiteral("DROP INDEX %1 ON TRealRevenue").arg(rule));
    const QVariantMap day{{QStringLiteral("BusinessDate"), QStringLiteral("06/30/2015")},
                          {QStringLiteral("HotelCode"), QStringLiteral("BOSHX")}};
    db().insert(Database::Corporate, QStringLiteral("TRealRevenue"), day);
    const qint64 extra = db().insert(Database::Corporate, QStringLiteral("TRealRevenue"), day);

    const QStringList log = admin::initDatabases(s);
    EXPECT_TRUE(
        log.contains(s.corporateDatabase +
                     QStringLiteral(": warning: TRealRevenue holds some rows more than once (the same "
                                    "BusinessDate and HotelCode, for example 06/30/2015, BOSHX); the rule "
                                    "that keeps them once is not in force until the extra rows are removed. "
                                    "Run init again afterwards.")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(db().count(Database::Corporate, QStringLiteral("TRealRevenue")), 2);

    c.run({QStringLiteral("DELETE FROM TRealRevenue WHERE ID = ?"), {extra}}).finish();
    QStringList warnings;
    Schema::ensureTables(c, &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_THROW(db().insert(Database::Corporate, QStringLiteral("TRealRevenue"), day), DbError);
    EXPECT_EQ(db().count(Database::Corporate, QStringLiteral("TRealRevenue")), 1);
}

TAVOLIN_ON_EVERY_ENGINE(DayRowsRule);

}  // namespace
