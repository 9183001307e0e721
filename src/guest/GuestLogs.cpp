/*
 * Guest-log rules that need no window. It turns stored date texts into a stay, with its colour and
 * caption, colours lendings, masks numbers, proposes discard dates, parses typed quantities and
 * prices pieces. countLostFound alone touches the database. It builds one aggregate statement from
 * Filter objects rendered in the connection's dialect, so one query returns all five counters.
 */
#include "guest/GuestLogs.h"

#include <QSqlQuery>

#include "data/Catalogue.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Filter.h"
#include "data/Texts.h"

namespace tavolin::guest {

Stay stayOf(const QDate& today, const QString& checkIn, const QString& checkOut) {
    const QDate in = parseDateText(checkIn);
    const QDate out = parseDateText(checkOut);
    if (!in.isValid() || !out.isValid())
        return Stay::Unknown;
    // The order of checks matters. For a one-day stay, where check-in, check-out and today are the
    // same day, the result is DepartingToday, not ArrivingToday.
    if (today > out)
        return Stay::CheckedOut;
    if (today == out)
        return Stay::DepartingToday;
    if (today == in)
        return Stay::ArrivingToday;
    if (today < in)
        return Stay::FutureArrival;
    // Reached only when check-in < today < check-out.
    return Stay::InHouse;
}

QColor stayColour(Stay stay) {
    switch (stay) {
        case Stay::CheckedOut:
            return QColor(128, 128, 128);
        case Stay::DepartingToday:
            return QColor(255, 0, 0);
        case Stay::ArrivingToday:
            return QColor(0, 128, 0);
        case Stay::FutureArrival:
            return QColor(0, 0, 255);
        case Stay::InHouse:
            return QColor(0, 0, 0);
        // Unknown leaves the switch and returns a default-constructed, invalid QColor.
        case Stay::Unknown:
            break;
    }
    return {};
}

QString stayCaption(Stay stay) {
    switch (stay) {
        case Stay::CheckedOut:
            return QStringLiteral("Checked-Out");
        case Stay::DepartingToday:
            return QStringLiteral("DepartingToday");
        case Stay::ArrivingToday:
            return QStringLiteral("Arriving Today");
        case Stay::FutureArrival:
            return QStringLiteral("Future Arrival");
        case Stay::InHouse:
            return QStringLiteral("In-House");
        case Stay::Unknown:
            break;
    }
    return {};
}

QColor lendingColour(const QDate& today, const QString& checkOut) {
    const QDate out = parseDateText(checkOut);
    if (!out.isValid())
        return {};
    if (out < today)
        return QColor(128, 128, 128);
    if (out == today)
        return QColor(255, 0, 0);
    return QColor(0, 0, 255);
}

QString masked(const QString& number) {
    // Only the length of the number survives. An empty number gives an empty text.
    return QString(number.size(), u'*');
}

std::optional<QDate> proposedDiscardDate(const QDate& today, const QString& discardDays) {
    const auto days = parseInteger(discardDays.trimmed());
    // The upper bound is 36500 days, a hundred 365-day years. Anything above it is refused, just
    // like a negative.
    if (!days || *days < 0 || *days > 36500)
        return std::nullopt;
    return today.addDays(*days);
}

LostFoundCounts countLostFound(Connection& c) {
    const Dialect& d = c.dialect();
    const TableDef* table = Catalogue::instance().table(Database::Property, QStringLiteral("TLostFound"));
    const QString status = QStringLiteral("Status");
    // These five conditions come in the same order as the result columns read back below.
    const Filter conditions[] = {
        Filter::eq(QStringLiteral("FOReview"), QStringLiteral("True")),
        Filter::eq(status, QStringLiteral("PICK-UP")), Filter::eq(status, QStringLiteral("DISCARD")),
        Filter::eq(status, QStringLiteral("SHIP")), Filter::eq(status, QStringLiteral("STORED"))};
    SqlFragment stmt;
    QStringList sums;
    for (const Filter& f : conditions) {
        const SqlFragment where = f.render(d, *table);
        // Each condition becomes one summed column, and its binds are appended in the order its
        // placeholders appear in the select list.
        sums << QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(where.sql);
        stmt.binds << where.binds;
    }
    // Only the rows some counter takes are visited (both columns are indexed).
    Filter any = conditions[0];
    any = any || Filter::in(status, {QStringLiteral("PICK-UP"), QStringLiteral("DISCARD"),
                                     QStringLiteral("SHIP"), QStringLiteral("STORED")});
    const SqlFragment where = any.render(d, *table);
    // The WHERE binds follow the select-list binds, matching where each sits in the SQL text.
    stmt.binds << where.binds;
    stmt.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                   .arg(sums.join(QStringLiteral(", ")), d.quote(table->name), where.sql);
    QSqlQuery& q = c.run(stmt);
    LostFoundCounts counts;
    // An aggregate without GROUP BY returns one row. SUM over no rows is NULL, and toLongLong of a
    // null value gives 0.
    if (q.next()) {
        counts.flagged = q.value(0).toLongLong();
        counts.pickUp = q.value(1).toLongLong();
        counts.discard = q.value(2).toLongLong();
        counts.ship = q.value(3).toLongLong();
        counts.storedOnly = q.value(4).toLongLong();
    }
    // q is a reference held by the connection, so its result set is released rather than the query
    // destroyed.
    q.finish();
    return counts;
}

Quantity parseQuantity(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {Quantity::Error::Empty, 0};
    const auto n = parseInteger(t);
    if (!n)
        return {Quantity::Error::NotWhole, 0};
    // Zero or a negative number keeps its value, so the caller can name it in a message.
    if (*n <= 0)
        return {Quantity::Error::NotPositive, *n};
    return {Quantity::Error::None, *n};
}

QString notWholeMessage(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed());
}

QString totalValueText(Money unitValue, qint64 pieces) {
    // Pieces become whole Money before the multiplication, and shortest() gives the stored form.
    return unitValue.times(Money::fromWhole(pieces)).shortest();
}

}  // namespace tavolin::guest
