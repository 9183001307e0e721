#include "forms/TextLimits.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "data/Texts.h"
#include "platform/Services.h"

namespace tavolin {

namespace {

// Qt's own limit of a line edit, which cuts a paste without a word.
constexpr int QtDefaultMaxLength = 32767;
// The helpers are found again by name (they are plain QObjects, unknown to qobject_cast).
const QLatin1String LimitName("TavolinTextLimit");
const QLatin1String WatcherName("TavolinTextFieldWatcher");

// Watches one field; lives as its child.
class FieldLimit final : public QObject {
public:
    FieldLimit(QWidget* field, qsizetype bytes) : QObject(field), field_(field), bytes_(bytes) {
        setObjectName(LimitName);
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            // One unit more than fits, so a paste Qt cut at its own limit is still seen as too long.
            if (line->maxLength() == QtDefaultMaxLength && bytes_ + 1 <= std::numeric_limits<int>::max())
                line->setMaxLength(int(bytes_ + 1));
            connect(line, &QLineEdit::textChanged, this, &FieldLimit::check);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
            connect(plain, &QPlainTextEdit::textChanged, this, &FieldLimit::check);
        } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
            connect(rich, &QTextEdit::textChanged, this, &FieldLimit::check);
        }
    }

    void lower(qsizetype bytes) {
        if (bytes < bytes_) {
            bytes_ = bytes;
            check();
        }
    }

private:
    QString text() const {
        if (auto* line = qobject_cast<QLineEdit*>(field_)) return line->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field_)) return plain->toPlainText();
        return static_cast<QTextEdit*>(field_)->toPlainText();
    }
    int cursorPosition() const {
        if (auto* line = qobject_cast<QLineEdit*>(field_)) return line->cursorPosition();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field_)) return plain->textCursor().position();
        return static_cast<QTextEdit*>(field_)->textCursor().position();
    }
    // Removes the units [from, to) as an edit of the user's (undo keeps working).
    void remove(int from, int to) {
        if (auto* line = qobject_cast<QLineEdit*>(field_)) {
            line->setSelection(from, to - from);
            line->del();
            return;
        }
        QTextCursor cursor = qobject_cast<QPlainTextEdit*>(field_) ? static_cast<QPlainTextEdit*>(field_)->textCursor()
                                                                   : static_cast<QTextEdit*>(field_)->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field_))
            plain->setTextCursor(cursor);
        else
            static_cast<QTextEdit*>(field_)->setTextCursor(cursor);
    }

    void check() {
        if (cutting_) return;
        const QString all = text();
        // Three bytes at most a unit: a text this short fits whatever it holds.
        if (all.size() * 3 <= bytes_ || utf8Size(all) <= bytes_) {
            told_ = false;
            return;
        }
        // What went in last ends at the cursor: it loses its end, as little as it takes, and the text
        // after the cursor stays. A text too long without any of it loses its own end.
        const int end = int(std::clamp<qsizetype>(cursorPosition(), 0, all.size()));
        const QString head = all.left(end);
        const qsizetype tailBytes = utf8Size(all.mid(end));
        int from = 0;
        int to = int(all.size());
        if (tailBytes <= bytes_) {
            from = int(utf8Fitting(head, bytes_ - tailBytes));
            to = end;
        } else {
            from = int(utf8Fitting(all, bytes_));
        }
        cutting_ = true;
        remove(from, to);
        cutting_ = false;
        if (std::exchange(told_, true)) return;
        const qsizetype kept = characterCount(text());
        // Told from the event loop: a message box must not open inside the field's own editing.
        QTimer::singleShot(0, field_, [kept] {
            services().dialogs->message(QStringLiteral("The text was too long for this field and was cut to %1 characters.")
                                            .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kept)),
                                        Dialogs::Icon::Warning);
        });
    }

    QWidget* field_;
    qsizetype bytes_;
    bool cutting_ = false;
    // The user was told of the last cut and has not gone below the limit since: typing on at the limit
    // is not told again.
    bool told_ = false;
};

bool isTextField(QObject* o) {
    if (qobject_cast<QLineEdit*>(o))
        return !qobject_cast<QAbstractSpinBox*>(o->parent());  // numbers and dates keep their own rules
    return qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o);
}

class FieldWatcher final : public QObject {
public:
    explicit FieldWatcher(QObject* parent) : QObject(parent) { setObjectName(WatcherName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && isTextField(watched))
            limitText(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void limitText(QWidget* field, qsizetype bytes) {
    if (auto* line = qobject_cast<QLineEdit*>(field); line && qsizetype(line->maxLength()) * 3 <= bytes)
        return;  // a line this short always fits
    if (auto* limit = field->findChild<QObject*>(LimitName, Qt::FindDirectChildrenOnly))
        static_cast<FieldLimit*>(limit)->lower(bytes);
    else
        new FieldLimit(field, bytes);
}

void limitTextFields(QApplication* app) {
    if (!app->findChild<QObject*>(WatcherName, Qt::FindDirectChildrenOnly))
        app->installEventFilter(new FieldWatcher(app));
}

}  // namespace tavolin
