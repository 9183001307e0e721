#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "SmtpServer.h"
#include "mail/MailSender.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Login the test servers are built with; accountOf copies both into each account, so a login
// matches unless a test overrides the password.
const QString user = QStringLiteral("desk@hotel.test");
// Contains a blank, so each successful login in these tests also covers a password with a space in
// it.
const QString password = QStringLiteral("s3cret pass");

// With withLogin false the user name and password stay at their defaults, and the tests that pass
// false expect authUser to arrive empty.
MailAccount accountOf(const SmtpServer& server, MailTls tls, bool withLogin = true) {
    MailAccount a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = server.port();
    a.tls = tls;
    if (withLogin) {
        a.userName = user;
        a.password = password;
    }
    return a;
}

// Message shared by the tests: a non-ASCII sender name, three recipients, a long mixed-script
// subject and a body with an empty middle line.
MailMessage sample() {
    MailMessage m;
    m.fromAddress = QStringLiteral("frontdesk@hotel.test");
    m.fromName = QStringLiteral("Zoë Brandão");
    m.recipients = {QStringLiteral("gm@hotel.test"), QStringLiteral("revenue@corp.test"),
                    QStringLiteral("night.audit@hotel.test")};
    // Long enough to need several encoded words.
    m.subject = QStringLiteral("Über/Short Bank Report für: ADMIN – Zoë on 06/30/2015 at 09:05 AM");
    // The empty QString is a blank line; the tests expect the body to arrive as these three lines,
    // each ended by CRLF.
    m.body = {QStringLiteral("Over/Short Bank Report"), QString(), QStringLiteral("Amount US$ -12.50 café")};
    return m;
}

}  // namespace

// The plain case uses a server that offers STARTTLS but sets MailTls::None, so an expected arrival
// over none shows the sender does not upgrade unless the account asks for it.
TEST(MailSender, DeliversOverPlainStartTlsAndImplicitTlsWithLoginAndEveryRecipient) {
    const struct {
        const char* name;
        SmtpServer::Mode server;
        MailTls tls;
        const char* arrivedOver;
    } cases[] = {{"plain", SmtpServer::Mode::StartTls, MailTls::None, "none"},
                 {"STARTTLS", SmtpServer::Mode::StartTls, MailTls::Explicit, "starttls"},
                 {"implicit", SmtpServer::Mode::ImplicitTls, MailTls::Implicit, "implicit"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server({c.server, user, password, {}});
        CurlMailSender sender(testPeerTrust());
        const MailMessage m = sample();
        // One second of slack, because an RFC 2822 Date carries whole seconds only and could
        // otherwise fall just before the start time.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        sender.send(accountOf(server, c.tls), m);

        const auto got = server.messages();
        ASSERT_EQ(got.size(), 1);
        const ReceivedMail& r = got[0];
        // Compared with the string the server records for how the session was secured.
        EXPECT_EQ(r.tls, c.arrivedOver);
        EXPECT_EQ(r.authUser, user);
        EXPECT_EQ(r.mailFrom, "frontdesk@hotel.test");
        // Envelope recipients must keep the message's order and count; the To header joins the
        // same addresses with a comma and a space.
        EXPECT_EQ(r.rcptTo, m.recipients);
        EXPECT_EQ(r.headers["To"], "gm@hotel.test, revenue@corp.test, night.audit@hotel.test");
        EXPECT_EQ(r.fromName, "Zoë Brandão");
        EXPECT_EQ(r.fromAddress, "frontdesk@hotel.test");
        // The recorded Subject must equal the original text exactly, although sample() makes it
        // long enough to be split into several encoded words.
        EXPECT_EQ(r.headers["Subject"], m.subject);
        EXPECT_EQ(r.headers["MIME-Version"], "1.0");
        // Only the domain part is fixed: it must be the sender address's domain, while the local
        // part is left to the sender.
        EXPECT_TRUE(r.headers["Message-ID"].endsWith(QStringLiteral("@hotel.test>")))
            << r.headers["Message-ID"].toStdString();
        const QDateTime date = QDateTime::fromString(r.headers["Date"], Qt::RFC2822Date);
        EXPECT_TRUE(date >= before && date <= QDateTime::currentDateTime())
            << r.headers["Date"].toStdString();
        EXPECT_EQ(r.contentType, "text/plain");
        EXPECT_EQ(r.charset, "utf-8");
        // Lines are joined and ended with CRLF on the wire, including after the last one.
        EXPECT_EQ(r.body, "Over/Short Bank Report\r\n\r\nAmount US$ -12.50 café\r\n");
        EXPECT_TRUE(r.attachments.isEmpty());
    }
}

// Two messages go to one server without login; the plain-text lines hold SMTP-sensitive content (a
// lone dot, a leading dot, trailing blanks, encoded-word lookalikes, a bare line feed) and the
// HTML case a line longer than SMTP's 998-character limit, so any escaping or wrapping must be
// undone on arrival.
TEST(MailSender, BodiesArriveByteForByteInTheirContentTypeAndCharacterSet) {
    // 4 + 1500 + 5 gives a 1509-character line.
    const QString longLine = QStringLiteral("<td>") + QString(1500, u'x') + QStringLiteral("</td>");
    const struct {
        const char* name;
        QString contentType;
        QString charset;
        QStringList lines;
        QString expected;
    } cases[] = {
        {"plain text",
         QStringLiteral("text/plain"),
         QStringLiteral("utf-8"),
         {QStringLiteral("."), QStringLiteral(".starts with a dot"), QStringLiteral("trailing blanks  "),
          QStringLiteral("a=b =?x?= \t tab"), QStringLiteral("line\nwith a bare line feed"),
          QStringLiteral("€ 5,00 – ok")},
         QStringLiteral(
             ".\r\n.starts with a dot\r\ntrailing blanks  \r\na=b =?x?= \t tab\r\nline\nwith a bare line "
             "feed\r\n€ 5,00 – ok\r\n")},
        {"html",
         QStringLiteral("text/html"),
         QStringLiteral("us-ascii"),
         {QStringLiteral("<html><body><table>"), longLine, QStringLiteral("</table></body></html>")},
         QStringLiteral("<html><body><table>\r\n") + longLine +
             QStringLiteral("\r\n</table></body></html>\r\n")},
    };
    // One server for both cases, so messages() returns them in send order and the loop below can
    // index them by case.
    SmtpServer server;
    CurlMailSender sender(testPeerTrust());
    for (const auto& c : cases) {
        MailMessage m = sample();
        m.contentType = c.contentType;
        m.charset = c.charset;
        m.body = c.lines;
        // accountOf with false leaves no login, so authUser is expected to be empty.
        sender.send(accountOf(server, MailTls::None, false), m);
    }
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(got[i].contentType, cases[i].contentType);
        EXPECT_EQ(got[i].charset, cases[i].charset);
        // A line with its own bare line feed keeps it unchanged; only the joins between body lines
        // become CRLF.
        EXPECT_EQ(got[i].body, cases[i].expected);
        EXPECT_EQ(got[i].authUser, "");
    }
}

// Writes two files, sends them as attachments and expects names and bytes to come back unchanged,
// then checks that an unreadable file fails the send.
TEST(MailSender, AttachmentsArriveWithTheirFileNamesAndExactBytes) {
    QTemporaryDir dir;
    QByteArray pdf("%PDF-1.4\n");
    // 40000 bytes after a PDF header; since 7 is odd, every run of 256 consecutive values of i
    // covers all byte values, so any text-mode or charset handling would alter the data.
    for (int i = 0; i < 40000; ++i) pdf += char((i * 7 + i / 256) & 0xFF);
    const QString pdfPath = dir.filePath(QStringLiteral("Certificate.pdf"));
    // A space and non-ASCII letters in the file name; this file's CRLF and bare LF must survive as
    // well.
    const QString otherPath = dir.filePath(QStringLiteral("Übersicht März.txt"));
    for (const auto& [path, data] : {std::pair{pdfPath, pdf}, std::pair{otherPath, QByteArray("a\r\nb\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    SmtpServer server;
    CurlMailSender sender(testPeerTrust());
    MailMessage m = sample();
    m.attachments = {pdfPath, otherPath};
    sender.send(accountOf(server, MailTls::None, false), m);

    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].body, "Over/Short Bank Report\r\n\r\nAmount US$ -12.50 café\r\n");
    ASSERT_EQ(got[0].attachments.size(), 2);
    EXPECT_EQ(got[0].attachments[0].fileName, "Certificate.pdf");
    // The type is expected from the .pdf extension; the .txt attachment's type is not checked.
    EXPECT_EQ(got[0].attachments[0].contentType, "application/pdf");
    EXPECT_TRUE(got[0].attachments[0].data == pdf);
    EXPECT_EQ(got[0].attachments[1].fileName, "Übersicht März.txt");
    EXPECT_EQ(got[0].attachments[1].data, QByteArray("a\r\nb\n"));

    // An attachment that cannot be read stops the send before anything is handed over.
    m.attachments = {dir.filePath(QStringLiteral("missing.pdf"))};
    // missing.pdf was never written into dir; the message count staying at 1 shows nothing from
    // this attempt arrived.
    EXPECT_THROW(sender.send(accountOf(server, MailTls::None, false), m), MailError);
    EXPECT_EQ(server.messages().size(), 1);
}

// A front desk is told what failed in plain words; the transport's own words go to the log only.
TEST(MailSender, RefusalsRaiseInPlainWordsOrWithTheServersOwnReply) {
    // Shared text for every certificate refusal, whether by another authority or for another name,
    // with implicit TLS and after STARTTLS alike.
    const QString untrusted = QStringLiteral(
        "The certificate of the mail server at %1 was not accepted: it is not signed by an authority this "
        "workstation trusts, or it is made out to another name. Nothing was sent. Ask your administrator to check "
        "the server's certificate or the CAFile setting.");
    const struct {
        const char* name;
        SmtpServer::Mode server;
        MailTls tls;
        QString password;
        QString recipient;
        bool serverDown;
        const Authority* certificate;  // the server's; the workstation trusts the test authority
        QString expected;  // the error text; %1 the server's host and port
    } cases[] = {
        {"wrong password", SmtpServer::Mode::StartTls, MailTls::Explicit, QStringLiteral("wrong"),
         QStringLiteral("gm@hotel.test"), false, nullptr,
         QStringLiteral("The mail server at %1 did not accept the user name or password. Check the account's settings.")},
        {"recipient rejected", SmtpServer::Mode::StartTls, MailTls::None, password,
         QStringLiteral("nobody@hotel.test"), false, nullptr,
         QStringLiteral("The mail server at %1 refused the message: "
                        "550 5.1.1 <nobody@hotel.test>: Recipient address rejected: User unknown")},
        {"server down", SmtpServer::Mode::StartTls, MailTls::None, password, QStringLiteral("gm@hotel.test"),
         true, nullptr,
         QStringLiteral("The mail server at %1 could not be reached. Check that the server is running and that "
                        "this workstation is connected to the network.")},
        {"TLS to a plain server", SmtpServer::Mode::StartTls, MailTls::Implicit, password,
         QStringLiteral("gm@hotel.test"), false, nullptr,
         QStringLiteral("A secure connection to the mail server at %1 could not be made: the server's certificate "
                        "or encryption was not accepted. Check the server's security settings.")},
        {"certificate of another authority", SmtpServer::Mode::ImplicitTls, MailTls::Implicit, password,
         QStringLiteral("gm@hotel.test"), false, &strangerAuthority(), untrusted},
        {"certificate of another authority, after STARTTLS", SmtpServer::Mode::StartTls, MailTls::Explicit, password,
         QStringLiteral("gm@hotel.test"), false, &strangerAuthority(), untrusted},
        {"certificate for another name", SmtpServer::Mode::ImplicitTls, MailTls::Implicit, password,
         QStringLiteral("gm@hotel.test"), false, &misnamedCertificate(), untrusted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server({c.server, user, password, {QStringLiteral("nobody@hotel.test")}, c.certificate});
        // The port was already taken by accountOf below, so the account still names it and the
        // connection is refused.
        if (c.serverDown)
            server.stop();
        CurlMailSender sender(testPeerTrust());
        MailAccount account = accountOf(server, c.tls);
        // Only the wrong-password case differs from the server's password.
        account.password = c.password;
        MailMessage m = sample();
        m.recipients = {QStringLiteral("gm@hotel.test"), c.recipient};
        try {
            sender.send(account, m);
            ADD_FAILURE() << "sent";
        } catch (const MailError& e) {
            EXPECT_EQ(e.text(), c.expected.arg(QStringLiteral("127.0.0.1:%1").arg(account.port)));
            // what() must be the UTF-8 form of the same text.
            EXPECT_EQ(QString::fromUtf8(e.what()), e.text());
        }
        // Every other refusal must have left nothing delivered.
        if (!c.serverDown) {
            EXPECT_TRUE(server.messages().isEmpty());
        }
    }
}

// A server's certificate from the company's own authority is accepted once the settings name that
// authority, and refused under the system's authorities alone; a deployment that turns the check off
// reaches any server.
TEST(MailSender, ACompanysOwnAuthorityIsTrustedOnceNamed) {
    const struct {
        const char* name;
        SmtpServer::Mode server;
        MailTls tls;
        PeerTrust trust;
        bool sent;
    } cases[] = {
        {"implicit TLS, authority named", SmtpServer::Mode::ImplicitTls, MailTls::Implicit, testPeerTrust(), true},
        {"STARTTLS, authority named", SmtpServer::Mode::StartTls, MailTls::Explicit, testPeerTrust(), true},
        {"system authorities only", SmtpServer::Mode::ImplicitTls, MailTls::Implicit, PeerTrust{}, false},
        {"another authority named", SmtpServer::Mode::StartTls, MailTls::Explicit,
         PeerTrust{true, strangerAuthority().caFile()}, false},
        {"checks turned off", SmtpServer::Mode::ImplicitTls, MailTls::Implicit, PeerTrust{false, {}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server({c.server, user, password, {}, nullptr});
        // The sender's PeerTrust decides acceptance: its first field turns verification on or off
        // and its second names a CA file, while PeerTrust{} leaves only the system's authorities.
        CurlMailSender sender(c.trust);
        const MailAccount account = accountOf(server, c.tls);
        MailMessage m = sample();
        m.recipients = {QStringLiteral("gm@hotel.test")};
        if (c.sent) {
            EXPECT_NO_THROW(sender.send(account, m));
            ASSERT_EQ(server.messages().size(), 1);
            // The login completed, which shows the accepted handshake went on to authentication.
            EXPECT_EQ(server.messages()[0].authUser, user);
        } else {
            EXPECT_THROW(sender.send(account, m), MailError);
            // Refused before the account's password went out.
            EXPECT_TRUE(server.messages().isEmpty());
        }
    }
}

// With no recipients sendWhenAddressed returns false; with one it tries the stopped server and
// throws, which shows the first call never reached the network.
TEST(MailSender, SendersThatNeedARecipientStopBeforeConnecting) {
    SmtpServer server;
    const int port = server.port();
    server.stop();  // a connection attempt would fail
    CurlMailSender sender(testPeerTrust());
    // No login is set; host and port are all this test needs.
    MailAccount account;
    account.host = QStringLiteral("127.0.0.1");
    account.port = port;
    MailMessage m = sample();
    m.recipients.clear();
    EXPECT_FALSE(sendWhenAddressed(sender, account, m));
    m.recipients = {QStringLiteral("gm@hotel.test")};
    EXPECT_THROW(sendWhenAddressed(sender, account, m), MailError);
}
