/*
 * Helpers for the transportation bookings. They map the list's views to Status texts and row
 * colours, check typed confirmation numbers, amounts and times, and join or split the flight text.
 * They also pick the account that transportation mail is sent from, using configuration values
 * read from the hotel connection, and compose confirmation texts from a booking table's current
 * row. Configuration values come from firstValue, which reads the first row of a table through its
 * own TableObject. The guest and company confirmations share their ride details through rideLines.
 */
#include "guest/Transportation.h"

#include <QRegularExpression>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"

namespace tavolin::transport {

namespace {
using tavolin::forms::s;

// One row of a lookup table, read on its own cursor so no window's selection moves.
QString firstValue(Connection* connection, const char* table, const char* column, const Filter& where = {}) {
    // A new TableObject on the given connection. The filter is set and switched on only when where
    // selects less than all rows.
    TableObject t(s(table), s(table), connection);
    if (!where.isAll())
        t.setFilter(where);
    t.setFiltered(!where.isAll());
    t.open();
    t.first();
    // An empty table gives an empty text rather than a failure.
    return t.eof() ? QString() : t.text(s(column));
}
}  // namespace

QString statusOf(View view) {
    switch (view) {
    case View::Canceled:
        return s("CANCELED");
    case View::Completed:
        return s("COMPLETED");
    case View::Scheduled:
        break;
    }
    // Scheduled bookings carry "CONFIRMED". This return also covers any value outside the three
    // views.
    return s("CONFIRMED");
}

std::optional<View> viewOf(const QString& status) {
    // Tries each view through statusOf, so the two mappings cannot drift apart. The comparison is
    // case-sensitive: "CONFIRMED" gives Scheduled, while "confirmed" gives none.
    for (View v : {View::Scheduled, View::Canceled, View::Completed})
        if (statusOf(v) == status)
            return v;
    return std::nullopt;
}

Filter viewFilter(const QDate& day, View view) {
    return Filter::eq(s("DateRide"), dateText(day)) && Filter::eq(s("Status"), statusOf(view));
}

// Exact texts only. QColor() is an invalid colour.
QColor bookingColour(const QString& status) {
    if (status == u"CANCELED")
        return QColor(255, 0, 0);
    if (status == u"COMPLETED")
        return QColor(0, 128, 0);
    return QColor();
}

std::optional<qint64> confirmationNumber(const QString& text) {
    // One to eighteen digits, with no sign, blank or separator. Eighteen digits always fit in a
    // qint64.
    static const QRegularExpression digits(s("^[0-9]{1,18}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const auto n = parseInteger(t);
    // All-zero texts such as "000" pass the pattern but are refused here.
    if (!n || *n <= 0)
        return std::nullopt;
    return n;
}

std::optional<Money> summaryAmount(const QString& text) {
    const QString t = text.trimmed();
    // An empty field counts as a zero amount, not a refusal.
    if (t.isEmpty())
        return Money();
    const auto m = Money::parse(t);
    if (!m || *m < Money())
        return std::nullopt;
    // Cents at most.
    if (m->units() % 100 != 0)
        return std::nullopt;
    return m;
}

TimeParts timeParts(const QString& time) {
    // The hour needs its leading zero (01 to 12), the minute runs 00 to 59, one blank follows,
    // then upper-case AM or PM. "7:05 PM" fails and gives three empty texts.
    static const QRegularExpression form(s("^(0[1-9]|1[0-2]):([0-5][0-9]) (AM|PM)$"));
    const auto m = form.match(time.trimmed());
    if (!m.hasMatch())
        return {};
    return {m.captured(1), m.captured(2), m.captured(3)};
}

QString flightText(const QString& airline, const QString& number) {
    if (airline.isEmpty())
        return number;
    if (number.isEmpty())
        return airline;
    // ("Coastal Air", "415") gives "Coastal Air 415".
    return airline + u' ' + number;
}

std::pair<QString, QString> splitFlight(const QString& stored, const QStringList& airlines) {
    QString best;
    // The longest known airline wins, so for "Coastal Air 415" the name "Coastal Air" beats
    // "Coastal". A name counts only when it is the whole text or is followed by a blank.
    for (const QString& a : airlines)
        if (!a.isEmpty() && a.size() > best.size() &&
            (stored == a || stored.startsWith(a + u' ')))
            best = a;
    if (best.isEmpty())
        return {QString(), stored};
    // Skips the name and its blank: "Coastal Air 415" gives ("Coastal Air", "415"), while a text
    // that is just the name leaves the number empty.
    return {best, stored.mid(best.size() + 1)};
}

OutgoingMail transportationMail(TDM& dm, const QString& userId) {
    OutgoingMail mail;
    const QString hotelName = firstValue(dm.HotelConnection, "TSysConfig", "HotelName");
    // Only the exact text "True" selects the user's own mailbox.
    if (firstValue(dm.HotelConnection, "TSysConfig", "HotelTransportationEmailFrom") == u"True") {
        mail.account = propertyMailboxAccount(dm, userId);
    } else {
        // The first row of TTransportation_EmailFrom, read unfiltered.
        const QString id = firstValue(dm.HotelConnection, "TTransportation_EmailFrom", "SendEmailFromID");
        mail.account = propertyAccount(dm, id, MailTls::Explicit);
    }
    mail.message.fromAddress = mail.account.userName;
    mail.message.fromName = hotelName;
    return mail;
}

QString textMessageAddress(const QString& phone, const QString& carrierDomain) {
    QString digits;
    for (QChar c : phone)
        if (c.isDigit())
            digits += c;
    QString domain = carrierDomain.trimmed();
    // One leading at sign is dropped so it is not doubled when joined.
    if (domain.startsWith(u'@'))
        domain.remove(0, 1);
    if (digits.isEmpty() || domain.isEmpty())
        return QString();
    // "(555) 010-2000" keeps "5550102000", followed by an at sign and the domain.
    return digits + u'@' + domain;
}

namespace {
QString field(const TableObject& b, const char* column) {
    return b.text(s(column));
}

QStringList rideLines(const TableObject& b) {
    QStringList lines;
    lines << s("Confirmation Number: ") + field(b, "ID");
    lines << s("Date: ") + field(b, "DateRide") + s("   Time: ") + field(b, "TimeRide");
    lines << s("Guest: ") + field(b, "GuestName") + s("   Room: ") + field(b, "Room");
    lines << s("Passengers: ") + field(b, "Passengers") + s("   Bags: ") + field(b, "Luggage");
    lines << s("From: ") + field(b, "From");
    lines << s("To: ") + field(b, "To");
    // The address parts that are present are joined on one indented line. No line is added when
    // all of them are empty.
    const QStringList address = {field(b, "ToStreet"), field(b, "ToCity"), field(b, "ToState"), field(b, "ToZip")};
    QStringList parts;
    for (const QString& p : address)
        if (!p.isEmpty())
            parts << p;
    if (!parts.isEmpty())
        lines << s("    ") + parts.join(s(", "));
    // The flight line appears only for a booking with a flight.
    if (!field(b, "FlightNumber").isEmpty())
        lines << s("Flight: ") + field(b, "FlightNumber") + s("   Flight Time: ") + field(b, "FlightTime");
    return lines;
}
}  // namespace

QString confirmationSubject(const TableObject& booking, const QString& hotelName) {
    return s("Transportation Confirmation #") + field(booking, "ID") + s(" - ") + hotelName;
}

QStringList guestConfirmation(const TableObject& b, const QString& hotelName) {
    QStringList lines;
    lines << s("Dear ") + field(b, "GuestName") + u',' << QString();
    lines << s("Your transportation has been booked by ") + hotelName + u'.' << QString();
    lines << rideLines(b);
    lines << s("Company: ") + field(b, "Company") + s("   Tel: ") + field(b, "CompanyPhone");
    if (!field(b, "Car").isEmpty())
        lines << s("Vehicle: ") + field(b, "Car");
    // Total is printed as its stored text after the currency sign.
    lines << s("Total: US$ ") + field(b, "Total") + s("   Payment: ") + field(b, "Payment");
    lines << QString() << s("Please contact the front desk for any change.") << QString() << hotelName;
    return lines;
}

QStringList companyConfirmation(const TableObject& b, const QString& hotelName) {
    QStringList lines;
    // Unlike the guest's version, this one adds the guest's phone and who booked the ride, and
    // leaves out the company's telephone.
    lines << s("Booking for ") + field(b, "Company") + u'.' << QString();
    lines << rideLines(b);
    lines << s("Guest Phone: ") + field(b, "GuestPhone");
    if (!field(b, "Car").isEmpty())
        lines << s("Vehicle: ") + field(b, "Car");
    lines << s("Total: US$ ") + field(b, "Total") + s("   Payment: ") + field(b, "Payment");
    lines << QString() << s("Booked by ") + field(b, "UserName") + s(", ") + hotelName;
    return lines;
}

QString textConfirmation(const TableObject& b) {
    // Only the essentials, with no address, flight or amount.
    return s("Conf #") + field(b, "ID") + u' ' + field(b, "DateRide") + u' ' + field(b, "TimeRide") + u' ' +
           field(b, "GuestName") + s(" from ") + field(b, "From") + s(" to ") + field(b, "To") +
           s(" pax ") + field(b, "Passengers");
}

}  // namespace tavolin::transport
