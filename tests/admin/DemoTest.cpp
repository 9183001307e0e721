/*
 * Loads the demo company once through admin::loadDemo and checks what it left: the demo logins
 * with a hashed administrator password, each user's access rights, non-empty central, corporate
 * and per-property tables, and active staff at each property. It then checks that a second load is
 * refused without adding users. The Demo fixture supplies the MariaDB database-name prefix, reads
 * property databases through a connection of its own, and drops the three property databases
 * before the base teardown runs.
 */
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "admin/Admin.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Passwords.h"
#include "data/Schema.h"
#include "data/TableObject.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

class Demo : public DatabaseTest {
protected:
    // On MariaDB every demo database sits on one server, so names carry the central database name
    // and an underscore; a central database "c" gives property databases such as
    // "c_Tavolin_BOSHX". Other engines get an empty prefix.
    QString prefix() const { return db().engine() == Engine::MariaDB ? db().settings().centralDatabase + u'_' : QString(); }
    // Casts away const to reach the base's non-const db(), so that const members such as prefix()
    // can use it.
    TestDatabases& db() const { return const_cast<Demo*>(this)->DatabaseTest::db(); }
    void TearDown() override {
        if (db().engine() == Engine::MariaDB) {
            Connection c(QStringLiteral("drop"), Database::Central, db().settings());
            // IF EXISTS keeps teardown working when a test failed before the demo created these
            // databases.
            for (const char* p : {"Tavolin_BOSHX", "Tavolin_NYCMT", "Tavolin_CHIRV"})
                c.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1%2`").arg(prefix(), QLatin1String(p)));
        }
        // Runs after the drops, which still need db().settings().
        DatabaseTest::TearDown();
    }
    // Counts every row of a table in one property's database, opened by name with the central user
    // on the settings' host.
    int propertyRows(const QString& property, const QString& table) {
        Connection c(QStringLiteral("p"), Database::Property, db().settings());
        c.setServer(db().settings().host);
        c.setUserName(db().settings().centralUser);
        c.setDatabase(prefix() + QStringLiteral("Tavolin_") + property);
        TableObject t(table, table, &c);
        t.open();
        return t.recordCount();
    }
};

}  // namespace

TEST_P(Demo, FillsEveryModuleOfThreePropertiesAndRefusesASecondLoad) {
    // A fixed moment makes the demo's business date known, so the TRealRevenue check below can
    // filter on that day's text.
    const QDateTime now(QDate(2026, 12, 11), QTime(9, 30));
    admin::loadDemo(db().settings(), now, prefix());

    const auto users = db().rows(Database::Central, QStringLiteral("TUser_Info"));
    QStringList logins;
    for (const auto& u : users) logins << u.value(QStringLiteral("UserIDName")).toString();
    for (const char* login : {"ADMIN", "FRONTDESK", "REVENUE", "NEWHIRE"}) EXPECT_TRUE(logins.contains(QLatin1String(login))) << login;
    const auto admin = db().rows(Database::Central, QStringLiteral("TUser_Info"),
                                 Filter::eq(QStringLiteral("UserIDName"), QStringLiteral("ADMIN")));
    ASSERT_EQ(admin.size(), 1);
    const QString stored = admin[0].value(QStringLiteral("UserPassword")).toString();
    // The stored value must be a hash, and that hash must match the text "ADMIN", so the demo
    // administrator's password equals its login.
    EXPECT_TRUE(passwords::isHash(stored)) << stored.toStdString();
    EXPECT_TRUE(passwords::matches(stored, QStringLiteral("ADMIN")));
    EXPECT_EQ(admin[0].value(QStringLiteral("UserStatus")).toString(), "True");

    // The administrator holds every right; the clerk and the revenue manager hold their own.
    auto access = [&](const QString& login) {
        return db().rows(Database::Central, QStringLiteral("TUser_Access"), Filter::eq(QStringLiteral("UserIDName"), login)).value(0);
    };
    const QVariantMap adminRights = access(QStringLiteral("ADMIN"));
    for (auto it = adminRights.begin(); it != adminRights.end(); ++it) {
        // ID, UserID and UserIDName identify the row; every other column is a right, held as
        // "True" except UserApprover, which holds "Yes".
        if (it.key() == QLatin1String("ID") || it.key() == QLatin1String("UserID") || it.key() == QLatin1String("UserIDName")) continue;
        EXPECT_EQ(it.value().toString(), it.key() == QLatin1String("UserApprover") ? "Yes" : "True") << it.key().toStdString();
    }
    EXPECT_EQ(access(QStringLiteral("FRONTDESK")).value(QStringLiteral("UserAccessCashier")).toString(), "True");
    EXPECT_EQ(access(QStringLiteral("FRONTDESK")).value(QStringLiteral("UserAccessRealRevenue")).toString(), "False");
    EXPECT_EQ(access(QStringLiteral("REVENUE")).value(QStringLiteral("UserAccessRealRevenue")).toString(), "True");

    for (const char* t : {"TLicenses", "TDepartments", "TTitles", "TManagemtnCompany", "TComplaint_Type", "TVersion",
                          "TSystemDefaultEmail", "TExpedia", "TRevenue_Monitor_Profile", "TUser_Properties"})
        EXPECT_GT(db().count(Database::Central, QLatin1String(t)), 0) << t;
    for (const char* t : {"TMain", "TTasks", "TProperty_Revenue", "TRealRevenue_Notifications", "TRevenue_CompSet",
                          "TEmailAccountsSystemUseOnly", "TRealRevenue_RateChange"})
        EXPECT_GT(db().count(Database::Corporate, QLatin1String(t)), 0) << t;
    // One row per demo property on the load day: three in all.
    EXPECT_EQ(db().count(Database::Corporate, QStringLiteral("TRealRevenue"),
                         Filter::eq(QStringLiteral("BusinessDate"), QStringLiteral("12/11/2026"))),
              3);
    for (const char* property : {"BOSHX", "NYCMT", "CHIRV"})
        for (const char* t : {"TSysConfig", "TMail", "TLostFound", "TTransportation", "TIncidentReport", "TBorrowed",
                              "TPhoneBook", "TVip", "TAmenity", "TAwards", "TCertificate", "TBankID", "TCashier", "TPaidPetty",
                              "TSchedule", "TSchedule_ID", "TSOP", "TEmailAccounts", "TUser_Attendance",
                              "THotel_Statistics"})
            EXPECT_GT(propertyRows(QLatin1String(property), QLatin1String(t)), 0) << property << " " << t;
    // Every property has staff of its own for the dashboard's contact list.
    for (const char* property : {"BOSHX", "NYCMT", "CHIRV"})
        EXPECT_GE(db().count(Database::Central, QStringLiteral("TUser_Info"),
                             Filter::eq(QStringLiteral("UserHomeProperty"), QLatin1String(property)) &&
                                 Filter::eq(QStringLiteral("UserStatus"), QStringLiteral("True"))),
                  2)
            << property;

    // Taken before the second load, so the check after the catch shows the refused load added no
    // users.
    const int before = db().count(Database::Central, QStringLiteral("TUser_Info"));
    try {
        admin::loadDemo(db().settings(), now, prefix());
        // Reached only if loadDemo returns instead of throwing DbError.
        FAIL() << "a second demo load was accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), "The databases already hold users; demo data is only loaded into empty databases.");
    }
    EXPECT_EQ(db().count(Database::Central, QStringLiteral("TUser_Info")), before);
}

// Instantiates the fixture's tests once for each database engine the tests run on.
TAVOLIN_ON_EVERY_ENGINE(Demo);
