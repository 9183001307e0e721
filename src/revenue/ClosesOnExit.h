#pragma once

#include "data/TableObject.h"

namespace tavolin {

// Closes a table object on every way out of a command, so none stays open behind the dashboard.
struct ClosesOnExit {
    TableObject* table;
    ~ClosesOnExit() { table->close(); }
};

}  // namespace tavolin
