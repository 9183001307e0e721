/*
 * Defines the monitor's built-in profile, the stored-profile column names for its colours, sizes
 * and widths, and the conversions between stored text and a MonitorProfile. readProfile starts
 * from the built-in profile and replaces each value that reads correctly, noting a problem for
 * each one that does not. profileValues writes a profile back under the same names. Each name
 * array is indexed alike with the profile's matching array, so their orders must agree.
 * monitorCellColours picks a row's colour pair from its threshold, sold, available and occupancy
 * texts.
 */
#include "revenue/MonitorProfile.h"

#include <QLocale>

#include "data/Texts.h"
#include "forms/FormText.h"

namespace tavolin::revenue {

namespace {
using tavolin::forms::s;
}  // namespace

MonitorProfile MonitorProfile::builtIn() {
    MonitorProfile p;
    // Text and background pairs, in the order of colourColumns.
    p.colours = {
        QColor(Qt::white),      QColor(0, 0, 128),      // title
        QColor(Qt::white),      QColor(0, 128, 128),    // headings
        QColor(Qt::black),      QColor(Qt::white),      // normal
        QColor(Qt::black),      QColor(255, 255, 183),  // at threshold
        QColor(Qt::black),      QColor(206, 255, 206),  // sold out
        QColor(Qt::black),      QColor(255, 202, 202),  // oversold
        QColor(128, 128, 128),  QColor(Qt::white),      // not updated
    };
    // In the order of sizeColumns: title text, header text, grid cell height, grid text.
    p.sizes = {24, 13, 15, 14};
    // One width per grid position, in the order of widthColumns.
    p.widths = {95, 85, 250, 65, 55, 60, 55, 80, 80, 55, 60, 65, 80, 95, 95, 60, 45};
    return p;
}

const std::array<QString, MonitorProfile::ColourCount>& colourColumns() {
    static const std::array<QString, MonitorProfile::ColourCount> columns{
        s("TitleTextColor"),          s("TitleTextBackground"),
        s("HeaderTextColor"),         s("HeaderTextBackground"),
        s("GridTextColor"),           s("GridTextBackground"),
        s("GridThreshTextColor"),     s("GridThreshBackgroundColor"),
        s("GridSoldOutTextColor"),    s("GridSoldOutTextBackgroundColor"),
        s("GridOversoldTextColor"),   s("GridOversoldTextBackgroundColor"),
        s("GridNotUpdatedTextColor"), s("GridNotUpdatedBackgroundColor"),
    };
    return columns;
}

const std::array<QString, MonitorProfile::SizeCount>& sizeColumns() {
    static const std::array<QString, MonitorProfile::SizeCount> columns{
        s("TitleTextSize"), s("HeaderTextSize"), s("GridCellHeight"), s("GridTextSize")};
    return columns;
}

const std::array<QString, MonitorProfile::ColumnCount>& widthColumns() {
    // Stored profiles give these widths to the grid positions in this order, whatever the headings of
    // positions 3 to 6 (the rooms width sizes "Avail.", and so on): profiles rely on it.
    static const std::array<QString, MonitorProfile::ColumnCount> columns{
        s("ColTimeUpdate"),  s("ColHotelCode"),      s("ColHotelName"),     s("ColHotelRooms"),
        s("ColTodaySold"),   s("ColTodayOOO"),       s("ColTodayAvailable"), s("ColTodayOcc"),
        s("ColPickUp"),      s("ColTodayArr"),       s("ColTodayAward"),    s("ColTodatNGTD"),
        s("ColTodayRate"),   s("ColTodayCompSetRate"), s("ColTodayWalkRate"), s("ColTodayMLOS"),
        s("ColOverbook")};
    return columns;
}

// The field and heading of each grid position. MonitorModel finds its table columns and headings
// by this order.
const std::array<MonitorColumn, MonitorProfile::ColumnCount>& monitorColumns() {
    static const std::array<MonitorColumn, MonitorProfile::ColumnCount> columns{{
        {s("TimeUpdate"), s("Updated")},
        {s("HotelCode"), s("Hotel ID")},
        {s("HotelName"), s("Hotel Name")},
        {s("TodayAvailable"), s("Avail.")},
        {s("HotelRooms"), s("Rms")},
        {s("TodaySold"), s("Sold")},
        {s("TodayOOO"), s("OOO")},
        {s("TodayOcc"), s("Occ.%")},
        {s("PickUp"), s("Pick-Up")},
        {s("TodayArr"), s("Arr.")},
        {s("TodayAward"), s("Awrd")},
        {s("TodayNGTD"), s("NGTD")},
        {s("TodayRate"), s("Rate")},
        {s("TodayCompSetRate"), s("Comp Set")},
        {s("TodayWalkRate"), s("Walk Rate")},
        {s("TodayMLOS"), s("MLOS")},
        {s("Overbook"), s("OB")},
    }};
    return columns;
}

// Accepts only ASCII digits after trimming, for example " 12 " gives 12, while "+5", "1.0" and
// non-ASCII digits give nothing. The nine-digit limit keeps toInt within int range, and values
// outside 1 to most are rejected, so "0" fails.
std::optional<int> sizeValue(const QString& text, int most) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    const int v = t.toInt();
    if (v < 1 || v > most)
        return std::nullopt;
    return v;
}

MonitorProfile readProfile(const std::function<QString(const QString&)>& text, QList<ProfileProblem>* problems) {
    MonitorProfile p = MonitorProfile::builtIn();
    // problems may be null, in which case bad values still fall back to the built-in ones without
    // any record.
    auto problem = [&](const QString& column, const QString& value, const QString& reason) {
        if (problems)
            problems->append({column, value, reason});
    };
    for (int i = 0; i < MonitorProfile::ColourCount; ++i) {
        const QString value = text(colourColumns()[size_t(i)]);
        // A value that is not a colour keeps the built-in colour at that index.
        if (const auto c = colourFromText(value))
            p.colours[size_t(i)] = *c;
        else
            problem(colourColumns()[size_t(i)], value, s("is not a colour"));
    }
    // Built once and shared by every size problem, naming the upper bound MaxFontSize.
    const QString badSize = QStringLiteral("is not a whole number from 1 to %1").arg(MaxFontSize);
    for (int i = 0; i < MonitorProfile::SizeCount; ++i) {
        const QString value = text(sizeColumns()[size_t(i)]);
        if (const auto v = sizeValue(value, MaxFontSize))
            p.sizes[size_t(i)] = *v;
        else
            problem(sizeColumns()[size_t(i)], value, badSize);
    }
    const QString badWidth = QStringLiteral("is not a whole number from 1 to %1").arg(MaxColumnWidth);
    for (int i = 0; i < MonitorProfile::ColumnCount; ++i) {
        const QString value = text(widthColumns()[size_t(i)]);
        // Widths use the same whole-number rule as sizes but are capped by MaxColumnWidth.
        if (const auto v = sizeValue(value, MaxColumnWidth))
            p.widths[size_t(i)] = *v;
        else
            problem(widthColumns()[size_t(i)], value, badWidth);
    }
    return p;
}

QVariantMap profileValues(const MonitorProfile& profile) {
    QVariantMap row;
    for (int i = 0; i < MonitorProfile::ColourCount; ++i)
        row.insert(colourColumns()[size_t(i)], colourToText(profile.colours[size_t(i)]));
    for (int i = 0; i < MonitorProfile::SizeCount; ++i)
        row.insert(sizeColumns()[size_t(i)], QString::number(profile.sizes[size_t(i)]));
    for (int i = 0; i < MonitorProfile::ColumnCount; ++i)
        row.insert(widthColumns()[size_t(i)], QString::number(profile.widths[size_t(i)]));
    return row;
}

QString problemsText(const QString& profileName, const QList<ProfileProblem>& problems) {
    QStringList lines{QStringLiteral("The monitor profile %1 holds values the monitor cannot use; it shows its "
                                     "own in their place:")
                          .arg(quoted(profileName))};
    for (const ProfileProblem& p : problems)
        lines << QStringLiteral("%1 %2 %3.").arg(p.column, quoted(p.value), p.reason);
    return lines.join(u'\n');
}

CellColours monitorCellColours(const MonitorProfile& profile, const QString& threshold, const QString& sold,
                               const QString& available, const QString& occupancy) {
    using P = MonitorProfile;
    auto pair = [&](P::Colour text, P::Colour background) {
        return CellColours{profile.colours[text], profile.colours[background]};
    };
    // The tests below run in order and each one that matches replaces the pair, so a not-updated
    // row wins over sold out, which wins over threshold.
    CellColours c = pair(P::GridText, P::GridBackground);
    if (!threshold.isEmpty()) {
        const auto limit = parseInteger(threshold);
        const auto rooms = parseInteger(sold);
        // Needs both texts to be integers and a positive limit; for example threshold "50" with
        // sold "52" gives the threshold colours, while threshold "0" never does.
        if (limit && rooms && *limit > 0 && *rooms >= *limit)
            c = pair(P::ThreshText, P::ThreshBackground);
    }
    // With an empty occupancy neither the sold-out nor the not-updated test runs, whatever the
    // available count.
    if (!occupancy.isEmpty()) {
        if (const auto left = parseInteger(available)) {
            // Available "0" gives sold out and "-3" gives oversold, but an occupancy that reads as
            // 0 then overrides both with not updated.
            if (*left == 0)
                c = pair(P::SoldOutText, P::SoldOutBackground);
            else if (*left < 0)
                c = pair(P::OversoldText, P::OversoldBackground);
        }
        if (const auto occ = parseNumber(occupancy); occ && *occ == 0)
            c = pair(P::NotUpdatedText, P::NotUpdatedBackground);
    }
    return c;
}

QString monitorDateLine(const QDateTime& when) {
    // A fixed English (US) locale keeps day and month names the same whatever the system's
    // language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(when.date(), s("dddd, MMMM dd yyyy")) + s(" - ") + timeText(when.time());
}

}  // namespace tavolin::revenue
