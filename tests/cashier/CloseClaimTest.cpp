#include <QProcess>
#include <QTemporaryDir>

#include "CashierFixture.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// The next line a workstation answers; the process is waited on, not slept for.
QString answerOf(QProcess& workstation) {
    while (!workstation.canReadLine())
        if (!workstation.waitForReadyRead(60000))
            return QStringLiteral("no answer: ") + QString::fromUtf8(workstation.readAllStandardError());
    return QString::fromUtf8(workstation.readLine()).trimmed();
}

const QString Refused = QStringLiteral(
    "This bank was closed on another workstation while it was counted here. Nothing was stored: the bank and "
    "its items are shown again as they stand now. Close it again only if this count is a new one.");

class CloseAcrossProcesses : public CashierTest {};

// Two workstations, each a process of its own, close the same bank in the same second, trial after
// trial: one close is stored with its copies, the other is refused and stores nothing.
TEST_P(CloseAcrossProcesses, TwoWorkstationsClosingOneBankTogetherStoreOneClose) {
    receipt("PAID OUT", "12.5");
    item("PARKING VOUCHER", "5", 2);
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("tavolin.ini"));
    db().settings().save(ini);
    QProcess workstations[2];
    for (QProcess& w : workstations)
        w.start(QStringLiteral(TAVOLIN_CLAIM_WORKSTATION), {ini, "BOSHX", "CASHIER", "PW"});
    for (QProcess& w : workstations) ASSERT_EQ(answerOf(w), "ready");
    for (QProcess& w : workstations) w.write("cashier\n");
    for (QProcess& w : workstations) ASSERT_TRUE(answerOf(w).startsWith(u"done")) << "cashier";

    constexpr int Trials = 20;
    int doubledTrials = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        const auto before = rows("TCashier", Filter::eq("BankID", bankNo(1))).size();
        // Both wait on their input: one line each releases them together.
        for (QProcess& w : workstations) w.write("close\n");
        for (QProcess& w : workstations) w.waitForBytesWritten(30000);
        QStringList answers;
        for (QProcess& w : workstations) answers << answerOf(w);
        answers.sort();
        EXPECT_EQ(answers, (QStringList{"done Bank successfully updated!", "done " + Refused})) << "trial " << trial;

        const auto closes = rows("TCashier", Filter::eq("BankID", bankNo(1)));
        const auto stored = closes.size() - before;
        EXPECT_EQ(stored, 1) << "trial " << trial;
        doubledTrials += stored > 1 ? 1 : 0;
        if (closes.isEmpty())
            continue;
        // The stored close has its own copies, and nothing else holds them.
        const QString key = closes.last()["PettyCashClosedID"].toString();
        EXPECT_EQ(rows("TPaidPetty_ClosedReport", Filter::eq("PettyCashClosedID", key)).size(), 1) << "trial " << trial;
        EXPECT_EQ(rows("TBankMisc_Report", Filter::eq("ReportNum", key)).size(), 1) << "trial " << trial;
    }
    EXPECT_EQ(rows("TPaidPetty_ClosedReport").size(), Trials);
    EXPECT_EQ(rows("TBankMisc_Report").size(), Trials);
    for (QProcess& w : workstations) {
        w.closeWriteChannel();
        EXPECT_TRUE(w.waitForFinished(30000));
        EXPECT_EQ(w.exitCode(), 0);
    }
    RecordProperty("TrialsWithADoubledClose", doubledTrials);
}

TAVOLIN_ON_EVERY_ENGINE(CloseAcrossProcesses);

}  // namespace
