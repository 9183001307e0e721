/*
 * Computes the figures, input checks, row colours and e-mail bodies shared by the revenue update
 * windows and the dashboard. Typed keys go to refusedKey one at a time. refusedText replays a
 * whole text through it against the prefix accepted so far, and refusedPaste builds the text a
 * paste would leave before checking it. KeyFilterValidator applies refusedText on every edit. The
 * two mail bodies join fixed HTML fragments around the saved figures, reading counts through
 * wholeNumber.
 */
#include "revenue/RevenueFigures.h"

#include <QLocale>

#include "data/Money.h"
#include "data/Texts.h"

namespace tavolin::revenue {

QString occupancyText(qint64 sold, qint64 rooms) { return percentText(sold, rooms); }

QString occupancyChangeText(const QString& now, const QString& lastYear) {
    // Read exactly: 72.30 − 70.10 is 2.20, with no binary tail to round.
    const auto a = Money::parse(now.trimmed());
    const auto b = Money::parse(lastYear.trimmed());
    const auto d = a && b ? a->minus(*b) : std::nullopt;
    if (!d)
        return QStringLiteral("N/A");
    const QString text = d->twoDecimals();
    // Only a positive difference gets a sign added; e.g. "80.00" against "71.11" gives "+8.89",
    // while a negative difference keeps the minus of its own text.
    return *d > Money() ? u'+' + text : text;
}

QString countRangeText() {
    return QStringLiteral("from 0 to ") + QString::number(MaxCount);
}

QString rateRangeText() {
    return QStringLiteral("from 0.00 to ") + Money::fromUnits(MaxRateUnits).twoDecimals();
}

std::optional<QString> rateText(const QString& typed) {
    QString t = typed.trimmed();
    if (t.endsWith(u'.'))
        t.chop(1);  // "129." is 129
    const auto amount = Money::parse(t);
    // Units are ten-thousandths, so MaxRateUnits is 9999999.99 and "10000000" is refused; negative
    // amounts are refused too.
    if (!amount || amount->units() < 0 || amount->units() > MaxRateUnits)
        return std::nullopt;
    return amount->twoDecimals();
}

std::optional<qint64> countOf(const QString& typed) {
    const QString t = typed.trimmed();
    // More digits than the largest figure has cannot be in range (and must not overflow on reading).
    if (t.isEmpty() || t.size() > 6)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 n = t.toLongLong();
    return n <= MaxCount ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<qint64> wholeNumber(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (int i = 0; i < t.size(); ++i)
        if (!(t[i].isDigit() || (i == 0 && t[i] == u'-' && t.size() > 1)))
            return std::nullopt;
    return parseInteger(t);
}

namespace {
// The control characters the edits deliver as keys: backspace, carriage return for Enter, and
// escape.
const QChar Backspace(8);
const QChar Enter(13);
const QChar Escape(27);

QString invalidCharacter(QChar key) {
    return QStringLiteral("This field only accepts numbers. '") + key +
           QStringLiteral("' [Invalid Character].");
}
QString duplicateSeparator(QChar key) {
    return QStringLiteral("This field only accepts onde decimal separator '") + key +
           QStringLiteral("' [Duplicate Entry].");
}
}  // namespace

std::optional<QString> refusedKey(KeyFilter filter, QChar key, const QString& text) {
    const bool digit = key >= u'0' && key <= u'9';
    switch (filter) {
        case KeyFilter::Plain:
        case KeyFilter::Numeric: {
            // Plain and Numeric take the same keys. Plain answers a refusal with a general message
            // and allows several dots, while Numeric names the character and refuses a second dot.
            const bool accepted = key.unicode() <= 255 &&
                                  (digit || key == Backspace || key == Enter || key == u'-' || key == u'.');
            if (!accepted)
                return filter == KeyFilter::Plain ? QStringLiteral("Invalid Key Pressed.")
                                                  : invalidCharacter(key);
            if (filter == KeyFilter::Numeric && key == u'.' && text.contains(u'.'))
                return duplicateSeparator(key);
            return std::nullopt;
        }
        case KeyFilter::Integer:
            // Integer refuses the minus and the dot, so a single-day figure can only be typed as
            // unsigned digits.
            if (digit || key == Backspace || key == Enter || key == Escape)
                return std::nullopt;
            return QStringLiteral("Invalid Key Pressed.");
        case KeyFilter::Rate:
        case KeyFilter::WalkRate: {
            // The letters are upper case only, so "n/a" typed in lower case is refused.
            const bool walk = filter == KeyFilter::WalkRate && (key == u'/' || key == u'A' || key == u'N');
            if (!(digit || walk || key == Backspace || key == Enter || key == Escape || key == u'.'))
                return invalidCharacter(key);
            // The test is on the text before the key, so in "12.5" another "." is refused wherever
            // the cursor sits.
            if (key == u'.' && text.contains(u'.'))
                return duplicateSeparator(key);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QString> refusedText(KeyFilter filter, const QString& text) {
    // Each character is judged against those before it; e.g. "1.2.3" under Numeric is refused at
    // the second dot with the duplicate-separator message.
    QString accepted;
    for (const QChar c : text) {
        if (const auto refused = refusedKey(filter, c, accepted))
            return refused;
        accepted += c;
    }
    return std::nullopt;
}

std::optional<QString> refusedPaste(KeyFilter filter, QString text, int selectionStart, int selectionLength,
                                    int cursor, const QString& pasted) {
    // The check runs on the resulting text: pasting ".7" over the ".5" of "1.5" leaves "1.7" and
    // passes, while pasting it at the end gives "1.5.7" and is refused.
    if (selectionLength > 0)
        text.replace(selectionStart, selectionLength, pasted);
    else
        text.insert(cursor, pasted);
    return refusedText(filter, text);
}

QValidator::State KeyFilterValidator::validate(QString& input, int&) const {
    // Only the complete "N/A" is accepted here; its partial texts while typing must pass the
    // filter on their own.
    if (allowNotAvailable_ && input == u"N/A")
        return Acceptable;
    // Keys that edit rather than add a character never reach the text.
    for (const QChar c : input)
        if (c.unicode() < 32)
            return Invalid;
    return refusedText(filter_, input) ? Invalid : Acceptable;
}

DashboardColours dashboardRowColours(const QString& todayOcc, const QString& todayAvailable) {
    DashboardColours c;
    const auto occupancy = parseNumber(todayOcc);
    const auto available = parseInteger(todayAvailable);
    // Each rule overwrites the one before: occupancy 97 with -2 available ends light red, and
    // occupancy 0 with 0 available ends grey on white.
    if (occupancy && *occupancy >= 95)
        c = {QColor(255, 255, 183), Qt::black};
    if (available && *available == 0)
        c = {QColor(206, 255, 206), Qt::black};
    if (available && *available < 0)
        c = {QColor(255, 202, 202), Qt::black};
    if (occupancy && *occupancy == 0)
        c = {Qt::white, QColor(128, 128, 128)};
    return c;
}

QString mailDayText(const QDate& date) {
    // The C locale keeps weekday and month names in English whatever the system locale is.
    return QLocale::c().toString(date, QStringLiteral("ddd MMM/dd"));
}

namespace {

const QString TableStart = QStringLiteral(
    R"html(<Table cellpadding="1"  border="1" > <tr> <td align="center" bgcolor="#CCCCCC">)html");
const QString DayHead = QStringLiteral(R"html(<td align="center" font color="navy" bgcolor="#CCCCCC">)html");
const QString WalkRateHead =
    QStringLiteral(R"html(<tr> <td align="center"> Walk Rate US$ </td><td align="center">)html");

// A row head of the figures: the grey label cell, then the first value cell.
QString head(const QString& paddedLabel) {
    return QStringLiteral(R"html(<tr> <td bgcolor="#CCCCCC">)html") + paddedLabel +
           QStringLiteral(R"html(</td> <td align="center">)html");
}

}  // namespace

// Builds the table row by row: the property code with seven day headings, then the cyan OB, MLOS
// and CTA rows, then the figure rows. The table is closed before the optional walk-rate line.
QString sevenDayMailBody(const WeekUpdate& w) {
    const auto& d = w.days;
    QString s;
    s += QStringLiteral("<td> Submitted By: ") + w.loginName + u'-' + w.userId + QStringLiteral("</td>") +
         QStringLiteral("<br></br>");
    s += TableStart + w.propertyCode + QStringLiteral("</td>");
    for (int i = 0; i < 7; ++i)
        s += DayHead + mailDayText(d[size_t(i)].date) +
             (i == 6 ? QStringLiteral("</font></td> </tr>") : QStringLiteral("</font></td>"));

    // One row of figures: head, day 1, then each later day after its separator.
    auto row = [&](const QString& rowHead, auto value, const QString& firstSeparator,
                   const QString& separator, const QString& end) {
        s += rowHead + value(d[0]);
        // Day 2 follows firstSeparator and days 3 to 7 follow separator, which lets a row use
        // different cell markup before its second value, as the Avail. row does.
        for (int i = 1; i < 7; ++i) s += (i == 1 ? firstSeparator : separator) + value(d[size_t(i)]);
        s += end;
    };
    const QString cyanCell = QStringLiteral(R"html(</td> <td align="center" bgcolor="#99FFFF">)html");
    const QString cell = QStringLiteral(R"html(</td> <td align="center">)html");
    const QString tightCell = QStringLiteral(R"html(</td><td align="center">)html");
    const QString spacedEnd = QStringLiteral("</td> </tr>");
    const QString tightEnd = QStringLiteral("</td></tr>");
    row(
        QStringLiteral(
            R"html(<tr> <td bgcolor="#CCCCCC">OB    </td>  <td align="center" bgcolor="#99FFFF">)html"),
        [](const WeekDay& x) { return x.overbook; }, cyanCell, cyanCell, spacedEnd);
    row(
        QStringLiteral(
            R"html(<tr> <td bgcolor="#CCCCCC">MLOS    </td>  <td align="center" bgcolor="#99FFFF">)html"),
        [](const WeekDay& x) { return x.minimumStay; }, cyanCell, cyanCell, spacedEnd);

    s += QStringLiteral(R"html(<tr> <td bgcolor="#CCCCCC">CTA</td>)html");
    // Unlike the other rows, each CTA cell opens with the closing tag of the cell before it, so
    // the row starts with the label cell alone.
    for (const WeekDay& x : d)
        s +=
            x.closedToArrival
                ? QStringLiteral(
                      R"html(</td>  <td align="center" bgcolor="#99FFFF"> <font color="red"> CTA </font></td>)html")
                : QStringLiteral(R"html(</td>  <td align="center" bgcolor="#99FFFF"> - </td>)html");
    s += QStringLiteral(" </tr>");

    const qint64 rooms = w.rooms;
    // A count that is no whole number counts as 0 in the computed rows, while the text rows show
    // it as saved.
    auto number = [](const QString& t) { return wholeNumber(t).value_or(0); };
    row(
        head(QStringLiteral("Occ.%     ")),
        [&](const WeekDay& x) { return occupancyText(number(x.sold), rooms) + u'%'; }, cell, cell, spacedEnd);
    row(
        head(QStringLiteral("Sold      ")), [](const WeekDay& x) { return x.sold; }, cell, cell, spacedEnd);
    row(
        head(QStringLiteral("Avail.    ")),
        [&](const WeekDay& x) {
            return QString::number(availableRooms(rooms, number(x.sold), number(x.outOfOrder)));
        },
        tightCell, cell, tightEnd);
    row(
        head(QStringLiteral("OOO       ")), [](const WeekDay& x) { return x.outOfOrder; }, tightCell,
        tightCell, tightEnd);
    row(
        head(QStringLiteral("Kings     ")),
        [&](const WeekDay& x) {
            // Kings are the rooms left after sold, out of order and doubles; e.g. 120 rooms, 90
            // sold, 2 OOO and 10 doubles give 18.
            return QString::number(rooms - number(x.sold) - number(x.outOfOrder) - number(x.doubles));
        },
        tightCell, tightCell, tightEnd);
    row(
        head(QStringLiteral("Dbls      ")), [](const WeekDay& x) { return x.doubles; }, tightCell, tightCell,
        tightEnd);
    row(
        head(QStringLiteral("Arr.      ")), [](const WeekDay& x) { return x.arrivals; }, tightCell, tightCell,
        tightEnd);
    row(
        head(QStringLiteral("NGTD      ")), [](const WeekDay& x) { return x.ngtd; }, tightCell, tightCell,
        tightEnd);
    row(
        head(QStringLiteral("Awards    ")), [](const WeekDay& x) { return x.awards; }, tightCell, tightCell,
        tightEnd);
    row(
        head(QStringLiteral("Rate      ")), [](const WeekDay& x) { return x.rate; }, tightCell, tightCell,
        QStringLiteral("</td></tr></Table>"));

    // The walk rate follows only when day 1 has a room left; 100 rooms, 98 sold and 2 OOO leave 0,
    // so there is no line.
    if (availableRooms(rooms, number(d[0].sold), number(d[0].outOfOrder)) > 0)
        s += WalkRateHead + d[0].walkRate + QStringLiteral("</td></tr>");
    return s;
}

QString singleDayMailBody(const DayUpdate& x) {
    QString s;
    // The user ID comes before the login name here, the reverse of the seven-day body.
    s += QStringLiteral("<td> Submitted By: ") + x.userId + u'-' + x.loginName + QStringLiteral("</td>") +
         QStringLiteral("<br></br>");
    if (!x.message.isEmpty())
        s += QStringLiteral("<td> MESSAGE: ") + x.message + QStringLiteral("</td><br></br>");
    s += TableStart + x.propertyCode + QStringLiteral("</td>") + DayHead + mailDayText(x.date) +
         QStringLiteral("</font></td>");
    // A count that is no whole number counts as 0 for occupancy and rooms left.
    const qint64 sold = wholeNumber(x.sold).value_or(0);
    const qint64 ooo = wholeNumber(x.outOfOrder).value_or(0);
    s += head(QStringLiteral("Occ.%     ")) + occupancyText(sold, x.rooms) + QStringLiteral("</td> </tr>");
    s += head(QStringLiteral("Sold      ")) + x.sold + QStringLiteral("</td> </tr>");
    s += head(QStringLiteral("Avail.    ")) + QString::number(availableRooms(x.rooms, sold, ooo)) +
         QStringLiteral("</td></tr>");
    s += head(QStringLiteral("OOO       ")) + x.outOfOrder;
    s += head(QStringLiteral("Arr.      ")) + x.arrivals;
    s += head(QStringLiteral("NGTD      ")) + x.ngtd;
    s += head(QStringLiteral("OTAs      ")) + x.rate;
    // Compared with the exact text "N/A", so a walk rate saved in any other form still gets its
    // line.
    if (x.walkRate != u"N/A")
        s += WalkRateHead + x.walkRate + QStringLiteral("</td></tr>");
    return s;
}

}  // namespace tavolin::revenue
