/*
 * Rules and actions for gift certificates: making a number, the refusal text for a status,
 * expiring due certificates in bulk, the report choices with their filters and column selections,
 * checks on dialog entries, and e-mailing a certificate as a PDF with the user's signature. Reads
 * and writes go through the data module's hotel and Tavolin connections and its TSysConfig table.
 * Reports go through a ReportEngine taken from services, which is cleared before and after each
 * use so that no dataset stays attached to it.
 */
#include "loyalty/CertificateRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/Catalogue.h"
#include "data/DataModule.h"
#include "data/Money.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/OutsideCall.h"
#include "mail/MailAccounts.h"
#include "mail/MailSender.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin::certificates {

namespace {
using tavolin::forms::s;
// Zero-padded to two digits, so 7 gives "07".
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
}  // namespace

// Date and time parts alternate after the user id: year, hour, month, minute, day, second. For
// example, hour 9 and minute 5 appear as "09" in the second pair and "05" in the fourth.
QString certificateNumber(const QString& userId, const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return userId + two(d.year() % 100) + two(t.hour()) + two(d.month()) + two(t.minute()) + two(d.day()) +
           two(t.second());
}

// Active is checked last and gives the empty text, meaning no refusal; any other unknown word, the
// empty one included, gets the not-active refusal.
QString refusalFor(const QString& status) {
    if (status == Redeemed)
        return s("This certificate was already redeemed!");
    if (status == Voided)
        return s("This certificate was voided!");
    if (status == Expired)
        return s("This certificate is expired!");
    // A number still being issued at a workstation, or a word this program does not write.
    if (status != Active)
        return s("This certificate is not active!");
    return {};
}

// Only Active rows change, so a second run on the same day updates nothing more. The Le comparison
// is inclusive, so a certificate that expires today is marked expired today.
int expireCertificates(TDM& dm, const QDate& today) {
    // A certificate without a readable expiration date never expires by itself.
    const Filter due = Filter::eq(s("Status"), Active) &&
                       Filter::dateCompare(s("ExpirationDate"), Filter::Op::Le, dateText(today)) &&
                       Filter::dateCompare(s("ExpirationDate"), Filter::Op::Ge, s("01/01/1900"));
    return updateRows(*dm.HotelConnection, s("TCertificate"), due, {{s("Status"), Expired}});
}

// Built once, on the first call. The All entry has an empty status, which reportFilter takes as no
// status condition.
const QList<ReportChoice>& reportChoices() {
    static const QList<ReportChoice> choices{
        {s("Redeemed Certificates"), s("DateRedeemed"), Redeemed, s("CertificateReportRedeemed.fr3")},
        {s("Expired Certificates"), s("ExpirationDate"), Expired, s("CertificateReportExpired.fr3")},
        {s("Active Certificates"), s("DateIssued"), Active, s("CertificateReportActive.fr3")},
        {s("Voided Certificates"), s("DateVoided"), Voided, s("CertificateReportVoided.fr3")},
        {s("All Certificates"), s("DateIssued"), QString(), s("CertificateReportAll.fr3")},
    };
    return choices;
}

// Both ends are inclusive, so a from equal to to gives that one day. An empty certificate name
// adds no condition.
Filter reportFilter(const ReportChoice& choice, const QDate& from, const QDate& to,
                    const QString& certificateName) {
    Filter f = Filter::dateCompare(choice.dateColumn, Filter::Op::Ge, dateText(from)) &&
               Filter::dateCompare(choice.dateColumn, Filter::Op::Le, dateText(to));
    if (!choice.status.isEmpty())
        f = f && Filter::eq(s("Status"), choice.status);
    if (!certificateName.isEmpty())
        f = f && Filter::eq(s("CertificateName"), certificateName);
    return f;
}

// Rows are ordered by the choice's date column, with ID breaking ties. With no template names
// every column is read; otherwise the columns keep the catalogue's order, and CertificateNumber is
// always among them.
Select reportSelect(const ReportChoice& choice, const QDate& from, const QDate& to, const QString& certificateName,
                    const QSet<QString>& templateNames) {
    Select select;
    select.table = s("TCertificate");
    select.where = reportFilter(choice, from, to, certificateName);
    select.order = {Order::date(choice.dateColumn), Order::asc(s("ID"))};
    if (templateNames.isEmpty())
        return select;
    // A long period holds thousands of rows: the columns the report does not print are not read.
    const TableDef* def = Catalogue::instance().table(Database::Property, select.table);
    for (const ColumnDef& c : def->columns)
        if (c.name == QLatin1String("CertificateNumber") || templateNames.contains(c.name))
            select.columns << c.name;
    return select;
}

DatasetRows reportRows(TDM& dm, const ReportChoice& choice, const QDate& from, const QDate& to,
                       const QString& certificateName, const QSet<QString>& templateNames) {
    const Select select = reportSelect(choice, from, to, certificateName, templateNames);
    return dm.HotelConnection->readTexts(select, *Catalogue::instance().table(Database::Property, select.table));
}

// Surrounding spaces are trimmed, and a sign or any other character is refused. The ok check
// catches a digit string too long for an int, and the range allows 1 to 36600: "0" is refused,
// while " 30 " gives 30.
std::optional<int> parseStandardExpiration(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    bool ok = false;
    const int days = t.toInt(&ok);
    // More than a hundred years is a typing slip, and would leave the date range.
    if (!ok || days < 1 || days > 36600)
        return std::nullopt;
    return days;
}

// A value below a default Money, or one whose units are not a whole multiple of 100, is refused;
// an accepted value comes back as text with two decimals.
std::optional<QString> parseValue(const QString& text) {
    const std::optional<Money> m = Money::parse(text.trimmed());
    // Cents at most: a value is never rounded behind the user's back.
    if (!m || *m < Money() || m->units() % 100 != 0)
        return std::nullopt;
    return m->twoDecimals();
}

// A blank first line, then the greeting and a blank line, then the signature. Empty address parts
// leave their spaces and dashes in place.
QStringList emailBody(const QString& greeting, const Signature& g) {
    return {QString(),
            greeting,
            QString(),
            g.UserName + u' ' + g.UserLastName,
            g.UserTitle,
            g.HotelName,
            g.HotelAddress1 + u' ' + g.HotelAddress2 + u' ' + g.HotelCity + s(" - ") + g.HotelState +
                s(" - ") + g.HotelZip + s(" - ") + g.HotelCountry,
            g.HotelTel + s(" - ") + g.HotelFax};
}

namespace {
// A user id with no row leaves the three user fields empty. TSysConfig belongs to the data module,
// so it is closed again only when it was closed before; its first row gives the hotel fields.
Signature signatureOf(TDM& dm, const QString& userId) {
    Signature g;
    TableObject user(s("TUserSignature"), s("TUser_Info"), dm.TavolinConnection);
    user.open();
    user.filterBy(Filter::eq(s("ID"), userId));
    if (!user.isEmpty()) {
        g.UserName = user.text(s("UserName"));
        g.UserLastName = user.text(s("UserLastName"));
        g.UserTitle = user.text(s("UserTitle"));
    }
    user.close();
    TableObject* c = dm.TSysConfig;
    const bool wasOpen = c->active();
    c->open();
    if (!c->isEmpty()) {
        c->first();
        g.HotelName = c->text(s("HotelName"));
        g.HotelAddress1 = c->text(s("HotelAddress1"));
        g.HotelAddress2 = c->text(s("HotelAddress2"));
        g.HotelCity = c->text(s("HotelCity"));
        g.HotelState = c->text(s("HotelState"));
        g.HotelZip = c->text(s("HotelZip"));
        g.HotelCountry = c->text(s("HotelCountry"));
        g.HotelTel = c->text(s("HotelTel"));
        g.HotelFax = c->text(s("HotelFax"));
    }
    if (!wasOpen)
        c->close();
    return g;
}
}  // namespace

// Writes the PDF first and then e-mails it. Each way out returns whether the certificate was sent
// and, when it was not, the text to show. Exceptions of types other than MailError propagate to
// the caller.
EmailOutcome emailCertificate(TDM& dm, TableObject& certificate, const QString& userId,
                              const QString& recipient) {
    Services& sv = services();
    // Written afresh each time in the temporary folder: the program's folder may not be writable, and an
    // earlier guest's certificate must never go out when this one could not be written.
    const QString pdf =
        QDir(sv.tempFolder.isEmpty() ? QDir::tempPath() : sv.tempFolder).filePath(s("Certificate.pdf"));
    // Creates a configured temporary folder that does not exist yet.
    QDir().mkpath(QFileInfo(pdf).absolutePath());
    // The file is removed before the export, so the exists check after it proves that this export
    // wrote the file.
    QFile::remove(pdf);
    bool written = false;
    {
        // The engine is cleared before and after use, and it goes out of scope before the e-mail
        // is sent.
        std::unique_ptr<ReportEngine> report = sv.reports();
        report->clear();
        dm.TSysConfig->open();
        report->addDataset(s("frxDBCertificate"), &certificate);
        report->addDataset(s("frxDBSystem"), dm.TSysConfig);
        // The checks short-circuit: nothing is exported when the template does not load, and the
        // result is false when the export reports failure or the file is absent.
        written =
            report->loadFromFile(s("Certificate.fr3")) && report->exportToPdf(pdf) && QFile::exists(pdf);
        report->clear();
    }
    if (!written) {
        QFile::remove(pdf);
        return {false, s("The certificate could not be written as a PDF, so it was not e-mailed. "
                         "The certificate is issued; e-mail it again with Create.")};
    }
    OutgoingMail mail = certificateMail(dm, userId, recipient);
    mail.message.subject = certificate.text(s("EmailSubject"));
    mail.message.body = emailBody(certificate.text(s("EmailGreeting")), signatureOf(dm, userId));
    mail.message.attachments = {pdf};
    try {
        // A false return means there was no address; the certificate stays issued either way.
        if (!outside::sendMailWhenAddressed(nullptr, mail.account, mail.message))
            return {false, s("The certificate was not e-mailed: there is no address to send it to.")};
    } catch (const MailError& e) {
        return {false, s("The certificate e-mail could not be sent: ") + e.text() +
                           s("\nThe certificate is issued and kept; press Create to try the e-mail again.")};
    }
    return {true, {}};
}

// Loads the named template into a fresh engine and hands over to the overload below.
void previewCertificates(TDM& dm, TableObject& rows, const QString& templateName) {
    std::unique_ptr<ReportEngine> report = services().reports();
    report->clear();
    report->loadFromFile(templateName);
    previewCertificates(dm, rows, *report);
}

void previewCertificates(TDM& dm, TableObject& rows, ReportEngine& report) {
    // TSysConfig is opened and left open. The engine is cleared after the preview so that it keeps
    // no pointer to the rows or to the table.
    dm.TSysConfig->open();
    report.addDataset(s("frxDBCertificate"), &rows);
    report.addDataset(s("frxDBSystem"), dm.TSysConfig);
    report.showPreview();
    report.clear();
}

// Works as the overload above, but the rows are moved into the engine instead of being attached as
// a live dataset.
void previewCertificates(TDM& dm, DatasetRows rows, ReportEngine& report) {
    dm.TSysConfig->open();
    report.addRows(s("frxDBCertificate"), std::move(rows));
    report.addDataset(s("frxDBSystem"), dm.TSysConfig);
    report.showPreview();
    report.clear();
}

}  // namespace tavolin::certificates
