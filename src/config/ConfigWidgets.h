#pragma once

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "forms/FormText.h"

namespace tavolin {

class Connection;
class DbGrid;
class Filter;
class TableObject;
struct GridColumn;

// Small pieces every tab of the system configuration builds with.
namespace configui {

using tavolin::forms::s;

enum class LetterCase { AsTyped, Upper, Lower };

// A line edit named `name` that turns what is typed or pasted into the given case.
QLineEdit* edit(const char* name, LetterCase letterCase = LetterCase::AsTyped);
// A push button (it takes the focus, so the field being typed in is left first).
QPushButton* button(const char* name, const char* text);
// Whether a list has a row chosen.
bool hasRow(const TableObject* table);
// Shows a refusal and puts the focus on the field it is about.
void refuse(const QString& text, QWidget* focus);
// Reads a table's rows again and moves to the row with this ID; false when it is gone.
bool findRow(TableObject* table, const QString& id);
// Captions beside their fields, one row each (an empty caption leaves the field alone on its row).
QGridLayout* fieldGrid(const QList<std::pair<const char*, QWidget*>>& fields);
// Buttons side by side from the left.
QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons);
// A list named `name`.
DbGrid* grid(const char* name);
// Opens a table for a list of every row in ID order, reading nothing yet.
TableObject* selectList(TableObject* t);
// Shows the rows selectList chose in the list, the first one chosen.
void showList(DbGrid* list, TableObject* t, const QList<GridColumn>& columns);
// Reads the selections of these table objects that are due together (TableObject::readTogether),
// however many they are; a table named twice is read once.
void readTogether(const QList<TableObject*>& tables);
// Whether the table holds a row the filter selects (one statement, one row read at most).
bool rowExists(Connection* connection, const QString& table, const Filter& where);

}  // namespace configui
}  // namespace tavolin
