#pragma once

#include <QPointer>
#include <QWidget>

class QProgressBar;

namespace tavolin {

class StatusPanels;

// What the main window lends a module while it is open: the main window itself (dialogs open over it),
// its progress bar and its status panels. A module opens through one function taking the host
// (`openCashier(ModuleHost&)`) and never sees the main window's class.
class ModuleHost {
public:
    enum class Aside { Hidden, Disabled };

    virtual ~ModuleHost() = default;
    virtual QWidget* hostWindow() = 0;
    virtual QProgressBar* progressBar() = 0;
    virtual StatusPanels* statusPanels() = 0;

    // Hides or disables the host window while `window` is open, and restores it however `window` goes
    // away: its Exit, its title-bar close, a hide or its destruction.
    void standAside(QWidget* window, Aside how);
    // Sets the progress bar, when there is one.
    void progress(int value);
};

// Restores a window once another one, that it stood aside for, goes away. Public for the dialogs of
// modules that stand aside for their own windows in the same way.
void restoreWhenGone(QWidget* window, QWidget* standingFor, ModuleHost::Aside how);
// Hands what stands aside for `from` over to `to`, so that `from` can close while `to` carries on in its
// place (a module that swaps one of its windows for another while the host stays hidden). Nothing happens
// when nothing stands aside for `from`.
void passAside(QWidget* from, QWidget* to);

}  // namespace tavolin
