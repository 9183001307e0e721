// The libraries for the outside (libcurl for mail, the hotel service and downloads; Qt Multimedia with
// PulseAudio for sounds) are loaded when first used, so the program starts with fewer. This program links
// nothing that brings them, so each test sees them come in; they cannot go again, so each library is
// looked at by one test only.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

#include "app/Wiring.h"
#include "data/Settings.h"
#include "platform/MachineServices.h"

using namespace tavolin;

namespace {

// The files of the shared libraries mapped into process `pid`.
QStringList mappedLibraries(const QString& pid = QStringLiteral("self")) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at < 0 || !line.contains(".so")) continue;
        const QString file = QString::fromUtf8(line.mid(at));
        if (!files.contains(file)) files << file;
    }
    return files;
}

// The mapped files whose name starts with one of `names`.
QStringList mappedOf(const QStringList& names, const QString& pid = QStringLiteral("self")) {
    QStringList found;
    for (const QString& file : mappedLibraries(pid))
        for (const QString& name : names)
            if (file.section(u'/', -1).startsWith(name)) found << file;
    return found;
}

const QStringList Curl{QStringLiteral("libcurl")};
const QStringList Sound{QStringLiteral("libQt6Multimedia"), QStringLiteral("libpulse"),
                        QStringLiteral("libtavolin-sound")};

// A tenth of a second of silence, 16-bit mono PCM.
QString writeSilence(const QTemporaryDir& dir) {
    const QByteArray samples(8820, '\0');
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    u32(qToLittleEndian<quint32>(36 + samples.size()));
    wav += "WAVEfmt ";
    u32(qToLittleEndian<quint32>(16));
    u16(qToLittleEndian<quint16>(1));
    u16(qToLittleEndian<quint16>(1));
    u32(qToLittleEndian<quint32>(44100));
    u32(qToLittleEndian<quint32>(88200));
    u16(qToLittleEndian<quint16>(2));
    u16(qToLittleEndian<quint16>(16));
    wav += "data";
    u32(qToLittleEndian<quint32>(samples.size()));
    wav += samples;
    const QString path = dir.filePath(QStringLiteral("silence.wav"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size()) return {};
    return path;
}

}  // namespace

TEST(ProgramStart, TheLogInWindowComesUpWithoutTheLibrariesForTheOutside) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVOLIN_REPORT_SHOWN"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(TAVOLIN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray said;
    const bool shown = QTest::qWaitFor(
        [&] {
            said += program.readAllStandardOutput();
            return said.contains("Shown: System Log-in\n") || program.state() == QProcess::NotRunning;
        },
        30000);
    const QString pid = QString::number(program.processId());
    const QStringList widgets = mappedOf({QStringLiteral("libQt6Widgets")}, pid);
    const QStringList outside = mappedOf(Curl + Sound, pid);
    program.terminate();
    program.waitForFinished(10000);
    ASSERT_TRUE(shown && said.contains("Shown: System Log-in\n"))
        << said.toStdString() << program.readAllStandardError().toStdString();
    ASSERT_FALSE(widgets.isEmpty());  // its libraries were read
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u' ').toStdString();
}

TEST(MachineSound, LoadsItsModuleAtTheFirstSoundAndIsSilentWithoutIt) {
    ASSERT_TRUE(mappedOf(Sound).isEmpty()) << "this test program must not link Qt Multimedia";
    QTemporaryDir dir;
    const QString wav = writeSilence(dir);
    ASSERT_FALSE(wav.isEmpty());

    // Without its module: nothing is played, nothing is loaded, and the next sound asks nothing more.
    MachineSound without({dir.path()});
    without.play(wav);
    without.play(wav);
    EXPECT_TRUE(mappedOf(Sound).isEmpty());

    // The program's own player: nothing until its first sound.
    Services machine;
    installMachineServices(machine, DeploymentSettings{});
    MachineSound sound({QStringLiteral(TAVOLIN_SOUND_MODULE_FOLDER)});
    EXPECT_TRUE(mappedOf(Sound).isEmpty());
    sound.play(wav);
    const QStringList loaded = mappedOf(Sound);
    EXPECT_TRUE(loaded.contains(QDir(QStringLiteral(TAVOLIN_SOUND_MODULE_FOLDER)).filePath(QStringLiteral("libtavolin-sound.so"))))
        << loaded.join(u' ').toStdString();
    EXPECT_FALSE(mappedOf({QStringLiteral("libQt6Multimedia")}).isEmpty());
    // Playing again stops the last sound and starts this one; no audio device here, so silently.
    sound.play(wav);
    QCoreApplication::processEvents();
}

TEST(MachineSound, TheInstalledProgramFindsTheInstalledModule) {
    const QString program = qEnvironmentVariable("TAVOLIN_INSTALLED_PROGRAM");
    if (program.isEmpty()) GTEST_SKIP() << "only for a check of the installed package (scripts/package-check)";
    QTemporaryDir dir;
    const QString wav = writeSilence(dir);
    MachineSound sound(MachineSound::moduleFoldersOf(QFileInfo(program).absolutePath()));
    sound.play(wav);
    const QStringList loaded = mappedOf({QStringLiteral("libtavolin-sound")});
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_TRUE(loaded[0].startsWith(QStringLiteral("/usr/lib/"))) << loaded[0].toStdString();
    EXPECT_FALSE(mappedOf({QStringLiteral("libQt6Multimedia")}).isEmpty());
}

TEST(Curl, IsLoadedAtTheFirstTransferNotWhenTheServicesAreMade) {
    ASSERT_TRUE(mappedOf(Curl).isEmpty()) << "this test program must not link libcurl";
    // The mail sender, the hotel-service client and the downloader, made as the program's start makes them.
    Services machine;
    installMachineServices(machine, DeploymentSettings{});
    EXPECT_TRUE(mappedOf(Curl).isEmpty());

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("rates.txt"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("week of rates\n");
    f.close();
    const QString target = dir.filePath(QStringLiteral("copy/rates.txt"));
    EXPECT_TRUE(machine.downloader->download(QUrl::fromLocalFile(source).toString(), target));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "week of rates\n");
    EXPECT_FALSE(mappedOf(Curl).isEmpty());
}
