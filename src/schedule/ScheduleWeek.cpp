/*
 * Helpers for a schedule week: English weekday names, the header row of a new week, an associate's
 * preferred shifts laid out from a given first weekday, and which day entries count as worked
 * shifts.
 */
#include "schedule/ScheduleWeek.h"

#include "data/Texts.h"

namespace tavolin::schedule {

namespace {
const char* const Weekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
}

QString weekdayName(const QDate& date) {
    if (!date.isValid())
        return {};
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, hence the minus one.
    return QLatin1String(Weekdays[date.dayOfWeek() - 1]);
}

QVariantMap weekHeader(const QString& department, const QDate& start) {
    QVariantMap row;
    row.insert(QStringLiteral("ScheduleDepartment"), department);
    row.insert(QStringLiteral("ScheduleName"), dateText(start) + QStringLiteral(" - ") + dateText(start.addDays(6)));
    row.insert(QStringLiteral("ScheduleStatus"), QStringLiteral("Pending"));
    for (int d = 0; d < 7; ++d) {
        row.insert(QStringLiteral("Date%1").arg(d + 1), dateText(start.addDays(d)));
        row.insert(QStringLiteral("Day%1").arg(d + 1), weekdayName(start.addDays(d)));
    }
    return row;
}

QStringList preferredWeek(const QString& firstDayName, const QMap<QString, QString>& preferences) {
    // An unknown first-day name leaves first at 0, so the week starts with Monday's preference.
    // With Wednesday, first is 2: Day1 takes Wednesday's preference and Day7 takes index (2 + 6) %
    // 7 = 1, Tuesday.
    int first = 0;
    for (int i = 0; i < 7; ++i)
        if (firstDayName == QLatin1String(Weekdays[i]))
            first = i;
    QStringList days;
    for (int d = 0; d < 7; ++d) days << preferences.value(QLatin1String(Weekdays[(first + d) % 7]));
    return days;
}

bool reportableShift(const QString& shift) {
    // The comparisons are exact, so another spelling or letter case counts as reportable.
    return !shift.isEmpty() && shift != QLatin1String("OFF") && shift != QLatin1String("OFF REQ") &&
           shift != QLatin1String("PTO") && shift != QLatin1String("VAC");
}

}  // namespace tavolin::schedule
