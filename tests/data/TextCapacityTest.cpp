/*
 * Checks that text for the FreeText column of TCertificate is either stored whole or refused with
 * a message naming its character count and how many of those characters fit. The check runs
 * through a single-row edit, batch writeRows, updateRows and copyRows. A standalone table test
 * pins down utf8Size, characterCount and utf8Fitting. cases() supplies the texts for the edit
 * test, and stored() reads every TCertificate row back, so a refusal can be shown to have left the
 * table unchanged.
 */
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Texts.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

const QString Euro = QStringLiteral("\u20ac");             // three bytes
const QString Smile = QString::fromUtf8("\xf0\x9f\x98\x80");  // four bytes, two units

QString times(const QString& part, int n) {
    return part.repeated(n);
}

// Texts at and around what a text column holds, in characters of one to four bytes.
struct Case {
    const char* name;
    QString text;
    const char* refusal;  // null: stored as given
};

std::vector<Case> cases() {
    // Each "at the limit" text is exactly 65,535 UTF-8 bytes. Examples are 32,767 two-byte é plus
    // one x (65,534 + 1), 21,845 euros (3 × 21,845), and 16,383 smiles (65,532) plus "abc". The
    // "at most" in each refusal counts the text's leading characters that fit whole in those
    // bytes: 32,768 é need 65,536 bytes, so 32,767 fit.
    const QString x(65535, u'x');
    return {
        {"ascii at the limit", x, nullptr},
        {"ascii one over", x + u'x',
         "The text for FreeText is too long to be saved: it has 65,536 characters and the field holds at most "
         "65,535 of them."},
        {"a pasted novel", QString(100000, u'x'),
         "The text for FreeText is too long to be saved: it has 100,000 characters and the field holds at most "
         "65,535 of them."},
        {"two-byte letters at the limit", times(QStringLiteral("\u00e9"), 32767) + u'x', nullptr},
        {"two-byte letters one over", times(QStringLiteral("\u00e9"), 32768),
         "The text for FreeText is too long to be saved: it has 32,768 characters and the field holds at most "
         "32,767 of them."},
        {"three-byte signs at the limit", times(Euro, 21845), nullptr},
        {"three-byte signs one over", times(Euro, 21845) + u'x',
         "The text for FreeText is too long to be saved: it has 21,846 characters and the field holds at most "
         "21,845 of them."},
        {"four-byte signs at the limit", times(Smile, 16383) + QStringLiteral("abc"), nullptr},
        {"four-byte signs over", times(Smile, 16384),
         "The text for FreeText is too long to be saved: it has 16,384 characters and the field holds at most "
         "16,383 of them."},
        // The last character does not fit whole: it is not counted as held.
        {"ascii then a sign across the limit", QString(65534, u'x') + Euro,
         "The text for FreeText is too long to be saved: it has 65,535 characters and the field holds at most "
         "65,534 of them."},
    };
}

// Each test of this fixture runs once per engine parameter, and stored() lists all TCertificate
// rows of the Property database regardless of filter.
class TextCapacity : public DatabaseTest {
protected:
    TestServices services;
    QList<QVariantMap> stored() { return db().rows(Database::Property, QStringLiteral("TCertificate")); }
};

TEST(TextSizes, Utf8SizeFittingAndCharactersCountAsTheServerDoes) {
    const struct {
        QString text;
        qsizetype bytes;
        qsizetype characters;
        // Counted in UTF-16 units, not characters. For Smile + Smile, one smile (4 bytes) fits in
        // 5 bytes, giving 2 units. For Euro + Euro, the second euro would need 6 bytes, so only 1
        // unit fits.
        qsizetype fitIn5;  // units of the text that fit in five bytes
    } table[] = {
        {QStringLiteral("hello!"), 6, 6, 5},
        {QStringLiteral("\u00e9t\u00e9"), 5, 3, 3},
        {Euro + Euro, 6, 2, 1},
        {QStringLiteral("a") + Smile + QStringLiteral("b"), 6, 3, 3},
        {Smile + Smile, 8, 2, 2},
        {QString(QChar(0xd800)) + QStringLiteral("ab"), 5, 3, 3},  // a lone surrogate goes as U+FFFD
        {QString(), 0, 0, 0},
    };
    for (const auto& c : table) {
        EXPECT_EQ(utf8Size(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(characterCount(c.text), c.characters) << c.text.toStdString();
        EXPECT_EQ(utf8Fitting(c.text, 5), c.fitIn5) << c.text.toStdString();
        // The cross-check against QString::toUtf8 is skipped for any text whose first unit is a
        // surrogate, which covers both the lone-surrogate row and Smile + Smile. The empty text is
        // still checked.
        if (c.text.isEmpty() || !QChar::isSurrogate(c.text[0].unicode())) {
            EXPECT_EQ(utf8Size(c.text), c.text.toUtf8().size());
        }
    }
}

// The same texts are stored, or refused before anything is sent, on both engines: SQLite holds no
// more than the server would.
TEST_P(TextCapacity, ATextIsStoredWholeOrRefusedWithWhatFits) {
    auto dm = db().dataModule();
    TableObject* t = dm->TCertificate;
    t->open();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Taken before each case so that a refused text can be shown to add no row.
        const int before = int(stored().size());
        t->insert();
        // The case name doubles as a unique key, which lets the stored row be found by filter
        // after post.
        t->set(QStringLiteral("CertificateNumber"), QString::fromLatin1(c.name));
        if (c.refusal) {
            try {
                // The refusal must come from set() itself, before post. cancel() then drops the
                // half-made row, and the count check confirms that nothing reached the table.
                t->set(QStringLiteral("FreeText"), c.text);
                ADD_FAILURE() << "accepted";
            } catch (const DbError& e) {
                EXPECT_EQ(e.text(), QString::fromUtf8(c.refusal));
            }
            t->cancel();
            EXPECT_EQ(stored().size(), before);
            continue;
        }
        t->set(QStringLiteral("FreeText"), c.text);
        t->post();
        const auto rows = db().rows(Database::Property, QStringLiteral("TCertificate"),
                                    Filter::eq(QStringLiteral("CertificateNumber"), QString::fromLatin1(c.name)));
        ASSERT_EQ(rows.size(), 1);
        // Plain QString equality, so a text cut or altered by even one unit fails.
        EXPECT_TRUE(rows[0].value(QStringLiteral("FreeText")).toString() == c.text);
    }
}

// Rows written many at a time and columns set by a filter are held to the same rule.
TEST_P(TextCapacity, WritingRowsAndSettingColumnsRefuseTheSameTexts) {
    auto dm = db().dataModule();
    Connection& c = *dm->HotelConnection;
    const TableDef& table = *dm->TCertificate->table();
    // 21,845 euros make 65,535 bytes; the extra x in over makes 65,536 and the 21,846th character.
    const QString atLimit = times(Euro, 21845);
    const QString over = atLimit + u'x';
    const QString refusal = QStringLiteral(
        "The text for FreeText is too long to be saved: it has 21,846 characters and the field holds at most 21,845 "
        "of them.");
    auto row = [](const char* number, const QString& text) {
        return QVariantMap{{QStringLiteral("CertificateNumber"), QLatin1String(number)},
                           {QStringLiteral("FreeText"), text}};
    };
    try {
        // A batch holding one fitting and one over-long row is refused as a whole. The empty table
        // afterwards shows that row A was not written either.
        writeRows(c, table, {row("A", atLimit), row("B", over)}, OnConflict::Skip);
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), refusal);
    }
    EXPECT_TRUE(stored().isEmpty());

    // Row A, written alone here, is the row both refusals below must leave untouched: still the
    // only row, with its text at the limit.
    writeRows(c, table, {row("A", atLimit)}, OnConflict::Skip);
    const Filter a = Filter::eq(QStringLiteral("CertificateNumber"), QStringLiteral("A"));
    try {
        updateRows(c, QStringLiteral("TCertificate"), a, {{QStringLiteral("FreeText"), over}});
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), refusal);
    }
    try {
        // The copy filters on the same row A but sets FreeText to the over-long text, so it must
        // be refused like the update.
        copyRows(c, QStringLiteral("TCertificate"), a, QStringLiteral("TCertificate"), {QStringLiteral("Status")},
                 {{QStringLiteral("FreeText"), over}});
        ADD_FAILURE() << "accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), refusal);
    }
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].value(QStringLiteral("FreeText")).toString() == atLimit);
}

TAVOLIN_ON_EVERY_ENGINE(TextCapacity);

}  // namespace
