#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/Money.h"

namespace tavolin::awards {

// Status words of a points request.
inline const QString NotSubmitted = QStringLiteral("NOT SUBMITTED");
inline const QString Submitted = QStringLiteral("SUBMITTED");
inline const QString Received = QStringLiteral("RECEIVED");
inline const QString Urgent = QStringLiteral("URGENT REQUEST");
inline const QString GreenChoice = QStringLiteral("MAKE A GREEN CHOICE");

// The origins as the dialog offers them, and as they are stored.
inline const QString OriginCsf = QStringLiteral("Customer Service File (CSF)");
inline const QString OriginEmail = QStringLiteral("E-Mail Received");
inline const QString OriginInHouse = QStringLiteral("In-House Guest");
inline const QString OriginMagc = QStringLiteral("MAGC - Make a Green Choice");
QStringList origins();
// The stored word of an offered origin ("E-Mail Received" -> "Email Reveived"); empty for any other text.
QString storedOrigin(const QString& offered);
inline const QString StoredCsf = QStringLiteral("Customer Service File");
inline const QString StoredMagc = QStringLiteral("Make a Green Choice");

// One line per night from the day after check-in: "07/01/2015 - 500 Make a Green Choice Points".
QString greenChoiceNights(const QDate& checkIn, int nights, qint64 pointsPerNight);

// Whole points as typed: digits only (at most nine of them); nullopt for anything else.
std::optional<qint64> parsePoints(const QString& text);
// A loyalty number holds digits and the capitals A, C, G, P and V only.
bool validMemberNumber(const QString& text);
bool memberNumberKey(QChar c);

// points x value, exact; nullopt when it does not fit.
std::optional<Money> totalCost(qint64 points, Money unitValue);
// "US$ 4.00"
QString dollars(Money amount);

// What a request above the property's maximum is told; ends with the support address.
QString maximumMessage(qint64 maxPoints, const QString& supportEmail);

// The values an e-mailed request is made of.
struct Request {
    QString GuestName, GuestLastName, AwardsNumber, AmountPoints, MAGCDate, ComplaintType, ComplaintDescription,
        Description, UrgentRequest;
};
struct Sender {
    QString propertyId, propertyName, address1, address2, city, state, zip, phone, fax;
    QString firstName, lastName, title;
};
QString requestSubject(const Request& r, const QString& propertyId);
QStringList requestBody(const Request& r, const Sender& s);

}  // namespace tavolin::awards
