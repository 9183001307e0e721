/*
 * Checks Connection::readTexts, the single-statement read a report uses, against what a
 * TableObject yields for the same Select on the same connection. The first test stores awkward
 * values (non-ASCII text, a binary column, NULLs, amounts as text), compares columns, rows and the
 * current row, then checks individual texts. The second hides the table behind a session-local
 * object that makes the read fail, and expects both paths to raise the same DbError text and the
 * connection to read normally once it is dropped. The third compares row order under date and
 * number sort keys.
 */
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "reports/HtmlReport.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Parameterised over engines through DatabaseTest, whose db() supplies the databases and the data
// module each test fills.
class ReportTexts : public DatabaseTest {
protected:
    TestServices services;
};

// Builds QStrings from UTF-8 so the non-ASCII literals below arrive intact.
QString s(const char* text) { return QString::fromUtf8(text); }

// What the report engine gets when it reads the same select through a table object.
DatasetRows throughTableObject(Connection* c, const QString& table, const Select& select) {
    // The reference path: a table object over the same connection is opened, given the select and
    // moved to its first row before readDataset copies what it holds.
    TableObject t(s("Reference"), table, c);
    t.open();
    t.setQuery(select);
    t.first();
    return readDataset(&t);
}

}  // namespace

TEST_P(ReportTexts, EveryKindOfColumnReadsAsTheTableObjectPrintsIt) {
    auto dm = db().dataModule();
    const QByteArray picture("\x89PNG\0\x01\xff tail", 13);
    const struct {
        QVariantMap row;
    } licenses[] = {
        {{{s("HotelID"), s("Zürich · 東京 ☕ 'quoted' \\ end")},
          {s("HotelPicSnapshot"), picture},
          {s("HotelAwardPointsValue"), 0.004},
          {s("HotelMAGCPoints"), 500},
          {s("MaxAmountSPG"), s("10000")}}},
        // Nothing but the key: every other column NULL.
        {{{s("HotelMAGCPoints"), -7}}},
        {{{s("HotelID"), s("")}, {s("HotelAwardPointsValue"), 2.5}, {s("HotelName"), s("Line one\nline two")}}},
    };
    // Three licence rows, each with a different mix of set and NULL columns; the second sets only
    // HotelMAGCPoints.
    for (const auto& l : licenses) db().insert(Database::Central, s("TLicenses"), l.row);
    // Four TMisc amounts stored as text, the last one NULL.
    for (const QVariant& amount : {QVariant(s("150")), QVariant(s("12345678.9999")), QVariant(s("-0.5")), QVariant()})
        db().insert(Database::Property, s("TMisc"), {{s("Description"), s("Stamps")}, {s("UnitValue"), amount}});

    // Each table is read through the connection its data-module object uses, so both paths share
    // one session.
    for (const auto& [table, connection] : {std::pair(s("TLicenses"), dm->TLicenses->connection()),
                                            std::pair(s("TMisc"), dm->TMisc->connection())}) {
        Select all;
        all.table = table;
        all.order = {Order::asc(s("ID"))};
        // TMisc lives in the property database and TLicenses in the central one, matching where
        // the rows were inserted.
        const TableDef& def = *Catalogue::instance().table(table == s("TMisc") ? Database::Property : Database::Central,
                                                          table);
        const DatasetRows expected = throughTableObject(connection, table, all);
        // Counting statements shows readTexts fetches everything with exactly one statement, not
        // one per row or column.
        const int before = connection->statementsRun();
        const DatasetRows got = connection->readTexts(all, def);
        EXPECT_EQ(connection->statementsRun(), before + 1) << table.toStdString();
        EXPECT_EQ(got.columns, expected.columns);
        EXPECT_EQ(got.rows, expected.rows) << table.toStdString();
        EXPECT_EQ(got.current, 0);
    }
    // The texts themselves, as a report prints them.
    Select some;
    some.table = s("TLicenses");
    some.columns = {s("HotelID"), s("HotelAwardPointsValue"), s("HotelMAGCPoints"), s("HotelPicSnapshot")};
    some.order = {Order::asc(s("ID"))};
    const DatasetRows got =
        dm->TLicenses->connection()->readTexts(some, *Catalogue::instance().table(Database::Central, s("TLicenses")));
    ASSERT_EQ(got.rows.size(), 3);
    EXPECT_EQ(got.text(0, s("HotelID")), s("Zürich · 東京 ☕ 'quoted' \\ end"));
    // A double prints in shortest form here, so 0.004 stays 0.004 instead of rounding to 0.00.
    EXPECT_EQ(got.text(0, s("HotelAwardPointsValue")), "0.004");
    EXPECT_EQ(got.text(0, s("HotelMAGCPoints")), "500");
    // The binary picture column reads as empty text.
    EXPECT_EQ(got.text(0, s("HotelPicSnapshot")), "");
    // Row 1 stored no HotelID, so the NULL reads as an empty string, the same text row 2's stored
    // empty string gives.
    EXPECT_EQ(got.text(1, s("HotelID")), "");
    EXPECT_EQ(got.text(1, s("HotelMAGCPoints")), "-7");
    EXPECT_EQ(got.text(2, s("HotelAwardPointsValue")), "2.5");
    // Only the columns the select reads are listed, the key first.
    EXPECT_EQ(got.columns, (QStringList{"ID", "HotelID", "HotelAwardPointsValue", "HotelMAGCPoints", "HotelPicSnapshot"}));
    // A column outside the select is not in the dataset and also reads as empty.
    EXPECT_EQ(got.text(0, s("MaxAmountSPG")), "");
    EXPECT_EQ(got.text(0, s("ID")), "1");

    Select amounts;
    amounts.table = s("TMisc");
    amounts.columns = {s("UnitValue")};
    amounts.where = Filter::eq(s("Description"), s("Stamps"));
    amounts.order = {Order::asc(s("ID"))};
    const DatasetRows money =
        dm->TMisc->connection()->readTexts(amounts, *Catalogue::instance().table(Database::Property, s("TMisc")));
    QStringList values;
    for (int r = 0; r < money.rows.size(); ++r) values << money.text(r, s("UnitValue"));
    // UnitValue prints with two decimals and rounds: 12345678.9999 becomes 12345679.00, -0.5
    // becomes -0.50, and the NULL amount becomes empty.
    EXPECT_EQ(values, (QStringList{"150.00", "12345679.00", "-0.50", ""}));

    // No rows: nothing current.
    amounts.where = Filter::eq(s("Description"), s("stamps"));
    // The lower-case value matches none of the rows stored as "Stamps", so the filter compares
    // case-sensitively on every engine.
    EXPECT_TRUE(dm->TMisc->connection()
                    ->readTexts(amounts, *Catalogue::instance().table(Database::Property, s("TMisc")))
                    .rows.isEmpty());
}

TEST_P(ReportTexts, AStatementTheEngineRefusesRaisesItsWordsAndTheNextReadWorks) {
    auto dm = db().dataModule();
    db().insert(Database::Property, s("TMisc"), {{s("Description"), s("Roll")}});
    Connection* c = dm->TMisc->connection();
    const TableDef& def = *Catalogue::instance().table(Database::Property, s("TMisc"));
    Select all;
    all.table = s("TMisc");
    all.columns = {s("Description"), s("UnitValue")};
    c->connect();
    // Something of this session's own that hides the real table: on the server a table without the
    // columns the select names (refused as it is sent), in the file a view whose rows fail as they are read.
    const bool file = c->engine() == Engine::SQLite;
    c->execute(file ? s("CREATE TEMP VIEW TMisc AS SELECT 1 AS ID, 'Roll' AS Description, json('{') AS UnitValue")
                    : s("CREATE TEMPORARY TABLE TMisc (Other INT)"));
    // Whatever the table object raises becomes the text readTexts must match word for word.
    QString expected;
    try {
        throughTableObject(c, s("TMisc"), all);
        FAIL() << "the hidden table was read";
    } catch (const DbError& e) {
        expected = e.text();
    }
    try {
        c->readTexts(all, def);
        FAIL() << "the hidden table was read";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), expected);
        // The engine's own words stay in the message: JSON from SQLite, the missing ID column from
        // the server.
        EXPECT_TRUE(e.text().contains(file ? s("JSON") : s("ID"))) << e.text().toStdString();
    }
    // Dropping the session object uncovers the real TMisc; reading it afterwards shows the failed
    // read left the connection usable.
    c->execute(file ? s("DROP VIEW temp.TMisc") : s("DROP TEMPORARY TABLE TMisc"));
    const DatasetRows rows = c->readTexts(all, def);
    ASSERT_EQ(rows.rows.size(), 1);
    EXPECT_EQ(rows.text(0, s("Description")), "Roll");
}

TEST_P(ReportTexts, RowsComeInTheOrderTheServerWouldSortThem) {
    auto dm = db().dataModule();
    // Dates stored as text: across a year end, ties, a missing one, text that is no date.
    const QVariant dates[] = {s("01/15/2027"), s("12/31/2026"), QVariant(), s("12/31/2026"), s("soon"),
                              s("01/01/2026"), s("12/31/2026"), s("1/5/2026")};
    const QVariant values[] = {s("20"), s("5.5"), s("100"), QVariant(), s("5.5"), s("-3"), s("abc"), s("7")};
    // Row i gets CertificateNumber i, so index 2 (no date) has Value 100 and index 4 ("soon") has
    // CertificateNumber 4.
    for (size_t i = 0; i < std::size(dates); ++i)
        db().insert(Database::Property, s("TCertificate"),
                    {{s("CertificateNumber"), QString::number(i)}, {s("DateIssued"), dates[i]}, {s("Value"), values[i]}});
    Connection* c = dm->TCertificate->connection();
    const TableDef& def = *Catalogue::instance().table(Database::Property, s("TCertificate"));
    // Date keys sort the text by the date it names rather than character by character, ascending
    // or, with true, descending; the number key sorts Value numerically descending; the last order
    // has no tie-breaker.
    const QList<QList<Order>> orders = {
        {Order::date(s("DateIssued")), Order::asc(s("ID"))},
        {Order::date(s("DateIssued"), true), Order::desc(s("ID"))},
        {Order::number(s("Value"), true), Order::asc(s("ID"))},
        {Order::date(s("DateIssued"))},
    };
    for (const QList<Order>& order : orders) {
        Select select;
        select.table = s("TCertificate");
        select.columns = {s("CertificateNumber"), s("DateIssued")};
        // The second and third alternatives admit the row with no date and the row with "soon",
        // which a date comparison alone would leave out; all eight rows are expected.
        select.where = Filter::dateCompare(s("DateIssued"), Filter::Op::Ge, s("01/01/1900")) ||
                       Filter::eq(s("Value"), s("100")) || Filter::eq(s("CertificateNumber"), s("4"));
        select.order = order;
        const DatasetRows expected = throughTableObject(c, s("TCertificate"), select);
        const DatasetRows got = c->readTexts(select, def);
        // Rows of one date keep no order the server promises: by the date alone, the dates are compared.
        auto listed = [&](const DatasetRows& rows) {
            QStringList out;
            for (int r = 0; r < rows.rows.size(); ++r)
                out << (order.size() == 1 ? rows.text(r, s("DateIssued"))
                                          : rows.text(r, s("ID")) + u'|' + rows.text(r, s("DateIssued")));
            return out;
        };
        EXPECT_EQ(listed(got), listed(expected)) << listed(got).join(u' ').toStdString();
        EXPECT_EQ(got.rows.size(), 8);
    }
}

TAVOLIN_ON_EVERY_ENGINE(ReportTexts);
