/*
 * Helpers for the rate shop. They read the listed hotels once from a tab-separated resource, strip
 * markup from text, and do rate arithmetic on Money so that amounts stay exact. offerRate rounds
 * each offer to cents, which lowestRate compares; averageRate averages the competitors' rate texts
 * to cents.
 */
#include "rates/RateShop.h"

#include <QFile>
#include <QTextStream>

namespace tavolin::rateshop {

const QList<ListedHotel>& listedHotels() {
    // Built once on the first call and kept for the run. A resource that cannot be opened leaves
    // the list empty for good.
    static const QList<ListedHotel> hotels = [] {
        QList<ListedHotel> list;
        QFile file(QStringLiteral(":/rates/listed-hotels.tsv"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return list;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const qsizetype tab = line.indexOf(u'\t');
            // Skips lines with no tab, or with the tab first (no id). Everything after the first
            // tab, trimmed, is the name.
            if (tab <= 0)
                continue;
            list.append({line.left(tab).trimmed(), line.mid(tab + 1).trimmed()});
        }
        return list;
    }();
    return hotels;
}

QString withoutMarkup(QString text) {
    for (;;) {
        const qsizetype open = text.indexOf(u'<');
        if (open < 0)
            return text;
        // The search for ">" starts at the "<". For example, "a<b>c" becomes "ac", while "a>b" and
        // "a<b" are returned unchanged.
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            return text;
        text.remove(open, close - open + 1);
    }
}

Money offerRate(const RoomOffer& offer) {
    // The rate as the service wrote it, read exactly; a text with more decimals than an amount holds
    // falls back to the number read from it.
    const Money exact = Money::parse(offer.rateText.trimmed()).value_or(Money::fromDouble(offer.rate));
    // Reading back the two-decimal text turns the rounding into a Money value; for example, 12.345
    // read exactly becomes 12.35.
    return *Money::parse(exact.twoDecimals());
}

std::optional<Money> lowestRate(const QList<RoomOffer>& offers) {
    std::optional<Money> lowest;
    for (const RoomOffer& o : offers) {
        const Money rate = offerRate(o);
        // On equal rates the earlier offer's value is kept. An empty list leaves lowest unset.
        if (!lowest || rate < *lowest)
            lowest = rate;
    }
    return lowest;
}

QString averageRate(const QStringList& rates) {
    qint64 sum = 0;  // in ten-thousandths
    qint64 counted = 0;
    for (const QString& rate : rates) {
        if (rate.isEmpty() || rate == u"X")
            continue;
        const std::optional<Money> amount = Money::parse(rate.trimmed());
        if (!amount)
            continue;
        // plus() gives nothing on overflow, which stops the average with MoneyOverflow instead of
        // wrapping around.
        const std::optional<Money> total = Money::fromUnits(sum).plus(*amount);
        if (!total)
            throw MoneyOverflow();
        sum = total->units();
        ++counted;
    }
    // A zero sum also covers no amounts at all, so counted is never zero in the division below.
    if (sum == 0)
        return QStringLiteral("Sold Out");
    // Cents of the average, rounded half away from zero.
    const qint64 divisor = counted * (Money::Scale / 100);
    qint64 cents = sum / divisor;
    const qint64 rest = sum % divisor;
    if (2 * (rest < 0 ? -rest : rest) >= divisor)
        cents += sum < 0 ? -1 : 1;
    return Money::fromUnits(cents * (Money::Scale / 100)).twoDecimals();
}

}  // namespace tavolin::rateshop
