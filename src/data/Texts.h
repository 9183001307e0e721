#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace tavolin {

// Dates are stored, shown and compared as "mm/dd/yyyy"; times as "hh:mm AM/PM".
QString dateText(const QDate& date);
QString timeText(const QTime& time);
// Reads a "mm/dd/yyyy" text strictly (two-digit month and day, four-digit year); an invalid date otherwise.
QDate parseDateText(const QString& text);
// "yyyymmdd" of a "mm/dd/yyyy" text, so date texts can be compared in order; empty when the text is no date.
QString sortableDateText(const QString& text);

// Figures with exactly two decimals, as "%.2f" writes them.
QString twoDecimals(double value);
// Part ÷ total × 100 with two decimals, rounded half away from zero ("78.89"); "0.00" when the total is
// not above zero.
QString percentText(qint64 part, qint64 total);
// The shortest decimal form of a number: 12.5, 100, 0.
QString shortestForm(double value);
// Reads a number typed or stored as text ("12", "-3", "95.24"); nullopt when the text is no number.
std::optional<double> parseNumber(const QString& text);
std::optional<qint64> parseInteger(const QString& text);

// The size of a text in UTF-8, as the databases store it, counted without making the bytes.
qsizetype utf8Size(const QString& text);
// How much of a text, from its start, fits in `bytes` of UTF-8 without splitting a character: a
// length in the text's own units (a surrogate pair is kept whole or left out whole).
qsizetype utf8Fitting(const QString& text, qsizetype bytes);
// The characters of a text as a reader counts them (a surrogate pair is one).
qsizetype characterCount(const QString& text);

// A value quoted for the text form of filters and SQL: single quotes, an embedded quote doubled.
QString quoted(const QString& value);

// The key that ties a bank close or a petty-cash submission to its copied rows:
// "mmddyyyy" of the date immediately followed by "hhmmss AM/PM" of the time.
QString closeKey(const QDateTime& when);

// Colour texts as the schedule, the monitor profiles, the rate graph and the title editor store them:
// a colour name ("clRed"), a hexadecimal value ("$00BBGGRR") or a decimal number (0x00BBGGRR).
std::optional<QColor> colourFromText(const QString& text);
// The name when the colour has one ("clRed"), otherwise "$00BBGGRR".
QString colourToText(const QColor& colour);

}  // namespace tavolin
