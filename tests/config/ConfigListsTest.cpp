/*
 * Drives the system configuration window's list tabs as a user would, then checks the dialog text,
 * the focus and the stored rows. Each test clicks buttons and types into fields by object name,
 * after opening its tab with showTab. Mail packages keep delivery companies and locations, the
 * cashier tab keeps banks and miscellaneous items, and the carrier tab keeps cellphone carriers in
 * the Corporate database. One test then opens the cashier register and shows that the banks and
 * items saved here are the ones it counts with.
 */
#include "SysConfigFixture.h"
#include "cashier/fCashier.h"
#include "cashier/fCashier_Misc.h"

namespace tavolin::test {
namespace {

// Gives the shared fixture a suite name, so these cases can be instantiated for each engine at the
// end of the file.
class Lists : public SysConfigTest {};

// Add with an empty name is refused and focus goes back to the name field. A valid add empties the
// fields, returns focus to the name field and stores the typed lower-case text in upper case.
TEST_P(Lists, DeliveryCompaniesAndLocationsAreAddedAndDeleted) {
    MailPackagesTab* mail = window->TSMailPackages;
    showTab(mail);
    click(mail, "BtnAddCia");
    EXPECT_EQ(services.dialogs.last(), "Please enter NAME.");
    EXPECT_EQ(QApplication::focusWidget(), mail->ECiaName);
    type(mail, "ECiaName", "fedex");
    type(mail, "ECiaWebsite", "www.fedex.com");
    type(mail, "ECiaPhone", "800-463-3339");
    click(mail, "BtnAddCia");
    EXPECT_EQ(mail->ECiaName->text(), "");
    EXPECT_EQ(mail->ECiaWebsite->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), mail->ECiaName);
    const auto cia = rows("TDeliveryCia");
    ASSERT_EQ(cia.size(), 1);
    EXPECT_EQ(cia[0]["CiaName"], "FEDEX");
    EXPECT_EQ(cia[0]["CiaWebsite"], "WWW.FEDEX.COM");

    // Adding a location follows the same rule: an empty name is refused before anything is stored.
    click(mail, "BtnAddLocation");
    EXPECT_EQ(services.dialogs.last(), "Please enter LOCATION NAME.");
    // Each successful add clears the location field and leaves focus there, ready for the next
    // entry.
    for (const char* place : {"back office", "bell stand"}) {
        type(mail, "ELocName", place);
        click(mail, "BtnAddLocation");
        EXPECT_EQ(mail->ELocName->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), mail->ELocName);
    }
    // Column 1 of the location grid holds the name; both entries show upper-cased.
    EXPECT_EQ(column(mail->DBGMailLocation, 1), (QStringList{"BACK OFFICE", "BELL STAND"}));

    // selectRow picks the grid row whose LocName matches, so each delete acts on the named row
    // rather than on whichever row was current.
    selectRow(mail->DBGMailLocation, "LocName", "BACK OFFICE");
    click(mail, "BtnDeleteLocation");
    selectRow(mail->DBGDeliveryCia, "CiaName", "FEDEX");
    click(mail, "BtnDeleteCia");
    EXPECT_EQ(rows("TDeliveryCia").size(), 0);
    // value(0) yields an empty row instead of failing when the table is empty, so this check
    // reports rather than crashes. The remaining location shows that only the selected one was
    // deleted.
    EXPECT_EQ(rows("TMailLocation").value(0)["LocName"], "BELL STAND");
    EXPECT_EQ(rows("TMailLocation").size(), 1);
    // With the company table now empty, Delete shows a message instead of deleting.
    click(mail, "BtnDeleteCia");
    EXPECT_EQ(services.dialogs.last(), "There are not items to delete");
}

// Each case leaves exactly one field missing or malformed; the message names that field and focus
// moves to it. Amounts in words, with three decimals or with a sign all get the same message.
TEST_P(Lists, ABankIsRefusedUntilEveryFieldHoldsAnAmount) {
    CashierListsTab* cashier = window->TSCashier;
    showTab(cashier);
    const struct {
        const char* name;
        const char* department;
        const char* amount;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "FRONT OFFICE", "100", "Please enter BANK NAME.", "EBankName"},
        {"BAR", "", "100", "Please enter DEPARTMENT.", "EDepartment"},
        {"BAR", "F&B", "", "Please enter SET AMOUNT.", "ESetAmount"},
        {"BAR", "F&B", "ONE HUNDRED", "The SET AMOUNT must be an amount, such as 150.00.", "ESetAmount"},
        {"BAR", "F&B", "100.001", "The SET AMOUNT must be an amount, such as 150.00.", "ESetAmount"},
        {"BAR", "F&B", "-100", "The SET AMOUNT must be an amount, such as 150.00.", "ESetAmount"},
    };
    // All three fields are retyped on each pass, so a case never inherits text from the one
    // before.
    for (const auto& c : cases) {
        type(cashier, "EBankName", c.name);
        type(cashier, "EDepartment", c.department);
        type(cashier, "ESetAmount", c.amount);
        click(cashier, "BtnAddBank");
        // The amount is streamed so that a failure shows which case broke.
        EXPECT_EQ(services.dialogs.last(), c.message) << c.amount;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
    }
    // Two banks exist before the test starts, so a count of two proves that none of the six
    // refusals stored a row.
    EXPECT_EQ(rows("TBankID").size(), 2);

    type(cashier, "EBankName", "pool bar");
    type(cashier, "EDepartment", "f&b");
    // The name and department are stored upper-cased, and the amount is compared as a money value
    // rather than as text.
    type(cashier, "ESetAmount", "1234.56");
    click(cashier, "BtnAddBank");
    const auto banks = rows("TBankID");
    ASSERT_EQ(banks.size(), 3);
    EXPECT_EQ(banks[2]["BankName"], "POOL BAR");
    EXPECT_EQ(banks[2]["Department"], "F&B");
    EXPECT_EQ(money(banks[2]["SetAmount"]), amount("1234.56"));
    // A successful add clears the fields.
    EXPECT_EQ(cashier->EBankName->text(), "");
}

// Button3 toggles between Edit and Save. Edit copies the selected bank into the fields, shows the
// set amount with two decimals (20.00), and disables Add, Delete and the grid until Save.
TEST_P(Lists, EditingABankWritesTheBankCopiedIntoTheFields) {
    CashierListsTab* cashier = window->TSCashier;
    showTab(cashier);
    selectRow(cashier->DBGBanks, "BankName", "FRONT DESK 1");
    click(cashier, "Button3");
    EXPECT_EQ(cashier->Button3->text(), "Save");
    EXPECT_EQ(cashier->EBankName->text(), "FRONT DESK 1");
    EXPECT_EQ(cashier->ESetAmount->text(), "20.00");
    EXPECT_FALSE(cashier->BtnAddBank->isEnabled());
    EXPECT_FALSE(cashier->BtnDeleteBank->isEnabled());
    EXPECT_FALSE(cashier->DBGBanks->isEnabled());

    // Saving with an empty set amount keeps the row as it was.
    type(cashier, "ESetAmount", "");
    // A refused save stays in edit mode, so the next click is still Save, and the stored amount
    // stays at 20.
    click(cashier, "Button3");
    EXPECT_EQ(services.dialogs.last(), "Please enter SET AMOUNT.");
    EXPECT_EQ(money(rows("TBankID").value(0)["SetAmount"]), amount("20"));

    // Whatever row the list moved to meanwhile, the bank copied is the one written.
    DM->TBankIDView->last();
    type(cashier, "ESetAmount", "25.5");
    click(cashier, "Button3");
    const auto banks = rows("TBankID");
    EXPECT_EQ(money(banks[0]["SetAmount"]), amount("25.5"));
    EXPECT_EQ(banks[1]["BankName"], "NIGHT AUDIT");
    EXPECT_EQ(money(banks[1]["SetAmount"]), amount("50"));
    // After a save the button reads Edit again, Add is enabled again and the fields are cleared.
    EXPECT_EQ(cashier->Button3->text(), "Edit");
    EXPECT_TRUE(cashier->BtnAddBank->isEnabled());
    EXPECT_EQ(cashier->EBankName->text(), "");

    // Deleting the other bank leaves one row.
    selectRow(cashier->DBGBanks, "BankName", "NIGHT AUDIT");
    click(cashier, "BtnDeleteBank");
    EXPECT_EQ(rows("TBankID").size(), 1);
}

// Add checks the description first, then that a unit value was given, then its form: "11,60" with
// a comma is refused, while "11.6" is stored.
TEST_P(Lists, MiscellaneousItemsAreAddedEditedAndDeleted) {
    CashierListsTab* cashier = window->TSCashier;
    showTab(cashier);
    click(cashier, "BtnAddMisc");
    EXPECT_EQ(services.dialogs.last(), "Please provide the Item Description!");
    type(cashier, "EDescription", "stamp book");
    click(cashier, "BtnAddMisc");
    EXPECT_EQ(services.dialogs.last(), "Please provide the Unit Value!");
    type(cashier, "EUnitValue", "11,60");
    click(cashier, "BtnAddMisc");
    EXPECT_EQ(services.dialogs.last(), "The Unit Value must be an amount, such as 5.00.");
    type(cashier, "EUnitValue", "11.6");
    click(cashier, "BtnAddMisc");
    EXPECT_EQ(money(rows("TMisc").value(0)["UnitValue"]), amount("11.6"));
    // After an add, focus returns to the description field for the next item.
    EXPECT_EQ(QApplication::focusWidget(), cashier->EDescription);

    // Button8 toggles like the bank Edit. The first click copies the row back, with the
    // description upper-cased; the second writes the new value over the same row, so the count
    // stays at one.
    click(cashier, "Button8");
    EXPECT_EQ(cashier->EDescription->text(), "STAMP BOOK");
    type(cashier, "EUnitValue", "12.05");
    click(cashier, "Button8");
    EXPECT_EQ(money(rows("TMisc").value(0)["UnitValue"]), amount("12.05"));
    EXPECT_EQ(rows("TMisc").size(), 1);

    click(cashier, "BtnDeleteMisc");
    EXPECT_EQ(rows("TMisc").size(), 0);
    // Once the table is empty, both Delete and Edit answer with a message instead of acting.
    click(cashier, "BtnDeleteMisc");
    EXPECT_EQ(services.dialogs.last(), "There are no items to delete!");
    click(cashier, "Button8");
    EXPECT_EQ(services.dialogs.last(), "Please select an item to edit!");
}

// Saves a bank and an item here, leaves the configuration window with BExit and opens the register
// from the menu, which must then show the same amount and item.
TEST_P(Lists, TheCashierCountsWithTheBanksAndItemsKeptHere) {
    CashierListsTab* cashier = window->TSCashier;
    showTab(cashier);
    type(cashier, "EBankName", "pool bar");
    type(cashier, "EDepartment", "f&b");
    type(cashier, "ESetAmount", "1234.56");
    click(cashier, "BtnAddBank");
    type(cashier, "EDescription", "parking voucher");
    type(cashier, "EUnitValue", "7.35");
    click(cashier, "BtnAddMisc");
    click(window, "BExit");
    // settle runs after each click that closes or opens a window, before the next window is looked
    // up.
    settle();

    click(menu, "SBCashier");
    settle();
    // The trailing underscore avoids the reserved word register. The assertion prints the last
    // dialog, so a refused opening shows its reason.
    auto* register_ = visibleWindow<Tf_Cashier>();
    ASSERT_TRUE(register_) << services.dialogs.last().toStdString();
    selectRow(register_->DBGBanks, "BankName", "POOL BAR");
    // The bank's set amount appears in the label with two decimals.
    EXPECT_EQ(register_->LBankAmount->text(), "1234.56");
    EXPECT_EQ(DM->TMisc->recordCount(), 1);
    EXPECT_EQ(DM->TMisc->currency("UnitValue"), amount("7.35"));
    register_->close();
    settle();
}

// Modify and Delete with nothing selected are refused. New opens the entry panel, turns New into
// Save and Modify into Cancel, and locks the grid, Delete and the window's Exit until the entry
// ends.
TEST_P(Lists, CarriersAreKeptForEveryPropertyWithTheirDomains) {
    CellPhoneCarrierTab* carriers = window->TSCellPhoneCarrier;
    showTab(carriers);
    click(carriers, "BtnModifyMobile");
    EXPECT_EQ(services.dialogs.last(), "Please select cellphone carrier to modify");
    click(carriers, "BtnDeleteMobile");
    EXPECT_EQ(services.dialogs.last(), "Please select cellphone carrier to delete");

    click(carriers, "BtnNewMobile");
    EXPECT_TRUE(carriers->PCarrier->isVisible());
    EXPECT_EQ(carriers->BtnNewMobile->text(), "Save");
    EXPECT_EQ(carriers->BtnModifyMobile->text(), "Cancel");
    EXPECT_FALSE(carriers->DBGCarrier->isEnabled());
    EXPECT_FALSE(carriers->BtnDeleteMobile->isEnabled());
    EXPECT_FALSE(window->BExit->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), carriers->ECarrierName);
    click(carriers, "BtnNewMobile");
    EXPECT_EQ(services.dialogs.last(), "Please enter the Carrier Name!");
    type(carriers, "ECarrierName", "AT&T");
    // A domain without a leading @ is refused and focus goes to the e-mail field; the count shows
    // that nothing was stored.
    type(carriers, "ECarrierEmail", "txt.att.net");
    click(carriers, "BtnNewMobile");
    EXPECT_EQ(services.dialogs.last(), "Please enter the Text Message Email starting with @, such as @txt.att.net.");
    EXPECT_EQ(QApplication::focusWidget(), carriers->ECarrierEmail);
    EXPECT_EQ(db().count(Database::Corporate, "TCellPhoneCarrier"), 0);
    type(carriers, "ECarrierEmail", "@txt.att.net");
    click(carriers, "BtnNewMobile");
    EXPECT_FALSE(carriers->PCarrier->isVisible());
    EXPECT_EQ(carriers->BtnNewMobile->text(), "New");
    EXPECT_TRUE(window->BExit->isEnabled());
    // The carrier table lives in the Corporate database, so the two-argument forms of rows and
    // count name it.
    auto stored = rows(Database::Corporate, "TCellPhoneCarrier");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]["CarrierName"], "AT&T");
    EXPECT_EQ(stored[0]["Email"], "@txt.att.net");

    // Modify then Cancel changes nothing; Modify then Save changes the row.
    click(carriers, "BtnModifyMobile");
    // Modify copies the stored row into the fields. The second click on the same button is Cancel,
    // so the typed name is dropped.
    EXPECT_EQ(carriers->ECarrierName->text(), "AT&T");
    type(carriers, "ECarrierName", "Verizon");
    click(carriers, "BtnModifyMobile");
    EXPECT_EQ(rows(Database::Corporate, "TCellPhoneCarrier").value(0)["CarrierName"], "AT&T");
    // During a modify, BtnNewMobile is Save and writes over the row rather than adding one, as the
    // count of one shows.
    click(carriers, "BtnModifyMobile");
    type(carriers, "ECarrierName", "AT&T Wireless");
    click(carriers, "BtnNewMobile");
    stored = rows(Database::Corporate, "TCellPhoneCarrier");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]["CarrierName"], "AT&T Wireless");

    // answer sets the reply to the next confirmation, so it must come before the click that asks.
    // No keeps the row and Yes deletes it.
    services.dialogs.answer(Answer::No);
    click(carriers, "BtnDeleteMobile");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this Cellphone carrier!");
    EXPECT_EQ(db().count(Database::Corporate, "TCellPhoneCarrier"), 1);
    services.dialogs.answer(Answer::Yes);
    click(carriers, "BtnDeleteMobile");
    EXPECT_EQ(db().count(Database::Corporate, "TCellPhoneCarrier"), 0);
}

// Closing the window while a new carrier is being entered drops the entry: window reads false once
// the window is gone, the menu shows again and no carrier row exists.
TEST_P(Lists, ClosingTheWindowDiscardsAnEntryUnderWay) {
    CellPhoneCarrierTab* carriers = window->TSCellPhoneCarrier;
    showTab(carriers);
    click(carriers, "BtnNewMobile");
    type(carriers, "ECarrierName", "Sprint");
    type(carriers, "ECarrierEmail", "@messaging.sprintpcs.com");
    window->close();
    settle();
    EXPECT_FALSE(window);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(db().count(Database::Corporate, "TCellPhoneCarrier"), 0);
}

// The TEST_P cases above need an instantiation before gtest runs them; this macro provides it for
// the suite.
TAVOLIN_ON_EVERY_ENGINE(Lists);

}  // namespace
}  // namespace tavolin::test
