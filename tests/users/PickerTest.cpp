/*
 * Tests the property picker that a user's profile opens from the user administration window, once
 * for each instance TAVOLIN_ON_EVERY_ENGINE registers. The fixture's openPicker clicks the
 * profile's add button and finds the visible picker, and hotels reads back what its grid offers.
 * The tests check four things: what the picker lists, what its add, delete and close paths write
 * to the user's property rows, and that the parent window stays disabled while the picker is open.
 * The shared registry table DM->TLicenses is left filtered before the picker opens, so the test
 * can check that the picker ignores that filter, closes the table and leaves it reading every
 * column.
 */
#include "UserConfigFixture.h"
#include "users/fUser_Properties.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

class Picker : public UserConfigTest {
protected:
    // Reads column 0 of each row in the grid's model, in model order, so the offered properties
    // can be compared as one list.
    static QStringList hotels(Tf_User_Properties* p) {
        QStringList out;
        for (int r = 0; r < p->DBGLicenses->model()->rowCount(); ++r)
            out << p->DBGLicenses->model()->index(r, 0).data().toString();
        return out;
    }
    // settle runs pending events so the window opened by the click is shown before visibleWindow
    // looks for it; callers assert against the nullptr it gives when no picker is visible.
    Tf_User_Properties* openPicker(Tf_User* w) {
        click(w, QStringLiteral("BtnAddProperty"));
        settle();
        return visibleWindow<Tf_User_Properties>();
    }
};

}  // namespace

TEST_P(Picker, AddsEveryChoiceEvenTwiceStaysOpenAndListsEveryPropertyWhateverTLicensesWasFilteredTo) {
    const qint64 clerk = db().addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}});
    const QString id = QString::number(clerk);
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    select(w, QStringLiteral("CLERK"));
    click(w, QStringLiteral("BtnModify"));
    // Another window left the registry filtered; the profile's picker lists it whole.
    DM->TLicenses->open();
    // Narrowing the shared table to NYCMT alone is what makes the three-row expectation below
    // prove that the picker reads the registry unfiltered.
    DM->TLicenses->filterBy(Filter::eq(QStringLiteral("HotelID"), QStringLiteral("NYCMT")));
    Tf_User_Properties* picker = openPicker(w);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(hotels(picker), (QStringList{"BOSHX", "NYCMT", "OLDIN"}));
    EXPECT_FALSE(picker->BtnAddAll->isVisible());
    EXPECT_FALSE(w->isEnabled());

    picker->DBGLicenses->selectViewRow(0);
    click(picker, QStringLiteral("BtnAdd"));
    // A double click (or Enter) on a row adds it too; nothing prevents the same property twice.
    QTest::keyClick(picker->DBGLicenses, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());
    const QList<QVariantMap> rows = properties(id);
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantMap& r : rows) {
        EXPECT_EQ(r.value("User_Property"), "BOSHX");
        EXPECT_EQ(r.value("User_Property_Name"), "Harborview Suites Boston");
    }
    // The profile's own grid shows the new rows at once, without being reopened.
    EXPECT_EQ(w->TSUserInformation->DBGUserProperties->model()->rowCount(), 2);

    // With no row chosen the picker says so and writes nothing.
    picker->DBGLicenses->clearSelection();
    click(picker, QStringLiteral("BtnAdd"));
    EXPECT_EQ(services.dialogs.last(), "Please select a property to add!");
    EXPECT_EQ(properties(id).size(), 2);
    // The administrator's rows stay at two, so the refused add wrote to no other user either.
    EXPECT_EQ(properties(QString::number(adminId)).size(), 2);

    // The title-bar close gives the window back like Exit and closes the registry.
    picker->close();
    settle();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(DM->TLicenses->active());
    EXPECT_EQ(visibleWindow<Tf_User_Properties>(), nullptr);

    // Delete Property removes the chosen row only, after the question.
    w->TSUserInformation->DBGUserProperties->selectViewRow(1);
    // The queued No is consumed by the confirmation below, so the first delete removes nothing.
    services.dialogs.answer(Dialogs::Answer::No);
    click(w, QStringLiteral("BtnDeleteProperty"));
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this Property!");
    EXPECT_EQ(properties(id).size(), 2);
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(w, QStringLiteral("BtnDeleteProperty"));
    EXPECT_EQ(properties(id).size(), 1);
    EXPECT_EQ(w->TSUserInformation->DBGUserProperties->model()->rowCount(), 1);
    w->TSUserInformation->DBGUserProperties->clearSelection();
    click(w, QStringLiteral("BtnDeleteProperty"));
    EXPECT_EQ(services.dialogs.last(), "Please select a property to delete!");
    EXPECT_EQ(properties(id).size(), 1);
    // No queued answer is left, so each of the two confirmations took exactly one and the refusal
    // asked nothing.
    EXPECT_FALSE(services.dialogs.pendingAnswers());

    // The registry reads every column again once the picker has gone.
    DM->TLicenses->open();
    DM->TLicenses->filterBy(Filter::eq(QStringLiteral("HotelID"), QStringLiteral("BOSHX")));
    // After the picker has closed the table, a fresh open sees ServerDatabase again, matching what
    // the fixture stored for the first property.
    EXPECT_EQ(DM->TLicenses->text(QStringLiteral("ServerDatabase")), db().propertyDatabase(0));
}

// Changing the caption after the picker opens makes its add button write nothing, so the add path
// depends on the window title.
TEST_P(Picker, AnotherCaptionAddsNothing) {
    const qint64 clerk = db().addUser(QStringLiteral("CLERK"), QStringLiteral("PW"), {{"UserHomeProperty", "BOSHX"}});
    Tf_User* w = openAs(QStringLiteral("ADMIN"));
    ASSERT_NE(w, nullptr);
    select(w, QStringLiteral("CLERK"));
    click(w, QStringLiteral("BtnModify"));
    Tf_User_Properties* picker = openPicker(w);
    ASSERT_NE(picker, nullptr);
    picker->setWindowTitle(QStringLiteral("User's Properties"));
    picker->DBGLicenses->selectViewRow(0);
    click(picker, QStringLiteral("BtnAdd"));
    EXPECT_EQ(properties(QString::number(clerk)).size(), 0);
    // Exit, like the title-bar close, hands control back to the profile window.
    click(picker, QStringLiteral("BtnExit"));
    settle();
    EXPECT_TRUE(w->isEnabled());
}

TAVOLIN_ON_EVERY_ENGINE(Picker);
