#pragma once

#include <QString>

namespace tavolin {

// One command as the user gives it (runCommand, the application's last-resort handler), from its
// start to the end of its failure's handling. A command started while another runs at the same
// event-loop level is part of it: a window answering its rows or selection changing, above all while
// the rows are marked stale after a failure. Such a command's failure is the outer one's: it is not
// shown on its own and does not mark the rows stale again (which would change the selection and
// start it again, without end), so a failed command is told once. Grids' reads that fail while a
// command runs wait for its end and are dropped when it failed (reportReadError).
class CommandRun {
public:
    CommandRun();
    ~CommandRun();
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    bool outermost() const { return outermost_; }
    // The command stopped on an error: the outermost command shows its text and marks the data
    // module's rows stale.
    void failed(const QString& text);
    // The command stopped where nothing of it was stored and is to be run again: the rows go back to
    // where they were when it began, without a word (within another command, its rolled-back
    // transaction has already marked its rows stale).
    void again();
    // The command ended without an error of its own; a command within it that failed is told now, as
    // above (what this one did stays done).
    void finished();

private:
    bool outermost_ = false;
};

}  // namespace tavolin
