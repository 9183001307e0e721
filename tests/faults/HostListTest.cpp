#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include "DatabaseStandIn.h"
#include "PrivateServer.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "data/Transaction.h"
#include "platform/Services.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

const QString Lost = QStringLiteral(
    "The connection to the database server was lost, so the command's changes were not saved. Please try "
    "again.");

// A workstation whose settings name several hosts of one company database: here stand-ins in front of
// the test program's own server, the last host the server itself.
class HostLists : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<Engine> engines = testEngines();
        if (std::find(engines.begin(), engines.end(), Engine::MariaDB) == engines.end())
            GTEST_SKIP() << "host lists are a server's (TAVOLIN_TEST_MARIADB)";
        PrivateServer::instance().ensureUp();
        db = std::make_unique<TestDatabases>(Engine::MariaDB);
        server = QStringLiteral("%1:%2").arg(db->settings().host).arg(db->settings().port);
    }
    void TearDown() override { db.reset(); }

    int rows(const char* status) {
        return db->count(Database::Corporate, QStringLiteral("TMain"), Filter::eq("Status", QLatin1String(status)));
    }

    TestServices services;
    std::unique_ptr<TestDatabases> db;
    QString server;
};

TEST_F(HostLists, AHostAwayOrNotReadyIsPassedOverInOrder) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString away = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    DatabaseStandIn notReady =
        DatabaseStandIn::refusing(1047, QStringLiteral("WSREP has not yet prepared node for application use"));

    DeploymentSettings s = db->settings();
    s.host = away + QStringLiteral(", ") + notReady.address() + QLatin1Char(',') + server;
    Connection c(QStringLiteral("hosts"), Database::Corporate, s);
    EXPECT_EQ(c.hosts(), (QStringList{away, notReady.address(), server}));
    c.connect();
    EXPECT_EQ(c.currentHost(), server);

    // Alone, the node that is not ready is a lost server, with its own words.
    s.host = notReady.address();
    Connection alone(QStringLiteral("alone"), Database::Corporate, s);
    try {
        alone.connect();
        FAIL() << "a node that is not ready was connected to";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Lost);
        EXPECT_TRUE(e.text().contains(QStringLiteral("WSREP has not yet prepared node"))) << e.text().toStdString();
    }
}

TEST_F(HostLists, AKilledHostsCommandGoesToTheNextAndIsRunAgainOnlyWhenItHadStoredNothing) {
    DatabaseStandIn first = DatabaseStandIn::forwarding(db->settings().host, db->settings().port);
    DatabaseStandIn second = DatabaseStandIn::forwarding(db->settings().host, db->settings().port);
    DeploymentSettings s = db->settings();
    s.host = first.address() + QLatin1Char(',') + second.address() + QLatin1Char(',') + server;
    TDM dm(s);
    Connection* c = dm.RealConnection;
    const auto write = [c](const char* status) {
        c->run({QStringLiteral("INSERT INTO TMain (Status) VALUES (?)"), {QLatin1String(status)}}).finish();
    };
    ASSERT_TRUE(runCommand([&] { write("before"); }));
    EXPECT_EQ(c->currentHost(), first.address());

    // Its host dies inside the transaction: nothing of it was stored, so it runs again on the next.
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(runCommand([&] {
        ++runs;
        Transaction writes(c);
        write("moved");
        if (runs == 1)
            first.cut();
        write("moved");
        writes.commit();
    }));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(services.dialogs.shown(), QStringList{});
    EXPECT_EQ(c->currentHost(), second.address());
    EXPECT_EQ(rows("before"), 1);
    EXPECT_EQ(rows("moved"), 2);

    // Its host dies after the command stored a row: it is not run again, and the user is told.
    runs = 0;
    EXPECT_FALSE(runCommand([&] {
        ++runs;
        write("stored");
        Transaction writes(c);
        write("lost");
        second.cut();
        write("lost");
        writes.commit();
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(services.dialogs.shown(), QStringList{Lost});
    EXPECT_EQ(rows("stored"), 1);
    EXPECT_EQ(rows("lost"), 0);

    // The next command is on the last host, and nothing saved before was lost.
    services.dialogs.clear();
    EXPECT_TRUE(runCommand([&] { write("after"); }));
    EXPECT_EQ(c->currentHost(), server);
    EXPECT_EQ(rows("before") + rows("moved") + rows("stored") + rows("after"), 5);
}

}  // namespace
