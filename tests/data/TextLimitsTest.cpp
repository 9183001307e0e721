#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "TestServices.h"
#include "Windows.h"
#include "data/Catalogue.h"
#include "data/Texts.h"
#include "forms/TextLimits.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// One kind of text field as the windows use it: how it is made and read.
struct Field {
    const char* kind;
    std::function<QWidget*()> make;
    std::function<QString(QWidget*)> text;
    std::function<void(QWidget*, const QString&, int)> setTextAndCursor;
};

std::vector<Field> fields() {
    return {
        {"line", [] { return new QLineEdit; }, [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); },
         [](QWidget* w, const QString& t, int at) {
             static_cast<QLineEdit*>(w)->setText(t);
             static_cast<QLineEdit*>(w)->setCursorPosition(at);
         }},
        {"plain", [] { return new QPlainTextEdit; },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); },
         [](QWidget* w, const QString& t, int at) {
             auto* e = static_cast<QPlainTextEdit*>(w);
             e->setPlainText(t);
             QTextCursor c = e->textCursor();
             c.setPosition(at);
             e->setTextCursor(c);
         }},
        {"rich", [] { return new QTextEdit; }, [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); },
         [](QWidget* w, const QString& t, int at) {
             auto* e = static_cast<QTextEdit*>(w);
             e->setPlainText(t);
             QTextCursor c = e->textCursor();
             c.setPosition(at);
             e->setTextCursor(c);
         }},
    };
}

void paste(QWidget* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

const QString Euro = QStringLiteral("\u20ac");

// Words, as pasted texts hold them (a field lays out a line of one endless word slowly).
QString words(qsizetype length) {
    static const QString text = QStringLiteral("front desk ").repeated(TextColumnBytes / 11 + 20000);
    return text.left(length);
}

// A paste that goes beyond what a column holds is cut where it went in: the text around it stays, the
// paste keeps as much of its beginning as fits, and the user is told once.
TEST(TextLimits, APasteBeyondTheColumnIsCutWhereItWentInAndTold) {
    const struct {
        const char* name;
        QString before;
        int at;  // where the cursor stands when pasting
        QString pasted;
        QString after;  // empty: the text as typed
        const char* told;
    } cases[] = {
        {"fits", QStringLiteral("ab"), 1, words(1000), QString(), nullptr},
        {"ascii at the limit", QString(), 0, words(TextColumnBytes), QString(), nullptr},
        {"a pasted novel", QString(), 0, words(100000), words(TextColumnBytes),
         "The text was too long for this field and was cut to 65,535 characters."},
        {"into the middle", QStringLiteral("[]"), 1, words(70000), u'[' + words(TextColumnBytes - 2) + u']',
         "The text was too long for this field and was cut to 65,535 characters."},
        // Four bytes a pair: 16,383 pairs and one more sign are exactly what fits.
        {"three-byte signs", QString(), 0, (Euro + u' ').repeated(20000), (Euro + u' ').repeated(16383) + Euro,
         "The text was too long for this field and was cut to 32,767 characters."},
        {"a sign that does not fit whole", words(TextColumnBytes - 2), TextColumnBytes - 2, Euro,
         words(TextColumnBytes - 2), "The text was too long for this field and was cut to 65,533 characters."},
    };
    for (const Field& f : fields())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.kind) + ": " + c.name);
            TestServices services;
            std::unique_ptr<QWidget> field(f.make());
            field->show();
            f.setTextAndCursor(field.get(), c.before, c.at);
            paste(field.get(), c.pasted);
            settle();
            const QString expected = c.after.isNull() ? QString(c.before).insert(c.at, c.pasted) : c.after;
            EXPECT_TRUE(f.text(field.get()) == expected) << f.text(field.get()).size() << " characters";
            EXPECT_LE(utf8Size(f.text(field.get())), TextColumnBytes);
            EXPECT_EQ(services.dialogs.shown(), c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList());
        }
}

// At the limit, keys typed on are refused without a word more; once below it, the next cut is told again.
TEST(TextLimits, TypingOnAtTheLimitIsToldOnce) {
    for (const Field& f : fields()) {
        SCOPED_TRACE(f.kind);
        TestServices services;
        std::unique_ptr<QWidget> field(f.make());
        field->show();
        field->setFocus();
        const QString full = words(TextColumnBytes - 1);
        f.setTextAndCursor(field.get(), full, TextColumnBytes - 1);
        QTest::keyClicks(field.get(), QStringLiteral("bcd"));
        settle();
        EXPECT_TRUE(f.text(field.get()) == full + u'b');
        EXPECT_EQ(services.dialogs.shown().size(), 1);
        QTest::keyClick(field.get(), Qt::Key_Backspace);
        QTest::keyClicks(field.get(), QStringLiteral("ef"));
        settle();
        EXPECT_TRUE(f.text(field.get()) == full + u'e');
        EXPECT_EQ(services.dialogs.shown().size(), 2);
    }
}

// A field given a column's smaller capacity keeps it; number fields keep their own rules.
TEST(TextLimits, ASmallerLimitHoldsAndNumberFieldsAreLeftAlone) {
    TestServices services;
    QLineEdit line;
    limitText(&line, 10);
    line.show();
    paste(&line, Euro.repeated(5));
    settle();
    EXPECT_EQ(line.text(), Euro.repeated(3));
    EXPECT_EQ(services.dialogs.shown(), QStringList{"The text was too long for this field and was cut to 3 characters."});

    QSpinBox number;
    number.show();
    EXPECT_FALSE(number.findChild<QLineEdit*>()->findChild<QObject*>(QStringLiteral("TavolinTextLimit")));
}

}  // namespace
