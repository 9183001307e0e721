/*
 * Converts between stored texts and values: dates as mm/dd/yyyy, times on a 12-hour clock, UTF-8
 * sizes counted from UTF-16 text, fixed-decimal figures and percentages, quoted literals, close
 * keys, and colours written as names or numbers. The three UTF-8 helpers step through the text
 * with one shared per-character measure, so size, fit and count agree on where a surrogate pair
 * starts and ends. Colour reading tries the writable names, then the read-only names, then a
 * hexadecimal or decimal number. Colour writing gives a name only from the writable table, and
 * otherwise a hexadecimal form.
 */
#include "data/Texts.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <utility>

namespace tavolin {

QString dateText(const QDate& date) {
    // An invalid date, including a null one, gives an empty text.
    if (!date.isValid()) return {};
    return QString::asprintf("%02d/%02d/%04d", date.month(), date.day(), date.year());
}

QString timeText(const QTime& time) {
    if (!time.isValid()) return {};
    // Hour 0 becomes 12 and 13 becomes 1; AM or PM is taken from the 24-hour value, so 00:05 gives
    // "12:05 AM".
    int hour = time.hour() % 12;
    if (hour == 0) hour = 12;
    return QString::asprintf("%02d:%02d %s", hour, time.minute(), time.hour() < 12 ? "AM" : "PM");
}

QDate parseDateText(const QString& text) {
    // Only the exact ten-character shape passes, so "1/2/2024" or "01-02-2024" gives an invalid
    // date.
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/') return {};
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!text[i].isDigit() || text[i].unicode() > '9') return {};
    // QDate refuses impossible values itself, so an impossible day such as the thirtieth of
    // February passes the shape check yet gives an invalid date.
    return QDate(text.mid(6, 4).toInt(), text.left(2).toInt(), text.mid(3, 2).toInt());
}

QString sortableDateText(const QString& text) {
    const QDate d = parseDateText(text);
    if (!d.isValid()) return {};
    // The pieces are cut from the original text only after it proved to be a real date, so the
    // result always has eight digits.
    return text.mid(6, 4) + text.left(2) + text.mid(3, 2);
}

namespace {
// The UTF-8 bytes of the character starting at text[i] and how many units it spans. A lone surrogate
// is written as U+FFFD, three bytes.
std::pair<int, int> utf8Char(const QString& text, qsizetype i) {
    const char16_t c = text[i].unicode();
    // For example, "aé€" measures 1 + 2 + 3 = 6 bytes.
    if (c < 0x80) return {1, 1};
    if (c < 0x800) return {2, 1};
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) return {4, 2};
    return {3, 1};
}
}  // namespace

qsizetype utf8Size(const QString& text) {
    qsizetype bytes = 0;
    // The loop advances by units rather than by one, so the low half of a pair is never measured
    // again on its own.
    for (qsizetype i = 0; i < text.size();) {
        const auto [size, units] = utf8Char(text, i);
        bytes += size;
        i += units;
    }
    return bytes;
}

qsizetype utf8Fitting(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const auto [size, units] = utf8Char(text, i);
        // This stops at the first character that would overflow, so a pair is never split: with
        // "aé" and 2 bytes, "a" takes 1, "é" would reach 3, and 1 is returned.
        if (used + size > bytes) break;
        used += size;
        i += units;
    }
    return i;
}

qsizetype characterCount(const QString& text) {
    qsizetype n = 0;
    // n grows once per character, and a surrogate pair moves i by two units.
    for (qsizetype i = 0; i < text.size(); ++n) i += utf8Char(text, i).second;
    return n;
}

QString twoDecimals(double value) { return QString::asprintf("%.2f", value); }

QString percentText(qint64 part, qint64 total) {
    // A zero or negative total returns early, so the division below never divides by zero.
    if (total <= 0)
        return QStringLiteral("0.00");
    // Hundredths of a percent, rounded half away from zero, so 1 of 800 is 0.13 on every machine.
    const qint64 scaled = part * 10000;
    // Division truncates toward zero, so the next step moves the result one further from zero when
    // the remainder is at least half the total.
    qint64 hundredths = scaled / total;
    const qint64 rest = scaled % total;
    if (2 * (rest < 0 ? -rest : rest) >= total)
        hundredths += scaled < 0 ? -1 : 1;
    const qint64 whole = hundredths / 100;
    const qint64 cents = (hundredths < 0 ? -hundredths : hundredths) % 100;
    // The sign is written separately when the whole part is zero, because QString::number(0) has
    // none: part -1 of 800 gives hundredths -13, whole 0 and cents 13, so "-0.13".
    const QString sign = hundredths < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + u'.' + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

QString shortestForm(double value) {
    // Both 0 and -0 compare equal to zero here and give "0".
    if (value == 0) return QStringLiteral("0");
    // Fifteen significant digits, as the figures were always shown; no exponent for ordinary amounts.
    QString s = QString::number(value, 'g', 15);
    return s;
}

std::optional<double> parseNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // The C locale reads a dot as the decimal point whatever the user's locale, and infinities or
    // NaN are refused below.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<qint64> parseInteger(const QString& text) {
    // Surrounding spaces are allowed, while an empty or fractional text fails toLongLong and gives
    // nullopt.
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString quoted(const QString& value) {
    QString q = value;
    // it's becomes 'it''s'.
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString closeKey(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    int hour = t.hour() % 12;
    if (hour == 0) hour = 12;
    // The date and time parts run together with no separators, and the hour follows the same
    // 12-hour rule as timeText; a single space comes before AM or PM.
    return QString::asprintf("%02d%02d%04d%02d%02d%02d %s", d.month(), d.day(), d.year(), hour, t.minute(),
                             t.second(), t.hour() < 12 ? "AM" : "PM");
}

namespace {

struct NamedColour {
    const char* name;
    quint32 bgr;  // 0x00BBGGRR
};

// Named colours in the order their names are preferred when a colour is written back.
constexpr std::array<NamedColour, 20> namedColours{{
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},   {"clGreen", 0x008000},     {"clOlive", 0x008080},
    {"clNavy", 0x800000},      {"clPurple", 0x800080},   {"clTeal", 0x808000},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0x0000FF},      {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},      {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0},
}};

// Aliases and the desktop's own colours, read but never written; the desktop colours take the
// usual light-theme values.
constexpr std::array<NamedColour, 25> readOnlyColours{{
    {"clLtGray", 0xC0C0C0},         {"clDkGray", 0x808080},           {"clScrollBar", 0xC8C8C8},
    {"clBackground", 0x000000},     {"clActiveCaption", 0xD1B499},    {"clInactiveCaption", 0xDBCDBF},
    {"clMenu", 0xF0F0F0},           {"clWindow", 0xFFFFFF},           {"clWindowFrame", 0x646464},
    {"clMenuText", 0x000000},       {"clWindowText", 0x000000},       {"clCaptionText", 0x000000},
    {"clActiveBorder", 0xB4B4B4},   {"clInactiveBorder", 0xFCF7F4},   {"clAppWorkSpace", 0xABABAB},
    {"clHighlight", 0xFF9933},      {"clHighlightText", 0xFFFFFF},    {"clBtnFace", 0xF0F0F0},
    {"clBtnShadow", 0xA0A0A0},      {"clGrayText", 0x6D6D6D},         {"clBtnText", 0x000000},
    {"clInactiveCaptionText", 0x000000}, {"clBtnHighlight", 0xFFFFFF}, {"clInfoText", 0x000000},
    {"clInfoBk", 0xE1FFFF},
}};

// The desktop colours by their index, for colours stored as numbers 0xFF0000nn.
constexpr std::array<quint32, 25> systemColoursByIndex{{
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF,
}};

// The lowest byte is red, the next green and the third blue, so 0x123456 gives red 0x56, green
// 0x34 and blue 0x12; the top byte is ignored.
QColor fromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

std::optional<QColor> fromColourNumber(qint64 value) {
    // A negative input wraps to its 32-bit pattern: -1 becomes 0xFFFFFFFF, with high byte 0xFF and
    // index 0xFFFFFF, which is beyond the table, so the result is nullopt.
    const quint32 v = quint32(value);
    const quint32 high = v >> 24;
    if (high == 0xFF) {
        const quint32 index = v & 0xFFFFFF;
        if (index < systemColoursByIndex.size()) return fromBgr(systemColoursByIndex[index]);
        return std::nullopt;
    }
    // A high byte above 2 is refused; 0 to 2 keep only the low three bytes.
    if (high > 0x02) return std::nullopt;
    return fromBgr(v & 0xFFFFFF);
}

}  // namespace

std::optional<QColor> colourFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Names match case-insensitively after trimming, and the writable table is searched first.
    for (const auto& c : namedColours)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return fromBgr(c.bgr);
    for (const auto& c : readOnlyColours)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return fromBgr(c.bgr);
    bool ok = false;
    qint64 value = 0;
    // A "$" or "0x" prefix reads hexadecimal; anything else is read as decimal.
    if (t.startsWith(u'$'))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // The range admits every 32-bit pattern, written signed or unsigned, before fromColourNumber
    // looks at its high byte.
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL) return std::nullopt;
    return fromColourNumber(value);
}

QString colourToText(const QColor& colour) {
    // Alpha is dropped, and the colour is packed in the same byte order that fromBgr unpacks.
    const quint32 bgr = quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
    for (const auto& c : namedColours)
        if (c.bgr == bgr) return QLatin1String(c.name);
    // Without a name the result is eight uppercase hex digits, so red 0x56, green 0x34 and blue
    // 0x12 give "$00123456".
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace tavolin
