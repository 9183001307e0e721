/*
 * Keeps attendance events in TAttendance in step with a per-associate counter row in
 * TUser_Attendance: add and remove write the event and move the counter of its file type under one
 * transaction on the hotel connection. kindOf turns a file type into an index from 0 to 2 into
 * FileTypes, which also indexes Counters and the rows of Counts::figures. count reads an
 * associate's events, and tally buckets each one by its age.
 */
#include "schedule/AttendanceRecords.h"

#include "data/DataModule.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"

namespace tavolin::attendance {

namespace {
using tavolin::forms::s;

// -1 for any other type; such events move no counter and are not tallied.
int kindOf(const QString& fileType) {
    for (int k = 0; k < 3; ++k)
        if (fileType == QLatin1String(FileTypes[k]))
            return k;
    return -1;
}

// Moves the associate's counter of a kind by `step`, never below 0; his counter row is made if missing.
void moveCounter(const QString& userId, const QString& column, int step) {
    TableObject counters(s("QAttendanceCounters"), s("TUser_Attendance"), DM->HotelConnection);
    counters.open();
    counters.filterBy(Filter::eq(s("UserID"), userId));
    // A missing row or a null counter counts as 0.
    const qint64 before = counters.isEmpty() || counters.isNull(column) ? 0 : counters.integer(column);
    if (counters.isEmpty()) {
        counters.insert();
        counters.set(s("UserID"), userId);
    } else {
        counters.edit();
    }
    // Example: a counter at 0 moved by -1 stays 0.
    counters.set(column, std::max<qint64>(0, before + step));
    counters.post();
}
}  // namespace

QString counterOf(const QString& fileType) {
    const int k = kindOf(fileType);
    return k < 0 ? QString() : QLatin1String(Counters[k]);
}

// The file type of one event of the associate on that day, or empty when there is none; with
// several, the query's limit picks which.
QString reportedOn(const QString& userId, const QString& day) {
    TableObject events(s("QAttendanceOnDay"), s("TAttendance"), DM->HotelConnection);
    Select select;
    select.table = s("TAttendance");
    select.where = Filter::eq(s("UserID"), userId) && Filter::eq(s("IncidentDate"), day);
    select.columns = {s("FileType")};
    select.limit = 1;
    events.open();
    events.setQuery(select);
    return events.isEmpty() ? QString() : events.text(s("FileType"));
}

void add(const QVariantMap& event) {
    const QString userId = event.value(s("UserID")).toString();
    const QString column = counterOf(event.value(s("FileType")).toString());
    // The counter and the event row are both written before the single commit.
    Transaction transaction(DM->HotelConnection);
    if (!column.isEmpty())
        moveCounter(userId, column, 1);
    TableObject events(s("QAttendanceAdd"), s("TAttendance"), DM->HotelConnection);
    events.open();
    events.insert();
    // Every key of the map is written as a column of the new row.
    for (auto it = event.begin(); it != event.end(); ++it) events.set(it.key(), it.value());
    events.post();
    transaction.commit();
}

bool remove(qint64 eventId) {
    Transaction transaction(DM->HotelConnection);
    TableObject events(s("QAttendanceRemove"), s("TAttendance"), DM->HotelConnection);
    events.open();
    events.filterBy(Filter::eq(s("ID"), eventId));
    // An unknown ID returns before any change or commit.
    if (events.isEmpty())
        return false;
    // The counter to lower comes from the stored row, not from the caller.
    const QString column = counterOf(events.text(s("FileType")));
    if (!column.isEmpty())
        moveCounter(events.text(s("UserID")), column, -1);
    events.remove();
    transaction.commit();
    return true;
}

void tally(Counts& counts, const QString& incidentDate, const QString& fileType, const QDate& today) {
    const int k = kindOf(fileType);
    if (k < 0)
        return;
    // Column 0 counts every event of the kind, including those with a missing, unparsable or
    // future date.
    ++counts.figures[k][0];
    const QDate date = parseDateText(incidentDate);
    if (!date.isValid() || date > today)
        return;
    const qint64 age = date.daysTo(today);
    // Columns 1 to 5 count a dated event in each period longer than its age in days; an event
    // dated today has age 0.
    for (int p = 0; p < 5; ++p)
        if (age < Counts::Periods[p])
            ++counts.figures[k][p + 1];
}

Counts count(const QString& userId, const QDate& today) {
    TableObject events(s("QAttendanceCount"), s("TAttendance"), DM->HotelConnection);
    Select select;
    select.table = s("TAttendance");
    select.where = Filter::eq(s("UserID"), userId);
    select.columns = {s("IncidentDate"), s("FileType")};
    events.open();
    events.setQuery(select);
    Counts counts;
    for (int r = 0; r < events.recordCount(); ++r)
        tally(counts, events.textAt(r, s("IncidentDate")), events.textAt(r, s("FileType")), today);
    return counts;
}

}  // namespace tavolin::attendance
