/*
 * Base fixture for the GUI tests of the schedule and SOP windows, on top of DatabaseTest. SetUp
 * seeds the hotel and fixes the test clock. The helpers log in through a real login window, open
 * windows from the main menu, seed and read rows of the property database and click grid cells as
 * a user would. login owns the login window; menu, window and users are guarded pointers to
 * windows it opens; userId is the last user logged in. logInAs, directly or through open or
 * openUsers, must run before anything that uses menu.
 */
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <memory>

#include "PdfText.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/DbGrid.h"
#include "schedule/fSchedule.h"
#include "users/fUser.h"

namespace tavolin::test {

// Harborview Suites Boston with two departments and their titles; the clock stands at 03/05/2015.
class ScheduleTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The hotel is registered under code "BOSHX" at index 0, the index propertyDatabase(0)
        // opens in the tests.
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        // The stored latest version is the program's own, with no mandatory upgrade.
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        db().insert(Database::Property, QStringLiteral("TSysConfig"), {{"HotelName", "Harborview Suites Boston"}});
        for (const char* d : {"Front Office", "Housekeeping"})
            db().insert(Database::Central, QStringLiteral("TDepartments"), {{"DepartmentName", d}});
        // The seconds let tests check that stored times drop them, for example "09:05 AM".
        services.clock.set(QDateTime(QDate(2015, 3, 5), QTime(9, 5, 7)));
    }
    void TearDown() override {
        // Repeats close-and-settle four times, so windows shown while others are closing get
        // closed in a later round. The login window and the menu are left out here, and login is
        // reset afterwards.
        for (int pass = 0; pass < 4; ++pass) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != login.get() && !qobject_cast<Tf_Menu*>(w))
                    w->close();
            settle();
        }
        login.reset();
        settle();
        DatabaseTest::TearDown();
    }

    // Logs a user in (a manager with the create right unless `create` is false) and returns the main window.
    Tf_Menu* logInAs(bool create, const QVariantMap& more, const QVariantMap& moreRights = {}) {
        // Keys in more replace these defaults, because QVariantMap::insert overwrites existing
        // keys. The same holds for moreRights over the schedule access right.
        QVariantMap user{{"UserName", "Dana"}, {"UserLastName", "Reyes"}, {"UserTitle", "Manager"}};
        user.insert(more);
        QVariantMap rights{{"UserAccessSchedule", "True"}};
        rights.insert(moreRights);
        if (create)
            rights.insert(QStringLiteral("UserCreateSchedule"), QStringLiteral("True"));
        // Creates the user "MANAGER" with password "PW", allowed at BOSHX. The returned ID lets
        // tests compare stamped user IDs.
        userId = db().addUser(QStringLiteral("MANAGER"), QStringLiteral("PW"), user, rights, {"BOSHX"});
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("MANAGER"), QStringLiteral("PW"));
        settle();
        menu = login->mainWindow();
        // A failed login is recorded with the last dialog's text as the reason, and null is
        // returned.
        if (!menu)
            ADD_FAILURE() << services.dialogs.last().toStdString();
        return menu.data();
    }
    // Logs in as an administrator of the hotel, opens user administration and chooses the user of that
    // login name in the list.
    Tf_User* openUsers(const QString& loginName) {
        if (!logInAs(true, {{"UserHomeProperty", "BOSHX"}, {"UserDepartment", "Front Office"}},
                     {{"UserAccessUserConfiguration", "True"}, {"UserAccessSOP", "True"}}))
            return nullptr;
        click(menu, QStringLiteral("SBUserConfiguration"));
        settle();
        users = visibleWindow<Tf_User>();
        if (!users) {
            ADD_FAILURE() << "no user administration: " << services.dialogs.last().toStdString();
            return nullptr;
        }
        // Column 2 of the user grid holds the login name. Every matching row is selected in turn,
        // so with duplicates the last one stays selected.
        for (int r = 0; r < users->DBGUsers->model()->rowCount(); ++r)
            if (users->DBGUsers->model()->index(r, 2).data().toString() == loginName)
                users->DBGUsers->selectViewRow(r);
        settle();
        return users.data();
    }
    // Logs in and opens the schedule.
    Tf_Schedule* open(bool create = true, const QVariantMap& more = {{"UserDepartment", "Front Office"}}) {
        if (!logInAs(create, more))
            return nullptr;
        QTest::mouseClick(menu->SBSchedule, Qt::LeftButton);
        settle();
        window = visibleWindow<Tf_Schedule>();
        return window.data();
    }

    // A stored week of a department starting on `start` ("mm/dd/yyyy").
    qint64 week(const char* department, const QDate& start, const char* status = "Posted") {
        // For a start of 03/01/2015 the name is "03/01/2015 - 03/07/2015". Date1..Date7 and
        // Day1..Day7 follow the start day, with English day names whatever the system locale.
        QVariantMap row{{"ScheduleDepartment", department},
                        {"ScheduleName", dateText(start) + " - " + dateText(start.addDays(6))},
                        {"ScheduleStatus", status}};
        for (int d = 0; d < 7; ++d) {
            row.insert(QStringLiteral("Date%1").arg(d + 1), dateText(start.addDays(d)));
            row.insert(QStringLiteral("Day%1").arg(d + 1), QLocale(QLocale::English).dayName(start.addDays(d).dayOfWeek()));
        }
        return add("TSchedule_ID", row);
    }
    // An associate row of a week with its seven days.
    qint64 associate(qint64 week, const char* name, const char* last, const char* title, const QStringList& days,
                     qint64 user = 0) {
        // The short title is the first three letters, so "Front Desk Agent" gives "Fro". A user of
        // 0 is stored as 900. A days list shorter than seven fills the remaining days with empty
        // text, since QStringList::value returns a default.
        QVariantMap row{{"ScheduleID", QString::number(week)}, {"AssociateName", name}, {"AssociateLastName", last},
                        {"AssociateTitle", title}, {"AssociateShortTitle", QString::fromLatin1(title).left(3)},
                        {"AssociateUserID", QString::number(user ? user : 900)}};
        for (int d = 0; d < 7; ++d) row.insert(QStringLiteral("Day%1").arg(d + 1), days.value(d));
        return add("TSchedule", row);
    }

    qint64 add(const char* table, const QVariantMap& row) {
        return db().insert(Database::Property, QLatin1String(table), row);
    }
    QList<QVariantMap> rows(const char* table, const Filter& where = {}) {
        return db().rows(Database::Property, QLatin1String(table), where);
    }
    QVariantMap row(const char* table, qint64 id) {
        const auto r = rows(table, Filter::eq(QStringLiteral("ID"), id));
        // Returns an empty map when no row has that ID.
        return r.isEmpty() ? QVariantMap() : r.first();
    }
    // The seven days of an associate row as stored.
    QStringList days(qint64 id) {
        const QVariantMap r = row("TSchedule", id);
        QStringList out;
        for (int d = 1; d <= 7; ++d) out << r.value(QStringLiteral("Day%1").arg(d)).toString();
        return out;
    }

    // Clicks a cell of a grid as a user does.
    static void clickCell(DbGrid* grid, int row, int column) {
        // Scrolls first, because visualRect of a cell outside the viewport would point outside it
        // and the click would miss.
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
    }
    // The texts a grid shows in one column, top to bottom.
    static QStringList column(DbGrid* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, c).data().toString();
        return out;
    }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
    QPointer<Tf_Menu> menu;
    QPointer<Tf_Schedule> window;
    QPointer<Tf_User> users;
    // ID of the user created by the last logInAs.
    qint64 userId = 0;
};

}  // namespace tavolin::test
