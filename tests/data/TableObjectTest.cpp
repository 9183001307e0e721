/*
 * Exercises TableObject, the cursor over one table that the data module exposes as members such as
 * TUser, TDepartments and TLicenses, on every engine. The tests cover insert, edit, post, cancel
 * and remove, navigation and filters, two cursors over one table, kinds of value, error reporting,
 * query objects, row claims, and refusing an edit that would overwrite another workstation's
 * change. Results are checked through the cursor and also directly with db().rows and db().count.
 * A cursor must be open to read, set works only after insert or edit, and post or cancel returns
 * it to Browse.
 */
#include <gtest/gtest.h>
#include <functional>
#include <optional>

#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/PostAsComputed.h"
#include "data/RowWriter.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

class TableObjects : public DatabaseTest {
protected:
    // Its dialogs member records the messages shown, which the error test counts and reads.
    TestServices services;
};

// Walks from the first row to eof, collecting one column as text; the cursor is left at eof.
QStringList column(TableObject* t, const QString& name) {
    QStringList out;
    for (t->first(); !t->eof(); t->next()) out << t->text(name);
    return out;
}

}  // namespace

TEST_P(TableObjects, InsertEditPostAndDeleteReachTheDatabase) {
    auto dm = db().dataModule();
    TableObject* users = dm->TUser;
    users->open();
    EXPECT_TRUE(users->isEmpty());
    users->insert();
    users->set(QStringLiteral("UserIDName"), QStringLiteral("ADMIN"));
    users->set(QStringLiteral("UserStatus"), QStringLiteral("True"));
    users->post();
    // The ID is assigned when the row is posted and is read back into the current row; the stored
    // row below carries the same ID.
    const qint64 id = users->integer(QStringLiteral("ID"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(users->state(), TableObject::State::Browse);
    EXPECT_EQ(users->text(QStringLiteral("UserIDName")), "ADMIN");

    users->edit();
    users->set(QStringLiteral("UserStatus"), QStringLiteral("False"));
    users->post();
    auto stored = db().rows(Database::Central, QStringLiteral("TUser_Info"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(QStringLiteral("UserStatus")).toString(), "False");
    EXPECT_EQ(stored[0].value(QStringLiteral("ID")).toLongLong(), id);
    // A column never written reads as empty text.
    EXPECT_EQ(users->text(QStringLiteral("UserLastName")), "");
    // A column never written is NULL, and text() turns that into an empty string.
    EXPECT_TRUE(users->isNull(QStringLiteral("UserLastName")));

    users->remove();
    // Removing the only row leaves the cursor empty and the table with no rows.
    EXPECT_TRUE(users->isEmpty());
    EXPECT_EQ(db().count(Database::Central, QStringLiteral("TUser_Info")), 0);
    users->close();
}

TEST_P(TableObjects, APostedRowStaysCurrentWhenTheRowsWereNeverRead) {
    auto dm = db().dataModule();
    TableObject* deps = dm->TDepartments;
    deps->open();
    for (const char* name : {"Front Office", "Housekeeping"}) {
        deps->insert();
        deps->set(QStringLiteral("DepartmentName"), QLatin1String(name));
        deps->post();
    }
    // Re-opened: nothing read yet, then a third row is posted.
    deps->close();
    // Reopened, the cursor has read no rows, so the row it posts must become current without an
    // earlier read.
    deps->open();
    deps->insert();
    deps->set(QStringLiteral("DepartmentName"), QStringLiteral("Sales"));
    deps->post();
    const qint64 id = deps->integer(QStringLiteral("ID"));
    EXPECT_EQ(deps->text(QStringLiteral("DepartmentName")), "Sales");
    // The new ID equals that of the last stored row, so the cursor stands on the row it posted.
    EXPECT_EQ(id, db().rows(Database::Central, QStringLiteral("TDepartments")).back().value(QStringLiteral("ID")).toLongLong());
    // Editing it changes that row only; moving about reads all three.
    deps->edit();
    deps->set(QStringLiteral("DepartmentName"), QStringLiteral("Sales and Marketing"));
    deps->post();
    // Counting reaches all three rows while the cursor stays on the edited one.
    EXPECT_EQ(deps->recordCount(), 3);
    EXPECT_EQ(deps->integer(QStringLiteral("ID")), id);
    EXPECT_EQ(column(deps, QStringLiteral("DepartmentName")),
              (QStringList{"Front Office", "Housekeeping", "Sales and Marketing"}));
}

TEST_P(TableObjects, CancelDiscardsAndRefreshSeesOtherWorkstationsRows) {
    auto first = db().dataModule();
    first->TDepartments->open();
    first->TDepartments->insert();
    first->TDepartments->set(QStringLiteral("DepartmentName"), QStringLiteral("Housekeeping"));
    // cancel drops the insert that was never posted, so nothing is written.
    first->TDepartments->cancel();
    EXPECT_EQ(db().count(Database::Central, QStringLiteral("TDepartments")), 0);

    db().insert(Database::Central, QStringLiteral("TDepartments"), {{QStringLiteral("DepartmentName"), QStringLiteral("Sales")}});
    db().insert(Database::Central, QStringLiteral("TDepartments"), {{QStringLiteral("DepartmentName"), QStringLiteral("Front Office")}});
    // Moving first and then next reaches the two rows inserted directly, in insertion order.
    first->TDepartments->first();
    first->TDepartments->next();
    EXPECT_EQ(first->TDepartments->text(QStringLiteral("DepartmentName")), "Front Office");
    // Another workstation adds a row; a refresh shows it and keeps the current row.
    db().insert(Database::Central, QStringLiteral("TDepartments"), {{QStringLiteral("DepartmentName"), QStringLiteral("Engineering")}});
    // Without a refresh the cursor still holds the two rows it read.
    EXPECT_EQ(first->TDepartments->recordCount(), 2);
    first->TDepartments->refresh();
    EXPECT_EQ(first->TDepartments->recordCount(), 3);
    // refresh reads the third row but keeps the cursor on the row it stood on.
    EXPECT_EQ(first->TDepartments->text(QStringLiteral("DepartmentName")), "Front Office");
}

TEST_P(TableObjects, NavigationFollowsTheSelection) {
    for (const char* name : {"A", "B", "C"})
        db().insert(Database::Central, QStringLiteral("TTitles"), {{QStringLiteral("TitleName"), QLatin1String(name)}});
    auto dm = db().dataModule();
    TableObject* t = dm->TTitles;
    // The order is set before open, so the first read already comes back descending.
    t->setOrder({Order::desc(QStringLiteral("TitleName"))});
    t->open();
    EXPECT_EQ(column(t, QStringLiteral("TitleName")), (QStringList{"C", "B", "A"}));
    EXPECT_TRUE(t->eof());
    t->last();
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(t->text(QStringLiteral("TitleName")), "A");
    // From A, two priors reach C, and a third steps past the start and sets bof.
    t->prior();
    t->prior();
    EXPECT_EQ(t->text(QStringLiteral("TitleName")), "C");
    t->prior();
    EXPECT_TRUE(t->bof());
    EXPECT_TRUE(t->locate(QStringLiteral("TitleName"), QStringLiteral("B")));
    // recNo counts from zero: B is second in C, B, A, so it is 1.
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_FALSE(t->locate(QStringLiteral("TitleName"), QStringLiteral("Z")));

    t->filterBy(Filter::eq(QStringLiteral("TitleName"), QStringLiteral("B")));
    EXPECT_EQ(t->recordCount(), 1);
    // filterText shows the same readable form that Filter::text gives.
    EXPECT_EQ(t->filterText(), "TitleName = 'B'");
    // Switching filtering off brings back all three rows.
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 3);
    t->close();
    EXPECT_FALSE(t->active());
    // A closed cursor reports no rows and refuses navigation with DbError.
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_THROW(t->first(), DbError);
}

TEST_P(TableObjects, TwoCursorsOverOneTableKeepTheirOwnFilterAndPosition) {
    for (const char* guest : {"Adams", "Baker", "Clark"})
        db().insert(Database::Property, QStringLiteral("TVip"), {{QStringLiteral("GuestName"), QLatin1String(guest)}});
    for (const char* bank : {"Front 1", "Front 2"})
        db().insert(Database::Property, QStringLiteral("TBankID"), {{QStringLiteral("BankName"), QLatin1String(bank)}});
    auto dm = db().dataModule();
    dm->TVIP->open();
    dm->TVIPLetters->open();
    // TVIP and TVIPLetters both read TVip, yet each keeps its own position and filter.
    dm->TVIP->last();
    dm->TVIPLetters->filterBy(Filter::eq(QStringLiteral("GuestName"), QStringLiteral("Baker")));
    EXPECT_EQ(dm->TVIP->recordCount(), 3);
    EXPECT_EQ(dm->TVIP->text(QStringLiteral("GuestName")), "Clark");
    EXPECT_EQ(dm->TVIPLetters->recordCount(), 1);
    EXPECT_EQ(dm->TVIPLetters->text(QStringLiteral("GuestName")), "Baker");
    // An edit through one cursor is seen by the other after its refresh, not before.
    dm->TVIPLetters->edit();
    dm->TVIPLetters->set(QStringLiteral("GuestName"), QStringLiteral("Baxter"));
    dm->TVIPLetters->post();
    dm->TVIP->first();
    dm->TVIP->next();
    // TVIP's read predates the edit, so it still shows Baker until it refreshes.
    EXPECT_EQ(dm->TVIP->text(QStringLiteral("GuestName")), "Baker");
    dm->TVIP->refresh();
    EXPECT_EQ(dm->TVIP->text(QStringLiteral("GuestName")), "Baxter");

    dm->TBankIDView->open();
    dm->TBankIDMove->open();
    dm->TBankIDView->next();
    EXPECT_EQ(dm->TBankIDView->text(QStringLiteral("BankName")), "Front 2");
    EXPECT_EQ(dm->TBankIDMove->text(QStringLiteral("BankName")), "Front 1");
    // The filter and the removal go through TBankIDMove only; TBankIDView has not refreshed, so it
    // still counts 2 and stays unfiltered.
    dm->TBankIDMove->filterBy(Filter::eq(QStringLiteral("BankName"), QStringLiteral("Front 2")));
    dm->TBankIDMove->remove();
    EXPECT_EQ(dm->TBankIDView->recordCount(), 2);
    EXPECT_FALSE(dm->TBankIDView->filtered());
}

TEST_P(TableObjects, ValuesKeepTheirKindOnBothEngines) {
    auto dm = db().dataModule();
    // The length 13 is passed explicitly so the embedded NUL does not end the array; the high
    // bytes would be damaged by any text conversion.
    const QByteArray picture("\x89PNG\0\x01\xff tail", 13);
    dm->TLicenses->open();
    dm->TLicenses->insert();
    dm->TLicenses->set(QStringLiteral("HotelID"), QStringLiteral("BOSHX"));
    dm->TLicenses->set(QStringLiteral("HotelPicSnapshot"), picture);
    dm->TLicenses->set(QStringLiteral("HotelAwardPointsValue"), 0.004);
    dm->TLicenses->set(QStringLiteral("HotelMAGCPoints"), 500);
    dm->TLicenses->set(QStringLiteral("MaxAmountSPG"), QStringLiteral("10000"));
    dm->TLicenses->post();
    dm->TLicenses->close();
    dm->TLicenses->open();
    // HotelID comes back as a QString on both engines.
    EXPECT_EQ(dm->TLicenses->value(QStringLiteral("HotelID")).metaType().id(), QMetaType::QString);
    EXPECT_EQ(dm->TLicenses->bytes(QStringLiteral("HotelPicSnapshot")), picture);
    EXPECT_DOUBLE_EQ(dm->TLicenses->number(QStringLiteral("HotelAwardPointsValue")), 0.004);
    EXPECT_EQ(dm->TLicenses->integer(QStringLiteral("HotelMAGCPoints")), 500);
    // MaxAmountSPG was set from the text "10000" and reads back as the integer 10000.
    EXPECT_EQ(dm->TLicenses->integer(QStringLiteral("MaxAmountSPG")), 10000);
    // text() renders the integer in decimal.
    EXPECT_EQ(dm->TLicenses->text(QStringLiteral("HotelMAGCPoints")), "500");

    // Currency columns hold exact amounts.
    dm->TMisc->open();
    dm->TMisc->insert();
    dm->TMisc->set(QStringLiteral("Description"), QStringLiteral("Stamps"));
    dm->TMisc->set(QStringLiteral("UnitValue"), QStringLiteral("0.0001"));
    dm->TMisc->post();
    dm->TMisc->insert();
    dm->TMisc->set(QStringLiteral("Description"), QStringLiteral("Roll"));
    dm->TMisc->set(QStringLiteral("UnitValue"), QVariant::fromValue(*Money::parse("12345678.9999")));
    dm->TMisc->post();
    dm->TMisc->close();
    dm->TMisc->open();
    // units() of 0.0001 is 1, so amounts are held as whole units of four decimals.
    EXPECT_EQ(dm->TMisc->currency(QStringLiteral("UnitValue")).units(), 1);
    dm->TMisc->next();
    // The eight-digit amount comes back exactly, and fourDecimals and text agree on its form.
    EXPECT_EQ(dm->TMisc->currency(QStringLiteral("UnitValue")).fourDecimals(), "12345678.9999");
    EXPECT_EQ(dm->TMisc->text(QStringLiteral("UnitValue")), "12345678.9999");

    // Figures kept as text are converted where they are computed with.
    dm->TRealRevenue->open();
    dm->TRealRevenue->insert();
    // TodaySold accepts the text "abc" at set time and fails only when it is read as an integer,
    // whereas HotelRooms refuses "many" as soon as it is set.
    dm->TRealRevenue->set(QStringLiteral("TodaySold"), QStringLiteral("abc"));
    dm->TRealRevenue->set(QStringLiteral("HotelRooms"), QStringLiteral("120"));
    dm->TRealRevenue->post();
    EXPECT_EQ(dm->TRealRevenue->integer(QStringLiteral("HotelRooms")), 120);
    EXPECT_THROW(dm->TRealRevenue->integer(QStringLiteral("TodaySold")), DbError);
    dm->TRealRevenue->insert();
    EXPECT_THROW(dm->TRealRevenue->set(QStringLiteral("HotelRooms"), QStringLiteral("many")), DbError);
    dm->TRealRevenue->cancel();
    // The cancelled insert leaves only the first row stored.
    EXPECT_EQ(db().count(Database::Corporate, QStringLiteral("TRealRevenue")), 1);
}

TEST_P(TableObjects, DatabaseErrorsReachTheCallerWithTheirText) {
    auto dm = db().dataModule();
    // An unknown column throws even before the cursor is opened.
    EXPECT_THROW(dm->TUser->text(QStringLiteral("NoSuchColumn")), DbError);
    dm->TUser->open();
    try {
        dm->TUser->set(QStringLiteral("UserIDName"), QStringLiteral("X"));
        FAIL() << "a write outside insert or edit was accepted";
    } catch (const DbError& e) {
        // The error text names the state that set requires.
        EXPECT_TRUE(e.text().contains(QStringLiteral("not in edit or insert mode")));
    }
    // edit needs a current row, so it throws on the empty table, and so does remove.
    EXPECT_THROW(dm->TUser->edit(), DbError);  // empty
    EXPECT_THROW(dm->TUser->remove(), DbError);

    // A property database that does not exist: the open fails with the engine's words, nothing is swallowed.
    dm->pointHotelConnection(dm->HotelConnection->server(), dm->HotelConnection->userName(), QString(),
                             QStringLiteral("NoSuchProperty"));
    // Opening against the missing property database must throw, and the engine's message must name
    // it.
    try {
        dm->TSysConfig->open();
        dm->TSysConfig->first();
        FAIL() << "opening a missing database succeeded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NoSuchProperty"))) << e.text().toStdString();
    }
    // A failed open leaves the connection disconnected.
    EXPECT_FALSE(dm->HotelConnection->isConnected());

    // runCommand shows the text and reports the stop.
    services.dialogs.clear();
    // runCommand catches the DbError, shows its text in one dialog and returns false.
    EXPECT_FALSE(runCommand([&] { dm->TSysConfig->open(); }));
    ASSERT_EQ(services.dialogs.shown().size(), 1);
    EXPECT_TRUE(services.dialogs.last().contains(QStringLiteral("NoSuchProperty")));
}

TEST_P(TableObjects, QueryObjectsTakeAWholeSelect) {
    for (const char* status : {"STORED", "DELIVERED", "STORED"})
        db().insert(Database::Property, QStringLiteral("TMail"), {{QStringLiteral("MailStatus"), QLatin1String(status)}});
    auto dm = db().dataModule();
    dm->QMail->open();
    // QMail's own query yields two of the three rows.
    EXPECT_EQ(dm->QMail->recordCount(), 2);
    Select all;
    all.table = QStringLiteral("TMail");
    all.order = {Order::desc(QStringLiteral("ID"))};
    // setQuery replaces the whole selection, so all three rows appear, newest ID first.
    dm->QMail->setQuery(all);
    EXPECT_EQ(dm->QMail->recordCount(), 3);
    EXPECT_EQ(dm->QMail->sqlText(), "SELECT * FROM TMail ORDER BY ID DESC");
    EXPECT_EQ(dm->QMail->text(QStringLiteral("MailStatus")), "STORED");
    all.table = QStringLiteral("TNoSuchTable");
    // A Select over an unknown table is refused with DbError.
    EXPECT_THROW(dm->QMail->setQuery(all), DbError);
    // A table object only ever reads its own table.
    all.table = QStringLiteral("TMail");
    // TSysConfig accepts only selections over its own table, even one that exists.
    EXPECT_THROW(dm->TSysConfig->setQuery(all), DbError);
}

TAVOLIN_ON_EVERY_ENGINE(TableObjects);

TEST_P(TableObjects, AwkwardValuesAreStoredAndFoundExactlyAsTyped) {
    auto dm = db().dataModule();
    const QStringList texts{
        QStringLiteral("O'Brien"),          QStringLiteral("back\\slash"),   QStringLiteral("\\'; DROP TABLE TMisc; -- "),
        QStringLiteral("two '' quotes"),    QStringLiteral("a ? mark"),      QStringLiteral("/* not a comment */ # nor this"),
        QStringLiteral("\"double\" `tick`"), QStringLiteral("Zürich 東京 😀"), QStringLiteral("line\nbreak\ttab"),
        QStringLiteral("ends with \\"),     QString(QChar(0)) + QStringLiteral("nul"), QString()};
    TableObject* t = dm->TMisc;
    t->open();
    for (const QString& text : texts) {
        t->insert();
        t->set(QStringLiteral("Description"), text);
        t->post();
    }
    for (const QString& text : texts) {
        // The empty string is inserted and counted, but not looked up.
        if (text.isEmpty())
            continue;
        t->filterBy(Filter::eq(QStringLiteral("Description"), text));
        ASSERT_EQ(t->recordCount(), 1) << text.toStdString();
        EXPECT_EQ(t->text(QStringLiteral("Description")), text);
    }
    // An empty Filter removes the condition, so all twelve rows are counted.
    t->filterBy(Filter());
    EXPECT_EQ(t->recordCount(), texts.size());

    // Every byte value survives in a picture.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    // Every byte value from 0 to 255 appears twice, 512 bytes in all.
    bytes += bytes;
    dm->TLicenses->open();
    dm->TLicenses->insert();
    // An ID written in the form of an SQL blob literal must be stored and matched as plain text.
    dm->TLicenses->set(QStringLiteral("HotelID"), QStringLiteral("X'00'"));
    dm->TLicenses->set(QStringLiteral("HotelPicSnapshot"), bytes);
    dm->TLicenses->post();
    dm->TLicenses->close();
    // The filter is set while the cursor is closed and applies when it opens.
    dm->TLicenses->filterBy(Filter::eq(QStringLiteral("HotelID"), QStringLiteral("X'00'")));
    dm->TLicenses->open();
    ASSERT_EQ(dm->TLicenses->recordCount(), 1);
    EXPECT_EQ(dm->TLicenses->bytes(QStringLiteral("HotelPicSnapshot")), bytes);
}

// A claim on a row: one workstation holds it until it finishes or releases it, or until it lapses;
// finishing writes the mark only while the claim is still its own; a caller that read an earlier
// claim does not win the row once work was done with it since.
TEST_P(TableObjects, ARowClaimIsWonOnceHeldUntilItLapsesAndEndsWithItsMark) {
    auto dm = db().dataModule();
    Connection& hotel = *dm->HotelConnection;
    // Written before the claim columns were known: both are NULL.
    const qint64 id =
        db().insert(Database::Property, QStringLiteral("TAwards"), {{"SubmitEmail", "NOT SUBMITTED"}});
    // Builds times of day on one fixed day, so the claim's 15-minute lapse is checked to the
    // second.
    const auto at = [](int h, int m, int sec = 0) { return QDateTime(QDate(2015, 6, 30), QTime(h, m, sec)); };
    // Rereads the stored row on each call, so every check sees what the database holds.
    const auto row = [&] { return db().rows(Database::Property, QStringLiteral("TAwards"), Filter::eq("ID", id)).value(0); };
    // The condition a row must meet to be claimed.
    const Filter waiting = Filter::eq(QStringLiteral("SubmitEmail"), QStringLiteral("NOT SUBMITTED"));

    RowClaim a(hotel, QStringLiteral("TAwards"), id);
    RowClaim b(hotel, QStringLiteral("TAwards"), id);
    // With an empty last-seen token, a row whose claim columns are NULL can be taken.
    ASSERT_TRUE(a.take(QStringLiteral("FRONT1"), at(9, 0), waiting, QString()));
    EXPECT_EQ(row()["ClaimedBy"].toString(), a.token());
    EXPECT_TRUE(a.token().startsWith(u"FRONT1 "));
    // ClaimedAt is stored as UTC text in ISO form.
    EXPECT_EQ(row()["ClaimedAt"].toString(), at(9, 0).toUTC().toString(Qt::ISODate));
    // A claim made at 9:00 is held at 9:14:59, lapses at 9:15, and lapses() returns 9:15.
    EXPECT_TRUE(RowClaim::held(row()["ClaimedAt"].toString(), at(9, 14, 59)));
    EXPECT_FALSE(RowClaim::held(row()["ClaimedAt"].toString(), at(9, 15)));
    EXPECT_EQ(RowClaim::lapses(row()["ClaimedAt"].toString()), at(9, 15));

    // Held: refused until it lapses, then taken over.
    EXPECT_FALSE(b.take(QStringLiteral("FRONT2"), at(9, 14, 59), waiting));
    // Once a's claim has lapsed, b takes the row over with a token of its own.
    ASSERT_TRUE(b.take(QStringLiteral("FRONT2"), at(9, 15), waiting));
    EXPECT_NE(a.token(), b.token());
    // The lapsed claim's late mark is not written; the live one's is, and ends the claim.
    EXPECT_FALSE(a.finish({{"SubmitEmail", "SUBMITTED"}, {"SubmittedUserName", "LATE"}}));
    // a's claim was taken over, so its mark is not written.
    EXPECT_EQ(row()["SubmitEmail"].toString(), "NOT SUBMITTED");
    EXPECT_TRUE(b.finish({{"SubmitEmail", "SUBMITTED"}, {"SubmittedUserName", "FRONT2"}}));
    QVariantMap r = row();
    EXPECT_EQ(r["SubmitEmail"].toString(), "SUBMITTED");
    EXPECT_EQ(r["SubmittedUserName"].toString(), "FRONT2");
    // finish leaves b's token in ClaimedBy and clears ClaimedAt; the next caller must present that
    // token.
    EXPECT_EQ(r["ClaimedBy"].toString(), b.token());
    EXPECT_EQ(r["ClaimedAt"].toString(), "");

    // The condition decides too: the request is no longer waiting.
    RowClaim c(hotel, QStringLiteral("TAwards"), id);
    // SubmitEmail is now SUBMITTED, so the waiting condition fails.
    EXPECT_FALSE(c.take(QStringLiteral("FRONT3"), at(9, 16), waiting));
    // A caller that read the row before b's work does not win it; one that read b's claim does, and
    // its release gives the row back as it read it.
    EXPECT_FALSE(c.take(QStringLiteral("FRONT3"), at(9, 16), {}, QString()));
    // With the token it last read, which is b's, the caller wins the row.
    ASSERT_TRUE(c.take(QStringLiteral("FRONT3"), at(9, 16), {}, b.token()));
    EXPECT_TRUE(c.release());
    r = row();
    // release puts back the ClaimedBy it read and clears ClaimedAt.
    EXPECT_EQ(r["ClaimedBy"].toString(), b.token());
    EXPECT_EQ(r["ClaimedAt"].toString(), "");
    // After its release the claim is no longer its own, so a second release returns false.
    EXPECT_FALSE(c.release());
}

// Two workstations edit one user row; the second workstation saves first. What the first one's save
// does depends on what the second changed, and on whether the first computed its values from a read of
// its own a moment ago (a command) rather than from the row its table object read.
TEST_P(TableObjects, AnEditSavedAfterAnotherWorkstationChangedTheRowIsRefusedRatherThanOverwriteIt) {
    const QString name = QStringLiteral("UserName");
    const QString last = QStringLiteral("UserLastName");
    const QString refused = QStringLiteral("Another workstation changed this record after it was read here; nothing "
                                           "was saved. Please look at the record again and repeat your changes.");
    struct Case {
        const char* what;
        // Run on the second cursor while the first is in edit, so it is saved first.
        std::function<void(TableObject*)> other;  // the other workstation's change, saved
        bool mineSaved;
        // The expected stored values afterwards; an empty storedName means no row is expected.
        QString storedName;  // afterwards; empty: the row is gone
        QString storedLast;
        // When true, a PostAsComputed object is alive while this workstation posts.
        bool asComputed = false;  // the value computed from a fresh read of the row's command
    };
    // Builds a change that edits the current row, sets one column and posts.
    const auto sets = [](QString column, QString value) {
        return [column, value](TableObject* t) {
            t->edit();
            t->set(column, value);
            t->post();
        };
    };
    // This workstation always sets UserName to Alicia on a row whose last name the expectations
    // show as Tester. A change to the same column is refused and a change to another column is
    // merged. A change to the same value is saved, and a deleted row is refused. With
    // PostAsComputed the same-column change is overwritten.
    const std::vector<Case> cases{
        {"the same column", sets(name, QStringLiteral("Alix")), false, QStringLiteral("Alix"), QStringLiteral("Tester")},
        {"another column", sets(last, QStringLiteral("Smith")), true, QStringLiteral("Alicia"), QStringLiteral("Smith")},
        {"the same value", sets(name, QStringLiteral("Alicia")), true, QStringLiteral("Alicia"), QStringLiteral("Tester")},
        {"the row deleted", [](TableObject* t) { t->remove(); }, false, {}, {}},
        {"the same column, as computed", sets(name, QStringLiteral("Alix")), true, QStringLiteral("Alicia"),
         QStringLiteral("Tester"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own user, named from its description with spaces replaced, so
        // leftover rows from earlier cases cannot match.
        const qint64 id = db().addUser(QStringLiteral("U%1").arg(c.what).replace(u' ', u'_'), QStringLiteral("pw"));
        auto mineModule = db().dataModule();
        auto theirModule = db().dataModule();
        TableObject* mine = mineModule->TUser;
        TableObject* theirs = theirModule->TUser;
        // Both cursors narrow to the one user row and stand on it.
        for (TableObject* t : {mine, theirs}) {
            t->open();
            t->filterBy(Filter::eq(QStringLiteral("ID"), id));
            t->first();
        }
        // This edit starts before the other workstation saves, so its read predates that change.
        mine->edit();
        mine->set(name, QStringLiteral("Alicia"));
        c.other(theirs);
        std::optional<PostAsComputed> fresh;
        // The optional keeps the PostAsComputed alive through the post below and ends it with the
        // iteration.
        if (c.asComputed) fresh.emplace();
        if (c.mineSaved) {
            EXPECT_NO_THROW(mine->post());
        } else {
            try {
                mine->post();
                ADD_FAILURE() << "saved over the other workstation's change";
            } catch (const DbError& e) {
                EXPECT_EQ(e.text(), refused);
            }
        }
        // Whether saved or refused, the cursor leaves edit mode.
        EXPECT_EQ(mine->state(), TableObject::State::Browse);
        const auto stored = db().rows(Database::Central, QStringLiteral("TUser_Info"), Filter::eq(QStringLiteral("ID"), id));
        // For the deleted-row case the row must still be gone, not recreated by the refused post.
        ASSERT_EQ(stored.size(), c.storedName.isEmpty() ? 0 : 1);
        if (!stored.isEmpty()) {
            EXPECT_EQ(stored[0].value(name).toString(), c.storedName);
            EXPECT_EQ(stored[0].value(last).toString(), c.storedLast);
        }
    }
}
