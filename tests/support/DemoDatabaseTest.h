#pragma once
// A test over the demo company, loaded afresh into the test's databases; on a server its property
// databases are dropped afterwards.
#include <QString>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "admin/Admin.h"
#include "data/Connection.h"

namespace tavolin::test {

inline const char* const DemoProperties[] = {"BOSHX", "NYCMT", "CHIRV"};

class DemoDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        admin::loadDemo(db().settings(), services.clock.now(), prefix());
    }
    void TearDown() override {
        settle();
        if (db().engine() == Engine::MariaDB) {
            Connection c(QStringLiteral("drop"), Database::Central, db().settings());
            for (const char* p : DemoProperties)
                c.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1Tavolin_%2`").arg(prefix(), QLatin1String(p)));
        }
        DatabaseTest::TearDown();
    }
    // The demo's databases are named after the test's central one on a server.
    QString prefix() {
        return db().engine() == Engine::MariaDB ? db().settings().centralDatabase + u'_' : QString();
    }
    TestServices services;
};

}  // namespace tavolin::test
