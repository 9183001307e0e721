/*
 * Money arithmetic for amenity orders. It reads typed percentages, amounts and counts, computes
 * each line's tax and gratuity to the cent, and sums lines into order totals. line uses Money's
 * checked operations and returns none on overflow. totals uses the plain operators instead.
 */
#include "guest/Amenity.h"

#include <limits>

namespace tavolin::amenity {

namespace {
// A signed 128-bit integer holds the product of any two qint64 values without overflow.
__extension__ typedef __int128 Int128;
}

Money percentage(const QString& text) {
    const auto p = Money::parse(text.trimmed());
    // Both a zero and a negative parse become Money().
    return p && *p > Money() ? *p : Money();
}

std::optional<Money> percentOf(Money amount, Money percent) {
    // amount × percent / 100 in cents is units × units / Scale², rounded half away from zero.
    const Int128 p = Int128(amount.units()) * percent.units();
    const Int128 div = Int128(Money::Scale) * Money::Scale;
    // Adding or subtracting half the divisor before truncating division rounds halves away from
    // zero. For example, 10.00 at 7.25 percent is 72.5 cents, which rounds to 73; -10.00 gives
    // -73.
    const Int128 cents = p >= 0 ? (p + div / 2) / div : (p - div / 2) / div;
    // Cents are turned back into Money units at Scale / 100 units per cent.
    const Int128 units = cents * (Money::Scale / 100);
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Money::fromUnits(qint64(units));
}

std::optional<Money> typedAmount(const QString& text) {
    const QString t = text.trimmed();
    const int point = int(t.indexOf(u'.'));
    // Only signs and more than two digits after the first point are refused here; everything else
    // is left to Money::parse.
    if (t.isEmpty() || t.startsWith(u'-') || t.startsWith(u'+') || (point >= 0 && t.size() - point - 1 > 2))
        return std::nullopt;
    return Money::parse(t);
}

std::optional<qint64> itemCount(const QString& text) {
    const QString t = text.trimmed();
    // Unicode digits that isDigit accepts are refused, so only ASCII digits pass. An empty text
    // passes this loop and then fails toLongLong.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < 1 || n > 999)
        return std::nullopt;
    return n;
}

std::optional<Line> line(Money unitPrice, qint64 count, Money taxPercent, Money gratuityPercent) {
    // The count is turned into Money so that checkedTimes can report overflow.
    const auto subtotal = unitPrice.checkedTimes(Money::fromWhole(count));
    if (!subtotal)
        return std::nullopt;
    // Tax and gratuity are each taken from the subtotal, so no gratuity is charged on the tax.
    const auto tax = percentOf(*subtotal, taxPercent);
    const auto gratuity = percentOf(*subtotal, gratuityPercent);
    if (!tax || !gratuity)
        return std::nullopt;
    const auto withTax = subtotal->plus(*tax);
    const auto total = withTax ? withTax->plus(*gratuity) : std::nullopt;
    if (!total)
        return std::nullopt;
    return Line{*subtotal, *tax, *gratuity, *total};
}

// Plain Money operators are used here, so an overflow surfaces as the exception the header names,
// not as none.
Totals totals(const QList<Line>& lines, Money additionalGratuity, Money deliveryCharge) {
    Totals t;
    for (const Line& l : lines) {
        t.subtotal += l.subtotal;
        t.tax += l.tax;
        t.gratuity += l.gratuity;
    }
    t.additionalGratuity = additionalGratuity;
    t.deliveryCharge = deliveryCharge;
    t.total = t.subtotal + t.tax + t.gratuity + additionalGratuity + deliveryCharge;
    return t;
}

}  // namespace tavolin::amenity
