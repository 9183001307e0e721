#pragma once
// What the benchmarks that load rows of their own share: statements run for their effect and many rows
// written in multi-row INSERTs inside one transaction (only the loading does this).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "data/Catalogue.h"
#include "data/Connection.h"
#include "data/Dialect.h"

namespace tavolin::bench {

inline void run(Connection& c, const QString& sql, const QVariantList& binds = {}) {
    c.run({sql, binds}).finish();
}

// `batch` rows a statement, all in one transaction.
inline void insertRows(Connection& c, const QString& table, const QList<QVariantMap>& rows, int batch = 100) {
    const TableDef& def = *Catalogue::instance().table(Database::Property, table);
    const Dialect& d = c.dialect();
    const QStringList cols = rows.first().keys();
    QStringList quotedCols;
    for (const QString& col : cols) quotedCols << d.quote(col);
    const QString one =
        QLatin1Char('(') + QStringList(cols.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
    c.execute(c.engine() == Engine::SQLite ? QStringLiteral("BEGIN") : QStringLiteral("START TRANSACTION"));
    QVariantList values;
    int n = 0;
    auto flush = [&] {
        if (n == 0)
            return;
        run(c,
            QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(d.quote(def.name), quotedCols.join(u',')) +
                QStringList(n, one).join(u','),
            values);
        values.clear();
        n = 0;
    };
    for (const QVariantMap& row : rows) {
        for (const QString& col : cols) values << d.toStored(def.column(col)->type, row.value(col));
        if (++n == batch)
            flush();
    }
    flush();
    c.execute(QStringLiteral("COMMIT"));
}

}  // namespace tavolin::bench
