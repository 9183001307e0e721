#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/DatasetRows.h"
#include "data/Filter.h"

namespace tavolin {

class TDM;
class TableObject;
class ReportEngine;

namespace certificates {

// Status words of a certificate.
inline const QString Active = QStringLiteral("Active");
inline const QString Redeemed = QStringLiteral("Redeemed");
inline const QString Voided = QStringLiteral("Voided");
inline const QString Expired = QStringLiteral("Expired");

// A new certificate's number: the user id followed by the two-digit year, hour (00-23), month,
// minute, day and second. User 12 at 14:05:09 on 06/30/2015 gets "12151406053009".
QString certificateNumber(const QString& userId, const QDateTime& when);

// Why a certificate that is not "Active" cannot be redeemed or voided; empty for an active one.
QString refusalFor(const QString& status);

// Turns every "Active" certificate whose expiration date is the given day or earlier "Expired", in
// one statement; redeemed and voided ones stay as they are. Returns how many turned.
int expireCertificates(TDM& dm, const QDate& today);

// The selection of a certificate report: a template and the filter of its period.
struct ReportChoice {
    QString caption;       // "Redeemed Certificates"
    QString dateColumn;    // the column the period applies to
    QString status;        // empty: every status
    QString templateName;  // "CertificateReportRedeemed.fr3"
};
// The five choices, in the order the report panel offers them.
const QList<ReportChoice>& reportChoices();
// The rows of a report: the period from..to inclusive, compared as dates, with the choice's status
// and, when given, one certificate name.
Filter reportFilter(const ReportChoice& choice, const QDate& from, const QDate& to,
                    const QString& certificateName);
// The statement of a report's rows: reportFilter's rows in the order of the choice's date, then as
// issued; only the columns among the template's names (and the number, by which an empty report is
// told), every column when the names are not known.
Select reportSelect(const ReportChoice& choice, const QDate& from, const QDate& to, const QString& certificateName,
                    const QSet<QString>& templateNames);
// reportSelect's rows read from the property's database as the report prints them, in one statement.
DatasetRows reportRows(TDM& dm, const ReportChoice& choice, const QDate& from, const QDate& to,
                       const QString& certificateName, const QSet<QString>& templateNames);

// Checks of a certificate type's entries beyond their presence.
// A standard expiration is a whole number of days, at least 1.
std::optional<int> parseStandardExpiration(const QString& text);
// A value is an amount; stored with two decimals. nullopt when it is none.
std::optional<QString> parseValue(const QString& text);

// The certificate e-mail's body lines: an empty line, the greeting, an empty line and the signature
// of the issuing user and the property.
struct Signature {
    QString UserName, UserLastName, UserTitle;
    QString HotelName, HotelAddress1, HotelAddress2, HotelCity, HotelState, HotelZip, HotelCountry, HotelTel,
        HotelFax;
};
QStringList emailBody(const QString& greeting, const Signature& signature);

// What e-mailing a certificate came to.
struct EmailOutcome {
    bool sent = false;
    QString failure;  // what the user is told when it was not sent
};
// E-mails the certificate the cursor selects (one row) to the guest: writes "Certificate.pdf" afresh
// in the services' temporary folder from "Certificate.fr3" and sends it from the mailbox of user
// userId at the property's mail server. Nothing is sent when the PDF could not be written.
EmailOutcome emailCertificate(TDM& dm, TableObject& certificate, const QString& userId,
                              const QString& recipient);

// Hands one certificate (or a report's rows) to the report engine with the property's configuration
// and shows the template in the preview.
void previewCertificates(TDM& dm, TableObject& rows, const QString& templateName);
// The same with the template already loaded into the engine.
void previewCertificates(TDM& dm, TableObject& rows, ReportEngine& report);
// The same with a report's rows already read (reportRows).
void previewCertificates(TDM& dm, DatasetRows rows, ReportEngine& report);

}  // namespace certificates
}  // namespace tavolin
