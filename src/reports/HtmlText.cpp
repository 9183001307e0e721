/*
 * Escapes values for report HTML and formats amounts as two-decimal text. escapeHtml and
 * appendEscaped map the same five characters to entities and turn each line break (CRLF, lone CR
 * or LF) into one "<br/>". escapeHtml works on std::string, while appendEscaped appends to a
 * QString. unescapeHtml undoes those entities and shows breaks as spaces. moneyText calls
 * printedAsMoney first, so amounts already in its form skip parsing.
 */
#include "reports/HtmlText.h"

#include <QRegularExpression>

#include "data/Money.h"
#include "data/Texts.h"

namespace tavolin::htmlreport {

std::string escapeHtml(const std::string& in) {
    std::string out;
    // Leaves an eighth more room for entities; longer output just grows the string.
    out.reserve(in.size() + in.size() / 8);
    for (size_t i = 0; i < in.size(); ++i) {
        const char ch = in[i];
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '\r':
                // A CRLF pair gives a single break, not two.
                if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
                out += "<br/>";
                break;
            case '\n': out += "<br/>"; break;
            default: out += ch;
        }
    }
    return out;
}

QString unescapeHtml(QString s) {
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    // Breaks become spaces, so the shown text stays on one line.
    s.replace(lineBreak, QStringLiteral(" "));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // "&amp;" is replaced last: done first, "&amp;lt;" would end up as "<" instead of "&lt;".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

bool printedAsMoney(const QString& text) {
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    qsizetype i = n > 0 && p[0] == u'-' ? 1 : 0;
    // Whole digits before the point: for "-3.10", n is 5, i is 1, so digits is 1.
    const qsizetype digits = n - 3 - i;
    // Up to twelve whole digits, none leading but a lone zero, a point and two decimals.
    if (digits < 1 || digits > 12 || p[n - 3] != u'.' || (digits > 1 && p[i] == u'0')) return false;
    bool nonZero = false;
    for (; i < n; ++i) {
        // Skips the decimal point's position; every other character must be a digit.
        if (i == n - 3) continue;
        if (p[i] < u'0' || p[i] > u'9') return false;
        nonZero = nonZero || p[i] != u'0';
    }
    // "-0.00" prints without its sign.
    return nonZero || p[0] != u'-';
}

QString moneyText(const QString& text) {
    // Text already in the printed form is returned as it is, unparsed.
    if (printedAsMoney(text)) return text;
    const QString t = text.trimmed();
    // Blank or whitespace-only text gives an empty string.
    if (t.isEmpty()) return {};
    // Money::parse is tried before parseNumber; text neither accepts is returned untrimmed.
    if (const auto m = Money::parse(t)) return m->twoDecimals();
    if (const auto n = parseNumber(t)) return twoDecimals(*n);
    return text;
}

void appendEscaped(QString& out, const QString& in) {
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = in[i];
        switch (ch.unicode()) {
            case '&': out += QLatin1String("&amp;"); break;
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            case '\'': out += QLatin1String("&#39;"); break;
            case '\r':
                // Same CRLF rule as escapeHtml: the pair becomes one break.
                if (i + 1 < n && in[i + 1] == u'\n') ++i;
                out += QLatin1String("<br/>");
                break;
            case '\n': out += QLatin1String("<br/>"); break;
            default: out += ch;
        }
    }
}

}  // namespace tavolin::htmlreport
