#include "reports/TemplateValues.h"

#include <QRegularExpression>
#include <optional>

#include "data/Money.h"
#include "data/TableObject.h"
#include "data/Texts.h"
#include "reports/HtmlText.h"
#include "reports/ReportTemplate.h"

namespace tavolin {

namespace {

DatasetRows readRows(const TableObject* table, const QSet<QString>* only) {
    DatasetRows out;
    if (!table || !table->table()) return out;
    const TableDef& def = *table->table();
    std::vector<int> read;
    for (const ColumnDef& c : def.columns) {
        if (!only || only->contains(c.name)) read.push_back(int(out.columns.size()));
        out.columns << c.name;
    }
    if (!table->active()) return out;
    const int n = table->recordCount();
    out.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QStringList row(out.columns.size());
        for (const int c : read) row[c] = datasetText(table->valueAt(r, c), def.columns[size_t(c)].type);
        out.rows << row;
    }
    out.current = n == 0 ? -1 : qBound(0, table->recNo(), n - 1);
    return out;
}

}  // namespace

DatasetRows readDataset(const TableObject* table) { return readRows(table, nullptr); }

DatasetRows readDataset(const TableObject* table, const QSet<QString>& columns) { return readRows(table, &columns); }

QSet<QString> namesUsed(const QString& templateText) {
    QSet<QString> names;
    for (const QString& name : htmlreport::tagNames(templateText))
        for (const QString& part : name.split(u'.')) names.insert(part.section(u'=', 0, 0).trimmed());
    return names;
}

namespace htmlreport {

std::string utf8(const QString& s) { return s.toStdString(); }

QStringList tagNames(const QString& templateText) {
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*[#^/&]?\\s*([^}]*?)\\s*\\}?\\}\\}"));
    QStringList names;
    for (auto m = tag.globalMatch(templateText); m.hasNext();) names << m.next().captured(1);
    return names;
}

namespace {

// An empty text is false, so that a section over a column prints only when it has a value.
mustache::data textData(const QString& s) { return s.isEmpty() ? mustache::data(false) : mustache::data(utf8(s)); }

// The sum of a column when every value in it is a number; empty otherwise.
QString columnTotal(const DatasetRows& ds, int c) {
    Money exact;
    double approximate = 0;
    bool isExact = true;
    bool decimals = false;
    int numbers = 0;
    for (qsizetype r = 0; r < ds.rows.size(); ++r) {
        const QString& value = ds.rows[r][c];
        const QString t = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace()) ? value.trimmed() : value;
        if (t.isEmpty()) continue;
        // An amount as printed is surely a number; while the sum is exact, no other reading of it is needed.
        std::optional<double> n;
        if (!isExact || !printedAsMoney(t)) {
            n = parseNumber(t);
            if (!n) return {};
        }
        ++numbers;
        decimals = decimals || t.contains(u'.');
        if (!isExact) {
            approximate += *n;
            continue;
        }
        // A sum past the exact range (a column of long numbers, such as certificate numbers) is
        // given approximately rather than stopping the report: the values so far are added again.
        const std::optional<Money> m = Money::parse(t);
        const std::optional<Money> sum = m ? exact.plus(*m) : std::nullopt;
        if (sum) {
            exact = *sum;
            continue;
        }
        isExact = false;
        for (qsizetype k = 0; k <= r; ++k)
            if (const std::optional<double> v = parseNumber(ds.rows[k][c])) approximate += *v;
    }
    if (numbers == 0) return {};
    if (!decimals) return isExact ? exact.shortest() : shortestForm(approximate);
    return isExact ? exact.twoDecimals() : twoDecimals(approximate);
}

// The "Dataset.Column" sums a template's tags name ({{total.Name.Column}}, {{moneyTotal.Name.Column}});
// every sum when a tag opens the sums as a whole or a dataset's sums ({{#total}}, {{#total.Name}}).
QSet<QString> sumsUsed(const QString& templateText, bool& every) {
    QSet<QString> sums;
    every = false;
    for (const QString& name : tagNames(templateText)) {
        const QStringList parts = name.split(u'.');
        if (parts[0].trimmed() != QLatin1String("total") && parts[0].trimmed() != QLatin1String("moneyTotal")) continue;
        if (parts.size() < 3) every = true;
        else sums.insert(parts[1].trimmed() + u'.' + parts[2].trimmed());
    }
    return sums;
}

}  // namespace

mustache::data rowData(const DatasetRows& ds, int r) {
    mustache::data row(mustache::data::type::object);
    mustache::data money(mustache::data::type::object);
    const QStringList& values = ds.rows[r];
    for (int c = 0; c < ds.columns.size(); ++c) {
        const QString& v = values[c];
        row.set(utf8(ds.columns[c]), textData(v));
        money.set(utf8(ds.columns[c]), textData(moneyText(v)));
        // {{#Status=Redeemed}}: templates cannot compare, so short values also come as flags.
        if (!v.isEmpty() && v.size() <= 40) row.set(utf8(ds.columns[c] + u'=' + v), true);
    }
    row.set("money", money);
    row.set("_row", utf8(QString::number(r + 1)));
    row.set("_stripe", r % 2 ? "even" : "odd");
    row.set("_first", r == 0);
    row.set("_last", r == ds.rows.size() - 1);
    return row;
}

mustache::data contextOf(const ReportData& data, const QString& setApart) {
    mustache::data root(mustache::data::type::object);
    mustache::data current(mustache::data::type::object);
    mustache::data count(mustache::data::type::object);
    mustache::data total(mustache::data::type::object);
    mustache::data moneyTotal(mustache::data::type::object);
    // Only the sums the template prints: a long list's other columns need not be read through.
    bool everySum = false;
    const QSet<QString> summed = sumsUsed(data.templateText, everySum);
    for (auto it = data.datasets.cbegin(); it != data.datasets.cend(); ++it) {
        const DatasetRows& ds = it.value();
        const std::string name = utf8(it.key());
        if (it.key() == setApart) {
            root.set(name, !ds.rows.isEmpty());
        } else {
            mustache::data rows(mustache::data::type::list);
            for (int r = 0; r < ds.rows.size(); ++r) rows.push_back(rowData(ds, r));
            root.set(name, rows);
        }
        if (ds.current >= 0) current.set(name, rowData(ds, ds.current));
        count.set(name, utf8(QString::number(ds.rows.size())));
        mustache::data sums(mustache::data::type::object);
        mustache::data moneySums(mustache::data::type::object);
        for (int c = 0; c < ds.columns.size(); ++c) {
            if (!everySum && !summed.contains(it.key() + u'.' + ds.columns[c])) continue;
            const QString sum = columnTotal(ds, c);
            sums.set(utf8(ds.columns[c]), textData(sum));
            moneySums.set(utf8(ds.columns[c]), textData(moneyText(sum)));
        }
        total.set(name, sums);
        moneyTotal.set(name, moneySums);
    }
    root.set("current", current);
    root.set("count", count);
    root.set("total", total);
    root.set("moneyTotal", moneyTotal);
    mustache::data report(mustache::data::type::object);
    report.set("date", utf8(dateText(data.printed.date())));
    report.set("time", utf8(timeText(data.printed.time())));
    root.set("report", report);
    for (auto it = data.values.cbegin(); it != data.values.cend(); ++it) root.set(utf8(it.key()), textData(it.value()));
    return root;
}

}  // namespace htmlreport

}  // namespace tavolin
