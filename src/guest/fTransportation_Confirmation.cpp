/*
 * Implements the confirmation dialog. start stores the booking number and the ClaimedBy value the
 * list showed, and clears every choice. Submit rereads that booking on a cursor of its own and
 * points booking_ at it for the helpers, but only for the length of the call. Sending is guarded
 * by a RowClaim on the booking, so a confirmation sent from another workstation since start is not
 * sent twice. Failures of single messages are gathered and reported together once every step has
 * run.
 */
#include "guest/fTransportation_Confirmation.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "forms/FormText.h"
#include "forms/OutsideCall.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "guest/Transportation.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// The first row of a table that matches, read on a cursor of its own.
QString lookUp(Connection* connection, const char* table, const Filter& where, const char* column) {
    // The table name serves as both cursor name and table. The filter is set before the cursor
    // opens.
    TableObject t(s(table), s(table), connection);
    t.filterBy(where);
    t.open();
    t.first();
    // No matching row gives an empty string rather than an error.
    return t.eof() ? QString() : t.text(s(column));
}
}  // namespace

Tf_Transportation_Confirmation::Tf_Transportation_Confirmation() {
    setObjectName(s("f_Transportation_Confirmation"));
    setWindowTitle(s("Booking Confirmation"));
    LConfirmation = named(new QLabel, "LConfirmation");
    LConfirmation->setStyleSheet(s("font-weight: 600;"));
    CBEmailGuest = named(new QCheckBox(s("E-mail confirmation to guest")), "CBEmailGuest");
    CBEmailCompany = named(new QCheckBox(s("Email Conf. to Transportation Company")), "CBEmailCompany");
    CBTextCompany =
        named(new QCheckBox(s("Send Conf. to Transportation Company Via Text Message")), "CBTextCompany");
    CBPrintConfirmation = named(new QCheckBox(s("Print Confirmation")), "CBPrintConfirmation");
    CBPrintCarSign = named(new QCheckBox(s("Print Car Sign")), "CBPrintCarSign");
    BtnSubmit = named(new QPushButton(s("Submit")), "BtnSubmit");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(s("Confirmation Number: ")));
    number->addWidget(LConfirmation);
    number->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSubmit);
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(number);
    for (QCheckBox* c : {CBEmailGuest, CBEmailCompany, CBTextCompany, CBPrintConfirmation, CBPrintCarSign})
        root->addWidget(c);
    root->addLayout(buttons);
    connect(BtnSubmit, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Transportation_Confirmation::BtnSubmitClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
    resize(420, 260);
}

// The number is kept rather than a row, so Submit reads the booking as stored when it runs.
void Tf_Transportation_Confirmation::start(qint64 bookingId, const QString& latestClaim) {
    bookingId_ = bookingId;
    claimSeen_ = latestClaim;
    LConfirmation->setText(QString::number(bookingId));
    for (QCheckBox* c : {CBEmailGuest, CBEmailCompany, CBTextCompany, CBPrintConfirmation, CBPrintCarSign})
        c->setChecked(false);
}

void Tf_Transportation_Confirmation::BtnSubmitClick() {
    const bool any = CBEmailGuest->isChecked() || CBEmailCompany->isChecked() || CBTextCompany->isChecked() ||
                     CBPrintConfirmation->isChecked() || CBPrintCarSign->isChecked();
    if (!any) {
        services().dialogs->message(s("Please select what to send or print!"));
        return;
    }
    // The booking as stored now, on a cursor of its own.
    TableObject booking(s("QBooking"), s("TTransportation"), DM->HotelConnection);
    booking.filterBy(Filter::eq(s("ID"), bookingId_));
    booking.open();
    booking.first();
    // A booking deleted since start stops Submit with a DbError before anything is sent or
    // printed.
    if (booking.eof())
        throw DbError(s("The booking is no longer in the list."));
    booking_ = &booking;
    // booking_ points at a local cursor. The guard resets it on every exit, throws included, so it
    // never outlives the cursor.
    const auto forget = qScopeGuard([this] { booking_ = nullptr; });
    // The hotel name comes from the first TSysConfig row, and is empty when there is none.
    hotelName_ = lookUp(DM->HotelConnection, "TSysConfig", Filter(), "HotelName");
    const QString subject = transport::confirmationSubject(*booking_, hotelName_);
    QStringList done, problems;
    // Messages go out once: the booking is claimed first, from the claim it had when this dialog opened.
    std::optional<RowClaim> claim;
    // Only sending needs the claim. When only printing is chosen, no claim is taken.
    if (CBEmailGuest->isChecked() || CBEmailCompany->isChecked() || CBTextCompany->isChecked()) {
        claim.emplace(*DM->HotelConnection, s("TTransportation"), bookingId_);
        // A failed take returns before printing as well, so none of the chosen steps runs.
        if (!claim->take(services().workstation->computerName(), services().clock->now(), {}, claimSeen_)) {
            services().dialogs->message(
                s("Nothing was sent: a confirmation of this booking was sent from another workstation after this "
                  "window opened, or is being sent now. Open Print / Email Confirmation again to send it once "
                  "more."),
                Dialogs::Icon::Warning);
            return;
        }
    }
    if (CBEmailGuest->isChecked())
        send(s("The confirmation to the guest"), booking_->text(s("GuestEmail")), subject,
             transport::guestConfirmation(*booking_, hotelName_), done, problems);
    if (CBEmailCompany->isChecked())
        send(s("The confirmation to the transportation company"), booking_->text(s("CompanyEmail")), subject,
             transport::companyConfirmation(*booking_, hotelName_), done, problems);
    if (CBTextCompany->isChecked()) {
        // textAddress records its own problem when there is no address, so only a non-empty
        // address is sent to.
        const QString address = textAddress(problems);
        if (!address.isEmpty())
            send(s("The text message to the transportation company"), address, QString(),
                 {transport::textConfirmation(*booking_)}, done, problems);
    }
    if (claim) {
        // Something went: this dialog may send again, other dialogs opened before may not.
        if (done.isEmpty())
            claim->release();
        else if (claim->finish())
            claimSeen_ = claim->token();
    }
    if (CBPrintConfirmation->isChecked())
        print(s("TransportationConfirmation.fr3"));
    if (CBPrintCarSign->isChecked())
        print(s("TransportationCarSign.fr3"));
    // Any problem suppresses the success list, so a partial success shows only the warning.
    if (!problems.isEmpty())
        services().dialogs->message(problems.join(u'\n'), Dialogs::Icon::Warning);
    else if (!done.isEmpty())
        services().dialogs->message(done.join(u'\n'));
}

// A blank recipient is recorded as a problem without any sending. Only MailError is caught; any
// other exception leaves Submit.
void Tf_Transportation_Confirmation::send(const QString& what, const QString& recipient, const QString& subject,
                                          const QStringList& body, QStringList& done, QStringList& problems) {
    if (recipient.trimmed().isEmpty()) {
        problems << what + s(" was not sent: the booking has no address for it.");
        return;
    }
    // The mail account comes from transport::transportationMail, given status panel 1. The
    // recipient is trimmed both for sending and in the report.
    OutgoingMail mail = transport::transportationMail(*DM, statusPanel(1));
    mail.message.recipients = {recipient.trimmed()};
    mail.message.subject = subject;
    mail.message.body = body;
    try {
        outside::sendMail(this, mail.account, mail.message);
        done << what + s(" was sent to ") + recipient.trimmed() + u'.';
    } catch (const MailError& e) {
        problems << what + s(" was not sent: ") + e.text();
    }
}

// The phone is the company's TxtMsgPhone when that is set, and otherwise the booking's
// CompanyPhone. The gateway domain is the carrier's Email for the company's TxtMsgPhoneProvider.
// An unknown company or a blank provider gives an empty domain, and an empty address adds a
// problem.
QString Tf_Transportation_Confirmation::textAddress(QStringList& problems) {
    const QString company = booking_->text(s("Company"));
    TableObject c(s("QCompany"), s("TTransportation_Company"), DM->HotelConnection);
    c.filterBy(Filter::eq(s("Company"), company));
    c.open();
    c.first();
    const QString phone = !c.eof() && !c.text(s("TxtMsgPhone")).trimmed().isEmpty() ? c.text(s("TxtMsgPhone"))
                                                                                    : booking_->text(s("CompanyPhone"));
    const QString provider = c.eof() ? QString() : c.text(s("TxtMsgPhoneProvider")).trimmed();
    const QString domain = provider.isEmpty() ? QString()
                                              : lookUp(DM->TCellPhoneCarrier->connection(), "TCellPhoneCarrier",
                                                       Filter::eq(s("CarrierName"), provider), "Email");
    const QString address = transport::textMessageAddress(phone, domain);
    if (address.isEmpty())
        problems << s("The text message to the transportation company was not sent: the company has no text "
                      "message telephone with a known carrier.");
    return address;
}

// The booking cursor is registered as the report's dataset only around the preview. The engine is
// destroyed when the function returns.
void Tf_Transportation_Confirmation::print(const QString& report) {
    std::unique_ptr<ReportEngine> engine = services().reports();
    engine->addDataset(s("Booking"), booking_);
    engine->setValue(s("HotelName"), hotelName_);
    engine->loadFromFile(report);
    engine->showPreview();
    engine->removeDataset(s("Booking"));
}

}  // namespace tavolin
