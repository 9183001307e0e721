#pragma once

#include <QString>
#include <QStringList>
#include <kainjow/mustache.hpp>
#include <string>

#include "data/DatasetRows.h"

namespace tavolin {
struct ReportData;
}

// What a template sees: the datasets' rows, their counts and sums, the values set, when it is printed.
namespace tavolin::htmlreport {

namespace mustache = kainjow::mustache;

std::string utf8(const QString& s);
// The names a template's tags use, as written ("total.Rows.Value", "Status=Voided").
QStringList tagNames(const QString& templateText);
// A row as a template sees it inside its dataset's section (see renderReport).
mustache::data rowData(const DatasetRows& ds, int r);
// The list printed a page at a time (see RowBand) is left out of the context: a section over it elsewhere
// ({{^Name}}No rows{{/Name}}) only asks whether it has rows.
mustache::data contextOf(const ReportData& data, const QString& setApart = {});

}  // namespace tavolin::htmlreport
