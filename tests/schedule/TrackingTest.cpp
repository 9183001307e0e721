/*
 * Tests attendance tracking: the tally that sorts dated events into per-kind, per-period counts,
 * and the tracking window opened from user administration. That window lists one associate's
 * events, shows their memos, adds events through the new-event window and deletes them, keeping
 * the stored per-user counters in step. The Tracking fixture fixes the clock at 01/10/2016 10:30
 * and seeds Grace Kim with three events and matching counters. Each test therefore sees the same
 * ages and counts.
 */
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "ScheduleFixture.h"
#include "data/RowWriter.h"
#include "schedule/AttendanceRecords.h"
#include "schedule/fUser_Attendance_Tracking.h"
#include "schedule/fUser_Attendance_Tracking_New.h"
#include "users/UserTabs.h"
#include "users/fUser.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

TEST(AttendanceCounts, PeriodsReachBackAcrossTheYearEndAndLeaveFutureEventsToTheTotal) {
    const QDate today(2016, 1, 10);
    attendance::Counts counts;
    // Ages 0, 21, 56, 87, 162, 343 and 370 days, and one event still to come.
    for (const char* day : {"01/10/2016", "12/20/2015", "11/15/2015", "10/15/2015", "08/01/2015", "02/01/2015",
                            "01/05/2015", "02/01/2016"})
        attendance::tally(counts, QLatin1String(day), QStringLiteral("Late"), today);
    attendance::tally(counts, QStringLiteral("12/09/2015"), QStringLiteral("No Show"), today);  // 32 days
    attendance::tally(counts, QStringLiteral("12/12/2015"), QStringLiteral("No Show"), today);  // 29 days
    attendance::tally(counts, QStringLiteral("01/01/2016"), QStringLiteral("Excused"), today);  // no kind
    // Column 0 is the total, including the event 370 days old and the one still to come; column 1
    // takes only ages 0 and 21, and each later column takes more. Column 5 takes all but those two
    // events. The no-shows at 29 and 32 days fall on either side of column 1's boundary.
    const std::array<int, 6> late{8, 2, 3, 4, 5, 6};
    const std::array<int, 6> callOut{0, 0, 0, 0, 0, 0};
    const std::array<int, 6> noShow{2, 1, 2, 2, 2, 2};
    // Rows are late, call out and no-show; the Excused event lands in none of them.
    EXPECT_EQ(counts.figures[0], late);
    EXPECT_EQ(counts.figures[1], callOut);
    EXPECT_EQ(counts.figures[2], noShow);
}

class Tracking : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        // Fixed so the event ages in the grid, and the reported date and time of added events, are
        // known.
        services.clock.set(QDateTime(QDate(2016, 1, 10), QTime(10, 30)));
        kim = db().addUser("GKIM", "PW", {{"UserName", "Grace"}, {"UserLastName", "Kim"},
                                          {"UserTitle", "Front Desk Agent"}, {"UserDepartment", "Front Office"},
                                          {"UserHireDate", "05/01/2012"}, {"UserHomeProperty", "BOSHX"}},
                           {}, {"BOSHX"});
        event("12/28/2015", "Late", "Traffic");
        event("01/04/2016", "No Show", "No call");
        event("03/01/2015", "Late", "Snow");
        // Counters agree with the seeded events: two lates (12/28/2015 and 03/01/2015) and one
        // no-show.
        add("TUser_Attendance", {{"UserID", QString::number(kim)}, {"Late", 2}, {"NoShow", 1}});
    }
    void event(const char* day, const char* type, const char* comments) {
        add("TAttendance", {{"UserID", QString::number(kim)}, {"IncidentDate", day}, {"FileType", type},
                            {"IncidentComments", comments}, {"AssociateComments", QStringLiteral("Said: %1").arg(comments)}});
    }
    // Opens user administration, chooses Grace Kim and opens her attendance tracking.
    Tf_User_Attendance_Tracking* openTracking() {
        // Returns null when user administration cannot choose GKIM, which the tests catch with
        // ASSERT_NE.
        if (!openUsers(QStringLiteral("GKIM")))
            return nullptr;
        click(users, QStringLiteral("BtnAttendanceTracking"));
        settle();
        return visibleWindow<Tf_User_Attendance_Tracking>();
    }
    QVariantMap counters() {
        const auto r = rows("TUser_Attendance", Filter::eq("UserID", QString::number(kim)));
        // An empty map when the user has no counter row, so a missing counter reads as 0.
        return r.isEmpty() ? QVariantMap() : r.first();
    }
    QString cell(Tf_User_Attendance_Tracking* t, int r, int c) { return t->SGCounts->item(r, c)->text(); }

    // Events and counters key UserID by this id's decimal text.
    qint64 kim = 0;
};

TEST_P(Tracking, CountsRecordsAndMemosOfTheChosenUser) {
    Tf_User_Attendance_Tracking* t = openTracking();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), "Attendance Tracking");
    // User administration stays disabled while tracking is open; Button6 closes it and enables it
    // again.
    EXPECT_FALSE(users->isEnabled());
    EXPECT_EQ(t->LAssociate->text(), "Associate: Grace Kim (GKIM)");
    // The late from 12/28/2015 is 13 days old and falls in every column; the one from 03/01/2015
    // only adds to the total and column 5.
    const QStringList lateRow{"2 / 0", "1 / 0", "1 / 0", "1 / 0", "1 / 0", "2 / 0"};
    const QStringList callOutRow(6, "0 / 0");
    const QStringList noShowRow(6, "1 / 0");
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(cell(t, 0, c), lateRow[c]) << c;
        EXPECT_EQ(cell(t, 1, c), callOutRow[c]) << c;
        EXPECT_EQ(cell(t, 2, c), noShowRow[c]) << c;
    }
    // Column 4 holds the incident date, listed newest first.
    EXPECT_EQ(column(t->DBGAttendance, 4), (QStringList{"01/04/2016", "12/28/2015", "03/01/2015"}));
    // Row 1 is the 12/28/2015 late, so the memos show its two comments.
    t->DBGAttendance->selectViewRow(1);
    EXPECT_EQ(t->MIncidentComments->toPlainText(), "Traffic");
    EXPECT_EQ(t->MAssociateComments->toPlainText(), "Said: Traffic");
    click(t, "Button6");
    settle();
    EXPECT_TRUE(users->isEnabled());
}

TEST_P(Tracking, AddingAndDeletingKeepTheCountersInStep) {
    Tf_User_Attendance_Tracking* t = openTracking();
    ASSERT_NE(t, nullptr);
    // The new-event window exists before Button3 shows it, so the test can hold it across the
    // click.
    Tf_User_Attendance_Tracking_New* n = t->newEvent();
    click(t, "Button3");
    ASSERT_TRUE(n->isVisible());
    EXPECT_EQ(n->windowTitle(), "Edit Attendance Tracking");
    EXPECT_FALSE(n->CBExcused->isVisible());
    // The day already holds a no-show: one event per associate per day.
    n->DTPDate->setDate(QDate(2016, 1, 4));
    click(n, "RBType2");
    click(n, "BtnAdd");
    // The duplicate is refused with a message and nothing is stored.
    EXPECT_EQ(services.dialogs.last(), "Associate was already reported as No Show on this date!");
    EXPECT_EQ(rows("TAttendance").size(), 3);

    n->DTPDate->setDate(QDate(2016, 1, 9));
    type(n, "EOriginalSchedule", "3-11");
    click(n, "RBType1");
    // A call out has no arrival time; the field is disabled and stored as N/A.
    EXPECT_FALSE(n->EArrivalTime->isEnabled());
    n->MComments->setPlainText("Sick child");
    click(n, "BtnAdd");
    EXPECT_FALSE(n->isVisible());
    const auto added = rows("TAttendance", Filter::eq("IncidentDate", "01/09/2016"));
    ASSERT_EQ(added.size(), 1);
    const QVariantMap e = added.first();
    // The record copies the associate's details and stamps the reporter as the logged-in manager
    // at the fixed clock time.
    EXPECT_EQ(e.value("UserID").toString(), QString::number(kim));
    EXPECT_EQ(e.value("UserIDName").toString(), "GKIM");
    EXPECT_EQ(e.value("UserLastName").toString(), "Kim");
    EXPECT_EQ(e.value("UserHireDate").toString(), "05/01/2012");
    EXPECT_EQ(e.value("FileType").toString(), "Call Out");
    EXPECT_EQ(e.value("OriginalSchedule").toString(), "3-11");
    EXPECT_EQ(e.value("ArrivalTime").toString(), "N/A");
    EXPECT_EQ(e.value("IncidentComments").toString(), "Sick child");
    EXPECT_EQ(e.value("ReportedByDate").toString(), "01/10/2016");
    EXPECT_EQ(e.value("ReportedByTime").toString(), "10:30 AM");
    EXPECT_EQ(e.value("ReportedByID").toString(), QString::number(userId));
    EXPECT_EQ(e.value("ReportedByIDName").toString(), "MANAGER");
    // The seeded counter row has no CallOut, so one added call out makes it 1.
    EXPECT_EQ(counters().value("CallOut").toLongLong(), 1);
    // The call out is one day old, so it shows in column 1 as well as the total.
    EXPECT_EQ(cell(t, 1, 1), "1 / 0");

    // Deleting asks, lowers the counter, and never below 0.
    auto select = [&](const char* day) {
        const int r = int(column(t->DBGAttendance, 4).indexOf(QLatin1String(day)));
        ASSERT_GE(r, 0) << day;
        t->DBGAttendance->selectViewRow(r);
    };
    select("01/09/2016");
    services.dialogs.answer(Answer::No);
    click(t, "Button5");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like to delete this attendance record!");
    // Answering No keeps all four records.
    EXPECT_EQ(rows("TAttendance").size(), 4);
    services.dialogs.answer(Answer::Yes);
    click(t, "Button5");
    EXPECT_TRUE(rows("TAttendance", Filter::eq("IncidentDate", "01/09/2016")).isEmpty());
    EXPECT_EQ(counters().value("CallOut").toLongLong(), 0);
    EXPECT_EQ(cell(t, 1, 0), "0 / 0");
    // Forcing Late to 0 makes the next delete test that the counter stops at 0.
    updateRows(*DM->HotelConnection, "TUser_Attendance", Filter::eq("UserID", QString::number(kim)), {{"Late", 0}});
    select("12/28/2015");
    services.dialogs.answer(Answer::Yes);
    click(t, "Button5");
    EXPECT_EQ(counters().value("Late").toLongLong(), 0);
    // The grid still counts the remaining 03/01/2015 record while the stored counter reads 0, so
    // the grid's counts come from the records.
    EXPECT_EQ(cell(t, 0, 0), "1 / 0");
}

TAVOLIN_ON_EVERY_ENGINE(Tracking);

}  // namespace
}  // namespace tavolin::test
