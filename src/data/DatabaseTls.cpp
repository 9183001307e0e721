/*
 * Checks the database connection's TLS before and after the driver connects, and builds the
 * driver's TLS options. checkServerCertificate opens its own socket, reads the server's greeting
 * with readPacket and greetingCapabilities, and under Verify asks to switch to TLS and runs the
 * handshake against authorities(s), then drops that socket so the driver connects on its own.
 * checkSessionEncrypted then asks the open session for its cipher. Each refusal raises DbError
 * with one of the texts built here.
 */
#include "data/DatabaseTls.h"

#include <QDebug>
#include <QFile>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QtEndian>

#include "data/DbError.h"

namespace tavolin {

namespace {

// Client capability bits; ClientSsl is also the bit a server's greeting sets when it offers TLS,
// and all four form the switch-to-TLS request.
constexpr quint32 ClientSsl = 0x0800;
constexpr quint32 ClientProtocol41 = 0x0200;
constexpr quint32 ClientSecureConnection = 0x8000;
constexpr quint32 ClientLongPassword = 0x0001;
constexpr char SystemAuthorities[] = "/etc/ssl/certs";

QString address(const QString& host, int port) {
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

// An empty setting names no file and is skipped; a named file that cannot be opened raises DbError
// before any connection is tried.
void requireReadable(const char* key, const QString& file) {
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(tlsFileUnreadableText(QLatin1String(key), file));
}

// Reads one protocol packet (its payload); empty when the server did not send one in time.
QByteArray readPacket(QSslSocket& socket, int ms) {
    // The header is a three-byte little-endian payload length plus a sequence byte, peeked so
    // nothing is consumed until the whole packet is there. Example: header 4A 00 00 00 gives
    // length 74, so the loop waits for 78 bytes. A timeout on either wait returns the empty array.
    while (socket.bytesAvailable() < 4)
        if (!socket.waitForReadyRead(ms))
            return {};
    const QByteArray header = socket.peek(4);
    const qint64 length = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
    while (socket.bytesAvailable() < 4 + length)
        if (!socket.waitForReadyRead(ms))
            return {};
    socket.read(4);
    return socket.read(length);
}

// The capability flags of the server's greeting (protocol 10), 0 for anything else.
quint32 greetingCapabilities(const QByteArray& greeting) {
    // Example: a version text whose zero ends at index 7 puts the capabilities at 7 + 1 + 4 + 8 +
    // 1 = 21, so the greeting needs at least 23 bytes; only the lower 16 bits are read, which hold
    // ClientSsl.
    if (greeting.isEmpty() || quint8(greeting[0]) != 10)
        return 0;
    const qsizetype versionEnd = greeting.indexOf('\0', 1);
    // version, thread id (4), scramble (8), filler (1), capabilities (2)
    const qsizetype at = versionEnd + 1 + 4 + 8 + 1;
    if (versionEnd < 0 || greeting.size() < at + 2)
        return 0;
    return qFromLittleEndian<quint16>(greeting.constData() + at);
}

QList<QSslCertificate> authorities(const DeploymentSettings& s) {
    // With no TLSCA setting the system's authorities are used; otherwise the PEM certificates at
    // that path.
    if (s.tlsCA.isEmpty())
        return QSslConfiguration::systemCaCertificates();
    return QSslCertificate::fromPath(s.tlsCA, QSsl::Pem);
}

}  // namespace

QString tlsNotOfferedText(const QString& address) {
    return QStringLiteral(
               "The database server at %1 does not offer an encrypted connection, and this workstation "
               "may only connect encrypted. Nothing was sent. Ask your administrator to turn on TLS "
               "on the server.")
        .arg(address);
}

QString tlsUntrustedText(const QString& address) {
    return QStringLiteral(
               "The database server at %1 showed a certificate that was not signed by the authority "
               "this workstation trusts, so it may not be your company's server. Nothing was sent. "
               "Ask your administrator to check the server's certificate and the TLSCA setting.")
        .arg(address);
}

QString tlsNameMismatchText(const QString& address, const QString& names) {
    return QStringLiteral(
               "The database server at %1 showed a certificate made out to another name (%2), so it "
               "may not be the server the settings name. Nothing was sent. Check the server's name "
               "in the settings, or ask your administrator to check the server's certificate.")
        .arg(address, names);
}

QString tlsFileUnreadableText(const QString& key, const QString& file) {
    return QStringLiteral(
               "The file that the setting %1 names, %2, cannot be read. Check the setting and the "
               "file.")
        .arg(key, file);
}

QStringList tlsConnectOptions(const DeploymentSettings& s) {
    QStringList options;
    if (s.databaseTls == DatabaseTls::Off)
        return options;
    if (!s.tlsCA.isEmpty())
        options << QStringLiteral("SSL_CA=") + s.tlsCA;
    else if (s.databaseTls == DatabaseTls::Verify)
        options << QStringLiteral("SSL_CAPATH=") + QLatin1String(SystemAuthorities);
    else
        // The driver turns TLS on only when given one of its TLS options; without an authority the
        // cipher list is the one that asks for encryption and checks nothing.
        options << QStringLiteral("SSL_CIPHER=HIGH:!aNULL");
    // The workstation's certificate and key are passed under Required and Verify alike, whichever
    // authority option was chosen.
    if (!s.tlsCert.isEmpty())
        options << QStringLiteral("SSL_CERT=") + s.tlsCert;
    if (!s.tlsKey.isEmpty())
        options << QStringLiteral("SSL_KEY=") + s.tlsKey;
    return options;
}

void checkServerCertificate(const DeploymentSettings& s, const QString& host, int port) {
    if (s.databaseTls == DatabaseTls::Off)
        return;
    requireReadable("TLSCA", s.tlsCA);
    requireReadable("TLSCert", s.tlsCert);
    requireReadable("TLSKey", s.tlsKey);
    // A timeout of 0 or less falls back to 10 s for connecting and 30 s for reading; a connect
    // timeout of 5 gives 5000 ms.
    const int ms = 1000 * (s.connectTimeout > 0 ? s.connectTimeout : 10);
    const int readMs = 1000 * (s.readTimeout > 0 ? s.readTimeout : 30);
    QSslSocket socket;
    socket.connectToHost(host, quint16(port));
    // Not reached, not answering, or refusing us: the driver's own attempt tells it in its words.
    if (!socket.waitForConnected(ms))
        return;
    const QByteArray greeting = readPacket(socket, readMs);
    // With no greeting, or an error packet, the check stops quietly and the driver's own connect
    // reports the problem.
    if (greeting.isEmpty() || quint8(greeting[0]) == 0xFF)
        return;
    const quint32 capabilities = greetingCapabilities(greeting);
    if (!(capabilities & ClientSsl))
        throw DbError(tlsNotOfferedText(address(host, port)));
    // Required stops here, having checked only that TLS is offered.
    if (s.databaseTls != DatabaseTls::Verify)
        return;

    // The client's request to switch to TLS: capabilities, largest packet, character set, 23 zero bytes.
    QByteArray request(4 + 32, '\0');
    // The payload is 32 bytes: capabilities at offset 4, largest packet (16 << 20 = 16777216
    // bytes) at 8, character set at 12, then zeros.
    request[0] = 32;
    request[3] = 1;  // the packet's sequence number
    qToLittleEndian<quint32>(ClientLongPassword | ClientProtocol41 | ClientSsl | ClientSecureConnection,
                             request.data() + 4);
    qToLittleEndian<quint32>(16u << 20, request.data() + 8);
    request[12] = 45;  // utf8mb4
    socket.write(request);
    if (!socket.waitForBytesWritten(ms))
        return;

    QSslConfiguration tls = socket.sslConfiguration();
    tls.setCaCertificates(authorities(s));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(tls);
    socket.setPeerVerifyName(host);
    socket.startClientEncryption();
    // A completed handshake means the certificate passed; the probe socket is dropped and the
    // driver opens its own connection.
    if (socket.waitForEncrypted(readMs)) {
        socket.abort();
        return;
    }
    const QString at = address(host, port);
    QStringList names;
    bool mismatch = false;
    // Every handshake error is logged; the first that is not a name mismatch raises the untrusted
    // text at once, while mismatches only collect the certificate's names.
    for (const QSslError& e : socket.sslHandshakeErrors()) {
        qWarning().noquote() << QStringLiteral("database server at %1: %2").arg(at, e.errorString());
        if (e.error() == QSslError::HostNameMismatch) {
            mismatch = true;
            const QSslCertificate peer = e.certificate();
            // Subject alternative names come first; the common name is used only when there are
            // none.
            for (const QString& n : peer.subjectAlternativeNames().values()) names << n;
            if (names.isEmpty())
                names = peer.subjectInfo(QSslCertificate::CommonName);
        } else {
            socket.abort();
            throw DbError(tlsUntrustedText(at));
        }
    }
    // The mismatch is raised only after the loop, so an untrusted certificate is reported ahead of
    // a wrong name.
    socket.abort();
    if (mismatch)
        throw DbError(tlsNameMismatchText(at, names.join(QStringLiteral(", "))));
    // The handshake failed for another reason (no cipher in common, a broken connection): the driver's
    // own attempt tells it.
}

void checkSessionEncrypted(const DeploymentSettings& s, const QSqlDatabase& db, const QString& host,
                           int port) {
    if (s.databaseTls == DatabaseTls::Off)
        return;
    QSqlQuery q(db);
    // The cipher is in the status row's second column; a failed query, no row or an empty cipher
    // all count as an unencrypted session.
    if (q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && q.next() &&
        !q.value(1).toString().isEmpty())
        return;
    throw DbError(tlsNotOfferedText(address(host, port)));
}

}  // namespace tavolin
