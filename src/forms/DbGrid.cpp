#include "forms/DbGrid.h"

#include <algorithm>

#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSet>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Texts.h"
#include "forms/GridColumnTexts.h"

namespace tavolin {

namespace {
// Columns being fitted: a cell's colours play no part in its size, so none are worked out meanwhile
// (a column is measured down its rows, and each row's colours would be worked out once per column).
int fitting = 0;

// Rows a paged table's export reads at a time.
constexpr int ExportPage = 5000;

// The worked-out columns of each grid model that has any (few grids have them).
using ColumnTexts = QHash<int, std::function<QString(const GridRow&)>>;
QHash<const TableModel*, ColumnTexts>& workedOut() {
    static auto* const columns = new QHash<const TableModel*, ColumnTexts>;
    return *columns;
}

// Painting must go on when the database is away: the rows shown before stay, the error is told once.
bool readRows(const TableObject* table) {
    QString error;
    if (table->readSoftly(&error)) return true;
    if (!error.isEmpty()) reportReadError(error);
    return false;
}
}  // namespace

TableModel::TableModel(TableObject* table, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
    connect(table_, &TableObject::rowsChanged, this, [this] {
        colouredRow_ = -1;
        beginResetModel();
        endResetModel();
    });
    // A row edited in place: its cells are painted again, the other rows and the columns stay.
    connect(table_, &TableObject::rowChanged, this, [this](int row) {
        colouredRow_ = -1;
        if (row >= 0 && !columns_.isEmpty()) Q_EMIT dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    connect(table_, &TableObject::rowsAppending, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(table_, &TableObject::rowsAppended, this, [this] { endInsertRows(); });
}

bool TableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && table_->canReadMore();
}

void TableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    try {
        table_->readMore();
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        reportReadError(db ? db->text() : QString::fromUtf8(e.what()));
    }
}

int TableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_->active()) return 0;
    readRows(table_);
    return table_->loadedCount();
}

int TableModel::currentRow() const {
    if (!table_->active()) return -1;
    readRows(table_);
    return table_->loadedRecNo();
}

void TableModel::setCurrentRow(int row) {
    if (readRows(table_) && row >= 0 && row < table_->loadedCount()) table_->setRecNo(row);
}

int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const GridColumn& c = columns_[index.column()];
    // Rows are read by rowCount; a colour function that reads more may fail like any read.
    try {
        return cell(index, c, role);
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        reportReadError(db ? db->text() : QString::fromUtf8(e.what()));
        return {};
    }
}

QVariant TableModel::cell(const QModelIndex& index, const GridColumn& c, int role) const {
    switch (role) {
        case Qt::DisplayRole: {
            if (!workedOut().isEmpty()) {
                const auto model = workedOut().constFind(this);
                if (model != workedOut().constEnd())
                    if (const auto text = model->constFind(index.column()); text != model->constEnd())
                        return (*text)(GridRow{table_, index.row()});
            }
            return table_->textAt(index.row(), c.field);
        }
        case Qt::TextAlignmentRole: return int(c.alignment);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (!colours_ || fitting > 0) return {};
            if (colouredRow_ != index.row()) {
                colouredRow_ = -1;
                rowColours_ = colours_(GridRow{table_, index.row()});
                colouredRow_ = index.row();
            }
            const RowColours& rc = rowColours_;
            const QColor& colour = role == Qt::BackgroundRole ? rc.background : rc.foreground;
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        default: return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
    if (role == Qt::FontRole && boldHeading_ >= 0) {
        QFont font;
        font.setBold(section == boldHeading_);
        return font;
    }
    if (role != Qt::DisplayRole) return {};
    return columns_[section].heading;
}

void TableModel::setBoldHeading(int section) {
    boldHeading_ = section;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void TableModel::setRowColours(std::function<RowColours(const GridRow&)> colours) {
    colouredRow_ = -1;
    colours_ = std::move(colours);
    // Only the colours change: the rows and the columns' widths stay as they are.
    const int rows = table_->active() ? table_->loadedCount() : 0;
    if (rows > 0 && !columns_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, int(columns_.size()) - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
}

namespace {
// Sorts numbers as numbers and everything else as text.
class GridSort : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // A cell is measured and painted with several roles at once: its row is mapped to the table once.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override {
        const QModelIndex source = mapToSource(index);
        const QAbstractItemModel* rows = sourceModel();
        for (QModelRoleData& d : roleDataSpan) d.setData(rows->data(source, d.role()));
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const QString a = left.data().toString();
        const QString b = right.data().toString();
        const auto na = parseNumber(a);
        const auto nb = parseNumber(b);
        if (na && nb) return *na < *nb;
        if (na != nb) return bool(na);  // numbers before words
        return a < b;
    }
};

// A heading's order in the database: by the column's own kind (numbers as numbers), rows of one value by
// their ID, so the next page goes on where the last one ended.
QList<Order> databaseOrder(const QString& field, bool descending) {
    QList<Order> order{descending ? Order::desc(field) : Order::asc(field)};
    if (field != QLatin1String("ID")) order << Order::asc(QStringLiteral("ID"));
    return order;
}

// The headings of a grid: they show the model's headings, so a change of the cells leaves them as they
// are (an item view would paint every heading again for any cell that changed).
class GridHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&) override {}
};

}  // namespace

DbGrid::DbGrid(QWidget* parent) : QTableView(parent) {
    auto* headings = new GridHeader(Qt::Horizontal, this);
    headings->setSectionsClickable(true);
    setHorizontalHeader(headings);
    // The cells' texts are drawn and measured without shaping where their script needs none (Latin
    // letters and figures look the same without it): a grid of a thousand rows measures and draws many.
    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setSortingEnabled(false);
    // Tab leaves the grid for the next control instead of walking its cells (and moving the row).
    setTabKeyNavigation(false);
    // Fitting a column measures the rows in sight and a hundred more, never every row of a long table.
    // (A column is fitted over rows, so the horizontal header holds the precision.)
    horizontalHeader()->setResizeContentsPrecision(100);
    connect(this, &QTableView::doubleClicked, this, [this] { Q_EMIT rowActivated(); });
    export_ = new ListExport(this);
}

void DbGrid::paintEvent(QPaintEvent* event) {
    // Colours may follow more than the row (the dashboard's online state): worked out anew each paint.
    if (model_)
        model_->forgetRowColours();
    QTableView::paintEvent(event);
}

void DbGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // A row changed in place: its cells are painted again, not every row in sight, which is what an item
    // view does for any range of cells.
    if (topLeft.isValid() && bottomRight.isValid() && topLeft.row() == bottomRight.row() &&
        topLeft.parent() == bottomRight.parent()) {
        for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
            const QModelIndex cell = topLeft.sibling(topLeft.row(), c);
            QTableView::dataChanged(cell, cell, roles);
        }
        return;
    }
    QTableView::dataChanged(topLeft, bottomRight, roles);
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT rowActivated();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::fitColumns() {
    if (!model_)
        return;
    ensurePolished();
    // The rows a column is fitted to, in the grid's order: those in sight and the nearest others, up to
    // the precision (the first rows while the grid is not shown), as Qt measures a column.
    const QHeaderView* rowsHeader = verticalHeader();
    const int precision = horizontalHeader()->resizeContentsPrecision();
    const int last = proxy_->rowCount() - 1;
    const int top = qMax(0, rowsHeader->visualIndexAt(0));
    int bottom = rowsHeader->visualIndexAt(viewport()->height());
    if (!isVisible() || bottom == -1)
        bottom = last;
    QList<int> rows;
    // (0: the rows in sight alone; below 0: every row.)
    const auto enough = [&] { return precision > 0 && rows.size() >= precision; };
    const auto take = [&](int visual) {
        const int row = rowsHeader->logicalIndex(visual);
        if (!rowsHeader->isSectionHidden(row))
            rows << row;
    };
    int below = top;
    for (; below <= bottom && !enough(); ++below) take(below);
    int above = top;
    while (precision != 0 && !enough() && (above > 0 || below <= last)) {
        if ((rows.size() % 2 && above > 0) || below > last)
            take(--above);
        else
            take(below++);
    }
    fitColumnsTo(rows, false);
}

void DbGrid::fitColumnsTo(const QList<int>& rows, bool growOnly) {
    ++fitting;
    const auto measured = qScopeGuard([] { --fitting; });
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QFontMetricsF metrics(option.font);
    // A column is never narrower than what it shows (a date is never cut); one without a set width
    // takes the width of its contents. A cell's size follows its text alone (the model gives no fonts,
    // pictures or check boxes). A text of Latin letters, digits and signs is as wide as its characters'
    // advances together, each character measured once for the whole grid; a text of other scripts is
    // laid out (its characters may join). Laying out every text, or keeping a set of the texts seen,
    // cost more than the rest of a thousand rows' opening.
    QHash<char16_t, qreal> advances;
    const auto widthOf = [&](const QString& text) {
        qreal width = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x0250)
                return metrics.horizontalAdvance(text);
            auto known = advances.constFind(c.unicode());
            if (known == advances.constEnd())
                known = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *known;
        }
        return width;
    };
    for (int i = 0; i < model_->columns().size(); ++i) {
        const int set = model_->columns()[i].width;
        // A column that takes the room the others leave is sized by the headings, not here.
        if (set == 0 || set == 1 || isColumnHidden(i) ||
            horizontalHeader()->sectionResizeMode(i) == QHeaderView::Stretch)
            continue;
        // The texts are measured by the font; the cell of the widest is then asked of its delegate, which
        // adds the cell's margins (laying out every text as a cell would cost many times as much).
        QModelIndex widest;
        qreal widestAdvance = -1;
        for (const int row : rows) {
            const QModelIndex at = proxy_->index(row, i);
            const qreal advance = widthOf(at.data().toString());
            if (advance > widestAdvance) {
                widestAdvance = advance;
                widest = at;
            }
        }
        int contents = 0;
        if (widest.isValid())
            if (const QAbstractItemDelegate* delegate = itemDelegateForIndex(widest))
                contents = delegate->sizeHint(option, widest).width();
        if (showGrid())
            ++contents;
        // An edited row that fits its column changes nothing: the heading was measured when the column
        // was fitted (asking it again cost more than the rest of a save's own work).
        if (growOnly && contents + contents / 8 <= columnWidth(i))
            continue;
        // Room for a row drawn in bold (the current row of some grids) as well.
        const int fitted = qMax(contents + contents / 8, horizontalHeader()->sectionSizeHint(i));
        const int width = set < 0 ? fitted : qMax(set, fitted);
        if (!growOnly || width > columnWidth(i))
            setColumnWidth(i, width);
    }
}

void DbGrid::fitEditedRows(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // Colours play no part in a cell's size.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
        return;
    QList<int> rows;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex at = proxy_->mapFromSource(model_->index(row, 0));
        if (at.isValid())
            rows << at.row();
    }
    ensurePolished();
    fitColumnsTo(rows, true);
}

void DbGrid::setTable(TableObject* table, const QList<GridColumn>& columns) {
    model_ = new TableModel(table, columns, this);
    proxy_ = new GridSort(this);
    proxy_->setSourceModel(model_);
    setModel(proxy_);
    // Local sort on a heading click; the table keeps its own order until then.
    horizontalHeader()->setSortIndicatorShown(false);
    // The grid keeps its own note of its order (the heading sorted by, -1 for none): a mouse click has the
    // heading turn its indicator round before it tells the click, a click told by code does not.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, sortSection = -1, sortOrder = Qt::AscendingOrder](int section) mutable {
        if (!sortOnHeadingClick_) {
            model_->setBoldHeading(section);
            return;
        }
        const Qt::SortOrder order =
            sortSection == section && sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortSection = section;
        sortOrder = order;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(section, order);
        TableObject* table = model_->table();
        if (table->page() > 0) {
            // Only a page is held: the database orders the whole selection, and the grid shows the first
            // page of it.
            table->setSort(databaseOrder(model_->columns()[section].field, order == Qt::DescendingOrder));
            if (table->active()) {
                readRows(table);
                if (table->loadedCount() > 0) table->setRecNo(0);
            }
        } else {
            proxy_->sort(section, order);
        }
        followCursor();
    });
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width >= 0) setColumnWidth(i, columns[i].width);
        if (columns[i].width == 0 || columns[i].width == 1) setColumnHidden(i, columns[i].width == 0);
    }
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !current.isValid()) return;
        model_->setCurrentRow(proxy_->mapToSource(current).row());
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::followCursor);
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::fitColumns);
    // A row edited in place widens a column that no longer shows it whole, and narrows none.
    connect(model_, &QAbstractItemModel::dataChanged, this, &DbGrid::fitEditedRows);
    // Cells are exported from the table's values, with the texts the grid shows.
    export_->setCellReader([this](const QModelIndex& at) {
        const TableObject* t = model_->table();
        const int row = proxy_->mapToSource(at).row();
        // A worked-out column goes out as it is shown (its field holds something else); a figure stays a figure.
        if (const auto model = workedOut().constFind(model_); model != workedOut().constEnd())
            if (const auto text = model->constFind(at.column()); text != model->constEnd()) {
                const QString shown = (*text)(GridRow{t, row});
                return exportCell(parseNumber(shown) ? QVariant(0.0) : QVariant(shown), shown);
            }
        const QVariant v = t->valueAt(row, t->table()->columnIndex(model_->columns()[at.column()].field));
        return exportCell(v, displayText(v));
    });
    // A paged table's rows not read yet are read for the export a page at a time and never held.
    export_->setMoreRows([this](const QList<int>& columns, const ListExport::RowSink& sink) {
        const TableObject* t = model_->table();
        if (!t->active() || t->page() <= 0) return;
        std::vector<int> at;
        for (int c : columns) at.push_back(t->table()->columnIndex(model_->columns()[c].field));
        QList<ExportCell> cells;
        t->readRest(ExportPage, [&](const std::vector<QVariant>& row) {
            cells.clear();
            for (int i : at) {
                const QVariant v = i >= 0 && size_t(i) < row.size() ? row[size_t(i)] : QVariant();
                cells << exportCell(v, displayText(v));
            }
            sink(cells);
        });
    });
    followCursor();
    fitColumns();
}

void DbGrid::setRowColours(std::function<RowColours(const GridRow&)> colours) {
    if (model_) model_->setRowColours(std::move(colours));
}

void DbGrid::followCursor() {
    if (!model_ || !model_->table()->active()) return;
    const int row = model_->currentRow();
    if (row < 0) return;
    const QModelIndex at = proxy_->mapFromSource(model_->index(row, 0));
    syncing_ = true;
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DbGrid::selectViewRow(int viewRow) {
    if (!proxy_) return;
    const QModelIndex at = proxy_->index(viewRow, 0);
    if (!at.isValid()) return;
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DbGrid::setMultiSelection(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DbGrid::selectedTableRows() const {
    QList<int> rows;
    if (!proxy_) return rows;
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& at : selected) rows << proxy_->mapToSource(at).row();
    return rows;
}

void setWorkedOutColumn(DbGrid* grid, int column, std::function<QString(const GridRow&)> text) {
    const TableModel* model = grid->tableModel();
    if (!model)
        return;
    if (!workedOut().contains(model))
        QObject::connect(model, &QObject::destroyed, [model] { workedOut().remove(model); });
    workedOut()[model].insert(column, std::move(text));
}

}  // namespace tavolin
