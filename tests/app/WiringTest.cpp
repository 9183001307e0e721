/*
 * Checks what installMachineServices builds from DeploymentSettings. The mail sender's certificate
 * checks are tried against a local implicit-TLS SMTP server, and a warning must be logged only
 * when VerifyPeers is off. The hotel service's connection count is read from an INI file and kept
 * within bounds. keepWarning collects Qt warnings into the file-level list while it is installed.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include "SmtpServer.h"
#include "app/Wiring.h"
#include "data/Settings.h"
#include "mail/MailSender.h"
#include "net/HotelService.h"
#include "platform/Services.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// File-level because a Qt message handler is a plain function and cannot capture a list.
QStringList warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Only warnings are kept; other message types are dropped.
    if (type == QtWarningMsg) warnings << text;
}

}  // namespace

// The machine's mail sender checks certificates as the settings say: the company's authority named in
// CAFile is trusted besides the system's; a deployment that turns the checks off is told at every start.
TEST(Wiring, TheMailSenderTrustsWhatTheSettingsSayAndAnUncheckedStartIsLogged) {
    // With only the system authorities trusted, the test server's certificate is refused, so the
    // send must throw MailError and nothing arrives.
    const struct {
        const char* name;
        bool verifyPeers;
        bool namesTestAuthority;
        bool sent;
        bool logged;
    } cases[] = {
        {"the company's authority named", true, true, true, false},
        {"system authorities only", true, false, false, false},
        {"checks turned off", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeploymentSettings settings;
        // The source path is quoted in the notice, so it must match the text checked below.
        settings.source = QStringLiteral("/etc/tavolin/tavolin.ini");
        settings.verifyPeers = c.verifyPeers;
        if (c.namesTestAuthority) settings.caFile = testAuthority().caFile();
        Services services;
        warnings.clear();
        // The handler is in place only around installMachineServices, so only its warnings count;
        // the previous handler is then put back.
        const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
        installMachineServices(services, settings);
        qInstallMessageHandler(previous);
        const QString notice = QStringLiteral(
            "Certificates of the mail servers and the hotel service are NOT checked ([Security] VerifyPeers=false in "
            "/etc/tavolin/tavolin.ini).");
        EXPECT_EQ(warnings.contains(notice), c.logged) << warnings.join(u'\n').toStdString();

        SmtpServer server({SmtpServer::Mode::ImplicitTls, {}, {}, {}, nullptr});
        MailAccount account;
        account.host = QStringLiteral("127.0.0.1");
        account.port = server.port();
        account.tls = MailTls::Implicit;
        MailMessage m;
        m.fromAddress = QStringLiteral("frontdesk@hotel.test");
        m.recipients = {QStringLiteral("gm@hotel.test")};
        m.subject = QStringLiteral("Test");
        if (c.sent) {
            EXPECT_NO_THROW(services.mail->send(account, m));
        } else {
            EXPECT_THROW(services.mail->send(account, m), MailError);
        }
        // The server holds one message when the send went through and none otherwise.
        EXPECT_EQ(server.messages().size(), c.sent ? 1 : 0);
    }
}

// The hotel-service requests sent together: sixteen unless the settings give a number, kept from 1 to 64.
TEST(Wiring, TheHotelServiceConnectionsComeFromTheSettingsWithinTheirBounds) {
    const struct {
        const char* written;  // nullptr: no such line
        int connections;
    } cases[] = {{nullptr, 16}, {"4", 4}, {"0", 1}, {"500", 64}, {"many", 16}};
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written ? c.written : "none");
        const QString file = folder.filePath(QStringLiteral("tavolin.ini"));
        // Removed so a value written for an earlier case is not read again.
        QFile::remove(file);
        {
            // The QSettings object is destroyed at the end of this block, which writes the file
            // before the settings read it.
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("Services/WebSite"), QStringLiteral("https://hotel.test"));
            if (c.written) ini.setValue(QStringLiteral("Services/HotelServiceConnections"), QString::fromLatin1(c.written));
        }
        DeploymentSettings settings;
        settings.source = file;
        Services services;
        installMachineServices(services, settings);
        EXPECT_EQ(services.hotelService->connections, c.connections);
    }
}
