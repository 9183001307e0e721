#include <QCalendarWidget>
#include <QProcess>
#include <QTemporaryDir>

#include "ScheduleFixture.h"
#include "admin/Admin.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "schedule/ScheduleWeek.h"

namespace tavolin::test {
namespace {

const char* const FrontOffice = "Front Office";

// The department's weeks by name, each as often as it is stored.
QStringList weekNames(TestDatabases& db, const char* department) {
    QStringList names;
    for (const QVariantMap& r :
         db.rows(Database::Property, QStringLiteral("TSchedule_ID"), Filter::eq("ScheduleDepartment", department)))
        names << r.value(QStringLiteral("ScheduleName")).toString();
    names.sort();
    return names;
}

// Another workstation stores the week this one is about to create: its Add New shows that week, says
// so, and creates nothing; Cancel has nothing of its own to take away.
TEST_P(ScheduleTest, AWeekAnotherWorkstationCreatedFirstIsShownInsteadOfASecondOne) {
    week("Housekeeping", QDate(2015, 3, 8));
    ASSERT_NE(open(), nullptr);
    click(window, "BtnAddNew");
    ASSERT_TRUE(window->MCSchedule->isVisible());
    const qint64 theirs = week(FrontOffice, QDate(2015, 3, 8), "Pending");
    window->MCStartDate->setSelectedDate(QDate(2015, 3, 8));
    services.dialogs.clear();
    click(window, "BtnSelectDate");
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{"Another workstation has just created the schedule 03/08/2015 - 03/14/2015 for this "
                          "department; it is shown instead of a new one."});
    EXPECT_EQ(weekNames(db(), FrontOffice), QStringList{"03/08/2015 - 03/14/2015"});
    EXPECT_EQ(window->scheduleId(), theirs);
    EXPECT_FALSE(window->editing());
    EXPECT_EQ(window->BtnAddNew->text(), "Add New");
    EXPECT_FALSE(window->BtnCancelNewSchedule->isVisible());
    EXPECT_TRUE(window->BtnExit->isEnabled());
    EXPECT_EQ(window->DBEScheduleSelected->text(), "03/08/2015 - 03/14/2015");

    // The next Add New follows that week.
    click(window, "BtnAddNew");
    EXPECT_EQ(window->DBEScheduleSelected->text(), "03/15/2015 - 03/21/2015");
    EXPECT_EQ(weekNames(db(), FrontOffice), (QStringList{"03/08/2015 - 03/14/2015", "03/15/2015 - 03/21/2015"}));
}

// Cancel takes away the week its Add New created, never a week opened with Modify, even one whose last
// associate was just deleted.
TEST_P(ScheduleTest, CancelAfterModifyKeepsTheWeekEvenWithNobodyLeftOnIt) {
    const qint64 modified = week(FrontOffice, QDate(2015, 3, 1));
    associate(modified, "Maria", "Lopez", "Front Desk Agent", {"7-3", "7-3", "OFF", "7-3", "7-3", "7-3", "OFF"});
    ASSERT_NE(open(), nullptr);
    ASSERT_EQ(window->scheduleId(), modified);
    click(window, "BtnModify");
    clickCell(window->DBGSchedule, 0, 0);
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(window, "BtnDeleteAssociate");
    ASSERT_TRUE(rows("TSchedule").isEmpty());
    click(window, "BtnCancelNewSchedule");
    EXPECT_EQ(weekNames(db(), FrontOffice), QStringList{"03/01/2015 - 03/07/2015"});
    EXPECT_EQ(window->scheduleId(), modified);
    EXPECT_FALSE(window->editing());
}

class ScheduleWeeksRule : public DatabaseTest {};

// A database of an earlier release may hold a department's week twice. Setting it up keeps those rows,
// says what stands in the way of the rule and goes on; once the extra row is gone the rule holds.
TEST_P(ScheduleWeeksRule, DoubledWeeksOfAnEarlierReleaseAreKeptAndReported) {
    const DeploymentSettings& s = db().settings();
    db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
    Connection c(QStringLiteral("property"), Database::Property, s);
    c.setDatabase(db().propertyDatabase(0));
    const TableDef* table = Catalogue::instance().table(Database::Property, QStringLiteral("TSchedule_ID"));
    const QStringList key{QStringLiteral("ScheduleDepartment"), QStringLiteral("Date1")};
    const QString rule = c.dialect().indexName(*table, key, true);
    c.execute(s.engine == Engine::SQLite ? QStringLiteral("DROP INDEX %1").arg(rule)
                                         : QStringLiteral("DROP INDEX %1 ON TSchedule_ID").arg(rule));
    const QVariantMap week{{QStringLiteral("ScheduleDepartment"), QStringLiteral("Front Office")},
                           {QStringLiteral("Date1"), QStringLiteral("03/08/2015")}};
    db().insert(Database::Property, QStringLiteral("TSchedule_ID"), week);
    const qint64 extra = db().insert(Database::Property, QStringLiteral("TSchedule_ID"), week);
    // Other departments' weeks of that start, and the department's other weeks, are no doubles.
    db().insert(Database::Property, QStringLiteral("TSchedule_ID"),
                {{QStringLiteral("ScheduleDepartment"), QStringLiteral("Housekeeping")},
                 {QStringLiteral("Date1"), QStringLiteral("03/08/2015")}});

    const QStringList log = admin::initDatabases(s);
    EXPECT_TRUE(log.contains(db().propertyDatabase(0) +
                             QStringLiteral(": warning: TSchedule_ID holds some rows more than once (the same "
                                            "ScheduleDepartment and Date1, for example Front Office, 03/08/2015); "
                                            "the rule that keeps them once is not in force until the extra rows "
                                            "are removed. Run init again afterwards.")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TSchedule_ID")), 3);

    c.run({QStringLiteral("DELETE FROM TSchedule_ID WHERE ID = ?"), {extra}}).finish();
    QStringList warnings;
    Schema::ensureTables(c, &warnings);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_THROW(db().insert(Database::Property, QStringLiteral("TSchedule_ID"), week), DbError);
    db().insert(Database::Property, QStringLiteral("TSchedule_ID"),
                {{QStringLiteral("ScheduleDepartment"), QStringLiteral("Front Office")},
                 {QStringLiteral("Date1"), QStringLiteral("03/15/2015")}});
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TSchedule_ID")), 3);
}

TAVOLIN_ON_EVERY_ENGINE(ScheduleWeeksRule);

class ScheduleWeeksAcrossProcesses : public DatabaseTest {};

// The next line a workstation answers; the process is waited on, not slept for.
QString answerOf(QProcess& workstation) {
    while (!workstation.canReadLine())
        if (!workstation.waitForReadyRead(30000))
            return QStringLiteral("no answer: ") + QString::fromUtf8(workstation.readAllStandardError());
    return QString::fromUtf8(workstation.readLine()).trimmed();
}

// Two workstations, each a process of its own, press Add New in the same department at the same moment,
// twenty times: every week is stored once; where both meant the same week, one creates it and the other
// shows it.
TEST_P(ScheduleWeeksAcrossProcesses, TwoWorkstationsPressingAddNewTogetherStoreEachWeekOnce) {
    TestDatabases& d = db();
    QVariantMap first{{"ScheduleDepartment", FrontOffice}, {"ScheduleName", "03/01/2015 - 03/07/2015"},
                      {"ScheduleStatus", "Posted"}};
    for (int i = 0; i < 7; ++i) {
        first.insert(QStringLiteral("Date%1").arg(i + 1), dateText(QDate(2015, 3, 1 + i)));
        first.insert(QStringLiteral("Day%1").arg(i + 1), schedule::weekdayName(QDate(2015, 3, 1 + i)));
    }
    d.insert(Database::Property, QStringLiteral("TSchedule_ID"), first);
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("tavolin.ini"));
    d.settings().save(ini);

    QProcess workstations[2];
    for (QProcess& w : workstations)
        w.start(QStringLiteral(TAVOLIN_SCHEDULE_WORKSTATION), {ini, d.propertyDatabase(0), QLatin1String(FrontOffice)});
    for (QProcess& w : workstations) ASSERT_EQ(answerOf(w), "ready");

    int sameWeek = 0;
    for (int trial = 0; trial < 20; ++trial) {
        // Both wait on their input: one line each releases them together.
        for (QProcess& w : workstations) w.write("add\n");
        for (QProcess& w : workstations) w.waitForBytesWritten(30000);
        QStringList answers;
        for (QProcess& w : workstations) answers << answerOf(w);
        for (const QString& a : answers)
            EXPECT_TRUE(a.startsWith(u"created ") || a.startsWith(u"found ")) << "trial " << trial << ": "
                                                                              << a.toStdString();
        if (answers[0].section(u' ', 1) == answers[1].section(u' ', 1)) {
            ++sameWeek;
            EXPECT_NE(answers[0].section(u' ', 0, 0), answers[1].section(u' ', 0, 0))
                << "trial " << trial << ": " << answers.join(u" / ").toStdString();
        }
        QStringList names = weekNames(d, FrontOffice);
        const qsizetype all = names.size();
        names.removeDuplicates();
        EXPECT_EQ(names.size(), all) << "trial " << trial << ": a week stored twice";
    }
    for (QProcess& w : workstations) {
        w.closeWriteChannel();
        EXPECT_TRUE(w.waitForFinished(30000));
        EXPECT_EQ(w.exitCode(), 0);
    }
    RecordProperty("TrialsBothMeantTheSameWeek", sameWeek);
}

TAVOLIN_ON_EVERY_ENGINE(ScheduleWeeksAcrossProcesses);

}  // namespace
}  // namespace tavolin::test
