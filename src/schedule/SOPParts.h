#pragma once

#include <QDate>
#include <QString>

namespace tavolin {

class TableObject;

// The date the effective-date picker shows for a stored text: the date it holds, or `today` when it
// holds none (an old row typed by hand), so the picker never shows a made-up year.
QDate effectiveDateShown(const QString& stored, const QDate& today);

// Previews the SOP the table object selects (its rows are the report's "frxDSTSOP") with the property's
// name and address (`TSysConfig`), through the "SOP" template.
void printSOP(TableObject* sop);

}  // namespace tavolin
