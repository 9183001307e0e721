/*
 * Turns one day's stored revenue texts into the labels of the property detail window, and checks
 * the link and mail addresses the window may pass on. detailDay reads each column through exact,
 * which yields a decimal only for a numeric text. A non-numeric text therefore keeps its stored
 * form and the default tone. change and signTone colour differences, and orNotAvailable and
 * redBelowZero give the common label shapes. webAddress and plausibleMailAddress are separate
 * checks on single texts.
 */
#include "revenue/PropertyDetail.h"

#include <QRegularExpression>
#include <QUrl>

#include "data/Money.h"
#include "data/Texts.h"
#include "forms/FormText.h"

namespace tavolin::revenue {

namespace {

using tavolin::forms::s;

// Stored figures hold at most a few decimals; read exactly, so differences carry no binary tail.
std::optional<Money> exact(const QString& text) {
    // A blank or all-space text is no figure rather than zero, so an empty column gets no colour
    // and no change label.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Money::parse(t);
}

Tone signTone(const Money& value) {
    if (value > Money())
        return Tone::Blue;
    if (value < Money())
        return Tone::Red;
    return Tone::Normal;
}

// Only an exactly empty text becomes "N/A"; a text of spaces is shown as stored.
DetailLabel orNotAvailable(const QString& text) { return {text.isEmpty() ? s("N/A") : text}; }

// Red below zero (rooms left), compared only when the text is a number.
DetailLabel redBelowZero(const QString& text) {
    DetailLabel l{text};
    if (const auto v = exact(text); v && *v < Money())
        l.tone = Tone::Red;
    return l;
}

// The change since the day's first figure: hidden without a first figure, when either is no number,
// or when nothing changed.
DetailLabel change(const QString& now, const QString& first) {
    DetailLabel l;
    if (first.isEmpty()) {
        l.visible = false;
        return l;
    }
    const auto a = exact(now);
    const auto b = exact(first);
    // Subtracts only when both texts are numbers; e.g. 80 now against a first figure of 85.5 gives
    // a negative difference, shown red.
    const auto d = a && b ? a->minus(*b) : std::nullopt;
    if (!d || *d == Money()) {
        l.visible = false;
        return l;
    }
    l.text = d->shortest();
    l.tone = signTone(*d);
    return l;
}

}  // namespace

const QStringList& detailColumns() {
    static const QStringList columns{s("CTA"),      s("HouseOverbook"), s("Sold"),          s("Doubles"),
                                     s("Arrivals"), s("Comp"),          s("OOO"),           s("NGTD"),
                                     s("Awards"),   s("OTARate"),       s("Occupancy"),     s("Available"),
                                     s("Kings"),    s("TodayFirstOcc"), s("TodayFirstSold")};
    return columns;
}

DetailDay detailDay(const StoredDay& day) {
    const auto v = [&](const char* column) { return day.value(s(column)); };
    DetailDay d;

    d.occupancy = orNotAvailable(v("Occupancy"));
    if (const auto occ = exact(v("Occupancy"))) {
        const Money full = Money::fromWhole(100);
        // Compared as decimals, so "100.00" equals the whole 100 and is blue, while 101.5 is red.
        d.occupancy.tone = *occ > full ? Tone::Red : *occ == full ? Tone::Blue : Tone::Normal;
    }
    d.occupancyChange = change(v("Occupancy"), v("TodayFirstOcc"));

    d.sold = orNotAvailable(v("Sold"));
    d.soldChange = change(v("Sold"), v("TodayFirstSold"));

    const QString rate = v("OTARate");
    if (rate.isEmpty())
        d.rate = {s("N/A")};
    else if (const auto amount = exact(rate))
        d.rate = {amount->twoDecimals()};
    else
        d.rate = {rate};

    d.available = redBelowZero(v("Available"));
    d.kings = redBelowZero(v("Kings"));
    d.doubles = redBelowZero(v("Doubles"));
    d.comp = {v("Comp")};
    d.awards = {v("Awards")};
    d.outOfOrder = orNotAvailable(v("OOO"));
    d.ngtd = {v("NGTD")};
    if (const auto n = exact(v("NGTD")); n && *n > Money())
        d.ngtd.tone = Tone::Red;
    d.arrivals = {v("Arrivals")};
    // The overbook label is hidden rather than shown empty when the column has no text.
    d.overbook = {v("HouseOverbook"), Tone::Normal, !v("HouseOverbook").isEmpty()};
    // Only the exact text "True" marks closed to arrival; any other value, including other casing,
    // leaves the label empty.
    d.cta = {v("CTA") == u"True" ? s("CTA") : QString()};
    return d;
}

std::optional<QString> webAddress(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return url.isValid() && !url.host().isEmpty() ? std::optional<QString>(text) : std::nullopt;
    // A host name (with a dot), an optional port and path: "www.hotel.test/rooms".
    static const QRegularExpression bareHost(
        s(R"(^[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+(:[0-9]{1,5})?([/?#][^\s\\]*)?$)"));
    // Tried after the scheme check because QUrl may read "hotel.test:8080" as having a scheme; the
    // pattern needs a dot and allows no spaces or backslashes, so "localhost" and "C:\rooms" are
    // refused.
    if (bareHost.match(text).hasMatch())
        return s("http://") + text;
    return std::nullopt;
}

bool plausibleMailAddress(const QString& address) {
    if (address.count(u'@') != 1)
        return false;
    const qsizetype at = address.indexOf(u'@');
    // An "@" at either end leaves one side empty, e.g. "@hotel.test" or "front@".
    if (at == 0 || at == address.size() - 1)
        return false;
    for (const QChar c : address)
        if (c.isSpace() || c == u',' || c == u';' || c == u'<' || c == u'>' || c.category() == QChar::Other_Control)
            return false;
    return true;
}

}  // namespace tavolin::revenue
