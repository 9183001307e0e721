/*
 * Makes certificate authorities for the tests on first use by running scripts/tls-certs into
 * folders under one temporary directory kept for the program's life. Each accessor holds its
 * Authority in a function-local static, so the script runs at most once per authority. The
 * misnamed certificate's folder first gets copies of the trusted authority's CA files.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace tavolin::test {

namespace {

const QTemporaryDir& root() {
    // Static, so the folders outlive every test and are removed when the program exits.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavolin-certs-XXXXXX"));
    return dir;
}

Authority make(const QString& name, const QString& names, const Authority* signer = nullptr) {
    Authority a{root().filePath(name)};
    QDir().mkpath(a.folder);
    if (signer) {
        QFile::copy(signer->caFile(), a.caFile());
        QFile::copy(signer->folder + QStringLiteral("/ca-key.pem"), a.folder + QStringLiteral("/ca-key.pem"));
    }
    QProcess script;
    QStringList args{a.folder};
    // With no names given, the script is called with the folder alone.
    if (!names.isEmpty())
        args << names;
    script.start(QStringLiteral(TAVOLIN_SOURCE_DIR "/scripts/tls-certs"), args);
    // Waits up to 30 seconds; a timeout or a nonzero exit throws with the script's standard error.
    if (!script.waitForFinished(30000) || script.exitCode() != 0)
        throw std::runtime_error("scripts/tls-certs failed: " + script.readAllStandardError().toStdString());
    return a;
}

}  // namespace

const Authority& testAuthority() {
    static const Authority a = [] {
        // A workstation process a test starts trusts the authority of the test's own servers.
        const QString given = qEnvironmentVariable("TAVOLIN_TEST_AUTHORITY");
        // Reuses an authority named in the environment when its ca.pem exists; otherwise makes one
        // and publishes its folder there, so processes started later inherit it.
        if (!given.isEmpty() && QFile::exists(given + QStringLiteral("/ca.pem"))) return Authority{given};
        Authority made = make(QStringLiteral("trusted"), {});
        qputenv("TAVOLIN_TEST_AUTHORITY", made.folder.toLocal8Bit());
        return made;
    }();
    return a;
}

const Authority& strangerAuthority() {
    static const Authority a = make(QStringLiteral("stranger"), {});
    return a;
}

const Authority& misnamedCertificate() {
    static const Authority a =
        make(QStringLiteral("misnamed"), QStringLiteral("DNS:other.example"), &testAuthority());
    return a;
}

PeerTrust testPeerTrust() {
    return PeerTrust{true, testAuthority().caFile()};
}

}  // namespace tavolin::test
