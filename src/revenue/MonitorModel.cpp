/*
 * Shows the dashboard table's loaded rows as a seventeen-column model for the monitor. Each grid
 * position is tied to a table column by its field name, and four more fields decide a row's
 * colours. The constructor links the table's signals to the model's reset, change and insert
 * notifications, and every change clears the one-row colour cache that data() fills. setProfile
 * applies fonts and repaints headers and rows. rowCount reads further rows softly and reports a
 * failed read instead of throwing.
 */
#include "revenue/MonitorModel.h"

#include "data/DataModule.h"
#include "data/DbError.h"
#include "forms/FormText.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

// table_ is a QPointer, so once the table is destroyed it reads null and the model reports no
// rows.
MonitorModel::MonitorModel(TableObject* table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), profile_(revenue::MonitorProfile::builtIn()) {
    findColumns();
    connect(table, &TableObject::rowsChanged, this, [this] {
        // A reset can bring new values under the same row number, so the cached colours are
        // dropped before anything repaints.
        colouredRow_ = -1;
        findColumns();
        beginResetModel();
        endResetModel();
    });
    connect(table, &TableObject::rowChanged, this, [this](int row) {
        colouredRow_ = -1;
        if (row >= 0) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // The table signals the rows it is about to append and then that they are appended, which
    // pairs beginInsertRows with endInsertRows.
    connect(table, &TableObject::rowsAppending, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(table, &TableObject::rowsAppended, this, [this] { endInsertRows(); });
    // The rows go with the data module (log-off): nothing is shown of them after.
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // Passing its own profile applies the built-in fonts and headers at construction.
    setProfile(profile_);
}

void MonitorModel::findColumns() {
    const TableDef* def = table_ ? table_->table() : nullptr;
    auto at = [&](const QString& field) { return def ? def->columnIndex(field) : -1; };
    // A position gets -1 when there is no table definition or the table has no such field.
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i] = at(revenue::monitorColumns()[i].field);
    threshold_ = at(s("Threshold"));
    sold_ = at(s("TodaySold"));
    available_ = at(s("TodayAvailable"));
    occupancy_ = at(s("TodayOcc"));
}

QString MonitorModel::textAt(int row, int column) const {
    return displayText(table_->valueAt(row, column));
}

void MonitorModel::setProfile(const revenue::MonitorProfile& profile) {
    profile_ = profile;
    cellFont_.setPointSize(profile.sizes[revenue::MonitorProfile::CellSize]);
    headerFont_.setPointSize(profile.sizes[revenue::MonitorProfile::HeaderSize]);
    headerFont_.setBold(true);
    colouredRow_ = -1;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // loadedCount is used rather than rowCount, so applying a profile never starts a read from the
    // database.
    const int rows = table_ && table_->active() ? table_->loadedCount() : 0;
    if (rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

int MonitorModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_ || !table_->active())
        return 0;
    // Painting goes on when the database is away: the rows read before stay, the error is told once.
    QString error;
    // A failed read with an empty error text is passed over silently.
    if (!table_->readSoftly(&error) && !error.isEmpty())
        reportReadError(error);
    return table_->loadedCount();
}

int MonitorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : revenue::MonitorProfile::ColumnCount;
}

revenue::CellColours MonitorModel::rowColours(int row) const {
    return revenue::monitorCellColours(profile_, textAt(row, threshold_), textAt(row, sold_),
                                       textAt(row, available_), textAt(row, occupancy_));
}

QVariant MonitorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_ || index.row() >= table_->loadedCount())
        return {};
    try {
        switch (role) {
            // The table column comes from fields_, so the grid's order is independent of the
            // table's column order.
            case Qt::DisplayRole: return textAt(index.row(), fields_[size_t(index.column())]);
            case Qt::TextAlignmentRole:
                // The name reads from the left; codes, times and figures are centred.
                return index.column() == 2 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
            case Qt::FontRole: return cellFont_;
            case Qt::BackgroundRole:
            case Qt::ForegroundRole:
                if (colouredRow_ != index.row()) {
                    // The cache is cleared before computing, so if rowColours throws, it is not
                    // left claiming this row with the previous row's colours.
                    colouredRow_ = -1;
                    colours_ = rowColours(index.row());
                    colouredRow_ = index.row();
                }
                return role == Qt::BackgroundRole ? colours_.background : colours_.text;
            default: return {};
        }
    } catch (const std::exception& e) {
        // A DbError gives its own text, and any other exception falls back to what().
        const auto* db = dynamic_cast<const DbError*>(&e);
        reportReadError(db ? db->text() : QString::fromUtf8(e.what()));
        return {};
    }
}

QVariant MonitorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= revenue::MonitorProfile::ColumnCount)
        return {};
    switch (role) {
        case Qt::DisplayRole: return revenue::monitorColumns()[size_t(section)].heading;
        case Qt::FontRole: return headerFont_;
        case Qt::ForegroundRole: return profile_.colours[revenue::MonitorProfile::HeaderText];
        case Qt::BackgroundRole: return profile_.colours[revenue::MonitorProfile::HeaderBackground];
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        default: return {};
    }
}

}  // namespace tavolin
