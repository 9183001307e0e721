/*
 * Implements the program's dialog services with Qt widgets. It provides message and question boxes
 * titled with the application name, a colour picker and a save-file picker. Each dialog is modal
 * and parented to the active window. The service's icon and button enums are translated to Qt's
 * and the pressed button back again, so callers never handle Qt's own types.
 */
#include "platform/WidgetDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace tavolin {

namespace {
// Error maps to Qt's Critical. The return after the switch catches a value outside the enum, which
// falls back to Information.
QMessageBox::Icon toIcon(Dialogs::Icon icon) {
    switch (icon) {
        case Dialogs::Icon::Information: return QMessageBox::Information;
        case Dialogs::Icon::Warning: return QMessageBox::Warning;
        case Dialogs::Icon::Error: return QMessageBox::Critical;
        case Dialogs::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::Information;
}
}  // namespace

void WidgetDialogs::message(const QString& text, Icon icon) {
    QMessageBox box(toIcon(icon), QApplication::applicationName(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

Dialogs::Answer WidgetDialogs::ask(const QString& text, Buttons buttons) {
    // Starts empty; a Buttons value matched by no case leaves the box with no buttons of its own.
    QMessageBox::StandardButtons set;
    switch (buttons) {
        case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, set, QApplication::activeWindow());
    // Any result other than Yes, No or Ok, including Cancel, comes back as Answer::Cancel.
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Ok: return Answer::Ok;
        default: return Answer::Cancel;
    }
}

std::optional<QColor> WidgetDialogs::chooseColour(const QColor& initial) {
    // Qt returns an invalid colour when the picker is cancelled; that becomes nullopt, so a valid
    // colour always means a choice.
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QString WidgetDialogs::saveFileName(const QString& caption, const QString& suggested, const QString& filter) {
    // Qt returns an empty string when the user cancels, so callers test for empty.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter);
}

}  // namespace tavolin
