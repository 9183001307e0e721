#pragma once

namespace tavolin {

// A posted edit normally writes only while the columns it changes still hold what its table object
// read (TableObject::post), so no workstation silently overwrites another's save. A command that has
// just read the rows itself and computed the values from them, and writes them through a table object
// read earlier (the dashboard's grid, so it repaints the row in place), writes them as they are while
// one of these is in scope.
class PostAsComputed {
public:
    PostAsComputed();
    ~PostAsComputed();
    PostAsComputed(const PostAsComputed&) = delete;
    PostAsComputed& operator=(const PostAsComputed&) = delete;
    static bool active();
};

}  // namespace tavolin
