/*
 * Table-driven checks of the revenue text helpers. They cover occupancy and rate formatting,
 * whole-number and count parsing with their limits, the key filters that refuse typed or pasted
 * text with a message, and the dashboard row colours. Each case prints its input on failure, so
 * the failing row can be found in the table.
 */
#include <gtest/gtest.h>

#include "revenue/RevenueFigures.h"

using namespace tavolin;
using namespace tavolin::revenue;

TEST(RevenueFigures, OccupancyIsRoundedToTwoDecimals) {
    // Occupancy is sold / rooms × 100, rounded to two decimals: 142/180 = 78.888… gives 78.89, and
    // 2/3 = 66.666… gives 66.67. Overbooking is kept (105/100 gives 105.00), and zero rooms gives
    // 0.00 with no division.
    const struct {
        qint64 sold, rooms;
        const char* text;
    } cases[] = {{142, 180, "78.89"},  {1, 800, "0.13"},     {0, 100, "0.00"},
                 {100, 100, "100.00"}, {105, 100, "105.00"}, {19, 200, "9.50"},
                 {1, 3, "33.33"},      {2, 3, "66.67"},      {5, 0, "0.00"}};
    for (const auto& c : cases) EXPECT_EQ(occupancyText(c.sold, c.rooms), c.text) << c.sold << "/" << c.rooms;
}

// A rate is padded to two decimals and rounded half up at the third (95.245 gives 95.25).
// Surrounding spaces are trimmed, and anything not a plain dotted number yields nothing, a comma
// included.
TEST(RevenueFigures, RatesAreWrittenWithTwoDecimals) {
    EXPECT_EQ(rateText("129"), "129.00");
    EXPECT_EQ(rateText("95.245"), "95.25");
    EXPECT_EQ(rateText("129."), "129.00");
    EXPECT_EQ(rateText(" 12.5 "), "12.50");
    for (const char* bad : {"", "N/A", "12,5", "-", "1.2.3", "abc"}) EXPECT_FALSE(rateText(bad)) << bad;
    // A whole number may start with a minus sign, but a lone sign, a fraction or a trailing letter
    // is refused.
    EXPECT_EQ(wholeNumber("-3"), -3);
    for (const char* bad : {"", "-", "1.5", "4a", "+"}) EXPECT_FALSE(wholeNumber(bad)) << bad;
}

// Figures and rates hold only what every sum and product made of them can hold.
TEST(RevenueFigures, FiguresAndRatesAreKeptInRange) {
    // Counts run from 0 to 999999 only. Negatives, values past 64 bits, decimals and blanks are
    // all refused.
    EXPECT_EQ(countOf("0"), 0);
    EXPECT_EQ(countOf("999999"), 999999);
    for (const char* bad : {"1000000", "-1", "9223372036854775808", "123456789012345678901", "1.0", " "})
        EXPECT_FALSE(countOf(bad)) << bad;
    // Rates stop at 9999999.99. 9999999.995 is refused rather than rounded up to the next whole
    // number, and negatives are refused as well.
    EXPECT_EQ(rateText("9999999.99"), "9999999.99");
    EXPECT_EQ(rateText("0"), "0.00");
    for (const char* bad :
         {"9999999.995", "10000000", "-0.01", "922337203685477.5807", "1234567890123456789"})
        EXPECT_FALSE(rateText(bad)) << bad;
}

// Text pasted into an edit meets its key filter as if typed, so no paste brings in what a key could not.
TEST(RevenueFigures, PastedTextIsHeldToTheKeyFilter) {
    // The refused text is the message the filter gives; an empty message means the text was
    // accepted.
    const struct {
        KeyFilter filter;
        const char* text;
        QString refused;  // empty: accepted
    } cases[] = {
        {KeyFilter::Integer, "120", {}},
        {KeyFilter::Integer, "-5", "Invalid Key Pressed."},
        {KeyFilter::Plain, "-5.", {}},
        {KeyFilter::Plain, "5 ", "Invalid Key Pressed."},
        {KeyFilter::Rate, "1.2.3", "This field only accepts onde decimal separator '.' [Duplicate Entry]."},
        {KeyFilter::Rate, "N/A", "This field only accepts numbers. 'N' [Invalid Character]."},
        {KeyFilter::WalkRate, "N/A", {}},
    };
    // value_or turns an accepted text into an empty string, so both outcomes compare against the
    // one column.
    for (const auto& c : cases)
        EXPECT_EQ(refusedText(c.filter, c.text).value_or(QString()), c.refused) << c.text;
    // The trailing comments give the text once the paste lands. That resulting text is what the
    // filter judges, so "129" passes and "12.50.1", with a second separator, is refused.
    EXPECT_EQ(refusedPaste(KeyFilter::Integer, "1299", 1, 2, 3, "x"), "Invalid Key Pressed.");
    EXPECT_FALSE(refusedPaste(KeyFilter::Rate, "12.50", 2, 3, 5, "9"));  // "129"
    EXPECT_TRUE(refusedPaste(KeyFilter::Rate, "12.50", 0, 0, 5, ".1"));  // "12.50.1"

    // The Rate validator accepts empty text, a number or the whole "N/A". It rejects the partial
    // "N/", an exponent, a sign and a newline.
    KeyFilterValidator rate(KeyFilter::Rate, true, nullptr);
    int at = 0;
    for (const char* ok : {"", "12.5", "N/A"}) {
        QString t = ok;
        EXPECT_EQ(rate.validate(t, at), QValidator::Acceptable) << ok;
    }
    for (const char* bad : {"N/", "1e5", "-1", "12\n"}) {
        QString t = bad;
        EXPECT_EQ(rate.validate(t, at), QValidator::Invalid) << bad;
    }
}

// Plain takes digits, '-' and '.', but refuses letters, Escape (27) and non-ASCII keys such as the
// euro sign. Numeric names the bad character, refuses a second '.', and lets Backspace (8)
// through.
TEST(RevenueFigures, KeyFiltersRefuseWithTheirMessages) {
    const QString invalid = "Invalid Key Pressed.";
    const QString notNumber = "This field only accepts numbers. ',' [Invalid Character].";
    const QString dot = "This field only accepts onde decimal separator '.' [Duplicate Entry].";
    const struct {
        KeyFilter filter;
        QChar key;
        const char* text;
        QString refused;  // empty: accepted
    } cases[] = {
        {KeyFilter::Plain, '7', "", {}},
        {KeyFilter::Plain, '-', "", {}},
        {KeyFilter::Plain, '.', "1.", {}},
        {KeyFilter::Plain, 'a', "", invalid},
        {KeyFilter::Plain, QChar(27), "", invalid},
        {KeyFilter::Plain, QChar(0x20AC), "", invalid},
        {KeyFilter::Numeric, ',', "12", notNumber},
        {KeyFilter::Numeric, '.', "12.5", dot},
        {KeyFilter::Numeric, QChar(8), "1", {}},
        {KeyFilter::Integer, '-', "", invalid},
        {KeyFilter::Integer, QChar(27), "", {}},
        {KeyFilter::Integer, '.', "", invalid},
        {KeyFilter::Rate, 'N', "", "This field only accepts numbers. 'N' [Invalid Character]."},
        {KeyFilter::Rate, '.', "1.", dot},
        {KeyFilter::WalkRate, 'N', "", {}},
        {KeyFilter::WalkRate, '/', "N", {}},
        {KeyFilter::WalkRate, 'A', "N/", {}},
        {KeyFilter::WalkRate, 'n', "", "This field only accepts numbers. 'n' [Invalid Character]."},
        {KeyFilter::WalkRate, '-', "", "This field only accepts numbers. '-' [Invalid Character]."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusedKey(c.filter, c.key, c.text).value_or(QString()), c.refused)
            << int(c.filter) << " " << int(c.key.unicode());
}

TEST(RevenueFigures, TheLaterColourRuleWins) {
    const struct {
        const char* occ;
        const char* available;
        QColor background;
        QColor text;
    } cases[] = {
        {"95.00", "5", QColor(255, 255, 183), Qt::black},  {"94.99", "5", {}, {}},
        {"100.00", "0", QColor(206, 255, 206), Qt::black}, {"105.00", "-2", QColor(255, 202, 202), Qt::black},
        {"0.00", "100", Qt::white, QColor(128, 128, 128)}, {"40.00", "60", {}, {}},
    };
    for (const auto& c : cases) {
        const DashboardColours got = dashboardRowColours(c.occ, c.available);
        EXPECT_EQ(got.background, c.background) << c.occ;
        EXPECT_EQ(got.text, c.text) << c.occ;
    }
    // 2015-07-04 is a Saturday, so the mail day reads as "Sat Jul/04".
    EXPECT_EQ(mailDayText(QDate(2015, 7, 4)), "Sat Jul/04");
}
