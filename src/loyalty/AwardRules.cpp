/*
 * Text rules of a loyalty points request, apart from the database and the user interface: the
 * offered and stored origin words, the nightly lines of a green-choice stay, checks on typed
 * points and member numbers, the cost of a request, and the subject and body of its e-mail. Each
 * function works only from its arguments and the header's constants, so no call depends on another
 * or on shared state.
 */
#include "loyalty/AwardRules.h"

#include "data/Texts.h"

namespace tavolin::awards {

// The list returned has CSF first and MAGC last, which is not the order the constants are declared
// in.
QStringList origins() {
    return {OriginCsf, OriginEmail, OriginInHouse, OriginMagc};
}

// Comparisons are exact and case-sensitive, so a trailing space or a different casing falls
// through to the empty result.
QString storedOrigin(const QString& offered) {
    if (offered == OriginInHouse)
        return QStringLiteral("In-House Guest");
    if (offered == OriginEmail)
        return QStringLiteral("Email Reveived");
    if (offered == OriginCsf)
        return StoredCsf;
    if (offered == OriginMagc)
        return StoredMagc;
    return {};
}

// Nights are counted from 1, so check-in itself gets no line; with nights 2 the lines are for
// check-in plus one day and plus two days. Every line, the last included, ends in a line feed, and
// zero or fewer nights give an empty text.
QString greenChoiceNights(const QDate& checkIn, int nights, qint64 pointsPerNight) {
    QString lines;
    for (int n = 1; n <= nights; ++n)
        lines += dateText(checkIn.addDays(n)) + QStringLiteral(" - ") + QString::number(pointsPerNight) +
                 QStringLiteral(" Make a Green Choice Points\n");
    return lines;
}

// Nine digits at most keeps the value under a thousand million, so toLongLong cannot overflow. A
// sign, a space or a non-ASCII digit is refused, while leading zeros pass: "007" gives 7.
std::optional<qint64> parsePoints(const QString& text) {
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text.toLongLong();
}

// Capitals only: a lower-case "a" is refused.
bool memberNumberKey(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'A' || c == u'C' || c == u'G' || c == u'P' || c == u'V';
}

// Empty text passes, because the loop never runs.
bool validMemberNumber(const QString& text) {
    for (QChar c : text)
        if (!memberNumberKey(c))
            return false;
    return true;
}

// The points are bounded to twelve digits either way before they become Money; the product, and
// whether it fits, are left to checkedTimes.
std::optional<Money> totalCost(qint64 points, Money unitValue) {
    if (points > 999999999999LL || points < -999999999999LL)
        return std::nullopt;
    return unitValue.checkedTimes(Money::fromWhole(points));
}

QString dollars(Money amount) {
    return QStringLiteral("US$ ") + amount.twoDecimals();
}

// The limit in the text is one above the maximum: a maximum of 19999 reads "20000 or more", with
// no thousands separator from QString::number.
QString maximumMessage(qint64 maxPoints, const QString& supportEmail) {
    return QStringLiteral("This request cannot yet be proccesses through Tavolin - For requests of ") +
           QString::number(maxPoints + 1) + QStringLiteral(" or more Starpoints, hotels must use the ") + u'"' +
           QStringLiteral("SPG Hotels") + QStringLiteral(" - 20,000 Goodwill Starpoints Request Form") +
           QChar(0x201D) + QStringLiteral(" which includes GM or above approval as applicable.") +
           QStringLiteral("  Even with this approval, the DOF must still be copied on the email that includes "
                          "the request form.") +
           QStringLiteral(" For any questions, please contact ") + supportEmail;
}

// Urgency is checked first, so a green-choice request that is also urgent gets the urgent subject.
QString requestSubject(const Request& r, const QString& propertyId) {
    if (r.UrgentRequest == Urgent)
        return QStringLiteral("URGENT REQUEST - Courtesy Starpoints from Property: ") + propertyId;
    if (r.ComplaintDescription == GreenChoice)
        return QStringLiteral("MAGC Starpoints from Property: ") + propertyId;
    return QStringLiteral("Courtesy Starpoints from Property: ") + propertyId;
}

QStringList requestBody(const Request& r, const Sender& s) {
    const bool magc = r.ComplaintDescription == GreenChoice;
    QStringList b;
    if (magc)
        b << QStringLiteral("THIS GUEST OPTED IN FOR THE MAKE A GREEN CHOICE PROGRAM") << QString()
          << QStringLiteral("Guest arrival Date: ") + r.MAGCDate << QString();
    b << QStringLiteral("Please Add ") + r.AmountPoints + QStringLiteral(" SPG Points to account number: ") +
             r.AwardsNumber
      << QString();
    b << QStringLiteral("Guest Name: ") + r.GuestName + u' ' + r.GuestLastName << QString();
    b << QStringLiteral("Property ID: ") + s.propertyId << QString();
    // Carriage returns are dropped before the split, so "a\r\nb" gives the lines "a" and "b"; the
    // final line feed that greenChoiceNights leaves gives an empty last line, which is the blank
    // before the closing.
    if (magc)
        // The nights' lines as lines of the message, so no bare line feed goes over the wire.
        b << QStringLiteral("Summary of MAGC Eligible Dates:")
          << QString(r.Description).remove(u'\r').split(u'\n');
    else
        b << QStringLiteral("Nature of Request:") << r.ComplaintType + QStringLiteral(" > ") + r.ComplaintDescription
          << QString();
    b << QStringLiteral("Cordially,") << QString() << s.firstName + u' ' + s.lastName << s.title << QString()
      << s.propertyName
      << s.address1 + u' ' + s.address2 + u' ' + s.city + QStringLiteral(" - ") + s.state + QStringLiteral(" - ") +
             s.zip
      << QStringLiteral("Phone: ") + s.phone + QStringLiteral("  Fax: ") + s.fax;
    return b;
}

}  // namespace tavolin::awards
