/*
 * Widget-based implementation of both the Dialogs and SaveFileDialog interfaces, so a single
 * object serves as both services.
 */
#pragma once

#include "platform/SaveFileDialog.h"
#include "platform/Services.h"

namespace tavolin {

// Modal message boxes with the application's title.
class WidgetDialogs final : public Dialogs, public SaveFileDialog {
public:
    void message(const QString& text, Icon icon) override;
    Answer ask(const QString& text, Buttons buttons) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    QString saveFileName(const QString& caption, const QString& suggested, const QString& filter) override;
};

}  // namespace tavolin
