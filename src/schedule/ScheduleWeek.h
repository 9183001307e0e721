#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tavolin::schedule {

// The English long weekday name of a date ("Monday" ... "Sunday") whatever the machine's language:
// preferences are stored and matched by these names.
QString weekdayName(const QDate& date);

// The header row of the week starting on `start`: department, name "mm/dd/yyyy - mm/dd/yyyy", status
// "Pending", Date1..Date7 and Day1..Day7.
QVariantMap weekHeader(const QString& department, const QDate& start);

// The seven days of a new associate row from his standing preferences (keys "Monday" ... "Sunday"): the
// week's first weekday name decides which preference goes to Day1, the others follow in weekday order.
QStringList preferredWeek(const QString& firstDayName, const QMap<QString, QString>& preferences);

// Whether a planned day can be reported for attendance: not empty and no day off.
bool reportableShift(const QString& shift);

// The statistics of one day as the week header and the print show them; a missing day is blank.
struct DayStatistics {
    QString occupancy;  // "87%" or empty
    QString arrivals;
    QString departures;
};

}  // namespace tavolin::schedule
