#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/Money.h"
#include "net/HotelReply.h"

namespace tavolin::rateshop {

// A hotel of the rate shop's built-in lists: its id at the hotel-availability service and its name.
struct ListedHotel {
    QString id;
    QString name;
};

// The hotels the rate shop lists, in the order of both its lists (a data file built into the program).
const QList<ListedHotel>& listedHotels();

// Text with every "<...>" removed: while a "<" has a ">" after it, everything from the first "<"
// through the first ">" after it goes. A "<" with no ">" after it stays, and so does what follows.
QString withoutMarkup(QString text);

// An offer's rate rounded to cents, half away from zero.
Money offerRate(const RoomOffer& offer);

// The lowest rate of a reply's offers; none when the reply had no offer.
std::optional<Money> lowestRate(const QList<RoomOffer>& offers);

// The competitive set's rate from its competitors' last shopped rates: the average of those that are
// amounts (neither empty, "X" nor unreadable), as "%.2f"; "Sold Out" when they add up to nothing.
QString averageRate(const QStringList& rates);

}  // namespace tavolin::rateshop
