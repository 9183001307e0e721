/*
 * Converts amount text and floating point values into Money's count of ten-thousandths, renders a
 * count back as decimal text, and multiplies two amounts with rounding. parse and fromDouble
 * refuse or throw rather than wrap. shortest, twoDecimals and fourDecimals all go through render,
 * which rounds half away from zero and then formats the result. checkedTimes widens to 128 bits
 * before dividing out one Scale.
 */
#include "data/Money.h"

#include <cmath>
#include <limits>

namespace tavolin {

namespace {
__extension__ typedef __int128 Int128;
}

std::optional<Money> Money::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    qint64 whole = 0;
    qint64 fraction = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        const int d = c.unicode() - '0';
        if (!point) {
            // Keeps whole*10+d no larger than max/Scale (922337203685477, fifteen digits), so the
            // whole part alone still fits once it is scaled.
            if (whole > (std::numeric_limits<qint64>::max() / Scale - d) / 10) return std::nullopt;
            whole = whole * 10 + d;
            ++wholeDigits;
        } else {
            // Digits past the fourth are accepted only as zeros: "1.23450" parses, "1.23451" is
            // refused.
            if (++fractionDigits > 4) {
                if (d != 0) return std::nullopt;  // more precision than an amount holds
                continue;
            }
            fraction = fraction * 10 + d;
        }
    }
    // A lone sign or a lone point has no digits and is refused; "5." and ".5" both pass.
    if (wholeDigits == 0 && fractionDigits == 0) return std::nullopt;
    // Pads the fraction to four digits: ".5" reads as fraction 5, which becomes 5000.
    for (int k = std::min(fractionDigits, 4); k < 4; ++k) fraction *= 10;
    qint64 units = 0;
    // Still checked because the fraction can tip a maximal whole part over: 922337203685477 *
    // Scale + 9999 exceeds the qint64 maximum.
    if (__builtin_mul_overflow(whole, Scale, &units) || __builtin_add_overflow(units, fraction, &units))
        return std::nullopt;
    // units is never negative here, so negating it cannot overflow; the smallest qint64 is not
    // reachable through parse.
    return fromUnits(negative ? -units : units);
}

Money Money::fromDouble(double value) {
    const double units = std::round(value * Scale);
    // 2^63 is exact as a double; anything from there on (and NaN) has no amount.
    if (!(units > -9223372036854775808.0 && units < 9223372036854775808.0)) throw MoneyOverflow();
    return fromUnits(qint64(units));
}

namespace {
QString render(qint64 units, int decimals) {
    // Round half away from zero to the requested number of decimals.
    qint64 div = 1;
    for (int k = decimals; k < 4; ++k) div *= 10;
    const bool negative = units < 0;
    // Takes the magnitude through unsigned arithmetic, so even the smallest qint64 is negated
    // without overflow.
    quint64 a = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    // With two decimals div is 100: 125 units become (125+50)/100 = 1, which prints as "0.01".
    a = (a + div / 2) / div;
    quint64 scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    const quint64 whole = a / scale;
    const quint64 frac = a % scale;
    QString s = QString::number(whole);
    if (decimals > 0) s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    // An amount that rounds to zero prints without a sign: -49 units at two decimals give a = 0
    // and "0.00".
    if (negative && a != 0) s.prepend(u'-');
    return s;
}
}  // namespace

QString Money::shortest() const {
    QString s = render(units_, 4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

QString Money::twoDecimals() const { return render(units_, 2); }
QString Money::fourDecimals() const { return render(units_, 4); }

std::optional<Money> Money::checkedTimes(Money count) const {
    // (a/S) * (b/S) = a*b/S^2 -> units a*b/S, rounded half away from zero; a*b always fits 128 bits.
    const Int128 p = static_cast<Int128>(units_) * count.units_;
    const Int128 half = Scale / 2;
    // Integer division truncates toward zero, so adding or subtracting half first rounds half away
    // from zero: 1.5 times 0.5 gives p = 15000*5000, and (75000000+5000)/10000 = 7500, which is
    // 0.75.
    const Int128 r = p >= 0 ? (p + half) / Scale : (p - half) / Scale;
    if (r > std::numeric_limits<qint64>::max() || r < std::numeric_limits<qint64>::min()) return std::nullopt;
    return fromUnits(qint64(r));
}

}  // namespace tavolin
