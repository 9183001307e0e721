#pragma once

#include <QString>
#include <functional>

namespace tavolin {

class DbGrid;
struct GridRow;

// A column of a grid whose text is worked out from its row (figures held beside the table) instead of
// read from the column's field: the grid shows, measures and sorts the worked-out text, and whoever
// reads the grid's model gets it. Set once the grid has its table; it lasts as long as the table's model.
void setWorkedOutColumn(DbGrid* grid, int column, std::function<QString(const GridRow&)> text);

}  // namespace tavolin
