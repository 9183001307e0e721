#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace tavolin {

class DbGrid;
class TableObject;

// Small pieces every tab of the system configuration builds with.
namespace configui {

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

}  // namespace configui
}  // namespace tavolin
