/*
 * Drives the points-request dialog through the real main window and checks what it shows, refuses
 * and stores. Each test opens the dialog from the fixture's window, either by Add New or by
 * editing a row picked in the grid. It fills widgets the way a user would, clicks a button and
 * then calls settle, so queued events and message boxes finish before the stub dialogs and the
 * TAwards rows are checked. The helpers keep the order the dialog needs: a department comes before
 * the type list is opened, and an origin is picked through its activated signal. The plain TEST
 * checks the award rules with no window at all.
 */
#include "AwardFixture.h"
#include "host/LoginState.h"
#include "loyalty/AwardRules.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

// Dialog-driving steps over the fixture; each one assumes SetUp has already logged in.
class AwardDialog : public AwardTest {
protected:
    // Returns the dialog visible after the click, or null with a failure already recorded when
    // none appeared.
    Tf_Award_NewEdit* add() {
        openWindow();
        click(window, "SBAddNew");
        settle();
        return dialog();
    }
    static void chooseOrigin(Tf_Award_NewEdit* d, const QString& origin) {
        const int i = d->CBOrigin->findText(origin);
        d->CBOrigin->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which is the signal a user's pick sends,
        // so it is emitted here by hand. An origin that findText cannot find gives -1, which
        // empties the combo.
        Q_EMIT d->CBOrigin->activated(i);
        settle();
    }
    // Types over what the field holds, as a user does after selecting it all.
    static void retype(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void chooseType(Tf_Award_NewEdit* d, const QString& department, const QString& type) {
        d->CBDepartment->setCurrentIndex(d->CBDepartment->findText(department));
        // Opening and closing the popup is the step that loads the chosen department's types, so
        // setting the type before it would find nothing.
        d->CBType->showPopup();
        d->CBType->hidePopup();
        d->CBType->setCurrentIndex(d->CBType->findText(type));
    }
    // A courtesy request filled in as far as Submit.
    void fill(Tf_Award_NewEdit* d) {
        // Lower-case text is typed on purpose; the dialog stores it upper case. The 2500 points at
        // the property's 0.004 make the US$ 10.00 total.
        type(d, "EName", "john");
        type(d, "ELastName", "smith");
        type(d, "ERoom", "1204");
        type(d, "ESPGNumber", "AC4123");
        chooseOrigin(d, "E-Mail Received");
        type(d, "EPoints", "2500");
        chooseType(d, "FRONT DESK", "LONG CHECK-IN");
        d->MDetails->setPlainText("Waited 40 minutes at arrival.");
    }
};

TEST(AwardRules, GreenChoiceNightsStartTheDayAfterCheckIn) {
    // Nights are listed from the day after check-in and roll over the end of a month and a year: a
    // 12/31/2015 check-in with one night gives 01/01/2016.
    EXPECT_EQ(awards::greenChoiceNights(QDate(2015, 6, 30), 2, 500),
              "07/01/2015 - 500 Make a Green Choice Points\n07/02/2015 - 500 Make a Green Choice Points\n");
    EXPECT_EQ(awards::greenChoiceNights(QDate(2015, 12, 31), 1, 250), "01/01/2016 - 250 Make a Green Choice Points\n");
    // Whole points only: a pasted sign, blank or decimal is no number of points.
    for (const char* bad : {"", "-5", "1.5", " 12", "1e3", "12a", "1234567890"})
        EXPECT_FALSE(awards::parsePoints(bad)) << bad;
    // Leading zeros are accepted and dropped.
    EXPECT_EQ(awards::parsePoints("0012"), 12);
    EXPECT_TRUE(awards::validMemberNumber("ACGPV0123"));
    for (const char* bad : {"ac123", "B12", "12 3", "12-3"}) EXPECT_FALSE(awards::validMemberNumber(bad)) << bad;
    // Dollars exactly: 2,500 points at 0.004 is 10, not 9.999999.
    EXPECT_EQ(awards::totalCost(2500, *Money::parse("0.004"))->shortest(), "10");
    // 333 points at 0.0045 come to 1.4985 dollars, which dollars shows rounded to two places as
    // US$ 1.50.
    EXPECT_EQ(awards::dollars(*awards::totalCost(333, *Money::parse("0.0045"))), "US$ 1.50");
}

TEST_P(AwardDialog, NewRequestIsStoredNotSubmittedWithTheClerksStamp) {
    Tf_Award_NewEdit* d = add();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Add Request");
    EXPECT_EQ(d->BtnSubmit->text(), "Submit");
    EXPECT_TRUE(d->BtnClearForm->isVisible());
    // The main window stays disabled while the dialog is open and is enabled again once it closes.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(d->EPoints->text(), "0");
    // The unit price shown is the property's value per point, and the two departments are the ones
    // the fixture inserts.
    EXPECT_EQ(d->LUnitPrice->text(), "US$ 0.004");
    EXPECT_EQ(d->CBDepartment->count(), 2);
    // The CSF number field stays hidden until the CSF origin is chosen.
    EXPECT_FALSE(d->ECSFNumber->isVisible());
    fill(d);
    EXPECT_EQ(d->EName->text(), "JOHN");
    // 2500 × 0.004 = 10, shown as US$ 10.00.
    EXPECT_EQ(d->LTotal->text(), "US$ 10.00");
    d->CBUrgent->setChecked(true);
    // Cleared so that only the messages raised by this Submit are compared.
    services.dialogs.clear();
    click(d, "BtnSubmit");
    settle();
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Your request was successfully submitted for approval!"});
    EXPECT_FALSE(visibleWindow<Tf_Award_NewEdit>());
    EXPECT_TRUE(window->isEnabled());

    const auto rows = requests();
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap r = rows[0];
    // The stamp is the fixture clock's 09:05 with its seconds dropped, together with the logged-in
    // user. TotalCost is stored as 10, not 10.00, and the origin and urgency are stored as their
    // own texts rather than the texts the dialog shows.
    const QVariantMap expected{{"GuestName", "JOHN"},
                               {"GuestLastName", "SMITH"},
                               {"Room", "1204"},
                               {"AwardsNumber", "AC4123"},
                               {"AmountPoints", "2500"},
                               {"UnitValue", "0.004"},
                               {"TotalCost", "10"},
                               {"CompaintReceivedMethod", "Email Reveived"},
                               {"ComplaintType", "FRONT DESK"},
                               {"ComplaintDescription", "LONG CHECK-IN"},
                               {"Description", "Waited 40 minutes at arrival."},
                               {"UrgentRequest", "URGENT REQUEST"},
                               {"Email", ""},
                               {"AwardDate", "06/30/2015"},
                               {"AwardTime", "09:05 AM"},
                               {"UserName", "MANAGER"},
                               {"UserID", QString::number(userId)},
                               {"SubmitEmail", "NOT SUBMITTED"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(r[it.key()].toString(), it.value().toString()) << it.key().toStdString();
    // After the dialog closes, the grid lists exactly the new row.
    EXPECT_EQ(listed(), QList<qint64>{r["ID"].toLongLong()});
}

TEST_P(AwardDialog, SubmitChecksTheFieldsInOrderAndWritesNothingUntilAllPass) {
    Tf_Award_NewEdit* d = add();
    ASSERT_TRUE(d);
    // Each step fills in what the previous refusal asked for and submits again. The order of this
    // table is therefore the order of the checks, and every refusal must put focus on the named
    // field.
    const struct {
        std::function<void()> fillNext;
        const char* refusal;
        QWidget* focus;
    } steps[] = {
        {[] {}, "Guest name is requitred!", d->EName},
        {[&] { type(d, "EName", "JOHN"); }, "Guest last name is requitred!", d->ELastName},
        {[&] { type(d, "ELastName", "SMITH"); }, "Room Number is required!", d->ERoom},
        {[&] { type(d, "ERoom", "1204"); }, "SPG Membership Number is required!", d->ESPGNumber},
        // Pasted past the key filter.
        {[&] { d->ESPGNumber->setText("41-23"); }, "Please enter Numbers only", d->ESPGNumber},
        {[&] { d->ESPGNumber->setText("4123"); }, "Please add DETAILS about this transaction!", d->MDetails},
        {[&] { d->MDetails->setPlainText("Noise"); }, "Department is required!", d->CBDepartment},
        {[&] { d->CBDepartment->setCurrentIndex(0); }, "Compensation Description is required!", d->CBType},
        {[&] { d->CBType->setEditText("LONG CHECK-IN"); }, "Origin is required!", d->CBOrigin},
        {[&] {
             // After the CSF origin is chosen, this step sets department, type and details again
             // and empties points, so the next refusal is about the points.
             chooseOrigin(d, "Customer Service File (CSF)");
             d->CBDepartment->setCurrentIndex(0);
             d->CBType->setEditText("LONG CHECK-IN");
             d->MDetails->setPlainText("Noise");
             d->EPoints->clear();
         },
         "Please enter AMOUNT OF POINTS!", d->EPoints},
        {[&] { d->EPoints->setText("1O0"); }, "Please enter Numbers only", d->EPoints},
        {[&] { d->EPoints->setText("0"); }, "The amount of SPG Points submitted cannot be less or equal to 0!",
         d->EPoints},
        {[&] { d->EPoints->setText("500"); }, "Please enter CSF (Customer Service File) Number!", d->ECSFNumber},
    };
    for (const auto& step : steps) {
        step.fillNext();
        services.dialogs.clear();
        click(d, "BtnSubmit");
        settle();
        EXPECT_EQ(services.dialogs.shown(), QStringList{step.refusal});
        EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.refusal;
    }
    // No refused Submit may have written a row.
    EXPECT_TRUE(requests().isEmpty());
    type(d, "ECSFNumber", "CSF-88");
    click(d, "BtnSubmit");
    settle();
    const auto rows = requests();
    ASSERT_EQ(rows.size(), 1);
    // The stored origin text differs from the combo's text.
    EXPECT_EQ(rows[0]["CompaintReceivedMethod"].toString(), "Customer Service File");
    EXPECT_EQ(rows[0]["CSFNum"].toString(), "CSF-88");
    // The urgent box was never ticked, so the column stays empty.
    EXPECT_EQ(rows[0]["UrgentRequest"].toString(), "");
}

TEST_P(AwardDialog, GreenChoiceNightsMakeThePointsAndTheDetails) {
    Tf_Award_NewEdit* d = add();
    ASSERT_TRUE(d);
    chooseOrigin(d, "MAGC - Make a Green Choice");
    EXPECT_TRUE(d->DTPCheckIn->isVisible());
    // The check-in date starts at the clock's date with one night, and that night is worth the
    // property's 500 points. Department and type are fixed to the MAGC texts and locked.
    EXPECT_EQ(d->DTPCheckIn->date(), QDate(2015, 6, 30));
    EXPECT_EQ(d->ENights->text(), "1");
    EXPECT_EQ(d->EPoints->text(), "500");
    EXPECT_EQ(d->CBDepartment->currentText(), "MAKE A GREEN CHOICE");
    EXPECT_EQ(d->CBType->currentText(), "MAKE A GREEN CHOICE");
    EXPECT_FALSE(d->EPoints->isEnabled());
    EXPECT_FALSE(d->CBDepartment->isEnabled());
    retype(d->ENights, "2");
    // 2 nights × 500 = 1000 points, and 1000 × 0.004 gives US$ 4.00.
    EXPECT_EQ(d->EPoints->text(), "1000");
    EXPECT_EQ(d->LTotal->text(), "US$ 4.00");
    EXPECT_EQ(d->MDetails->toPlainText(),
              "07/01/2015 - 500 Make a Green Choice Points\n07/02/2015 - 500 Make a Green Choice Points\n");
    // A new check-in date moves the nights with it.
    d->DTPCheckIn->setDate(QDate(2015, 7, 10));
    EXPECT_EQ(d->MDetails->toPlainText(),
              "07/11/2015 - 500 Make a Green Choice Points\n07/12/2015 - 500 Make a Green Choice Points\n");
    d->DTPCheckIn->setDate(QDate(2015, 6, 30));
    // An emptied nights field is one night.
    d->ENights->clear();
    EXPECT_EQ(d->ENights->text(), "1");
    retype(d->ENights, "2");

    // Thirty nights pass no key rule but are over the maximum: refused at Submit.
    retype(d->ENights, "30");
    type(d, "EName", "ANA");
    type(d, "ELastName", "LIMA");
    type(d, "ERoom", "802");
    type(d, "ESPGNumber", "5551");
    services.dialogs.clear();
    click(d, "BtnSubmit");
    // 30 nights × 500 = 15000 points, above the 10000 maximum; the message names 10001, one more
    // than the maximum. It is checked without settle, so it has been shown by the time the click
    // returns.
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_TRUE(services.dialogs.last().startsWith(
        "This request cannot yet be proccesses through Tavolin - For requests of 10001 or more Starpoints"));
    EXPECT_TRUE(requests().isEmpty());

    retype(d->ENights, "2");
    click(d, "BtnSubmit");
    settle();
    const auto rows = requests();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["CompaintReceivedMethod"].toString(), "Make a Green Choice");
    // MAGCDate keeps the check-in date and MAGCCards keeps the number of nights.
    EXPECT_EQ(rows[0]["MAGCDate"].toString(), "06/30/2015");
    EXPECT_EQ(rows[0]["MAGCCards"].toString(), "2");
    EXPECT_EQ(rows[0]["AmountPoints"].toString(), "1000");
    EXPECT_EQ(rows[0]["TotalCost"].toString(), "4");
    EXPECT_EQ(rows[0]["ComplaintDescription"].toString(), "MAKE A GREEN CHOICE");

    // A property without MAGC points cannot take the origin.
    tavolin::login().HotelMAGCPoints = 0;
    // The window is still open from the first request, so Add New is clicked on it directly.
    click(window, "SBAddNew");
    settle();
    d = dialog();
    chooseOrigin(d, "MAGC - Make a Green Choice");
    EXPECT_EQ(services.dialogs.last(),
              "UNABLE TO PROCEED! Make sure that MAGC settings are configured under System Configurations.");
    // A refused origin leaves the combo empty and the nights field hidden.
    EXPECT_EQ(d->CBOrigin->currentText(), "");
    EXPECT_FALSE(d->ENights->isVisible());
}

TEST_P(AwardDialog, KeysArePickedAndPointsAboveTheMaximumGoBackToZero) {
    services.services().loyaltySupportEmail = "loyalty-help@quenby.test";
    // With a maximum of 10, the refusal below names 11.
    tavolin::login().MaxAmountSPG = 10;
    Tf_Award_NewEdit* d = add();
    ASSERT_TRUE(d);
    services.dialogs.clear();
    d->EPoints->setFocus();
    d->EPoints->clear();
    QTest::keyClicks(d->EPoints, "1x2");
    // The x is dropped as it is typed, and one message is shown for it.
    EXPECT_EQ(d->EPoints->text(), "12");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please enter Numbers only"});
    type(d, "ESPGNumber", "ACb7");
    // The lower-case b is dropped, while the upper-case letters stay.
    EXPECT_EQ(d->ESPGNumber->text(), "AC7");
    services.dialogs.clear();
    d->EPoints->setFocus();
    d->EPoints->setText("12");
    // Leaving the field runs the maximum check: 12 is above 10, so the points go back to 0 and
    // focus returns to them.
    d->ERoom->setFocus();
    settle();
    EXPECT_EQ(services.dialogs.shown(),
              QStringList{QString("This request cannot yet be proccesses through Tavolin - For requests of 11 or more "
                                  "Starpoints, hotels must use the \"SPG Hotels - 20,000 Goodwill Starpoints Request "
                                  "Form") +
                          QChar(0x201D) +
                          " which includes GM or above approval as applicable.  Even with this approval, the DOF "
                          "must still be copied on the email that includes the request form. For any questions, "
                          "please contact loyalty-help@quenby.test"});
    EXPECT_EQ(d->EPoints->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), d->EPoints);
    // Emptied by the user: "0" again.
    d->EPoints->setText("5");
    // Backspace on 5 empties the field, and the field puts 0 back.
    QTest::keyClick(d->EPoints, Qt::Key_Backspace);
    EXPECT_EQ(d->EPoints->text(), "0");
}

TEST_P(AwardDialog, TypesComeFromTheDepartmentAndANewOneCanBeKept) {
    Tf_Award_NewEdit* d = add();
    ASSERT_TRUE(d);
    services.dialogs.clear();
    d->CBType->showPopup();
    // Opening the types before any department is chosen only asks for a department.
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please select DEPARTMENT."});
    d->CBDepartment->setCurrentIndex(d->CBDepartment->findText("HOUSEKEEPING"));
    d->CBType->showPopup();
    // HOUSEKEEPING has no descriptions among the fixture rows.
    EXPECT_EQ(services.dialogs.last(), "No data not found! Please enter new TYPE.");
    d->CBDepartment->setCurrentIndex(d->CBDepartment->findText("FRONT DESK"));
    d->CBType->showPopup();
    // FRONT DESK has the fixture's two descriptions.
    EXPECT_EQ(d->CBType->count(), 2);
    d->CBType->hidePopup();
    d->CBType->setCurrentIndex(1);
    // Another department empties the type.
    d->CBDepartment->setCurrentIndex(d->CBDepartment->findText("HOUSEKEEPING"));
    EXPECT_EQ(d->CBType->currentText(), "");

    // Typed in, left, kept on Yes under the department.
    d->CBType->setFocus();
    QTest::keyClicks(d->CBType, "late towels");
    // Typed lower case, the new type is held upper case.
    EXPECT_EQ(d->CBType->currentText(), "LATE TOWELS");
    services.dialogs.clear();
    // The Yes answer is queued before focus leaves, because leaving the field is what asks the
    // question.
    services.dialogs.answer(Answer::Yes);
    d->ERoom->setFocus();
    settle();
    EXPECT_EQ(services.dialogs.questions(),
              QStringList{"DESCRIPTION not registered in the system, would you like to add so it can be used in the "
                          "future?"});
    // The new description is saved centrally under the department that was current.
    const auto kept = db().rows(Database::Central, "TComplaint_Description",
                                Filter::eq("ComplaintDescription", "LATE TOWELS"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0]["ComplaintType"].toString(), "HOUSEKEEPING");
    // Known now: leaving again asks nothing.
    services.dialogs.clear();
    d->CBType->setFocus();
    d->ERoom->setFocus();
    settle();
    EXPECT_TRUE(services.dialogs.questions().isEmpty());
}

TEST_P(AwardDialog, ModifiedRequestReturnsToNotSubmittedWithTheEditorsStamp) {
    const qint64 submitted = addRequest("JOHN", "SMITH", "SUBMITTED",
                                        {{"UrgentRequest", "URGENT REQUEST"},
                                         {"SubmittedDate", "06/29/2015"},
                                         {"SubmittedUserName", "NIGHT"}});
    const qint64 waiting = addRequest("ANA", "LIMA", "NOT SUBMITTED", {{"UrgentRequest", "URGENT REQUEST"}});
    const qint64 processed = addRequest("LEO", "KIM", "RECEIVED");
    openWindow();
    services.dialogs.clear();
    // With nothing selected, Edit only shows a message.
    window->DBGAwards->clearSelection();
    click(window, "SBEditSelected");
    EXPECT_EQ(services.dialogs.last(), "lease select an entry to edit!");

    // Tab 2 is the one that lists the RECEIVED row used here.
    window->Tabs->setCurrentIndex(2);
    select(processed);
    click(window, "SBEditSelected");
    // A processed row is refused and no dialog opens.
    EXPECT_EQ(services.dialogs.last(), "This entry was already processed and cannot be edited!");
    EXPECT_FALSE(visibleWindow<Tf_Award_NewEdit>());

    window->Tabs->setCurrentIndex(1);
    select(submitted);
    click(window, "SBEditSelected");
    settle();
    Tf_Award_NewEdit* d = dialog();
    ASSERT_TRUE(d);
    // In edit mode the title and the button text change, and Clear Form is hidden.
    EXPECT_EQ(d->windowTitle(), "Modify Request");
    EXPECT_EQ(d->BtnSubmit->text(), "Save");
    EXPECT_FALSE(d->BtnClearForm->isVisible());
    EXPECT_EQ(d->CBOrigin->currentText(), "In-House Guest");
    EXPECT_EQ(d->EName->text(), "JOHN");
    EXPECT_TRUE(d->CBUrgent->isChecked());
    // Only the details of a submitted request change.
    for (QWidget* w : std::initializer_list<QWidget*>{d->EName, d->EPoints, d->CBOrigin, d->CBDepartment, d->CBType})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(d->MDetails->isEnabled());
    // The clock is moved so the editor's new stamp can be told apart: 14:30 is stored as 02:30 PM.
    services.clock.set(QDateTime(QDate(2015, 7, 2), QTime(14, 30, 0)));
    d->MDetails->setPlainText("Waited 50 minutes at arrival.");
    services.dialogs.clear();
    click(d, "BtnSubmit");
    settle();
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Selected Item successfully updated!"});
    QVariantMap r = request(submitted);
    // Saving sends a submitted request back to NOT SUBMITTED.
    EXPECT_EQ(r["SubmitEmail"].toString(), "NOT SUBMITTED");
    EXPECT_EQ(r["Description"].toString(), "Waited 50 minutes at arrival.");
    EXPECT_EQ(r["AwardDate"].toString(), "07/02/2015");
    EXPECT_EQ(r["AwardTime"].toString(), "02:30 PM");
    // The stamp takes the editor, MANAGER, in place of the row's NIGHT.
    EXPECT_EQ(r["UserName"].toString(), "MANAGER");
    EXPECT_EQ(r["CompaintReceivedMethod"].toString(), "In-House Guest");
    EXPECT_EQ(r["UrgentRequest"].toString(), "URGENT REQUEST");

    // Unticking the box leaves a request urgent.
    window->Tabs->setCurrentIndex(0);
    select(waiting);
    click(window, "SBEditSelected");
    settle();
    d = dialog();
    ASSERT_TRUE(d);
    d->CBUrgent->setChecked(false);
    click(d, "BtnSubmit");
    settle();
    // The unticked box saved nothing over the stored urgency.
    EXPECT_EQ(request(waiting)["UrgentRequest"].toString(), "URGENT REQUEST");
}

TEST_P(AwardDialog, ClearFormEmptiesEverythingOnYes) {
    Tf_Award_NewEdit* d = add();
    ASSERT_TRUE(d);
    fill(d);
    chooseOrigin(d, "Customer Service File (CSF)");
    EXPECT_TRUE(d->ECSFNumber->isVisible());
    // Each answer is queued before its click, because the click asks the question.
    services.dialogs.answer(Answer::No);
    click(d, "BtnClearForm");
    EXPECT_EQ(d->EName->text(), "JOHN");
    services.dialogs.answer(Answer::Yes);
    click(d, "BtnClearForm");
    EXPECT_EQ(services.dialogs.last(), "Would you like to CLEAR the form?");
    EXPECT_EQ(d->EName->text(), "");
    EXPECT_EQ(d->EPoints->text(), "0");
    EXPECT_EQ(d->CBOrigin->currentText(), "");
    EXPECT_FALSE(d->ECSFNumber->isVisible());
    // Exit after the clear writes no row and enables the window again.
    click(d, "BtnExit");
    settle();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(requests().isEmpty());
}

// Runs each AwardDialog test under the engines this macro covers.
TAVOLIN_ON_EVERY_ENGINE(AwardDialog);

}  // namespace
}  // namespace tavolin::test
