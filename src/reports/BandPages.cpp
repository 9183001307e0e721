/*
 * Pieces shared by the paging strategies: finding the list's table and counting table rows in a
 * row's HTML. Pages of rows are painted by the strategy; the last page and what follows come from
 * one document.
 */
#include "reports/BandPages.h"

#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

#include "reports/PagePainting.h"
#include "reports/Typesetter.h"

namespace tavolin::htmlreport {

QTextTable* listTable(QTextDocument& doc) {
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(*it)) return t;
    return nullptr;
}

int tableRowsIn(const QString& html) {
    int rows = 0;
    for (qsizetype at = html.indexOf(QLatin1String("<tr"), 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(QLatin1String("<tr"), at + 3, Qt::CaseInsensitive)) {
        const qsizetype after = at + 3;
        // Example: "<tr><td>a</td></tr><TR class=x>" counts 2, but "<track>" counts none.
        if (after >= html.size() || html[after] == u'>' || html[after].isSpace()) ++rows;
    }
    return rows;
}

BandPages::~BandPages() = default;

int BandPages::pageCount() const {
    // While planning, pages held in unsettled_ are not counted.
    if (!last_) return std::max(0, int(pages_.size()) - unsettled_);
    return std::max(total_, int(pages_.size()) - 1 + last_->pageCount());
}

void BandPages::paintPage(QPainter& painter, int index, const PageFoot& foot) {
    if (!last_) {
        if (index >= pageCount()) return;
        paintRows(painter, index);
        foot.draw(painter, index + 1, 0);
        return;
    }
    const int before = int(pages_.size()) - 1;
    if (index < before) {
        paintRows(painter, index);
    } else {
        // Lets the strategy set earlier pages, which may push rows onto the last one, before it is
        // drawn.
        settleBefore(before);
        drawPage(painter, *last_, index - before, body_);
    }
    foot.draw(painter, index + 1, pageCount());
}

QString BandPages::page(int from, int to, bool first) const {
    QString html = band_.head;
    if (first) html += band_.first;
    html += band_.tableOpen;
    for (int r = from; r < to; ++r) html += rowAt(r);
    return html;
}

std::unique_ptr<QTextDocument> BandPages::lastDocument() const {
    const Span& p = pages_.back();
    return set_.paged(page(p.from, band_.size(), pages_.size() == 1) + band_.rest, body_);
}

}  // namespace tavolin::htmlreport
