#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <QTemporaryDir>

#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "data/DatabaseTls.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "forms/DbGrid.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

const QString Bank = QStringLiteral("BankName");

class Faults : public DatabaseTest {
protected:
    TestServices services;

    // Big rows are refused while on: a full disk on SQLite (the file may not grow), a trigger standing
    // in for one on the server.
    void refuseBigRows(TDM& dm, bool on) {
        Connection* c = dm.HotelConnection;
        if (c->engine() == Engine::SQLite) {
            c->execute(on ? QStringLiteral("PRAGMA max_page_count = 1")
                          : QStringLiteral("PRAGMA max_page_count = 1073741823"));
            return;
        }
        for (const char* table : {"TBankID", "TBankMisc_Report"}) {
            c->execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse_%1").arg(QLatin1String(table)));
            if (on)
                c->execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW "
                                          "IF LENGTH(NEW.%2) > 1000 THEN SIGNAL SQLSTATE '45000' "
                                          "SET MESSAGE_TEXT = 'disk full'; END IF")
                               .arg(QLatin1String(table), table == QLatin1String("TBankID")
                                                              ? Bank
                                                              : QStringLiteral("Description")));
        }
    }

    int banks() { return db().count(Database::Property, QStringLiteral("TBankID")); }
    int copies() { return db().count(Database::Property, QStringLiteral("TBankMisc_Report")); }

    // Ends the server's side of a connection, as a server restart does.
    void killSession(Connection* c) {
        QSqlQuery& q = c->run({QStringLiteral("SELECT CONNECTION_ID()"), {}});
        ASSERT_TRUE(q.next());
        const qint64 id = q.value(0).toLongLong();
        q.finish();
        const DeploymentSettings& s = db().settings();
        {
            QSqlDatabase killer =
                QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("killer"));
            killer.setHostName(s.host);
            killer.setPort(s.port);
            killer.setUserName(s.centralUser);
            killer.setConnectOptions(tlsConnectOptions(s).join(u';'));
            ASSERT_TRUE(killer.open()) << killer.lastError().text().toStdString();
            QSqlQuery k(killer);
            ASSERT_TRUE(k.exec(QStringLiteral("KILL CONNECTION %1").arg(id)))
                << k.lastError().text().toStdString();
            // A kill takes effect a moment later; a restart has long done so when the user next clicks.
            for (int wait = 0; wait < 200; ++wait) {
                ASSERT_TRUE(k.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1")
                                       .arg(id)) && k.next());
                if (k.value(0).toInt() == 0)
                    break;
                QThread::msleep(10);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("killer"));
    }
};

void addBank(TDM& dm, const QString& name) {
    TableObject* t = dm.TBankIDView;
    t->open();
    t->insert();
    t->set(Bank, name);
    t->post();
}

// The close's shape: a row and its copy, all or nothing.
void closeWithCopy(TDM& dm, const QString& name, const QString& copy) {
    Transaction writes(dm.HotelConnection);
    addBank(dm, name);
    TableObject* c = dm.TBankMisc_Report;
    c->open();
    c->insert();
    c->set(QStringLiteral("Description"), copy);
    c->post();
    writes.commit();
}

}  // namespace

TEST_P(Faults, ARefusedPostStoresNothingThenAndNothingLater) {
    auto dm = db().dataModule();
    // Within what a text column holds, so that the database is what refuses it.
    const QString big(60000, u'x');
    refuseBigRows(*dm, true);
    EXPECT_THROW(addBank(*dm, big), DbError);
    // The refused row is not pending: the next insert does not post it first.
    EXPECT_EQ(dm->TBankIDView->state(), TableObject::State::Browse);
    refuseBigRows(*dm, false);
    addBank(*dm, QStringLiteral("Front desk"));
    ASSERT_EQ(banks(), 1);
    EXPECT_EQ(db().rows(Database::Property, QStringLiteral("TBankID"))[0].value(Bank).toString(),
              "Front desk");

    // A value refused before the post leaves no pending row behind either.
    EXPECT_FALSE(runCommand([&] {
        dm->TBankIDView->insert();
        dm->TBankIDView->set(Bank, QStringLiteral("Spa"));
        dm->TBankIDView->set(QStringLiteral("SetAmount"), QStringLiteral("lots"));
    }));
    addBank(*dm, QStringLiteral("Gym"));
    QStringList names;
    for (const QVariantMap& row : db().rows(Database::Property, QStringLiteral("TBankID")))
        names << row.value(Bank).toString();
    EXPECT_EQ(names, (QStringList{"Front desk", "Gym"}));
}

TEST_P(Faults, ACommandThatStopsMidwayLeavesNothingAndItsRetryWritesItOnce) {
    auto dm = db().dataModule();
    // Within what a text column holds, so that the database is what refuses it.
    const QString big(60000, u'x');
    dm->TBankIDView->open();
    EXPECT_EQ(dm->TBankIDView->recordCount(), 0);

    // The copy is refused after the row was written: runCommand shows why and nothing stays.
    refuseBigRows(*dm, true);
    EXPECT_FALSE(runCommand([&] { closeWithCopy(*dm, QStringLiteral("Bar"), big); }));
    EXPECT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_EQ(banks(), 0);
    EXPECT_EQ(copies(), 0);
    // In memory too: the table object reads the database again instead of keeping the rolled back row.
    EXPECT_EQ(dm->TBankIDView->recordCount(), 0);
    EXPECT_EQ(dm->TBankMisc_Report->state(), TableObject::State::Browse);

    // A failure between the writes (no database error at all) rolls back just the same.
    EXPECT_FALSE(runCommand([&] {
        Transaction writes(dm->HotelConnection);
        addBank(*dm, QStringLiteral("Bar"));
        const Money sum = Money::fromUnits(std::numeric_limits<qint64>::max()) + Money::fromUnits(1);
        Q_UNUSED(sum);
        writes.commit();
    }));
    EXPECT_EQ(services.dialogs.last(), "The amount is too large.");
    EXPECT_EQ(banks(), 0);

    refuseBigRows(*dm, false);
    EXPECT_TRUE(runCommand([&] { closeWithCopy(*dm, QStringLiteral("Bar"), QStringLiteral("Copy")); }));
    EXPECT_EQ(banks(), 1);
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(dm->TBankIDView->recordCount(), 1);

    // Nested: the inner part joins the outer one and only the outer commit writes.
    {
        Transaction outer(dm->HotelConnection);
        closeWithCopy(*dm, QStringLiteral("Pool"), QStringLiteral("Copy"));
        EXPECT_EQ(banks(), 1);  // the inner commit wrote nothing yet
    }
    EXPECT_EQ(banks(), 1);
}

// What another thread stores while a command runs (the dashboard's picture copy) is no part of the
// command: stopped by another workstation's rows, the command is still run again, and stored once.
TEST_P(Faults, AnotherThreadsWriteDoesNotKeepAConflictedCommandFromRunningAgain) {
    auto dm = db().dataModule();
    const DeploymentSettings settings = db().settings();
    const QString property = db().propertyDatabase(0);
    int runs = 0;
    Connection::injectFailure(QStringLiteral("COMMIT"), 1213, 1);
    EXPECT_TRUE(runCommand([&] {
        // (Before the command's transaction: an embedded database takes one writer at a time.)
        if (++runs == 1) {
            QThread* other = QThread::create([&] {
                Connection own(QStringLiteral("OtherThread"), Database::Property, settings);
                own.setServer(settings.host);
                own.setUserName(settings.centralUser);
                own.setDatabase(property);
                own.run({QStringLiteral("INSERT INTO TBankMisc_Report (Description) VALUES (?)"), {QStringLiteral("other")}})
                    .finish();
            });
            other->start();
            other->wait();
            delete other;
        }
        Transaction writes(dm->HotelConnection);
        addBank(*dm, QStringLiteral("Bar"));
        writes.commit();
    }));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(services.dialogs.shown(), QStringList{});
    EXPECT_EQ(banks(), 1);
    EXPECT_EQ(copies(), 1);
}

// Rows too many for one statement, the last refused by the database, written by a command that
// opened no transaction: none of them is stored.
TEST_P(Faults, ManyRowsWrittenWithoutATransactionGoAllOrNone) {
    auto dm = db().dataModule();
    dm->HotelConnection->connect();
    const TableDef& banksTable = *dm->TBankIDView->table();
    QList<QVariantMap> rows;
    for (int i = 0; i < 20000; ++i)
        rows << QVariantMap{{QStringLiteral("ID"), QVariant()}, {Bank, QStringLiteral("Bank %1").arg(i)}};
    // Not a number for the key: refused by both engines.
    rows << QVariantMap{{QStringLiteral("ID"), QStringLiteral("last")}, {Bank, QStringLiteral("Refused")}};
    EXPECT_THROW(writeRows(*dm->HotelConnection, banksTable, rows, OnConflict::Skip), DbError);
    EXPECT_FALSE(dm->HotelConnection->inTransaction());
    EXPECT_EQ(banks(), 0);

    // Without the refused row they all go in; a few rows go in one statement, on their own.
    rows.removeLast();
    writeRows(*dm->HotelConnection, banksTable, rows, OnConflict::Skip);
    EXPECT_EQ(banks(), 20000);
    writeRows(*dm->HotelConnection, banksTable,
              {QVariantMap{{QStringLiteral("ID"), QVariant()}, {Bank, QStringLiteral("One more")}}}, OnConflict::Skip);
    EXPECT_EQ(banks(), 20001);
}

TEST_P(Faults, CurrencyIsExactOnBothEngines) {
    auto dm = db().dataModule();
    const char* amounts[] = {"0.01", "100000", "10000000", "999999999.99", "-12.3456"};
    for (const char* a : amounts) {
        dm->TBankIDView->open();
        dm->TBankIDView->insert();
        dm->TBankIDView->set(QStringLiteral("SetAmount"),
                             QVariant::fromValue(*Money::parse(QLatin1String(a))));
        dm->TBankIDView->post();
    }
    // Read back from the database, not from what was posted.
    auto again = db().dataModule();
    TableObject* t = again->TBankIDView;
    t->open();
    int i = 0;
    for (t->first(); !t->eof(); t->next(), ++i) {
        const Money m = t->currency(QStringLiteral("SetAmount"));
        EXPECT_EQ(m, *Money::parse(QLatin1String(amounts[i]))) << amounts[i];
        EXPECT_EQ(t->text(QStringLiteral("SetAmount")), Money::parse(QLatin1String(amounts[i]))->shortest());
    }
    EXPECT_EQ(i, 5);
    t->first();
    t->next();
    EXPECT_EQ(t->currency(QStringLiteral("SetAmount")).twoDecimals(), "100000.00");
    t->next();
    EXPECT_EQ(t->currency(QStringLiteral("SetAmount")).twoDecimals(), "10000000.00");
    // Floats still arrive as numbers.
    db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Boston"), 0,
                     {{QStringLiteral("HotelAwardPointsValue"), 0.125}});
    again->TLicenses->open();
    EXPECT_EQ(again->TLicenses->number(QStringLiteral("HotelAwardPointsValue")), 0.125);
}

TEST_P(Faults, AGridKeepsItsRowsDuringAnOutageAndTellsOnce) {
    auto dm = db().dataModule();
    for (const char* name : {"Bar", "Pool"}) addBank(*dm, QLatin1String(name));
    TableModel model(dm->TBankIDView, {{Bank, QStringLiteral("Bank")}});
    ASSERT_EQ(model.rowCount(), 2);

    // The server goes away (or the file with it) and the grid is asked for another selection.
    Connection* c = dm->HotelConnection;
    const QString server = c->server();
    const QString database = c->database();
    if (c->engine() == Engine::MariaDB)
        killSession(c);
    c->disconnect();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedPort = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    c->setServer(closedPort);
    c->setDatabase(QStringLiteral("Gone"));
    dm->TBankIDView->filterBy(Filter::eq(Bank, QStringLiteral("Pool")));
    for (int paint = 0; paint < 3; ++paint) {
        EXPECT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "Pool");
    }
    EXPECT_EQ(model.currentRow(), -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(services.dialogs.shown().size(), 1);

    // Back again: the next command reads the new selection.
    c->setServer(server);
    c->setDatabase(database);
    EXPECT_TRUE(runCommand([&] { dm->TBankIDView->refresh(); }));
    EXPECT_EQ(model.rowCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(services.dialogs.shown().size(), 1);
}

TEST_P(Faults, ALostConnectionIsOpenedAgainAndAWriteIsNeverRepeated) {
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "an embedded database has no connection to lose";
    auto dm = db().dataModule();
    addBank(*dm, QStringLiteral("Bar"));
    Connection* c = dm->HotelConnection;

    // A read finds the connection gone, opens it again and is answered.
    killSession(c);
    dm->TBankIDView->refresh();
    EXPECT_EQ(dm->TBankIDView->recordCount(), 1);
    // So does a report's read straight through the client library, counted once.
    killSession(c);
    Select banksRead;
    banksRead.table = QStringLiteral("TBankID");
    const int statements = c->statementsRun();
    const DatasetRows read =
        c->readTexts(banksRead, *Catalogue::instance().table(Database::Property, banksRead.table));
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(read.text(0, Bank), "Bar");
    EXPECT_EQ(c->statementsRun(), statements + 1);

    // A write that finds it gone before it was sent goes out on a new connection, once.
    killSession(c);
    EXPECT_TRUE(runCommand([&] { addBank(*dm, QStringLiteral("Pool")); }));
    EXPECT_EQ(banks(), 2);

    // The keep-alive ping opens a lost connection again.
    killSession(c);
    EXPECT_TRUE(c->ping());
    EXPECT_TRUE(c->isConnected());

    // Lost in the middle of a transaction: nothing of it stays, the retry writes it once.
    const int before = banks();
    EXPECT_FALSE(runCommand([&] {
        Transaction writes(c);
        addBank(*dm, QStringLiteral("Spa"));
        killSession(c);
        addBank(*dm, QStringLiteral("Gym"));
        writes.commit();
    }));
    EXPECT_EQ(banks(), before);
    EXPECT_TRUE(runCommand([&] { closeWithCopy(*dm, QStringLiteral("Spa"), QStringLiteral("Copy")); }));
    EXPECT_EQ(banks(), before + 1);
}

// Across the link every exchange with the server is a round trip. On a server a transaction's start
// goes with its first statement and its commit's mark with the COMMIT, so its writes cost one
// exchange each and the COMMIT one more; the embedded database sends its BEGIN on its own as well. A
// transaction that sent nothing sends nothing to end it, and one given up stores nothing.
TEST_P(Faults, ATransactionCostsOneExchangePerStatementOnAServer) {
    auto dm = db().dataModule();
    Connection* c = dm->HotelConnection;
    addBank(*dm, QStringLiteral("Bar"));
    const bool server = GetParam() == Engine::MariaDB;
    const auto department = [&] {
        return db().rows(Database::Property, QStringLiteral("TBankID"))[0].value(QStringLiteral("Department"));
    };
    for (const int writes : {1, 3}) {
        const int before = c->exchangesMade();
        Transaction t(c);
        for (int i = 1; i <= writes; ++i)
            EXPECT_EQ(updateRows(*c, QStringLiteral("TBankID"), Filter::eq(Bank, QStringLiteral("Bar")),
                                 {{QStringLiteral("Department"), QStringLiteral("D%1-%2").arg(writes).arg(i)}}),
                      1);
        t.commit();
        EXPECT_EQ(c->exchangesMade() - before, server ? writes + 1 : writes + 2) << writes << " writes";
        EXPECT_EQ(department(), QStringLiteral("D%1-%1").arg(writes));
    }
    const int before = c->exchangesMade();
    {
        Transaction nothing(c);
        nothing.commit();
    }
    { Transaction nothing(c); }
    EXPECT_EQ(c->exchangesMade() - before, server ? 0 : 4);

    // Given up after its first write, whose start went with it: nothing stays, and the connection
    // goes on outside any transaction.
    EXPECT_FALSE(runCommand([&] {
        Transaction writes(c);
        addBank(*dm, QStringLiteral("Spa"));
        throw DbError(QStringLiteral("stopped"));
    }));
    EXPECT_EQ(banks(), 1);
    addBank(*dm, QStringLiteral("Gym"));
    EXPECT_EQ(banks(), 2);

    // Reads inside the transaction are inside it: they see its own writes before the commit.
    {
        Transaction writes(c);
        dm->TBankIDView->refresh();
        EXPECT_EQ(dm->TBankIDView->recordCount(), 2);
        addBank(*dm, QStringLiteral("Pool"));
        dm->TBankIDView->refresh();
        EXPECT_EQ(dm->TBankIDView->recordCount(), 3);
    }
    EXPECT_EQ(banks(), 2);
    dm->TBankIDView->refresh();
    EXPECT_EQ(dm->TBankIDView->recordCount(), 2);

    // Reads sent together as a transaction's first statements carry its start: the reads, a write and
    // the COMMIT are three exchanges on a server, and the reads see what the transaction is about to
    // change.
    {
        const int at = c->exchangesMade();
        Transaction t(c);
        TableObject all(QStringLiteral("A"), QStringLiteral("TBankID"), c);
        TableObject copies(QStringLiteral("B"), QStringLiteral("TBankMisc_Report"), c);
        TableObject::readTogether({&all, &copies});
        EXPECT_EQ(all.recordCount(), 2);
        EXPECT_EQ(copies.recordCount(), 0);
        EXPECT_EQ(updateRows(*c, QStringLiteral("TBankID"), Filter::eq(Bank, QStringLiteral("Gym")),
                             {{QStringLiteral("Department"), QStringLiteral("Fitness")}}),
                  1);
        t.commit();
        EXPECT_EQ(c->exchangesMade() - at, server ? 3 : 5);
    }
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TBankID"), Filter::eq(QStringLiteral("Department"),
                                                                                   QStringLiteral("Fitness"))),
              1);
}

// Reads that do not depend on each other go out together: one exchange on a server, one statement
// each on the embedded database, and each table object holds what reading it alone gives. A lost
// connection sends them once more on a new one, as a read; inside a transaction it fails the whole.
TEST_P(Faults, ReadsSentTogetherCostOneExchangeAndHoldWhatEachReadsAlone) {
    auto dm = db().dataModule();
    for (const char* name : {"Bar", "O'Neil \\ Spa", "Pool"}) addBank(*dm, QLatin1String(name));
    Connection* c = dm->HotelConnection;
    const bool server = GetParam() == Engine::MariaDB;
    struct Read {
        const char* table;
        Filter filter;
    };
    const std::vector<Read> reads{{"TBankID", Filter()},
                                  {"TBankID", Filter::eq(Bank, QStringLiteral("O'Neil \\ Spa"))},
                                  {"TBankMisc_Report", Filter()},
                                  {"TBankID", Filter::eq(Bank, QStringLiteral("Nobody"))}};
    auto opened = [&] {
        std::vector<std::unique_ptr<TableObject>> out;
        for (const Read& r : reads) {
            out.push_back(std::make_unique<TableObject>(QStringLiteral("T"), QLatin1String(r.table), c));
            out.back()->open();
            if (!r.filter.isAll()) out.back()->filterBy(r.filter);
        }
        return out;
    };
    auto rowsOf = [](const TableObject& t) {
        QStringList out;
        for (int row = 0; row < t.loadedCount(); ++row) {
            QStringList cells;
            for (const ColumnDef& col : t.table()->columns) cells << t.textAt(row, col.name);
            out << cells.join(u'|');
        }
        return out;
    };
    std::vector<QStringList> alone;
    for (auto& t : opened()) {
        t->recordCount();
        alone.push_back(rowsOf(*t));
    }
    ASSERT_EQ(alone[0].size(), 3);
    ASSERT_EQ(alone[1].size(), 1);
    auto together = [&](std::vector<std::unique_ptr<TableObject>>& t) {
        TableObject::readTogether({t[0].get(), t[1].get(), t[2].get(), t[3].get()});
    };
    auto expectHeld = [&](std::vector<std::unique_ptr<TableObject>>& t) {
        for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(rowsOf(*t[i]), alone[i]) << i;
    };

    auto tables = opened();
    int exchanges = c->exchangesMade();
    const int statements = c->statementsRun();
    const int connects = c->connectsMade();
    together(tables);
    EXPECT_EQ(c->exchangesMade() - exchanges, server ? 1 : 4);
    EXPECT_EQ(c->statementsRun() - statements, 4);
    expectHeld(tables);
    // Held now: nothing more is read for them.
    exchanges = c->exchangesMade();
    together(tables);
    EXPECT_EQ(tables[0]->recordCount(), 3);
    EXPECT_EQ(c->exchangesMade(), exchanges);

    // The connection found lost when they went out: sent once more on a new one.
    tables = opened();
    Connection::injectFailure(QStringLiteral("SELECT"), 2013);
    together(tables);
    expectHeld(tables);
    EXPECT_EQ(c->connectsMade(), connects + 1);
    if (server) {
        // Ended by the server between two exchanges: they go out on a new connection.
        killSession(c);
        tables = opened();
        together(tables);
        expectHeld(tables);
        EXPECT_EQ(c->connectsMade(), connects + 2);
    }

    // A read the database refuses is the failure of all of them, told with its text and not repeated.
    tables = opened();
    Connection::injectFailure(QStringLiteral("SELECT"), 1146);
    try {
        together(tables);
        ADD_FAILURE() << "no failure";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("Injected failure 1146"))) << e.text().toStdString();
    }
    // Inside a transaction a lost connection ends it: nothing of it stays.
    EXPECT_FALSE(runCommand([&] {
        Transaction writes(c);
        addBank(*dm, QStringLiteral("Gym"));
        tables = opened();
        Connection::injectFailure(QStringLiteral("SELECT"), 2013);
        together(tables);
        writes.commit();
    }));
    EXPECT_EQ(banks(), 3);
    // Only reads go together.
    EXPECT_THROW(c->readTogether({{QStringLiteral("DELETE FROM TBankID"), {}}, {QStringLiteral("SELECT 1"), {}}}),
                 DbError);
    EXPECT_EQ(banks(), 3);
}

// A transaction begun on a connection the server ended meanwhile starts on a new connection: its
// first statement, which carries the start, goes out there.
TEST_P(Faults, ATransactionBegunOnAnEndedSessionStartsOnANewOne) {
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "an embedded database has no connection to lose";
    auto dm = db().dataModule();
    Connection* c = dm->HotelConnection;
    addBank(*dm, QStringLiteral("Bar"));
    const int connects = c->connectsMade();
    killSession(c);
    EXPECT_TRUE(runCommand([&] { closeWithCopy(*dm, QStringLiteral("Spa"), QStringLiteral("Copy")); }));
    EXPECT_EQ(c->connectsMade(), connects + 1);
    EXPECT_EQ(banks(), 2);
    EXPECT_EQ(copies(), 1);
}

TEST_P(Faults, AnEmptyOrMissingCorporateDatabaseIsReportedNotFatal) {
    auto dm = db().dataModule();
    if (GetParam() == Engine::SQLite) {
        QFile file(dm->RealConnection->databaseFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else {
        dm->RealConnection->setDatabase(QStringLiteral("NoCorporate"));
    }
    TableModel model(dm->TRealRevenue, {{QStringLiteral("HotelCode"), QStringLiteral("Code")}});
    EXPECT_FALSE(runCommand([&] { dm->TRealRevenue->open(); }));
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_TRUE(services.dialogs.last().contains(
        GetParam() == Engine::SQLite ? QStringLiteral("is empty") : QStringLiteral("NoCorporate")))
        << services.dialogs.last().toStdString();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_P(Faults, ARowLockedByAnotherWorkstationIsWaitedForOnlyUpToTheTimeOut) {
    auto first = db().dataModule();
    addBank(*first, QStringLiteral("Bar"));
    DeploymentSettings impatient = db().settings();
    impatient.readTimeout = impatient.writeTimeout = 1;
    TDM second(impatient);
    second.pointHotelConnection(first->HotelConnection->server(), impatient.centralUser,
                                impatient.centralPassword, db().propertyDatabase());
    second.TBankIDView->open();
    ASSERT_EQ(second.TBankIDView->recordCount(), 1);

    Transaction holding(first->HotelConnection);
    first->TBankIDView->edit();
    first->TBankIDView->set(Bank, QStringLiteral("Pool"));
    first->TBankIDView->post();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runCommand([&] {
        second.TBankIDView->edit();
        second.TBankIDView->set(Bank, QStringLiteral("Spa"));
        second.TBankIDView->post();
    }));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(services.dialogs.last(),
              GetParam() == Engine::SQLite
                  ? "The database is in use by another workstation and did not become free within 1 second."
                  : "The database server did not answer within 1 second.");
    holding.commit();
    EXPECT_EQ(db().rows(Database::Property, QStringLiteral("TBankID"))[0].value(Bank).toString(), "Pool");
}

TAVOLIN_ON_EVERY_ENGINE(Faults);

TEST(Faults, ASilentServerIsGivenUpAfterTheConnectTimeOut) {
    // Accepts (the system does that for it) and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    DeploymentSettings s;
    s.engine = Engine::MariaDB;
    s.host = QStringLiteral("127.0.0.1");
    s.port = silent.serverPort();
    s.connectTimeout = 1;
    Connection c(QStringLiteral("silent"), Database::Central, s);
    QElapsedTimer clock;
    clock.start();
    try {
        c.connect();
        FAIL() << "a silent server was connected to";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), "The database server did not answer within 1 second.");
    }
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(c.isConnected());
}

TEST(Faults, TimeOutsComeFromTheDeploymentSettings) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tavolin.ini"));
    const struct {
        const char* lines;
        int connect, read, write;
    } cases[] = {
        {"", 10, 30, 30},
        {"ConnectTimeout=3\nStatementTimeout=7\n", 3, 7, 7},
        {"StatementTimeout=7\nWriteTimeout=60\n", 10, 7, 60},
        {"ReadTimeout=5\nConnectTimeout=oops\n", 10, 5, 30},
    };
    for (const auto& c : cases) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Database]\n") + c.lines);
        f.close();
        const DeploymentSettings s = DeploymentSettings::load(ini);
        EXPECT_EQ(s.connectTimeout, c.connect) << c.lines;
        EXPECT_EQ(s.readTimeout, c.read) << c.lines;
        EXPECT_EQ(s.writeTimeout, c.write) << c.lines;
    }
}

TEST(Faults, SeveralHostsComeFromTheDeploymentSettingsInTheirOrder) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tavolin.ini"));
    const struct {
        const char* lines;
        QStringList hosts;
    } cases[] = {
        {"Host=db1\n", {"db1:3306"}},
        {"Host=db1, db2:3307\nPort=3310\n", {"db1:3310", "db2:3307"}},
        {"Host=\"db1,db2,db3\"\n", {"db1:3306", "db2:3306", "db3:3306"}},
    };
    for (const auto& c : cases) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Database]\nEngine=mariadb\n") + c.lines);
        f.close();
        const DeploymentSettings s = DeploymentSettings::load(ini);
        EXPECT_EQ(Connection(QStringLiteral("hosts"), Database::Central, s).hosts(), c.hosts) << c.lines;
        // Written back as the configuration tool does, the list reads the same.
        s.save(ini);
        EXPECT_EQ(Connection(QStringLiteral("again"), Database::Central, DeploymentSettings::load(ini)).hosts(),
                  c.hosts)
            << c.lines;
    }
}
