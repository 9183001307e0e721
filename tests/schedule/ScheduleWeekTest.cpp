/*
 * Checks the pure week helpers of the schedule: the header map for a week from its first date, the
 * rotation of weekday preferences into that week's order, English weekday names, and which shift
 * texts count as worked.
 */
#include <gtest/gtest.h>

#include "schedule/ScheduleWeek.h"

namespace tavolin::schedule {
namespace {

TEST(ScheduleWeek, HeaderNamesTheSevenDatesAcrossAYearEnd) {
    // A week starting 12/27/2015 runs into 2016, so the name and Date6 and Date7 show that the
    // seven dates follow on from the start across the year end; a new header is Pending.
    const QVariantMap h = weekHeader(QStringLiteral("Front Office"), QDate(2015, 12, 27));
    EXPECT_EQ(h.value("ScheduleName").toString(), "12/27/2015 - 01/02/2016");
    EXPECT_EQ(h.value("ScheduleStatus").toString(), "Pending");
    EXPECT_EQ(h.value("ScheduleDepartment").toString(), "Front Office");
    EXPECT_EQ(h.value("Date1").toString(), "12/27/2015");
    EXPECT_EQ(h.value("Date5").toString(), "12/31/2015");
    EXPECT_EQ(h.value("Date6").toString(), "01/01/2016");
    EXPECT_EQ(h.value("Date7").toString(), "01/02/2016");
    EXPECT_EQ(h.value("Day1").toString(), "Sunday");
    EXPECT_EQ(h.value("Day7").toString(), "Saturday");
}

TEST(ScheduleWeek, PreferencesFollowTheWeeksFirstWeekday) {
    const QMap<QString, QString> prefs{{"Monday", "7-3"},    {"Tuesday", "TUE"}, {"Wednesday", "WED"},
                                       {"Thursday", "THU"},  {"Friday", "FRI"},  {"Saturday", "SAT"},
                                       {"Sunday", "OFF"}};
    struct Case {
        const char* first;
        QStringList expected;
    };
    const Case cases[] = {
        {"Sunday", {"OFF", "7-3", "TUE", "WED", "THU", "FRI", "SAT"}},
        {"Monday", {"7-3", "TUE", "WED", "THU", "FRI", "SAT", "OFF"}},
        {"Wednesday", {"WED", "THU", "FRI", "SAT", "OFF", "7-3", "TUE"}},
    };
    // Each case starts the list at the given weekday and wraps round: from Wednesday it runs WED
    // to SAT, then Sunday's OFF, then Monday's 7-3 and TUE.
    for (const Case& c : cases) EXPECT_EQ(preferredWeek(QLatin1String(c.first), prefs), c.expected) << c.first;
    // With no preferences the result still holds seven entries, all empty.
    EXPECT_EQ(preferredWeek(QStringLiteral("Sunday"), {}), QStringList(7, QString()));
}

TEST(ScheduleWeek, WeekdayNamesAreEnglishWhateverTheLocale) {
    // Under a German default locale the day would otherwise be named in German; the default goes
    // back to C afterwards so later tests in the process are unaffected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(weekdayName(QDate(2015, 7, 1)), "Wednesday");
    QLocale::setDefault(QLocale::c());
}

TEST(ScheduleWeek, OnlyWorkedDaysCanBeReported) {
    // Empty text and the off, off-request, PTO and vacation codes are not reportable; lowercase
    // "off" is, so the match is case-sensitive.
    for (const char* off : {"", "OFF", "OFF REQ", "PTO", "VAC"}) EXPECT_FALSE(reportableShift(QLatin1String(off))) << off;
    for (const char* on : {"7-3", "3-11", "off"}) EXPECT_TRUE(reportableShift(QLatin1String(on))) << on;
}

}  // namespace
}  // namespace tavolin::schedule
