#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/Filter.h"
#include "data/Money.h"
#include "mail/MailAccounts.h"

namespace tavolin {

class TableObject;

namespace transport {

// The list's three views, by the booking's Status.
enum class View { Scheduled, Canceled, Completed };
QString statusOf(View view);
// The view a stored Status belongs to; none for a text that is no status.
std::optional<View> viewOf(const QString& status);
// The bookings of one day in one view.
Filter viewFilter(const QDate& day, View view);
// The row colour by Status: red cancelled, green completed, invalid (the grid's own) otherwise.
QColor bookingColour(const QString& status);

// A confirmation number as typed: a positive whole number, or none.
std::optional<qint64> confirmationNumber(const QString& text);

// An amount of the booking's summary: empty is zero; negative, more than two decimals or no number is
// refused.
std::optional<Money> summaryAmount(const QString& text);

// "hh:mm AM/PM" split into its three choices ("07", "05", "PM"); empty texts for an unreadable time.
struct TimeParts {
    QString hour, minute, half;
};
TimeParts timeParts(const QString& time);

// The flight as stored in FlightNumber: the airline's name, a blank and the number. Splitting finds the
// airline among the known ones; a number typed without one stays whole.
QString flightText(const QString& airline, const QString& number);
std::pair<QString, QString> splitFlight(const QString& stored, const QStringList& airlines);

// The account transportation mail goes out from: the user's own mailbox when the property says so
// (TSysConfig HotelTransportationEmailFrom "True"), otherwise the account chosen for transportation
// (TTransportation_EmailFrom). From the account's address, as the property's name.
OutgoingMail transportationMail(TDM& dm, const QString& userId);

// The address of a telephone's text messages at its carrier's gateway: the phone's digits followed by
// the carrier's domain (with or without its leading at sign). Empty without digits or domain.
QString textMessageAddress(const QString& phone, const QString& carrierDomain);

// What the confirmations say, from the booking's current row.
QString confirmationSubject(const TableObject& booking, const QString& hotelName);
QStringList guestConfirmation(const TableObject& booking, const QString& hotelName);
QStringList companyConfirmation(const TableObject& booking, const QString& hotelName);
// A text message is short: one line of the essentials.
QString textConfirmation(const TableObject& booking);

}  // namespace transport
}  // namespace tavolin
