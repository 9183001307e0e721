/*
 * Shared fixture for the revenue dashboard tests. SetUp seeds two properties of one company and
 * one of another, a config row per property database and a version row, then shows a login window.
 * Helpers log a user in through that window, open the dashboard through a TestHost made after the
 * login, select grid rows, and read or store revenue rows. logInAs must succeed before open builds
 * the dashboard. TearDown closes the dashboard and lets events run before dropping the host and
 * then the login window.
 */
#pragma once

#include <gtest/gtest.h>
#include <memory>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "host/LoginState.h"
#include "TestHost.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "data/Texts.h"
#include "revenue/fMessageBox.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Update.h"
#include "revenue/fReal_Revenue_Update_Single_Day.h"

namespace tavolin::test {

// Every right of the revenue dashboard.
inline QVariantMap allRevenueRights() {
    // Each flag is set to the text "True".
    QVariantMap r;
    for (const char* flag :
         {"UserAccessRealRevenue", "UserAccessRealRevenueRates", "UserAccessRevenueUpdate",
          "UserAccessRevenueLoadExcelRates", "UserAccessRevenueDownloadExpediaRate",
          "UserAccessRevenueCompSet", "UserAccessLoadRateTools", "UserAccessExpediaShop",
          "UseAccessRevenueMonitor", "UserAccessRevenueNotifications", "UserAccessRevenueDetails",
          "UserAccessRevenueGraph", "UserAccessRevenueContacts", "UserAccessRevenueEmail",
          "UserAccessRevenueChat", "UserAccessRevenueRequestUpdate", "UserAccessRevenueResetPickup"})
        r.insert(QLatin1String(flag), QStringLiteral("True"));
    return r;
}

// Two properties of one company (Boston 100 rooms, New York 80), a third of another company, and a
// login window; the clock stands at Tue 06/30/2015 09:05.
class RevenueTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // BOSHX carries the extra fields, such as phone, address, threshold and snapshot, that the
        // other two properties leave out.
        db().addProperty("BOSHX", "Harborview Suites Boston", 0,
                         {{"ManagementCompanyID", "QHG"},
                          {"HotelRooms", "100"},
                          {"HotelPhone", "617-555-0100"},
                          {"HotelAddress1", "1 Harbor Way"},
                          {"HotelAddress2", "Suite 2"},
                          {"ExpediaID", "214500"},
                          {"Threshold", "90"},
                          {"HotelPicSnapshot", QByteArray("\x89PNG\0pic", 8)}});
        db().addProperty("NYCMT", "Midtown Park Hotel", 1,
                         {{"ManagementCompanyID", "QHG"}, {"HotelRooms", "80"}});
        // OTHER belongs to company XYZ, while the users made by logInAs belong to QHG.
        db().addProperty("OTHER", "Another Company Inn", 1, {{"ManagementCompanyID", "XYZ"}});
        // Each property database gets its own TSysConfig row, with names that tell them apart.
        db().insert(Database::Property, "TSysConfig", {{"HotelName", "Boston config"}}, 0);
        db().insert(Database::Property, "TSysConfig", {{"HotelName", "New York config"}}, 1);
        // The latest version listed is the program's own, and the upgrade is not mandatory.
        db().insert(Database::Central, "TVersion",
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        window = std::make_unique<Tf_Login>(db().settings());
        window->show();
    }
    void TearDown() override {
        // The QPointer is null if the dashboard is already gone, so close is only called on a live
        // window.
        if (dashboard)
            dashboard->close();
        // Events are settled after the close so the window's closing runs before the host and the
        // login window are destroyed, the host first.
        settle();
        host_.reset();
        window.reset();
        settle();
        DatabaseTest::TearDown();
    }

    // By default the user sees only BOSHX and NYCMT and never OTHER.
    Tf_Menu* logInAs(const QString& user, const QVariantMap& rights = allRevenueRights(),
                     const QStringList& properties = {"BOSHX", "NYCMT"}) {
        // The user's id is kept in userId, and the e-mail is built from the lowercased user name.
        userId = db().addUser(user, "PW",
                              {{"UserManagementCompanyID", "QHG"},
                               {"UserHotelEmail", user.toLower() + QStringLiteral("@quenby.test")}},
                              rights, properties);
        // The login window's E1, E2 and E3 take the property code, the user and the password, in
        // that order.
        type(window.get(), "E1", "BOSHX");
        type(window.get(), "E2", user);
        type(window.get(), "E3", "PW");
        click(window.get(), "BtnLogin");
        settle();
        // A null main window means the login failed. ADD_FAILURE records that without stopping the
        // test and prints the last dialog, and the null is passed back to the caller.
        if (!window->mainWindow())
            ADD_FAILURE() << "login failed: " << services.dialogs.last().toStdString();
        return window->mainWindow();
    }
    // Logs in with every revenue right and opens the dashboard.
    Tf_Real_Revenue* open(const QString& user = "REVENUE", const QVariantMap& rights = allRevenueRights()) {
        // Returns nullptr, without opening anything, when the login fails.
        if (!logInAs(user, rights))
            return nullptr;
        // host() is first made here, after the login.
        dashboard = openRevenueDashboard(host());
        settle();
        return dashboard;
    }

    // The default date is the fixture's today.
    QList<QVariantMap> dayRows(const QString& date = "06/30/2015") {
        return db().rows(Database::Corporate, "TRealRevenue", Filter::eq("BusinessDate", date));
    }
    QVariantMap dayRow(const QString& code, const QString& date = "06/30/2015") {
        const auto rows = db().rows(Database::Corporate, "TRealRevenue",
                                    Filter::eq("BusinessDate", date) && Filter::eq("HotelCode", code));
        // An empty map stands for "no row".
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }
    // Selects the grid row of a property.
    void select(const QString& code) {
        TableObject* t = dashboard->dm().TRealRevenue;
        // Linear search over the table. setRecNo moves the table cursor and followCursor brings
        // the grid to it; if the code is absent a failure is recorded and the cursor stays where
        // it was.
        for (int i = 0; i < t->recordCount(); ++i)
            if (t->textAt(i, "HotelCode") == code) {
                t->setRecNo(i);
                dashboard->DBGInventory->followCursor();
                return;
            }
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    // Stores a day of the property's week.
    void storeDay(const QString& code, const QString& date, const QVariantMap& values) {
        QVariantMap row{{"PropertyID", code}, {"BusinessDate", date}};
        // Keys in values overwrite PropertyID or BusinessDate if they share those names.
        for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
        db().insert(Database::Corporate, "TProperty_Revenue", row);
    }

    // What the dashboard opens through, made after the login so it carries the login's status panels.
    TestHost& host() {
        // Made lazily on first use and then reused.
        if (!host_)
            host_ = std::make_unique<TestHost>();
        return *host_;
    }

    TestServices services;
    std::unique_ptr<Tf_Login> window;
    std::unique_ptr<TestHost> host_;
    // Set by open; it stays null when the login fails and becomes null if the window is deleted.
    QPointer<Tf_Real_Revenue> dashboard;
    // Stays 0 until logInAs has run.
    qint64 userId = 0;
};

}  // namespace tavolin::test
