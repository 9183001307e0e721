/*
 * Drives the mail-and-packages window from the user's menu. The fixture logs in with mail access,
 * package() inserts TMail rows for a guest stay, and open() shows the window while the menu hides.
 * Answers to confirmation questions are queued with services.dialogs.answer before each click, and
 * printed reports are collected in services.reports, whose PDF text is searched. The tests cover
 * row colours by stay, heading clicks, Deliver and Return with their stamps and receipt, changes
 * made meanwhile by another desk, reprint, copy, the add and edit dialog, details, the
 * stored-package reports and exit. The stay and colour helpers are also checked without a window.
 */
#include <QHeaderView>

#include "GuestFixture.h"
#include "guest/GuestLogs.h"
#include "guest/fMail.h"
#include "guest/fMail_Dialogs.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

// Fixture for the window tests; the menu returned by the login is kept so open() can click it and
// the exit test can see it again.
class Mail : public GuestTest {
protected:
    void SetUp() override {
        GuestTest::SetUp();
        // ASSERT works here because SetUp returns void; a failed login stops the test and prints
        // the last dialog shown.
        ASSERT_NE(menu = logInAs({{"UserAccessMail", "True"}}), nullptr)
            << services.dialogs.last().toStdString();
    }
    // A package; returns its ID.
    qint64 package(const char* tracking, const char* last, const char* checkIn, const char* checkOut,
                   const char* status = "STORED", const QVariantMap& more = {}) {
        // Default row: received 06/29/2015 by another user (NIGHT, ID 9), so the FRONTDESK stamps
        // the tests write can be told apart; keys in more replace or add to these.
        QVariantMap r{
            {"TrackingNum", tracking},      {"GuestName", "Emily"},       {"GuestLastName", last},
            {"RoomNumber", "412"},          {"CheckInDate", checkIn},     {"CheckOutDate", checkOut},
            {"Company", "FEDEX"},           {"Location", "BACK OFFICE"},  {"MailStatus", status},
            {"ReceivedDate", "06/29/2015"}, {"ReceivedTime", "04:35 PM"}, {"ReceivedBy", "NIGHT"},
            {"ReceivedByID", "9"}};
        r.insert(more);
        return add("TMail", r);
    }
    Tf_Mail* open() {
        // The window opens from the menu's SBMail button; settle lets it show before it is looked
        // up.
        click(menu, QStringLiteral("SBMail"));
        settle();
        mail = visibleWindow<Tf_Mail>();
        EXPECT_NE(mail.data(), nullptr) << services.dialogs.last().toStdString();
        EXPECT_FALSE(menu->isVisible());
        return mail;
    }
    // Tracking numbers in grid order; most tests identify rows by them.
    QStringList listed() { return column(mail->DBGPackages, QStringLiteral("Tracking Number")); }

    Tf_Menu* menu = nullptr;
    // A QPointer, so it reads null once the window is destroyed.
    QPointer<Tf_Mail> mail;
};

// The colour of a package row follows the guest's stay as dates, across a year's end.
TEST(MailColours, FollowTheStayAsDatesAcrossTheYearsEnd) {
    // New Year's Day, so several stays span the year's end.
    const QDate today(2016, 1, 1);
    const struct {
        const char* in;
        const char* out;
        guest::Stay stay;
    } cases[] = {
        {"12/30/2015", "01/02/2016", guest::Stay::InHouse},
        {"12/28/2015", "12/31/2015", guest::Stay::CheckedOut},
        {"12/31/2015", "01/01/2016", guest::Stay::DepartingToday},
        {"01/01/2016", "01/01/2016", guest::Stay::DepartingToday},  // departure wins over arrival
        {"01/01/2016", "01/03/2016", guest::Stay::ArrivingToday},
        {"01/02/2016", "01/05/2016", guest::Stay::FutureArrival},
        {"", "12/31/2015", guest::Stay::Unknown},
        {"12/30/2015", "", guest::Stay::Unknown},
    };
    // In table order: a check-out before today is CheckedOut, a check-out today is DepartingToday
    // even when check-in is also today, a check-in today is ArrivingToday, a later check-in is
    // FutureArrival, and a missing date is Unknown.
    for (const auto& c : cases)
        EXPECT_EQ(guest::stayOf(today, QLatin1String(c.in), QLatin1String(c.out)), c.stay)
            << c.in << " " << c.out;
    EXPECT_EQ(guest::stayColour(guest::Stay::CheckedOut), QColor(128, 128, 128));
    EXPECT_EQ(guest::stayColour(guest::Stay::DepartingToday), QColor(255, 0, 0));
    EXPECT_EQ(guest::stayColour(guest::Stay::ArrivingToday), QColor(0, 128, 0));
    EXPECT_EQ(guest::stayColour(guest::Stay::FutureArrival), QColor(0, 0, 255));
    // Unknown has no colour, so such a row keeps its default foreground.
    EXPECT_FALSE(guest::stayColour(guest::Stay::Unknown).isValid());
}

TEST_P(Mail, RowsAreColouredByTheStayAndHeadingsBoldWithoutSorting) {
    // Every stay below is read against 2016-01-01.
    services.clock.set(QDateTime(QDate(2016, 1, 1), QTime(9, 5)));
    package("C-OUT", "Zed", "12/28/2015", "12/31/2015");
    package("DEPART", "Young", "01/01/2016", "01/01/2016");
    package("ARRIVE", "Xu", "01/01/2016", "01/03/2016");
    package("FUTURE", "Wu", "01/02/2016", "01/05/2016");
    package("INHOUSE", "Vo", "12/30/2015", "01/02/2016");
    package("NODATE", "Ul", "", "12/31/2015");
    // The stored view lists the six rows in insertion order, which expected[] follows.
    open();
    EXPECT_EQ(mail->windowTitle(), "Mail & Packages");
    // The in-house and undated rows get no foreground colour at all.
    const QColor expected[] = {QColor(128, 128, 128), QColor(255, 0, 0), QColor(0, 128, 0),
                               QColor(0, 0, 255),     QColor(),          QColor()};
    QAbstractItemModel* m = mail->DBGPackages->model();
    ASSERT_EQ(m->rowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        // The ForegroundRole of column 0 carries the row's colour; an invalid value is compared as
        // QColor().
        const QVariant fg = m->index(r, 0).data(Qt::ForegroundRole);
        SCOPED_TRACE(listed()[r].toStdString());
        EXPECT_EQ(fg.isValid() ? fg.value<QColor>() : QColor(), expected[r]);
    }
    // A heading click bolds that heading alone and leaves the rows as the database gave them.
    const QStringList before = listed();
    QHeaderView* header = mail->DBGPackages->horizontalHeader();
    // Column 8 is taken as the last-name heading.
    const int lastName = 8;
    // Clicks 5 pixels into that heading, halfway down its height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(lastName) + 5, header->height() / 2));
    // The order is unchanged: the click does not sort.
    EXPECT_EQ(listed(), before);
    EXPECT_TRUE(m->headerData(lastName, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

TEST_P(Mail, DeliverAndReturnRefuseAndStamp) {
    open();
    // An empty list: nothing is selected.
    for (const char* button : {"BtnDeliver", "BtnReturn"}) {
        services.dialogs.clear();
        services.dialogs.answer(Answer::Yes);
        click(mail, QLatin1String(button));
        EXPECT_EQ(services.dialogs.last(), "There is no package selected!");
    }
    EXPECT_TRUE(services.reports.outputs.isEmpty());

    const qint64 id = package("794612345678", "Carter", "06/30/2015", "07/03/2015");
    const qint64 returned = package("1Z999", "Nguyen", "06/28/2015", "06/30/2015", "RETURNED");
    const qint64 delivered = package("1Z777", "Brooks", "06/28/2015", "06/30/2015", "PICKED-UP");
    // The all view lists the stored, returned and picked-up packages, so each of them can be
    // selected.
    mail->setView(Tf_Mail::All);
    selectRow(mail->DBGPackages, "Tracking Number", "1Z999");
    services.dialogs.clear();
    services.dialogs.answer(Answer::Yes);
    // Deliver on a returned package asks first and only then refuses, so both messages show.
    click(mail, QStringLiteral("BtnDeliver"));
    EXPECT_EQ(services.dialogs.shown(),
              (QStringList{"Please confirm that you would like deliver this Mail/Package to the guest!",
                           "Mail/Package was returned to sender!"}));
    selectRow(mail->DBGPackages, "Tracking Number", "1Z777");
    services.dialogs.answer(Answer::Yes);
    click(mail, QStringLiteral("BtnReturn"));
    EXPECT_EQ(services.dialogs.last(), "Mail/Package has already been picked-up!");
    services.dialogs.answer(Answer::Yes);
    click(mail, QStringLiteral("BtnDeliver"));
    EXPECT_EQ(services.dialogs.last(), "Mail/Package has already been picked-up!");
    selectRow(mail->DBGPackages, "Tracking Number", "1Z999");
    services.dialogs.answer(Answer::Yes);
    click(mail, QStringLiteral("BtnReturn"));
    EXPECT_EQ(services.dialogs.last(), "Mail/Package has already been returned to sender!");
    // Refused commands write no stamps and print nothing.
    EXPECT_EQ(row("TMail", returned).value("DeliveredDate").toString(), "");
    EXPECT_EQ(row("TMail", delivered).value("ReturnedDate").toString(), "");
    EXPECT_TRUE(services.reports.outputs.isEmpty());

    // No on the question changes nothing.
    mail->setView(Tf_Mail::Stored);
    services.dialogs.answer(Answer::No);
    // Answering No leaves the status untouched.
    click(mail, QStringLiteral("BtnDeliver"));
    EXPECT_EQ(row("TMail", id).value("MailStatus").toString(), "STORED");

    // Deliver stamps the hand-over, prints the receipt and the package leaves the stored view.
    services.clock.set(QDateTime(QDate(2015, 7, 1), QTime(21, 5)));
    services.dialogs.answer(Answer::Yes);
    click(mail, QStringLiteral("BtnDeliver"));
    const QVariantMap r = row("TMail", id);
    EXPECT_EQ(r.value("MailStatus").toString(), "PICKED-UP");
    EXPECT_EQ(r.value("DeliveredDate").toString(), "07/01/2015");
    EXPECT_EQ(r.value("DeliveredTime").toString(), "09:05 PM");
    EXPECT_EQ(r.value("DeliveredBy").toString(), "FRONTDESK");
    EXPECT_EQ(r.value("DeliveredByID").toString(), QString::number(userId));
    // The receiving stamp by the other user stays as it was.
    EXPECT_EQ(r.value("ReceivedBy").toString(), "NIGHT");
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"MailReceiptRPT.fr3"});
    // The receipt's data set holds just the delivered package.
    EXPECT_EQ(services.reports.last().rows("DBFRReceipt").size(), 1);
    const QString receipt = pdfText(services.reports.last().pdfFile, true);
    // The first and last names print joined by a space.
    for (const QString& shown :
         {QStringLiteral("Package ID"), QString::number(id), QStringLiteral("Emily Carter"),
          QStringLiteral("794612345678"), QStringLiteral("07/01/2015"), QStringLiteral("09:05 PM"),
          QStringLiteral("FRONTDESK")})
        EXPECT_TRUE(receipt.contains(shown)) << shown.toStdString() << "\n" << receipt.toStdString();
    // Once delivered, the package is gone from the stored view.
    EXPECT_EQ(listed(), QStringList{});

    // Return stamps its own columns; the row stays listed with its new status until the view runs again.
    const qint64 back = package("RET-1", "Diaz", "06/30/2015", "07/02/2015");
    // Rerun so the new package is listed and is the only one to act on.
    mail->setView(Tf_Mail::Stored);
    services.dialogs.answer(Answer::Yes);
    click(mail, QStringLiteral("BtnReturn"));
    EXPECT_EQ(services.dialogs.last(),
              "Please confirm that you would like to return this Mail/Package to the sender!");
    EXPECT_EQ(listed(), QStringList{"RET-1"});
    EXPECT_EQ(column(mail->DBGPackages, "Status"), QStringList{"RETURNED"});
    const QVariantMap b = row("TMail", back);
    EXPECT_EQ(b.value("MailStatus").toString(), "RETURNED");
    EXPECT_EQ(b.value("ReturnedDate").toString(), "07/01/2015");
    EXPECT_EQ(b.value("ReturnedBy").toString(), "FRONTDESK");
    EXPECT_EQ(b.value("DeliveredDate").toString(), "");
    // Still one output: Return prints no receipt.
    EXPECT_EQ(services.reports.outputs.size(), 1);
}

// Another desk handed the package over after the list was read: Deliver and Return see it and leave the
// first hand-over's stamps alone.
TEST_P(Mail, ACommandSeesWhatAnotherDeskDidMeanwhile) {
    const qint64 id = package("794612345678", "Carter", "06/30/2015", "07/03/2015");
    open();
    // A second table object plays the other desk, editing the row after the window has read its
    // list.
    TableObject other(QStringLiteral("other"), QStringLiteral("TMail"), DM->HotelConnection);
    other.open();
    other.filterBy(Filter::eq(QStringLiteral("ID"), id));
    other.edit();
    other.set(QStringLiteral("MailStatus"), QStringLiteral("PICKED-UP"));
    other.set(QStringLiteral("DeliveredBy"), QStringLiteral("NIGHT"));
    other.post();
    // The grid still lists the package as it was read.
    EXPECT_EQ(listed(), QStringList{"794612345678"});
    for (const char* button : {"BtnDeliver", "BtnReturn"}) {
        services.dialogs.answer(Answer::Yes);
        click(mail, QLatin1String(button));
        // Both commands read the row's current status rather than the grid's, so each refuses.
        EXPECT_EQ(services.dialogs.last(), "Mail/Package has already been picked-up!") << button;
    }
    const QVariantMap r = row("TMail", id);
    EXPECT_EQ(r.value("DeliveredBy").toString(), "NIGHT");
    EXPECT_EQ(r.value("ReturnedDate").toString(), "");
    EXPECT_TRUE(services.reports.outputs.isEmpty());
    // A package removed meanwhile is no package.
    other.remove();
    services.dialogs.answer(Answer::Yes);
    click(mail, QStringLiteral("BtnDeliver"));
    // A selected row that no longer exists counts as no selection.
    EXPECT_EQ(services.dialogs.last(), "There is no package selected!");
    EXPECT_EQ(rows("TMail").size(), 0);
}

TEST_P(Mail, ReprintIsOfferedForPickedUpPackagesAndPrintsTheirReceipt) {
    package("STORED-1", "Carter", "06/30/2015", "07/03/2015");
    const qint64 picked =
        package("PICKED-1", "Brooks", "06/28/2015", "06/30/2015", "PICKED-UP",
                {{"DeliveredDate", "06/29/2015"}, {"DeliveredTime", "10:00 AM"}, {"DeliveredBy", "NIGHT"}});
    open();
    EXPECT_EQ(mail->RePrintReceipt1->text(), "Re-Print Receipt");
    EXPECT_EQ(mail->RePrintReceipt1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // The stored view holds no picked-up package, so reprint is disabled and triggering it prints
    // nothing.
    EXPECT_FALSE(mail->RePrintReceipt1->isEnabled());
    mail->RePrintReceipt1->trigger();
    EXPECT_TRUE(services.reports.outputs.isEmpty());
    // RBView1 lists the picked-up package, which enables reprint.
    click(mail, QStringLiteral("RBView1"));
    EXPECT_EQ(listed(), QStringList{"PICKED-1"});
    EXPECT_TRUE(mail->RePrintReceipt1->isEnabled());
    // The window must be active for the Ctrl+P shortcut to reach the action.
    mail->activateWindow();
    QTest::keyClick(mail->DBGPackages, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"MailReceiptRPT.fr3"});
    const QString receipt = pdfText(services.reports.last().pdfFile);
    // The reprint shows the package's own ID, tracking number and earlier delivery date.
    EXPECT_TRUE(receipt.contains(QString::number(picked)) && receipt.contains("PICKED-1") &&
                receipt.contains("06/29/2015"))
        << receipt.toStdString();
    // Reprinting leaves the list as it was.
    EXPECT_EQ(listed(), QStringList{"PICKED-1"});
}

TEST_P(Mail, CopyAddsAPackageForTheSameGuest) {
    open();
    services.dialogs.clear();
    // With nothing listed, Copy refuses and the copy panel stays hidden.
    click(mail, QStringLiteral("BtnCopy"));
    EXPECT_EQ(services.dialogs.last(), "Select a Mail/Package to duplicate!");
    EXPECT_FALSE(mail->GBMultiplePackages->isVisible());

    const qint64 first =
        package("794612345678", "Carter", "06/30/2015", "07/03/2015", "STORED", {{"Comments", "Small box"}});
    // The row was inserted after opening, so the view is rerun to list it.
    mail->RefreshView();
    click(mail, QStringLiteral("BtnCopy"));
    ASSERT_TRUE(mail->GBMultiplePackages->isVisible());
    // Neither a number nor the same-number box: refused, and nothing written.
    click(mail, QStringLiteral("BtnSaveCopy"));
    EXPECT_EQ(services.dialogs.last(),
              "Please insert a TRACKING NUMBER or ckeck the USE SAME TRACKING NUMBER box!");
    EXPECT_EQ(rows("TMail").size(), 1);

    // The same-number box copies the source's tracking number and makes the field read-only.
    click(mail, QStringLiteral("CBUseSameTrackingNumber"));
    EXPECT_EQ(mail->ETrackingNumber->text(), "794612345678");
    EXPECT_TRUE(mail->ETrackingNumber->isReadOnly());
    // The copy is stamped as received at 14:20, shown as 02:20 PM, by the logged-in user.
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(14, 20)));
    click(mail, QStringLiteral("BtnSaveCopy"));
    // Saving hides the panel and clears the box for the next copy.
    EXPECT_FALSE(mail->GBMultiplePackages->isVisible());
    EXPECT_FALSE(mail->CBUseSameTrackingNumber->isChecked());
    const auto all = rows("TMail");
    ASSERT_EQ(all.size(), 2);
    const QVariantMap copy = all[1];
    EXPECT_NE(copy.value("ID").toLongLong(), first);
    // Guest, stay, comments, company and location carry over unchanged.
    for (const char* c : {"TrackingNum", "GuestName", "GuestLastName", "RoomNumber", "CheckInDate",
                          "CheckOutDate", "Comments", "Company", "Location"})
        EXPECT_EQ(copy.value(c), all[0].value(c)) << c;
    EXPECT_EQ(copy.value("MailStatus").toString(), "STORED");
    EXPECT_EQ(copy.value("ReceivedDate").toString(), "06/30/2015");
    EXPECT_EQ(copy.value("ReceivedTime").toString(), "02:20 PM");
    EXPECT_EQ(copy.value("ReceivedBy").toString(), "FRONTDESK");
    EXPECT_EQ(listed().size(), 2);

    // A typed number, in upper case.
    click(mail, QStringLiteral("BtnCopy"));
    // Typed in lower case; stored as 1Z84A.
    type(mail, QStringLiteral("ETrackingNumber"), QStringLiteral("1z84a"));
    click(mail, QStringLiteral("BtnSaveCopy"));
    EXPECT_EQ(rows("TMail").last().value("TrackingNum").toString(), "1Z84A");
}

TEST_P(Mail, TheAddDialogRequiresWhatAPackageNeedsAndKeepsCheckOutAfterCheckIn) {
    open();
    // The dialog object exists before Add is clicked; Add shows it and disables the window.
    Tf_Mail_NewEdit* dialog = mail->newEdit();
    click(mail, QStringLiteral("BtnAdd"));
    settle();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(mail->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Add / Edit Mail");
    EXPECT_EQ(dialog->BtnSave->text(), "Insert");
    // New packages default to a stay from today, 06/30/2015, to the next day.
    EXPECT_EQ(dialog->DTPCheckInAddNew->date(), QDate(2015, 6, 30));
    EXPECT_EQ(dialog->DTPCheckOutAddNew->date(), QDate(2015, 7, 1));

    // Each missing field refused with its own message and focus, nothing written.
    const struct {
        const char* field;
        const char* text;
        const char* message;
    } steps[] = {
        {"EName", "Emily", "Please enter the guest's LAST NAME!"},
        {"ELastName", "Carter", "Please enter the ROOM number!"},
        {"ERoom", "412", "Please enter the TRACKING NUMBER!"},
    };
    for (const auto& st : steps) {
        type(dialog, QLatin1String(st.field), QLatin1String(st.text));
        services.dialogs.clear();
        click(dialog, QStringLiteral("BtnSave"));
        EXPECT_EQ(services.dialogs.shown(), QStringList{QLatin1String(st.message)});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(rows("TMail").size(), 0);
    }
    // Letters turn upper case as they are typed.
    type(dialog, QStringLiteral("ETrackingNum"), QStringLiteral("794612345678abc"));
    EXPECT_EQ(dialog->ETrackingNum->text(), "794612345678ABC");

    // The check-out field never keeps a date before the check-in once it is left.
    dialog->DTPCheckInAddNew->setDate(QDate(2015, 7, 5));
    dialog->DTPCheckOutAddNew->setFocus();
    dialog->DTPCheckOutAddNew->setDate(QDate(2015, 7, 2));
    dialog->ERoom->setFocus();
    EXPECT_EQ(dialog->DTPCheckOutAddNew->date(), QDate(2015, 7, 5));

    // Company and location come from their lists.
    click(dialog, QStringLiteral("BtnAddCompany"));
    ASSERT_TRUE(dialog->DBGCompany->isVisible());
    // Row 1 of the company list and row 0 of the location list are picked by calling the
    // cell-click handlers directly.
    dialog->DBGCompany->selectViewRow(1);
    dialog->DBGCompanyCellClick();
    EXPECT_EQ(dialog->ECompany->text(), "UPS");
    click(dialog, QStringLiteral("BtnAddLocation"));
    dialog->DBGLocation->selectViewRow(0);
    dialog->DBGLocationCellClick();
    EXPECT_EQ(dialog->ELocation->text(), "BACK OFFICE");

    click(dialog, QStringLiteral("BtnSave"));
    // Insert closes the dialog and re-enables the window.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(mail->isEnabled());
    auto stored = rows("TMail");
    ASSERT_EQ(stored.size(), 1);
    const QVariantMap r = stored[0];
    EXPECT_EQ(r.value("GuestLastName").toString(), "Carter");
    EXPECT_EQ(r.value("CheckInDate").toString(), "07/05/2015");
    EXPECT_EQ(r.value("CheckOutDate").toString(), "07/05/2015");
    EXPECT_EQ(r.value("Company").toString(), "UPS");
    EXPECT_EQ(r.value("Location").toString(), "BACK OFFICE");
    EXPECT_EQ(r.value("MailStatus").toString(), "STORED");
    // The received stamps use the clock's 06/30/2015 09:05 AM and the logged-in user.
    EXPECT_EQ(r.value("ReceivedDate").toString(), "06/30/2015");
    EXPECT_EQ(r.value("ReceivedTime").toString(), "09:05 AM");
    EXPECT_EQ(r.value("ReceivedByID").toString(), QString::number(userId));
    EXPECT_EQ(listed(), QStringList{"794612345678ABC"});

    // Modify edits the row; Cancel writes nothing.
    click(mail, QStringLiteral("BtnModify"));
    EXPECT_EQ(dialog->BtnSave->text(), "Save");
    EXPECT_EQ(dialog->ELastName->text(), "Carter");
    type(dialog, QStringLiteral("ERoom"), QStringLiteral("508"));
    // Exit leaves the typed room unsaved.
    click(dialog, QStringLiteral("BtnExitAddExit"));
    EXPECT_EQ(rows("TMail")[0].value("RoomNumber").toString(), "412");
    click(mail, QStringLiteral("BtnModify"));
    type(dialog, QStringLiteral("ERoom"), QStringLiteral("508"));
    click(dialog, QStringLiteral("BtnSave"));
    stored = rows("TMail");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value("RoomNumber").toString(), "508");
    // Editing keeps the original received time.
    EXPECT_EQ(stored[0].value("ReceivedTime").toString(), "09:05 AM");
}

TEST_P(Mail, DetailsShowThePackageAndItsEvents) {
    const qint64 id = package("1Z777", "Brooks", "06/28/2015", "06/30/2015", "PICKED-UP",
                              {{"DeliveredDate", "06/29/2015"},
                               {"DeliveredTime", "10:00 AM"},
                               {"DeliveredBy", "NIGHT"},
                               {"DeliveredByID", "9"}});
    open();
    // RBView3 lists this picked-up package.
    click(mail, QStringLiteral("RBView3"));
    mail->DBGPackages->selectViewRow(0);
    // Emitting rowActivated with the first row selected opens the details for it.
    emit mail->DBGPackages->rowActivated();
    Tf_Mail_Details* details = mail->details();
    ASSERT_TRUE(details->isVisible())
        << services.dialogs.last().toStdString() << listed().join(",").toStdString();
    // The main window stays disabled while the details are open.
    EXPECT_FALSE(mail->isEnabled());
    EXPECT_EQ(details->field("ID")->text(), QString::number(id));
    EXPECT_EQ(details->field("TrackingNum")->text(), "1Z777");
    EXPECT_EQ(details->field("DeliveredDate")->text(), "06/29/2015");
    EXPECT_EQ(details->field("DeliveredBy")->text(), "NIGHT");
    click(details, QStringLiteral("BtnExit"));
    EXPECT_TRUE(mail->isEnabled());
}

TEST_P(Mail, ReportsSelectTheStoredPackagesAndGoBackToTheStoredView) {
    package("ARR-1", "Carter", "07/02/2015", "07/04/2015");
    package("DEP-1", "Nguyen", "06/27/2015", "06/30/2015");
    package("DEP-OLD", "Park", "06/27/2015", "06/30/2015", "PICKED-UP");
    package("ARR-2", "Lee", "06/30/2015", "07/01/2015");
    open();
    click(mail, QStringLiteral("BtnReports"));
    ASSERT_TRUE(mail->RGReports->isVisible());
    EXPECT_TRUE(mail->DTPGuestArrivalReport->isEnabled());
    EXPECT_EQ(mail->DTPGuestArrivalReport->date(), QDate(2015, 6, 30));
    // choice picks the RBReport button, view is set before the report, and date feeds the arrival
    // picker when valid.
    struct Case {
        int choice;
        Tf_Mail::View view;
        QDate date;
        QStringList printed;  // empty: nothing found
    } cases[] = {
        {Tf_Mail::ByArrivalDate, Tf_Mail::Stored, QDate(2015, 7, 2), {"ARR-1"}},
        // Narrows the view shown: the packages picked up hold no stored package.
        {Tf_Mail::ByArrivalDate, Tf_Mail::PickedUp, QDate(2015, 6, 30), {}},
        {Tf_Mail::DepartingToday, Tf_Mail::Stored, {}, {"DEP-1"}},
        {Tf_Mail::ArrivingOrDepartingToday, Tf_Mail::All, {}, {"DEP-1", "ARR-2"}},
        {Tf_Mail::AllItemsStored, Tf_Mail::Stored, {}, {"ARR-1", "DEP-1", "ARR-2"}},
    };
    // DEP-OLD never prints because it is picked up, not stored; in the picked-up view, ARR-2
    // arriving 06/30 is not found either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // The view set before the report narrows what the report can select.
        mail->setView(c.view);
        click(mail, QStringLiteral("BtnReports"));
        click(mail, QStringLiteral("RBReport%1").arg(c.choice));
        // The date picker is enabled only for the by-arrival report.
        EXPECT_EQ(mail->DTPGuestArrivalReport->isEnabled(), c.choice == Tf_Mail::ByArrivalDate);
        if (c.date.isValid())
            mail->DTPGuestArrivalReport->setDate(c.date);
        services.dialogs.clear();
        const qsizetype before = services.reports.outputs.size();
        click(mail, QStringLiteral("BtnPrint"));
        // Nothing selected: one notice and no output.
        if (c.printed.isEmpty()) {
            EXPECT_EQ(services.dialogs.shown(), QStringList{"No Mail/Packages found!"});
            EXPECT_EQ(services.reports.outputs.size(), before);
        } else {
            ASSERT_EQ(services.reports.outputs.size(), before + 1);
            EXPECT_EQ(services.reports.last().templateName, "MailReportRPT.fr3");
            const QString text = pdfText(services.reports.last().pdfFile);
            for (const QString& t : c.printed) EXPECT_TRUE(text.contains(t)) << t.toStdString();
            // One report row per package printed.
            EXPECT_EQ(services.reports.last().rows("DBFRReceipt").size(), c.printed.size());
        }
        // After each print, found or not, the panel closes and the stored view lists the three
        // stored packages again.
        EXPECT_FALSE(mail->RGReports->isVisible());
        EXPECT_EQ(mail->view(), Tf_Mail::Stored);
        EXPECT_EQ(listed(), (QStringList{"ARR-1", "DEP-1", "ARR-2"}));
    }
}

TEST_P(Mail, ExitGivesTheMainWindowBack) {
    open();
    // Exit closes the window and the menu comes back.
    click(mail, QStringLiteral("BtnExit"));
    settle();
    EXPECT_TRUE(menu->isVisible());
    // The QMail data set is no longer active after exit.
    EXPECT_FALSE(DM->QMail->active());
}

// Instantiates the parameterised Mail tests; the plain MailColours test runs once on its own.
TAVOLIN_ON_EVERY_ENGINE(Mail);

}  // namespace
}  // namespace tavolin::test
