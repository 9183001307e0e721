#pragma once

#include <QString>

#include "platform/Services.h"

namespace tavolin {

// The save-file dialog, offered by the services' dialogs (the widget dialogs, a test's scripted ones).
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    // The file chosen, opened on a suggested one; `filter` as "PDF files (*.pdf)". Empty when the user
    // chose none.
    virtual QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) = 0;
};

// Asks the services' dialogs for the file to save under; empty when none was chosen (or the dialogs in
// force offer no save-file dialog).
inline QString askSaveFileName(const QString& caption, const QString& suggested, const QString& filter) {
    auto* dialog = dynamic_cast<SaveFileDialog*>(services().dialogs.get());
    return dialog ? dialog->saveFileName(caption, suggested, filter) : QString();
}

}  // namespace tavolin
