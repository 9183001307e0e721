/*
 * Reads a property's dashboard rows for a run of days, together with each day's day 364 days
 * earlier, and words one day for the trend chart's pointer. readTrend runs one query over both
 * years' dates and files the rows by date. It then looks up each day and its last-year day, so a
 * day without a row keeps figures whose stored flag is false. figuresOf turns a row into figures,
 * and figuresText turns figures into display text.
 */
#include "revenue/RevenueTrend.h"

#include <QHash>
#include <QLocale>

#include "data/DataModule.h"
#include "data/Filter.h"
#include "data/TableObject.h"
#include "data/Texts.h"

namespace tavolin::revenue {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

TrendFigures figuresOf(const TableObject& row) {
    TrendFigures f;
    // Set for any row found, even one whose figures are all non-numeric, so any() tells a missing
    // row from an unreadable one.
    f.stored = true;
    f.occupancy = parseNumber(row.text(s("TodayOcc")));
    f.rate = parseNumber(row.text(s("TodayRate")));
    f.sold = parseInteger(row.text(s("TodaySold")));
    return f;
}

QString figuresText(const TrendFigures& f) {
    const QString occupancy = f.occupancy ? twoDecimals(*f.occupancy) + u'%' : s("N/A");
    const QString rate = f.rate ? u'$' + twoDecimals(*f.rate) : s("N/A");
    const QString sold = f.sold ? QString::number(*f.sold) : s("N/A");
    return s("Occupancy ") + occupancy + s(", Sold ") + sold + s(", Rate ") + rate;
}

QString dayName(const QDate& d) { return QLocale::c().toString(d, s("ddd")) + u' ' + dateText(d); }

}  // namespace

bool Trend::any() const {
    for (const TrendDay& d : days)
        if (d.figures.stored || d.lastYear.stored)
            return true;
    return false;
}

Trend readTrend(TDM& dm, const QString& code, const QDate& last, int days) {
    Trend trend;
    trend.code = code;
    // Both years' dates: the days' rows are found by the (BusinessDate, HotelCode) key, whatever the
    // years stored.
    QVariantList dates;
    dates.reserve(days * 2);
    // Counts down so days are appended oldest first; e.g. last 06/30 with 3 days gives 06/28,
    // 06/29 and 06/30, each paired with its date 364 days earlier.
    for (int i = days - 1; i >= 0; --i) {
        const QDate d = last.addDays(-i);
        trend.days.append(TrendDay{d, {}, {}});
        // For periods over 364 days, a date can be both a day and another day's last-year day; the
        // hash below keeps one entry per date, so both uses read the same row.
        dates << dateText(d) << dateText(d.addDays(-LastYearOffset));
    }
    TableObject rows(s("QTrend"), dm.RealConnection);
    Select q{s("TRealRevenue"), Filter::in(s("BusinessDate"), dates) && Filter::eq(s("HotelCode"), code), {}};
    q.columns = QStringList{s("BusinessDate"), s("HotelName"), s("TodayOcc"), s("TodaySold"), s("TodayRate")};
    rows.setQuery(q);
    rows.open();
    QHash<QDate, TrendFigures> found;
    found.reserve(days * 2);
    QString latestName;
    QDate latest;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QDate d = parseDateText(rows.text(s("BusinessDate")));
        if (!d.isValid())
            continue;
        // A second row with the same date replaces the first.
        found.insert(d, figuresOf(rows));
        // The name as the latest row has it: a property renamed shows its present name.
        if (!latest.isValid() || d > latest) {
            latest = d;
            latestName = rows.text(s("HotelName"));
        }
    }
    rows.close();
    trend.name = latestName;
    for (TrendDay& d : trend.days) {
        // QHash::value gives a default TrendFigures for a date with no row, with stored false and
        // every figure empty.
        d.figures = found.value(d.date);
        d.lastYear = found.value(d.date.addDays(-LastYearOffset));
    }
    return trend;
}

QString trendDayText(const TrendDay& day) {
    return dayName(day.date) + s(": ") + figuresText(day.figures) + u'\n' + s("Last year, ") +
           dayName(day.date.addDays(-LastYearOffset)) + s(": ") + figuresText(day.lastYear);
}

}  // namespace tavolin::revenue
