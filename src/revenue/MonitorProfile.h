#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

namespace tavolin::revenue {

// A display profile of the revenue monitor (a TRevenue_Monitor_Profile row) as the monitor holds it
// in memory: colours, font sizes and the grid's column widths.
struct MonitorProfile {
    // Colours, in the order of the table's columns.
    enum Colour {
        TitleText,
        TitleBackground,
        HeaderText,
        HeaderBackground,
        GridText,
        GridBackground,
        ThreshText,
        ThreshBackground,
        SoldOutText,
        SoldOutBackground,
        OversoldText,
        OversoldBackground,
        NotUpdatedText,
        NotUpdatedBackground,
        ColourCount
    };
    // Font sizes (points).
    enum Size { TitleSize, HeaderSize, CellHeight, CellSize, SizeCount };
    static constexpr int ColumnCount = 17;

    QString id;
    QString name;
    std::array<QColor, ColourCount> colours;
    std::array<int, SizeCount> sizes{};
    // Column widths in pixels by grid position.
    std::array<int, ColumnCount> widths{};

    // The monitor's own look, for a profile that is missing or holds a value that cannot be used:
    // large type, legible across a room.
    static MonitorProfile builtIn();
    bool operator==(const MonitorProfile&) const = default;
};

// The stored columns of each value, in the order above; widths by grid position.
const std::array<QString, MonitorProfile::ColourCount>& colourColumns();
const std::array<QString, MonitorProfile::SizeCount>& sizeColumns();
const std::array<QString, MonitorProfile::ColumnCount>& widthColumns();

// The monitor grid's columns in order, with their headings.
struct MonitorColumn {
    QString field;
    QString heading;
};
const std::array<MonitorColumn, MonitorProfile::ColumnCount>& monitorColumns();

// Bounds of the values a profile may hold.
constexpr int MaxFontSize = 200;
constexpr int MaxColumnWidth = 4000;
// A font size or column width as typed or stored: a whole number from 1 to the bound.
std::optional<int> sizeValue(const QString& text, int most);

// A stored value that could not be used.
struct ProfileProblem {
    QString column;
    QString value;
    QString reason;  // "is not a colour", "is not a whole number from 1 to 200"
};
// Reads a profile from its stored texts (column -> text). A value that cannot be used keeps the
// built-in one and is listed in `problems`.
MonitorProfile readProfile(const std::function<QString(const QString&)>& text, QList<ProfileProblem>* problems);
// The stored texts of every value (not ID or ProfileName): colours as colour texts, numbers as integers.
QVariantMap profileValues(const MonitorProfile& profile);
// What the user is told about the values of a profile that could not be used.
QString problemsText(const QString& profileName, const QList<ProfileProblem>& problems);

// Colours of a row on the monitor.
struct CellColours {
    QColor text;
    QColor background;
};
// The row's colours: the normal ones, or the threshold ones once sold reaches a threshold (a threshold
// of 0 is none); then, when the occupancy is given, sold out (0 available), oversold (fewer than 0)
// or not updated (occupancy 0), a later rule winning. A value that is no number leaves its rule out.
CellColours monitorCellColours(const MonitorProfile& profile, const QString& threshold, const QString& sold,
                               const QString& available, const QString& occupancy);

// The monitor's date line: "Tuesday, June 30 2015 - 09:05 AM".
QString monitorDateLine(const QDateTime& when);

}  // namespace tavolin::revenue
