/*
 * Tests the transportation booking module, first through its plain helper functions and then
 * through its windows. The fixture starts a local SMTP server and seeds a mail account pointing at
 * it, two companies, payment methods, one airline, one destination and four bookings. It then logs
 * in with transportation access and opens the booking window from the menu. Each test clicks
 * buttons and answers questions through services.dialogs, fixes the time with services.clock where
 * stamps matter, and checks the stored TTransportation rows, the messages shown, the mail the
 * server received and the report outputs.
 */
#include "GuestFixture.h"
#include "SmtpServer.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "guest/Transportation.h"
#include "guest/fTransportation.h"
#include "guest/fTransportation_Confirmation.h"
#include "guest/fTransportation_Destination.h"
#include "guest/fTransportation_Details.h"
#include "guest/fTransportation_New.h"
#include "guest/fTransportation_Reports.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;
using transport::View;

// confirmationNumber takes only a positive whole number, and surrounding spaces are allowed. Zero,
// negatives, trailing letters, decimals, SQL-like text and a value beyond the qint64 range (about
// 9.22e18) all give nullopt.
TEST(TransportationRules, NumbersAmountsTimesAndFlights) {
    const struct {
        const char* text;
        std::optional<qint64> number;
    } numbers[] = {{"17", 17}, {" 17 ", 17}, {"0", std::nullopt}, {"-3", std::nullopt}, {"12a", std::nullopt},
                   {"1.5", std::nullopt}, {"1 OR 1=1", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& c : numbers) EXPECT_EQ(transport::confirmationNumber(c.text), c.number) << c.text;

    // Empty text is not a failure: it yields a present, default Money. "65.5" is padded to two
    // decimals.
    EXPECT_EQ(transport::summaryAmount(""), Money());
    EXPECT_EQ(transport::summaryAmount("65.5")->twoDecimals(), "65.50");
    // A negative amount, a third decimal, words and a currency sign are each rejected with an
    // empty optional.
    for (const char* bad : {"-1", "1.005", "ten", "$5"}) EXPECT_FALSE(transport::summaryAmount(bad)) << bad;

    // "07:05 PM" splits into hour "07", minute "05" and half "PM", so joining the parts gives
    // "0705PM".
    const auto t = transport::timeParts("07:05 PM");
    EXPECT_EQ(t.hour + t.minute + t.half, "0705PM");
    // A one-digit hour is not recognised, so the hour part comes back empty.
    EXPECT_TRUE(transport::timeParts("7:05 PM").hour.isEmpty());

    // One airline name is a prefix of the other, which checks that the longer match wins.
    const QStringList airlines{"Delta", "Delta Connection"};
    // "Delta Connection 12" gives airline "Delta Connection" and number "12", not "Delta" and
    // "Connection 12".
    EXPECT_EQ(transport::splitFlight("Delta Connection 12", airlines), std::make_pair(QString("Delta Connection"), QString("12")));
    // An airline code that is not in the list gives an empty airline and keeps the whole text as
    // the number.
    EXPECT_EQ(transport::splitFlight("DL 1432", airlines), std::make_pair(QString(), QString("DL 1432")));
    EXPECT_EQ(transport::flightText("Delta", "1432"), "Delta 1432");

    // Only the phone's digits are kept. An '@' is added when the carrier domain lacks one, so both
    // domain forms give the same address. An empty phone or an empty domain gives an empty
    // address.
    EXPECT_EQ(transport::textMessageAddress("(617) 555-0140", "@vtext.example"), "6175550140@vtext.example");
    EXPECT_EQ(transport::textMessageAddress("(617) 555-0140", "vtext.example"), "6175550140@vtext.example");
    EXPECT_EQ(transport::textMessageAddress("", "vtext.example"), "");
    EXPECT_EQ(transport::textMessageAddress("6175550140", ""), "");
}

// Fixture that shares one booking window per test, plus the SMTP server it mails through and the
// ids of the four seeded bookings.
class Transportation : public GuestTest {
protected:
    // Order matters here: the server must exist before the mail account row, which stores the
    // server's port.
    void SetUp() override {
        GuestTest::SetUp();
        // The server requires STARTTLS and these credentials. The account row below carries the
        // same user and password, so sends through it are accepted.
        smtp = std::make_unique<SmtpServer>(SmtpServer::Options{SmtpServer::Mode::StartTls, "rides@harbor.test",
                                                                "rides-pw", {}});
        const qint64 account = add("TEmailAccounts", {{"AccountDescription", "Rides desk"},
                                                      {"Host", "127.0.0.1"},
                                                      {"Port", smtp->port()},
                                                      {"UserName", "rides@harbor.test"},
                                                      {"Password", "rides-pw"},
                                                      {"AuthType", "SSL"}});
        // Links the sending address to the account row through its id.
        add("TTransportation_EmailFrom", {{"EmailName", "rides@harbor.test"}, {"SendEmailFromID", QString::number(account)}});
        add("TTransportation_Company", {{"Company", "Harbor Town Car"},
                                        {"Telephone", "(617) 555-0140"},
                                        {"email", "dispatch@towncar.test"},
                                        {"TxtMsgPhone", "617-555-0199"},
                                        {"TxtMsgPhoneProvider", "Verizon"}});
        // The second company has a phone only; the new-booking test selects it to check that the
        // phone label follows the company.
        add("TTransportation_Company", {{"Company", "Metro Limousine"}, {"Telephone", "(800) 555-0150"}});
        db().insert(Database::Corporate, QStringLiteral("TCellPhoneCarrier"),
                    {{"CarrierName", "Verizon"}, {"Email", "@vtext.test"}});
        // Payments for module "All" are offered in the booking dialog.
        for (const char* m : {"Visa", "Room Charge"}) add("TTransportation_Payment", {{"MOP", m}, {"Module", "All"}});
        // This payment belongs to another module and must not appear in the new-booking payment
        // list.
        add("TTransportation_Payment", {{"MOP", "Amenity Only"}, {"Module", "Amenities"}});
        add("TTransportation_Airline", {{"AirlineName", "Delta"}});
        add("TTransportation_Destination_Category", {{"Category", "Airport"}});
        add("TTransportation_Destination_Category", {{"Category", "Restaurant"}});
        add("TTransportation_Destination_SubCategory", {{"SubCategory", "Domestic Terminal"}, {"Category", "Airport"}});
        // The only destination, so the destination picker lists exactly this one.
        add("TTransportation_Destination", {{"DestinationName", "Logan Terminal B"},
                                            {"AddressStreet", "1 Harborside Dr"},
                                            {"AddressCity", "Boston"},
                                            {"AddressState", "MA"},
                                            {"AddressZip", "02128"},
                                            {"DestinationPhone", "(617) 555-1800"},
                                            {"Category", "Airport"},
                                            {"SubCategory", "Domestic Terminal"}});
        // Three bookings share 06/30/2015 with different Status/ConfStatus pairs, and one is on
        // 07/04/2015. Only "today" is scheduled on the opening day, so the scheduled view starts
        // with Robert Nguyen alone.
        today = book("Robert Nguyen", "06/30/2015", "CONFIRMED", "PENDING");
        completed = book("Emily Carter", "06/30/2015", "COMPLETED", "CONFIRMED");
        canceled = book("Ana Lima", "06/30/2015", "CANCELED", "PENDING");
        later = book("Paul Weber", "07/04/2015", "CONFIRMED", "PENDING");
        // The user gets transportation access, which makes the menu button visible, plus a hotel
        // mailbox used by the failed-send test.
        menu = logInAs({{"UserAccessTransportation", "True"}},
                       {{"UserHotelEmail", "dana@harbor.test"}, {"UserHotelEmailPassword", "pw"}});
        // On failure, prints the last dialog text to explain why the login did not reach the menu.
        ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        ASSERT_TRUE(menu->SBTransportation->isVisible());
        menu->SBTransportation->click();
        // Lets queued events run so the window the click opens becomes visible before it is looked
        // up.
        settle();
        window = visibleWindow<Tf_Transportation>();
        ASSERT_NE(window.data(), nullptr) << services.dialogs.last().toStdString();
    }
    // The base TearDown runs first, so the SMTP server stays up until the shared cleanup has
    // finished.
    void TearDown() override {
        GuestTest::TearDown();
        smtp.reset();
    }

    // Stores a booking with fixed details: ride at 10:30 AM, booked by user 9 NIGHTAUDIT, flight
    // "Delta 1432", total 65.00, company Harbor Town Car. The details, confirmation and report
    // tests read these values. It returns the new row's id.
    qint64 book(const char* guest, const char* date, const char* status, const char* conf) {
        return add("TTransportation", {{"GuestName", guest},
                                       {"Room", "708"},
                                       {"DateRide", date},
                                       {"TimeRide", "10:30 AM"},
                                       {"Status", status},
                                       {"ConfStatus", conf},
                                       {"DateBooked", "06/29/2015"},
                                       {"TimeBooked", "07:20 PM"},
                                       {"UserID", "9"},
                                       {"UserName", "NIGHTAUDIT"},
                                       {"GuestPhone", "(555) 204-7781"},
                                       {"GuestEmail", "robert@guest.test"},
                                       {"Passengers", "2"},
                                       {"Luggage", "3"},
                                       {"From", "Harborview Suites Boston"},
                                       {"To", "Logan Terminal B"},
                                       {"ToStreet", "1 Harborside Dr"},
                                       {"ToCategory", "Airport"},
                                       {"ToSubCategory", "Domestic Terminal"},
                                       {"Company", "Harbor Town Car"},
                                       {"CompanyPhone", "(617) 555-0140"},
                                       {"CompanyEmail", "dispatch@towncar.test"},
                                       {"Car", "Lincoln Town Car"},
                                       {"Driver", "Sam"},
                                       {"DriverPhone", "555-0101"},
                                       {"FlightNumber", "Delta 1432"},
                                       {"FlightTime", "01:15 PM"},
                                       {"Total", "65.00"},
                                       {"Payment", "Room Charge"},
                                       {"Comments", "Call the room first"}});
    }
    // Changes stored rows as another workstation would.
    void change(const char* table, const Filter& where, const QVariantMap& values) {
        // The table is opened under its own name on the hotel connection.
        const QString name = QString::fromLatin1(table);
        TableObject t(name, name, DM->HotelConnection);
        t.filterBy(where);
        t.open();
        // Each matching row is put in edit mode, given every value and posted on its own.
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            for (auto it = values.begin(); it != values.end(); ++it) t.set(it.key(), it.value());
            t.post();
        }
    }
    // A booking's columns as texts (an empty text and no value alike).
    QMap<QString, QString> stored(qint64 id) {
        // Comparing these whole maps before and after catches a change in any column, not just the
        // ones a test names.
        QMap<QString, QString> out;
        const QVariantMap r = row("TTransportation", id);
        for (auto it = r.begin(); it != r.end(); ++it) out.insert(it.key(), it.value().toString());
        return out;
    }
    // Guest names in the grid's display order, so tests check both which rows are shown and how
    // they are ordered.
    QStringList guests() { return column(window->DBGTransportation, "Guest Name"); }
    // Sets the calendar day first and the view second.
    void show(const char* date, View view) {
        window->MCalendar->setDate(parseDateText(QLatin1String(date)));
        window->setView(view);
    }
    void select(const char* guest) { selectRow(window->DBGTransportation, "Guest Name", QLatin1String(guest)); }
    // Reads straight from the table, not the grid, so it also sees bookings the current view
    // hides.
    QString status(qint64 id) { return row("TTransportation", id).value("Status").toString(); }

    std::unique_ptr<SmtpServer> smtp;
    Tf_Menu* menu = nullptr;
    QPointer<Tf_Transportation> window;
    // Ids of the seeded bookings, named after their roles: scheduled on the opening day,
    // completed, canceled, and scheduled on a later day.
    qint64 today = 0, completed = 0, canceled = 0, later = 0;
};

// The calendar starts at 06/30/2015. The scheduled view shows only the booking there that is
// neither completed nor canceled, and the grid's "Booking #" column holds the row id.
TEST_P(Transportation, OpensOnTodaysScheduledRidesAndEachViewShowsItsOwn) {
    EXPECT_EQ(window->windowTitle(), "Transportation Booking System");
    // The menu is hidden while the transportation window is open and comes back on Exit.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(window->MCalendar->date(), QDate(2015, 6, 30));
    EXPECT_EQ(guests(), QStringList{"Robert Nguyen"});
    EXPECT_EQ(column(window->DBGTransportation, "Booking #"), QStringList{QString::number(today)});

    // RBView1 is the canceled view; its rows are drawn in pure red.
    click(window, "RBView1");
    EXPECT_EQ(guests(), QStringList{"Ana Lima"});
    const QModelIndex red = window->DBGTransportation->model()->index(0, 0);
    EXPECT_EQ(red.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // RBView2 is the completed view; its rows are drawn in green (0, 128, 0).
    click(window, "RBView2");
    EXPECT_EQ(guests(), QStringList{"Emily Carter"});
    EXPECT_EQ(window->DBGTransportation->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));
    click(window, "RBView0");
    // Changing only the date in the scheduled view reloads the grid for that day.
    window->MCalendar->setDate(QDate(2015, 7, 4));
    EXPECT_EQ(guests(), QStringList{"Paul Weber"});
    // The window must fit a 1366x768 screen.
    EXPECT_LE(window->frameGeometry().width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);

    click(window, "BtnExit");
    settle();
    EXPECT_TRUE(menu->isVisible());
}

// Each case picks a booking (or the empty day 01/01/2015 when guest is null) and clicks one
// command. Exactly one refusal must be shown, with no question asked and the window left enabled.
// The table must be unchanged at the end.
TEST_P(Transportation, CommandsRefuseInTheirOrder) {
    const struct {
        const char* guest;  // nullptr: an empty day
        View view;
        const char* button;
        const char* refusal;
    } cases[] = {
        {"Emily Carter", View::Completed, "BtnModify", "Cannot modify reservation with COMPLETED status!"},
        {"Ana Lima", View::Canceled, "BtnModify", "Cannot modify reservation with CANCELED status!"},
        {nullptr, View::Scheduled, "BtnModify", "Please select a booking to modify!"},
        {nullptr, View::Scheduled, "BtnCancel", "Please select a reservation to CANCEL!"},
        {"Ana Lima", View::Canceled, "BtnCancel", "This booking is already CANCELED!"},
        {nullptr, View::Scheduled, "BtnCompleted", "Please select a reservation to COMPLETE!"},
        {"Ana Lima", View::Canceled, "BtnCompleted", "This booking is currently CANCELED!!"},
        {"Emily Carter", View::Completed, "BtnCompleted", "This booking is already COMPLETED!!"},
        {nullptr, View::Scheduled, "BtnConfirmed", "Select a booking to CONFIRM"},
        {"Emily Carter", View::Completed, "BtnConfirmed", "You must select a PENDING reservation to CONFIRM!"},
        {nullptr, View::Scheduled, "BtnPending", "Select a booking to confirm"},
        {"Robert Nguyen", View::Scheduled, "BtnPending", "You must select a CONFIRMED reservation!"},
        {nullptr, View::Scheduled, "BtnDetails", "Please select an item from the list!"},
        {nullptr, View::Scheduled, "BtnPrint", "Please select an item from the list!"},
    };
    // Snapshot of all bookings, compared after every refusal has run.
    const auto before = rows("TTransportation");
    for (const auto& c : cases) {
        // 01/01/2015 has no bookings, so the grid has no row to act on.
        show(c.guest ? "06/30/2015" : "01/01/2015", c.view);
        if (c.guest)
            select(c.guest);
        // Clearing here limits the check below to the dialogs of this click.
        services.dialogs.clear();
        click(window, QLatin1String(c.button));
        EXPECT_EQ(services.dialogs.shown(), QStringList{QString::fromUtf8(c.refusal)}) << c.button;
        EXPECT_TRUE(services.dialogs.questions().isEmpty()) << c.button;
        EXPECT_TRUE(window->isEnabled()) << c.button;
    }
    EXPECT_EQ(rows("TTransportation"), before);
}

TEST_P(Transportation, CancelCompleteConfirmAndPendingStampTheBooking) {
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(11, 40)));
    // No row is selected explicitly; the scheduled view's only row, Robert Nguyen's booking, is
    // the one confirmed.
    click(window, "BtnConfirmed");
    // Confirming stamps the logged-in user's id and name and the clock's date and time (11:40
    // becomes "11:40 AM").
    QVariantMap b = row("TTransportation", today);
    EXPECT_EQ(b.value("ConfStatus").toString(), "CONFIRMED");
    EXPECT_EQ(b.value("UserConfID").toString(), QString::number(userId));
    EXPECT_EQ(b.value("UserConfIDName").toString(), "FRONTDESK");
    EXPECT_EQ(b.value("UserConfDate").toString(), "06/30/2015");
    EXPECT_EQ(b.value("UserConfTime").toString(), "11:40 AM");
    // Setting it back to pending clears all four confirmation stamps to empty.
    click(window, "BtnPending");
    b = row("TTransportation", today);
    EXPECT_EQ(b.value("ConfStatus").toString(), "PENDING");
    for (const char* c : {"UserConfID", "UserConfIDName", "UserConfDate", "UserConfTime"})
        EXPECT_EQ(b.value(c).toString(), "") << c;

    // No: nothing changes; Yes: completed, gone from the scheduled view.
    services.dialogs.answer(Answer::No);
    // Answering No to the question leaves Status untouched.
    click(window, "BtnCompleted");
    EXPECT_EQ(status(today), "CONFIRMED");
    services.dialogs.answer(Answer::Yes);
    click(window, "BtnCompleted");
    EXPECT_EQ(services.dialogs.questions().last(), "Would you like to mark the selected reservation as COMPLETED?");
    b = row("TTransportation", today);
    EXPECT_EQ(b.value("Status").toString(), "COMPLETED");
    EXPECT_EQ(b.value("UserNameCompleted").toString(), "FRONTDESK");
    EXPECT_EQ(b.value("TimeCompleted").toString(), "11:40 AM");
    // The scheduled view no longer lists a completed ride, so the grid is empty.
    EXPECT_TRUE(guests().isEmpty());

    // A completed ride can still be cancelled, and is drawn red afterwards.
    click(window, "RBView2");
    // The completed view shows the booking just completed, so it can be selected there.
    select("Robert Nguyen");
    services.dialogs.answer(Answer::Yes);
    click(window, "BtnCancel");
    EXPECT_EQ(services.dialogs.questions().last(), "Would you like to CANCEL the selected reservation?");
    b = row("TTransportation", today);
    EXPECT_EQ(b.value("Status").toString(), "CANCELED");
    // The user id is stored under "UseIDCanceled"; the name and date have their own columns.
    EXPECT_EQ(b.value("UseIDCanceled").toString(), QString::number(userId));
    EXPECT_EQ(b.value("UserNameCanceled").toString(), "FRONTDESK");
    EXPECT_EQ(b.value("DateCanceled").toString(), "06/30/2015");
    click(window, "RBView1");
    // The canceled view now lists Robert Nguyen before the seeded Ana Lima.
    EXPECT_EQ(guests(), (QStringList{"Robert Nguyen", "Ana Lima"}));
}

// A blank confirmation field is refused before any lookup.
TEST_P(Transportation, SearchShowsTheBookingsDayAndViewUntilReset) {
    services.dialogs.clear();
    click(window, "BtnSearch");
    EXPECT_EQ(services.dialogs.last(), "Please enter the CONFIRMATION NUMBER!");

    // An unknown id, a non-number and SQL-like text each show "No records returned!", empty the
    // field, and leave the grid and the button label as they were.
    for (const QString& nothing : {QString("999"), QString("12a"), QString("1' OR '1'='1")}) {
        services.dialogs.clear();
        window->EConfirmation->setText(nothing);
        click(window, "BtnSearch");
        EXPECT_EQ(services.dialogs.shown(), QStringList{"No records returned!"}) << nothing.toStdString();
        EXPECT_EQ(window->EConfirmation->text(), "");
        EXPECT_EQ(guests(), QStringList{"Robert Nguyen"});
        EXPECT_EQ(window->BtnSearch->text(), "Search");
    }

    // A pending, scheduled ride of another day.
    click(window, "RBView2");
    // Starting from the completed view, a search for the later pending ride moves to that ride's
    // day and to the scheduled view.
    window->EConfirmation->setText(QString::number(later));
    click(window, "BtnSearch");
    EXPECT_EQ(window->MCalendar->date(), QDate(2015, 7, 4));
    EXPECT_EQ(window->view(), View::Scheduled);
    EXPECT_EQ(guests(), QStringList{"Paul Weber"});
    // While a result is shown, the button reads Reset, and the calendar, view group and field are
    // disabled, so the result cannot be changed under the user.
    EXPECT_EQ(window->BtnSearch->text(), "Reset");
    EXPECT_FALSE(window->MCalendar->isEnabled());
    EXPECT_FALSE(window->RGView->isEnabled());
    EXPECT_FALSE(window->EConfirmation->isEnabled());

    // Found in its own view.
    click(window, "BtnSearch");
    // Clicking Reset re-enables the controls, which allows a new search.
    EXPECT_TRUE(window->MCalendar->isEnabled());
    // A canceled booking is shown in the canceled view on its own day.
    window->EConfirmation->setText(QString::number(canceled));
    click(window, "BtnSearch");
    EXPECT_EQ(window->view(), View::Canceled);
    EXPECT_EQ(window->MCalendar->date(), QDate(2015, 6, 30));
    // Reset empties the field but keeps the day and view the search chose, so Ana Lima stays
    // listed.
    click(window, "BtnSearch");
    EXPECT_EQ(window->BtnSearch->text(), "Search");
    EXPECT_EQ(window->EConfirmation->text(), "");
    EXPECT_EQ(guests(), QStringList{"Ana Lima"});
}

TEST_P(Transportation, BookNewThroughTheDestinationPicker) {
    // The clock sets both the booking stamp (09:30 AM) and the earliest selectable ride date.
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(9, 30)));
    click(window, "BtnBookNew");
    Tf_Transportation_New* d = window->newBooking();
    ASSERT_TRUE(d->isVisible());
    // The main window stays disabled while the booking dialog is open.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(d->windowTitle(), "Transportation Booking - NEW");
    EXPECT_EQ(d->EFrom->text(), "Harborview Suites Boston");
    // Rides cannot be booked for a day before the clock's date.
    EXPECT_EQ(d->CalDate->minimumDate(), QDate(2015, 6, 30));
    EXPECT_EQ(d->LTotal->text(), "Total: US$ 0.00");
    QStringList payments;
    for (int i = 0; i < d->CBPayment->count(); ++i) payments << d->CBPayment->itemText(i);
    // An empty first entry, then only payments for module "All"; "Amenity Only" is left out.
    EXPECT_EQ(payments, (QStringList{"", "Visa", "Room Charge"}));

    // Guest name, time and destination are required, in that order.
    const struct {
        // Each step adds one more field to what earlier steps filled, so each Save hits the next
        // missing field in order.
        std::function<void()> fill;
        const char* refusal;
    } steps[] = {
        {[] {}, "Please enter the GUEST NAME!"},
        {[&] { type(d, "EGuestName", "Maria Santos"); }, "Please select the TIME of the ride!"},
        {[&] {
             d->CBHour->setCurrentText("05");
             d->CBMinute->setCurrentText("45");
             d->CBAmPm->setCurrentText("PM");
         },
         "Please select a DESTINATION!"},
    };
    // Steps run in array order and their fills accumulate; the first step fills nothing.
    for (const auto& step : steps) {
        step.fill();
        services.dialogs.clear();
        click(d, "BtnSave");
        EXPECT_EQ(services.dialogs.last(), QString::fromUtf8(step.refusal));
        EXPECT_TRUE(d->isVisible());
    }
    // No refused Save wrote a row; only the four seeded bookings exist.
    EXPECT_EQ(rows("TTransportation").size(), 4);

    // Destination is filled through the picker, not typed.
    click(d, "BtnSearchTo");
    Tf_Transportation_Destination* p = d->destinations();
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), "Destination...");
    EXPECT_EQ(column(p->DBGLocation, "Location"), QStringList{"Logan Terminal B"});
    // The details label shows the selected location's phone.
    EXPECT_TRUE(p->LDetails->text().contains("(617) 555-1800"));
    // Choosing a location copies its name and category into the booking and closes the picker.
    click(p, "BtnSelectLocation");
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(d->ETo->text(), "Logan Terminal B");
    EXPECT_EQ(d->ECategory->text(), "Airport");

    d->CBPassengers->setCurrentText("4");
    d->CBCompany->setCurrentText("Metro Limousine");
    // Choosing a company fills its phone label from that company's row.
    EXPECT_EQ(d->LCompanyTel->text(), "(800) 555-0150");
    d->CBPayment->setCurrentText("Visa");
    d->CBAirline->setCurrentText("Delta");
    type(d, "EFlightNumber", "88");
    type(d, "EPrice", "70.10");
    type(d, "EAdditionalBags", "5");
    type(d, "EAdditionalPassenger", "0.05");
    // The total is the sum of the amount fields: 70.10 + 5 + 0.05 = 75.15.
    EXPECT_EQ(d->LTotal->text(), "Total: US$ 75.15");
    click(d, "BtnSave");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(window->isEnabled());

    const auto added = rows("TTransportation", Filter::eq("GuestName", "Maria Santos"));
    ASSERT_EQ(added.size(), 1);
    const QVariantMap b = added[0];
    // A new booking is saved as CONFIRMED with PENDING confirmation. Luggage is "1" although the
    // test never set it. The airline and number are joined as "Delta 88". The unset flight time is
    // stored empty, and the address fields come from the picked destination.
    const QVariantMap expected{{"Status", "CONFIRMED"},      {"ConfStatus", "PENDING"},
                               {"DateBooked", "06/30/2015"}, {"TimeBooked", "09:30 AM"},
                               {"UserName", "FRONTDESK"},    {"UserID", QString::number(userId)},
                               {"DateRide", "06/30/2015"},   {"TimeRide", "05:45 PM"},
                               {"Passengers", "4"},          {"Luggage", "1"},
                               {"To", "Logan Terminal B"},   {"ToZip", "02128"},
                               {"ToSubCategory", "Domestic Terminal"},
                               {"Company", "Metro Limousine"}, {"CompanyPhone", "(800) 555-0150"},
                               {"Payment", "Visa"},          {"FlightNumber", "Delta 88"},
                               {"FlightTime", ""},           {"Total", "75.15"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(b.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // The new ride falls on the shown day, so it appears after the existing booking.
    EXPECT_EQ(guests(), (QStringList{"Robert Nguyen", "Maria Santos"}));
}

TEST_P(Transportation, ModifyChangesOnlyWhatWasEditedAndKeepsAPastDay) {
    // A ride of yesterday, still scheduled.
    services.clock.set(QDateTime(QDate(2015, 7, 1), QTime(8, 0)));
    // The clock is a day after the ride. Editing must keep the stored ride date even though it is
    // now in the past.
    const QMap<QString, QString> before = stored(today);
    click(window, "BtnModify");
    Tf_Transportation_New* d = window->newBooking();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Transportation Booking - EDIT");
    // The dialog shows the stored ride date, not the clock's day.
    EXPECT_EQ(d->CalDate->selectedDate(), QDate(2015, 6, 30));
    // The stored "Delta 1432" is split back into the airline box and the number field.
    EXPECT_EQ(d->EFlightNumber->text(), "1432");
    EXPECT_EQ(d->CBAirline->currentText(), "Delta");
    // Saving without edits must leave every column exactly as it was.
    click(d, "BtnSave");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(stored(today), before);

    // Only the edited field changes; every other column stays the same.
    click(window, "BtnModify");
    d->ERoom->setText("1204");
    click(d, "BtnSave");
    QMap<QString, QString> changed = before;
    changed["Room"] = "1204";
    EXPECT_EQ(stored(today), changed);

    // Exit writes nothing.
    click(window, "BtnModify");
    d->EGuestName->setText("Someone Else");
    click(d, "BtnExit");
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(stored(today), changed);
}

TEST_P(Transportation, DetailsShowTheStamps) {
    // Activating the selected row opens its details, the same as a double-click.
    select("Robert Nguyen");
    window->DBGTransportation->rowActivated();
    Tf_Transportation_Details* d = window->details();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Reservation's Details");
    // The details show who booked the ride (NIGHTAUDIT), not the current user.
    EXPECT_EQ(d->field("UserName")->text(), "NIGHTAUDIT");
    EXPECT_EQ(d->field("ID")->text(), QString::number(today));
    EXPECT_EQ(d->field("Total")->text(), "65.00");
    EXPECT_EQ(d->field("Driver")->text(), "Sam");
    click(d, "BtnExit");
    EXPECT_TRUE(window->isEnabled());
}

TEST_P(Transportation, ConfirmationsArriveAndPrintsCarryTheBooking) {
    // Print acts on the selected booking, the scheduled view's only row; its id is shown as the
    // confirmation number.
    click(window, "BtnPrint");
    Tf_Transportation_Confirmation* c = window->confirmation();
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->LConfirmation->text(), QString::number(today));
    services.dialogs.clear();
    click(c, "BtnSubmit");
    // Submitting with nothing ticked is refused.
    EXPECT_EQ(services.dialogs.last(), "Please select what to send or print!");

    // Ticks every send and print option at once.
    for (QCheckBox* b : {c->CBEmailGuest, c->CBEmailCompany, c->CBTextCompany, c->CBPrintConfirmation, c->CBPrintCarSign})
        b->setChecked(true);
    services.dialogs.clear();
    click(c, "BtnSubmit");
    // A single combined message reports the three sends in order; the two prints add no message.
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_EQ(services.dialogs.last(),
              "The confirmation to the guest was sent to robert@guest.test.\n"
              "The confirmation to the transportation company was sent to dispatch@towncar.test.\n"
              "The text message to the transportation company was sent to 6175550199@vtext.test.");
    // Mail arrives in the order guest, company, text message. All three go through the account
    // linked from TTransportation_EmailFrom, with STARTTLS and its user, and carry the property's
    // name as sender name.
    const QList<ReceivedMail> mail = smtp->messages();
    ASSERT_EQ(mail.size(), 3);
    EXPECT_EQ(mail[0].rcptTo, QStringList{"robert@guest.test"});
    EXPECT_EQ(mail[0].authUser, "rides@harbor.test");
    EXPECT_EQ(mail[0].tls, "starttls");
    EXPECT_EQ(mail[0].fromAddress, "rides@harbor.test");
    EXPECT_EQ(mail[0].fromName, "Harborview Suites Boston");
    EXPECT_EQ(mail[0].headers.value("Subject"),
              QString("Transportation Confirmation #%1 - Harborview Suites Boston").arg(today));
    EXPECT_TRUE(mail[0].body.contains("Dear Robert Nguyen,"));
    EXPECT_TRUE(mail[0].body.contains("Date: 06/30/2015   Time: 10:30 AM"));
    EXPECT_EQ(mail[1].rcptTo, QStringList{"dispatch@towncar.test"});
    EXPECT_TRUE(mail[1].body.contains("Guest Phone: (555) 204-7781"));
    // The text message goes to the company's TxtMsgPhone digits at the carrier domain and starts
    // with a short summary line.
    EXPECT_EQ(mail[2].rcptTo, QStringList{"6175550199@vtext.test"});
    EXPECT_TRUE(mail[2].body.startsWith(QString("Conf #%1 06/30/2015 10:30 AM Robert Nguyen").arg(today)));

    // The confirmation letter is printed before the car sign.
    ASSERT_EQ(services.reports.shownTemplates(),
              (QStringList{"TransportationConfirmation.fr3", "TransportationCarSign.fr3"}));
    const QString letter = pdfText(services.reports.outputs[0].pdfFile);
    for (const char* text : {"Transportation Confirmation", "Harborview Suites Boston", "Robert Nguyen",
                             "Logan Terminal B", "Harbor Town Car", "US$ 65.00"})
        EXPECT_TRUE(letter.contains(QLatin1String(text))) << text;
    // The car sign holds only the selected booking, not another guest on the same day.
    const QString sign = pdfText(services.reports.outputs[1].pdfFile);
    EXPECT_TRUE(sign.contains("Robert Nguyen"));
    EXPECT_FALSE(sign.contains("Ana Lima"));
}

// A confirmation dialog opened before another workstation sent the booking's confirmation sends nothing;
// one opened afterwards sends, and may send again itself.
TEST_P(Transportation, AConfirmationSentFromElsewhereAfterTheDialogOpenedIsNotSentAgain) {
    // Reopens the dialog on the first submit, when another workstation sends, and before the first
    // real send. Trace: 1) a claim taken and finished after opening blocks the send, 0 messages;
    // 2) after a reopen it sends, 1 message; 3) the same dialog sends again, 2 messages.
    const struct {
        bool elsewhere;  // another workstation sends a confirmation while the dialog is open
        int sent;        // messages the server holds afterwards
        const char* message;
    } submits[] = {
        {true, 0,
         "Nothing was sent: a confirmation of this booking was sent from another workstation after this window "
         "opened, or is being sent now. Open Print / Email Confirmation again to send it once more."},
        {false, 1, "The confirmation to the guest was sent to robert@guest.test."},
        {false, 2, "The confirmation to the guest was sent to robert@guest.test."},
    };
    Tf_Transportation_Confirmation* c = nullptr;
    for (const auto& s : submits) {
        if (!c || s.elsewhere || s.sent == 1) {
            if (c)
                click(c, "BtnExit");
            // Refreshes the main window so the reopened dialog reads the booking's current state.
            window->ViewUpdate();
            click(window, "BtnPrint");
            c = window->confirmation();
            ASSERT_TRUE(c->isVisible());
        }
        if (s.elsewhere) {
            // Simulates another workstation by taking and finishing a claim on the booking row as
            // FRONT2 at the clock's time.
            RowClaim other(*DM->HotelConnection, QStringLiteral("TTransportation"), today);
            ASSERT_TRUE(other.take(QStringLiteral("FRONT2"), services.clock.now()));
            ASSERT_TRUE(other.finish());
        }
        c->CBEmailGuest->setChecked(true);
        services.dialogs.clear();
        click(c, "BtnSubmit");
        EXPECT_EQ(services.dialogs.last(), s.message) << s.sent;
        EXPECT_EQ(smtp->messages().size(), s.sent);
    }
}

// Switches mail to the user's own hotel mailbox at the test server, whose login differs from the
// server's accepted credentials. The send is refused there.
TEST_P(Transportation, AFailedSendSaysWhatWasNotSentAndTheRestGoesOn) {
    // The user's own mailbox, which the server does not accept.
    change("TSysConfig", Filter(), {{"HotelTransportationEmailFrom", "True"},
                                                             {"HotelEmailHost", "127.0.0.1"},
                                                             {"HotelEmailPort", QString::number(smtp->port())}});
    click(window, "BtnPrint");
    Tf_Transportation_Confirmation* c = window->confirmation();
    c->CBEmailGuest->setChecked(true);
    c->CBPrintConfirmation->setChecked(true);
    services.dialogs.clear();
    click(c, "BtnSubmit");
    // The failure is reported in one message that starts with what was not sent; the print still
    // runs and the dialog stays open.
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_TRUE(services.dialogs.last().startsWith("The confirmation to the guest was not sent: "))
        << services.dialogs.last().toStdString();
    EXPECT_TRUE(smtp->messages().isEmpty());
    EXPECT_EQ(services.reports.shownTemplates(), QStringList{"TransportationConfirmation.fr3"});
    EXPECT_TRUE(c->isVisible());
}

TEST_P(Transportation, ActivityReportForOneUserOrAll) {
    // This booking is moved to the logged-in user, booked 06/30/2015, so it is the only one
    // belonging to them.
    const qint64 mine = book("Lea Roth", "07/02/2015", "CONFIRMED", "PENDING");
    change("TTransportation", Filter::eq("ID", mine),
                {{"UserID", QString::number(userId)}, {"UserName", "FRONTDESK"}, {"DateBooked", "06/30/2015"}});
    // Booked 05/01/2015, before the report's start date, so no user selection should include it.
    book("Old Booking", "05/02/2015", "CONFIRMED", "PENDING");
    change("TTransportation", Filter::eq("GuestName", "Old Booking"),
                {{"DateBooked", "05/01/2015"}});

    click(window, "BtnReport");
    Tf_Transportation_Reports* r = window->reports();
    ASSERT_TRUE(r->isVisible());
    EXPECT_EQ(r->windowTitle(), "Reports");
    // The report starts on 06/01/2015; the PDF shows its period ending on 06/30/2015.
    r->DTPFrom->setDate(QDate(2015, 6, 1));
    services.dialogs.clear();
    click(r, "BtnPrint");
    // Printing needs either one user or "All Users".
    EXPECT_EQ(services.dialogs.last(), "Please select a USER or tick \"All Users\"!");

    click(r, "BtnSelect");
    ASSERT_TRUE(r->DBGUsers->isVisible());
    selectRow(r->DBGUsers, "User ID", "FRONTDESK");
    // Clicking the users grid copies the selected user into the field.
    r->DBGUsersClick();
    EXPECT_EQ(r->EUser->text(), "FRONTDESK");
    click(r, "BtnPrint");
    ASSERT_EQ(services.reports.shownTemplates(), QStringList{"TransportationActivity.fr3"});
    QStringList names;
    for (const auto& b : services.reports.last().rows("Bookings")) names << b.value("GuestName");
    // Only the moved booking belongs to FRONTDESK; the other bookings were booked by user 9.
    EXPECT_EQ(names, QStringList{"Lea Roth"});

    // Ticking "All Users" clears the chosen user and disables picking one.
    r->CBAllUsers->click();
    EXPECT_EQ(r->EUser->text(), "");
    EXPECT_FALSE(r->BtnSelect->isEnabled());
    click(r, "BtnPrint");
    names.clear();
    for (const auto& b : services.reports.last().rows("Bookings")) names << b.value("GuestName");
    // Five bookings fall in range: the four seeded ones booked 06/29 and Lea Roth's booked 06/30.
    // The May booking stays out.
    EXPECT_EQ(names.size(), 5);
    EXPECT_FALSE(names.contains("Old Booking"));
    const QString pdf = pdfText(services.reports.last().pdfFile);
    EXPECT_TRUE(pdf.contains("06/01/2015 to 06/30/2015"));
    EXPECT_TRUE(pdf.contains("All Users"));
    EXPECT_TRUE(pdf.contains("Bookings: 5"));
    // Unticking allows choosing a single user again.
    r->CBAllUsers->click();
    EXPECT_TRUE(r->BtnSelect->isEnabled());
}

// Instantiates the parameterized Transportation tests through the project macro.
TAVOLIN_ON_EVERY_ENGINE(Transportation);

}  // namespace
}  // namespace tavolin::test
