#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <optional>

#include "data/Money.h"

namespace tavolin {

class Connection;

namespace guest {

// Where a package's guest stands today, from the stored check-in and check-out dates.
enum class Stay { Unknown, CheckedOut, DepartingToday, ArrivingToday, FutureArrival, InHouse };
// An empty or unreadable date leaves the stay unknown (the row keeps the grid's colour).
Stay stayOf(const QDate& today, const QString& checkIn, const QString& checkOut);
// The text colour of a package row; invalid for the grid's own.
QColor stayColour(Stay stay);
// The legend's caption of a colour ("Arriving Today", "DepartingToday" ...).
QString stayCaption(Stay stay);

// The text colour of an open lending by the guest's check-out date: grey past, red today, blue to come;
// invalid (the grid's own) when the date is empty or unreadable.
QColor lendingColour(const QDate& today, const QString& checkOut);

// A card or account number as the details show it to those who may not see it: "*" per character.
QString masked(const QString& number);

// The discard date proposed for an item found today: today plus the configured number of days; none
// when the setting is empty, no whole number or negative.
std::optional<QDate> proposedDiscardDate(const QDate& today, const QString& discardDays);

// The five lost-and-found counters, counted in the database.
struct LostFoundCounts {
    qint64 flagged = 0;
    qint64 pickUp = 0;
    qint64 discard = 0;
    qint64 ship = 0;
    qint64 storedOnly = 0;
    // What the stored counter shows: every item still held, whatever is planned for it.
    qint64 stored() const { return storedOnly + pickUp + ship; }
};
// One statement, whatever the number of items.
LostFoundCounts countLostFound(Connection& connection);

// A quantity typed for a lending or a return.
struct Quantity {
    enum class Error { None, Empty, NotWhole, NotPositive };
    Error error = Error::None;
    qint64 value = 0;
    explicit operator bool() const { return error == Error::None; }
};
Quantity parseQuantity(const QString& text);
// What a quantity that is no whole number is refused with.
QString notWholeMessage(const QString& text);

// The value of a number of pieces at a unit value, in its stored form (shortest, no separators).
QString totalValueText(Money unitValue, qint64 pieces);

}  // namespace guest
}  // namespace tavolin
