/*
 * Input helpers for the user forms: a hook that forces line-edit typing into one case, a date line
 * edit with a calendar popup, and a radio-button group that may hold no choice. DateField keeps
 * the last text given to showStored in stored_, so textToSave can write that text back when it is
 * no date and the field was left empty. setDate and the calendar popup both go through setText, so
 * they feed the same text that isValidEntry and textToSave read. ChoiceGroup keeps its buttons in
 * one exclusive QButtonGroup, and setChoice and choice compare button texts with the given text
 * exactly.
 */
#include "users/UserFields.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "data/Texts.h"
#include "forms/ButtonIcons.h"
#include "platform/Services.h"

namespace tavolin {

void typeInCase(QLineEdit* edit, bool upper) {
    // Hooked to textEdited rather than textChanged, so only typing is cased: setText does not emit
    // textEdited, so the lambda does not run again on its own change, and texts set in code stay
    // as given.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString cased = upper ? text.toUpper() : text.toLower();
        // Skipping unchanged text avoids a setText, which would reset the field's undo history.
        if (cased == text) return;
        // setText moves the cursor to the end, so the position is saved first and restored
        // afterwards, letting typing continue in the middle of the text.
        const int cursor = edit->cursorPosition();
        edit->setText(cased);
        edit->setCursorPosition(cursor);
    });
}

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    setMaxLength(10);
    // Only digits and slashes pass, up to ten characters, e.g. "03/07/2021". Partial text such as
    // "03/0" is accepted here, so whether the text is a whole date is checked by isValidEntry
    // instead.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
    QAction* calendar = addAction(tileIcon(QStringLiteral("\u25BE"), QColor(0x2e, 0x6d, 0xa4)), TrailingPosition);
    calendar->setToolTip(QStringLiteral("Choose a date"));
    connect(calendar, &QAction::triggered, this, &DateField::pick);
}

void DateField::showStored(const QString& stored) {
    stored_ = stored;
    // A stored text that parseDateText rejects, such as free-form text, stays only in stored_, and
    // the field shows empty.
    setText(parseDateText(stored).isValid() ? stored : QString());
}

void DateField::setDate(const QDate& date) { setText(date.isValid() ? dateText(date) : QString()); }

QString DateField::textToSave() const {
    // Example: stored "unknown" with the field untouched returns "unknown"; once a date is typed,
    // text() wins. If the stored text was a valid date and the user cleared it, the empty text is
    // returned.
    if (text().isEmpty() && !parseDateText(stored_).isValid()) return stored_;
    return text();
}

bool DateField::isValidEntry() const { return text().isEmpty() || parseDateText(text()).isValid(); }

void DateField::pick() {
    // No popup opens for a read-only or disabled field, so the calendar cannot change a field that
    // typing cannot.
    if (isReadOnly() || !isEnabled()) return;
    auto* popup = new QCalendarWidget(this);
    popup->setWindowFlags(Qt::Popup);
    // A Qt::Popup closes on a click outside it, and WA_DeleteOnClose then frees it, so each pick
    // builds a fresh calendar.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = parseDateText(text());
    // Opens on the typed date when it parses, otherwise on today's date from the clock service.
    popup->setSelectedDate(shown.isValid() ? shown : services().clock->today());
    // clicked covers mouse picks and activated covers Enter or a double-click; both write the date
    // and close the popup.
    connect(popup, &QCalendarWidget::clicked, this, [this, popup](const QDate& date) {
        setDate(date);
        popup->close();
    });
    connect(popup, &QCalendarWidget::activated, this, [this, popup](const QDate& date) {
        setDate(date);
        popup->close();
    });
    popup->adjustSize();
    // A popup is a top-level window, so it is placed in global coordinates, just below the field's
    // bottom-left corner.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

ChoiceGroup::ChoiceGroup(const QString& title, const QStringList& choices, QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    for (const QString& c : choices) {
        auto* b = new QRadioButton(c);
        // The object name is "RB" plus the choice text without spaces, e.g. "Part Time" gives
        // "RBPartTime".
        b->setObjectName(QStringLiteral("RB") + QString(c).remove(u' '));
        buttons_->addButton(b);
        row->addWidget(b);
    }
    row->addStretch(1);
}

void ChoiceGroup::setChoice(const QString& text) {
    // An exclusive group cannot be left without a choice, so it lets go for a moment.
    buttons_->setExclusive(false);
    // Unchecks every other button. A text that matches no button leaves all of them unchecked,
    // which choice() then reports as an empty string.
    for (QAbstractButton* b : buttons_->buttons()) b->setChecked(b->text() == text);
    buttons_->setExclusive(true);
}

QString ChoiceGroup::choice() const {
    const QAbstractButton* b = buttons_->checkedButton();
    return b ? b->text() : QString();
}

}  // namespace tavolin
