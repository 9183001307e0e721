/*
 * Renders a report template to HTML with mustache and takes its page set-up from meta tags in the
 * result. bandSection may pick one long dataset printed as a lone run of table rows. Its section
 * is swapped for BandMark, the rest is rendered, and the rows are rendered apart (by a compiled
 * RowTemplate, else by mustache with rowData) and spliced in at the mark. When that table follows
 * <body> and closes after the rows, the HTML is also cut into a RowBand for paging, which
 * wholeHtml can reassemble.
 */
#include "reports/ReportTemplate.h"

#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <optional>

#include "data/Texts.h"
#include "reports/HtmlText.h"
#include "reports/RowTemplate.h"
#include "reports/TemplateValues.h"

namespace tavolin {

using namespace htmlreport;

namespace {

// Only the text before the first <body is searched, or all of it when there is none, and the name
// attribute must come before content to match. Names are lowercased, contents unescaped, and both
// are trimmed; a repeated name keeps its last tag.
QMap<QString, QString> metaTags(const QString& html) {
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"([^\"]*)\"\\s+content\\s*=\\s*\"([^\"]*)\"[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> tags;
    const qsizetype bodyStart = html.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
    const QString head = bodyStart < 0 ? html : html.left(bodyStart);
    for (auto m = meta.globalMatch(head); m.hasNext();) {
        const auto match = m.next();
        tags.insert(match.captured(1).trimmed().toLower(), unescapeHtml(match.captured(2)).trimmed());
    }
    return tags;
}

// Defaults are Letter, portrait, 15 mm left and right, and 12 mm top and bottom. Margin words that
// are not numbers, or are negative, are dropped before counting, and only one or four values take
// effect: "10 20 30 40" gives top 10, right 20, bottom 30, left 40, while "10 20" keeps the
// defaults.
QPageLayout layoutOf(const QMap<QString, QString>& tags) {
    const QString size = tags.value(QStringLiteral("page-size")).toLower();
    QPageSize::PageSizeId id = QPageSize::Letter;
    if (size == QStringLiteral("a4")) id = QPageSize::A4;
    if (size == QStringLiteral("legal")) id = QPageSize::Legal;
    const auto orientation = tags.value(QStringLiteral("orientation")).toLower() == QStringLiteral("landscape")
                                 ? QPageLayout::Landscape
                                 : QPageLayout::Portrait;
    QMarginsF margins(15, 12, 15, 12);
    QList<double> m;
    for (const QString& part : tags.value(QStringLiteral("margins")).split(u' ', Qt::SkipEmptyParts))
        if (const auto n = parseNumber(part); n && *n >= 0) m << *n;
    if (m.size() == 1) margins = QMarginsF(m[0], m[0], m[0], m[0]);
    if (m.size() == 4) margins = QMarginsF(m[3], m[0], m[1], m[2]);
    return QPageLayout(QPageSize(id), orientation, margins, QPageLayout::Millimeter);
}

QString errorPage(const QString& name, const std::string& error) {
    return QStringLiteral("<html><body><p>The report template %1 could not be read: %2</p></body></html>")
        .arg(name.toHtmlEscaped(), QString::fromStdString(error).toHtmlEscaped());
}

// Lists this long are set a page at a time.
constexpr int BandRows = 100;
// An HTML comment, so mustache passes it through untouched, and its place in the output marks
// where the rows go.
const QString BandMark = QStringLiteral("<!--tavolin-rows-->");

// The section of a template that prints a long list's rows, where it can be set a page at a time.
struct BandSection {
    QString name;
    qsizetype start = 0;  // of {{#Name}}
    qsizetype end = 0;    // after {{/Name}}
    QString row;          // the template of one row
};

// Whether a row's template names nothing but the row's own values.
bool namesRowOnly(const QString& row, const DatasetRows& ds) {
    // Matches both {{...}} and {{{...}}}. Comments are skipped and a money. prefix or a =Text
    // suffix is stripped, so any other name, a dotted one included, keeps the section from being
    // banded.
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*([#^/&!]?)\\s*([^}]*?)\\s*\\}?\\}\\}"));
    for (auto m = tag.globalMatch(row); m.hasNext();) {
        const auto match = m.next();
        if (match.captured(1) == QStringLiteral("!")) continue;
        QString name = match.captured(2);
        if (name == QStringLiteral("_row") || name == QStringLiteral("_stripe") || name == QStringLiteral("_first") ||
            name == QStringLiteral("_last"))
            continue;
        if (name.startsWith(QStringLiteral("money.")))
            name = name.mid(6);
        else if (const qsizetype eq = name.indexOf(u'='); eq > 0)
            name = name.left(eq);
        if (!ds.columns.contains(name)) return false;
    }
    return true;
}

// Among datasets with at least BandRows rows, keeps the largest one whose section opens exactly
// once, closes after that, holds only <tr>...</tr> with no nested table, names only row values,
// and starts inside an open table. Only a strictly larger count replaces the best, so on a tie the
// first key wins. For example, Items with 250 rows comes before Notes with 120 in key order, and
// Notes is skipped.
std::optional<BandSection> bandSection(const ReportData& data) {
    std::optional<BandSection> best;
    qsizetype most = BandRows - 1;
    const QString& text = data.templateText;
    for (auto it = data.datasets.cbegin(); it != data.datasets.cend(); ++it) {
        if (it->rows.size() <= most) continue;
        const QString name = QRegularExpression::escape(it.key());
        const QRegularExpression open(QStringLiteral("\\{\\{\\s*#\\s*%1\\s*\\}\\}").arg(name));
        const QRegularExpression close(QStringLiteral("\\{\\{\\s*/\\s*%1\\s*\\}\\}").arg(name));
        const auto o = open.match(text);
        // Printed once, as table rows of a table begun before it.
        if (!o.hasMatch() || open.match(text, o.capturedEnd()).hasMatch()) continue;
        const auto c = close.match(text, o.capturedEnd());
        if (!c.hasMatch()) continue;
        const QString row = text.mid(o.capturedEnd(), c.capturedStart() - o.capturedEnd());
        const QString trimmed = row.trimmed();
        if (!trimmed.startsWith(QStringLiteral("<tr"), Qt::CaseInsensitive) ||
            !trimmed.endsWith(QStringLiteral("</tr>"), Qt::CaseInsensitive) ||
            trimmed.contains(QStringLiteral("<table"), Qt::CaseInsensitive) || !namesRowOnly(row, *it))
            continue;
        const QString before = text.left(o.capturedStart());
        // With no <table before the section, lastIndexOf gives -1 on both sides and the section is
        // skipped.
        if (before.lastIndexOf(QStringLiteral("<table"), -1, Qt::CaseInsensitive) <=
            before.lastIndexOf(QStringLiteral("</table"), -1, Qt::CaseInsensitive))
            continue;
        best = BandSection{it.key(), o.capturedStart(), c.capturedEnd(), row};
        most = it->rows.size();
    }
    return best;
}

// The caption a user knows the report by: the template's <title>, else its file's name.
QString reportCaption(const ReportData& data) {
    // A title of only markup or white space becomes empty and falls back to the file name.
    // Backslashes become slashes so QFileInfo splits such paths on every platform, and
    // completeBaseName drops only the last suffix: Sales.q.html gives Sales.q.
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString caption = QTextDocumentFragment::fromHtml(title.match(data.templateText).captured(1))
                                .toPlainText()
                                .simplified();
    if (!caption.isEmpty()) return caption;
    return QFileInfo(QString(data.templateName).replace(u'\\', u'/')).completeBaseName();
}

}  // namespace

// The title and a default layout are set first, so an empty template and the error pages still
// return them.
RenderedReport renderReport(const ReportData& data, ListHtml list) {
    RenderedReport out;
    out.title = reportCaption(data);
    out.layout = layoutOf({});
    if (data.templateText.trimmed().isEmpty()) return out;

    const std::optional<BandSection> section = bandSection(data);
    QString text = data.templateText;
    // Swapping the section out keeps the main render from walking the long dataset's rows.
    if (section) text.replace(section->start, section->end - section->start, BandMark);
    mustache::mustache tmpl(utf8(text));
    tmpl.set_custom_escape(escapeHtml);
    if (!tmpl.is_valid()) {
        out.html = errorPage(data.templateName, tmpl.error_message());
        return out;
    }
    const std::string html = tmpl.render(contextOf(data, section ? section->name : QString()));
    // Rendering can leave the template invalid too, so it is checked again before the output is
    // used.
    if (!tmpl.is_valid()) {
        out.html = errorPage(data.templateName, tmpl.error_message());
        return out;
    }
    out.html = QString::fromStdString(html);
    if (section) {
        // The mark can vanish, for example inside a section that rendered nothing; then no rows
        // are inserted and no band is made.
        if (const qsizetype at = out.html.indexOf(BandMark); at >= 0) {
            const DatasetRows& ds = *data.datasets.constFind(section->name);
            auto band = std::make_shared<RowBand>();
            const QString before = out.html.left(at);
            band->rest = out.html.mid(at + BandMark.size());
            const qsizetype table = before.lastIndexOf(QStringLiteral("<table"), -1, Qt::CaseInsensitive);
            const qsizetype body = before.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
            const qsizetype bodyEnd = body < 0 ? -1 : before.indexOf(u'>', body);
            // Paging needs the <body> tag to close before the list's table and a </table to follow
            // the rows.
            const bool paged = bodyEnd >= 0 && bodyEnd < table && band->rest.contains(QStringLiteral("</table"), Qt::CaseInsensitive);
            if (std::optional<RowTemplate> fast = RowTemplate::compile(section->row, ds)) {
                auto source = std::make_shared<RowSource>(RowSource{ds, std::move(*fast)});
                // Rows are rendered here unless the report is paged and rendered OnDemand. In that
                // case rows stays empty and RowBand::row renders each row from source when it is
                // asked for.
                if (!paged || list == ListHtml::Whole) {
                    band->rows.reserve(ds.rows.size());
                    QString row;
                    for (int r = 0; r < ds.rows.size(); ++r) {
                        row.clear();
                        source->row.render(ds, r, row);
                        band->rows << row;
                    }
                }
                band->source = std::move(source);
            } else {
                mustache::mustache rowTmpl(utf8(section->row));
                rowTmpl.set_custom_escape(escapeHtml);
                // A parse or render error in the row turns the whole report into the error page.
                for (int r = 0; r < ds.rows.size(); ++r) band->rows << QString::fromStdString(rowTmpl.render(rowData(ds, r)));
                if (!rowTmpl.is_valid()) {
                    out.html = errorPage(data.templateName, rowTmpl.error_message());
                    return out;
                }
            }
            out.html = before + band->rows.join(QString()) + band->rest;
            if (paged) {
                // head ends with the '>' of <body>, first runs from there to the list's <table,
                // and tableOpen runs from that <table to the mark, heading rows included.
                band->head = before.left(bodyEnd + 1);
                band->first = before.mid(bodyEnd + 1, table - bodyEnd - 1);
                band->tableOpen = before.mid(table);
                out.band = std::move(band);
            }
        }
    }
    const auto tags = metaTags(out.html);
    out.layout = layoutOf(tags);
    out.footer = tags.value(QStringLiteral("footer"));
    out.pageNumbers = tags.value(QStringLiteral("page-numbers")).toLower() != QStringLiteral("off");
    return out;
}

// Rebuilds the page only when the rows were left to the source, as with OnDemand paging; otherwise
// html already holds every row.
QString wholeHtml(const RenderedReport& report) {
    const RowBand* band = report.band.get();
    if (!band || !band->rows.isEmpty() || !band->source) return report.html;
    QString html = band->head + band->first + band->tableOpen;
    for (int r = 0; r < band->size(); ++r) html += band->row(r);
    return html + band->rest;
}

}  // namespace tavolin
