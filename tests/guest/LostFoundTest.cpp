/*
 * Drives the lost-and-found window and its item dialog from the user's menu. The fixture seeds the
 * lookup tables the dialog lists. Tests insert items straight into the property database and only
 * then open the window, so the counters and views read at opening include them. Results are
 * checked on widgets, on the messages recorded by services.dialogs and on rows read back with
 * row() and rows(). The e-mail tests point the default system account at a local SMTP server, or
 * at one that never answers, before logging in, because the login reads that account. The
 * discard-date and masking helpers are also checked on their own, without a window.
 */
#include <QToolButton>

#include "GuestFixture.h"
#include "SmtpServer.h"
#include "StalledServer.h"
#include "guest/GuestLogs.h"
#include "host/LoginState.h"
#include "guest/fLostFound.h"
#include "guest/fLostFound_New.h"
#include "data/RowWriter.h"

namespace tavolin::test {
namespace {

// Fixture for the window tests; each lookup row it adds gives the dialog's combo boxes an entry,
// so setCurrentIndex(0) in the tests always has something to pick.
class LostFound : public GuestTest {
protected:
    void SetUp() override {
        // The base set-up runs first, since add() writes into the database it prepares.
        GuestTest::SetUp();
        for (const char* c : {"Electronics", "Clothing"})
            add("TLostFound_Item_Category", {{"CategoryName", c}});
        for (const char* i : {"Phone Charger", "Jacket"}) add("TLostFound_Item", {{"ItemName", i}});
        add("TLostFound_Location_Type", {{"LocationType", "Guest Room"}});
        add("TLostFound_Location", {{"Location", "4th Floor"}, {"LocationType", "Guest Room"}});
        // The only current location, so CBStoredAt index 0 yields the "L&F Closet" that a saved
        // item records as ItemLocation.
        add("TLostFound_Location_Current", {{"LocationName", "L&F Closet"}});
        add("TTransportation_Payment", {{"MOP", "VISA"}});
    }
    // The default system account, on a mail server of the test's own.
    void useMailServerAt(int port) {
        // Written to the central database rather than the property one; Port is the local
        // server's, and the user name and password match the credentials the SmtpServer in each
        // e-mail test is built with.
        db().insert(Database::Central, QStringLiteral("TSystemDefaultEmail"),
                    {{"AccountDescription", "Harborview"},
                     {"Host", "127.0.0.1"},
                     {"Port", port},
                     {"UserName", "desk@harbor.test"},
                     {"Password", "pw"},
                     {"AuthType", "SSL"}});
    }
    // A stored item whose guest can be e-mailed.
    qint64 storedItemForAnn() {
        // Has a guest e-mail address, so an edit form opened on it can send once CBSendEmail is
        // checked; the returned ID is the one that form must show.
        return db().insert(Database::Property, QStringLiteral("TLostFound"),
                           {{"Status", "STORED"},
                            {"ItemCategory", "Electronics"},
                            {"Item", "Phone Charger"},
                            {"ItemFoundLocation", "Lobby"},
                            {"ItemLocation", "Front Desk"},
                            {"UserNameFound", "Tom"},
                            {"DateFound", "06/30/2015"},
                            {"DateToDiscard", "07/30/2015"},
                            {"GuestName", "Ann Park"},
                            {"GuestEmail", "ann@guest.test"}});
    }
    Tf_LostFound* openAs(const char* viewCC) {
        // Grants lost-and-found access and sets UserViewCC, which decides whether card and account
        // numbers may be revealed.
        Tf_Menu* menu = logInAs({{"UserAccessLostFound", "True"}}, {{"UserViewCC", viewCC}});
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void; the caller's ASSERT_TRUE on the null result stops the test instead.
        EXPECT_NE(menu, nullptr) << services.dialogs.last().toStdString();
        if (!menu)
            return nullptr;
        // The menu entry must be visible under the granted access before it is triggered.
        EXPECT_TRUE(menu->LostFound1->isVisible());
        menu->LostFound1->trigger();
        settle();
        // Kept in a QPointer member, so it reads null once the window is destroyed.
        window = visibleWindow<Tf_LostFound>();
        EXPECT_NE(window.data(), nullptr) << services.dialogs.last().toStdString();
        return window;
    }
    // Inserts an item with a fixed insert date, category, item and a discard date of 07/20/2015;
    // flagged fills FOReview, and the keys of more replace or add to these before the row is
    // written. Returns the new row's ID.
    qint64 item(const char* status, const char* flagged = "False", const QVariantMap& more = {}) {
        QVariantMap r{{"Status", status},
                      {"FOReview", flagged},
                      {"DateInserted", "06/20/2015"},
                      {"TimeInserted", "11:40 AM"},
                      {"ItemCategory", "Electronics"},
                      {"Item", "Phone Charger"},
                      {"ItemFoundSubLocation", "4th Floor"},
                      {"DateToDiscard", "07/20/2015"}};
        // For a key present in both maps, the value from more wins over the default.
        r.insert(more);
        return add("TLostFound", r);
    }
    // Item IDs as text, in the order the grid lists them.
    QStringList ids() { return column(window->DBGLostFound, QStringLiteral("Item ID")); }
    // The icons of the strip that are in sight: flagged, pick-up, discard, ship, stored.
    QString icons() {
        // One character per icon, e.g. "11011" when every icon but the discard one is shown.
        QString out;
        for (QToolButton* b :
             {window->SBFlagged, window->SBPickUp, window->SBDiscard, window->SBShip, window->SBStored})
            out += b->isVisible() ? u'1' : u'0';
        return out;
    }
    QPointer<Tf_LostFound> window;
};

TEST_P(LostFound, CountersBlinkUnderTheTimerWhileTheyAreNotZero) {
    // Stored counts every item not discarded: the three stored, the pick-up and both ship items
    // make the 6 expected below; only the flagged ship item counts as flagged.
    for (int i = 0; i < 3; ++i) item("STORED");
    item("PICK-UP");
    item("SHIP", "True");
    item("SHIP");
    item("DISCARDED", "False");
    ASSERT_TRUE(openAs("False"));
    EXPECT_EQ(window->windowTitle(), "Lost & Found");
    EXPECT_EQ(window->SBStatus->panel(0), "User ID:");
    EXPECT_EQ(window->SBStatus->panel(2), "FRONTDESK");
    EXPECT_EQ(window->LFlagged->text(), "1");
    EXPECT_EQ(window->LPickUp->text(), "1");
    EXPECT_EQ(window->LDiscard->text(), "0");
    EXPECT_EQ(window->LShip->text(), "2");
    EXPECT_EQ(window->LStored->text(), "6");
    // The window opens on the flagged view, which lists only that one flagged item.
    EXPECT_EQ(window->view(), Tf_LostFound::Flagged);
    EXPECT_EQ(ids().size(), 1);
    // Blinking runs from opening, one toggle per 500 ms tick.
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 500);

    // Each tick toggles the icons whose count is not "0"; the discard icon stays hidden, stored never blinks.
    EXPECT_EQ(icons(), "11011");
    // invokeMethod emits the timeout signal directly, giving one tick without waiting for the
    // timer.
    QMetaObject::invokeMethod(window->Timer1, "timeout");
    // The counted icons go hidden together; the stored icon stays shown.
    EXPECT_EQ(icons(), "00001");
    QMetaObject::invokeMethod(window->Timer1, "timeout");
    EXPECT_EQ(icons(), "11011");
    // Recounting restarts the timer without connecting it twice (a second connection would undo each toggle).
    window->Notifications();
    window->Notifications();
    QMetaObject::invokeMethod(window->Timer1, "timeout");
    EXPECT_EQ(icons(), "00001");
    // Clicking an icon is not yet of use.
    QMetaObject::invokeMethod(window->Timer1, "timeout");
    // SBStored is shown on every tick, so it can be clicked at any moment.
    click(window, QStringLiteral("SBStored"));
    EXPECT_EQ(services.dialogs.last(), "This option is not yet available");

    // Held in a QPointer so the check below holds whether exiting destroys the timer or only stops
    // it.
    QPointer<QTimer> timer = window->Timer1;
    click(window, QStringLiteral("BtnExit"));
    settle();
    EXPECT_TRUE(!timer || !timer->isActive());
    EXPECT_TRUE(login->mainWindow()->isVisible());
}

TEST_P(LostFound, ViewsAndTheMenuMoveItemsWithTheirStamps) {
    // Flagged but STORED, so it appears in both the flagged and the stored views.
    const qint64 flagged = item("STORED", "True");
    // Carries a discard stamp by another user, which must survive putting the item back in
    // storage.
    const qint64 discarded =
        item("DISCARDED", "False",
             {{"DateDiscard", "06/25/2015"}, {"TimeDiscard", "08:00 AM"}, {"UserNameDiscard", "NIGHT"}});
    const qint64 ship = item("SHIP");
    ASSERT_TRUE(openAs("False"));
    // Expected item IDs per view, in grid order; the discarded item shows only in its own view and
    // in the all view.
    const struct {
        Tf_LostFound::View view;
        QStringList listed;
    } views[] = {
        {Tf_LostFound::Flagged, {QString::number(flagged)}},
        {Tf_LostFound::Stored, {QString::number(flagged), QString::number(ship)}},
        {Tf_LostFound::ReadyShipping, {QString::number(ship)}},
        {Tf_LostFound::ReadyDiscard, {}},
        {Tf_LostFound::Discarded, {QString::number(discarded)}},
        {Tf_LostFound::ViewAll,
         {QString::number(flagged), QString::number(discarded), QString::number(ship)}},
    };
    for (const auto& v : views) {
        // Each view has a radio button named RBView followed by the enum's integer value.
        click(window, QStringLiteral("RBView%1").arg(int(v.view)));
        EXPECT_EQ(ids(), v.listed) << int(v.view);
        // Mark-as-reviewed is offered only in the flagged view, and flag-for-review in every other
        // view.
        EXPECT_EQ(window->MarkAsReviewed1->isVisible(), v.view == Tf_LostFound::Flagged);
        EXPECT_EQ(window->FlagForReview1->isVisible(), v.view != Tf_LostFound::Flagged);
    }

    // Mark as reviewed empties the flagged view; on an empty view it does nothing.
    window->setView(Tf_LostFound::Flagged);
    // Clears FOReview on the flagged item, which empties the view and drops the flagged counter to
    // 0.
    window->MarkAsReviewed1->trigger();
    EXPECT_EQ(row("TLostFound", flagged).value("FOReview").toString(), "False");
    EXPECT_EQ(ids(), QStringList{});
    EXPECT_EQ(window->LFlagged->text(), "0");
    // Clearing first means an empty shown() proves the second trigger, on the now empty view, said
    // nothing.
    services.dialogs.clear();
    window->MarkAsReviewed1->trigger();
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    // Empty views refuse the other entries with their own words.
    window->setView(Tf_LostFound::ReadyDiscard);
    // The ready-to-discard view lists nothing, so none of these actions has an item selected.
    const std::pair<QAction*, const char*> refusals[] = {
        {window->FlagForReview1, "Please select an item to flag!"},
        {window->MarkShipped1, "Please select an item to ship!"},
        {window->MarkPickedUp1, "Please select an item to be picked-up!"},
        {window->MarkDiscarded1, "Please select an item to discard!"},
        {window->PutBackInStorage1, "Please select an item to put back in storage!"},
    };
    for (const auto& [action, text] : refusals) {
        action->trigger();
        EXPECT_EQ(services.dialogs.last(), QLatin1String(text));
    }

    // Shipped, with the stamp of who and when.
    services.clock.set(QDateTime(QDate(2015, 7, 1), QTime(16, 45)));
    window->setView(Tf_LostFound::ReadyShipping);
    // Acts on the only item in the ready-to-ship view.
    window->MarkShipped1->trigger();
    QVariantMap r = row("TLostFound", ship);
    EXPECT_EQ(r.value("Status").toString(), "SHIPPED");
    EXPECT_EQ(r.value("DateShipped").toString(), "07/01/2015");
    EXPECT_EQ(r.value("TimeShipped").toString(), "04:45 PM");
    EXPECT_EQ(r.value("UserNameShipped").toString(), "FRONTDESK");
    // The user stamp matches the logged-in account both by name and by ID.
    EXPECT_EQ(r.value("UserIDShipped").toString(), QString::number(userId));
    // A SHIPPED item is no longer counted for shipping.
    EXPECT_EQ(window->LShip->text(), "0");

    // Back in storage keeps the discard stamp.
    window->setView(Tf_LostFound::Discarded);
    // Acts on the discarded item, the only one in that view.
    window->PutBackInStorage1->trigger();
    r = row("TLostFound", discarded);
    EXPECT_EQ(r.value("Status").toString(), "STORED");
    EXPECT_EQ(r.value("DateDiscard").toString(), "06/25/2015");
    EXPECT_EQ(r.value("UserNameDiscard").toString(), "NIGHT");
    // 2: the flagged item plus the one put back; the shipped item no longer counts as stored.
    EXPECT_EQ(window->LStored->text(), "2");
}

// Card and account numbers show as "*" per character; the buttons that reveal them are there only for
// users whose UserViewCC is "True".
void checkNumbers(LostFound& t, Tf_LostFound* window, bool may, qint64 id) {
    // Opens the details for the selected row, the single item the flagged view lists.
    click(window, QStringLiteral("BtnDetails"));
    ASSERT_TRUE(window->GBDetails->isVisible());
    // The details panel keeps Add New and the grid disabled until it is closed.
    EXPECT_FALSE(window->BtnAddNew->isEnabled());
    EXPECT_FALSE(window->DBGLostFound->isEnabled());
    EXPECT_EQ(window->GBDetails->field("ID")->text(), QString::number(id));
    EXPECT_EQ(window->GBDetails->field("GuestName")->text(), "Ann Park");
    // One star per character: 16 for the card number, 7 for "ACCT-99".
    EXPECT_EQ(window->GBDetails->field("GuestCC")->text(), "****************");
    EXPECT_EQ(window->GBDetails->field("ShippingAcctNum")->text(), "*******");
    EXPECT_EQ(window->GBDetails->BtnRevealCC->isVisible(), may);
    EXPECT_EQ(window->GBDetails->BtnRevealAcct->isVisible(), may);
    if (may) {
        // The reveal button toggles: a second click masks the number again.
        click(window, QStringLiteral("BtnRevealCC"));
        EXPECT_EQ(window->GBDetails->field("GuestCC")->text(), "4111111111111111");
        click(window, QStringLiteral("BtnRevealCC"));
        EXPECT_EQ(window->GBDetails->field("GuestCC")->text(), "****************");
    } else {
        // When reveal is not allowed, no label anywhere in the window may hold the card's leading
        // digits.
        for (QLabel* l : window->findChildren<QLabel*>()) EXPECT_FALSE(l->text().contains("4111"));
    }
    click(window, QStringLiteral("BtnClose"));
    EXPECT_TRUE(window->BtnAddNew->isEnabled());
    // The item dialog masks them too and offers the reveal only to the same users.
    click(window, QStringLiteral("BtnEdit"));
    Tf_LostFound_New* dialog = window->itemDialog();
    ASSERT_TRUE(dialog->isVisible());
    // Password echo mode keeps the stored card number out of the displayed text.
    EXPECT_EQ(dialog->EGuestCC->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog->EGuestCC->displayText().contains("4111"));
    EXPECT_EQ(dialog->BtnRevealGuestCC->isVisible(), may);
    EXPECT_EQ(dialog->BtnRevealShippingAcct->isHidden(), !may);
    click(dialog, QStringLiteral("BtnExit"));
    (void)t;
}

// Merged into item() through its more argument, giving a flagged row with both numbers to mask.
const QVariantMap Numbers{
    {"GuestCC", "4111111111111111"}, {"ShippingAcctNum", "ACCT-99"}, {"GuestName", "Ann Park"}};

// The two tests differ only in UserViewCC and in what checkNumbers then expects.
TEST_P(LostFound, WithoutUserViewCCNoNumberShowsInClear) {
    const qint64 id = item("STORED", "True", Numbers);
    ASSERT_TRUE(openAs("False"));
    checkNumbers(*this, window, false, id);
}

TEST_P(LostFound, UsersAllowedToSeeNumbersCanRevealThem) {
    const qint64 id = item("STORED", "True", Numbers);
    ASSERT_TRUE(openAs("True"));
    checkNumbers(*this, window, true, id);
}

TEST_P(LostFound, NewItemsGetTheirDiscardDateAndRequiredFields) {
    ASSERT_TRUE(openAs("False"));
    click(window, QStringLiteral("BtnAddNew"));
    Tf_LostFound_New* dialog = window->itemDialog();
    ASSERT_TRUE(dialog->isVisible());
    // The lost-and-found window hides while the item dialog is open and comes back after a save.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dialog->mode(), Tf_LostFound_New::Mode::New);
    EXPECT_EQ(dialog->SBStatus->panel(2), "FRONTDESK");
    // 07/30/2015 is 30 days after today, 06/30/2015, which DateInserted below confirms.
    EXPECT_EQ(dialog->LDiscardDate->text(), "07/30/2015");
    // The found date cannot go past today, and the pick-up date cannot come before it.
    EXPECT_EQ(dialog->DTPDateFound->maximumDate(), QDate(2015, 6, 30));
    EXPECT_EQ(dialog->CalPickUp->minimumDate(), QDate(2015, 6, 30));
    EXPECT_EQ(dialog->LPickUpDate->text(), "(Not Scheduled)");

    services.dialogs.clear();
    // Saves are checked field by field: each refusal names only the first field still missing, and
    // nothing is written until every check passes.
    click(dialog, QStringLiteral("BtnSave"));
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please fill in the required field \"Item Category\"!"});
    dialog->CBCategory->setEditText("Electronics");
    dialog->CBItem->setCurrentIndex(0);
    dialog->CBLocationFound->setCurrentIndex(0);
    dialog->CBLocationDetail->setCurrentIndex(0);
    click(dialog, QStringLiteral("BtnSave"));
    EXPECT_EQ(services.dialogs.last(),
              "Please fill in the required field \"Location where item is Stored\"!");
    dialog->CBStoredAt->setCurrentIndex(0);
    click(dialog, QStringLiteral("BtnSave"));
    EXPECT_EQ(services.dialogs.last(), "Please fill in the required field \"Found By\"!");
    EXPECT_EQ(rows("TLostFound").size(), 0);
    type(dialog, QStringLiteral("EFoundBy"), QStringLiteral("Maria Lopez"));

    // Pick-up and shipping exclude each other; the pick-up date comes from its calendar.
    click(dialog, QStringLiteral("CBShipItem"));
    click(dialog, QStringLiteral("CBGuestPickUp"));
    EXPECT_FALSE(dialog->CBShipItem->isChecked());
    // Pick-up without a chosen date is refused.
    click(dialog, QStringLiteral("BtnSave"));
    EXPECT_EQ(services.dialogs.last(), "Please choose the date the guest will pick the item up!");
    dialog->setPickUpDate(QDate(2015, 7, 2));
    // The chosen date shows on the label as MM/dd/yyyy.
    EXPECT_EQ(dialog->LPickUpDate->text(), "07/02/2015");
    // A comma decimal is refused; the amount is then cleared, since an empty amount passes.
    type(dialog, QStringLiteral("EAmount"), QStringLiteral("12,50"));
    click(dialog, QStringLiteral("BtnSave"));
    EXPECT_EQ(services.dialogs.last(), "The shipping cost must be an amount in US dollars, such as 12.50!");
    type(dialog, QStringLiteral("EAmount"), QString());
    type(dialog, QStringLiteral("EReservation"), QStringLiteral("RES-7781"));
    type(dialog, QStringLiteral("EGuestCC"), QStringLiteral("4111111111111111"));
    // Submit-for-review makes the new item flagged, hence FOReview True and the flagged counter of
    // 1 below.
    click(dialog, QStringLiteral("CBSubmitReview"));
    click(dialog, QStringLiteral("BtnSave"));
    settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(window->isVisible());
    const auto stored = rows("TLostFound");
    ASSERT_EQ(stored.size(), 1);
    const QVariantMap r = stored[0];
    // Choosing pick-up gives the status PICK-UP rather than STORED.
    EXPECT_EQ(r.value("Status").toString(), "PICK-UP");
    EXPECT_EQ(r.value("GuestPickUp").toString(), "True");
    EXPECT_EQ(r.value("GuestPickUpDate").toString(), "07/02/2015");
    EXPECT_EQ(r.value("ShipItem").toString(), "False");
    EXPECT_EQ(r.value("FOReview").toString(), "True");
    EXPECT_EQ(r.value("DateToDiscard").toString(), "07/30/2015");
    EXPECT_EQ(r.value("DateFound").toString(), "06/30/2015");
    EXPECT_EQ(r.value("DateInserted").toString(), "06/30/2015");
    EXPECT_EQ(r.value("UserNameInserted").toString(), "FRONTDESK");
    // From CBStoredAt index 0, the fixture's single current location.
    EXPECT_EQ(r.value("ItemLocation").toString(), "L&F Closet");
    EXPECT_EQ(r.value("GuestReservation").toString(), "RES-7781");
    EXPECT_EQ(r.value("GuestCC").toString(), "4111111111111111");
    // No e-mail was asked for, so nothing is recorded as sent.
    EXPECT_EQ(r.value("EMailedGuest").toString(), "");
    EXPECT_EQ(window->LPickUp->text(), "1");
    EXPECT_EQ(window->LFlagged->text(), "1");
    // The window still shows the flagged view, which now lists the new item.
    EXPECT_EQ(ids(), QStringList{r.value("ID").toString()});
}

TEST_P(LostFound, WithoutAUsableDiscardSettingNoDateIsProposedUntilEditDate) {
    ASSERT_TRUE(openAs("False"));
    for (const char* setting : {"", "thirty", "-5"}) {
        SCOPED_TRACE(setting);
        // Each setting is written into TSysConfig through a table object before Add New, whose
        // dialog reads it as it opens.
        TableObject config(QStringLiteral("cfg"), QStringLiteral("TSysConfig"), DM->HotelConnection);
        config.open();
        config.edit();
        config.set(QStringLiteral("LostFoundDiscardDate"), QLatin1String(setting));
        config.post();
        services.dialogs.clear();
        click(window, QStringLiteral("BtnAddNew"));
        Tf_LostFound_New* dialog = window->itemDialog();
        // Exactly one notice, shown as the dialog opens.
        ASSERT_EQ(services.dialogs.shown().size(), 1);
        EXPECT_TRUE(services.dialogs.last().startsWith("No discard date is proposed"));
        EXPECT_EQ(dialog->LDiscardDate->text(), "(Not Set)");
        dialog->CBCategory->setCurrentIndex(0);
        dialog->CBItem->setCurrentIndex(0);
        dialog->CBLocationFound->setCurrentIndex(0);
        dialog->CBStoredAt->setCurrentIndex(0);
        type(dialog, QStringLiteral("EFoundBy"), QStringLiteral("Tom"));
        // With every required field filled, only the missing discard date stops the save.
        click(dialog, QStringLiteral("BtnSave"));
        EXPECT_EQ(services.dialogs.last(), "Please set the discard date with \"Edit Date\"!");
        EXPECT_EQ(rows("TLostFound").size(), 0);
        click(dialog, QStringLiteral("BtnEditDate"));
        ASSERT_TRUE(dialog->CalDiscard->isVisible());
        dialog->CalDiscard->setSelectedDate(QDate(2015, 8, 15));
        // setSelectedDate does not emit clicked, so the test emits it to play the user's click
        // that fills the label.
        emit dialog->CalDiscard->clicked(QDate(2015, 8, 15));
        EXPECT_EQ(dialog->LDiscardDate->text(), "08/15/2015");
        // Leaves without saving, so the next pass again starts with no item.
        click(dialog, QStringLiteral("BtnExit"));
        settle();
    }
    // No configuration row at all.
    TableObject config(QStringLiteral("cfg"), QStringLiteral("TSysConfig"), DM->HotelConnection);
    config.open();
    // Removes the configuration row, so the dialog finds no setting at all.
    config.remove();
    services.dialogs.clear();
    click(window, QStringLiteral("BtnAddNew"));
    EXPECT_TRUE(services.dialogs.last().startsWith("No discard date is proposed"));
    EXPECT_EQ(rows("TLostFound").size(), 0);
}

// The guest's e-mail goes through the default system account; the item records it only once the server
// took it, and the message never carries a card or account number.
TEST_P(LostFound, TheGuestEmailIsRecordedOnlyWhenItLeft) {
    // The last argument lists the address the third save uses, which this server refuses.
    SmtpServer server({SmtpServer::Mode::ImplicitTls, "desk@harbor.test", "pw", {"lost@guest.test"}});
    useMailServerAt(server.port());
    ASSERT_TRUE(openAs("False"));
    // Fills the required fields and a card number, asks for the e-mail, types the address and
    // saves.
    auto enter = [&](const char* email) {
        click(window, QStringLiteral("BtnAddNew"));
        Tf_LostFound_New* dialog = window->itemDialog();
        dialog->CBCategory->setCurrentIndex(0);
        dialog->CBItem->setCurrentIndex(0);
        dialog->CBLocationFound->setCurrentIndex(0);
        dialog->CBStoredAt->setCurrentIndex(0);
        type(dialog, QStringLiteral("EFoundBy"), QStringLiteral("Tom"));
        type(dialog, QStringLiteral("EGuestName"), QStringLiteral("Ann Park"));
        type(dialog, QStringLiteral("EGuestCC"), QStringLiteral("4111111111111111"));
        click(dialog, QStringLiteral("CBSendEmail"));
        EXPECT_TRUE(dialog->CBSendEmail->isChecked());
        type(dialog, QStringLiteral("EGuestEmail"), QLatin1String(email));
        services.dialogs.clear();
        click(dialog, QStringLiteral("BtnSave"));
        settle();
    };
    // An empty address refuses the save and leaves the dialog open, hence the exit below.
    enter("");
    EXPECT_EQ(services.dialogs.last(), "Please enter the guest's e-mail address to send the e-mail!");
    EXPECT_TRUE(rows("TLostFound").isEmpty());
    click(window->itemDialog(), QStringLiteral("BtnExit"));
    settle();

    enter("ann@guest.test");
    ASSERT_EQ(server.messages().size(), 1);
    const ReceivedMail m = server.messages()[0];
    EXPECT_EQ(m.rcptTo, QStringList{"ann@guest.test"});
    EXPECT_EQ(m.headers.value("Subject"),
              QStringLiteral("Lost & Found - Item #%1").arg(rows("TLostFound")[0].value("ID").toString()));
    EXPECT_TRUE(m.body.contains("Phone Charger"));
    // The card number typed in the form must not reach the body.
    EXPECT_FALSE(m.body.contains("4111"));
    // The sent stamp is the fixed clock's date and 12-hour time.
    EXPECT_EQ(rows("TLostFound")[0].value("EMailedGuest").toString(), "06/30/2015 09:05 AM");

    // Refused by the server: the item is kept, the e-mail is not recorded.
    enter("lost@guest.test");
    EXPECT_TRUE(services.dialogs.last().startsWith(
        "The item was saved, but the e-mail to the guest could not be sent: "))
        << services.dialogs.last().toStdString();
    const auto stored = rows("TLostFound");
    ASSERT_EQ(stored.size(), 2);
    // The second row, refused by the server, stays unmarked, and no further message arrived.
    EXPECT_EQ(stored[1].value("EMailedGuest").toString(), "");
    EXPECT_EQ(server.messages().size(), 1);
}

// Two forms on the same item: the e-mail goes from the first to save it; the other, opened before that
// e-mail, does not send it again; a form opened afterwards may.
TEST_P(LostFound, AnItemEmailedFromElsewhereAfterTheFormOpenedIsNotEmailedAgain) {
    // No refused addresses here: every send that happens is taken.
    SmtpServer server({SmtpServer::Mode::ImplicitTls, "desk@harbor.test", "pw", {}});
    useMailServerAt(server.port());
    ASSERT_TRUE(openAs("False"));
    // Inserted after opening, then shown through the stored view, where it is the only row.
    const qint64 id = storedItemForAnn();
    window->setView(Tf_LostFound::Stored);
    // First pass: another desk stamps the item while the form is open, so nothing is sent and its
    // 08:00 stamp stays; second pass: a form opened after that stamp sends and records 09:05.
    const struct {
        bool elsewhere;  // another workstation e-mails the item while the form is open
        int sent;
        const char* message;
        const char* emailed;
    } saves[] = {
        {true, 0,
         "The item was saved, but the e-mail to the guest was not sent: it was e-mailed from another workstation "
         "after this form was opened, or is being sent now. Open the item again to see when it was e-mailed.",
         "06/30/2015 08:00 AM"},
        {false, 1, "", "06/30/2015 09:05 AM"},
    };
    for (const auto& c : saves) {
        click(window, QStringLiteral("BtnEdit"));
        Tf_LostFound_New* dialog = window->itemDialog();
        ASSERT_TRUE(dialog->isVisible()) << services.dialogs.last().toStdString();
        ASSERT_EQ(dialog->EItemNumber->text(), QString::number(id));
        if (c.elsewhere) {
            // Claims the row for another workstation and finishes the claim with its own e-mail
            // stamp, all between this form's opening and its save.
            RowClaim other(*DM->HotelConnection, QStringLiteral("TLostFound"), id);
            ASSERT_TRUE(other.take(QStringLiteral("FRONT2"), services.clock.now()));
            ASSERT_TRUE(other.finish({{"EMailedGuest", "06/30/2015 08:00 AM"}}));
        }
        click(dialog, QStringLiteral("CBSendEmail"));
        services.dialogs.clear();
        click(dialog, QStringLiteral("BtnSave"));
        settle();
        EXPECT_EQ(services.dialogs.last(), c.message) << c.elsewhere;
        // Message counts are cumulative: 0 after the first pass, 1 after the second.
        EXPECT_EQ(server.messages().size(), c.sent) << c.elsewhere;
        EXPECT_EQ(rows("TLostFound")[0].value("EMailedGuest").toString(), c.emailed) << c.elsewhere;
    }
}

// A mail server that never answers: the form keeps painting and stays open while it waits, Cancel ends
// the wait at once with the item saved and not marked e-mailed, and the next save e-mails it once.
TEST_P(LostFound, ACancelledEmailLeavesTheItemUnsentForTheNextSave) {
    StalledServer silent(StalledServer::Mode::Silent);
    // Started now but reached only after the cancel, once the port is switched to it.
    SmtpServer server({SmtpServer::Mode::ImplicitTls, "desk@harbor.test", "pw", {}});
    useMailServerAt(silent.port());
    ASSERT_TRUE(openAs("False"));
    storedItemForAnn();
    window->setView(Tf_LostFound::Stored);
    // Opens the edit form, asks for the e-mail and saves while a WaitWatch observes the dialog and
    // runs duringWait during the wait; returns whether a wait happened, the paints seen, whether a
    // close was refused and the time from the cancel to the end of the wait.
    const auto save = [&](const std::function<void(WaitWatch&)>& duringWait) {
        click(window, QStringLiteral("BtnEdit"));
        Tf_LostFound_New* dialog = window->itemDialog();
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, QStringLiteral("CBSendEmail"));
        services.dialogs.clear();
        const WaitWatch watch(dialog, duringWait);
        click(dialog, QStringLiteral("BtnSave"));
        settle();
        return std::tuple{watch.waited(), watch.paints(), watch.closeRefused(), watch.sinceCancel()};
    };
    const auto [waited, paints, closeRefused, sinceCancel] = save([](WaitWatch& w) { w.cancel(); });
    EXPECT_TRUE(waited);
    // The dialog kept painting and refused to close while the wait lasted.
    EXPECT_GT(paints, 0);
    EXPECT_TRUE(closeRefused);
    // The wait ended less than 1000 units of sinceCancel's duration after the cancel.
    EXPECT_LT(sinceCancel.count(), 1000);
    EXPECT_EQ(services.dialogs.last(), "The item was saved, but the e-mail to the guest could not be sent: The e-mail "
                                       "was cancelled before the mail server took it.");
    // The item stays unmarked, so the next save sends it.
    EXPECT_EQ(rows("TLostFound")[0].value("EMailedGuest").toString(), "");

    // The server answers again (the login read the account: it is changed where the program holds it).
    tavolin::login().SystemEmailPort = server.port();
    // No cancel this time: the answering server takes the mail.
    save([](WaitWatch&) {});
    EXPECT_EQ(services.dialogs.last(), "");
    // One message only, because the cancelled attempt went to the silent server.
    EXPECT_EQ(server.messages().size(), 1);
    EXPECT_EQ(rows("TLostFound")[0].value("EMailedGuest").toString(), "06/30/2015 09:05 AM");
}

TEST(DiscardDate, IsTodayPlusTheConfiguredDays) {
    const QDate today(2015, 12, 20);
    // 2015-12-20 plus 30 days crosses the year's end to 2016-01-19.
    EXPECT_EQ(guest::proposedDiscardDate(today, "30"), QDate(2016, 1, 19));
    // Spaces around the number are accepted, and 0 days gives today.
    EXPECT_EQ(guest::proposedDiscardDate(today, " 0 "), today);
    // Empty, non-numeric, fractional and negative settings all give no date.
    for (const char* bad : {"", "x", "3.5", "-1"})
        EXPECT_FALSE(guest::proposedDiscardDate(today, bad)) << bad;
    // The space is masked too: 9 characters give 9 stars.
    EXPECT_EQ(guest::masked("4111 1111"), "*********");
}

// Instantiates the parameterised LostFound tests; a TEST_P suite runs only once it is
// instantiated.
TAVOLIN_ON_EVERY_ENGINE(LostFound);

}  // namespace
}  // namespace tavolin::test
