/*
 * Drives the real System Config window to check how departments and titles are entered, renamed,
 * checked and coloured, and how they then reach user administration, the sign-up request and the
 * Front Office schedule. The Staff fixture builds on the shared administrator set-up, adding his
 * department, his title and the rights to open the schedule and user configuration. Its helpers
 * write departments, titles and schedule rows straight into the databases. The window only sees
 * those rows after reopen(), because it reads its lists when it opens. Each test works the widgets
 * by name with click, type and press, then checks the last dialog and the stored rows.
 */
#include <QComboBox>
#include <QDir>

#include "SysConfigFixture.h"
#include "config/fSysConfigDepartments.h"
#include "config/fSysConfigTitles.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "schedule/fSchedule.h"
#include "schedule/ScheduleParts.h"
#include "users/UserTabs.h"
#include "users/fUser.h"
#include "users/fUser_Signup.h"

namespace tavolin::test {
namespace {

// The administrator also keeps the Front Office schedule and the users.
class Staff : public SysConfigTest {
protected:
    // Merged into the administrator's user record by the fixture's SetUp, so he belongs to the
    // department the schedule tests open.
    QVariantMap moreUser() const override {
        return {{"UserDepartment", "Front Office"}, {"UserTitle", "General Manager"}};
    }
    // Without these rights the menu clicks on SBSchedule and SBUserConfiguration in the tests
    // below would not open their windows.
    QVariantMap moreRights() const override {
        return {{"UserAccessSchedule", "True"}, {"UserCreateSchedule", "True"},
                {"UserAccessUserConfiguration", "True"}};
    }

    // Writes straight to the central table and returns the new row's id; an open window does not
    // show the row until reopen().
    qint64 department(const char* name) {
        return db().insert(Database::Central, "TDepartments", {{"DepartmentName", name}});
    }
    // An empty colour stands for a title without a colour, which the grids paint with no
    // background.
    qint64 title(const char* department, const char* name, const char* shortTitle, const char* colour = "") {
        return db().insert(Database::Central, "TTitles",
                           {{"TitleDepartment", department}, {"TitleName", name}, {"ShortTitle", shortTitle},
                            {"TitleColor", colour}});
    }
    QList<QVariantMap> central(const char* table, const Filter& where = {}) {
        return rows(Database::Central, table, where);
    }
    // Re-reads the lists as the window does when it opens.
    void reopen() {
        // Closing and settling first means openWindow() does not find the old window, and the new
        // one reloads departments and titles.
        window->close();
        settle();
        openWindow();
    }
    // Closes the configuration and opens the Front Office schedule on a week with one associate of a title.
    Tf_Schedule* scheduleWith(const char* associateTitle) {
        // One posted week of seven days, filled so that the schedule window has a week to show
        // with a single associate row in it.
        const QDate start(2015, 3, 1);
        QVariantMap week{{"ScheduleDepartment", "Front Office"}, {"ScheduleStatus", "Posted"},
                         {"ScheduleName", "03/01/2015 - 03/07/2015"}};
        for (int d = 0; d < 7; ++d) {
            // Date1..Date7 and Day1..Day7 are filled by day offset 0..6. Day names come from the
            // English locale, so they do not depend on the machine's locale.
            week.insert(QStringLiteral("Date%1").arg(d + 1), dateText(start.addDays(d)));
            week.insert(QStringLiteral("Day%1").arg(d + 1), QLocale(QLocale::English).dayName(start.addDays(d).dayOfWeek()));
        }
        // The week's new id links the associate row to it through ScheduleID, stored as text.
        const qint64 w = db().insert(Database::Property, "TSchedule_ID", week);
        db().insert(Database::Property, "TSchedule",
                    {{"ScheduleID", QString::number(w)}, {"AssociateName", "Maria"}, {"AssociateLastName", "Lopez"},
                     {"AssociateTitle", associateTitle}, {"AssociateShortTitle", "FDA"}, {"AssociateUserID", "900"}});
        // The clock is set to a day inside the inserted week before the schedule window opens.
        services.clock.set(QDateTime(QDate(2015, 3, 5), QTime(9, 0)));
        window->close();
        settle();
        click(menu, "SBSchedule");
        settle();
        return visibleWindow<Tf_Schedule>();
    }
    // Returns an invalid QColor when the row has no BackgroundRole data, which is how the tests
    // tell an unpainted row.
    static QColor background(const DbGrid* grid, int row) {
        return grid->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    }
};

TEST_P(Staff, TheFirstDepartmentIsEnteredAndOfferedWithItsTitlesToUsersAndSignUp) {
    DepartmentsTab* tab = window->TSDepartments;
    showTab(tab);
    EXPECT_TRUE(tab->EDepartmentName->isReadOnly());
    // An empty list refuses nothing at New: the name is asked for at Save.
    const auto shownBefore = services.dialogs.shown().size();
    click(tab, "BtnNew");
    EXPECT_EQ(services.dialogs.shown().size(), shownBefore);
    EXPECT_EQ(tab->BtnNew->text(), "Save");
    EXPECT_FALSE(tab->EDepartmentName->isReadOnly());
    EXPECT_FALSE(window->BExit->isEnabled());
    // A name of only spaces counts as empty and is refused at Save, leaving the table empty.
    type(tab, "EDepartmentName", "   ");
    click(tab, "BtnNew");
    EXPECT_EQ(services.dialogs.last(), "Please enter a department name!");
    EXPECT_TRUE(central("TDepartments").isEmpty());
    type(tab, "EDepartmentName", "Front Office");
    click(tab, "BtnNew");
    ASSERT_EQ(central("TDepartments").size(), 1);
    EXPECT_EQ(central("TDepartments")[0]["DepartmentName"], "Front Office");
    EXPECT_EQ(tab->BtnNew->text(), "New");
    EXPECT_TRUE(tab->EDepartmentName->isReadOnly());
    EXPECT_TRUE(window->BExit->isEnabled());

    // The same name again is refused; Cancel locks the field again, so nothing typed renames the department.
    click(tab, "BtnNew");
    // Typing here only works because New unlocked the field; Cancel afterwards must lock it again
    // and restore the saved name.
    type(tab, "EDepartmentName", "Front Office");
    click(tab, "BtnNew");
    EXPECT_EQ(services.dialogs.last(), "The department \"Front Office\" exists already!");
    click(tab, "BtnCancel");
    EXPECT_TRUE(tab->EDepartmentName->isReadOnly());
    EXPECT_EQ(tab->EDepartmentName->text(), "Front Office");
    EXPECT_EQ(tab->BtnNew->text(), "New");
    EXPECT_EQ(central("TDepartments").size(), 1);

    // Its first title, with the department chosen from the list under "...".
    TitlesTab* titles = window->TSTitles;
    showTab(titles);
    click(titles, "BtnAddTitle");
    click(titles, "SBDepartments");
    ASSERT_TRUE(titles->LBDepartments->isVisible());
    ASSERT_EQ(titles->LBDepartments->count(), 1);
    QListWidgetItem* item = titles->LBDepartments->item(0);
    // A click on the item's centre picks it; the list closes and the department lands in the
    // title's department field.
    QTest::mouseClick(titles->LBDepartments->viewport(), Qt::LeftButton, {},
                      titles->LBDepartments->visualItemRect(item).center());
    EXPECT_FALSE(titles->LBDepartments->isVisible());
    EXPECT_EQ(titles->ETitleDepartment->text(), "Front Office");
    type(titles, "ETitleName", "Front Desk Agent");
    type(titles, "EShortTitle", "FDA");
    click(titles, "BtnAddTitle");
    ASSERT_EQ(central("TTitles").size(), 1);

    // User administration offers both.
    window->close();
    settle();
    click(menu, "SBUserConfiguration");
    settle();
    Tf_User* users = visibleWindow<Tf_User>();
    ASSERT_NE(users, nullptr);
    QComboBox* departments = users->TSUserInformation->CBDepartment;
    ASSERT_GE(departments->findText("Front Office"), 0);
    departments->setCurrentIndex(departments->findText("Front Office"));
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is sent by hand to make the window refill the titles.
    Q_EMIT departments->activated(departments->currentIndex());
    EXPECT_EQ(users->TSUserInformation->CBTitle->itemText(0), "Front Desk Agent");
    users->close();
    settle();

    // So does the sign-up request of the login window.
    click(menu, "SBLogoff");
    settle();
    click(login.get(), "LRequestAccess");
    settle();
    auto* signup = qobject_cast<Tf_User_Signup*>(login->signupWindow());
    ASSERT_NE(signup, nullptr);
    EXPECT_EQ(signup->CBDepartments->itemText(0), "Front Office");
    signup->CBDepartments->setCurrentIndex(0);
    // Called directly to fill the title combo for the chosen department, as entering the combo
    // would.
    signup->CBTitleEnter();
    EXPECT_EQ(child<QComboBox>(signup, "CBTitle")->itemText(0), "Front Desk Agent");
    signup->close();
    settle();
}

TEST_P(Staff, RenamingADepartmentAsksAndTakesItsTitlesAlong) {
    department("Front Office");
    department("Housekeeping");
    title("Front Office", "Front Desk Agent", "FDA");
    title("Housekeeping", "Room Attendant", "RA");
    // The seeded departments and titles are only listed after the window reads them again.
    reopen();
    DepartmentsTab* tab = window->TSDepartments;
    showTab(tab);
    selectRow(tab->DBGDepartments, "DepartmentName", "Front Office");
    click(tab, "BtnEdit");
    EXPECT_EQ(tab->BtnNew->text(), "Save");
    type(tab, "EDepartmentName", "Housekeeping");
    click(tab, "BtnNew");
    EXPECT_EQ(services.dialogs.last(), "The department \"Housekeeping\" exists already!");

    type(tab, "EDepartmentName", "Guest Services");
    // With the next confirmation answered No, the name stays unchanged and the tab stays in Save
    // mode, as the next lines check.
    services.dialogs.answer(Answer::No);
    click(tab, "BtnNew");
    EXPECT_TRUE(services.dialogs.last().contains("Users and schedules keep the old department name"));
    EXPECT_EQ(central("TDepartments")[0]["DepartmentName"], "Front Office");
    EXPECT_EQ(tab->BtnNew->text(), "Save");
    services.dialogs.answer(Answer::Yes);
    click(tab, "BtnNew");
    EXPECT_EQ(central("TDepartments")[0]["DepartmentName"], "Guest Services");
    // Only titles of the renamed department follow it; Room Attendant keeps Housekeeping.
    EXPECT_EQ(central("TTitles", Filter::eq("TitleName", "Front Desk Agent"))[0]["TitleDepartment"], "Guest Services");
    EXPECT_EQ(central("TTitles", Filter::eq("TitleName", "Room Attendant"))[0]["TitleDepartment"], "Housekeeping");

    // Typing in the list itself goes through the same checks.
    selectRow(tab->DBGDepartments, "DepartmentName", "Housekeeping");
    // The first call checks that the editor opens at all. The loop opens it again each time
    // because a refusal closes it.
    tab->editInPlace();
    ASSERT_NE(tab->inPlaceEditor(), nullptr);
    const struct {
        const char* typed;
        const char* refusal;
    } refused[] = {{"  ", "Please enter a department name!"},
                   {"Guest Services", "The department \"Guest Services\" exists already!"}};
    // Each case gives a text the in-place editor must refuse with the same message that Save
    // gives: blanks, then a name another department already has.
    for (const auto& r : refused) {
        tab->editInPlace();
        ASSERT_NE(tab->inPlaceEditor(), nullptr);
        type(tab, "EInPlaceName", r.typed);
        press(tab, "EInPlaceName", Qt::Key_Return);
        settle();
        EXPECT_EQ(services.dialogs.last(), r.refusal);
        EXPECT_EQ(tab->inPlaceEditor(), nullptr);
    }
    tab->editInPlace();
    type(tab, "EInPlaceName", "Laundry");
    // Escape drops the typed name, so the department stays Housekeeping.
    press(tab, "EInPlaceName", Qt::Key_Escape);
    settle();
    EXPECT_EQ(central("TDepartments")[1]["DepartmentName"], "Housekeeping");
    tab->editInPlace();
    type(tab, "EInPlaceName", "Rooms");
    services.dialogs.answer(Answer::Yes);
    press(tab, "EInPlaceName", Qt::Key_Return);
    settle();
    EXPECT_EQ(central("TDepartments")[1]["DepartmentName"], "Rooms");
    EXPECT_EQ(central("TTitles", Filter::eq("TitleName", "Room Attendant"))[0]["TitleDepartment"], "Rooms");
    // After the in-place rename, the edit field shows the new name of the current row.
    EXPECT_EQ(tab->EDepartmentName->text(), "Rooms");
}

TEST_P(Staff, TheDepartmentHeadIsChosenAmongTheActiveUsers) {
    DepartmentsTab* tab = window->TSDepartments;
    showTab(tab);
    click(tab, "BtnAssignHead");
    EXPECT_EQ(services.dialogs.last(), "Please select a department first");
    EXPECT_FALSE(tab->GBUsers->isVisible());

    // The inactive user is here to show he is left out of the head list; only ADMIN and ANA are
    // active.
    db().addUser("FORMER", "PW", {{"UserStatus", "False"}, {"UserName", "Old"}});
    const qint64 ana = db().addUser("ANA", "PW", {{"UserStatus", "True"}, {"UserName", "Ana"},
                                                   {"UserLastName", "Silva"}, {"UserTitle", "Front Desk Manager"}});
    department("Front Office");
    reopen();
    tab = window->TSDepartments;
    showTab(tab);
    click(tab, "BtnAssignHead");
    ASSERT_TRUE(tab->GBUsers->isVisible());
    EXPECT_FALSE(window->BExit->isEnabled());
    // Column 1 holds the login names. The inactive FORMER is absent, so only active users can
    // become head.
    EXPECT_EQ(column(tab->DBGUsers, 1), (QStringList{"ADMIN", "ANA"}));
    click(tab, "BtnCancelUser");
    EXPECT_FALSE(tab->GBUsers->isVisible());
    EXPECT_TRUE(window->BExit->isEnabled());
    // Cancel leaves the department without a head.
    EXPECT_EQ(central("TDepartments")[0]["DepartmentHeadID"].toString(), "");

    click(tab, "BtnAssignHead");
    selectRow(tab->DBGUsers, "UserIDName", "ANA");
    click(tab, "BtnSelectUser");
    EXPECT_FALSE(tab->GBUsers->isVisible());
    // Choosing a user copies his id, login, names and title into the department row.
    const QVariantMap d = central("TDepartments")[0];
    EXPECT_EQ(d["DepartmentHeadID"].toString(), QString::number(ana));
    EXPECT_EQ(d["DepartmentHeadIDName"], "ANA");
    EXPECT_EQ(d["DepartmentHeadFirstName"], "Ana");
    EXPECT_EQ(d["DepartmentHeadLastName"], "Silva");
    EXPECT_EQ(d["DepartmentHeadTitle"], "Front Desk Manager");
    // Column 3 of the department grid shows the head's login.
    EXPECT_EQ(tab->DBGDepartments->model()->index(0, 3).data().toString(), "ANA");
}

TEST_P(Staff, ATitleIsCheckedInOrderAndUniqueInItsDepartment) {
    department("Front Office");
    department("Housekeeping");
    title("Front Office", "Supervisor", "SUP");
    reopen();
    TitlesTab* tab = window->TSTitles;
    showTab(tab);
    click(tab, "BtnAddTitle");
    EXPECT_TRUE(tab->GBTitle->isVisible());
    EXPECT_FALSE(window->BExit->isEnabled());
    // The checks run in order: department, name, abbreviation, then uniqueness in the department.
    // Each case fills the earlier fields validly, so only the first bad field is named. In the
    // second case, for example, Front Office passes, and the name of blanks is refused before the
    // abbreviation is looked at.
    const struct {
        const char* department;
        const char* name;
        const char* shortTitle;
        const char* refusal;
    } cases[] = {
        {"", "Supervisor", "SUP", "Please select a department!"},
        {"Front Office", "  ", "SUP", "Please enter Title name"},
        {"Front Office", "Supervisor", "", "Please enter title abreviation!"},
        {"Front Office", "Supervisor", "SUP", "The title \"Supervisor\" exists already in Front Office!"},
    };
    for (const auto& c : cases) {
        // Written directly rather than chosen from the list, so that the empty department can be
        // tried.
        tab->ETitleDepartment->setText(c.department);
        type(tab, "ETitleName", c.name);
        type(tab, "EShortTitle", c.shortTitle);
        click(tab, "BtnAddTitle");
        EXPECT_EQ(services.dialogs.last(), c.refusal);
    }
    EXPECT_EQ(central("TTitles").size(), 1);
    // The list under "..." toggles, and goes when it is left.
    click(tab, "SBDepartments");
    EXPECT_TRUE(tab->LBDepartments->isVisible());
    // Both seeded departments are offered.
    EXPECT_EQ(tab->LBDepartments->count(), 2);
    click(tab, "SBDepartments");
    EXPECT_FALSE(tab->LBDepartments->isVisible());
    click(tab, "SBDepartments");
    // Moving the focus away from the list hides it, as a click on "..." does.
    tab->ETitleName->setFocus();
    settle();
    EXPECT_FALSE(tab->LBDepartments->isVisible());
    // The same title in another department is another title.
    tab->ETitleDepartment->setText("Housekeeping");
    click(tab, "BtnAddTitle");
    ASSERT_EQ(central("TTitles").size(), 2);
    EXPECT_EQ(central("TTitles")[1]["TitleDepartment"], "Housekeeping");
    EXPECT_FALSE(tab->GBTitle->isVisible());
    EXPECT_EQ(tab->BtnAddTitle->text(), "Add");
    EXPECT_TRUE(window->BExit->isEnabled());

    // Edit, Cancel and Delete.
    selectRow(tab->DBGTitles, "TitleDepartment", "Housekeeping");
    click(tab, "BtnEditTitle");
    type(tab, "EShortTitle", "HSUP");
    // Cancel throws away the typed abbreviation, so the stored SUP stays.
    click(tab, "BtnCancelTitle");
    EXPECT_EQ(central("TTitles")[1]["ShortTitle"], "SUP");
    click(tab, "BtnEditTitle");
    type(tab, "EShortTitle", "HSUP");
    click(tab, "BtnAddTitle");
    EXPECT_EQ(central("TTitles")[1]["ShortTitle"], "HSUP");
    // The selection is still on the edited Housekeeping title, so that one is deleted.
    click(tab, "BtnDeleteTitle");
    EXPECT_EQ(central("TTitles").size(), 1);
    selectRow(tab->DBGTitles, "TitleName", "Supervisor");
    click(tab, "BtnDeleteTitle");
    EXPECT_TRUE(central("TTitles").isEmpty());
    // With the table empty there is no row to delete, and the refusal is shown.
    click(tab, "BtnDeleteTitle");
    EXPECT_EQ(services.dialogs.last(), "Please select a title to delete!");
}

TEST_P(Staff, ATitlesColourIsPaintedHereAndInTheScheduleUntilItIsDeleted) {
    department("Front Office");
    title("Front Office", "Front Desk Agent", "FDA");
    title("Front Office", "Night Auditor", "NA", "clBlue");
    reopen();
    TitlesTab* tab = window->TSTitles;
    showTab(tab);
    DbGrid* grid = tab->DBGTitles;
    // The first title has no colour; clBlue on the second paints Qt's blue.
    EXPECT_FALSE(background(grid, 0).isValid());
    EXPECT_EQ(background(grid, 1), QColor(Qt::blue));

    // No colour changes while a title is new or being edited: it would be saved unchecked.
    click(tab, "BtnAddTitle");
    selectRow(grid, "TitleName", "Front Desk Agent");
    services.dialogs.answerColour(QColor(Qt::red));
    tab->DBGTitlesDblClick();
    EXPECT_EQ(services.dialogs.colourChoosers(), 0);
    EXPECT_TRUE(services.dialogs.last().startsWith("Please save or cancel the title"));
    // Delete Color while adding neither clears the other title's colour nor saves the blank new
    // title, as the next two checks show.
    click(tab, "BtnDeleteColor");
    EXPECT_EQ(central("TTitles")[1]["TitleColor"], "clBlue");
    EXPECT_EQ(rows(Database::Central, "TTitles", Filter::eq("TitleName", "")).size(), 0);
    click(tab, "BtnCancelTitle");

    selectRow(grid, "TitleName", "Front Desk Agent");
    // Enter on a row is its double click.
    press(tab, "DBGTitles", Qt::Key_Return);
    settle();
    EXPECT_EQ(services.dialogs.colourChoosers(), 1);
    EXPECT_EQ(central("TTitles")[0]["TitleColor"], "clRed");
    EXPECT_EQ(background(grid, 0), QColor(Qt::red));
    selectRow(grid, "TitleName", "Night Auditor");
    click(tab, "BtnDeleteColor");
    EXPECT_EQ(central("TTitles")[1]["TitleColor"], "");
    EXPECT_FALSE(background(grid, 1).isValid());

    // The associate holds this title, so his schedule row takes its red.
    Tf_Schedule* schedule = scheduleWith("Front Desk Agent");
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(background(schedule->DBGSchedule, 0), QColor(Qt::red));
    schedule->close();
    settle();

    // Delete Color on the same title: the schedule paints the row normally.
    openWindow();
    tab = window->TSTitles;
    showTab(tab);
    selectRow(tab->DBGTitles, "TitleName", "Front Desk Agent");
    click(tab, "BtnDeleteColor");
    window->close();
    settle();
    click(menu, "SBSchedule");
    settle();
    schedule = visibleWindow<Tf_Schedule>();
    ASSERT_NE(schedule, nullptr);
    // With the colour cleared, the schedule row has no background.
    EXPECT_FALSE(background(schedule->DBGSchedule, 0).isValid());
    schedule->close();
    settle();
}

TEST_P(Staff, AStandardShiftBelongsToTheTitleItsGroupShowsAndTheScheduleOffersIt) {
    department("Front Office");
    title("Front Office", "Front Desk Agent", "FDA");
    title("Front Office", "Night Auditor", "NA", "$00C0FFC0");
    // The seeded Night shift belongs to Night Auditor, so the Front Desk Agent's shift list starts
    // empty.
    db().insert(Database::Property, "TSchedule_Shifts",
                {{"ShiftName", "Night"}, {"ShiftHours", "23-7"}, {"PostAs", "11p-7a"}, {"AssociateTitle", "Night Auditor"}});
    reopen();
    TitlesTab* tab = window->TSTitles;
    showTab(tab);
    selectRow(tab->DBGTitles, "TitleName", "Front Desk Agent");
    click(tab, "BtnScheduleShifts");
    ASSERT_TRUE(tab->GBShifts->isVisible());
    EXPECT_EQ(tab->LShiftTitle->text(), "Front Desk Agent");
    EXPECT_EQ(tab->DBGShifts->model()->rowCount(), 0);
    // While shifts are shown, the title list and Exit are locked so the title cannot change
    // underneath.
    EXPECT_FALSE(tab->DBGTitles->isEnabled());
    EXPECT_FALSE(window->BExit->isEnabled());
    click(tab, "BtnDeleteShifts");
    EXPECT_EQ(services.dialogs.last(), "Please select a shift to delete!");

    click(tab, "BtnAddShifts");
    EXPECT_EQ(tab->BtnAddShifts->text(), "Save");
    const struct {
        const char* name;
        const char* hours;
        const char* postAs;
        const char* refusal;
    } cases[] = {{" ", "7-3", "7a-3p", "Please enter a Shift name"},
                 {"Morning", "", "7a-3p", "Please enter shift hours"},
                 {"Morning", "7-3", "", "Please enter Post As"}};
    for (const auto& c : cases) {
        type(tab, "EShiftName", c.name);
        type(tab, "EShiftHours", c.hours);
        type(tab, "EPostAs", c.postAs);
        click(tab, "BtnAddShifts");
        EXPECT_EQ(services.dialogs.last(), c.refusal);
    }
    // Only the seeded Night shift exists; no refused case saved anything.
    EXPECT_EQ(rows("TSchedule_Shifts").size(), 1);
    // Whatever row the title list stands on, the shift belongs to the title shown.
    DM->TTitles->last();
    type(tab, "EPostAs", "7a-3p");
    click(tab, "BtnAddShifts");
    const auto saved = rows(Database::Property, "TSchedule_Shifts", Filter::eq("ShiftName", "Morning"));
    ASSERT_EQ(saved.size(), 1);
    // The shift takes the title and department shown in the shift panel, not the row the title
    // cursor stands on.
    EXPECT_EQ(saved[0]["AssociateTitle"], "Front Desk Agent");
    EXPECT_EQ(saved[0]["ShiftDepartment"], "Front Office");
    EXPECT_EQ(column(tab->DBGShifts, 0), QStringList{"Morning"});
    EXPECT_EQ(tab->BtnAddShifts->text(), "Add");
    // With TAVOLIN_SCREENSHOTS=<folder> the tab is saved there as a picture (docs/screenshots).
    if (const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS"); !folder.isEmpty()) {
        // The picture is saved only when the variable names a folder; the save must succeed.
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath("config-titles.png")));
    }

    click(tab, "BtnEditShifts");
    type(tab, "EShiftHours", "7-15");
    // Cancel leaves the stored hours at 7-3.
    click(tab, "BtnCancelShifts");
    EXPECT_EQ(rows(Database::Property, "TSchedule_Shifts", Filter::eq("ShiftName", "Morning"))[0]["ShiftHours"], "7-3");
    click(tab, "BtnExitShifts");
    EXPECT_FALSE(tab->GBShifts->isVisible());
    EXPECT_TRUE(tab->DBGTitles->isEnabled());
    // Leaving the shift panel removes its filter on the shifts table and unlocks the title list.
    EXPECT_FALSE(DM->TSchedule_Shifts->filtered());
    EXPECT_TRUE(window->BExit->isEnabled());

    // The schedule offers it for an associate of that title and writes its "Post As" into the day.
    Tf_Schedule* schedule = scheduleWith("Front Desk Agent");
    ASSERT_NE(schedule, nullptr);
    click(schedule, "BtnModify");
    // The test expects a click in column 4 of the first row to fill that associate's Day2.
    const QModelIndex day = schedule->DBGSchedule->model()->index(0, 4);
    QTest::mouseClick(schedule->DBGSchedule->viewport(), Qt::LeftButton, {},
                      schedule->DBGSchedule->visualRect(day).center());
    settle();
    ASSERT_TRUE(schedule->PHour->isVisible());
    // Only shifts of the associate's title are offered; the Night shift of Night Auditor is not.
    EXPECT_EQ(column(schedule->PHour->DBGShifts, 0), QStringList{"Morning"});
    DbGrid* offered = schedule->PHour->DBGShifts;
    QTest::mouseClick(offered->viewport(), Qt::LeftButton, {},
                      offered->visualRect(offered->model()->index(0, 0)).center());
    settle();
    // Picking the shift writes its Post As text, not its hours, into the day.
    EXPECT_EQ(rows("TSchedule").value(0)["Day2"], "7a-3p");
    schedule->close();
    settle();
}

TEST_P(Staff, ShiftsAskForATitleAndColoursForARow) {
    TitlesTab* tab = window->TSTitles;
    showTab(tab);
    click(tab, "BtnScheduleShifts");
    // Without a selected title, the shift panel does not open, Delete Color refuses, and the
    // double click opens no chooser.
    EXPECT_EQ(services.dialogs.last(), "please select a title form the list");
    EXPECT_FALSE(tab->GBShifts->isVisible());
    click(tab, "BtnDeleteColor");
    EXPECT_EQ(services.dialogs.last(), "Please select a title from the list!");
    tab->DBGTitlesDblClick();
    EXPECT_EQ(services.dialogs.colourChoosers(), 0);
}

// Instantiates the parametrised suite through the shared TAVOLIN_ON_EVERY_ENGINE macro.
TAVOLIN_ON_EVERY_ENGINE(Staff);

}  // namespace
}  // namespace tavolin::test
