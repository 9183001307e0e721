#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "data/Money.h"

namespace tavolin::config {

// The rules of the configuration's fields that are not about widgets: what a typed value must be
// before it is stored.

// A set amount or unit value: an amount of at most two decimals, not negative.
std::optional<Money> parseAmount(const QString& text);
// An account's port: empty (the protocol's default), or a whole number 1 to 65535; nullopt when
// refused, 0 for empty.
std::optional<int> parsePort(const QString& text);
// One e-mail address as a recipient: no blanks, line breaks or commas, one "@" with text on both sides.
bool isOneAddress(const QString& text);
// A carrier's text-message domain: "@" followed by a domain, nothing else.
bool isCarrierDomain(const QString& text);
// A points value: empty is 0, else a number not negative (decimals allowed when `decimals`).
std::optional<double> parsePoints(const QString& text, bool decimals);

// The authentication types as the list shows them and as they are stored.
const QStringList& authTypeCaptions();  // "Default", "None", "SASL", "SSL"
const QStringList& authTypeWords();     // "satDefault", "satNone", "satSASL", "SSL"
// The list position of a stored word; -1 for a word the list does not know.
int authTypeIndex(const QString& word);

// The modules that choose a sender and recipients on the Email Notifications tab.
enum class NotifiedModule { Cashier, Points, Transportation };
// The e-mail-from table and the recipient table (empty for Transportation) of a module.
QString emailFromTable(NotifiedModule module);
QString recipientTable(NotifiedModule module);

}  // namespace tavolin::config
