#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tavolin::admin {

// Replaces the placeholders of a demo value: {today}, {today+N}, {today-N} (mm/dd/yyyy),
// {weekday+N} (the day's name), {now} (hh:mm AM/PM), and any {Name} found in the given values.
QString expandPlaceholders(const QString& text, const QDateTime& now, const QVariantMap& values);

// A property's statistics for one business date, as the update windows would have left them. The
// three kinds of rows come from the same figures of the property and day, so the dashboard row
// (TRealRevenue), the stored day (TProperty_Revenue) that the update windows show and the day's rate
// changes always agree.
struct PropertyFacts {
    QString hotelId;
    QString hotelName;
    int rooms = 100;
    int index = 0;  // seeds the figures
};
// The dashboard row of the day (its last update is not later than now).
QVariantMap dailyStatisticsRow(const PropertyFacts& property, const QDate& day, const QDateTime& now);
// The stored day. A day after `today` is as the last seven-day update left it, without a walk rate;
// without `today` every day is as updated on the day itself.
QVariantMap propertyRevenueRow(const PropertyFacts& property, const QDate& day, const QDate& today = {});
// The TRealRevenue_RateChange rows of the day, in time order: the first update of the day (rooms sold
// TodayFirstSold), then later changes; the last one holds the dashboard row's rate and rooms sold.
QList<QVariantMap> rateChangeRows(const PropertyFacts& property, const QDate& day, const QDateTime& now);

// The property's own statistics of the day (THotel_Statistics), from the same figures as the
// dashboard's row, so the statistics window and the schedules' day lines agree with the dashboard.
QVariantMap hotelStatisticsRow(const PropertyFacts& property, const QDate& day);

// The demo rows of every area, merged: database kind name -> table -> rows.
QJsonObject demoRows();

}  // namespace tavolin::admin
