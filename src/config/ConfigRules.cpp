/*
 * Checks and lookups for configuration values. Each parse function trims the text, checks its
 * shape against a regular expression that is compiled once, and returns the value or nullopt for a
 * refusal. The authentication lists pair a caption with its stored word by position, and the
 * notification lookups map a module to the names of its tables.
 */
#include "config/ConfigRules.h"

#include <QRegularExpression>

namespace tavolin::config {

std::optional<Money> parseAmount(const QString& text) {
    const QString t = text.trimmed();
    // "12", "12.", ".5" and "12.34" pass the pattern, while "1.234", "-1" and "1,5" fail. A lone
    // "." also fits the pattern, hence the separate check.
    static const QRegularExpression shape(QStringLiteral("^[0-9]*(\\.[0-9]{0,2})?$"));
    if (t.isEmpty() || t == QLatin1String(".") || !shape.match(t).hasMatch())
        return std::nullopt;
    return Money::parse(t);
}

std::optional<int> parsePort(const QString& text) {
    const QString t = text.trimmed();
    // Empty means the protocol's default, returned as 0, which is kept apart from nullopt, the
    // refusal.
    if (t.isEmpty())
        return 0;
    // At most five digits keeps toInt far from overflow. The range check then refuses values such
    // as "0" and "70000".
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int port = t.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

bool isOneAddress(const QString& text) {
    // Neither side may contain "@", so there is exactly one "@" with at least one character on
    // each side: "a@b" passes, while "a@@b" and "@b" fail.
    static const QRegularExpression shape(QStringLiteral("^[^\\s,;@<>\"]+@[^\\s,;@<>\"]+$"));
    return shape.match(text).hasMatch();
}

bool isCarrierDomain(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^@[^\\s,;@<>\"]+$"));
    return shape.match(text).hasMatch();
}

std::optional<double> parsePoints(const QString& text, bool decimals) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // Whole values allow up to nine digits. Decimal values allow up to nine digits before the
    // point and one to four after it, so "5", ".25" and "5.2500" pass while "5." and "5.12345"
    // fail.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,9}$"));
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{0,9}(\\.[0-9]{1,4})?$"));
    if (!(decimals ? decimal : whole).match(t).hasMatch() || t == QLatin1String("."))
        return std::nullopt;
    return t.toDouble();
}

const QStringList& authTypeCaptions() {
    static const QStringList captions{QStringLiteral("Default"), QStringLiteral("None"), QStringLiteral("SASL"),
                                      QStringLiteral("SSL")};
    return captions;
}

const QStringList& authTypeWords() {
    static const QStringList words{QStringLiteral("satDefault"), QStringLiteral("satNone"),
                                   QStringLiteral("satSASL"), QStringLiteral("SSL")};
    return words;
}

int authTypeIndex(const QString& word) {
    // A position in authTypeWords is also the position in authTypeCaptions.
    return int(authTypeWords().indexOf(word));
}

QString emailFromTable(NotifiedModule module) {
    switch (module) {
    case NotifiedModule::Cashier:
        return QStringLiteral("TCashier_Email_From");
    case NotifiedModule::Points:
        return QStringLiteral("TAwards_Email_From");
    case NotifiedModule::Transportation:
        break;
    }
    // Transportation falls through to here, as would any value outside the enum.
    return QStringLiteral("TTransportation_EmailFrom");
}

QString recipientTable(NotifiedModule module) {
    switch (module) {
    case NotifiedModule::Cashier:
        return QStringLiteral("TCashier_Over_Short_Email_List");
    case NotifiedModule::Points:
        return QStringLiteral("TAwards_Email_List");
    case NotifiedModule::Transportation:
        break;
    }
    // Empty for Transportation, which has no recipient table.
    return {};
}

}  // namespace tavolin::config
