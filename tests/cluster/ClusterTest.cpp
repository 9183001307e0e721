// Workstations on different nodes of a three-node cluster (TAVOLIN_TEST_GALERA, the node list
// scripts/galera-cluster prints).
#include <gtest/gtest.h>
#include <QProcess>
#include <algorithm>
#include <QTemporaryDir>
#include <memory>

#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "data/Transaction.h"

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
