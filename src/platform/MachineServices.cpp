/*
 * Implements the machine-side services on Linux with Qt and libcurl: the clock, network state read
 * from the interfaces, the workstation name and a serial from the root file system, opening
 * addresses with the desktop, downloads and ending other copies of a program. A download writes
 * through a QSaveFile, so the target file is replaced only on commit. The background download runs
 * the blocking download on a QThread of its own. killTask lists /proc and leaves the choice of
 * each process to isCopyOf.
 */
#include "platform/MachineServices.h"

#include <curl/curl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QCoreApplication>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QUrl>

namespace tavolin {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

bool MachineNetwork::isConnected() const {
    // With the check switched off, the workstation always counts as connected.
    if (!check_) return true;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) || (f & QNetworkInterface::IsLoopBack))
            continue;
        // Any interface that is up, running, not loopback and has at least one address entry is
        // enough.
        if (!i.addressEntries().isEmpty()) return true;
    }
    return false;
}

QString MachineWorkstation::computerName() const { return QHostInfo::localHostName().left(256); }

quint32 MachineWorkstation::volumeSerial() const {
    // The root file system's id: stable from run to run, as the system drive's serial is.
    struct statvfs st {};
    if (statvfs("/", &st) == 0 && st.f_fsid != 0) {
        const unsigned long long id = st.f_fsid;
        // Folds the 64-bit id into 32 bits by XOR of its halves, e.g. 0x1234000000005678 gives
        // 0x12345678.
        return quint32(id ^ (id >> 32));
    }
    // Used when statvfs fails or reports a zero id; 0 when this file cannot be read either.
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (machineId.open(QIODevice::ReadOnly)) return quint32(qHash(machineId.readAll().trimmed()));
    return 0;
}

bool DesktopShell::openAddress(const QString& address) { return QDesktopServices::openUrl(QUrl(address)); }

namespace {
size_t writeToFile(char* data, size_t size, size_t count, void* target) {
    auto* file = static_cast<QSaveFile*>(target);
    const qint64 n = qint64(size * count);
    // Returning fewer bytes than curl handed over makes curl stop the transfer with an error, so a
    // failed disk write fails the download.
    return file->write(data, n) == n ? size * count : 0;
}
}  // namespace

bool CurlDownloader::download(const QString& url, const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // An HTTP status of 400 or more counts as a failure instead of saving the error page as the
    // file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeout_));
    // Needed because downloads also run on worker threads, where libcurl's signal-based timeouts
    // cannot be used.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void CurlDownloader::downloadInBackground(const QString& url, const QString& file, std::function<void(bool)> done) {
    // Shared so that the worker lambda and the finished handler see the same result.
    auto outcome = std::make_shared<bool>(false);
    QThread* thread = QThread::create([url, file, outcome] {
        *outcome = CurlDownloader(backgroundTimeoutSeconds).download(url, file);
    });
    // Reported back on the thread of the caller, once the download has ended either way.
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(),
                     [thread, outcome, done = std::move(done)] {
                         done(*outcome);
                         // Deleted later because the thread is still the sender of the finished
                         // signal being handled.
                         thread->deleteLater();
                     });
    thread->start();
}

int MachineProcesses::killTask(const QString& exeName) {
    const QString wanted = exeName.toUpper();
    int killed = 0;
    // Only process ids are numeric, so other entries fail toInt and are skipped.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const pid_t self = getpid();
    const uint user = getuid();
    for (const QString& p : pids) {
        bool ok = false;
        const int pid = p.toInt(&ok);
        // The program ends itself normally; copies of other users on a shared machine are theirs.
        if (!ok || pid == self || !isCopyOf(pid, wanted, user))
            continue;
        // SIGTERM only asks a process to end, so the count is of signals sent, not of processes
        // that ended.
        if (::kill(pid, SIGTERM) == 0)
            ++killed;
    }
    return killed;
}

bool MachineProcesses::isCopyOf(int pid, const QString& wantedUpper, uint user) {
    const QString dir = QStringLiteral("/proc/%1").arg(pid);
    if (QFileInfo(dir).ownerId() != user)
        return false;
    const QString path = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
    if (path.isEmpty())
        return false;
    // Matches either the file name or the full path, e.g. "/usr/bin/tavolin" matches both
    // "TAVOLIN" and "/USR/BIN/TAVOLIN".
    return QFileInfo(path).fileName().toUpper() == wantedUpper || path.toUpper() == wantedUpper;
}

}  // namespace tavolin
