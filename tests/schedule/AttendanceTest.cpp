/*
 * Drives the schedule window's attendance box end to end. The fixture builds one Front Office week
 * starting Sunday 03/01/2015, with a single associate row linked to a stored user, and the tests
 * open the box by double-clicking a day cell. The Late, Call Out and No Show buttons ask for
 * confirmation through the test dialogs service. Once confirmed, they write an event to
 * TAttendance and raise the matching counter in TUser_Attendance. The tests check the stored
 * fields, the refusal of a second report on the same day, disabled buttons on days without a
 * worked shift, the reported-history panel, and the cases where the box must not open.
 */
#include <QPlainTextEdit>

#include "ScheduleFixture.h"
#include "schedule/fScheduleAttendance.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class Attendance : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        kim = db().addUser("GKIM", "PW", {{"UserName", "Grace"}, {"UserLastName", "Kim"},
                                          {"UserTitle", "Front Desk Agent"}, {"UserDepartment", "Front Office"},
                                          {"UserStatus", "True"}, {"UserHireDate", "05/01/2012"}},
                           {}, {"BOSHX"});
        // Sunday 03/01 ... Saturday 03/07/2015.
        w = week("Front Office", QDate(2015, 3, 1));
        // Shifts run Sunday to Saturday, so grid day d is March d. Days 2 and 4 are 7-3 and day 5
        // is 3-11, while days 1, 3, 6 and 7 (OFF, PTO, blank, VAC) are the days expected to be
        // unreportable.
        row_ = associate(w, "Grace", "Kim", "Front Desk Agent", {"OFF", "7-3", "PTO", "7-3", "3-11", "", "VAC"}, kim);
    }
    // Double-clicks a day of the grid (1 ... 7).
    void reportDay(int d) {
        // Columns 0 to 2 come before the days, so day d sits in column d + 2; for example,
        // reportDay(2) targets column 4, Monday 03/02/2015. The plain click makes the cell current
        // before the double-click at its centre.
        clickCell(window->DBGSchedule, 0, d + 2);
        const QModelIndex index = window->DBGSchedule->model()->index(0, d + 2);
        QTest::mouseDClick(window->DBGSchedule->viewport(), Qt::LeftButton, {},
                           window->DBGSchedule->visualRect(index).center());
        settle();
    }
    ScheduleAttendanceBox* box() { return window->GBAttendance; }
    QList<QVariantMap> events() { return rows("TAttendance"); }
    QVariantMap counters() {
        const auto r = rows("TUser_Attendance", Filter::eq("UserID", QString::number(kim)));
        // Returns an empty map while the user has no counter row yet, which the No case checks
        // with isEmpty().
        return r.isEmpty() ? QVariantMap() : r.first();
    }

    qint64 kim = 0;
    qint64 w = 0;
    qint64 row_ = 0;
};

TEST_P(Attendance, ALateArrivalIsRecordedAndCountedOncePerDay) {
    ASSERT_NE(open(), nullptr);
    // The clock fixes the report stamp: 14:07 on 03/05/2015 becomes ReportedByDate 03/05/2015 and
    // ReportedByTime 02:07 PM below, while the incident date comes from the clicked day,
    // 03/02/2015.
    services.clock.set(QDateTime(QDate(2015, 3, 5), QTime(14, 7)));
    reportDay(2);
    ASSERT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->DBTUserIDName->text(), "GKIM");
    EXPECT_EQ(box()->DBTUserName->text(), "Grace");
    EXPECT_EQ(box()->DBTUserTitle->text(), "Front Desk Agent");
    // A blank Late counter shows there is no late count before the report.
    EXPECT_EQ(box()->DBTLate->text(), "");
    EXPECT_TRUE(box()->BtnLate->isEnabled());
    type(window, "EArrivalTime", "07:25 AM");
    box()->MComments->setPlainText("Bus strike");
    // Queues Yes for the confirmation the Late button asks. The question is kept in questions(),
    // while last() holds the final message.
    services.dialogs.answer(Answer::Yes);
    click(window, "BtnLate");
    ASSERT_EQ(services.dialogs.questions().size(), 1);
    EXPECT_EQ(services.dialogs.questions()[0],
              "Please confirm that you would like to report Grace Kim (Front Desk Agent) as Late for work on 03/02/2015");
    EXPECT_EQ(services.dialogs.last(), "Associate successfullty reported as LATE!");
    // The associate had no counter row: it is made with his id.
    EXPECT_EQ(counters().value("Late").toLongLong(), 1);
    EXPECT_EQ(box()->DBTLate->text(), "1");
    // After a confirmed report the comment box is emptied and the counter label shows the stored
    // count.
    EXPECT_EQ(box()->MComments->toPlainText(), "");
    ASSERT_EQ(events().size(), 1);
    const QVariantMap e = events().first();
    const QVariantMap expected{{"UserID", QString::number(kim)},
                               {"UserName", "Grace"},
                               {"UserLastName", "Kim"},
                               {"UserIDName", "GKIM"},
                               {"UserTitle", "Front Desk Agent"},
                               {"UserDepartment", "Front Office"},
                               {"UserStatus", "True"},
                               {"UserHireDate", "05/01/2012"},
                               {"IncidentDate", "03/02/2015"},
                               {"OriginalSchedule", "7-3"},
                               {"FileType", "Late"},
                               {"ArrivalTime", "07:25 AM"},
                               {"IncidentComments", "Bus strike"},
                               {"AssociateComments", ""},
                               {"ReportedByDate", "03/05/2015"},
                               {"ReportedByTime", "02:07 PM"},
                               {"ReportedByID", QString::number(userId)},
                               {"ReportedByIDName", "MANAGER"}};
    // Compares each expected field as text and names the key on failure; fields not in the list
    // are not checked.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(e.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();

    // Whatever is reported next for that day is refused with what is on file.
    for (const char* b : {"BtnNoShow", "BtnLate"}) {
        click(window, QLatin1String(b));
        EXPECT_EQ(services.dialogs.last(), "Associate was already reported as Late on this date!") << b;
    }
    // Neither refusal writes a second event or moves the counter.
    EXPECT_EQ(events().size(), 1);
    EXPECT_EQ(counters().value("Late").toLongLong(), 1);
    click(window, "BtnCancelAttendance");
    EXPECT_FALSE(box()->isVisible());
}

TEST_P(Attendance, EachKindHasItsCounterItsTextsAndItsHistory) {
    ASSERT_NE(open(), nullptr);
    struct Case {
        int day;
        const char* button;
        const char* asked;
        const char* done;
        const char* counter;
        const char* arrival;
    };
    // Each case pairs a day with its button, the end of its question, its final message, the
    // counter column it raises and the ArrivalTime stored. Late keeps the untyped arrival empty,
    // while Call Out and No Show store N/A.
    const Case cases[] = {
        {2, "BtnLate", ") as Late for work on 03/02/2015", "Associate successfullty reported as LATE!", "Late", ""},
        {4, "BtnCallOut", ") as CALL OUT from work on 03/04/2015", "Associate successfullty reported as absent!", "CallOut",
         "N/A"},
        {5, "BtnNoShow", ") as NO SHOW on 03/05/2015", "Associate successfullty reported as no-show!", "NoShow", "N/A"},
    };
    // A "No" changes nothing.
    reportDay(2);
    // The No answer goes to a Call Out on day 2. Nothing is written and, with no counter row
    // created, counters() stays empty.
    services.dialogs.answer(Answer::No);
    click(window, "BtnCallOut");
    EXPECT_TRUE(events().isEmpty());
    EXPECT_TRUE(counters().isEmpty());
    click(window, "BtnCancelAttendance");

    for (const Case& c : cases) {
        reportDay(c.day);
        ASSERT_TRUE(box()->isVisible());
        services.dialogs.answer(Answer::Yes);
        click(window, QLatin1String(c.button));
        EXPECT_TRUE(services.dialogs.questions().last().endsWith(QLatin1String(c.asked))) << c.button;
        EXPECT_EQ(services.dialogs.last(), c.done);
        EXPECT_EQ(counters().value(c.counter).toLongLong(), 1) << c.counter;
        // Day numbers double as March dates, so the filter finds exactly the event this case
        // wrote.
        const auto stored = rows("TAttendance", Filter::eq("IncidentDate", dateText(QDate(2015, 3, c.day))));
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].value("ArrivalTime").toString(), c.arrival) << c.button;
        click(window, "BtnCancelAttendance");
    }

    // Days off open the box with its counters, but cannot be reported.
    for (int off : {1, 3, 6, 7}) {
        reportDay(off);
        ASSERT_TRUE(box()->isVisible()) << off;
        // The Call Out count from the loop above shows on every day, whether or not that day was
        // reported.
        EXPECT_EQ(box()->DBTCallOut->text(), "1");
        for (QPushButton* b : {box()->BtnLate, box()->BtnCallOut, box()->BtnNoShow}) EXPECT_FALSE(b->isEnabled()) << off;
        click(window, "BtnCancelAttendance");
    }

    reportDay(2);
    // Clicking the Late counter opens the history filtered to Late events, with column 0 shown and
    // column 1 hidden; column 5 holds the kind. View All then lists every kind in reporting order
    // and swaps which of the two columns is hidden.
    QTest::mouseClick(box()->DBTLate, Qt::LeftButton);
    ASSERT_TRUE(box()->GBAttendanceReported->isVisible());
    EXPECT_EQ(column(box()->DBGAttendance, 5), QStringList{"Late"});
    EXPECT_FALSE(box()->DBGAttendance->isColumnHidden(0));
    EXPECT_TRUE(box()->DBGAttendance->isColumnHidden(1));
    QTest::mouseClick(box()->BtnViewAll, Qt::LeftButton);
    EXPECT_EQ(column(box()->DBGAttendance, 5), (QStringList{"Late", "Call Out", "No Show"}));
    EXPECT_TRUE(box()->DBGAttendance->isColumnHidden(0));
    EXPECT_FALSE(box()->DBGAttendance->isColumnHidden(1));
    click(window, "BtnCloseReported");
    EXPECT_FALSE(box()->GBAttendanceReported->isVisible());
}

// Column 1 holds the name, so BtnAttendance finds no day to report. Once BtnModify puts the grid
// into editing, even a double-clicked day leaves the box closed.
TEST_P(Attendance, OnlyAChosenDayOutsideEditingOpensTheBox) {
    ASSERT_NE(open(), nullptr);
    // A name column is no day.
    clickCell(window->DBGSchedule, 0, 1);
    click(window, "BtnAttendance");
    EXPECT_FALSE(box()->isVisible());
    click(window, "BtnModify");
    reportDay(2);
    EXPECT_FALSE(box()->isVisible());
}

TEST_P(Attendance, WithoutTheCreateRightNothingIsReported) {
    // open(false) opens the schedule without the create right, so the double-click only yields the
    // select-a-date message.
    ASSERT_NE(open(false), nullptr);
    reportDay(2);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(services.dialogs.last(), "Please select a date to report!");
}

TAVOLIN_ON_EVERY_ENGINE(Attendance);

}  // namespace
}  // namespace tavolin::test
