#pragma once

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QStringList>

namespace tavolin {

// Turns the letters typed into a field into one case: login names, passwords and names upper,
// e-mail addresses lower. A stored text is shown as it is stored.
void typeInCase(QLineEdit* edit, bool upper);

// A date typed as "mm/dd/yyyy" or picked from a calendar, which may also stay empty: a record without
// the date keeps it empty instead of taking today's.
class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);
    // Shows a stored text: the date when it is one, nothing otherwise.
    void showStored(const QString& stored);
    void setDate(const QDate& date);
    // Nothing typed, or a whole date.
    bool isValidEntry() const;
    // What a save writes: the date typed, or a stored text that is no date and was left alone, so
    // saving the record does not lose it.
    QString textToSave() const;

private:
    void pick();
    QString stored_;
};

// Radio buttons of which one or none is chosen, as a stored text may name none of them.
class ChoiceGroup : public QGroupBox {
    Q_OBJECT
public:
    ChoiceGroup(const QString& title, const QStringList& choices, QWidget* parent = nullptr);
    // The choice of that text, or none when no button carries it.
    void setChoice(const QString& text);
    // The chosen text; empty when none is chosen.
    QString choice() const;

private:
    QButtonGroup* buttons_;
};

}  // namespace tavolin
