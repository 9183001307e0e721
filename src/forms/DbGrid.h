#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <functional>

#include "data/TableObject.h"
#include "forms/GridExport.h"

namespace tavolin {

// One column of a grid over a table object.
struct GridColumn {
    QString field;
    QString heading;  // empty: no heading
    int width = -1;   // pixels; -1 fits the contents
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A loaded row of a grid's table, for the colour function.
struct GridRow {
    const TableObject* table;
    int row;
    QString text(const QString& field) const { return table->textAt(row, field); }
};

// Colours of a row; an invalid colour leaves the grid's own.
struct RowColours {
    QColor background;
    QColor foreground;
};

// The rows of a table object as a Qt model: what a data-bound grid shows.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TableModel(TableObject* table, QList<GridColumn> columns, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A table read a page at a time shows its next page when the view is scrolled to its end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void setRowColours(std::function<RowColours(const GridRow&)> colours);
    void forgetRowColours() { colouredRow_ = -1; }
    TableObject* table() const { return table_; }
    const QList<GridColumn>& columns() const { return columns_; }
    // The table's current row, and moving it, without ever raising (see rowCount).
    int currentRow() const;
    void setCurrentRow(int row);
    // A heading shown in bold (-1: none).
    void setBoldHeading(int section);
    int boldHeading() const { return boldHeading_; }

private:
    QVariant cell(const QModelIndex& index, const GridColumn& column, int role) const;
    TableObject* table_;
    QList<GridColumn> columns_;
    std::function<RowColours(const GridRow&)> colours_;
    // The colours of the row painted last: a row's cells are painted one after another.
    mutable int colouredRow_ = -1;
    mutable RowColours rowColours_;
    int boldHeading_ = -1;
};

// A read-only grid over a table object: whole-row selection, the selected row is the table's current
// row, a click on a heading sorts the loaded rows locally (numbers as numbers).
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget* parent = nullptr);
    void setTable(TableObject* table, const QList<GridColumn>& columns);
    void setRowColours(std::function<RowColours(const GridRow&)> colours);
    TableModel* tableModel() const { return model_; }
    // Selects the grid row showing the table's current row.
    void followCursor();
    // Selects the grid row at a position of the view (for tests and keyboard-less use).
    void selectViewRow(int viewRow);
    // Several rows at once: a click selects one, Ctrl-click adds one, Shift-click every row between the
    // previously clicked row and the clicked one.
    void setMultiSelection(bool on);
    // The table rows selected, in the order the grid shows them.
    QList<int> selectedTableRows() const;
    // Widens every column to what it shows; a column without a set width fits its contents.
    void fitColumns();
    // A heading click sorts the loaded rows (the default); without it, it only bolds the heading clicked.
    void setSortOnHeadingClick(bool on) { sortOnHeadingClick_ = on; }
    // "Export to workbook…" (Ctrl+E: every row of the table's selection, also those a paged table has
    // not read) and Ctrl+C (the selected rows). A grid with a right-click menu of its window's own has
    // them added to it here; others show them on a menu of their own.
    ListExport* listExport() const { return export_; }
    void addExportEntries(QMenu* menu) { export_->addEntries(menu); }

Q_SIGNALS:
    void rowActivated();  // double click or Enter on a row

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;

private:
    // Fits the columns to the cells of these rows (the grid's own positions); growOnly widens a
    // column that is too narrow for them and narrows none.
    void fitColumnsTo(const QList<int>& rows, bool growOnly);
    void fitEditedRows(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    TableModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;
    ListExport* export_ = nullptr;
    bool syncing_ = false;
    bool sortOnHeadingClick_ = true;
};

}  // namespace tavolin
