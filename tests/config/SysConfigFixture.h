/*
 * Shared set-up for System Config tests. It seeds a property with its configuration row, two banks
 * and an administrator, logs him in through the real login window, and opens System Config from
 * the main menu. Suites extend it through the three virtual hooks before SetUp runs. The other
 * helpers read rows from either database, bring tabs forward, select grid rows by field text and
 * collect a column's texts.
 */
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <memory>

#include "Printing.h"
#include "SmtpServer.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "config/fSysConfig.h"
#include "config/fSysConfigEmail.h"
#include "config/fSysConfigLists.h"
#include "config/fSysConfigNotifications.h"
#include "config/fSysConfigSettings.h"
#include "data/DataModule.h"

namespace tavolin {
// Lets gtest print a Money in failure messages as its four-decimal text; gtest finds it by
// argument-dependent lookup in Money's namespace.
inline void PrintTo(const Money& m, std::ostream* os) {
    *os << m.fourDecimals().toStdString();
}
}  // namespace tavolin

namespace tavolin::test {

using Answer = Dialogs::Answer;

// Harborview Suites Boston with its configuration row, two banks and an administrator logged in on the
// real main window, who opened System Config. from it.
class SysConfigTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0,
                         {{"HotelAwardPointsValue", 0.0}, {"HotelMAGCPoints", 0}, {"MaxAmountSPG", 0}});
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        // A suite can override withConfigRow() to start without the TSysConfig row.
        if (withConfigRow())
            db().insert(Database::Property, QStringLiteral("TSysConfig"),
                        {{"HotelName", "HARBORVIEW SUITES BOSTON"}, {"HotelCity", "BOSTON"},
                         {"HotelTransportationEmailFrom", "False"}, {"ReportsLocation", "C:\\Reports"}});
        bank("FRONT DESK 1", "FRONT OFFICE", "20");
        bank("NIGHT AUDIT", "ACCOUNTING", "50");
        QVariantMap user{{"UserName", "Carla"},
                         {"UserLastName", "Mendes"},
                         {"UserStatus", "True"},
                         {"UserHotelEmail", "carla@harbor.test"}};
        // QVariantMap::insert with a map overwrites equal keys, so a suite's values replace the
        // defaults here.
        user.insert(moreUser());
        QVariantMap rights{{"UserAccessSystemConfiguration", "True"}, {"UserAccessCashier", "True"}};
        rights.insert(moreRights());
        // The administrator is given access to the BOSHX property only, the one logged in below.
        adminId = db().addUser(QStringLiteral("ADMIN"), QStringLiteral("PW"), user, rights, {"BOSHX"});
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("ADMIN"), QStringLiteral("PW"));
        menu = login->mainWindow();
        // On a failed login, the last dialog shown is printed to explain why.
        ASSERT_TRUE(menu) << services.dialogs.last().toStdString();
        openWindow();
    }

    virtual bool withConfigRow() const { return true; }
    // What a suite gives the administrator besides: more of his values, more rights.
    virtual QVariantMap moreUser() const { return {}; }
    virtual QVariantMap moreRights() const { return {}; }

    // The window is closed and the events settled before the login window, which owns the main
    // menu, is destroyed; database tear-down comes last.
    void TearDown() override {
        if (window)
            window->close();
        settle();
        login.reset();
        settle();
        DatabaseTest::TearDown();
    }

    void openWindow() {
        click(menu, QStringLiteral("SBSystemUtils"));
        settle();
        // QPointer turns null when the window is deleted, which TearDown relies on.
        window = visibleWindow<Tf_SysConfig>();
        ASSERT_TRUE(window) << services.dialogs.last().toStdString();
    }

    qint64 bank(const char* name, const char* department, const char* setAmount) {
        return db().insert(Database::Property, QStringLiteral("TBankID"),
                           {{"BankName", name},
                            {"Department", department},
                            {"SetAmount", QVariant::fromValue(*Money::parse(QLatin1String(setAmount)))}});
    }

    // Brings a tab to the front, as a click on its caption does.
    void showTab(QWidget* tab) {
        window->PageControl->setCurrentWidget(tab);
        settle();
    }

    QList<QVariantMap> rows(Database where, const char* table, const Filter& filter = {}) {
        return db().rows(where, QLatin1String(table), filter);
    }
    QList<QVariantMap> rows(const char* table) { return rows(Database::Property, table); }

    // Selects the row of a grid whose column shows a text.
    static void selectRow(DbGrid* grid, const QString& field, const QString& text) {
        // Walks the rows and selects each in turn until the table's current row shows the text in
        // that field. If no row matches, the last row stays selected and the test fails.
        TableObject* t = grid->tableModel()->table();
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            grid->selectViewRow(r);
            if (t->text(field) == text)
                return;
        }
        ADD_FAILURE() << "no row with " << field.toStdString() << " " << text.toStdString();
    }
    static QStringList column(DbGrid* grid, int column) {
        QStringList texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r) texts << grid->model()->index(r, column).data().toString();
        return texts;
    }
    static Money money(const QVariant& v) { return v.value<Money>(); }
    // Dereferences the parsed value without a check, so the text must be valid money.
    static Money amount(const char* text) { return *Money::parse(QLatin1String(text)); }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
    Tf_Menu* menu = nullptr;
    QPointer<Tf_SysConfig> window;
    qint64 adminId = 0;
};

}  // namespace tavolin::test
