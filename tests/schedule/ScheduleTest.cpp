/*
 * Drives the weekly schedule window through its buttons, cells and pickers, with weeks
 * (TSchedule_ID) and associate rows (TSchedule) seeded by the fixture. Each test checks what the
 * window stores, what its grids and header show, the dialogs it raises and the report it prints.
 * The last two tests seed hundreds of weeks to check that the saved-weeks list is read a page at a
 * time and that opening and choosing cost a fixed number of statements.
 */
#include <QCalendarWidget>

#include "ScheduleFixture.h"
#include "data/RowWriter.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

TEST_P(ScheduleTest, OpensOnTheCurrentWeekAndANewWeekFollowsTheNewest) {
    // Stored out of order: the newest week is not the first row.
    const qint64 current = week("Front Office", QDate(2015, 3, 1));
    week("Front Office", QDate(2015, 2, 22));
    week("Housekeeping", QDate(2015, 3, 8));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(window->windowTitle(), "Schedule");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(window->LDepartment->text(), "Front Office");
    // The clock's 03/05/2015 falls in the week starting 03/01, so that week opens even though
    // another row comes first.
    EXPECT_EQ(window->scheduleId(), current);
    EXPECT_EQ(window->DBEScheduleSelected->text(), "03/01/2015 - 03/07/2015");
    EXPECT_EQ(window->WeekHeader->DBTDate[0]->text(), "03/01/2015\nSunday");
    // EColumn holds the last clicked grid column and starts at 0.
    EXPECT_EQ(window->EColumn->text(), "0");
    EXPECT_EQ(window->SBStatus->panel(2), "MANAGER");
    EXPECT_LE(window->width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);

    // With weeks present, Add New stores the week after the department's newest, 03/08 to 03/14,
    // as Pending. The Housekeeping week of 03/08 does not stop it, because weeks are matched by
    // department.
    click(window, "BtnAddNew");
    EXPECT_EQ(window->BtnAddNew->text(), "Save");
    EXPECT_TRUE(window->BtnAddAssociate->isVisible());
    EXPECT_TRUE(window->BtnCancelNewSchedule->isVisible());
    EXPECT_FALSE(window->BtnModify->isEnabled());
    EXPECT_FALSE(window->BtnExit->isEnabled());
    const auto added = rows("TSchedule_ID", Filter::eq("ScheduleName", "03/08/2015 - 03/14/2015") &&
                                                Filter::eq("ScheduleDepartment", "Front Office"));
    ASSERT_EQ(added.size(), 1);
    const QVariantMap h = added.first();
    EXPECT_EQ(h.value("ScheduleStatus").toString(), "Pending");
    const char* weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(h.value(QStringLiteral("Date%1").arg(d + 1)).toString(), dateText(QDate(2015, 3, 8 + d)));
        EXPECT_EQ(h.value(QStringLiteral("Day%1").arg(d + 1)).toString(), weekdays[d]);
    }
    EXPECT_EQ(window->scheduleId(), h.value("ID").toLongLong());
    // The new week has no associates yet.
    EXPECT_EQ(window->DBGSchedule->model()->rowCount(), 0);

    // Cancel without anybody added takes the empty week away again.
    click(window, "BtnCancelNewSchedule");
    EXPECT_TRUE(rows("TSchedule_ID", Filter::eq("ID", h.value("ID"))).isEmpty());
    EXPECT_EQ(window->BtnAddNew->text(), "Add New");
    EXPECT_FALSE(window->BtnAddAssociate->isVisible());
    EXPECT_TRUE(window->BtnExit->isEnabled());
    // Cancel goes back to the week that was shown before.
    EXPECT_EQ(window->scheduleId(), current);

    click(window, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST_P(ScheduleTest, AFirstWeekStartsOnTheDayChosenEvenAcrossTheYearEnd) {
    ASSERT_NE(open(), nullptr);
    // No week is stored, so nothing is shown and Print is disabled.
    EXPECT_EQ(window->scheduleId(), 0);
    EXPECT_FALSE(window->BtnPrint->isEnabled());
    struct Case {
        QDate start;
        const char* name;
        const char* first;
        const char* last;
    };
    // The first case runs across the year end into 01/02/2016. The second starts on a Wednesday,
    // so Day1 is Wednesday and Day7 Tuesday: the week is not moved to a Sunday.
    const Case cases[] = {{QDate(2015, 12, 27), "12/27/2015 - 01/02/2016", "Sunday", "Saturday"},
                          {QDate(2015, 7, 1), "07/01/2015 - 07/07/2015", "Wednesday", "Tuesday"}};
    for (const Case& c : cases) {
        // The department's weeks go, so the start date is asked for each time.
        for (const auto& r : rows("TSchedule_ID"))
            deleteRows(*DM->HotelConnection, "TSchedule_ID", Filter::eq("ID", r.value("ID")));
        click(window, "BtnAddNew");
        ASSERT_TRUE(window->MCSchedule->isVisible());
        // The calendar starts on the clock's date.
        EXPECT_EQ(window->MCStartDate->selectedDate(), QDate(2015, 3, 5));
        window->MCStartDate->setSelectedDate(c.start);
        click(window, "BtnSelectDate");
        const auto stored = rows("TSchedule_ID");
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].value("ScheduleName").toString(), c.name);
        EXPECT_EQ(stored[0].value("Day1").toString(), c.first);
        EXPECT_EQ(stored[0].value("Day7").toString(), c.last);
        EXPECT_EQ(stored[0].value("Date7").toString(), dateText(c.start.addDays(6)));
        EXPECT_EQ(window->DBEScheduleSelected->text(), c.name);
        EXPECT_TRUE(window->BtnAddAssociate->isVisible());
        // In add mode the button reads Save. Pressing it ends add mode and hides the associate
        // button.
        click(window, "BtnAddNew");
        EXPECT_EQ(window->BtnAddNew->text(), "Add New");
        EXPECT_FALSE(window->BtnAddAssociate->isVisible());
    }
}

TEST_P(ScheduleTest, AddedAssociatesGetTheirPreferencesByWeekday) {
    // Kim and Ng are active at BOSHX in the schedule department Front Office, so both are offered.
    const qint64 kim = db().addUser("GKIM", "PW", {{"UserName", "Grace"}, {"UserLastName", "Kim"},
                                                  {"UserTitle", "Front Desk Agent"}, {"UserShortTitle", "FDA"},
                                                  {"UserDepartment", "Front Office"},
                                                  {"UserScheduleDepartment", "Front Office"}, {"UserStatus", "True"}},
                                    {}, {"BOSHX"});
    const qint64 ng = db().addUser("ONG", "PW", {{"UserName", "Oliver"}, {"UserLastName", "Ng"},
                                                {"UserTitle", "Night Auditor"}, {"UserShortTitle", "NA"},
                                                {"UserDepartment", "Front Office"},
                                                {"UserScheduleDepartment", "Front Office"}, {"UserStatus", "True"}},
                                   {}, {"BOSHX"});
    // Same department, but another hotel's or no longer active: not offered.
    db().addUser("ELSEWHERE", "PW", {{"UserName", "Eve"}, {"UserLastName", "Away"}, {"UserScheduleDepartment", "Front Office"},
                                     {"UserStatus", "True"}}, {}, {"NYCHX"});
    db().addUser("GONE", "PW", {{"UserName", "Gus"}, {"UserLastName", "Gone"}, {"UserScheduleDepartment", "Front Office"},
                                {"UserStatus", "False"}}, {}, {"BOSHX"});
    // Kim's preferences by weekday. The week starts on Sunday 03/01, so Day1 gets OFF, Day2
    // (Monday) 7-3 and Day4 (Wednesday) 3-11, and days without a preference stay empty.
    add("TUser_Schedule", {{"UserID", QString::number(kim)}, {"UserScheduleMonday", "7-3"},
                           {"UserScheduleSunday", "OFF"}, {"UserScheduleWednesday", "3-11"}});
    ASSERT_NE(open(), nullptr);
    click(window, "BtnAddNew");
    window->MCStartDate->setSelectedDate(QDate(2015, 3, 1));
    click(window, "BtnSelectDate");
    const qint64 sunday = window->scheduleId();
    ASSERT_NE(sunday, 0);
    click(window, "BtnAddAssociate");
    ASSERT_TRUE(window->GBAssociates->isVisible());
    EXPECT_EQ(column(window->GBAssociates->DBGUsers, 1), (QStringList{"Kim", "Ng"}));
    click(window, "BtnSelectAll");
    click(window, "BtnAddSelected");
    const auto added = rows("TSchedule", Filter::eq("ScheduleID", QString::number(sunday)));
    ASSERT_EQ(added.size(), 2);
    // The stored order of the two rows is not fixed, so Grace's row is found by user ID.
    QVariantMap grace = added[0].value("AssociateUserID").toString() == QString::number(kim) ? added[0] : added[1];
    EXPECT_EQ(grace.value("AssociateName").toString(), "Grace");
    EXPECT_EQ(grace.value("AssociateLastName").toString(), "Kim");
    EXPECT_EQ(grace.value("AssociateTitle").toString(), "Front Desk Agent");
    EXPECT_EQ(grace.value("AssociateShortTitle").toString(), "FDA");
    EXPECT_EQ(grace.value("AssociateDepartment").toString(), "Front Office");
    EXPECT_EQ(days(grace.value("ID").toLongLong()), (QStringList{"OFF", "7-3", "", "3-11", "", "", ""}));
    const QVariantMap oliver = added[0].value("ID") == grace.value("ID") ? added[1] : added[0];
    EXPECT_EQ(oliver.value("AssociateUserID").toString(), QString::number(ng));
    // Ng has no preference row, so all seven days stay empty.
    EXPECT_EQ(days(oliver.value("ID").toLongLong()), QStringList(7, QString()));
    EXPECT_EQ(window->DBGSchedule->model()->rowCount(), 2);

    // The "..." lists another department's people.
    db().addUser("HKEEP", "PW", {{"UserName", "Hana"}, {"UserLastName", "Sato"}, {"UserDepartment", "Housekeeping"},
                                 {"UserStatus", "True"}}, {}, {"BOSHX"});
    // The department list is searched for "Housekeeping" by text instead of by position.
    QTest::mouseClick(window->GBAssociates->BtnAssociateDepartment, Qt::LeftButton);
    QListWidget* list = window->GBAssociates->LBAssociateDepartments;
    ASSERT_TRUE(list->isVisible());
    const auto found = list->findItems("Housekeeping", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    EXPECT_EQ(window->GBAssociates->EAssociateDepartment->text(), "Housekeeping");
    // Only Sato, added after the first choice, is listed for Housekeeping.
    EXPECT_EQ(column(window->GBAssociates->DBGUsers, 1), QStringList{"Sato"});
}

TEST_P(ScheduleTest, EachShiftBoxCommandWritesIntoTheClickedDay) {
    const qint64 w = week("Front Office", QDate(2015, 3, 1));
    const qint64 other = week("Front Office", QDate(2015, 2, 22));
    const QStringList planned{"7-3", "7-3", "7-3", "7-3", "7-3", "OFF", "OFF"};
    const qint64 maria = associate(w, "Maria", "Lopez", "Front Desk Agent", planned);
    const qint64 sam = associate(w, "Samuel", "Reyes", "Night Auditor", planned);
    // The same person in another week, to show that the clear commands touch only the week shown.
    const qint64 earlier = associate(other, "Maria", "Lopez", "Front Desk Agent", planned);
    // Each shift belongs to a title, and a chosen shift stores its PostAs text ("7a-3p"), not its
    // name.
    add("TSchedule_Shifts", {{"ShiftName", "Morning"}, {"ShiftHours", "7:00 - 15:00"}, {"PostAs", "7a-3p"},
                             {"AssociateTitle", "Front Desk Agent"}});
    add("TSchedule_Shifts", {{"ShiftName", "Night"}, {"ShiftHours", "23:00 - 7:00"}, {"PostAs", "11p-7a"},
                             {"AssociateTitle", "Night Auditor"}});
    ASSERT_NE(open(), nullptr);
    DbGrid* grid = window->DBGSchedule;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Outside editing a click only remembers the column.
    clickCell(grid, 0, 5);
    EXPECT_EQ(window->EColumn->text(), "5");
    EXPECT_FALSE(window->PHour->isVisible());

    click(window, "BtnModify");
    EXPECT_FALSE(window->BtnPrint->isEnabled());
    EXPECT_FALSE(window->BtnSelectDepartment->isEnabled());
    struct Case {
        const char* button;  // empty: the first listed shift
        const char* manual;
        QString expected;
    };
    const Case cases[] = {{"", "", "7a-3p"},          {"BtnInsert", "9-5 split", "9-5 split"},
                          {"BtnOff", "", "OFF"},      {"BtnOffReq", "", "OFF REQ"},
                          {"BtnVacation", "", "VAC"}, {"BtnPTO", "", "PTO"},
                          {"BtnClear", "", ""}};
    for (const Case& c : cases) {
        // Grid column 4 is Day2, index 1 of the seven days, so column 3 is Day1 and column 9 is
        // Day7.
        clickCell(grid, 0, 4);
        ASSERT_TRUE(window->PHour->isVisible()) << c.button;
        // Only the shifts of the row's title are offered.
        EXPECT_EQ(column(window->PHour->DBGShifts, 0), QStringList{"Morning"});
        // An empty button name means the first listed shift is chosen by clicking it.
        if (!*c.button) {
            clickCell(window->PHour->DBGShifts, 0, 0);
        } else {
            if (*c.manual)
                type(window, "EManualEntry", QLatin1String(c.manual));
            click(window, QLatin1String(c.button));
        }
        EXPECT_FALSE(window->PHour->isVisible());
        QStringList expected = planned;
        expected[1] = c.expected;
        EXPECT_EQ(days(maria), expected) << c.button;
        // The grid shows the new value right away.
        EXPECT_EQ(grid->model()->index(0, 4).data().toString(), c.expected);
    }
    EXPECT_EQ(days(sam), planned);

    // A second click while the box is open is refused.
    clickCell(grid, 1, 3);
    EXPECT_EQ(column(window->PHour->DBGShifts, 0), QStringList{"Night"});
    // The box is still open from the click on row 1, so this second click raises the shown
    // message.
    clickCell(grid, 1, 5);
    EXPECT_EQ(services.dialogs.last(), "Please add an associate in order to enter information!");
    // Closing the box writes nothing.
    click(window, "BtnExitShifts");
    EXPECT_EQ(days(sam), planned);

    // Row 1 is Samuel. Clear Line empties all seven of his days and leaves Maria's.
    clickCell(grid, 1, 3);
    click(window, "BtnClearLine");
    EXPECT_EQ(days(sam), QStringList(7, QString()));
    EXPECT_EQ(days(maria)[0], "7-3");

    clickCell(grid, 0, 9);
    click(window, "BtnClearAll");
    EXPECT_EQ(days(maria), QStringList(7, QString()));
    // Clear All empties the week shown and leaves Maria's row in the February week as planned.
    EXPECT_EQ(days(earlier), planned);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), "");

    // Cancel ends modify mode and enables Print again.
    click(window, "BtnCancelNewSchedule");
    EXPECT_TRUE(window->BtnPrint->isEnabled());
    EXPECT_FALSE(window->BtnAddAssociate->isVisible());
}

TEST_P(ScheduleTest, RowsArePaintedInTheirTitlesColour) {
    // "clRed" is read as red. "nonsense" gives no colour, and "Bell Captain" has no title row at
    // all, so those rows stay unpainted.
    db().insert(Database::Central, "TTitles", {{"TitleName", "Front Desk Agent"}, {"TitleColor", "clRed"}});
    db().insert(Database::Central, "TTitles", {{"TitleName", "Night Auditor"}, {"TitleColor", "nonsense"}});
    const qint64 w = week("Front Office", QDate(2015, 3, 1));
    associate(w, "Maria", "Lopez", "Front Desk Agent", {"7-3"});
    associate(w, "Samuel", "Reyes", "Night Auditor", {"11-7"});
    associate(w, "Ann", "Ode", "Bell Captain", {"OFF"});
    ASSERT_NE(open(), nullptr);
    const QAbstractItemModel* m = window->DBGSchedule->model();
    // Columns 0, 5 and 9 span the name column to the last day, showing that the whole row is
    // painted.
    for (int c : {0, 5, 9}) EXPECT_EQ(m->index(0, c).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red)) << c;
    EXPECT_FALSE(m->index(1, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
    EXPECT_FALSE(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>().isValid());

    // With the colour taken away, the next week shown paints normally.
    updateRows(*DM->TavolinConnection, "TTitles", Filter::eq("TitleName", "Front Desk Agent"), {{"TitleColor", ""}});
    // The only saved week is row 0. Choosing it again reloads the titles' colours.
    QTest::mouseClick(window->BtnScheduleSelector, Qt::LeftButton);
    clickCell(window->DBGSavedSchedules, 0, 0);
    EXPECT_FALSE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>().isValid());
}

TEST_P(ScheduleTest, PrintHoldsTheWeekItsShiftsAndEachDaysFiguresUnderItsDate) {
    const qint64 w = week("Front Office", QDate(2015, 3, 1));
    associate(w, "Maria", "Lopez", "Front Desk Agent", {"7-3", "7-3", "OFF", "OFF REQ", "3-11", "VAC", "PTO"});
    associate(w, "Samuel", "Reyes", "Night Auditor", {"11-7", "11-7", "11-7", "OFF", "OFF", "11-7", "11-7"});
    // No figures for Tuesday 03/03; stored out of date order.
    for (int d : {6, 0, 1, 3, 4, 5})
        add("THotel_Statistics", {{"DateInfo", dateText(QDate(2015, 3, 1 + d))},
                                  {"Occ", QString::number(70 + d)}, {"Arr", QString::number(40 + d)},
                                  {"Dep", QString::number(20 + d)}});
    ASSERT_NE(open(), nullptr);
    // Occupancy gets a % sign. Tuesday's label is empty, not "0%".
    EXPECT_EQ(window->WeekHeader->LOccupancy[0]->text(), "70%");
    EXPECT_EQ(window->WeekHeader->LOccupancy[2]->text(), "");
    EXPECT_EQ(window->WeekHeader->LArrivals[3]->text(), "43");
    EXPECT_EQ(window->WeekHeader->LDepartures[6]->text(), "26");
    click(window, "BtnPrint");
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"Schedule.fr3"});
    const QString text = pdfText(services.reports.last().pdfFile).simplified();
    // Names are followed by the three-letter short title ("Fro", "Nig") and the seven days in
    // order.
    for (const char* expected : {"03/01/2015 - 03/07/2015", "Sunday 03/01/2015", "Saturday 03/07/2015",
                                 "Maria Lopez Fro 7-3 7-3 OFF OFF REQ 3-11 VAC PTO",
                                 "Samuel Reyes Nig 11-7 11-7 11-7 OFF OFF 11-7 11-7"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Each figure stands under its own date; Tuesday's column stays blank.
    const QStringList lines = pdfText(services.reports.last().pdfFile, true).split(QLatin1Char('\n'));
    auto lineWith = [&](const QString& part) {
        for (const QString& l : lines)
            if (l.contains(part))
                return l;
        ADD_FAILURE() << "no line with " << part.toStdString();
        return QString();
    };
    const QString dates = lineWith(QStringLiteral("03/02/2015"));
    const QString occupancy = lineWith(QStringLiteral("Occupancy"));
    const QString arrivals = lineWith(QStringLiteral("Arrivals"));
    const QStringList occ{"70%", "71%", "", "73%", "74%", "75%", "76%"};
    const QStringList arr{"40", "41", "", "43", "44", "45", "46"};
    for (int d = 0; d < 7; ++d) {
        // at is where a date starts on the date line. The 12 characters from one before it cover
        // the 10-character date plus a margin on each side, which is where that day's figure must
        // stand on the occupancy and arrivals lines.
        const int at = int(dates.indexOf(dateText(QDate(2015, 3, 1 + d))));
        ASSERT_GE(at, 0) << d;
        EXPECT_EQ(occupancy.mid(at - 1, 12).trimmed(), occ[d]) << d << "\n" << dates.toStdString() << "\n" << occupancy.toStdString();
        EXPECT_EQ(arrivals.mid(at - 1, 12).trimmed(), arr[d]) << d;
    }
    const auto& values = services.reports.last().values;
    // Report values are numbered from 1 by day, so Occ3 is Tuesday (empty) and Occ4 Wednesday
    // (73%).
    EXPECT_EQ(values.value("Occ3"), "");
    EXPECT_EQ(values.value("Occ4"), "73%");
}

TEST_P(ScheduleTest, WithoutTheCreateRightOnlyPostedWeeksShow) {
    // The only week is Pending, and this user lacks the create right.
    const qint64 pending = week("Front Office", QDate(2015, 3, 1), "Pending");
    associate(pending, "Maria", "Lopez", "Front Desk Agent", {"7-3"});
    ASSERT_NE(open(false), nullptr);
    EXPECT_EQ(window->scheduleId(), 0);
    EXPECT_EQ(window->DBGSchedule->model()->rowCount(), 0);
    EXPECT_FALSE(window->BtnPrint->isEnabled());
    EXPECT_FALSE(window->BtnModify->isEnabled());
    EXPECT_FALSE(window->DBGSchedule->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{window->BtnAddNew, window->BtnModify, window->BtnBlackOutDates,
                                                      window->BtnAttendance, window->DBTStatus})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    QTest::mouseClick(window->BtnScheduleSelector, Qt::LeftButton);
    // The Pending week is not counted, so the selector reports no saved schedules.
    EXPECT_EQ(services.dialogs.last(), "There are no schedules saved for this department!");
}

TEST_P(ScheduleTest, StatusAndSavedWeeksAndDepartments) {
    const qint64 march = week("Front Office", QDate(2015, 3, 1), "Pending");
    const qint64 feb = week("Front Office", QDate(2015, 2, 22));
    const qint64 house = week("Housekeeping", QDate(2015, 3, 1));
    associate(feb, "Maria", "Lopez", "Front Desk Agent", {"7-3"});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(window->DBTStatus->text(), "Pending");
    // Clicking the status text opens the status box. Approve stores Posted, and Pending sets it
    // back.
    QTest::mouseClick(window->DBTStatus, Qt::LeftButton);
    ASSERT_TRUE(window->GBStatus->isVisible());
    click(window, "BtnApprove");
    EXPECT_EQ(row("TSchedule_ID", march).value("ScheduleStatus").toString(), "Posted");
    EXPECT_EQ(window->DBTStatus->text(), "Posted");
    QTest::mouseClick(window->DBTStatus, Qt::LeftButton);
    click(window, "BtnPending");
    EXPECT_EQ(row("TSchedule_ID", march).value("ScheduleStatus").toString(), "Pending");

    // The saved weeks, newest first.
    QTest::mouseClick(window->BtnScheduleSelector, Qt::LeftButton);
    ASSERT_TRUE(window->PSavedSchedules->isVisible());
    // Only Front Office weeks are listed, newest first; the Housekeeping week is not.
    EXPECT_EQ(column(window->DBGSavedSchedules, 0), (QStringList{"03/01/2015 - 03/07/2015", "02/22/2015 - 02/28/2015"}));
    // Row 1 is February, which has one associate, so Print becomes enabled.
    clickCell(window->DBGSavedSchedules, 1, 0);
    EXPECT_FALSE(window->PSavedSchedules->isVisible());
    EXPECT_EQ(window->scheduleId(), feb);
    EXPECT_EQ(window->DBGSchedule->model()->rowCount(), 1);
    EXPECT_TRUE(window->BtnPrint->isEnabled());

    click(window, "BtnSelectDepartment");
    ASSERT_TRUE(window->GBDepartment->isVisible());
    // Row 1 is Housekeeping. Its week opens, and with no associates Print is disabled.
    clickCell(window->DBGDepartments, 1, 0);
    EXPECT_FALSE(window->GBDepartment->isVisible());
    EXPECT_EQ(window->LDepartment->text(), "Housekeeping");
    EXPECT_EQ(window->scheduleId(), house);
    EXPECT_FALSE(window->BtnPrint->isEnabled());

    // Deleting an associate asks first.
    click(window, "BtnSelectDepartment");
    // Back to Front Office and its February week, then modify mode with Maria's row selected.
    clickCell(window->DBGDepartments, 0, 0);
    QTest::mouseClick(window->BtnScheduleSelector, Qt::LeftButton);
    clickCell(window->DBGSavedSchedules, 1, 0);
    click(window, "BtnModify");
    clickCell(window->DBGSchedule, 0, 0);
    services.dialogs.answer(Answer::No);
    click(window, "BtnDeleteAssociate");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this Associate from the schedule!");
    EXPECT_EQ(rows("TSchedule").size(), 1);
    services.dialogs.answer(Answer::Yes);
    click(window, "BtnDeleteAssociate");
    EXPECT_TRUE(rows("TSchedule").isEmpty());
    // The only associate is gone, so nothing is selected and the delete is refused.
    click(window, "BtnDeleteAssociate");
    EXPECT_EQ(services.dialogs.last(), "Please select an associate to delete!");
}

TEST_P(ScheduleTest, WithoutADepartmentEachCommandSaysWhatIsMissing) {
    // An empty map gives the user no department, so the window opens without one.
    ASSERT_NE(open(true, {}), nullptr);
    EXPECT_EQ(window->LDepartment->text(), "");
    struct Case {
        const char* button;
        const char* text;
    };
    const Case cases[] = {{"BtnAddNew", "Please select a department in order to create a schedule!"},
                          {"BtnModify", "Please select a department and a schedule to modify!"},
                          {"BtnPrint", "Please select a department and select a schedule to print!"},
                          {"BtnScheduleSelector", "Please select a department to view Schedules!"}};
    for (const Case& c : cases) {
        auto* b = child<QAbstractButton>(window, QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        // The buttons are enabled by hand so that each click reaches its command and its refusal
        // can be read.
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(services.dialogs.last(), c.text) << c.button;
    }
    EXPECT_EQ(window->BtnAddNew->text(), "Add New");
    EXPECT_TRUE(rows("TSchedule_ID").isEmpty());
    // Deletes every department through the central connection, so the department picker has
    // nothing to list.
    for (const auto& d : db().rows(Database::Central, "TDepartments"))
        deleteRows(*DM->TavolinConnection, "TDepartments", Filter::eq("ID", d.value("ID")));
    click(window, "BtnSelectDepartment");
    EXPECT_EQ(services.dialogs.last(), "There are no departments registed in the system");
}

// Ten years of weeks: the list shows a page of them, newest first, and reads the next page at its end.
TEST_P(ScheduleTest, TheWeeksAreReadAPageAtATimeNewestFirst) {
    constexpr int Page = 200;
    // 230 weeks: one full page of 200 and 30 more.
    constexpr int Weeks = Page + 30;
    QList<QVariantMap> rows;
    QStringList names;
    // Stored oldest last, so the order shown is the dates' and not the rows'.
    for (int i = 0; i < Weeks; ++i) {
        // i = 0 is the week of 03/01/2015, and each step goes back seven days. names is newest
        // first, while rows is built in reverse by prepending.
        const QDate start = QDate(2015, 3, 1).addDays(-7 * i);
        const QString name = dateText(start) + " - " + dateText(start.addDays(6));
        QVariantMap row{{"ScheduleDepartment", "Front Office"}, {"ScheduleName", name}, {"ScheduleStatus", "Posted"}};
        for (int d = 0; d < 7; ++d) row.insert(QStringLiteral("Date%1").arg(d + 1), dateText(start.addDays(d)));
        rows.prepend(row);
        names << name;
    }
    {
        // The block limits dm to the write, so the rows are stored before the window opens.
        auto dm = db().dataModule();
        writeRows(*dm->HotelConnection, *Catalogue::instance().table(Database::Property, "TSchedule_ID"), rows,
                  OnConflict::Skip);
    }
    ASSERT_TRUE(open());
    // Only the first page, the 200 newest weeks, is loaded on opening.
    EXPECT_EQ(column(window->DBGSavedSchedules, 0), names.mid(0, Page));
    // Each scroll to the bottom may read another page; three rounds reach all 230 weeks.
    for (int pass = 0; pass < 3; ++pass) {
        window->DBGSavedSchedules->scrollToBottom();
        settle();
    }
    EXPECT_EQ(column(window->DBGSavedSchedules, 0), names);
}

// Years of weeks: the window reads a page of the department's weeks, and its opening, a week chosen
// and a department chosen each cost the same few statements whatever the weeks stored (the weeks' page,
// the week's associates, their titles' colours, the week's figures).
TEST_P(ScheduleTest, OpeningAndChoicesCostTheSameStatementsWhateverTheWeeks) {
    constexpr int Weeks = 230;
    const QDate lastSunday(2015, 3, 1);
    QList<QVariantMap> weeks;
    // Written oldest first, from 229 weeks back to the Sunday of 03/01/2015.
    for (int w = Weeks - 1; w >= 0; --w) {
        const QDate start = lastSunday.addDays(-7 * w);
        QVariantMap row{{"ScheduleDepartment", "Front Office"},
                        {"ScheduleName", dateText(start) + " - " + dateText(start.addDays(6))},
                        {"ScheduleStatus", "Posted"}};
        for (int d = 0; d < 7; ++d) row.insert(QStringLiteral("Date%1").arg(d + 1), dateText(start.addDays(d)));
        weeks << row;
    }
    {
        // A separate connection named "weeks" writes into property database 0, the hotel's,
        // outside the window's data module.
        Connection c(QStringLiteral("weeks"), Database::Property, db().settings());
        c.setDatabase(db().propertyDatabase(0));
        writeRows(c, *Catalogue::instance().table(Database::Property, QStringLiteral("TSchedule_ID")), weeks,
                  OnConflict::Skip);
    }
    const auto stored = rows("TSchedule_ID", Filter::eq("ScheduleDepartment", "Front Office"));
    ASSERT_EQ(stored.size(), Weeks);
    qint64 newest = 0, older = 0;
    for (const QVariantMap& r : stored) {
        // older is the week 150 weeks before the newest.
        if (r.value("Date1").toString() == dateText(lastSunday)) newest = r.value("ID").toLongLong();
        if (r.value("Date1").toString() == dateText(lastSunday.addDays(-7 * 150))) older = r.value("ID").toLongLong();
    }
    associate(newest, "Maria", "Lopez", "Front Desk Agent", {"7-3"});
    associate(older, "Samuel", "Reyes", "Night Auditor", {"11-7"});
    associate(week("Housekeeping", lastSunday), "Ann", "Ode", "Room Attendant", {"OFF"});
    ASSERT_NE(logInAs(true, {{"UserDepartment", "Front Office"}}), nullptr);
    // Adds up the statements of the hotel, central and third connection, so any read through any
    // of them is counted.
    const auto statements = [] {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    };
    int before = statements();
    QTest::mouseClick(menu->SBSchedule, Qt::LeftButton);
    settle();
    window = visibleWindow<Tf_Schedule>();
    ASSERT_TRUE(window);
    EXPECT_EQ(statements() - before, 4);
    EXPECT_EQ(window->scheduleId(), newest);
    // Fewer weeks than stored were loaded, so opening did not read the whole department.
    EXPECT_LT(DM->TSchedule_ID->loadedCount(), Weeks);  // a page, not every week

    before = statements();
    // The page is newest first and record numbers start at 0, so record 150 is the week 150 weeks
    // back, older. Choosing it costs 3 statements and does not read the weeks again.
    DM->TSchedule_ID->setRecNo(150);
    window->savedScheduleChosen();
    EXPECT_EQ(window->scheduleId(), older);
    EXPECT_EQ(DM->TSchedule->recordCount(), 1);
    EXPECT_EQ(statements() - before, 3);

    before = statements();
    // Choosing Housekeeping loads its one week with Ann's row, at the same cost of 4 statements as
    // opening.
    window->departmentChosen(QStringLiteral("Housekeeping"));
    EXPECT_EQ(DM->TSchedule->recordCount(), 1);
    EXPECT_EQ(statements() - before, 4);
}

TAVOLIN_ON_EVERY_ENGINE(ScheduleTest);

}  // namespace
}  // namespace tavolin::test
