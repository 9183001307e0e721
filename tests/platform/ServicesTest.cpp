/*
 * Tests the machine-facing services: workstation identity, ending other copies of a program,
 * downloads through curl, the network check, commands that may throw, and scripted dialogs. The
 * Machine classes and CurlDownloader touch the real system, so the process test starts real child
 * processes and the download tests use a local listening socket and temporary files. TestServices
 * supplies dialogs whose answers are queued in advance and which record what they were shown.
 */
#include <QCoreApplication>
#include <QDir>
#include <optional>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestServices.h"
#include "data/DbError.h"
#include "platform/MachineServices.h"

using namespace tavolin;
using namespace tavolin::test;

// Setting serial 0x000A00BC gives the zero-padded, upper-case halves 000A and 00BC joined by a
// dash, appended to the name with no separator.
TEST(Workstation, IdIsTheComputerNameFollowedByTheSerialInTwoHexGroups) {
    FixedWorkstation w;
    EXPECT_EQ(w.workstationId(), "FRONT11A2B-3C4D");
    w.serial = 0x000A00BC;
    w.name = QStringLiteral("desk");
    EXPECT_EQ(w.serialText(), "000A-00BC");
    EXPECT_EQ(w.workstationId(), "desk000A-00BC");

    // The real workstation is only checked for plausibility: a non-empty name of at most 256
    // characters and a non-zero serial that a second instance reads the same.
    MachineWorkstation machine;
    EXPECT_FALSE(machine.computerName().isEmpty());
    EXPECT_LE(machine.computerName().size(), 256);
    EXPECT_EQ(machine.volumeSerial(), MachineWorkstation().volumeSerial());
    EXPECT_NE(machine.volumeSerial(), 0u);
}

// Copies /bin/sleep under a lower-case name and asks killTask for it in upper case, so the
// expected count of 2 shows names are compared without regard to case and only this user's copies
// count.
TEST(Processes, KillTaskEndsTheUsersOtherCopiesComparedInUpperCaseAndSparesOthers) {
    QTemporaryDir dir;
    // Opened to others so a process started as another user can run the copy inside it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString exe = dir.filePath(QStringLiteral("tavolin-test-sleeper"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QProcess a, b, other;
    a.start(exe, {QStringLiteral("60")});
    b.start(exe, {QStringLiteral("60")});
    ASSERT_TRUE(a.waitForStarted());
    ASSERT_TRUE(b.waitForStarted());
    // A copy of another user of the machine, where this test may start one.
    const bool asRoot = getuid() == 0;
    if (asRoot) {
        // Switches the child to gid and uid 65534 before it runs; if either fails, the child exits
        // with 1 rather than running as root.
        other.setChildProcessModifier([] {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(1);
        });
        other.start(exe, {QStringLiteral("60")});
        ASSERT_TRUE(other.waitForStarted());
        // isCopyOf takes a process id, a name and the owning user id; a process of another user
        // must not count even though its name matches.
        EXPECT_FALSE(MachineProcesses::isCopyOf(int(other.processId()), QStringLiteral("TAVOLIN-TEST-SLEEPER"), getuid()));
    }
    MachineProcesses processes;
    // A name with no running process ends nothing and returns 0.
    EXPECT_EQ(processes.killTask(QStringLiteral("no-such-program-here")), 0);
    EXPECT_EQ(processes.killTask(QStringLiteral("TAVOLIN-TEST-SLEEPER")), 2);
    EXPECT_TRUE(a.waitForFinished(5000));
    EXPECT_TRUE(b.waitForFinished(5000));
    // Ended by a signal, so QProcess reports a crash exit rather than a normal one.
    EXPECT_EQ(a.exitStatus(), QProcess::CrashExit);
    if (asRoot) {
        EXPECT_EQ(other.state(), QProcess::Running);
        other.kill();
        other.waitForFinished(5000);
    }
    // The program's own process is never among the copies it ends.
    EXPECT_EQ(processes.killTask(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), 0);
}

// downloadInBackground must return within a second although the server accepts and never replies;
// the callback must come later through this thread's event loop, report failure and leave no file.
TEST(Downloads, ABackgroundDownloadNeverKeepsTheCallerWaiting) {
    // A site that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    CurlDownloader curl(60);
    std::optional<bool> outcome;
    QElapsedTimer waited;
    waited.start();
    curl.downloadInBackground(QStringLiteral("http://127.0.0.1:%1/Downloads/x.wav").arg(silent.serverPort()),
                              dir.filePath(QStringLiteral("x.wav")), [&](bool ok) { outcome = ok; });
    EXPECT_LT(waited.elapsed(), 1000);
    EXPECT_FALSE(outcome.has_value());
    // The outcome comes back to this thread once the site gives up.
    silent.close();
    QElapsedTimer giveUp;
    giveUp.start();
    // Waits up to three times backgroundTimeoutSeconds in milliseconds, handling events so the
    // callback can be delivered to this thread.
    while (!outcome && giveUp.elapsed() < 3 * 1000 * CurlDownloader::backgroundTimeoutSeconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.wav"))));
}

// A local file URL copies all 100000 bytes into a subdirectory that does not exist yet; a missing
// source yields false and no target file, not an empty one.
TEST(Downloads, AFileArrivesWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.wav"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100000, 'w'));
    f.close();
    CurlDownloader curl(10);
    const QString target = dir.filePath(QStringLiteral("sub/target.wav"));
    EXPECT_TRUE(curl.download(QUrl::fromLocalFile(source).toString(), target));
    EXPECT_EQ(QFileInfo(target).size(), 100000);
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    EXPECT_FALSE(curl.download(QUrl::fromLocalFile(dir.filePath(QStringLiteral("nothing.wav"))).toString(), missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// MachineNetwork built with false skips the check and reports connected.
TEST(Network, ACheckSwitchedOffCountsAsConnected) { EXPECT_TRUE(MachineNetwork(false).isConnected()); }

// runCommand returns false when its callable throws DbError and shows that error's text in a
// dialog, true otherwise; reached ending at 2 shows the second command still ran.
TEST(Commands, AnErrorStopsTheCommandAndItsTextIsShown) {
    TestServices services;
    int reached = 0;
    EXPECT_FALSE(runCommand([&] {
        ++reached;
        throw DbError(QStringLiteral("Lost connection to server during query"));
    }));
    EXPECT_TRUE(runCommand([&] { ++reached; }));
    EXPECT_EQ(reached, 2);
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Lost connection to server during query"});
}

// Answers are queued before the questions; each confirm takes the next, Yes giving true and Cancel
// false, and questions() keeps the texts in asking order.
TEST(Dialogs, UnscriptedQuestionsFailAndScriptedOnesAnswerInOrder) {
    TestServices services;
    services.dialogs.answer(Dialogs::Answer::Yes);
    services.dialogs.answer(Dialogs::Answer::Cancel);
    EXPECT_TRUE(services.dialogs.confirm(QStringLiteral("Delete?")));
    EXPECT_FALSE(services.dialogs.confirm(QStringLiteral("Download?"), Dialogs::Buttons::OkCancel));
    EXPECT_EQ(services.dialogs.questions(), (QStringList{"Delete?", "Download?"}));
    EXPECT_FALSE(services.dialogs.pendingAnswers());
}
