#pragma once

#include <QtGlobal>

#include "data/Catalogue.h"

class QApplication;
class QWidget;

namespace tavolin {

// Every text field of the program (QLineEdit, QPlainTextEdit, QTextEdit) takes at most what a text
// column holds: a paste, a drop or a key that goes beyond is cut where it went in, and the user is
// told once. Installed on the application at start; each field is taken in when it is first shown.
void limitTextFields(QApplication* app);

// Limits one field to `bytes` of UTF-8 (a column's capacity); a field limited before keeps the
// smaller limit.
void limitText(QWidget* field, qsizetype bytes = TextColumnBytes);

}  // namespace tavolin
