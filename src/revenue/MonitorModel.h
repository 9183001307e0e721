#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QPointer>

#include "data/TableObject.h"
#include "revenue/MonitorProfile.h"

namespace tavolin {

// The dashboard's rows as the monitor shows them: its seventeen columns, the profile's fonts and
// headings, and every row in the colours of its state. The monitor never moves the dashboard's row.
class MonitorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MonitorModel(TableObject* table, QObject* parent = nullptr);

    void setProfile(const revenue::MonitorProfile& profile);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The colours of a loaded row.
    revenue::CellColours rowColours(int row) const;

private:
    // The table's column positions of the seventeen fields and of the four the colours read.
    void findColumns();
    QString textAt(int row, int column) const;

    QPointer<TableObject> table_;
    std::array<int, revenue::MonitorProfile::ColumnCount> fields_{};
    int threshold_ = -1;
    int sold_ = -1;
    int available_ = -1;
    int occupancy_ = -1;
    revenue::MonitorProfile profile_;
    QFont cellFont_;
    QFont headerFont_;
    // The colours of the row painted last: a row's cells are painted one after another.
    mutable int colouredRow_ = -1;
    mutable revenue::CellColours colours_;
};

}  // namespace tavolin
