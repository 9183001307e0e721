#pragma once

#include <QDate>
#include <QString>

class QProgressBar;
class QWidget;

namespace tavolin {

class TDM;

// What the rate commands see of the revenue dashboard they run from, which implements it: the rows it
// works on (its data module and business date), its timed refresh, its progress bar and the option
// chooser a command was chosen in. The rate commands never see the dashboard's class.
class RateDashboard {
public:
    virtual ~RateDashboard() = default;

    // The dashboard itself: windows open over it, and it is disabled while they are open.
    virtual QWidget* hostWindow() = 0;
    virtual TDM& dm() const = 0;
    // The business date shown.
    virtual QDate date() const = 0;
    // The timed refresh of its rows, stopped while a command works or a window is open over it.
    virtual void stopRefresh() = 0;
    virtual void startRefresh() = 0;
    // The progress bar under the grid.
    virtual QProgressBar* progressBar() = 0;
    // While a command chosen in the option chooser works no choice can be made there (held, then let
    // go when it ends, in pairs), and the chooser says "done" of "total" with what the command is on.
    // Nothing happens when the chooser is closed.
    virtual void holdChoices(bool hold) = 0;
    virtual void showChoiceProgress(const QString& text, int done, int total) = 0;
};

}  // namespace tavolin
