#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavolin::revenue {

// The labels of one day of the property detail window, computed from the day's stored texts.

enum class Tone { Normal, Red, Blue };

struct DetailLabel {
    QString text;
    Tone tone = Tone::Normal;
    bool visible = true;
};

// A day of TProperty_Revenue by column name; a day without a row is all empty texts.
using StoredDay = QHash<QString, QString>;

// The TProperty_Revenue columns the window reads.
const QStringList& detailColumns();

struct DetailDay {
    DetailLabel occupancy, occupancyChange, sold, soldChange, rate, available, kings, doubles, comp, awards,
        outOfOrder, ngtd, arrivals, overbook, cta;
};

// Every label of the day. Figures are compared and subtracted as exact decimals (72.30 - 70.10 is 2.2);
// a figure that is not a number is shown as stored, without colour, and gives no change label.
DetailDay detailDay(const StoredDay& day);

// The address the property link may open: http and https addresses as stored, a bare host name with
// "http://" before it; nullopt for anything else (empty, a local path, another scheme), which must not
// reach the system's default handler.
std::optional<QString> webAddress(const QString& stored);

// One plausible e-mail address: exactly one "@" with text on both sides and no blank, comma,
// semicolon, line break or angle bracket (which would make it several addresses, or none).
bool plausibleMailAddress(const QString& address);

}  // namespace tavolin::revenue
