#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <optional>

#include "TestCertificates.h"
#include "data/Connection.h"
#include "data/DatabaseTls.h"
#include "data/DbError.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// A MariaDB server of this test's own, started with the certificate given (or none: no TLS at all).
class Server {
public:
    Server() : dir_(QDir::tempPath() + QStringLiteral("/tavolin-tls-%1").arg(getpid())) {}
    ~Server() {
        run({QStringLiteral("stop"), dir_});
        QDir(dir_).removeRecursively();
    }
    void serve(const Authority* certificate) {
        if (port_)
            run({QStringLiteral("stop"), dir_});
        QStringList args{QStringLiteral("start")};
        if (certificate)
            args << QStringLiteral("--tls") << certificate->folder;
        args << dir_;
        if (port_)
            args << QString::number(port_);
        port_ = run(args).trimmed().toInt();
        ASSERT_GT(port_, 0);
    }
    int port() const { return port_; }

private:
    static QString run(const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(TAVOLIN_MARIADB_SERVER), args);
        p.waitForFinished(90000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString dir_;
    int port_ = 0;
};

DeploymentSettings settingsFor(int port, DatabaseTls tls, const QString& ca) {
    DeploymentSettings s;
    s.engine = Engine::MariaDB;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.centralUser = QStringLiteral("root");
    s.centralDatabase = QStringLiteral("mysql");
    s.databaseTls = tls;
    s.tlsCA = ca;
    return s;
}

// Empty when the connection was made and is encrypted (or plain, as asked); else the refusal's text.
QString connectAs(const DeploymentSettings& s) {
    Connection c(QStringLiteral("tls-test"), Database::Central, s);
    try {
        c.connect();
        QSqlQuery& q = c.run(SqlFragment{QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"), {}});
        const bool encrypted = q.next() && !q.value(1).toString().isEmpty();
        q.finish();
        if (encrypted != (s.databaseTls != DatabaseTls::Off))
            return QStringLiteral("encrypted: %1").arg(encrypted);
        return {};
    } catch (const DbError& e) {
        return e.text();
    }
}

}  // namespace

// Each server a workstation may meet, and what each TLS setting makes of it: the company's server is
// reached encrypted; one whose certificate another authority signed, or that is made out to another
// name, or that offers no TLS, is refused in words a user can act on, before the account is sent.
TEST(DatabaseTls, OnlyTheCompanysServerIsReachedUnderVerify) {
    if (qEnvironmentVariable("TAVOLIN_TEST_MARIADB").isEmpty())
        GTEST_SKIP() << "no MariaDB server for the tests";
    const QString ca = testAuthority().caFile();
    const struct {
        const char* name;
        const Authority* certificate;  // the server's; none: a server without TLS
        DatabaseTls tls;
        QString ca;
        QString refusal;  // %1 the server's address; empty: connects
    } cases[] = {
        {"verify, the company's server", &testAuthority(), DatabaseTls::Verify, ca, {}},
        {"required, the company's server", &testAuthority(), DatabaseTls::Required, {}, {}},
        {"off, the company's server", &testAuthority(), DatabaseTls::Off, {}, {}},
        {"verify, a certificate of another authority", &strangerAuthority(), DatabaseTls::Verify, ca,
         tlsUntrustedText(QStringLiteral("%1"))},
        {"verify, another authority, the system's authorities",
         &strangerAuthority(),
         DatabaseTls::Verify,
         {},
         tlsUntrustedText(QStringLiteral("%1"))},
        {"required, a certificate of another authority", &strangerAuthority(), DatabaseTls::Required, {}, {}},
        {"verify, a certificate for another name", &misnamedCertificate(), DatabaseTls::Verify, ca,
         tlsNameMismatchText(QStringLiteral("%1"), QStringLiteral("other.example"))},
        {"verify, a server without TLS", nullptr, DatabaseTls::Verify, ca,
         tlsNotOfferedText(QStringLiteral("%1"))},
        {"required, a server without TLS",
         nullptr,
         DatabaseTls::Required,
         {},
         tlsNotOfferedText(QStringLiteral("%1"))},
        {"off, a server without TLS", nullptr, DatabaseTls::Off, {}, {}},
    };
    Server server;
    std::optional<const Authority*> serving;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.certificate != serving) {
            server.serve(c.certificate);
            serving = c.certificate;
        }
        const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port());
        const QString expected =
            c.refusal.isEmpty() ? QString() : QString(c.refusal).replace(QStringLiteral("%1"), address);
        EXPECT_EQ(connectAs(settingsFor(server.port(), c.tls, c.ca)), expected);
    }
}

// A TLS file the settings name but the workstation cannot read is named in the message.
TEST(DatabaseTls, AnUnreadableAuthorityFileIsNamed) {
    DeploymentSettings s = settingsFor(1, DatabaseTls::Verify, QStringLiteral("/nonexistent/company-ca.pem"));
    EXPECT_EQ(connectAs(s),
              tlsFileUnreadableText(QStringLiteral("TLSCA"), QStringLiteral("/nonexistent/company-ca.pem")));
}

// The setting's words, and a misspelt one taken as the strictest.
TEST(DatabaseTls, TheSettingIsReadFromTheDeploymentFile) {
    QTemporaryDir dir;
    const struct {
        const char* word;
        DatabaseTls tls;
    } cases[] = {{"", DatabaseTls::Off},
                 {"off", DatabaseTls::Off},
                 {"Required", DatabaseTls::Required},
                 {"verify", DatabaseTls::Verify},
                 {"verfy", DatabaseTls::Verify}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const QString ini = dir.filePath(QStringLiteral("tavolin.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[Database]\nTLS=") + c.word + "\nTLSCA=certs/ca.pem\n");
        f.close();
        const DeploymentSettings s = DeploymentSettings::load(ini);
        EXPECT_EQ(s.databaseTls, c.tls);
        EXPECT_EQ(s.tlsCA, dir.filePath(QStringLiteral("certs/ca.pem")));
        EXPECT_TRUE(s.verifyPeers);
    }
}
