#pragma once

#include <QString>
#include <string>

// Values as report HTML prints them: escaped, and amounts with two decimals.
namespace tavolin::htmlreport {

// Values print as HTML text; line breaks typed into a field stay line breaks.
std::string escapeHtml(const std::string& in);
// Escapes a value as escapeHtml does, straight onto a QString.
void appendEscaped(QString& out, const QString& in);
// The text an escaped value shows (a line break as a space).
QString unescapeHtml(QString s);
// Whether a text is an amount already as moneyText prints it ("25.00", "-3.10"): most amounts of a list are.
bool printedAsMoney(const QString& text);
// An amount as the cashier prints it: two decimals when the text is a number, the text itself otherwise.
QString moneyText(const QString& text);

}  // namespace tavolin::htmlreport
