#include "config/ConfigWidgets.h"

#include "data/TableObject.h"
#include "platform/Services.h"

namespace tavolin::configui {

QLineEdit* edit(const char* name, LetterCase letterCase) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromUtf8(name));
    if (letterCase != LetterCase::AsTyped) {
        QObject::connect(e, &QLineEdit::textChanged, e, [e, letterCase](const QString& text) {
            const QString cased = letterCase == LetterCase::Upper ? text.toUpper() : text.toLower();
            if (cased == text)
                return;
            const int at = e->cursorPosition();
            e->setText(cased);
            e->setCursorPosition(at);
        });
    }
    return e;
}

QPushButton* button(const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
}

bool hasRow(const TableObject* table) {
    return table && table->active() && !table->isEmpty() && table->recNo() >= 0;
}

void refuse(const QString& text, QWidget* focus) {
    services().dialogs->message(text);
    if (focus)
        focus->setFocus();
}

bool findRow(TableObject* table, const QString& id) {
    table->open();
    table->refresh();
    return !id.isEmpty() && table->locate(QStringLiteral("ID"), id);
}

}  // namespace tavolin::configui
