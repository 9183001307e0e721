#pragma once

#include <memory>

#include <QCoreApplication>
#include <QStringList>

#include "platform/Services.h"
#include "platform/SoundOutput.h"

namespace tavolin {

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

// Connected when a network interface other than loopback is up and has an address; a deployment
// may switch the check off for workstations that only reach databases on the machine itself.
class MachineNetwork final : public Network {
public:
    explicit MachineNetwork(bool check = true) : check_(check) {}
    bool isConnected() const override;

private:
    bool check_;
};

class MachineWorkstation final : public Workstation {
public:
    QString computerName() const override;
    quint32 volumeSerial() const override;
};

// Plays through the sound module (src/platform/SoundOutput.h), loaded at the first sound, not at start.
// Silent where the module cannot be loaded (said once in the log) or there is no audio device.
class MachineSound final : public SoundPlayer {
public:
    // The folders the module is looked for in, first found first; none: defaultModuleFolders().
    explicit MachineSound(QStringList moduleFolders = {});
    ~MachineSound() override;
    void play(const QString& file) override;
    // Beside the program (its build folder) and where the package installs the module, for the
    // program in `programFolder`; the default is this program's.
    static QStringList moduleFoldersOf(const QString& programFolder);
    static QStringList defaultModuleFolders() { return moduleFoldersOf(QCoreApplication::applicationDirPath()); }

private:
    QStringList folders_;
    bool loaded_ = false;
    std::unique_ptr<SoundOutput> output_;
};

class DesktopShell final : public Shell {
public:
    bool openAddress(const QString& address) override;
};

class CurlDownloader final : public Downloader {
public:
    explicit CurlDownloader(int timeoutSeconds = 60) : timeout_(timeoutSeconds) {}
    bool download(const QString& url, const QString& file) override;
    // On a thread of its own, with a time-out of `backgroundTimeoutSeconds`.
    void downloadInBackground(const QString& url, const QString& file, std::function<void(bool)> done) override;
    static constexpr int backgroundTimeoutSeconds = 10;

private:
    int timeout_;
};

class MachineProcesses final : public Processes {
public:
    int killTask(const QString& exeName) override;
    // Whether process `pid` belongs to `user` and runs the executable named `wantedUpper`.
    static bool isCopyOf(int pid, const QString& wantedUpper, uint user);
};

}  // namespace tavolin
