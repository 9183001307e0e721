#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>

namespace tavolin::attendance {

// The kinds of event, as `FileType` stores them, and the counter of `TUser_Attendance` each raises.
inline const char* const FileTypes[] = {"Late", "Call Out", "No Show"};
inline const char* const Counters[] = {"Late", "CallOut", "NoShow"};
// The counter column of a `FileType`; empty for an unknown one.
QString counterOf(const QString& fileType);

// The `FileType` already on file for the associate on that day ("mm/dd/yyyy"); empty when none.
QString reportedOn(const QString& userId, const QString& day);

// Stores an event (a `TAttendance` row, `UserID` and `FileType` among its columns) and raises the
// associate's counter of its kind, making his counter row when he has none: both or neither.
void add(const QVariantMap& event);

// Deletes an event and lowers the associate's counter of its kind, never below 0: both or neither.
// False when the event is gone already.
bool remove(qint64 eventId);

// Events of each kind (Late, Call Out, No Show): in total and within the last 30, 60, 90, 180 and 365
// days up to `today` (an event dated today is within every period; one in the future only in the total).
struct Counts {
    static constexpr int Periods[] = {30, 60, 90, 180, 365};
    std::array<std::array<int, 6>, 3> figures{};  // [kind][0 = total, 1..5 = periods]
};
// Counts in the database: one statement whatever the number of events.
Counts count(const QString& userId, const QDate& today);
// The same from dates and types already read (the function the statement's rows go through).
void tally(Counts& counts, const QString& incidentDate, const QString& fileType, const QDate& today);

}  // namespace tavolin::attendance
