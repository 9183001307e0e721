/*
 * Edits one transportation booking, new or existing, in a three-column form and writes it to
 * DM->TTransportation. startNew and startEdit each first run readLists, which rebuilds the
 * company, payment and airline lists and companies_, and then reset or load every field. The
 * destination is picked in a separate Tf_Transportation_Destination dialog whose chosen signal
 * fills the read-only destination fields, and the three amount fields recompute the total label as
 * they change. Save runs only after BtnSaveClick's checks pass, through runCommand; bookingId_ and
 * loadedTotal_ carry the loaded row's ID and total from startEdit to Save.
 */
#include "guest/fTransportation_New.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "guest/Transportation.h"
#include "guest/fTransportation_Destination.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Hours and minutes in two digits, counts as plain numbers.
QComboBox* numbers(const char* name, int from, int to, bool blank) {
    // With blank set, the list opens with an empty item and numbers are zero-padded to two digits,
    // so 1..12 gives 01..12 and minutes 00..59; without it, counts read 1..10 unpadded and index 0
    // is the first number.
    auto* c = named(new QComboBox, name);
    if (blank)
        c->addItem(QString());
    for (int i = from; i <= to; ++i) c->addItem(blank ? QString::number(i).rightJustified(2, u'0') : QString::number(i));
    return c;
}

QComboBox* halves(const char* name, bool blank) {
    // An optional empty item, then AM and PM; the empty item lets timeOf tell an unset time from a
    // chosen one.
    auto* c = named(new QComboBox, name);
    if (blank)
        c->addItem(QString());
    c->addItems({s("AM"), s("PM")});
    return c;
}

// Chooses a stored text; one the list does not offer is added, so a booking is saved as it was loaded.
void choose(QComboBox* box, const QString& text) {
    // Exact text match: a stored passenger count of 12 is not among 1..10, so it is appended and
    // chosen, and an empty text selects the blank first item of lists that have one.
    int i = box->findText(text);
    if (i < 0) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

QString timeOf(QComboBox* hour, QComboBox* minute, QComboBox* half) {
    // Any unset part gives an empty time, which BtnSaveClick rejects for the ride and Save stores
    // as is for the flight; otherwise hour 07, minute 30 and PM give 07:30 PM.
    if (hour->currentText().isEmpty() || minute->currentText().isEmpty() || half->currentText().isEmpty())
        return QString();
    return hour->currentText() + u':' + minute->currentText() + u' ' + half->currentText();
}

void setTime(QComboBox* hour, QComboBox* minute, QComboBox* half, const QString& time) {
    // The stored time is split by transport::timeParts, and each part is selected through choose,
    // so a part the lists lack is appended instead of lost.
    const transport::TimeParts p = transport::timeParts(time);
    choose(hour, p.hour);
    choose(minute, p.minute);
    choose(half, p.half);
}
}  // namespace

Tf_Transportation_New::Tf_Transportation_New() {
    setObjectName(s("f_Transportation_New"));
    setWindowTitle(s("Transportation Booking - NEW"));

    EGuestName = named(new QLineEdit, "EGuestName");
    ERoom = named(new QLineEdit, "ERoom");
    CBPassengers = numbers("CBPassengers", 1, 10, false);
    CBBags = numbers("CBBags", 1, 10, false);
    EGuestPhone = named(new QLineEdit, "EGuestPhone");
    EGuestEmail = named(new QLineEdit, "EGuestEmail");
    auto* guestBox = new QGroupBox(s("Guest Information: "));
    auto* guest = new QFormLayout(guestBox);
    guest->addRow(s("Guest Name:"), EGuestName);
    guest->addRow(s("Room #:"), ERoom);
    auto* counts = new QHBoxLayout;
    counts->addWidget(CBPassengers);
    counts->addWidget(new QLabel(s("Bags:")));
    counts->addWidget(CBBags);
    counts->addStretch();
    guest->addRow(s("Guest#:"), counts);
    guest->addRow(s("Cell Phone"), EGuestPhone);
    guest->addRow(s("E-mail:"), EGuestEmail);

    CalDate = named(new QCalendarWidget, "CalDate");
    CalDate->setMaximumHeight(190);
    CBHour = numbers("CBHour", 1, 12, true);
    CBMinute = numbers("CBMinute", 0, 59, true);
    CBAmPm = halves("CBAmPm", true);
    auto* when = new QFormLayout;
    when->addRow(s("Date:"), CalDate);
    auto* time = new QHBoxLayout;
    time->addWidget(CBHour);
    time->addWidget(CBMinute);
    time->addWidget(CBAmPm);
    time->addStretch();
    when->addRow(s("Time:"), time);

    EFrom = named(new QLineEdit, "EFrom");
    ETo = named(new QLineEdit, "ETo");
    BtnSearchTo = named(new QPushButton(s("Search")), "BtnSearchTo");
    ECategory = named(new QLineEdit, "ECategory");
    ESubCategory = named(new QLineEdit, "ESubCategory");
    EStreet = named(new QLineEdit, "EStreet");
    ECity = named(new QLineEdit, "ECity");
    EState = named(new QLineEdit, "EState");
    EZip = named(new QLineEdit, "EZip");
    EToPhone = named(new QLineEdit, "EToPhone");
    EToFax = named(new QLineEdit, "EToFax");
    EToEmail = named(new QLineEdit, "EToEmail");
    EToWebsite = named(new QLineEdit, "EToWebsite");
    // The destination comes from the picker, so what is stored is a known place.
    for (QLineEdit* e : {ETo, ECategory, ESubCategory, EStreet, ECity, EState, EZip, EToPhone, EToFax, EToEmail,
                         EToWebsite})
        e->setReadOnly(true);
    auto* routeBox = new QGroupBox;
    auto* route = new QFormLayout(routeBox);
    route->addRow(s("From: "), EFrom);
    auto* to = new QHBoxLayout;
    to->addWidget(ETo);
    to->addWidget(BtnSearchTo);
    route->addRow(s("To:"), to);
    route->addRow(s("Location Category:"), ECategory);
    route->addRow(s("Location Sub-Category:"), ESubCategory);
    route->addRow(s("Location Name:"), new QLabel);
    auto* address = new QGridLayout;
    address->addWidget(EStreet, 0, 0, 1, 3);
    address->addWidget(ECity, 1, 0);
    address->addWidget(EState, 1, 1);
    address->addWidget(EZip, 1, 2);
    route->addRow(s("Address:"), address);
    route->addRow(s("Telephone:"), EToPhone);
    route->addRow(s("Fax:"), EToFax);
    route->addRow(s("E-mail:"), EToEmail);
    route->addRow(s("Website:"), EToWebsite);
    // The location's name is the "To:" field itself.
    route->removeRow(4);

    CBCompany = named(new QComboBox, "CBCompany");
    LCompanyTel = named(new QLabel, "LCompanyTel");
    ECar = named(new QLineEdit, "ECar");
    CBPayment = named(new QComboBox, "CBPayment");
    auto* companyBox = new QGroupBox;
    auto* company = new QFormLayout(companyBox);
    company->addRow(s("Company:"), CBCompany);
    company->addRow(s("Tel: "), LCompanyTel);
    company->addRow(s("Vehicle:"), ECar);
    company->addRow(s("Payment:"), CBPayment);

    CBAirline = named(new QComboBox, "CBAirline");
    EAirlinePhone = named(new QLineEdit, "EAirlinePhone");
    // Bookings keep no airline telephone.
    EAirlinePhone->setEnabled(false);
    EFlightNumber = named(new QLineEdit, "EFlightNumber");
    CBFlightHour = numbers("CBFlightHour", 1, 12, true);
    CBFlightMinute = numbers("CBFlightMinute", 0, 59, true);
    CBFlightAmPm = halves("CBFlightAmPm", true);
    auto* flightBox = new QGroupBox(s("Flight Information:"));
    auto* flight = new QFormLayout(flightBox);
    flight->addRow(s("Airline:"), CBAirline);
    flight->addRow(s("Airline Telephone Number:"), EAirlinePhone);
    flight->addRow(s("Flight Number:"), EFlightNumber);
    auto* flightTime = new QHBoxLayout;
    flightTime->addWidget(CBFlightHour);
    flightTime->addWidget(CBFlightMinute);
    flightTime->addWidget(CBFlightAmPm);
    flightTime->addStretch();
    flight->addRow(s("Flight Time:"), flightTime);

    MComments = named(new QPlainTextEdit, "MComments");
    MComments->setTabChangesFocus(true);
    // Three text lines plus 12 pixels of margin.
    MComments->setFixedHeight(MComments->fontMetrics().lineSpacing() * 3 + 12);

    EAdditionalBags = named(new QLineEdit, "EAdditionalBags");
    EAdditionalPassenger = named(new QLineEdit, "EAdditionalPassenger");
    EPrice = named(new QLineEdit, "EPrice");
    EDistance = named(new QLineEdit, "EDistance");
    ETravelTime = named(new QLineEdit, "ETravelTime");
    // Bookings keep neither distance nor travel time.
    EDistance->setEnabled(false);
    ETravelTime->setEnabled(false);
    LTotal = named(new QLabel(s("Total: US$ 0.00")), "LTotal");
    auto* summaryBox = new QGroupBox(s("Summary: "));
    auto* summary = new QFormLayout(summaryBox);
    summary->addRow(s("Additional Bags:"), EAdditionalBags);
    summary->addRow(s("Additional Passenger:"), EAdditionalPassenger);
    summary->addRow(s("Price:"), EPrice);
    summary->addRow(s("Distance:"), EDistance);
    summary->addRow(s("Travel Time:"), ETravelTime);
    summary->addRow(LTotal);

    BtnSave = named(new QPushButton(s("Save")), "BtnSave");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);

    auto* left = new QVBoxLayout;
    left->addWidget(guestBox);
    left->addLayout(when);
    left->addWidget(new QLabel(s("Internal Comments:")));
    left->addWidget(MComments);
    auto* middle = new QVBoxLayout;
    middle->addWidget(routeBox);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(companyBox);
    right->addWidget(flightBox);
    right->addWidget(summaryBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    columns->addLayout(right, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns);
    root->addLayout(buttons);

    // Created without a parent, so the destructor deletes it; its chosen signal fills the
    // destination fields through takeDestination.
    destination_ = new Tf_Transportation_Destination();
    connect(destination_, &Tf_Transportation_Destination::chosen, this, &Tf_Transportation_New::takeDestination);
    connect(BtnSave, &QPushButton::clicked, this, &Tf_Transportation_New::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnSearchTo, &QPushButton::clicked, this, guestCommand(this, &Tf_Transportation_New::BtnSearchToClick));
    connect(CBCompany, &QComboBox::currentIndexChanged, this, &Tf_Transportation_New::CBCompanyChange);
    // Each change to an amount recomputes the total label at once.
    for (QLineEdit* e : {EAdditionalBags, EAdditionalPassenger, EPrice})
        connect(e, &QLineEdit::textChanged, this, &Tf_Transportation_New::showTotal);
    resize(1180, 640);
}

Tf_Transportation_New::~Tf_Transportation_New() {
    delete destination_;
}

void Tf_Transportation_New::readLists() {
    // companies_ and the combo are rebuilt together; each list starts with an empty item, so index
    // 0 means nothing chosen.
    companies_.clear();
    CBCompany->clear();
    CBCompany->addItem(QString());
    TableObject* c = DM->TTransportation_Company;
    c->open();
    // The filter is cleared so every company is offered; with ascending order and duplicates
    // skipped, the first row of a repeated name supplies its telephone and email.
    c->setFiltered(false);
    c->setOrder({Order::asc(s("Company"))});
    for (c->first(); !c->eof(); c->next()) {
        const QString name = c->text(s("Company"));
        if (name.isEmpty() || companies_.contains(name))
            continue;
        companies_.insert(name, {c->text(s("Telephone")), c->text(s("email"))});
        CBCompany->addItem(name);
    }
    CBPayment->clear();
    CBPayment->addItem(QString());
    TableObject* p = DM->TTransportation_Payment;
    p->open();
    // Only methods for All or Transportation, in numeric ID order, each text once; the filter
    // stays set on the table after this.
    p->filterBy(Filter::in(s("Module"), {s("All"), s("Transportation")}));
    p->setOrder({Order::number(s("ID"))});
    for (p->first(); !p->eof(); p->next())
        if (CBPayment->findText(p->text(s("MOP"))) < 0)
            CBPayment->addItem(p->text(s("MOP")));
    airlines_.clear();
    CBAirline->clear();
    CBAirline->addItem(QString());
    TableObject* a = DM->TTransportation_Airline;
    a->open();
    a->setOrder({Order::asc(s("AirlineName"))});
    // airlines_ keeps the names in list order for splitFlight in startEdit.
    for (a->first(); !a->eof(); a->next())
        if (!a->text(s("AirlineName")).isEmpty() && !airlines_.contains(a->text(s("AirlineName")))) {
            airlines_ << a->text(s("AirlineName"));
            CBAirline->addItem(airlines_.last());
        }
}

void Tf_Transportation_New::startNew(const QDate& today, const QString& hotelName) {
    // readLists comes first because it clears and refills the combos and companies_ that the
    // following steps reset or select in.
    readLists();
    bookingId_ = 0;
    setWindowTitle(s("Transportation Booking - NEW"));
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    MComments->clear();
    // Index 0 is the blank item in the time, company, payment and airline lists, but the number 1
    // in the passenger and bag lists.
    for (QComboBox* c : findChildren<QComboBox*>()) c->setCurrentIndex(0);
    // Today is the earliest date a new booking can pick.
    CalDate->setMinimumDate(today);
    CalDate->setSelectedDate(today);
    EFrom->setText(hotelName);
    LCompanyTel->clear();
    showTotal();
    EGuestName->setFocus();
}

void Tf_Transportation_New::startEdit(const TableObject& b, const QDate& today) {
    // The lists are refilled before choose runs, so a stored value missing from them is appended
    // to the fresh list.
    readLists();
    bookingId_ = b.integer(s("ID"));
    setWindowTitle(s("Transportation Booking - EDIT"));
    auto t = [&b](const char* column) { return b.text(s(column)); };
    EGuestName->setText(t("GuestName"));
    ERoom->setText(t("Room"));
    choose(CBPassengers, t("Passengers"));
    choose(CBBags, t("Luggage"));
    EGuestPhone->setText(t("GuestPhone"));
    EGuestEmail->setText(t("GuestEmail"));
    // A booking of a day gone by keeps its day.
    const QDate ride = parseDateText(t("DateRide"));
    // A ride three days before today lowers the minimum to that day; an unreadable date falls back
    // to today for both the minimum and the selection.
    CalDate->setMinimumDate(ride.isValid() && ride < today ? ride : today);
    CalDate->setSelectedDate(ride.isValid() ? ride : today);
    setTime(CBHour, CBMinute, CBAmPm, t("TimeRide"));
    EFrom->setText(t("From"));
    ETo->setText(t("To"));
    EStreet->setText(t("ToStreet"));
    ECity->setText(t("ToCity"));
    EState->setText(t("ToState"));
    EZip->setText(t("ToZip"));
    EToPhone->setText(t("ToPhone"));
    // Save writes no fax column, so the field starts empty; takeDestination fills it only for
    // display.
    EToFax->clear();
    EToWebsite->setText(t("ToWebsite"));
    EToEmail->setText(t("ToEmail"));
    ECategory->setText(t("ToCategory"));
    ESubCategory->setText(t("ToSubCategory"));
    // The company as booked, with the telephone and address it was booked with.
    const QString company = t("Company");
    // This overrides the entry readLists made, so Save writes back the booked telephone and email
    // unless another company is chosen.
    if (!company.isEmpty())
        companies_.insert(company, {t("CompanyPhone"), t("CompanyEmail")});
    choose(CBCompany, company);
    LCompanyTel->setText(t("CompanyPhone"));
    ECar->setText(t("Car"));
    choose(CBPayment, t("Payment"));
    // Split with the airline names from readLists; Save joins them again with
    // transport::flightText.
    const auto [airline, number] = transport::splitFlight(t("FlightNumber"), airlines_);
    choose(CBAirline, airline);
    EFlightNumber->setText(number);
    EAirlinePhone->clear();
    setTime(CBFlightHour, CBFlightMinute, CBFlightAmPm, t("FlightTime"));
    MComments->setPlainText(t("Comments"));
    EAdditionalBags->clear();
    EAdditionalPassenger->clear();
    EDistance->clear();
    ETravelTime->clear();
    // Remembered so priceUntouched can tell whether the price was left as loaded; the extra
    // amounts are not stored and start empty.
    loadedTotal_ = t("Total");
    EPrice->setText(loadedTotal_);
    showTotal();
    EGuestName->setFocus();
}

// A price left as loaded keeps the stored text, whatever its form.
bool Tf_Transportation_New::priceUntouched() const {
    // Holds only while editing, with the price text exactly as loaded and both extra amounts
    // empty; BtnSaveClick then skips the amount check and Save writes loadedTotal_ verbatim.
    return !adding() && EPrice->text() == loadedTotal_ && EAdditionalBags->text().isEmpty() &&
           EAdditionalPassenger->text().isEmpty();
}

void Tf_Transportation_New::CBCompanyChange() {
    // A blank or unknown name finds no entry, and QHash::value returns an empty pair, so the
    // telephone label is cleared.
    LCompanyTel->setText(companies_.value(CBCompany->currentText()).first);
}

void Tf_Transportation_New::showTotal() {
    const auto bags = transport::summaryAmount(EAdditionalBags->text());
    const auto pax = transport::summaryAmount(EAdditionalPassenger->text());
    const auto price = transport::summaryAmount(EPrice->text());
    // Any amount that summaryAmount cannot read shows a total of zero instead of a partial sum.
    if (!bags || !pax || !price) {
        LTotal->setText(s("Total: US$ 0.00"));
        return;
    }
    // Bags plus passengers are added first, then the price; plus can also fail, and a failed sum
    // shows zero too.
    const auto sum = bags->plus(*pax);
    const auto total = sum ? sum->plus(*price) : std::nullopt;
    LTotal->setText(s("Total: US$ ") + (total ? total->twoDecimals() : s("0.00")));
}

void Tf_Transportation_New::BtnSearchToClick() {
    // start reads the categories afresh before the picker is shown.
    destination_->start();
    destination_->showOver(this);
}

void Tf_Transportation_New::takeDestination(const TableObject& l) {
    auto t = [&l](const char* column) { return l.text(s(column)); };
    // Location columns map onto booking fields: the destination name becomes To, and the address
    // and contact columns fill the read-only fields.
    ETo->setText(t("DestinationName"));
    ECategory->setText(t("Category"));
    ESubCategory->setText(t("SubCategory"));
    EStreet->setText(t("AddressStreet"));
    ECity->setText(t("AddressCity"));
    EState->setText(t("AddressState"));
    EZip->setText(t("AddressZip"));
    EToPhone->setText(t("DestinationPhone"));
    EToFax->setText(t("DestinationFax"));
    EToEmail->setText(t("DestinationEmail"));
    EToWebsite->setText(t("DestinationWebsite"));
}

void Tf_Transportation_New::BtnSaveClick() {
    auto refuse = [](const char* text, QWidget* focus) {
        services().dialogs->message(s(text), Dialogs::Icon::Warning);
        focus->setFocus();
    };
    // Checks run in order, and the first failure shows a warning, focuses the widget to correct
    // and returns without saving.
    if (EGuestName->text().trimmed().isEmpty())
        return refuse("Please enter the GUEST NAME!", EGuestName);
    if (!CalDate->selectedDate().isValid())
        return refuse("Please select the DATE of the ride!", CalDate);
    if (timeOf(CBHour, CBMinute, CBAmPm).isEmpty())
        return refuse("Please select the TIME of the ride!", CBHour);
    if (ETo->text().trimmed().isEmpty())
        return refuse("Please select a DESTINATION!", BtnSearchTo);
    // Each amount must parse unless the price is untouched, so an edited booking whose stored
    // total summaryAmount rejects can still be saved unchanged.
    for (QLineEdit* e : {EAdditionalBags, EAdditionalPassenger, EPrice})
        if (!transport::summaryAmount(e->text()) && !priceUntouched())
            return refuse("Please enter the amount in US$ with at most two decimals!", e);
    if (runCommand([this] { Save(); })) {
        // The dialog closes before saved is emitted, and only when runCommand reports success.
        close();
        Q_EMIT saved();
    }
}

void Tf_Transportation_New::Save() {
    TableObject* b = DM->TTransportation;
    const QDateTime now = services().clock->now();
    // A new row gets its status stamps, the booking time from the services clock, and the user ID
    // and name from status panels 1 and 2.
    if (adding()) {
        b->insert();
        b->set(s("Status"), s("CONFIRMED"));
        b->set(s("ConfStatus"), s("PENDING"));
        b->set(s("DateBooked"), dateText(now.date()));
        b->set(s("TimeBooked"), timeText(now.time()));
        b->set(s("UserID"), statusPanel(1));
        b->set(s("UserName"), statusPanel(2));
    } else {
        // The booking chosen when the dialog opened, wherever the list stands now.
        if (!b->locate(s("ID"), bookingId_)) {
            b->filterBy(Filter::eq(s("ID"), bookingId_));
            b->first();
            if (b->eof())
                throw DbError(s("The booking is no longer in the list."));
        }
        b->edit();
    }
    b->set(s("GuestName"), EGuestName->text());
    b->set(s("Room"), ERoom->text());
    b->set(s("Passengers"), CBPassengers->currentText());
    b->set(s("Luggage"), CBBags->currentText());
    b->set(s("GuestPhone"), EGuestPhone->text());
    b->set(s("GuestEmail"), EGuestEmail->text());
    b->set(s("DateRide"), dateText(CalDate->selectedDate()));
    b->set(s("TimeRide"), timeOf(CBHour, CBMinute, CBAmPm));
    b->set(s("From"), EFrom->text());
    b->set(s("To"), ETo->text());
    b->set(s("ToStreet"), EStreet->text());
    b->set(s("ToCity"), ECity->text());
    b->set(s("ToState"), EState->text());
    b->set(s("ToZip"), EZip->text());
    b->set(s("ToPhone"), EToPhone->text());
    b->set(s("ToEmail"), EToEmail->text());
    b->set(s("ToWebsite"), EToWebsite->text());
    b->set(s("ToCategory"), ECategory->text());
    b->set(s("ToSubCategory"), ESubCategory->text());
    // Telephone and email come from companies_, so an edited booking keeps the values it was
    // booked with while the company is unchanged.
    const QString company = CBCompany->currentText();
    b->set(s("Company"), company);
    b->set(s("CompanyPhone"), companies_.value(company).first);
    b->set(s("CompanyEmail"), companies_.value(company).second);
    b->set(s("Car"), ECar->text());
    b->set(s("Payment"), CBPayment->currentText());
    b->set(s("FlightNumber"), transport::flightText(CBAirline->currentText(), EFlightNumber->text().trimmed()));
    b->set(s("FlightTime"), timeOf(CBFlightHour, CBFlightMinute, CBFlightAmPm));
    if (priceUntouched()) {
        b->set(s("Total"), loadedTotal_);
    } else {
        // These dereferences rely on BtnSaveClick having checked that all three amounts parse
        // whenever the price is not untouched.
        const Money total = *transport::summaryAmount(EPrice->text()) +
                            *transport::summaryAmount(EAdditionalBags->text()) +
                            *transport::summaryAmount(EAdditionalPassenger->text());
        b->set(s("Total"), total.twoDecimals());
    }
    b->set(s("Comments"), MComments->toPlainText());
    b->post();
}

}  // namespace tavolin
