/*
 * Seeds the central database with three properties (one of them inactive), three departments,
 * their titles, a version row and an administrator with rights on BOSHX and NYCMT, then shows the
 * login window. Tests call openAs to log in and reach user administration through the main window.
 * They drive the window with listed, select, choose and items, and read back what it wrote with
 * user, access and properties. TearDown closes the user window first, then the login window, then
 * the database, with settle between steps.
 */
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <memory>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "users/fUser.h"

namespace tavolin::test {

// Two active properties and a closed one, departments with their titles, and an administrator who
// may configure the users of every property. Each test logs in through the real login window and
// opens user administration from the main window's User Config. button.
class UserConfigTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        db().addProperty(QStringLiteral("NYCMT"), QStringLiteral("Midtown Park Hotel"), 1);
        db().addProperty(QStringLiteral("OLDIN"), QStringLiteral("Closed Inn"), 1, {{"Status", "Inactive"}});
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        // The apostrophes in Guest's Services and Guest's Advocate carry a quote character through
        // every department and title read, write and comparison.
        for (const char* d : {"Housekeeping", "Front Office", "Guest's Services"})
            db().insert(Database::Central, QStringLiteral("TDepartments"), {{"DepartmentName", d}});
        // Each title names one department, so choosing Guest's Services must leave only Guest's
        // Advocate in CBTitle.
        const std::pair<const char*, const char*> titles[] = {{"Front Desk Agent", "Front Office"},
                                                             {"Night Auditor", "Front Office"},
                                                             {"Room Attendant", "Housekeeping"},
                                                             {"Guest's Advocate", "Guest's Services"}};
        for (const auto& [title, department] : titles)
            db().insert(Database::Central, QStringLiteral("TTitles"),
                        {{"TitleName", title}, {"TitleDepartment", department}});
        // The administrator holds both user-configuration rights with the exact value "True" and
        // both active properties; adminId lets tests check that his own access row survives other
        // users' saves and deletes.
        adminId = db().addUser(QStringLiteral("ADMIN"), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}},
                               {{"UserAccessUserConfiguration", "True"},
                                {"UserAccessUserConfigurationDifferentProperties", "True"}},
                               {QStringLiteral("BOSHX"), QStringLiteral("NYCMT")});
        // The fixture owns the login window, and openAs and the tests reach the main window
        // through it.
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
    }
    void TearDown() override {
        if (Tf_User* w = visibleWindow<Tf_User>()) w->close();
        settle();
        login.reset();
        settle();
        DatabaseTest::TearDown();
    }

    // Logs in and opens user administration from the main window.
    Tf_User* openAs(const QString& user, const QString& property = QStringLiteral("BOSHX")) {
        // Every user that tests add gets "PW" unless a test logs in with another password.
        logIn(login.get(), property, user, QStringLiteral("PW"));
        menu = login->mainWindow();
        // Nothing opens without a main window, so this reports the last dialog text that services
        // recorded and returns null for the caller to assert on.
        if (!menu) {
            ADD_FAILURE() << "login failed: " << services.dialogs.last().toStdString();
            return nullptr;
        }
        click(menu, QStringLiteral("SBUserConfiguration"));
        settle();
        Tf_User* w = visibleWindow<Tf_User>();
        if (!w) {
            ADD_FAILURE() << "no user administration: " << services.dialogs.last().toStdString();
            return nullptr;
        }
        // The tests press Tab and check QApplication::focusWidget, so the window must be active
        // before they run.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // The logins the list shows, top to bottom.
    static QStringList listed(Tf_User* w) {
        QStringList out;
        // Column 2 of DBGUsers is read as the login name, top row first.
        for (int r = 0; r < w->DBGUsers->model()->rowCount(); ++r)
            out << w->DBGUsers->model()->index(r, 2).data().toString();
        return out;
    }
    static void select(Tf_User* w, const QString& loginName) {
        // indexOf gives -1 for a name that isn't listed. A failing ASSERT inside a void helper
        // only returns from the helper, so the test itself goes on.
        const int row = int(listed(w).indexOf(loginName));
        ASSERT_GE(row, 0) << loginName.toStdString();
        w->DBGUsers->selectViewRow(row);
    }
    // Chooses an entry of a list as a user does, so the list's choice handler runs.
    static void choose(QWidget* w, const QString& list, const QString& text) {
        auto* c = child<QComboBox>(w, list);
        ASSERT_NE(c, nullptr);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        // setCurrentIndex alone emits currentIndexChanged but not activated, which Qt emits only
        // on user interaction. Emitting it here runs the handler the window connects to a real
        // choice.
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
    static QStringList items(QWidget* w, const QString& list) {
        QStringList out;
        auto* c = child<QComboBox>(w, list);
        // A missing combo box gives an empty list instead of a crash, so it compares like a list
        // with no entries.
        for (int i = 0; c && i < c->count(); ++i) out << c->itemText(i);
        return out;
    }

    // With no matching row, value(0) returns an empty map. Tests use isEmpty on it to tell that a
    // user is absent or deleted.
    QVariantMap user(const QString& loginName) {
        return db()
            .rows(Database::Central, QStringLiteral("TUser_Info"), Filter::eq(QStringLiteral("UserIDName"), loginName))
            .value(0);
    }
    QList<QVariantMap> access(const QString& userId) {
        return db().rows(Database::Central, QStringLiteral("TUser_Access"), Filter::eq(QStringLiteral("UserID"), userId));
    }
    QList<QVariantMap> properties(const QString& userId) {
        return db().rows(Database::Central, QStringLiteral("TUser_Properties"),
                         Filter::eq(QStringLiteral("UserID"), userId));
    }

    // services records every dialog and answers confirmations as scripted. menu stays null until a
    // login succeeds.
    TestServices services;
    std::unique_ptr<Tf_Login> login;
    Tf_Menu* menu = nullptr;
    qint64 adminId = 0;
};

}  // namespace tavolin::test
