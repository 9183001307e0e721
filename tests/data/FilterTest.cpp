/*
 * Checks on each database engine that a Filter selects exactly the rows its predicate names, and
 * that the SQL it renders stays the same whatever value it carries. Each test fills the central
 * TUser_Info table, or the corporate TRealRevenue table, with rows. It builds filters from the
 * static constructors and the &&, || and ! operators, and reads the result back through db().rows.
 * render() against a Dialect and the catalogue's TableDef gives the SQL, while text() gives a
 * readable form with quoted literals. TAVOLIN_ON_EVERY_ENGINE runs the parameterised tests once
 * per engine, and GetParam() supplies that engine.
 */
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/Filter.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// The one column that selected and addNames both use, so what is written is what is read back.
QString col() { return QStringLiteral("UserIDName"); }

// Values built to upset quoting, escaping and pattern matching: quotes, backslashes, LIKE and glob
// wildcards, an embedded NUL, runs of 9999 and 10000 characters, non-Latin and emoji text, and
// case and whitespace variants. The 28 values are all distinct, so an exact match has to return
// one row for each.
QStringList hostileValues() {
    return {QStringLiteral("O'Brien"),
            QStringLiteral("'; DROP TABLE TUser_Info; --"),
            QStringLiteral("' OR '1'='1"),
            QStringLiteral("back\\slash"),
            QStringLiteral("\\'"),
            QStringLiteral("\\"),
            QStringLiteral("100%"),
            QStringLiteral("%"),
            QStringLiteral("_"),
            QStringLiteral("a_c"),
            QStringLiteral("abc"),
            QStringLiteral("*"),
            QStringLiteral("a*"),
            QString::fromUtf16(u"nul\0byte", 8),
            QString(10000, u'x'),
            QString(9999, u'x'),
            QStringLiteral("Ελληνικά"),
            QStringLiteral("日本語のホテル"),
            QStringLiteral("emoji 🏨"),
            QStringLiteral("True"),
            QStringLiteral("true"),
            QStringLiteral("TRUE"),
            QStringLiteral("trailing"),
            QStringLiteral("trailing "),
            QStringLiteral(" trailing"),
            QStringLiteral("\"double\""),
            QStringLiteral("`tick`"),
            QStringLiteral("line\nbreak")};
}

class Filters : public DatabaseTest {
protected:
    // Collects UserIDName from each row the filter selects, in the order db().rows returns them;
    // tests that compare whole lists expect the order in which the rows were inserted.
    QStringList selected(const Filter& f) {
        QStringList out;
        for (const QVariantMap& r : db().rows(Database::Central, QStringLiteral("TUser_Info"), f))
            out << r.value(col()).toString();
        return out;
    }
    // Inserts one row per name, with only UserIDName set.
    void addNames(const QStringList& names) {
        for (const QString& n : names) db().insert(Database::Central, QStringLiteral("TUser_Info"), {{col(), n}});
    }
};

}  // namespace

TEST_P(Filters, HostileValuesSelectExactlyTheirOwnRowAndNeverChangeTheStatement) {
    const QStringList values = hostileValues();
    addNames(values);
    const TableDef& table = *Catalogue::instance().table(Database::Central, QStringLiteral("TUser_Info"));
    // The statement is rendered once with a harmless value; below, every hostile value must render
    // the same SQL, so no value ever becomes part of the statement text.
    const QString statement = Filter::eq(col(), QStringLiteral("x")).render(Dialect::of(GetParam()), table).sql;
    // The 9999- and 10000-character values differ only in length, so each finding its own single
    // row shows that the whole value is compared.
    for (const QString& v : values) {
        EXPECT_EQ(Filter::eq(col(), v).render(Dialect::of(GetParam()), table).sql, statement);
        const QStringList got = selected(Filter::eq(col(), v));
        // The message keeps 40 characters, so the long values do not flood the output.
        ASSERT_EQ(got.size(), 1) << v.left(40).toStdString();
        EXPECT_EQ(got.first(), v) << v.left(40).toStdString();
    }
    // Nothing was dropped or widened along the way.
    EXPECT_EQ(db().count(Database::Central, QStringLiteral("TUser_Info")), values.size());
    // A value that is absent selects nothing rather than widening to all rows.
    EXPECT_TRUE(selected(Filter::eq(col(), QStringLiteral("no such user"))).isEmpty());
}

TEST_P(Filters, ComparisonsAreExactAndCaseSensitive) {
    addNames({QStringLiteral("True"), QStringLiteral("true"), QStringLiteral("True "), QStringLiteral("ADMIN"),
              QStringLiteral("admin")});
    EXPECT_EQ(selected(Filter::eq(col(), QStringLiteral("True"))), QStringList{QStringLiteral("True")});
    EXPECT_EQ(selected(Filter::eq(col(), QStringLiteral("admin"))), QStringList{QStringLiteral("admin")});
    // ne excludes only the exact "True"; "true", "True " with its trailing space, "ADMIN" and
    // "admin" remain, which makes 4.
    EXPECT_EQ(selected(Filter::ne(col(), QStringLiteral("True"))).size(), 4);
    // Only where a filter asks for it is case ignored.
    EXPECT_EQ(selected(Filter::eqNoCase(col(), QStringLiteral("ADMIN"))).size(), 2);
    // With Qt::CaseInsensitive, "dmi" is found in both ADMIN and admin; without the argument the
    // match is case-sensitive, so "DMI" finds only ADMIN.
    EXPECT_EQ(selected(Filter::contains(col(), QStringLiteral("dmi"), Qt::CaseInsensitive)).size(), 2);
    EXPECT_EQ(selected(Filter::contains(col(), QStringLiteral("DMI"))), QStringList{QStringLiteral("ADMIN")});
}

TEST_P(Filters, PrefixAndContainsTreatWildcardsAsPlainText) {
    addNames({QStringLiteral("a_c"), QStringLiteral("abc"), QStringLiteral("100%"), QStringLiteral("1000"),
              QStringLiteral("Tr*"), QStringLiteral("Tree"), QStringLiteral("tree")});
    // Read as a LIKE pattern, "a_" would also match "abc"; here the underscore is literal.
    EXPECT_EQ(selected(Filter::startsWith(col(), QStringLiteral("a_"))), QStringList{QStringLiteral("a_c")});
    // Read as a pattern, "100%" would also match "1000".
    EXPECT_EQ(selected(Filter::startsWith(col(), QStringLiteral("100%"))), QStringList{QStringLiteral("100%")});
    // "*" is a glob wildcard; taken as plain text it matches "Tr*" but not "Tree".
    EXPECT_EQ(selected(Filter::startsWith(col(), QStringLiteral("Tr*"))), QStringList{QStringLiteral("Tr*")});
    // "Tr" matches "Tr*" and "Tree" but not "tree", so prefixes compare case exactly.
    EXPECT_EQ(selected(Filter::startsWith(col(), QStringLiteral("Tr"))).size(), 2);
    EXPECT_EQ(selected(Filter::contains(col(), QStringLiteral("%"))), QStringList{QStringLiteral("100%")});
    EXPECT_EQ(selected(Filter::contains(col(), QStringLiteral("_"))), QStringList{QStringLiteral("a_c")});
    // An empty prefix selects all seven rows.
    EXPECT_EQ(selected(Filter::startsWith(col(), QString())).size(), 7);
}

TEST_P(Filters, PrefixMatchesCountCharactersBeyondTheBasicPlaneAndKeepTheRangeEdges) {
    const QString hotel = QStringLiteral("emoji 🏨");
    // Each name sits next to a prefix boundary. The second emoji differs from the hotel only in
    // its last character, U+D7FF and U+E000 lie on either side of the UTF-16 surrogate block, and
    // '{' follows 'z' in ASCII. A prefix match that is off by one character would take in a
    // neighbour.
    addNames({hotel + QStringLiteral(" inn"), hotel, QStringLiteral("emoji 🏩"), QStringLiteral("Ελληνικά"),
              QStringLiteral("Ελβετία"), QStringLiteral("Εμ"), QStringLiteral("a\uD7FFz"), QStringLiteral("a\uE000"),
              QStringLiteral("zz"), QStringLiteral("z{")});
    const struct {
        QString prefix;
        QStringList expected;
    } cases[] = {
        {hotel, {hotel + QStringLiteral(" inn"), hotel}},
        {QStringLiteral("Ελ"), {QStringLiteral("Ελληνικά"), QStringLiteral("Ελβετία")}},
        {QStringLiteral("a\uD7FF"), {QStringLiteral("a\uD7FFz")}},
        {QStringLiteral("z"), {QStringLiteral("zz"), QStringLiteral("z{")}},
        {QStringLiteral("zz"), {QStringLiteral("zz")}},
    };
    // Ten names were inserted, so the negation must select 10 minus the number of matches.
    for (const auto& c : cases) {
        QStringList got = selected(Filter::startsWith(col(), c.prefix));
        QStringList expected = c.expected;
        // Sorting both lists makes the check independent of row order.
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected) << c.prefix.toStdString();
        // The negation keeps every other row.
        EXPECT_EQ(selected(!Filter::startsWith(col(), c.prefix)).size(), 10 - expected.size()) << c.prefix.toStdString();
    }
}

TEST_P(Filters, DateTextsCompareAsDatesAndFiguresAsNumbers) {
    const QString date = QStringLiteral("BusinessDate");
    const QString occ = QStringLiteral("TodayOcc");
    const struct {
        const char* date;
        const char* occ;
    } rows[] = {{"12/31/2014", "9.50"}, {"01/01/2015", "100.00"}, {"06/30/2015", "95.24"}, {"02/15/2015", "N/A"},
                {"01/01/2016", "0.00"}};
    // Dates are stored as month/day/year text and occupancies as text, one of them "N/A".
    for (const auto& r : rows)
        db().insert(Database::Corporate, QStringLiteral("TRealRevenue"),
                    {{date, QLatin1String(r.date)}, {occ, QLatin1String(r.occ)}});
    auto dates = [&](const Filter& f) {
        QStringList out;
        for (const QVariantMap& r : db().rows(Database::Corporate, QStringLiteral("TRealRevenue"), f))
            out << r.value(date).toString();
        return out;
    };
    // Compared as text, "01/01/2016" would fall inside this period because "01" sorts before "06".
    // As dates it falls outside, leaving the three 2015 rows in insertion order.
    EXPECT_EQ(dates(Filter::dateCompare(date, Filter::Op::Ge, QStringLiteral("01/01/2015")) &&
                    Filter::dateCompare(date, Filter::Op::Le, QStringLiteral("06/30/2015"))),
              (QStringList{"01/01/2015", "06/30/2015", "02/15/2015"}));
    // As text, "12/31/2014" sorts after "01/01/2015"; only a date comparison puts it before.
    EXPECT_EQ(dates(Filter::dateCompare(date, Filter::Op::Lt, QStringLiteral("01/01/2015"))), QStringList{"12/31/2014"});
    EXPECT_EQ(dates(Filter::eq(date, QStringLiteral("06/30/2015"))), QStringList{"06/30/2015"});
    // As numbers, 100.00 and 95.24 reach 95 while 9.50 and 0.00 do not; the text "N/A" is neither
    // matched nor an error.
    EXPECT_EQ(dates(Filter::numberCompare(occ, Filter::Op::Ge, 95)), (QStringList{"01/01/2015", "06/30/2015"}));
    // A bound given in a different form from the stored month/day/year text is refused with
    // DbError instead of being compared.
    EXPECT_THROW(dates(Filter::dateCompare(date, Filter::Op::Ge, QStringLiteral("2015-01-01"))), DbError);
}

TEST_P(Filters, CombinationsReadAsThePartsWriteThem) {
    addNames({QStringLiteral("ADMIN"), QStringLiteral("CLERK"), QStringLiteral("REV")});
    const Filter f = Filter::eq(col(), QStringLiteral("ADMIN")) || Filter::eq(col(), QStringLiteral("REV"));
    // text() prints values as quoted literals, joined by the operator.
    EXPECT_EQ(f.text(), "UserIDName = 'ADMIN' OR UserIDName = 'REV'");
    EXPECT_EQ(selected(f).size(), 2);
    // !f selects the one row that neither equality matches.
    EXPECT_EQ(selected(!f), QStringList{QStringLiteral("CLERK")});
    EXPECT_EQ(selected(Filter::in(col(), {QStringLiteral("CLERK"), QStringLiteral("NOBODY")})), QStringList{"CLERK"});
    // An empty in-list selects no rows, not every row.
    EXPECT_TRUE(selected(Filter::in(col(), {})).isEmpty());
    // A default-constructed Filter places no condition, so all three rows come back.
    EXPECT_EQ(selected(Filter()).size(), 3);
    EXPECT_EQ((Filter::eq(QStringLiteral("UserIDName"), QStringLiteral("ADMIN")) &&
               Filter::eq(QStringLiteral("UserStatus"), QStringLiteral("True")))
                  .text(),
              "UserIDName = 'ADMIN' AND UserStatus = 'True'");
    // An OR inside an AND is parenthesised, while an AND of two plain comparisons is not.
    EXPECT_EQ(((f && Filter::eq(QStringLiteral("UserStatus"), QStringLiteral("True")))).text(),
              "(UserIDName = 'ADMIN' OR UserIDName = 'REV') AND UserStatus = 'True'");
    // A number is printed without quotes.
    EXPECT_EQ(Filter::eq(QStringLiteral("CertificateNumber"), 1042).text(), "CertificateNumber = 1042");
    // A quote inside a value is doubled in the text form.
    EXPECT_EQ(Filter::eq(col(), QStringLiteral("O'Brien")).text(), "UserIDName = 'O''Brien'");
}

TEST_P(Filters, UnknownColumnsAreRefusedWithTheirName) {
    try {
        // The misspelt column must throw before any row is read, so FAIL is reached only if the
        // filter ran.
        selected(Filter::eq(QStringLiteral("UserIDNmae"), QStringLiteral("ADMIN")));
        FAIL() << "an unknown column was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("UserIDNmae"))) << e.text().toStdString();
    }
}

// Instantiates every Filters test once per engine.
TAVOLIN_ON_EVERY_ENGINE(Filters);
