/*
 * Tests the schedule-preferences window opened from a user's record. It creates the user's
 * TUser_Schedule row as soon as it opens, disables the users window while shown, and enables it
 * again on Save, Cancel or a title-bar close. Save stores the seven day shifts, the comment as
 * UserScheduleReason, and the chosen schedule department in the central TUser_Info row; Cancel
 * leaves the row as created. The second test adds the associate to a new week and checks that the
 * saved shifts fill the row, rotated to the week's first day.
 */
#include "ScheduleFixture.h"
#include "schedule/fUser_Schedule_Preferences.h"
#include "users/UserTabs.h"

namespace tavolin::test {
namespace {

class Preferences : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        kim = db().addUser("GKIM", "PW", {{"UserName", "Grace"}, {"UserLastName", "Kim"},
                                          {"UserTitle", "Front Desk Agent"}, {"UserShortTitle", "FDA"},
                                          {"UserDepartment", "Front Office"}, {"UserStatus", "True"},
                                          {"UserHomeProperty", "BOSHX"}},
                           {}, {"BOSHX"});
    }
    Tf_User_Schedule_Preferences* openPreferences() {
        // Reuses an open users window; otherwise it opens one on GKIM and returns null if that
        // fails.
        if (!users && !openUsers(QStringLiteral("GKIM")))
            return nullptr;
        click(users, QStringLiteral("BtnSchedulePreferences"));
        settle();
        return visibleWindow<Tf_User_Schedule_Preferences>();
    }
    QList<QVariantMap> preferences() { return rows("TUser_Schedule", Filter::eq("UserID", QString::number(kim))); }
    QString scheduleDepartment() {
        // value(0) on an empty result gives an empty map, so a missing user reads as an empty
        // department.
        return db().rows(Database::Central, "TUser_Info", Filter::eq("ID", kim)).value(0).value("UserScheduleDepartment").toString();
    }

    qint64 kim = 0;
};

TEST_P(Preferences, TheRowExistsBeforeTypingAndCancelDiscardsTheTyping) {
    Tf_User_Schedule_Preferences* p = openPreferences();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Schedule Preferences");
    EXPECT_FALSE(users->isEnabled());
    // The row already exists, with empty day fields, before anything is typed.
    const auto created = preferences();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].value("UserIDName").toString(), "GKIM");
    EXPECT_EQ(created[0].value("UserScheduleMonday").toString(), "");
    ASSERT_EQ(p->EDays.size(), 7);
    type(p, "EMonday", "7-3");
    p->MComments->setPlainText("Mornings only");
    click(p, "BtnCancel");
    settle();
    EXPECT_TRUE(users->isEnabled());
    EXPECT_EQ(preferences().value(0).value("UserScheduleMonday").toString(), "");
    EXPECT_EQ(preferences().value(0).value("UserScheduleReason").toString(), "");

    // Opened again, the same row; the title bar also gives the user window back.
    p = openPreferences();
    ASSERT_NE(p, nullptr);
    // Reopening finds the existing row instead of adding a second one.
    EXPECT_EQ(preferences().size(), 1);
    p->close();
    settle();
    EXPECT_TRUE(users->isEnabled());
}

TEST_P(Preferences, SavedPreferencesFillTheAssociatesRowOfANewWeek) {
    // QPointer turns null once Save deletes the window, which EXPECT_FALSE(p) checks.
    QPointer<Tf_User_Schedule_Preferences> p = openPreferences();
    ASSERT_NE(p, nullptr);
    const QStringList week{"7-3", "7-3", "OFF", "3-11", "3-11", "PTO", "OFF"};  // Monday first
    const char* names[] = {"EMonday", "ETuesday", "EWednesday", "EThursday", "EFriday", "ESaturday", "ESunday"};
    for (int d = 0; d < 7; ++d) type(p, QLatin1String(names[d]), week[d]);
    p->CBScheduleDepartment->setCurrentIndex(p->CBScheduleDepartment->findText("Front Office"));
    p->MComments->setPlainText("No nights");
    click(p, "BtnSave");
    settle();
    EXPECT_FALSE(p);
    EXPECT_TRUE(users->isEnabled());
    const QVariantMap saved = preferences().value(0);
    EXPECT_EQ(preferences().size(), 1);
    EXPECT_EQ(saved.value("UserScheduleThursday").toString(), "3-11");
    EXPECT_EQ(saved.value("UserScheduleSunday").toString(), "OFF");
    EXPECT_EQ(saved.value("UserScheduleReason").toString(), "No nights");
    EXPECT_EQ(scheduleDepartment(), "Front Office");
    users->close();
    settle();

    // A week starting on a Wednesday: Day1 takes Wednesday's shift, the others follow.
    QTest::mouseClick(menu->SBSchedule, Qt::LeftButton);
    settle();
    window = visibleWindow<Tf_Schedule>();
    ASSERT_NE(window, nullptr);
    click(window, "BtnAddNew");
    window->MCStartDate->setSelectedDate(QDate(2015, 3, 4));
    click(window, "BtnSelectDate");
    click(window, "BtnAddAssociate");
    // Only Kim appears in the associate picker's last-name column.
    ASSERT_EQ(column(window->GBAssociates->DBGUsers, 1), QStringList{"Kim"});
    click(window, "BtnSelectAll");
    click(window, "BtnAddSelected");
    const auto added = rows("TSchedule", Filter::eq("AssociateUserID", QString::number(kim)));
    ASSERT_EQ(added.size(), 1);
    // Monday first, the saved week is 7-3, 7-3, OFF, 3-11, 3-11, PTO, OFF. Read from Wednesday, it
    // gives OFF, 3-11, 3-11, PTO, OFF, then Monday's and Tuesday's 7-3.
    EXPECT_EQ(days(added[0].value("ID").toLongLong()), (QStringList{"OFF", "3-11", "3-11", "PTO", "OFF", "7-3", "7-3"}));
}

TAVOLIN_ON_EVERY_ENGINE(Preferences);

}  // namespace
}  // namespace tavolin::test
