/*
 * Runs a Python SMTP server script as a child process for the life of an SmtpServer and reads back
 * what it received. The constructor builds the script's command line from the options, starts it,
 * and blocks until the first line on its standard output gives the port. messages() parses the
 * JSON files the script writes into a private temporary folder, and stop(), also run by the
 * destructor, ends the process. A failure to start, to get ready or to read a message file is
 * thrown as std::runtime_error.
 */
#include "SmtpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace tavolin::test {

namespace {

// The server script lives beside this file in the source tree.
QString scriptPath() {
    return QStringLiteral(TAVOLIN_SOURCE_DIR "/tests/support/smtp_server.py");
}

// Debian's interpreter, which has the aiosmtpd package.
QString python() {
    const QString system = QStringLiteral("/usr/bin/python3");
    // When that fixed path does not exist, python3 is looked up on PATH instead.
    return QFileInfo::exists(system) ? system : QStringLiteral("python3");
}

// Turns a setup failure into an exception, so the test using the server stops at that point.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// Maps one message file's JSON object onto ReceivedMail; a missing key gives an empty string or
// list, not an error.
ReceivedMail fromJson(const QJsonObject& o) {
    ReceivedMail m;
    m.mailFrom = o[u"mail_from"].toString();
    for (const QJsonValue& v : o[u"rcpt_tos"].toArray()) m.rcptTo << v.toString();
    m.tls = o[u"tls"].toString();
    m.authUser = o[u"auth_user"].toString();
    const QJsonObject headers = o[u"headers"].toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        m.headers.insert(it.key(), it.value().toString());
    m.fromName = o[u"from_display_name"].toString();
    m.fromAddress = o[u"from_address"].toString();
    m.body = o[u"body"].toString();
    m.contentType = o[u"content_type"].toString();
    m.charset = o[u"charset"].toString();
    for (const QJsonValue& v : o[u"attachments"].toArray()) {
        const QJsonObject a = v.toObject();
        // Attachment bytes arrive base64-encoded in the JSON and are decoded here.
        m.attachments << ReceivedAttachment{a[u"filename"].toString(), a[u"content_type"].toString(),
                                            QByteArray::fromBase64(a[u"data"].toString().toLatin1())};
    }
    return m;
}

}  // namespace

SmtpServer::SmtpServer(const Options& options)
    : folder_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavolin-smtp-XXXXXX"))),
      process_(std::make_unique<QProcess>()) {
    // With no certificate in the options, the server uses the test authority's.
    const Authority& cert = options.certificate ? *options.certificate : testAuthority();
    QStringList args{scriptPath(),
                     QStringLiteral("--mode"),
                     options.mode == Mode::ImplicitTls ? QStringLiteral("implicit") : QStringLiteral("plain"),
                     QStringLiteral("--cert"),
                     cert.certFile(),
                     QStringLiteral("--key"),
                     cert.keyFile(),
                     QStringLiteral("--out"),
                     folder_->path()};
    // Authentication is switched on only when a user name is given; the password is then passed
    // even if it is empty.
    if (!options.user.isEmpty())
        args << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
    // Each refused recipient becomes its own --reject pair.
    for (const QString& r : options.rejectRecipients) args << QStringLiteral("--reject") << r;

    process_->start(python(), args);
    if (!process_->waitForStarted(10000))
        fail(QStringLiteral("The SMTP server did not start: ") + process_->errorString());
    // One 15-second budget covers the whole wait for the first line, however many partial reads
    // that takes.
    const QDeadlineTimer deadline(15000);
    QByteArray out;
    // Output can come in pieces, so reading goes on until a whole line is there; e.g. "READY 402"
    // followed by "51\n" joins to "READY 40251".
    while (!out.contains('\n')) {
        // The deadline passing or no output in the time left both fail, and the script's standard
        // error goes into the message.
        if (deadline.hasExpired() || !process_->waitForReadyRead(int(deadline.remainingTime())))
            fail(QStringLiteral("The SMTP server did not get ready: ") +
                 QString::fromLocal8Bit(process_->readAllStandardError()));
        out += process_->readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("READY "))
        fail(QStringLiteral("Unexpected SMTP server output: ") + QString::fromLatin1(line));
    // The text after the six characters of "READY " is the port; e.g. "READY 40251" gives 40251,
    // and text that is not a number gives 0.
    port_ = line.mid(6).toInt();
}

SmtpServer::~SmtpServer() {
    stop();
}

void SmtpServer::stop() {
    // A second stop, or a stop after the process ended by itself, does nothing.
    if (process_->state() == QProcess::NotRunning)
        return;
    // Closing its input ends the server; a signal and then a kill are the fallbacks.
    process_->closeWriteChannel();
    // Each step waits a bounded time, so a stop takes at most about 11 seconds (5 + 3 + 3).
    if (process_->waitForFinished(5000))
        return;
    process_->terminate();
    if (process_->waitForFinished(3000))
        return;
    process_->kill();
    process_->waitForFinished(3000);
}

QList<ReceivedMail> SmtpServer::messages() const {
    QList<ReceivedMail> out;
    const QDir dir(folder_->path());
    // Only files named message-*.json count, sorted by name, so the list follows the order of the
    // script's file names.
    for (const QString& name : dir.entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Cannot read ") + f.fileName());
        // A file that is not valid JSON gives an empty object, and so a ReceivedMail with every
        // field empty rather than an error.
        out << fromJson(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

}  // namespace tavolin::test
