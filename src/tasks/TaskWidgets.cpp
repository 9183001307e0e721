/*
 * Provides the task forms' list widgets: a radio group that can show no choice, a row painter that
 * keeps priority colours on selection, and a modal pick list. The pick list shows rows of texts
 * through a read-only model instead of item objects. Each pick function reads its rows from a data
 * module table into lists of strings and shows them in PickDialog. It then maps the chosen row
 * index back to those same lists, which works because the view shows the rows unsorted and in the
 * order given. The shared tables are closed and left unfiltered after reading.
 */
#include "tasks/TaskWidgets.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QCollator>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <algorithm>

#include "data/DataModule.h"
#include "data/DatasetRows.h"
#include "forms/FormText.h"
#include "forms/GridExport.h"

namespace tavolin {

// Each button's id is its position in items, so checkedId maps straight to an item index.
RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent, bool horizontal)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
    // The horizontal layout takes a stretch at the end so the buttons stay packed to the left.
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_ << b;
    }
    if (horizontal)
        layout->addStretch();
    // idClicked fires only on clicks, so setItemIndex never emits clicked.
    connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const {
    // checkedId gives -1 when no button is checked.
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    // Any index out of range, -1 included, clears every button.
    if (index >= 0 && index < buttons_.size()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group never lets its last button go; lift that for a moment.
    group_->setExclusive(false);
    for (QRadioButton* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
}

QString RadioGroup::itemText() const {
    const int i = itemIndex();
    // Empty text when nothing is selected.
    return i < 0 ? QString() : buttons_[i]->text();
}

// Works only on selected cells that have a background colour; other cells keep the style's normal
// drawing.
void TaskRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant background = index.data(Qt::BackgroundRole);
    if (!(option->state & QStyle::State_Selected) || !background.isValid())
        return;
    // Clearing the selected state keeps the style from painting its highlight over the row colour.
    // The selection is shown by the bold text and darker shade instead.
    option->state &= ~QStyle::State_Selected;
    option->font.setBold(true);
    // darker(112) divides the colour's value by 1.12, so the high-priority (255,183,183) has its
    // value of 255 lowered to about 228.
    option->backgroundBrush = background.value<QColor>().darker(112);
    option->palette.setColor(QPalette::Text, Qt::black);
}

namespace {

// The texts of a pick list's rows, read-only.
class PickModel final : public QAbstractTableModel {
public:
    // Holds a copy of the headings and rows; they never change after construction.
    PickModel(QStringList headings, QList<QStringList> rows, QObject* parent)
        : QAbstractTableModel(parent), headings_(std::move(headings)), rows_(std::move(rows)) {}
    // A flat table: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(headings_.size());
    }
    // Edit role answers too, so edit-role lookups get the same text.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        // Vertical headers number the rows from 1.
        return orientation == Qt::Horizontal ? QVariant(headings_.value(section)) : QVariant(section + 1);
    }
    // Out-of-range rows or columns give an empty string rather than failing.
    QString text(int row, int column) const { return rows_.value(row).value(column); }

private:
    QStringList headings_;
    QList<QStringList> rows_;
};

}  // namespace

// The model is a child of the view and is deleted with it.
PickList::PickList(const QStringList& headings, const QList<QStringList>& rows, QWidget* parent) : QTableView(parent) {
    setModel(new PickModel(headings, rows, this));
}

int PickList::rowCount() const {
    // Counts every row of the model, not only the visible ones.
    return model()->rowCount();
}

int PickList::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

PickCell PickList::item(int row, int column) const {
    // Relies on the model being the PickModel set in the constructor.
    return PickCell(row, static_cast<const PickModel*>(model())->text(row, column));
}

QList<PickCell> PickList::findItems(const QString& text, Qt::MatchFlags flags) const {
    const auto* m = static_cast<const PickModel*>(model());
    // Exact as an item list's: the texts equal.
    const bool exact = (flags & Qt::MatchTypeMask) == Qt::MatchExactly;
    // For a containing match such as findItems("an", Qt::MatchContains), "Ann" and "Dan" both
    // match unless MatchCaseSensitive is set.
    const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<PickCell> found;
    // Every cell is checked, so one row can appear once for each matching column.
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString cell = m->text(r, c);
            if (exact ? cell == text : cell.contains(text, cs))
                found << PickCell(r, cell);
        }
    return found;
}

PickDialog::PickDialog(const QString& title, const QStringList& headings, const QList<QStringList>& rows,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("f_Pick"));
    setWindowTitle(title);
    LVItems = new PickList(headings, rows, this);
    LVItems->setObjectName(QStringLiteral("LVItems"));
    ListExport::of(LVItems);
    LVItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVItems->setSelectionMode(QAbstractItemView::SingleSelection);
    LVItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LVItems->verticalHeader()->setVisible(false);
    LVItems->horizontalHeader()->setStretchLastSection(true);
    // Widths from the rows a look takes in, not from every one of a company's thousands of users.
    LVItems->horizontalHeader()->setResizeContentsPrecision(200);
    LVItems->resizeColumnsToContents();
    // The first row is selected at once, so Select and Enter work without a click.
    if (!rows.isEmpty())
        LVItems->selectRow(0);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* select = buttons->addButton(QStringLiteral("Select"), QDialogButtonBox::AcceptRole);
    select->setObjectName(QStringLiteral("BtnSelect"));
    // With no rows, Select stays disabled and only Cancel can close the list.
    select->setEnabled(!rows.isEmpty());
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    // chosen_ is set only here, so Cancel, Escape or closing the window all leave it empty.
    auto accept = [this] {
        const int row = LVItems->currentRow();
        if (row < 0)
            return;
        chosen_ = row;
        QDialog::accept();
    };
    connect(select, &QPushButton::clicked, this, accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click chooses the row as Select does.
    connect(LVItems, &QTableView::doubleClicked, this, accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LVItems);
    layout->addWidget(buttons);
    resize(440, 360);
}

std::optional<int> PickDialog::pick(const QString& title, const QStringList& headings,
                                    const QList<QStringList>& rows, QWidget* parent) {
    // The dialog lives on the stack for the length of the modal loop only.
    PickDialog dialog(title, headings, rows, parent);
    dialog.exec();
    return dialog.chosen();
}

namespace {
using tavolin::forms::s;
}  // namespace

QToolButton* pickerButton(QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    // The button shows a single ellipsis character.
    b->setObjectName(s(name));
    b->setText(s("\u2026"));
    b->setToolTip(s("Select from the list"));
    return b;
}

std::optional<QString> pickDepartment(QWidget* parent) {
    TableObject* d = DM->TDepartments;
    d->open();
    // The shared table is read unfiltered, in its own order, and the chosen index maps back to
    // rows in that same order.
    d->setFiltered(false);
    QList<QStringList> rows;
    for (d->first(); !d->eof(); d->next()) rows << QStringList{d->text(s("DepartmentName"))};
    d->close();
    const auto row = PickDialog::pick(s("Department"), {s("Department")}, rows, parent);
    if (!row)
        return std::nullopt;
    // Returns the department name, the list's only column.
    return rows[*row][0];
}

std::optional<QString> pickType(const QString& department, QWidget* parent) {
    // A department's types are those of its complaint category: the same name, kept in capitals there.
    TableObject* d = DM->TComplaint_Description;
    d->open();
    // Matched without regard to case, since the categories are kept in capitals.
    d->filterBy(Filter::eqNoCase(s("ComplaintType"), department));
    // An empty department, or one with no category, shows every type instead of an empty list.
    if (department.isEmpty() || d->isEmpty())
        d->setFiltered(false);
    QList<QStringList> rows;
    for (d->first(); !d->eof(); d->next())
        rows << QStringList{d->text(s("ComplaintDescription")), d->text(s("ComplaintType"))};
    d->close();
    // The filter is lifted again, so the next user of the shared table sees it whole.
    d->setFiltered(false);
    const auto row = PickDialog::pick(s("Type"), {s("Type"), s("Category")}, rows, parent);
    if (!row)
        return std::nullopt;
    // Returns the type text from the first column; the category column is for display only.
    return rows[*row][0];
}

std::optional<PickedUser> pickUser(QWidget* parent) {
    // A company's active users run to tens of thousands: only the columns the list shows are read,
    // straight as texts, and the names are sorted by their collation keys, each worked out once.
    Select select;
    select.table = s("TUser_Info");
    select.where = Filter::eq(s("UserStatus"), s("True"));
    select.columns = {s("ID"),           s("UserIDName"),     s("UserName"), s("UserLastName"),
                      s("UserDepartment"), s("UserHotelEmail"), s("UserEmail")};
    const DatasetRows read =
        DM->TavolinConnection->readTexts(select, *Catalogue::instance().table(Database::Central, select.table));
    // Column positions are looked up once and then used to index every row.
    const qsizetype id = read.columnIndex(s("ID")), login = read.columnIndex(s("UserIDName")),
                    first = read.columnIndex(s("UserName")), last = read.columnIndex(s("UserLastName")),
                    department = read.columnIndex(s("UserDepartment")),
                    hotelEmail = read.columnIndex(s("UserHotelEmail")), ownEmail = read.columnIndex(s("UserEmail"));
    struct Person {
        PickedUser user;
        QString login, department;
    };
    QList<Person> people;
    people.reserve(read.rows.size());
    for (const QStringList& row : read.rows) {
        // The hotel address wins; the personal one is used only when the hotel field is empty.
        const QString& email = row[hotelEmail].isEmpty() ? row[ownEmail] : row[hotelEmail];
        // Trimmed so a missing first or last name leaves no stray space.
        const QString name = (row[first] + u' ' + row[last]).trimmed();
        people << Person{{row[id], name, email}, row[login], row[department]};
    }
    const QCollator collator;
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(size_t(people.size()));
    for (int i = 0; i < people.size(); ++i) keys.emplace_back(collator.sortKey(people[i].user.name), i);
    // A stable sort keeps users with equal names in the order they were read.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<Person> sorted;
    sorted.reserve(people.size());
    // Moves each person into its sorted place rather than copying it.
    for (const auto& k : keys) sorted << std::move(people[k.second]);
    people = std::move(sorted);
    QList<QStringList> rows;
    for (const Person& p : people) rows << QStringList{p.user.name, p.login, p.department, p.user.id};
    const auto row =
        PickDialog::pick(s("Assigned To"), {s("Name"), s("User ID"), s("Department"), s("ID")}, rows, parent);
    if (!row)
        return std::nullopt;
    // The list rows were built from people in this same order, so the chosen index points at the
    // right user.
    return people[*row].user;
}

}  // namespace tavolin
