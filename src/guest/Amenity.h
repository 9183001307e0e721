#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "data/Money.h"

namespace tavolin::amenity {

// A percentage as configured in TAmenity_Tax_Grat ("7.00"); zero when empty, unreadable or negative.
Money percentage(const QString& text);

// The part of an amount at a percentage, rounded half away from zero to the cent; none when too large.
std::optional<Money> percentOf(Money amount, Money percent);

// An amount typed in US$: digits with at most two decimals, not negative.
std::optional<Money> typedAmount(const QString& text);

// A number of items typed: a whole number from 1 to 999.
std::optional<qint64> itemCount(const QString& text);

// One item line: tax and gratuity are rounded to the cent on the line itself, so the order's figures,
// which are the sums of its lines, agree with every line shown.
struct Line {
    Money subtotal;
    Money tax;
    Money gratuity;
    Money total;
};
// None when an amount does not fit.
std::optional<Line> line(Money unitPrice, qint64 count, Money taxPercent, Money gratuityPercent);

// The order's figures.
struct Totals {
    Money subtotal;
    Money tax;
    Money gratuity;
    Money additionalGratuity;
    Money deliveryCharge;
    Money total;
};
// Sums the lines and adds the additional gratuity and the delivery charge; throws MoneyOverflow when the
// sum does not fit.
Totals totals(const QList<Line>& lines, Money additionalGratuity, Money deliveryCharge);

}  // namespace tavolin::amenity
