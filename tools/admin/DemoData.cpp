#include "admin/DemoData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <stdexcept>

#include "data/Texts.h"
#include "revenue/RevenueFigures.h"

namespace tavolin::admin {

QString expandPlaceholders(const QString& text, const QDateTime& now, const QVariantMap& values) {
    if (!text.contains(u'{')) return text;
    static const QRegularExpression re(QStringLiteral("\\{(today|weekday)([+-]\\d+)?\\}|\\{now\\}|\\{([A-Za-z_][A-Za-z0-9_.]*)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (m.captured(0) == QLatin1String("{now}")) {
            out += timeText(now.time());
        } else if (!m.captured(1).isEmpty()) {
            const QDate day = now.date().addDays(m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
            out += m.captured(1) == QLatin1String("today") ? dateText(day) : QLocale::c().dayName(day.dayOfWeek());
        } else if (values.contains(m.captured(3))) {
            out += values.value(m.captured(3)).toString();
        } else {
            out += m.captured(0);
        }
    }
    out += text.mid(last);
    return out;
}

namespace {

// A small deterministic generator, so the demo (and the benchmarks) are the same on every machine.
quint32 mix(quint32 x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

int between(quint32 seed, int low, int high) { return low + int(seed % quint32(high - low + 1)); }

// Every figure of one property's business date: the one source of the dashboard row, the stored day
// and the rate changes the demo keeps about it, so each window shows the same numbers for that day.
// Derived figures (occupancy, rooms left, whether a walk rate applies) are computed the way the
// update windows compute them when they save.
struct DayFigures {
    int rooms = 0;
    int sold = 0;
    int ooo = 0;
    int firstSold = 0;  // at the day's first update, the base of its pick-up
    int doubles = 0;    // doubles still free
    int arrivals = 0;
    int ngtd = 0;
    int awards = 0;
    int overbook = 0;
    int rate = 0;  // whole dollars
    int compSetRate = 0;
    QString walkRate;  // "N/A" when no room is left
    QTime lastUpdate;  // of the day's last update
    quint32 seed = 0;
};

DayFigures dayFigures(const PropertyFacts& p, const QDate& day) {
    DayFigures f;
    f.seed = mix(quint32(p.index) * 7919U + quint32(day.toJulianDay()));
    const quint32 seed = f.seed;
    f.rooms = p.rooms;
    f.ooo = between(seed, 0, qMax(1, f.rooms / 40));
    // Fridays and Saturdays fill up; one property in seven sells out on the day.
    const bool weekend = day.dayOfWeek() >= 5 && day.dayOfWeek() <= 6;
    f.sold = f.rooms * between(mix(seed), weekend ? 75 : 55, weekend ? 100 : 92) / 100;
    if (p.index % 7 == 0) f.sold = f.rooms;
    f.sold = qMin(f.sold, f.rooms - (p.index % 7 == 0 ? 0 : f.ooo));
    f.firstSold = qMax(0, f.sold - between(mix(seed + 1), 0, 12));
    const qint64 free = revenue::availableRooms(f.rooms, f.sold, f.ooo);
    f.doubles = free > 0 ? int(free * between(mix(seed + 7), 30, 60) / 100) : 0;
    f.arrivals = f.sold / 3;
    f.ngtd = between(mix(seed + 3), 0, 4);
    f.awards = between(mix(seed + 4), 0, 3);
    f.overbook = between(mix(seed + 5), 0, 5);
    f.rate = 109 + between(mix(seed + 2), 0, 180) + (weekend ? 40 : 0);
    f.compSetRate = f.rate - 12 + between(mix(seed + 6), 0, 24);
    // A walk rate is only given while rooms are left, as the update windows allow.
    f.walkRate = revenue::hasFreeRooms(f.rooms, f.sold, f.ooo) ? twoDecimals(f.rate + 60) : QStringLiteral("N/A");
    f.lastUpdate = QTime(7 + int(seed % 12), int(seed % 60));
    return f;
}

QString dollarsText(int dollars) { return twoDecimals(dollars); }

// The day's last update happened by now: today's is not later than the clock.
QTime lastUpdateTime(const DayFigures& f, const QDate& day, const QDateTime& now) {
    if (day == now.date() && now.time() < f.lastUpdate) return QTime(now.time().hour(), now.time().minute());
    return f.lastUpdate;
}

}  // namespace

QVariantMap dailyStatisticsRow(const PropertyFacts& p, const QDate& day, const QDateTime& now) {
    const DayFigures f = dayFigures(p, day);
    QVariantMap r;
    r[QStringLiteral("BusinessDate")] = dateText(day);
    r[QStringLiteral("HotelCode")] = p.hotelId;
    r[QStringLiteral("HotelName")] = p.hotelName;
    r[QStringLiteral("HotelRooms")] = f.rooms;
    r[QStringLiteral("HotelLastStatus")] = QStringLiteral("Yes");
    r[QStringLiteral("DateUpdate")] = dateText(qMin(day, now.date()));
    r[QStringLiteral("TimeUpdate")] = timeText(lastUpdateTime(f, day, now));
    r[QStringLiteral("UpdatedByID")] = QStringLiteral("3");
    r[QStringLiteral("UpdatedByUserID")] = QStringLiteral("REVENUE");
    r[QStringLiteral("TodaySold")] = QString::number(f.sold);
    r[QStringLiteral("TodayOOO")] = QString::number(f.ooo);
    r[QStringLiteral("TodayAvailable")] = qlonglong(revenue::availableRooms(f.rooms, f.sold, f.ooo));
    r[QStringLiteral("TodayOcc")] = revenue::occupancyText(f.sold, f.rooms);
    r[QStringLiteral("TodayArr")] = QString::number(f.arrivals);
    r[QStringLiteral("TodayNGTD")] = QString::number(f.ngtd);
    r[QStringLiteral("TodayAward")] = QString::number(f.awards);
    r[QStringLiteral("Overbook")] = QString::number(f.overbook);
    r[QStringLiteral("TodayRate")] = dollarsText(f.rate);
    r[QStringLiteral("TodayWalkRate")] = f.walkRate;
    r[QStringLiteral("TodayMLOS")] = QStringLiteral("1");
    r[QStringLiteral("TodayCompSetRate")] = dollarsText(f.compSetRate);
    r[QStringLiteral("isExpediaRate")] = QStringLiteral("False");
    r[QStringLiteral("TodayFirstUpdate")] = QStringLiteral("No");
    r[QStringLiteral("TodayFirstSold")] = QString::number(f.firstSold);
    r[QStringLiteral("PickUp")] = QString::number(f.sold - f.firstSold);
    // The update windows never write these; the dashboard leaves them at zero when it makes the row.
    for (const char* zero : {"TodayDep", "TodayDbl", "TodayComp", "TodayKings"}) r[QLatin1String(zero)] = QStringLiteral("0");
    r[QStringLiteral("TodayAcceptWalk")] = QStringLiteral("No");
    return r;
}

QVariantMap propertyRevenueRow(const PropertyFacts& p, const QDate& day, const QDate& today) {
    const DayFigures f = dayFigures(p, day);
    const qint64 free = revenue::availableRooms(f.rooms, f.sold, f.ooo);
    QVariantMap r;
    r[QStringLiteral("PropertyID")] = p.hotelId;
    r[QStringLiteral("BusinessDate")] = dateText(day);
    r[QStringLiteral("Sold")] = QString::number(f.sold);
    r[QStringLiteral("Doubles")] = QString::number(f.doubles);
    r[QStringLiteral("Arrivals")] = QString::number(f.arrivals);
    r[QStringLiteral("Comp")] = QStringLiteral("0");
    r[QStringLiteral("OOO")] = QString::number(f.ooo);
    r[QStringLiteral("NGTD")] = QString::number(f.ngtd);
    r[QStringLiteral("Awards")] = QString::number(f.awards);
    r[QStringLiteral("Available")] = qlonglong(free);
    r[QStringLiteral("Occupancy")] = revenue::occupancyText(f.sold, f.rooms);
    r[QStringLiteral("Kings")] = QString::number(free - f.doubles);
    r[QStringLiteral("CTA")] = QStringLiteral("False");
    r[QStringLiteral("MLOS")] = QStringLiteral("1");
    r[QStringLiteral("HouseOverbook")] = QString::number(f.overbook);
    // The rate the windows save is the day's selling rate; the rate loaders store the same one.
    r[QStringLiteral("OTARate")] = dollarsText(f.rate);
    r[QStringLiteral("SellingRate")] = dollarsText(f.rate);
    // A day's walk rate is saved by the update made on that day; later days of a seven-day update
    // get "N/A".
    const bool coming = today.isValid() && day > today;
    r[QStringLiteral("WalkRate")] = coming ? QStringLiteral("N/A") : f.walkRate;
    r[QStringLiteral("isExpediaRate")] = QStringLiteral("False");
    r[QStringLiteral("AcceptingWalks")] = QStringLiteral("No");
    r[QStringLiteral("TodayFirstOcc")] = revenue::occupancyText(f.firstSold, f.rooms);
    r[QStringLiteral("TodayFirstSold")] = QString::number(f.firstSold);
    return r;
}

QList<QVariantMap> rateChangeRows(const PropertyFacts& p, const QDate& day, const QDateTime& now) {
    const DayFigures f = dayFigures(p, day);
    // The first update of a day is always logged; a later one when the rate or the rooms sold
    // changed. The last one left the figures the dashboard shows.
    const int changes = (f.sold == f.firstSold ? 1 : 2) + between(mix(f.seed + 8), 0, 1);
    const QTime last = lastUpdateTime(f, day, now);
    // An hour and a half or more between updates, all of them after midnight.
    const int gap = qMin((95 + between(mix(f.seed + 9), 0, 60)) * 60, last.msecsSinceStartOfDay() / 1000 / changes);
    QList<QVariantMap> rows;
    for (int i = 0; i < changes; ++i) {
        const int later = changes - 1 - i;  // updates still to come that day
        const int secondsBefore = later * gap;
        const int sold = changes == 1 ? f.sold : f.firstSold + (f.sold - f.firstSold) * i / (changes - 1);
        const bool lastOne = later == 0;
        QVariantMap r;
        r[QStringLiteral("Time")] = timeText(last.addSecs(-secondsBefore));
        r[QStringLiteral("BusinessDate")] = dateText(day);
        r[QStringLiteral("UserID")] = lastOne || i % 2 == 1 ? QStringLiteral("3") : QStringLiteral("1");
        r[QStringLiteral("UserIDName")] = lastOne || i % 2 == 1 ? QStringLiteral("REVENUE") : QStringLiteral("ADMIN");
        r[QStringLiteral("PropertyID")] = p.hotelId;
        r[QStringLiteral("ToRate")] = dollarsText(f.rate - 10 * later);
        r[QStringLiteral("Occupancy")] = revenue::occupancyText(sold, f.rooms);
        r[QStringLiteral("RoomsSold")] = QString::number(sold);
        rows << r;
    }
    return rows;
}

QVariantMap hotelStatisticsRow(const PropertyFacts& p, const QDate& day) {
    const DayFigures f = dayFigures(p, day);
    const int comp = between(mix(f.seed + 10), 0, 2);
    const int houseUse = between(mix(f.seed + 11), 0, 1);
    QVariantMap r;
    r[QStringLiteral("DateInfo")] = dateText(day);
    r[QStringLiteral("Occ")] = revenue::occupancyText(f.sold, f.rooms);
    r[QStringLiteral("Arr")] = QString::number(f.arrivals);
    // The rooms that leave are about those that arrive: the house stays as full.
    r[QStringLiteral("Dep")] = QString::number(qMax(0, f.arrivals - 4 + between(mix(f.seed + 12), 0, 8)));
    r[QStringLiteral("RoomsOcc")] = QString::number(f.sold);
    r[QStringLiteral("Rewards")] = QString::number(f.awards);
    r[QStringLiteral("Comp")] = QString::number(comp);
    r[QStringLiteral("HouseUse")] = QString::number(houseUse);
    // Paying rooms at the day's rate.
    r[QStringLiteral("Rev")] = twoDecimals(double(qMax(0, f.sold - f.awards - comp - houseUse)) * f.rate);
    return r;
}

QJsonObject demoRows() {
    QJsonObject merged;
    for (const char* area : {"foundation", "revenue", "operations", "guest"}) {
        QFile f(QStringLiteral(":/demo/%1.json").arg(QLatin1String(area)));
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing demo rows ") + area);
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (doc.isNull()) throw std::runtime_error(std::string("demo rows ") + area + ": " + err.errorString().toStdString());
        const QJsonObject o = doc.object();
        for (auto db = o.begin(); db != o.end(); ++db) {
            QJsonObject tables = merged.value(db.key()).toObject();
            const QJsonObject add = db.value().toObject();
            for (auto t = add.begin(); t != add.end(); ++t) {
                if (tables.contains(t.key()))
                    throw std::runtime_error(QStringLiteral("demo rows of %1 given twice").arg(t.key()).toStdString());
                tables.insert(t.key(), t.value());
            }
            merged.insert(db.key(), tables);
        }
    }
    return merged;
}

}  // namespace tavolin::admin
