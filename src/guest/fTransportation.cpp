/*
 * Implements the transportation booking window. The constructor builds a date picker, a three-way
 * view switch, a confirmation-number search, the bookings grid and a row of commands, and wires
 * each through runCommand or guestCommand. ViewUpdate is the central refresh: it filters the
 * shared TTransportation table to the picked day and view, binds the grid on first use and makes
 * the first row current. Each status command edits the current row, posts it and then calls
 * ViewUpdate. Search narrows the table to one booking number and locks the day and view until
 * Reset. Closing the window closes its dialogs and leaves the shared tables closed, unfiltered and
 * unordered.
 */
#include "guest/fTransportation.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "guest/GuestDialog.h"
#include "guest/fTransportation_Confirmation.h"
#include "guest/fTransportation_Destination.h"
#include "guest/fTransportation_Destination_New.h"
#include "guest/fTransportation_Details.h"
#include "guest/fTransportation_New.h"
#include "guest/fTransportation_Reports.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

using transport::View;

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Shows a UTF-8 text through the platform's dialog service, with no answer expected.
void message(const char* text) {
    services().dialogs->message(QString::fromUtf8(text));
}

// True only for a Yes answer; any other answer counts as a refusal.
bool yes(const char* question) {
    return services().dialogs->ask(QString::fromUtf8(question)) == Dialogs::Answer::Yes;
}

// Bookings grid columns as column name and header. Only the booking number passes two more
// arguments, which right-align it.
const QList<GridColumn> BookingColumns = {
    {QStringLiteral("ID"), QStringLiteral("Booking #"), -1, Qt::AlignRight | Qt::AlignVCenter},
    {QStringLiteral("ConfStatus"), QStringLiteral("Confirmation")},
    {QStringLiteral("DateRide"), QStringLiteral("Date")},
    {QStringLiteral("TimeRide"), QStringLiteral("Time")},
    {QStringLiteral("UserID"), QStringLiteral("ID")},
    {QStringLiteral("UserName"), QStringLiteral("Booked By")},
    {QStringLiteral("GuestName"), QStringLiteral("Guest Name")},
    {QStringLiteral("Room"), QStringLiteral("Room")},
    {QStringLiteral("ToCategory"), QStringLiteral("To")},
    {QStringLiteral("ToSubCategory"), QStringLiteral("Location")},
    {QStringLiteral("To"), QStringLiteral("Location Name")},
};
}  // namespace

// The custom hint clears the default title-bar hints, so only the title hint given here is
// requested.
Tf_Transportation::Tf_Transportation()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(s("f_Transportation"));
    setWindowTitle(s("Transportation Booking System"));
    // Closing deletes the window, and its destructor then deletes the four dialogs created below.
    setAttribute(Qt::WA_DeleteOnClose);

    MCalendar = named(new QDateEdit, "MCalendar");
    MCalendar->setDisplayFormat(s("MM/dd/yyyy"));
    MCalendar->setCalendarPopup(true);
    RGView = named(new QGroupBox, "RGView");
    views = new QButtonGroup(this);
    auto* viewLayout = new QHBoxLayout(RGView);
    const char* viewNames[] = {"View Scheduled", "View Canceled", "View Completed"};
    // Button ids 0 to 2 double as transport::View values in view() and setView(), so this order
    // must follow View's order.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(s(viewNames[i]));
        b->setObjectName(s("RBView%1").arg(i));
        views->addButton(b, i);
        viewLayout->addWidget(b);
    }
    // setChecked emits no idClicked, so choosing the default view here does not reread the list.
    views->button(int(View::Scheduled))->setChecked(true);
    EConfirmation = named(new QLineEdit, "EConfirmation");
    EConfirmation->setMaximumWidth(140);
    BtnSearch = named(new QPushButton(s("Search")), "BtnSearch");
    auto* top = new QHBoxLayout;
    top->addWidget(MCalendar);
    top->addWidget(RGView);
    top->addStretch();
    top->addWidget(new QLabel(s("Confirmation Number:")));
    top->addWidget(EConfirmation);
    top->addWidget(BtnSearch);

    DBGTransportation = named(new DbGrid, "DBGTransportation");

    BtnBookNew = named(new QPushButton(s("Book New")), "BtnBookNew");
    BtnModify = named(new QPushButton(s("Modify")), "BtnModify");
    BtnCancel = named(new QPushButton(s("Cancel")), "BtnCancel");
    BtnConfirmed = named(new QPushButton(s("Mark Confirmed")), "BtnConfirmed");
    BtnPending = named(new QPushButton(s("Mark Pending")), "BtnPending");
    BtnCompleted = named(new QPushButton(s("Mark Completed")), "BtnCompleted");
    BtnDetails = named(new QPushButton(s("View Details")), "BtnDetails");
    BtnPrint = named(new QPushButton(s("Print / Email Confirmation")), "BtnPrint");
    BtnReport = named(new QPushButton(s("Report")), "BtnReport");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnBookNew, BtnModify, BtnCancel, BtnConfirmed, BtnPending, BtnCompleted, BtnDetails,
                           BtnPrint, BtnReport}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        commands->addWidget(b);
    }
    // The stretch keeps Exit at the far right, apart from the booking commands.
    commands->addStretch();
    BtnExit->setMinimumHeight(30);
    commands->addWidget(BtnExit);

    // Panel 0 holds the label, and openTransportation copies the host's panels into the rest.
    // Panels 1 and 2 are then stamped on bookings as the user ID and name of whoever cancels,
    // completes or confirms.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(DBGTransportation, 1);
    root->addLayout(commands);
    root->addWidget(SBStatus);

    // The dialogs have no parent. This window owns them, closes them in closeEvent and deletes
    // them in its destructor.
    new_ = new Tf_Transportation_New();
    details_ = new Tf_Transportation_Details();
    confirmation_ = new Tf_Transportation_Confirmation();
    reports_ = new Tf_Transportation_Reports();
    // A saved booking rereads the list, so a new or changed booking shows at once.
    connect(new_, &Tf_Transportation_New::saved, this, [this] { runCommand([this] { ViewUpdate(); }); });

    // Only user actions reread the list: idClicked does not fire for programmatic setChecked, and
    // the search blocks dateChanged while it moves the calendar.
    connect(MCalendar, &QDateEdit::dateChanged, this, [this] { runCommand([this] { ViewUpdate(); }); });
    connect(views, &QButtonGroup::idClicked, this, [this] { runCommand([this] { ViewUpdate(); }); });
    connect(BtnSearch, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnSearchClick));
    connect(BtnBookNew, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnBookNewClick));
    connect(BtnModify, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnModifyClick));
    connect(BtnCancel, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnCancelClick));
    connect(BtnConfirmed, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnConfirmedClick));
    connect(BtnPending, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnPendingClick));
    connect(BtnCompleted, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnCompletedClick));
    connect(BtnDetails, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnDetailsClick));
    // Activating a row does the same as View Details.
    connect(DBGTransportation, &DbGrid::rowActivated, this, guestCommand(this, &Tf_Transportation::BtnDetailsClick));
    connect(BtnPrint, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnPrintClick));
    connect(BtnReport, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation::BtnReportClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1200, 640);
}

Tf_Transportation::~Tf_Transportation() {
    delete new_;
    delete details_;
    delete confirmation_;
    delete reports_;
}

// Rereads explicitly, because checking the button from code emits no idClicked.
void Tf_Transportation::setView(View v) {
    views->button(int(v))->setChecked(true);
    ViewUpdate();
}

// Reads the current day and view into the shared bookings table and shows it. Reset and a failed
// search call it to bring back the day's list after the one-booking filter.
void Tf_Transportation::ViewUpdate() {
    TableObject* t = DM->TTransportation;
    t->open();
    // The order and the day's filter as one change: the grid reads the day once.
    t->reselect([this, t] {
        t->setOrder({Order::number(s("ID"))});
        t->filterBy(transport::viewFilter(MCalendar->date(), view()));
    });
    // Binds the grid and its colouring only on the first call; later calls keep the bound model.
    if (!DBGTransportation->tableModel()) {
        DBGTransportation->setTable(t, BookingColumns);
        // The first colour is left invalid and the second is chosen from the row's Status text by
        // transport::bookingColour.
        DBGTransportation->setRowColours([](const GridRow& row) {
            return RowColours{QColor(), transport::bookingColour(row.text(s("Status")))};
        });
    }
    // The first row becomes current, so the commands act on it until the user picks another.
    t->first();
    DBGTransportation->followCursor();
}

// False without a data module, with the table closed or with no rows. Every command that reads the
// current row checks this first.
bool Tf_Transportation::hasBooking() const {
    TableObject* t = DM ? DM->TTransportation : nullptr;
    return t && t->active() && !t->isEmpty();
}

// With no booking this is empty, so comparisons with "COMPLETED" or "CANCELED" are false and the
// later hasBooking check decides.
QString Tf_Transportation::status() const {
    return hasBooking() ? DM->TTransportation->text(s("Status")) : QString();
}

// While a search result is shown, the day, view and number are locked and the button reads Reset.
// BtnSearchClick tells its two modes apart by that text.
void Tf_Transportation::setSearching(bool searching) {
    MCalendar->setEnabled(!searching);
    RGView->setEnabled(!searching);
    EConfirmation->setEnabled(!searching);
    BtnSearch->setText(searching ? s("Reset") : s("Search"));
}

void Tf_Transportation::BtnSearchClick() {
    if (BtnSearch->text() == u"Reset") {
        setSearching(false);
        EConfirmation->clear();
        ViewUpdate();
        return;
    }
    // A blank number changes nothing and puts focus back in the field.
    if (EConfirmation->text().trimmed().isEmpty()) {
        message("Please enter the CONFIRMATION NUMBER!");
        EConfirmation->setFocus();
        return;
    }
    TableObject* t = DM->TTransportation;
    // A number that is no booking number finds nothing, as an unknown one does.
    const auto number = transport::confirmationNumber(EConfirmation->text());
    bool found = false;
    // When the text yields no number, found stays false and the table is left as it was.
    if (number) {
        t->open();
        // An equality filter on ID, so the list holds at most the one booking.
        t->filterBy(Filter::eq(s("ID"), *number));
        t->first();
        found = !t->eof();
    }
    // On failure the day's list is restored before the field is cleared and the user told.
    if (!found) {
        ViewUpdate();
        EConfirmation->clear();
        message("No records returned!");
        return;
    }
    // The booking's day and view, shown without applying them: the list keeps the one booking.
    const QDate day = parseDateText(t->text(s("DateRide")));
    const auto v = transport::viewOf(t->text(s("Status")));
    {
        // Blocks dateChanged, which would run ViewUpdate and replace the one-booking filter with
        // the day's filter. An unparseable DateRide leaves the calendar unchanged.
        const QSignalBlocker block(MCalendar);
        if (day.isValid())
            MCalendar->setDate(day);
    }
    // No view is checked when viewOf does not recognise the Status. Checking from code does not
    // reread the list.
    if (v)
        views->button(int(*v))->setChecked(true);
    DBGTransportation->followCursor();
    setSearching(true);
}

void Tf_Transportation::BtnBookNewClick() {
    // Reads the hotel name from the first TSysConfig row on a cursor of its own. With no row, an
    // empty name is passed.
    TableObject config(s("QHotelName"), s("TSysConfig"), DM->HotelConnection);
    config.open();
    config.first();
    new_->startNew(services().clock->today(), config.eof() ? QString() : config.text(s("HotelName")));
    new_->showOver(this);
    new_->EGuestName->setFocus();
}

void Tf_Transportation::BtnModifyClick() {
    // The status checks come before hasBooking. Without a booking the status is empty, so the user
    // gets the "select a booking" message.
    const QString st = status();
    if (st == u"COMPLETED") {
        message("Cannot modify reservation with COMPLETED status!");
        return;
    }
    if (st == u"CANCELED") {
        message("Cannot modify reservation with CANCELED status!");
        return;
    }
    if (!hasBooking()) {
        message("Please select a booking to modify!");
        return;
    }
    new_->startEdit(*DM->TTransportation, services().clock->today());
    new_->showOver(this);
    new_->EGuestName->setFocus();
}

// Cancelling stamps the date, the time and the user from status panels 1 and 2. Every branch,
// refused or not, rereads the list.
void Tf_Transportation::BtnCancelClick() {
    if (!hasBooking()) {
        message("Please select a reservation to CANCEL!");
    } else if (status() == u"CANCELED") {
        message("This booking is already CANCELED!");
    } else if (yes("Would you like to CANCEL the selected reservation?")) {
        const QDateTime now = services().clock->now();
        TableObject* t = DM->TTransportation;
        t->edit();
        t->set(s("Status"), s("CANCELED"));
        t->set(s("DateCanceled"), dateText(now.date()));
        t->set(s("TimeCanceled"), timeText(now.time()));
        t->set(s("UseIDCanceled"), SBStatus->panel(1));
        t->set(s("UserNameCanceled"), SBStatus->panel(2));
        t->post();
    }
    ViewUpdate();
}

// Cancelled and completed bookings are refused. Any other status may be completed after
// confirmation.
void Tf_Transportation::BtnCompletedClick() {
    const QString st = status();
    if (!hasBooking()) {
        message("Please select a reservation to COMPLETE!");
    } else if (st == u"CANCELED") {
        message("This booking is currently CANCELED!!");
    } else if (st == u"COMPLETED") {
        message("This booking is already COMPLETED!!");
    } else if (yes("Would you like to mark the selected reservation as COMPLETED?")) {
        const QDateTime now = services().clock->now();
        TableObject* t = DM->TTransportation;
        t->edit();
        t->set(s("Status"), s("COMPLETED"));
        t->set(s("DateCompleted"), dateText(now.date()));
        t->set(s("TimeCompleted"), timeText(now.time()));
        t->set(s("UserIDCompleted"), SBStatus->panel(1));
        t->set(s("UserNameCompleted"), SBStatus->panel(2));
        t->post();
    }
    ViewUpdate();
}

void Tf_Transportation::BtnConfirmedClick() {
    if (!hasBooking()) {
        message("Select a booking to CONFIRM");
    } else if (DM->TTransportation->text(s("ConfStatus")) == u"CONFIRMED") {
        message("You must select a PENDING reservation to CONFIRM!");
    } else {
        const QDateTime now = services().clock->now();
        TableObject* t = DM->TTransportation;
        t->edit();
        t->set(s("ConfStatus"), s("CONFIRMED"));
        t->set(s("UserConfID"), SBStatus->panel(1));
        t->set(s("UserConfIDName"), SBStatus->panel(2));
        t->set(s("UserConfDate"), dateText(now.date()));
        t->set(s("UserConfTime"), timeText(now.time()));
        t->post();
    }
    ViewUpdate();
}

// The reverse of confirming: only a CONFIRMED row goes back to PENDING, and the four confirmation
// stamps are emptied.
void Tf_Transportation::BtnPendingClick() {
    if (!hasBooking()) {
        message("Select a booking to confirm");
    } else if (DM->TTransportation->text(s("ConfStatus")) != u"CONFIRMED") {
        message("You must select a CONFIRMED reservation!");
    } else {
        TableObject* t = DM->TTransportation;
        t->edit();
        t->set(s("ConfStatus"), s("PENDING"));
        for (const char* c : {"UserConfID", "UserConfIDName", "UserConfDate", "UserConfTime"}) t->set(s(c), QString());
        t->post();
    }
    ViewUpdate();
}

void Tf_Transportation::BtnDetailsClick() {
    if (!hasBooking()) {
        message("Please select an item from the list!");
        return;
    }
    // The details dialog is filled from the current row before it is shown.
    details_->showRow(*DM->TTransportation);
    details_->showOver(this);
}

void Tf_Transportation::BtnPrintClick() {
    if (!hasBooking()) {
        message("Please select an item from the list!");
        return;
    }
    // Passes the booking number and its ClaimedBy as read now. The confirmation dialog refuses to
    // send if another workstation has claimed the booking since.
    confirmation_->start(DM->TTransportation->integer(s("ID")), DM->TTransportation->text(s("ClaimedBy")));
    confirmation_->showOver(this);
}

void Tf_Transportation::BtnReportClick() {
    // Reports start from today's date.
    reports_->start(services().clock->today());
    reports_->showOver(this);
}

void Tf_Transportation::closeEvent(QCloseEvent* event) {
    // Innermost first: the destination editor, then its list, then the new-booking dialog that
    // owns the list, then the rest.
    QWidget* dialogs[] = {new_->destinations()->editor(), new_->destinations(), new_, details_, confirmation_, reports_};
    for (QWidget* d : dialogs) d->close();
    // The data module may already be gone, in which case the shared tables are left untouched.
    if (DM) {
        for (TableObject* t : {DM->TTransportation, DM->TTransportation_Company, DM->TTransportation_Payment,
                               DM->TTransportation_Airline, DM->TCellPhoneCarrier}) {
            t->close();
            t->setFiltered(false);
            t->setOrder({});
        }
    }
    QWidget::closeEvent(event);
}

// Returns null without a data module, or when the first load fails.
Tf_Transportation* openTransportation(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_Transportation();
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    {
        const QSignalBlocker block(window->MCalendar);
        window->MCalendar->setDate(services().clock->today());
    }
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    // The carrier table is opened here because the confirmation dialog later looks up text-message
    // gateways in it. If runCommand reports failure, close() deletes the window through
    // WA_DeleteOnClose.
    if (!runCommand([window] {
            DM->TCellPhoneCarrier->open();
            window->ViewUpdate();
        })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
