#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <stdexcept>

namespace tavolin {

// An amount too large for Money to hold: raised by the operators instead of wrapping round.
// Its text is the one users see when a command stops on it.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("The amount is too large.") {}
    static QString text() { return QStringLiteral("The amount is too large."); }
};

// An exact currency amount: a 64-bit count of ten-thousandths. Sums and products by whole counts
// never lose a cent, whatever the number of lines.
//
// Overflow is never silent. The operators (+, -, +=, -=, unary -, times, fromWhole, fromDouble)
// throw MoneyOverflow, which runCommand shows as "The amount is too large."; where a window wants
// to check an amount itself, the checked forms plus, minus and checkedTimes return nullopt instead,
// and parse refuses a text whose amount does not fit (about 15 whole digits).
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) {
        Money m;
        m.units_ = units;
        return m;
    }
    static constexpr Money fromWhole(qint64 whole) {
        qint64 units = 0;
        if (__builtin_mul_overflow(whole, Scale, &units)) throw MoneyOverflow();
        return fromUnits(units);
    }
    // Parses "12", "12.5", "-0.0001", " 1,234.56 " is refused: digits, one point, a leading sign only.
    // More than four decimals is refused rather than rounded, and so is an amount too large to hold.
    static std::optional<Money> parse(const QString& text);
    // Nearest amount to a floating point value (half away from zero); throws MoneyOverflow when none fits.
    static Money fromDouble(double value);

    constexpr qint64 units() const { return units_; }
    double toDouble() const { return double(units_) / Scale; }

    // "12.5", "100", "0": the shortest decimal form.
    QString shortest() const;
    // "12.50": two decimals, rounded half away from zero.
    QString twoDecimals() const;
    // "12.5000": all four decimals.
    QString fourDecimals() const;

    // Checked arithmetic: nullopt when the result does not fit.
    constexpr std::optional<Money> plus(Money o) const {
        qint64 r = 0;
        if (__builtin_add_overflow(units_, o.units_, &r)) return std::nullopt;
        return fromUnits(r);
    }
    constexpr std::optional<Money> minus(Money o) const {
        qint64 r = 0;
        if (__builtin_sub_overflow(units_, o.units_, &r)) return std::nullopt;
        return fromUnits(r);
    }
    // Count times value, where the count is itself an amount (a count may be typed with decimals);
    // rounded half away from zero to ten-thousandths.
    std::optional<Money> checkedTimes(Money count) const;

    constexpr Money operator+(Money o) const { return orThrow(plus(o)); }
    constexpr Money operator-(Money o) const { return orThrow(minus(o)); }
    constexpr Money operator-() const { return orThrow(Money().minus(*this)); }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    Money times(Money count) const { return orThrow(checkedTimes(count)); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    static constexpr Money orThrow(std::optional<Money> m) {
        if (!m) throw MoneyOverflow();
        return *m;
    }
    qint64 units_ = 0;
};

}  // namespace tavolin
