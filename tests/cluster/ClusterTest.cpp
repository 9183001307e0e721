// Workstations on different nodes of a three-node cluster (TAVOLIN_TEST_GALERA, the node list
// scripts/galera-cluster prints).
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <QTemporaryDir>
#include <memory>

#include "TestDatabases.h"
#include "TestHost.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "cashier/fCashier.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_Update.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

QStringList clusterNodes() {
    return qEnvironmentVariable("TAVOLIN_TEST_GALERA").split(u',', Qt::SkipEmptyParts);
}

class OnCluster : public testing::Test {
protected:
    void SetUp() override {
        if (clusterNodes().size() < 3) GTEST_SKIP() << "no cluster: TAVOLIN_TEST_GALERA names no three nodes";
        // The test's databases are made through node 1; the others receive them as every write.
        qputenv("TAVOLIN_TEST_MARIADB", clusterNodes()[0].toUtf8());
        db_ = std::make_unique<TestDatabases>(Engine::MariaDB);
    }
    void TearDown() override { db_.reset(); }

    // A workstation's settings whose server is node `n` (0, 1 or 2).
    DeploymentSettings onNode(int n) const {
        DeploymentSettings s = db_->settings();
        const QStringList parts = clusterNodes()[n].split(u':');
        s.host = parts.value(0);
        s.port = parts.value(1).toInt();
        return s;
    }

    TestServices services;
    std::unique_ptr<TestDatabases> db_;
};

// The user row `id` as the data module's own table object holds it, ready to be edited.
TableObject* userRow(TDM& dm, qint64 id) {
    TableObject* t = dm.TUser;
    t->open();
    t->filterBy(Filter::eq(QStringLiteral("ID"), id));
    t->first();
    return t;
}

// Rows saved through node 1 are there at once for a read through node 2, every time, though node 2
// is still applying them when the save returns.
TEST_F(OnCluster, RowsSavedOnOneNodeAreReadAtOnceOnAnother) {
    TDM first(onNode(0));
    TDM second(onNode(1));
    const TableDef* users = Catalogue::instance().table(Database::Central, QStringLiteral("TUser_Info"));
    TableObject read(QStringLiteral("QRead"), QStringLiteral("TUser_Info"), second.TavolinConnection);
    constexpr int Rows = 300;
    int missed = 0;
    for (int save = 0; save < 30; ++save) {
        const QString tag = QStringLiteral("S%1").arg(save);
        QList<QVariantMap> rows;
        for (int i = 0; i < Rows; ++i)
            rows << QVariantMap{{QStringLiteral("UserIDName"), QStringLiteral("%1_%2").arg(tag).arg(i)},
                                {QStringLiteral("UserLastName"), tag}};
        writeRows(*first.TavolinConnection, *users, rows, OnConflict::Skip);
        read.filterBy(Filter::eq(QStringLiteral("UserLastName"), tag));
        read.open();
        if (read.recordCount() != Rows) ++missed;
        read.close();
    }
    EXPECT_EQ(missed, 0);
}

// Two workstations on two nodes edit the same user: the one saving later is refused with a message,
// and the earlier one's values stay, whether the later one had its row read before or not.
TEST_F(OnCluster, ARowEditedAtOneWorkstationIsNotSilentlyOverwrittenFromAnotherNode) {
    const qint64 id = db_->addUser(QStringLiteral("ALICE"), QStringLiteral("pw"));
    TDM first(onNode(0));
    TDM second(onNode(1));
    TableObject* mine = userRow(first, id);
    TableObject* theirs = userRow(second, id);
    mine->edit();
    mine->set(QStringLiteral("UserName"), QStringLiteral("Alicia"));
    theirs->edit();
    theirs->set(QStringLiteral("UserName"), QStringLiteral("Alix"));
    theirs->post();
    try {
        mine->post();
        ADD_FAILURE() << "the later save overwrote the earlier";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Another workstation changed this record"))) << e.text().toStdString();
    }
    EXPECT_EQ(mine->state(), TableObject::State::Browse);
    const auto stored = db_->rows(Database::Central, QStringLiteral("TUser_Info"), Filter::eq(QStringLiteral("ID"), id));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(QStringLiteral("UserName")).toString(), "Alix");
}

// A command holding the row in its transaction on node 1 while another node saves it: the cluster
// refuses the command's commit, so the other workstation's save stays and nothing of the command is.
TEST_F(OnCluster, ACommandWhoseRowWasSavedOnAnotherNodeMeanwhileStoresNothing) {
    const qint64 id = db_->addUser(QStringLiteral("ALICE"), QStringLiteral("pw"));
    TDM first(onNode(0));
    TDM second(onNode(1));
    TableObject* mine = userRow(first, id);
    TableObject* theirs = userRow(second, id);
    {
        Transaction command(first.TavolinConnection);
        mine->edit();
        mine->set(QStringLiteral("UserLastName"), QStringLiteral("First"));
        mine->post();
        theirs->edit();
        theirs->set(QStringLiteral("UserLastName"), QStringLiteral("Second"));
        theirs->post();
        EXPECT_THROW(command.commit(), DbError);
    }
    const auto stored = db_->rows(Database::Central, QStringLiteral("TUser_Info"), Filter::eq(QStringLiteral("ID"), id));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(QStringLiteral("UserLastName")).toString(), "Second");
}

// The folder of the cluster scripts/galera-cluster started, for the tests that kill a node and join it
// again (TAVOLIN_TEST_GALERA_DIR); those are skipped without it.
QString clusterFolder() { return qEnvironmentVariable("TAVOLIN_TEST_GALERA_DIR"); }

bool galera(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral(TAVOLIN_SOURCE_DIR "/scripts/galera-cluster"), arguments) == 0;
}

// A session of another workstation on a node (host:port), below the program's own connections: in this
// process, a write through those would count as something the command under test stored.
class OtherSession {
public:
    OtherSession(const QString& node, const QString& database) : name_(QStringLiteral("other-%1").arg(++count())) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
        const QStringList parts = node.split(u':');
        db.setHostName(parts.value(0));
        db.setPort(parts.value(1).toInt());
        db.setUserName(QStringLiteral("root"));
        db.setDatabaseName(database);
        opened_ = db.open();
        // Its writes find the rows other nodes wrote a moment ago, as a workstation's do.
        if (opened_) opened_ = run(QStringLiteral("SET SESSION wsrep_sync_wait = 7"));
    }
    ~OtherSession() { QSqlDatabase::removeDatabase(name_); }
    bool opened() const { return opened_; }
    // One statement, committed on its own; false when the server refused it.
    bool run(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(QSqlDatabase::database(name_));
        q.prepare(sql);
        for (const QVariant& v : values) q.addBindValue(v);
        const bool done = q.exec();
        rowsChanged = done ? q.numRowsAffected() : -1;
        return done;
    }
    int rowsChanged = -1;
    qint64 status(const char* name) {
        QSqlQuery q(QSqlDatabase::database(name_));
        q.prepare(QStringLiteral("SHOW GLOBAL STATUS LIKE ?"));
        q.addBindValue(QLatin1String(name));
        return q.exec() && q.next() ? q.value(1).toLongLong() : -1;
    }

private:
    static int& count() {
        static int n = 0;
        return n;
    }
    QString name_;
    bool opened_ = false;
};

// A front desk logged in through the login window, its settings and its property's record naming the
// cluster's nodes in the order given: one property with two banks (the first with a drawer item and a
// receipt), the next day's dashboard row, and a user who may use all of it.
class FrontDeskOnCluster : public OnCluster {
protected:
    void TearDown() override {
        delete update;
        if (dashboard) dashboard->close();
        if (cashier) cashier->close();
        settle();
        host.reset();
        login.reset();
        settle();
        // Later tests find three nodes again.
        if (killed_ >= 0) {
            EXPECT_TRUE(galera({QStringLiteral("join"), QString::number(killed_ + 1), clusterFolder()}));
        }
        OnCluster::TearDown();
    }

    QString hostsInOrder(std::initializer_list<int> nodes) const {
        QStringList list;
        for (int n : nodes) list << clusterNodes()[n];
        return list.join(u',');
    }

    void logInOn(const QString& hosts) {
        TestDatabases& d = *db_;
        d.addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0,
                      {{"ManagementCompanyID", "QHG"}, {"ServerIP", hosts}});
        d.insert(Database::Central, QStringLiteral("TVersion"),
                 {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        d.insert(Database::Property, QStringLiteral("TSysConfig"), {{"HotelName", "Harborview Suites Boston"}});
        for (const auto& [name, amount] : {std::pair{"FRONT DESK 1", 20}, std::pair{"FRONT DESK 2", 100}})
            d.insert(Database::Property, QStringLiteral("TBankID"),
                     {{"BankName", name}, {"Department", "Front Office"},
                      {"SetAmount", QVariant::fromValue(Money::fromWhole(amount))}});
        bank_ = d.rows(Database::Property, QStringLiteral("TBankID")).value(0).value(QStringLiteral("ID")).toLongLong();
        d.insert(Database::Property, QStringLiteral("TBankMisc"),
                 {{"BankID", QString::number(bank_)}, {"Description", "STAMP BOOK"}, {"Amount", "1"},
                  {"UnitValue", QVariant::fromValue(Money::fromWhole(5))},
                  {"Total", QVariant::fromValue(Money::fromWhole(5))}});
        d.insert(Database::Property, QStringLiteral("TPaidPetty"),
                 {{"ItemType", "PETTY CASH"}, {"Amount", "7.5"}, {"BankID", QString::number(bank_)},
                  {"BankName", "FRONT DESK 1"}, {"Status", "Active"}});
        QVariantMap rights{{"UserAccessCashier", "True"}};
        for (const char* flag : {"UserAccessRealRevenue", "UserAccessRealRevenueRates", "UserAccessRevenueUpdate"})
            rights.insert(QLatin1String(flag), QStringLiteral("True"));
        d.addUser(QStringLiteral("STAFF"), QStringLiteral("PW"),
                  {{"UserManagementCompanyID", "QHG"}, {"UserDepartment", "Front Office"}}, rights, {"BOSHX"});
        d.insert(Database::Corporate, QStringLiteral("TRealRevenue"),
                 {{"BusinessDate", "07/01/2015"}, {"HotelCode", "BOSHX"}, {"TodayOcc", "50.00"}});

        DeploymentSettings s = db_->settings();
        s.host = hosts;
        login = std::make_unique<Tf_Login>(s);
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("STAFF"), QStringLiteral("PW"));
        ASSERT_TRUE(login->mainWindow()) << services.dialogs.last().toStdString();
        host = std::make_unique<TestHost>();
        dashboard = openRevenueDashboard(*host);
        ASSERT_TRUE(dashboard);
        cashier = openCashier(*host);
        ASSERT_TRUE(cashier);
        settle();
    }

    // The day's seven-day update saved with `sold` rooms sold today, as a user does it.
    void saveSevenDays(const QString& sold) {
        if (!update) {
            update = new Tf_Real_Revenue_Update(*dashboard, true);
            update->show();
            update->CBEmail->setChecked(false);
        }
        type(update, QStringLiteral("ESold1"), sold);
        click(update, QStringLiteral("SBSave"));
        settle();
    }
    // The first bank closed as counted (`twenties` twenty-dollar bills, out of balance with a remark).
    void closeBank(const QString& twenties) {
        type(cashier, QStringLiteral("ECTwenties"), twenties);
        cashier->MRemarks->setPlainText(QStringLiteral("short"));
        click(cashier, QStringLiteral("BtnCloseBank"));
        settle();
    }

    // What the commands stored, as read through node `n`: the day's sold rooms and comp-set rate, the
    // week's and the rate log's rows, the twenties counted in each close, the copied items, the bank.
    QString storedOn(int n) {
        const DeploymentSettings s = onNode(n);
        Connection corporate(QStringLiteral("read-corporate"), Database::Corporate, s);
        TableObject day(QStringLiteral("QDay"), QStringLiteral("TRealRevenue"), &corporate);
        day.filterBy(Filter::eq("BusinessDate", "06/30/2015") && Filter::eq("HotelCode", "BOSHX"));
        day.open();
        const QString sold = day.recordCount() == 1 ? day.text(QStringLiteral("TodaySold")) : QStringLiteral("?");
        const QString compSet = day.recordCount() == 1 ? day.text(QStringLiteral("TodayCompSetRate")) : QString();
        TableObject week(QStringLiteral("QWeek"), QStringLiteral("TProperty_Revenue"), &corporate);
        week.open();
        TableObject log(QStringLiteral("QLog"), QStringLiteral("TRealRevenue_RateChange"), &corporate);
        log.open();
        Connection property(QStringLiteral("read-property"), Database::Property, s);
        property.setServer(s.host);
        property.setUserName(s.centralUser);
        property.setDatabase(db_->propertyDatabase(0));
        TableObject closes(QStringLiteral("QCloses"), QStringLiteral("TCashier"), &property);
        closes.setOrder({Order::asc(QStringLiteral("ID"))});
        closes.open();
        QStringList counted;
        for (closes.first(); !closes.eof(); closes.next()) counted << closes.text(QStringLiteral("AC20"));
        TableObject items(QStringLiteral("QItems"), QStringLiteral("TBankMisc_Report"), &property);
        items.open();
        TableObject bank(QStringLiteral("QBank"), QStringLiteral("TBankID"), &property);
        bank.filterBy(Filter::eq(QStringLiteral("ID"), bank_));
        bank.open();
        return QStringLiteral("sold %1 %2, week %3, log %4, closes [%5], items %6, bank of %7")
            .arg(sold, compSet)
            .arg(week.recordCount())
            .arg(log.recordCount())
            .arg(counted.join(u','))
            .arg(items.recordCount())
            .arg(bank.text(QStringLiteral("Department")));
    }

    std::unique_ptr<Tf_Login> login;
    std::unique_ptr<TestHost> host;
    QPointer<Tf_Real_Revenue> dashboard;
    QPointer<Tf_Real_Revenue_Update> update;
    QPointer<Tf_Cashier> cashier;
    qint64 bank_ = 0;
    int killed_ = -1;
};

// The workstation's node dies between two of its commands: the next command goes to the next node of
// its list at once, without a word, and stores once; what it saved before is on the nodes left.
TEST_F(FrontDeskOnCluster, AWorkstationWhoseNodeIsKilledGoesOnWithItsNextCommandOnAnotherNode) {
    if (clusterFolder().isEmpty()) GTEST_SKIP() << "no cluster folder: TAVOLIN_TEST_GALERA_DIR is not set";
    // Node 2 first: node 1 holds the test's own connections.
    logInOn(hostsInOrder({1, 2, 0}));
    saveSevenDays(QStringLiteral("40"));
    closeBank(QStringLiteral("1"));
    ASSERT_EQ(services.dialogs.shown(), QStringList{"Bank successfully updated!"});
    const QString saved = QStringLiteral("sold 40 , week 7, log 1, closes [1], items 1, bank of Front Office");
    ASSERT_EQ(storedOn(1), saved);

    ASSERT_TRUE(galera({QStringLiteral("kill"), QStringLiteral("2"), clusterFolder()}));
    killed_ = 1;
    services.dialogs.clear();
    QElapsedTimer clock;
    clock.start();
    closeBank(QStringLiteral("2"));
    const qint64 close = clock.restart();
    saveSevenDays(QStringLiteral("45"));
    const qint64 save = clock.elapsed();
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Bank successfully updated!"});
    EXPECT_LT(close, 3000) << "the close after the node died took " << close << " ms";
    EXPECT_LT(save, 3000) << "the save after the close took " << save << " ms";
    for (int n : {0, 2})
        EXPECT_EQ(storedOn(n), QStringLiteral("sold 45 , week 7, log 2, closes [1,2], items 2, bank of Front Office"))
            << "node " << n + 1;
}

// Another workstation on node 2 writes a row the command has just written in its transaction on node 1
// (another column of it): the cluster refuses the command (a certification conflict), which is run again
// whole and stored once, beside the other's change, without a word to the user.
struct ConflictCase {
    const char* name;
    const char* firstPostOn;  // the table object whose first post the other workstation's write follows
    Database database;
    const char* write;        // the other workstation's statement
    QVariantList values;
    const char* after;
};

class ConflictOnCluster : public FrontDeskOnCluster, public testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictOnCluster, IsRetriedWholeAndStoredOnce) {
    const ConflictCase& c = GetParam();
    logInOn(hostsInOrder({0, 1, 2}));
    const QString before = storedOn(0);
    OtherSession other(clusterNodes()[1], c.database == Database::Corporate ? db_->settings().corporateDatabase
                                                                              : db_->propertyDatabase(0));
    ASSERT_TRUE(other.opened());
    OtherSession node1(clusterNodes()[0], db_->settings().corporateDatabase);
    const auto refusals = [&] {
        return node1.status("wsrep_local_cert_failures") + node1.status("wsrep_local_bf_aborts");
    };
    const qint64 refusedBefore = refusals();

    int runs = 0;
    bool written = false;
    QObject hook;
    QObject::connect(DM->tableObject(QLatin1String(c.firstPostOn)), &TableObject::afterPost, &hook, [&] {
        ++runs;
        if (!std::exchange(written, true)) {
            EXPECT_TRUE(other.run(QLatin1String(c.write), c.values));
            EXPECT_EQ(other.rowsChanged, 1);
        }
    });
    services.dialogs.clear();
    if (QLatin1String(c.firstPostOn) == QLatin1String("TRealRevenue"))
        saveSevenDays(QStringLiteral("40"));
    else
        closeBank(QStringLiteral("1"));

    EXPECT_TRUE(written);
    EXPECT_GT(refusals(), refusedBefore) << "the cluster refused nothing";
    EXPECT_GE(runs, 2) << "the command was not run again";
    for (const QString& text : services.dialogs.shown())
        EXPECT_EQ(text.toStdString(), "Bank successfully updated!");
    EXPECT_NE(storedOn(0), before);
    for (int n : {0, 1, 2}) EXPECT_EQ(storedOn(n).toStdString(), c.after) << "node " << n + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ConflictOnCluster,
    testing::Values(
        ConflictCase{"SevenDaySave", "TRealRevenue", Database::Corporate,
                     "UPDATE TRealRevenue SET TodayCompSetRate = ? WHERE BusinessDate = ? AND HotelCode = ?",
                     {"129.00", "06/30/2015", "BOSHX"},
                     "sold 40 129.00, week 7, log 1, closes [], items 0, bank of Front Office"},
        ConflictCase{"BankClose", "TCashier", Database::Property, "UPDATE TBankID SET Department = ? WHERE BankName = ?",
                     {"Night Audit", "FRONT DESK 1"}, "sold 0 , week 0, log 0, closes [1], items 1, bank of Night Audit"}),
    [](const testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

// The next line a workstation answers; the process is waited on, not slept for.
QString answerOf(QProcess& workstation) {
    while (!workstation.canReadLine())
        if (!workstation.waitForReadyRead(60000))
            return QStringLiteral("no answer: ") + QString::fromUtf8(workstation.readAllStandardError());
    return QString::fromUtf8(workstation.readLine()).trimmed();
}

// Six workstations, two on each node, open the dashboard of a new day at the same moment, day after
// day: no opening fails, and every property has one row of the day.
TEST_F(OnCluster, SixWorkstationsOnThreeNodesOpenEachNewDayWithOneRowPerProperty) {
    constexpr int Properties = 30;
    constexpr int Days = 20;
    for (int i = 0; i < Properties; ++i)
        db_->addProperty(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Property"), 0,
                         {{QStringLiteral("ManagementCompanyID"), QStringLiteral("QHG")}});
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (int i = 0; i < 6; ++i) {
        const QString ini = folder.filePath(QStringLiteral("node%1.ini").arg(i % 3));
        onNode(i % 3).save(ini);
        workstations.push_back(std::make_unique<QProcess>());
        workstations.back()->start(QStringLiteral(TAVOLIN_DAY_ROWS_WORKSTATION), {ini, QStringLiteral("QHG")});
    }
    for (auto& w : workstations) ASSERT_EQ(answerOf(*w), "ready");

    const QString all = QString::number(Properties);
    QStringList failed;
    for (int trial = 0; trial < Days; ++trial) {
        const QDate day = QDate(2015, 7, 1).addDays(trial);
        // All wait on their input: one line each releases them together.
        for (auto& w : workstations) w->write(day.toString(Qt::ISODate).toUtf8() + '\n');
        for (auto& w : workstations) w->waitForBytesWritten(30000);
        for (auto& w : workstations) {
            const QString a = answerOf(*w);
            if (a != QStringLiteral("created ") + all && a != QStringLiteral("found ") + all)
                failed << QStringLiteral("day %1: %2").arg(trial).arg(a);
        }
        QStringList codes;
        for (const QVariantMap& r : db_->rows(Database::Corporate, QStringLiteral("TRealRevenue"),
                                              Filter::eq(QStringLiteral("BusinessDate"), dateText(day))))
            codes << r.value(QStringLiteral("HotelCode")).toString();
        EXPECT_EQ(codes.size(), Properties) << "day " << trial;
        codes.removeDuplicates();
        EXPECT_EQ(codes.size(), Properties) << "day " << trial;
    }
    for (auto& w : workstations) {
        w->closeWriteChannel();
        EXPECT_TRUE(w->waitForFinished(30000));
        EXPECT_EQ(w->exitCode(), 0);
    }
    // Two nodes inserting the same day at once: the cluster lets one commit and refuses the other with
    // a deadlock (1213), which the opening runs again and then finds the day there.
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
