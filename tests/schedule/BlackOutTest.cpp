/*
 * Tests the black-out calendar reached from the schedule window. A helper opens the schedule,
 * picks a department from its department grid and presses BtnBlackOutDates; the schedule then
 * closes and the calendar takes its place. Ranges are stored in TSchedule_Blackout as start, end
 * and reason text. The calendar grid lists them by start date, while stored() reads them in table
 * order, so the tests can tell sorting apart from in-place updates. Adding and modifying share one
 * date-selection group whose BtnBlock checks the range and description, deleting asks first, and
 * leaving the calendar must bring the schedule back on the same department.
 */
#include "ScheduleFixture.h"
#include "schedule/fScheduleBlackOut.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

class BlackOut : public ScheduleTest {
protected:
    // Opens the schedule, turns it to a department and opens the calendar in its place.
    Tf_ScheduleBlackOut* openCalendar(const char* department) {
        if (!open())
            return nullptr;
        click(window, "BtnSelectDepartment");
        const QStringList names = column(window->DBGDepartments, 0);
        // The department's row index in the grid's first column is the row clicked; the label
        // check then confirms the switch.
        clickCell(window->DBGDepartments, int(names.indexOf(QLatin1String(department))), 0);
        EXPECT_EQ(window->LDepartment->text(), department);
        click(window, "BtnBlackOutDates");
        settle();
        // Returns null when no calendar became visible, which callers catch with ASSERT_NE.
        return visibleWindow<Tf_ScheduleBlackOut>();
    }
    QStringList stored() {
        QStringList out;
        for (const QVariantMap& r : rows("TSchedule_Blackout"))
            out << r.value("BlackOutDateStart").toString() + " " + r.value("BlackOutDateEnd").toString() + " " +
                       r.value("Reason").toString();
        return out;
    }
    void block(Tf_ScheduleBlackOut* c, const QDate& start, const QDate& end, const QString& reason) {
        c->DTPStartDate->setDate(start);
        c->DTPEndDate->setDate(end);
        c->MReason->setPlainText(reason);
        // Serves both adding and modifying, since BtnBlock saves for whichever action opened the
        // group.
        click(c, "BtnBlock");
    }
};

TEST_P(BlackOut, RefusedWithoutADepartmentAndTheScheduleStaysOpen) {
    // The empty second argument leaves the schedule without a department, which the label check
    // confirms before the button is pressed.
    ASSERT_NE(open(true, {}), nullptr);
    ASSERT_TRUE(window->LDepartment->text().isEmpty());
    click(window, "BtnBlackOutDates");
    settle();
    // shown() holding exactly this one message proves no other dialog appeared.
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please select a department to manage black out dates!"});
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_EQ(visibleWindow<Tf_ScheduleBlackOut>(), nullptr);
}

TEST_P(BlackOut, RangesAreListedInDateOrderStoredModifiedAndDeleted) {
    // December is inserted first, so the July-first grid order below can only come from sorting by
    // start date.
    add("TSchedule_Blackout", {{"BlackOutDateStart", "12/24/2015"}, {"BlackOutDateEnd", "01/02/2016"}, {"Reason", "Holidays"}});
    add("TSchedule_Blackout", {{"BlackOutDateStart", "07/01/2015"}, {"BlackOutDateEnd", "07/05/2015"}, {"Reason", "Regatta"}});
    Tf_ScheduleBlackOut* c = openCalendar("Housekeeping");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Manage Calendar");
    EXPECT_FALSE(window) << "the schedule window closes";
    // The menu stays hidden while the calendar stands in for the schedule.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(c->SBStatus->panel(0), "User ID:");
    EXPECT_EQ(c->SBStatus->panel(2), "MANAGER");
    EXPECT_EQ(column(c->DBGBlackOut, 0), (QStringList{"07/01/2015", "12/24/2015"}));
    EXPECT_FALSE(c->GBDateSelection->isVisible());

    click(c, "BtnAddDates");
    ASSERT_TRUE(c->GBDateSelection->isVisible());
    EXPECT_TRUE(c->DTPEndDate->isVisible());
    // A new range starts on today's date, which is 03/05/2015 in these tests.
    EXPECT_EQ(c->DTPStartDate->date(), QDate(2015, 3, 5));
    // A range ending before it starts, or without a description, writes nothing.
    block(c, QDate(2015, 4, 10), QDate(2015, 4, 9), "Inventory");
    EXPECT_EQ(services.dialogs.last(), "The End Date cannot be before the Start Date!");
    // A reason of only spaces counts as missing. Neither rejected attempt adds a row or hides the
    // group.
    block(c, QDate(2015, 4, 9), QDate(2015, 4, 10), "  ");
    EXPECT_EQ(services.dialogs.last(), "Please enter a Short Description!");
    EXPECT_EQ(rows("TSchedule_Blackout").size(), 2);
    EXPECT_TRUE(c->GBDateSelection->isVisible());
    block(c, QDate(2015, 4, 9), QDate(2015, 4, 10), "Inventory");
    // A valid range hides the group, is appended to the table and takes its place in the grid by
    // date.
    EXPECT_FALSE(c->GBDateSelection->isVisible());
    EXPECT_EQ(stored().last(), "04/09/2015 04/10/2015 Inventory");
    EXPECT_EQ(column(c->DBGBlackOut, 0), (QStringList{"04/09/2015", "07/01/2015", "12/24/2015"}));

    // Modify edits the chosen range in the same group; the rows stay three.
    c->DBGBlackOut->selectViewRow(2);
    // View row 2 is the December range in sorted order, though it is the first row in the table.
    // Saving rewrites that row in place, so stored() still lists it first.
    click(c, "BtnModify");
    ASSERT_TRUE(c->GBDateSelection->isVisible());
    EXPECT_EQ(c->DTPStartDate->date(), QDate(2015, 12, 24));
    EXPECT_EQ(c->DTPEndDate->date(), QDate(2016, 1, 2));
    EXPECT_EQ(c->MReason->toPlainText(), "Holidays");
    block(c, QDate(2015, 12, 20), QDate(2016, 1, 3), "Holiday season");
    EXPECT_EQ(stored(), (QStringList{"12/20/2015 01/03/2016 Holiday season", "07/01/2015 07/05/2015 Regatta",
                                     "04/09/2015 04/10/2015 Inventory"}));

    // Delete asks first.
    c->DBGBlackOut->selectViewRow(1);
    services.dialogs.answer(Answer::No);
    // View row 1 is the Regatta range: No keeps all three rows, and Yes then removes only that
    // one.
    click(c, "BtnDelete");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete these Black-Out Dates!");
    EXPECT_EQ(rows("TSchedule_Blackout").size(), 3);
    services.dialogs.answer(Answer::Yes);
    click(c, "BtnDelete");
    EXPECT_EQ(column(c->DBGBlackOut, 2), (QStringList{"Inventory", "Holiday season"}));
    EXPECT_EQ(rows("TSchedule_Blackout").size(), 2);

    // The group's Exit only hides it.
    click(c, "BtnAddDates");
    click(c, "BtnExitSelection");
    EXPECT_FALSE(c->GBDateSelection->isVisible());
    EXPECT_TRUE(c->isVisible());
}

TEST_P(BlackOut, ModifyAndDeleteNeedAChosenRangeAndAStoredTextThatIsNoDateShowsToday) {
    // The start holds text that is no date and the end is empty; the test expects both pickers to
    // fall back to today, 03/05/2015, on Modify.
    add("TSchedule_Blackout", {{"BlackOutDateStart", "Easter"}, {"BlackOutDateEnd", ""}, {"Reason", "Typed by hand"}});
    Tf_ScheduleBlackOut* c = openCalendar("Front Office");
    ASSERT_NE(c, nullptr);
    // Clearing both the selection and the selection model's current index leaves no row chosen.
    // Modify and Delete then each refuse, and the group stays hidden.
    c->DBGBlackOut->clearSelection();
    c->DBGBlackOut->selectionModel()->clear();
    click(c, "BtnModify");
    EXPECT_EQ(services.dialogs.last(), "Please select the dates to modify!");
    click(c, "BtnDelete");
    EXPECT_EQ(services.dialogs.last(), "Please select the dates to delete!");
    EXPECT_FALSE(c->GBDateSelection->isVisible());
    c->DBGBlackOut->selectViewRow(0);
    click(c, "BtnModify");
    EXPECT_EQ(c->DTPStartDate->date(), QDate(2015, 3, 5));
    EXPECT_EQ(c->DTPEndDate->date(), QDate(2015, 3, 5));
}

TEST_P(BlackOut, ExitAndTheTitleBarBringTheScheduleBackOnTheSameDepartment) {
    // A stored week lets the returning schedule show a selected range, 03/01/2015 - 03/07/2015.
    week("Housekeeping", QDate(2015, 3, 1));
    Tf_ScheduleBlackOut* c = openCalendar("Housekeeping");
    ASSERT_NE(c, nullptr);
    click(c, "BtnExit");
    settle();
    // The schedule is looked up again because the earlier pointer went null when the calendar
    // closed it.
    window = visibleWindow<Tf_Schedule>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LDepartment->text(), "Housekeeping");
    EXPECT_EQ(window->DBEScheduleSelected->text(), "03/01/2015 - 03/07/2015");
    EXPECT_EQ(window->SBStatus->panel(2), "MANAGER");
    EXPECT_FALSE(menu->isVisible());

    click(window, "BtnBlackOutDates");
    settle();
    c = visibleWindow<Tf_ScheduleBlackOut>();
    ASSERT_NE(c, nullptr);
    // A title-bar close must act like Exit.
    c->close();
    settle();
    window = visibleWindow<Tf_Schedule>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LDepartment->text(), "Housekeeping");
    EXPECT_FALSE(menu->isVisible());
    // Only leaving the schedule itself shows and enables the menu again.
    click(window, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());
}

TAVOLIN_ON_EVERY_ENGINE(BlackOut);

}  // namespace
}  // namespace tavolin::test
