/*
 * Turns a MailMessage into a MIME message and sends it over SMTP with libcurl. composeMessage
 * writes the headers, encoding non-ASCII text, and then either one quoted-printable text part or a
 * multipart/mixed body with base64 attachments. CurlMailSender::send puts the bytes in a Session:
 * the read callback uploads them and the debug callback records the server's replies. The transfer
 * runs through performTransfer, so a cancel can shut the sockets, and a failure becomes a
 * MailError that carries the server's refusal when there is one.
 */
#include "mail/MailSender.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringEncoder>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "mail/CurlTransfer.h"
#include "mail/TransportErrors.h"

namespace tavolin {

namespace {

const QByteArray crlf = QByteArrayLiteral("\r\n");

// Header values never carry line breaks of their own: a stray one would start a new header.
QString oneLine(const QString& text) {
    QString s = text;
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

// Only 0x20 to 0x7E counts, so a tab fails; text containing '=?' also fails, so anything that
// looks like an encoded word is encoded rather than sent raw.
bool isPlainAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return !text.contains(QStringLiteral("=?"));
}

// Callers reach this only with plain-ASCII text, so toLatin1 loses nothing; He said "hi" becomes
// "He said \"hi\"".
QByteArray quotedString(const QString& text) {
    QByteArray s = text.toLatin1();
    s.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + s + '"';
}

// An empty name gives the bare address with no angle brackets.
QByteArray mailbox(const QString& name, const QString& address) {
    const QByteArray addr = oneLine(address).toUtf8();
    if (name.isEmpty())
        return addr;
    const QString n = oneLine(name);
    return (isPlainAscii(n) ? quotedString(n) : encodeHeaderText(n)) + " <" + addr + '>';
}

// A file name parameter: quoted when plain ASCII, in the extended (RFC 2231) form otherwise.
QByteArray fileNameParameter(const char* parameter, const QString& name) {
    const QString n = oneLine(name);
    if (isPlainAscii(n))
        return QByteArray(parameter) + '=' + quotedString(n);
    // Example: a name 'ü.pdf' becomes filename*=utf-8''%C3%BC.pdf.
    return QByteArray(parameter) + "*=utf-8''" + n.toUtf8().toPercentEncoding();
}

// The body in the message's character set; unknown character sets fall back to UTF-8.
QByteArray encodeBody(const QString& text, const QString& charset, QByteArray* usedCharset) {
    const QString cs = charset.trimmed().toLower();
    if (cs == u"us-ascii" || cs == u"ascii") {
        *usedCharset = QByteArrayLiteral("us-ascii");
        QByteArray out;
        out.reserve(text.size());
        for (const QChar c : text) out += c.unicode() < 0x80 ? char(c.unicode()) : '?';
        return out;
    }
    if (!cs.isEmpty() && cs != u"utf-8" && cs != u"utf8") {
        const QByteArray name = cs.toLatin1();
        // The reported charset is the trimmed, lower-cased name as given; a name Qt does not know
        // falls through to UTF-8.
        if (const auto enc = QStringConverter::encodingForName(name.constData())) {
            *usedCharset = name;
            QStringEncoder encoder(*enc);
            return encoder.encode(text);
        }
    }
    *usedCharset = QByteArrayLiteral("utf-8");
    return text.toUtf8();
}

// Quoted-printable with the text's own CRLF as hard line breaks, so the receiver gets every byte back.
QByteArray quotedPrintable(const QByteArray& text) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // 'ab\r\ncd' splits into 'ab\r' and 'cd' and comes out as 'ab' CRLF 'cd'; a bare '\n' in
    // 'ab\ncd' comes out as 'ab=0A=' plus a soft break, so the byte survives.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        const bool hardBreak = i + 1 < lines.size() && line.endsWith('\r');
        if (hardBreak)
            line.chop(1);
        int column = 0;
        for (qsizetype j = 0; j < line.size(); ++j) {
            const auto c = static_cast<unsigned char>(line[j]);
            const bool lastOfLine = j + 1 == line.size();
            QByteArray piece;
            // Space and tab stay literal except at the end of a line, where they are written as
            // =20 or =09 so that trailing whitespace survives transport.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lastOfLine))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray{"=", 1} + hex[c >> 4] + hex[c & 15];
            // Breaks before a piece would pass column 75, so with the '=' a line is at most 76; an
            // escape like '=3D' is never split.
            if (column + piece.size() > 75) {
                out += "=\r\n";
                column = 0;
            }
            out += piece;
            column += int(piece.size());
        }
        if (i + 1 < lines.size())
            out += hardBreak ? crlf : QByteArrayLiteral("=0A=\r\n");
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // 76 characters per line, each ending in CRLF; empty data gives no lines.
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + crlf;
    return out;
}

QByteArray textPart(const MailMessage& m) {
    // CRLF-joined lines with a final CRLF; an empty body gives empty text.
    QString text = m.body.join(QStringLiteral("\r\n"));
    if (!m.body.isEmpty())
        text += QStringLiteral("\r\n");
    QByteArray charset;
    const QByteArray bytes = encodeBody(text, m.charset, &charset);
    const QString type =
        m.contentType.trimmed().isEmpty() ? QStringLiteral("text/plain") : oneLine(m.contentType);
    return "Content-Type: " + type.toLatin1() + "; charset=" + charset + crlf +
           "Content-Transfer-Encoding: quoted-printable" + crlf + crlf + quotedPrintable(bytes);
}

QByteArray attachmentPart(const QString& path) {
    QFile file(path);
    // composeMessage runs before curl is set up, so an unreadable attachment ends the send before
    // any connection.
    if (!file.open(QIODevice::ReadOnly))
        throw MailError(QStringLiteral("Cannot read the attachment %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    const QString name = QFileInfo(path).fileName();
    // Chosen by file extension only; an unknown extension gives Qt's default type,
    // application/octet-stream.
    const QString type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
    return "Content-Type: " + type.toLatin1() + "; " + fileNameParameter("name", name) + crlf +
           "Content-Transfer-Encoding: base64" + crlf + "Content-Disposition: attachment; " +
           fileNameParameter("filename", name) + crlf + crlf + base64Lines(data);
}

// What one SMTP session needs from the callbacks: the message to upload and the server's last reply.
struct Session {
    // The whole composed message; sent is how many bytes readMessage has already handed to curl.
    QByteArray data;
    qsizetype sent = 0;
    QByteArray pendingReply;  // lines of a multi-line reply so far
    QByteArray refusal;       // the server's refusal that ended the session, if any

    void serverLine(QByteArray line) {
        line = line.trimmed();
        if (line.isEmpty())
            return;
        // '250-first' is a continuation: it is collected until a line without the dash ends the
        // reply, so '550-No such user' then '550 here' give '550-No such user 550 here'.
        if (line.size() > 3 && line[3] == '-') {
            pendingReply += (pendingReply.isEmpty() ? "" : " ") + line;
            return;
        }
        const QByteArray reply = pendingReply.isEmpty() ? line : pendingReply + ' ' + line;
        pendingReply.clear();
        // A later positive reply clears an earlier refusal, so only a refusal that ended the
        // session is left.
        if (reply.startsWith('4') || reply.startsWith('5'))
            refusal = reply;
        else if (!reply.startsWith("221"))  // the goodbye after a refusal does not answer it
            refusal.clear();
    }
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* s = static_cast<Session*>(user);
    // Copies at most curl's buffer size; once everything is sent it returns 0, which ends the
    // upload.
    const size_t n = std::min(size * count, size_t(s->data.size() - s->sent));
    std::memcpy(buffer, s->data.constData() + s->sent, n);
    s->sent += qsizetype(n);
    return n;
}

// Only incoming header data is read, which is where libcurl reports the server's SMTP replies;
// returning 0 lets the transfer go on.
int traceSession(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type == CURLINFO_HEADER_IN) {
        auto* s = static_cast<Session*>(user);
        for (const QByteArray& line : QByteArray(data, qsizetype(size)).split('\n')) s->serverLine(line);
    }
    return 0;
}

// Frees the list when the send's scope ends, whichever way it leaves.
struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void add(const QByteArray& item) { list = curl_slist_append(list, item.constData()); }
};

}  // namespace

QByteArray encodeHeaderText(const QString& text) {
    const QString t = oneLine(text);
    if (isPlainAscii(t))
        return t.toLatin1();
    // Words of at most 75 characters: 45 bytes of UTF-8 make 60 of base64, and no character is split.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < t.size();) {
        // A surrogate pair is taken as one character so it is never split between two words.
        const qsizetype len = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        const QByteArray bytes = t.mid(i, len).toUtf8();
        if (chunk.size() + bytes.size() > 45) {
            words << "=?utf-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
        i += len;
    }
    if (!chunk.isEmpty())
        words << "=?utf-8?B?" + chunk.toBase64() + "?=";
    // Words are folded onto continuation lines with CRLF plus a space; empty text counts as plain
    // ASCII and gives an empty value.
    return words.join("\r\n ");
}

QByteArray composeMessage(const MailMessage& m, const QDateTime& date, const QString& messageId) {
    QStringList to;
    for (const QString& r : m.recipients) to << oneLine(r);
    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + crlf;
    out += "From: " + mailbox(m.fromName, m.fromAddress) + crlf;
    // Recipients are written as bare addresses, without names.
    out += "To: " + to.join(QStringLiteral(", ")).toUtf8() + crlf;
    out += "Subject: " + encodeHeaderText(m.subject) + crlf;
    out += "Message-ID: <" + oneLine(messageId).toUtf8() + '>' + crlf;
    out += "MIME-Version: 1.0" + crlf;
    // Without attachments the text part's own headers follow directly, with no boundary.
    if (m.attachments.isEmpty())
        return out + textPart(m);

    // '=_' cannot occur in quoted-printable output, where '=' is always followed by hex digits or
    // a line break, nor in base64, which has no '_', so the boundary never appears inside a part.
    const QByteArray boundary = "=_Tavolin_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + crlf + crlf;
    out += "This is a multi-part message in MIME format." + crlf;
    out += "--" + boundary + crlf + textPart(m) + crlf;
    for (const QString& path : m.attachments) out += "--" + boundary + crlf + attachmentPart(path) + crlf;
    out += "--" + boundary + "--" + crlf;
    return out;
}

// Returns false without contacting a server when there is no recipient; errors from send
// propagate.
bool sendWhenAddressed(MailSender& sender, const MailAccount& account, const MailMessage& message) {
    if (!message.hasRecipients())
        return false;
    sender.send(account, message);
    return true;
}

namespace {

// The sockets a send has open; its callbacks run on the sending thread.
struct OpenSockets {
    std::vector<curl_socket_t> open;
};

// Records every socket curl opens for this send, so a cancel can reach it.
curl_socket_t openSocket(void* data, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
    if (s != CURL_SOCKET_BAD)
        static_cast<OpenSockets*>(data)->open.push_back(s);
    return s;
}

// Forgets the socket before closing it, so a later cancel never shuts a closed or reused
// descriptor.
int closeSocket(void* data, curl_socket_t s) {
    auto& open = static_cast<OpenSockets*>(data)->open;
    open.erase(std::remove(open.begin(), open.end(), s), open.end());
    return ::close(s);
}

}  // namespace

// libcurl is opened and initialised at the first send (mail/CurlLibrary.cpp), not when the program starts.
CurlMailSender::CurlMailSender(PeerTrust trust) : trust_(std::move(trust)) {}

void CurlMailSender::send(const MailAccount& account, const MailMessage& message) {
    if (!message.hasRecipients())
        throw MailError(QStringLiteral("The message has no recipient."));
    // A missing account row: say so rather than leave curl to complain about its URL.
    if (account.host.trimmed().isEmpty())
        throw MailError(QStringLiteral("Could not connect: no mail server is set."));

    // A new message for every send: nothing of an earlier one is carried over.
    const QString domain = message.fromAddress.section(u'@', 1).trimmed();
    const QString messageId = QUuid::createUuid().toString(QUuid::WithoutBraces) + u'@' +
                              (domain.isEmpty() ? QStringLiteral("tavolin.localhost") : domain);
    Session session;
    session.data = composeMessage(message, QDateTime::currentDateTime(), messageId);

    QString host = account.host;
    // An IPv6 literal such as '::1' becomes '[::1]', so its colons are not taken for a port.
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    QString url =
        (account.tls == MailTls::Implicit ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host;
    // A port of 0 or less is left out, so curl uses the scheme's default port.
    if (account.port > 0)
        url += u':' + QString::number(account.port);

    CURL* curl = curl_easy_init();
    if (!curl)
        throw MailError(QStringLiteral("The mail client could not be started."));
    CurlList recipients;
    for (const QString& r : message.recipients) recipients.add('<' + oneLine(r).toUtf8() + '>');
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray from = '<' + oneLine(message.fromAddress).toUtf8() + '>';
    const QByteArray user = account.userName.toUtf8();
    const QByteArray password = account.password.toUtf8();
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.list);
    if (!account.userName.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     long(account.tls == MailTls::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    applyPeerTrust(curl, trust_);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &session);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(session.data.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(sendTimeout));
    // Stops curl from using signals for its timeouts, which would not work on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // The trace is how the server's own reply text reaches the error message.
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, traceSession);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &session);
    // Without VERBOSE curl never calls the debug function, and no server reply would be recorded.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    // The sockets of this send, so a cancel can cut them: letting go of an SMTP connection says QUIT and
    // waits for the answer, which a server that stopped answering never gives.
    OpenSockets sockets;
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &sockets);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &sockets);
    CURLM* multi = curl_multi_init();
    // On cancel the sockets are shut down rather than closed, so curl still closes them itself
    // through closeSocket; a failed multi handle counts as out of memory.
    const CURLcode result = multi ? CURLcode(performTransfer(multi, curl, [&sockets] {
        for (const curl_socket_t s : sockets.open) ::shutdown(s, SHUT_RDWR);
    }))
                                  : CURLE_OUT_OF_MEMORY;
    // The easy handle is freed first; performTransfer has already removed it from the multi
    // handle.
    curl_easy_cleanup(curl);  // disconnects
    if (multi)
        curl_multi_cleanup(multi);
    if (result == CURLE_OK)
        return;
    // An abort is reported as a cancel only when the flag was really raised.
    if (result == CURLE_ABORTED_BY_CALLBACK && CallCancel::requested())
        throw MailError(QStringLiteral("The e-mail was cancelled before the mail server took it."));
    const QString service = QStringLiteral("the mail server");
    const QString address = account.port > 0 ? account.host + u':' + QString::number(account.port) : account.host;
    // curl's own error text is preferred over the generic text for the code.
    const QString detail = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(result));
    const QString reply = QString::fromUtf8(session.refusal);
    // The log always gets the detail, with the server's refusal in parentheses when there is one.
    logTransportFailure(service, address, reply.isEmpty() ? detail : detail + QStringLiteral(" (") + reply + u')');
    const TransportFault fault = transportFault(result);
    // The server's own refusal (a recipient it does not know) says more than any sentence of ours.
    if (!reply.isEmpty() && fault != TransportFault::LoginRefused)
        throw MailError(QStringLiteral("The mail server at %1 refused the message: %2").arg(address, reply));
    throw MailError(transportMessage(fault, service, address));
}

}  // namespace tavolin
