#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tavolin {

class TDM;

namespace revenue {

// Last year's day of a date: the same weekday 52 weeks earlier.
inline constexpr int LastYearOffset = 364;
// The periods the trend chart offers, in days; the chart opens on the middle one.
inline constexpr int TrendPeriods[] = {30, 90, 365};
inline constexpr int DefaultTrendDays = 90;

// The figures of one dashboard row; each is empty where the day has no row or the stored text is no
// number ("N/A" rates).
struct TrendFigures {
    bool stored = false;
    std::optional<double> occupancy;
    std::optional<double> rate;
    std::optional<qint64> sold;
};

struct TrendDay {
    QDate date;
    TrendFigures figures;
    // The row of date - 364 days.
    TrendFigures lastYear;
    bool weekend() const { return date.dayOfWeek() >= Qt::Saturday; }
};

// A property's days, oldest first, ending with the last day asked for.
struct Trend {
    QString code;
    QString name;
    QList<TrendDay> days;
    // Whether any row was found, this year's or last year's.
    bool any() const;
};

// Reads `days` days of a property's dashboard rows up to `last`, with each one's day of last year, in one
// statement (the two years' dates by the index of the day's rows).
Trend readTrend(TDM& dm, const QString& code, const QDate& last, int days);

// What the pointer's day shows: "Tue 06/30/2015: Occupancy 85.50%, Rate $129.00" and a second line for
// last year's day; a missing figure reads "N/A".
QString trendDayText(const TrendDay& day);

}  // namespace revenue
}  // namespace tavolin
