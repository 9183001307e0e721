/*
 * Builders and table helpers shared by the configuration tabs. The widget builders create
 * unparented widgets with object names and leave ownership to the layout they are added to. The
 * table helpers open, reposition or query TableObjects. readTogether drops duplicates and hands
 * the tables to TableObject::readTogether in fixed-size batches. rowExists answers an existence
 * question with a throwaway query that reads at most one row.
 */
#include "config/ConfigWidgets.h"

#include <QLabel>
#include <array>
#include <utility>

#include "data/TableObject.h"
#include "forms/DbGrid.h"
#include "platform/Services.h"

namespace tavolin::configui {

QLineEdit* edit(const char* name, LetterCase letterCase) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromUtf8(name));
    if (letterCase != LetterCase::AsTyped) {
        // textChanged also fires for setText from code, so loaded values are recased too. The
        // setText below fires it once more, and that second call finds the text already cased and
        // returns.
        QObject::connect(e, &QLineEdit::textChanged, e, [e, letterCase](const QString& text) {
            const QString cased = letterCase == LetterCase::Upper ? text.toUpper() : text.toLower();
            if (cased == text)
                return;
            // setText moves the cursor to the end; restoring it keeps the user's place.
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
    // Without auto-default, pressing Enter in a field does not press this button.
    b->setAutoDefault(false);
    return b;
}

bool hasRow(const TableObject* table) {
    // A recNo below zero means no current row, even in an open, non-empty table.
    return table && table->active() && !table->isEmpty() && table->recNo() >= 0;
}

void refuse(const QString& text, QWidget* focus) {
    services().dialogs->message(text);
    if (focus)
        focus->setFocus();
}

bool findRow(TableObject* table, const QString& id) {
    table->open();
    // The refresh rereads the rows, so rows added or deleted elsewhere are seen. An empty id still
    // refreshes but then returns false without a search.
    table->refresh();
    return !id.isEmpty() && table->locate(QStringLiteral("ID"), id);
}

QGridLayout* fieldGrid(const QList<std::pair<const char*, QWidget*>>& fields) {
    auto* form = new QGridLayout;
    int row = 0;
    for (const auto& [caption, field] : fields) {
        // An empty caption string adds no label and leaves column 0 of that row empty.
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

TableObject* selectList(TableObject* t) {
    t->open();
    t->setFiltered(false);
    t->setOrder({Order::asc(QStringLiteral("ID"))});
    return t;
}

void showList(DbGrid* list, TableObject* t, const QList<GridColumn>& columns) {
    t->open();
    // Columns are bound only the first time; later calls just move to the first row and let the
    // grid follow.
    if (!list->tableModel())
        list->setTable(t, columns);
    t->first();
    list->followCursor();
}

namespace {
// TableObject::readTogether takes a braced list: a batch of this many, the places left over null
// (which it skips).
constexpr size_t Batch = 32;
template <size_t... I>
void readBatch(const std::array<TableObject*, Batch>& tables, std::index_sequence<I...>) {
    // The pack expands to all 32 elements in one braced list; places past the real tables stay
    // null.
    TableObject::readTogether({tables[I]...});
}
}  // namespace

void readTogether(const QList<TableObject*>& tables) {
    // Keeps the order of first occurrence and drops null pointers and repeats.
    QList<TableObject*> once;
    for (TableObject* t : tables)
        if (t && !once.contains(t))
            once << t;
    // Example: 70 distinct tables are read as batches 0–31 and 32–63, then 64–69 followed by 26
    // null places.
    for (qsizetype from = 0; from < once.size(); from += qsizetype(Batch)) {
        std::array<TableObject*, Batch> batch{};
        for (size_t i = 0; i < Batch && from + qsizetype(i) < once.size(); ++i) batch[i] = once[from + qsizetype(i)];
        readBatch(batch, std::make_index_sequence<Batch>{});
    }
}

bool rowExists(Connection* connection, const QString& table, const Filter& where) {
    // The probe is local and is destroyed on return, leaving the data module's tables untouched.
    TableObject probe(QStringLiteral("QProbe"), connection);
    Select select{table, where, {}};
    // Limiting the query to one row and only the ID column keeps the check to a single small read.
    select.limit = 1;
    select.columns = QStringList{QStringLiteral("ID")};
    probe.setQuery(select);
    probe.open();
    return !probe.isEmpty();
}

}  // namespace tavolin::configui
