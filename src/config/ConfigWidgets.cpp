#include "config/ConfigWidgets.h"

#include <QLabel>

#include "data/TableObject.h"
#include "forms/DbGrid.h"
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

QGridLayout* fieldGrid(const QList<std::pair<const char*, QWidget*>>& fields) {
    auto* form = new QGridLayout;
    int row = 0;
    for (const auto& [caption, field] : fields) {
        if (*caption)
            form->addWidget(new QLabel(s(caption)), row, 0);
        form->addWidget(field, row, 1);
        ++row;
    }
    return form;
}

QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons) {
    auto* line = new QHBoxLayout;
    for (QPushButton* b : buttons) line->addWidget(b);
    line->addStretch();
    return line;
}

DbGrid* grid(const char* name) {
    auto* g = new DbGrid;
    g->setObjectName(QString::fromUtf8(name));
    return g;
}

void showList(DbGrid* list, TableObject* t, const QList<GridColumn>& columns) {
    t->open();
    t->setFiltered(false);
    t->setOrder({Order::asc(QStringLiteral("ID"))});
    if (!list->tableModel())
        list->setTable(t, columns);
    t->first();
    list->followCursor();
}

bool rowExists(Connection* connection, const QString& table, const Filter& where) {
    TableObject probe(QStringLiteral("QProbe"), connection);
    Select select{table, where, {}};
    select.limit = 1;
    select.columns = QStringList{QStringLiteral("ID")};
    probe.setQuery(select);
    probe.open();
    return !probe.isEmpty();
}

}  // namespace tavolin::configui
