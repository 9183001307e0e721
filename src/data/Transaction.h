#pragma once

#include "data/Connection.h"

namespace tavolin {

// The rows of one command, written all or none: begins on construction, commit() makes them
// durable together, and leaving the scope without commit() (an error stopped the command) rolls
// them back. A Transaction inside another on the same connection joins it; only the outermost
// commits, and an inner one left without commit() makes the whole fail.
//
//     Transaction writes(DM->HotelConnection);
//     ... post the rows ...
//     writes.commit();
class Transaction {
public:
    explicit Transaction(Connection* connection) : c_(connection) { c_->begin(); }
    ~Transaction() {
        if (!done_)
            c_->rollback();
    }
    void commit() {
        done_ = true;
        c_->commit();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection* c_;
    bool done_ = false;
};

}  // namespace tavolin
