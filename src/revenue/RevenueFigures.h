#pragma once

#include <QChar>
#include <QColor>
#include <QDate>
#include <QString>
#include <QValidator>
#include <array>
#include <optional>

namespace tavolin::revenue {

// The figures of a daily statistics row and of the stored days, computed the one way every window
// writes them. Rooms is the HotelRooms of the property's TRealRevenue row.

// Sold ÷ rooms × 100 with two decimals ("78.89"); "0.00" for a property without rooms.
QString occupancyText(qint64 sold, qint64 rooms);
// Rooms left: rooms − sold − out of order; negative when oversold.
inline qint64 availableRooms(qint64 rooms, qint64 sold, qint64 outOfOrder) {
    return rooms - sold - outOfOrder;
}
// Whether a walk rate can be given: rooms − out of order > sold.
inline bool hasFreeRooms(qint64 rooms, qint64 sold, qint64 outOfOrder) {
    return rooms - outOfOrder > sold;
}

// The largest figure a user may give: far above any property, and small enough that every sum,
// difference and occupancy computed from figures stays exact in 64 bits.
constexpr qint64 MaxCount = 999999;
// The largest rate, in ten-thousandths (9999999.99).
constexpr qint64 MaxRateUnits = 99999999900;
// How the messages name the ranges.
QString countRangeText();  // "from 0 to 999999"
QString rateRangeText();   // "from 0.00 to 9999999.99"

// A rate as typed, read as a currency amount and written with exactly two decimals (129 → "129.00");
// nullopt when the text is no amount from 0 to the largest rate.
std::optional<QString> rateText(const QString& typed);
// A whole number as typed ("40", "-3"); nullopt otherwise.
std::optional<qint64> wholeNumber(const QString& typed);
// A figure as typed: a whole number from 0 to MaxCount; nullopt otherwise.
std::optional<qint64> countOf(const QString& typed);

// The key filters of the update windows. A refused key is dropped and its message shown.
enum class KeyFilter {
    Plain,     // seven-day figures: digits, "-", ".", backspace, Enter
    Numeric,   // seven-day rates: the same keys, one "." only
    Integer,   // single-day figures: digits, backspace, Enter, Escape
    Rate,      // single-day selling rate: digits, ".", backspace, Enter, Escape; one "." only
    WalkRate,  // single-day walk rate: as Rate, plus "/", "A" and "N" for "N/A"
};
// Tab and Shift+Tab move between fields, Delete edits, and Ctrl/Alt combinations are shortcuts (paste
// is checked on its own): none is a typed character for a key filter.
inline bool isNavigationOrShortcut(int key, Qt::KeyboardModifiers modifiers) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete ||
           (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
// The message for a refused key, or nullopt when the key is accepted into an edit holding `text`.
std::optional<QString> refusedKey(KeyFilter filter, QChar key, const QString& text);
// The message for the first character of a whole text the filter refuses, as if it had been typed
// key by key into an empty edit; nullopt when every character is accepted.
std::optional<QString> refusedText(KeyFilter filter, const QString& text);

// The message for text pasted over the selection (or at the cursor when nothing is selected) that the
// filter would refuse, as if it had been typed; nullopt when the edit may take it.
std::optional<QString> refusedPaste(KeyFilter filter, QString text, int selectionStart, int selectionLength,
                                    int cursor, const QString& pasted);

// Holds an edit to what its key filter accepts, so text pasted or dropped into it is checked like
// typed text. "N/A" stays possible where the window writes it (rates).
class KeyFilterValidator : public QValidator {
public:
    KeyFilterValidator(KeyFilter filter, bool allowNotAvailable, QObject* parent)
        : QValidator(parent), filter_(filter), allowNotAvailable_(allowNotAvailable) {}
    State validate(QString& input, int& position) const override;

private:
    KeyFilter filter_;
    bool allowNotAvailable_;
};

// The day a business date is compared with: the same weekday 52 weeks earlier.
inline QDate lastYearDay(const QDate& day) { return day.addDays(-364); }
// This year's occupancy minus last year's, in points with two decimals, signed when above ("+8.89",
// "-3.50", "0.00"); "N/A" when either is no number.
QString occupancyChangeText(const QString& now, const QString& lastYear);

// Colours of a dashboard row; invalid colours leave the grid's own.
struct DashboardColours {
    QColor background;
    QColor text;
};
// Light yellow from 95 % occupancy, light green when sold out, light red when oversold, and grey text
// on white while the property has not reported (occupancy 0); a later rule wins.
DashboardColours dashboardRowColours(const QString& todayOcc, const QString& todayAvailable);

// "Tue Jun/30": how the update e-mails head a day.
QString mailDayText(const QDate& date);

// One day of a seven-day update as it was saved (the in-memory grid).
struct WeekDay {
    QDate date;
    bool closedToArrival = false;
    QString overbook;
    QString sold;
    QString doubles;
    QString arrivals;
    QString comp;
    QString outOfOrder;
    QString ngtd;
    QString awards;
    QString rate;  // two decimals
    QString minimumStay;
    QString walkRate;  // day 1 only; "N/A" for the others
};

struct WeekUpdate {
    QString loginName;  // status panel 2
    QString userId;     // status panel 1
    QString propertyCode;
    qint64 rooms = 0;
    std::array<WeekDay, 7> days;
};
// The HTML body of the seven-day update e-mail.
QString sevenDayMailBody(const WeekUpdate& week);

struct DayUpdate {
    QString userId;     // status panel 1
    QString loginName;  // status panel 2
    QString message;    // the memo; no line when empty
    QString propertyCode;
    QDate date;
    qint64 rooms = 0;
    QString sold;
    QString outOfOrder;
    QString arrivals;
    QString ngtd;
    QString rate;      // as shown
    QString walkRate;  // as shown; no line when "N/A"
};
// The HTML body of the single-day update e-mail.
QString singleDayMailBody(const DayUpdate& day);

}  // namespace tavolin::revenue
