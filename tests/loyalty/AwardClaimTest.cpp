#include <QProcess>
#include <QTemporaryDir>

#include "AwardFixture.h"
#include "data/RowWriter.h"

using namespace tavolin;
using namespace tavolin::test;
using Answer = Dialogs::Answer;

namespace {

// The next line a workstation answers; the process is waited on, not slept for.
QString answerOf(QProcess& workstation) {
    while (!workstation.canReadLine())
        if (!workstation.waitForReadyRead(60000))
            return QStringLiteral("no answer: ") + QString::fromUtf8(workstation.readAllStandardError());
    return QString::fromUtf8(workstation.readLine()).trimmed();
}

class AwardsAcrossProcesses : public AwardTest {};

// Two workstations, each a process of its own, submit the same listed requests at the same moment,
// trial after trial: every request is e-mailed once and marked SUBMITTED.
TEST_P(AwardsAcrossProcesses, TwoWorkstationsSubmittingTheSameRequestsTogetherSendEachOnce) {
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("tavolin.ini"));
    db().settings().save(ini);
    QProcess workstations[2];
    for (QProcess& w : workstations)
        w.start(QStringLiteral(TAVOLIN_CLAIM_WORKSTATION), {ini, "BOSHX", "MANAGER", "PW"});
    for (QProcess& w : workstations) ASSERT_EQ(answerOf(w), "ready");
    for (QProcess& w : workstations) w.write("awards\n");
    for (QProcess& w : workstations) ASSERT_TRUE(answerOf(w).startsWith(u"done")) << "awards";

    constexpr int Trials = 20;
    constexpr int PerTrial = 3;
    int doubledTrials = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        QList<qint64> ids;
        QStringList guests;
        for (int k = 0; k < PerTrial; ++k) {
            guests << QStringLiteral("T%1R%2").arg(trial, 2, 10, QLatin1Char('0')).arg(k);
            ids << addRequest(guests.last(), "CLAIM", "NOT SUBMITTED");
        }
        // Both wait on their input: one line each releases them together.
        for (QProcess& w : workstations) w.write("submit\n");
        for (QProcess& w : workstations) w.waitForBytesWritten(30000);
        QStringList answers;
        for (QProcess& w : workstations) answers << answerOf(w);
        for (const QString& a : answers) EXPECT_TRUE(a.startsWith(u"done")) << "trial " << trial << ": " << a.toStdString();

        const auto mails = smtp->messages();
        bool doubled = false;
        for (const QString& guest : guests) {
            const auto sent = std::count_if(mails.begin(), mails.end(), [&](const ReceivedMail& m) {
                return m.body.contains(QStringLiteral("Guest Name: ") + guest + QStringLiteral(" CLAIM\r\n"));
            });
            EXPECT_EQ(sent, 1) << "trial " << trial << ", " << guest.toStdString();
            doubled = doubled || sent > 1;
        }
        doubledTrials += doubled ? 1 : 0;
        for (qint64 id : ids) {
            const QVariantMap r = request(id);
            EXPECT_EQ(r["SubmitEmail"].toString(), "SUBMITTED") << "trial " << trial;
            // The claim ended with the mark.
            EXPECT_EQ(r["ClaimedAt"].toString(), "") << "trial " << trial;
            EXPECT_TRUE(r["ClaimedBy"].toString().startsWith(u"WS")) << "trial " << trial;
        }
    }
    for (QProcess& w : workstations) {
        w.closeWriteChannel();
        EXPECT_TRUE(w.waitForFinished(30000));
        EXPECT_EQ(w.exitCode(), 0);
    }
    RecordProperty("TrialsWithADoubledEmail", doubledTrials);
}

TAVOLIN_ON_EVERY_ENGINE(AwardsAcrossProcesses);

class AwardClaims : public AwardTest {};

// A request held by a workstation that stopped between its e-mail and its mark is not sent again
// until the claim lapses; a failed e-mail gives the request back at once.
TEST_P(AwardClaims, AHeldRequestWaitsForItsClaimToLapseAndAFailedSendGivesItBack) {
    const qint64 held = addRequest("JOHN", "SMITH", "NOT SUBMITTED");
    openWindow();
    // Claimed at 09:00 by a workstation that was then cut off.
    {
        RowClaim cut(*DM->HotelConnection, "TAwards", held);
        ASSERT_TRUE(cut.take("FRONT2", QDateTime(QDate(2015, 6, 30), QTime(9, 0, 0))));
    }
    const struct {
        QTime at;
        int sent;
        const char* status;
        const char* message;
    } cases[] = {
        {QTime(9, 14, 59), 0, "NOT SUBMITTED",
         "This request was not sent from here: another workstation is submitting it, or its submission was cut "
         "off before it was recorded. If it is still NOT SUBMITTED in 15 minutes, submit it again."},
        {QTime(9, 15, 0), 1, "SUBMITTED", "Request successfully Submitted!"},
    };
    for (const auto& c : cases) {
        services.clock.set(QDateTime(QDate(2015, 6, 30), c.at));
        window->updateView();
        select(held);
        services.dialogs.answer(Answer::Yes);
        click(window, "SBSubmitSelected");
        waitForJob();
        EXPECT_EQ(services.dialogs.last(), c.message) << c.at.toString().toStdString();
        EXPECT_EQ(smtp->messages().size(), c.sent) << c.at.toString().toStdString();
        EXPECT_EQ(request(held)["SubmitEmail"].toString(), c.status) << c.at.toString().toStdString();
    }

    // The mail server refuses: the request is NOT SUBMITTED and free again, and goes at the next try.
    const qint64 refused = addRequest("ANA", "LIMA", "NOT SUBMITTED");
    smtp->stop();
    window->updateView();
    select(refused);
    services.dialogs.answer(Answer::Yes);
    click(window, "SBSubmitSelected");
    waitForJob();
    EXPECT_TRUE(services.dialogs.last().startsWith("The points request of ANA LIMA could not be e-mailed: "))
        << services.dialogs.last().toStdString();
    const QVariantMap r = request(refused);
    EXPECT_EQ(r["SubmitEmail"].toString(), "NOT SUBMITTED");
    EXPECT_EQ(r["ClaimedAt"].toString(), "");
    EXPECT_EQ(r["ClaimedBy"].toString(), "");
}

TAVOLIN_ON_EVERY_ENGINE(AwardClaims);

}  // namespace
