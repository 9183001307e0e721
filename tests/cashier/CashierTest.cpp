/*
 * Drives the cashier register that CashierTest opens and checks what it shows, stores, prints and
 * mails. The Count tests type denominations and the system drop into the form and compare line
 * values, group titles, totals and the short/over label with its colour. The Close tests press
 * BtnCloseBank and read back the TCashier row, the copy tables and any due back, along with the
 * templates and PDFs the test report service received and the mail a local SmtpServer took in.
 * Every TEST_P runs once per database engine, and one test bounds the round trips a close costs on
 * a server and on an embedded engine.
 */
#include <QRegularExpression>

#include "CashierFixture.h"
#include "PdfText.h"
#include "SmtpServer.h"
#include "cashier/CashierCount.h"
#include "data/Schema.h"

namespace tavolin::test {
namespace {

using Answer = Dialogs::Answer;

// The WindowText role is the one the register colours. Tests compare it to red for short, to blue
// for over, and to the application palette's own colour when the bank is balanced.
QColor textColour(QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

// The bank's over/short mail: the cashier's account at the test server and who receives the report.
void mailSetup(TestDatabases& db, const SmtpServer& server, const char* emailName,
               const QStringList& recipients) {
    // The port comes from the running test server, so the close's mail reaches it. The user name
    // and password match FrontDesk's, so the server accepts the login.
    const qint64 account = db.insert(Database::Property, QStringLiteral("TEmailAccounts"),
                                     {{"AccountDescription", "Front desk"},
                                      {"Host", "127.0.0.1"},
                                      {"Port", server.port()},
                                      {"UserName", "frontdesk@harbor.test"},
                                      {"Password", "fd-pass"},
                                      {"AuthType", "SSL"}});
    // The sender row points at the account by its ID as text. An empty emailName is the case
    // NoOverShortReportWithoutSenderNameOrRecipients uses to expect no mail.
    db.insert(Database::Property, QStringLiteral("TCashier_Email_From"),
              {{"EmailName", emailName}, {"SendEmailFromID", QString::number(account)}});
    // Each recipient becomes its own row, named by the part before '@'. Duplicates are inserted as
    // given: AnOverShortReportArrivesThroughStartTls passes one address twice and expects it only
    // once in RCPT TO.
    for (const QString& r : recipients)
        db.insert(Database::Property, QStringLiteral("TCashier_Over_Short_Email_List"),
                  {{"EmailAddress", r}, {"EmailName", r.section(u'@', 0, 0)}});
}

// The mode, user and password the test server demands. A passing close therefore proves the
// register used STARTTLS and logged in as the account from mailSetup.
const SmtpServer::Options FrontDesk{SmtpServer::Mode::StartTls, "frontdesk@harbor.test", "fd-pass", {}};

// Two empty suites over the same fixture, so each can be instantiated on every engine at the end
// of the file.
class Count : public CashierTest {};
class Close : public CashierTest {};

TEST_P(Count, LinesGroupsAndShortOverFollowTheCount) {
    EXPECT_EQ(cashier->windowTitle(), "Cashier Register");
    EXPECT_EQ(cashier->LBankAmount->text(), "20");
    // With nothing counted, short/over is the total minus the set amount of FRONT DESK 1, the bank
    // selected on open: 0 - 20 = -20, shown red.
    EXPECT_EQ(cashier->LShortOver->text(), "-20");
    EXPECT_EQ(textColour(cashier->LShortOver), QColor(Qt::red));

    count("EWQuarters", "2");
    count("ECDollars", "5");
    // Each line shows its count times its denomination's value, in the shortest form: two quarter
    // rolls give US$ 20.
    EXPECT_EQ(cashier->lineValue("EWQuarters")->text(), "US$ 20");
    EXPECT_EQ(cashier->lineValue("ECDollars")->text(), "US$ 5");
    EXPECT_EQ(cashier->GBWrapped->title(), "Wrapped Coins US$ 20  ");
    EXPECT_EQ(cashier->GBCurrency->title(), "Currency US$ 5  ");
    EXPECT_EQ(cashier->GBUnwrapped->title(), "Unwrapped Coins US$ 0  ");
    EXPECT_EQ(cashier->LTotalWrapped->text(), "20");
    EXPECT_EQ(cashier->LTotalCurrency->text(), "5");
    EXPECT_EQ(cashier->LTotal->text(), "25");
    // 20 + 5 = 25 counted against a set amount of 20 leaves 5 over, blue on both short/over
    // labels.
    EXPECT_EQ(cashier->LShortOver->text(), "5");
    EXPECT_EQ(textColour(cashier->LShortOver), QColor(Qt::blue));
    EXPECT_EQ(textColour(cashier->LShortOverUS), QColor(Qt::blue));

    // Three nickel rolls are six dollars, shown in the shortest form.
    count("EWNickles", "3");
    EXPECT_EQ(cashier->lineValue("EWNickles")->text(), "US$ 6");
    // Every denomination's value per count, one at a time on an otherwise empty count.
    for (const cashier::Denomination& d : cashier::denominations()) {
        // Emptying the fields filled above leaves d as the only count, so the total must be d's
        // value times 7.
        type(cashier, QStringLiteral("EWNickles"), QString());
        type(cashier, QStringLiteral("EWQuarters"), QString());
        type(cashier, QStringLiteral("ECDollars"), QString());
        count(d.field, "7");
        EXPECT_EQ(cashier->totals().total(), d.value.times(Money::fromWhole(7))) << d.field;
        // Emptied again, so the next denomination also starts from an empty count.
        type(cashier, QLatin1String(d.field), QString());
    }

    // Balanced: the normal text colour. The system drop takes its share.
    count("EUPennies", "1999");
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("-0.99"));
    // The drop stays out of the total. Short/over is total minus set amount minus drop: 19.99 - 20
    // - (-0.99) = 0.98.
    EXPECT_EQ(cashier->totals().total(), amount("19.99"));
    EXPECT_EQ(cashier->LShortOver->text(), "0.98");
    // 19.99 - 20 - (-0.01) = 0, which brings back the palette's default colour.
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("-0.01"));
    EXPECT_EQ(cashier->LShortOver->text(), "0");
    EXPECT_EQ(textColour(cashier->LShortOver),
              QApplication::palette(cashier->LShortOver).color(QPalette::WindowText));
}

TEST_P(Count, FieldsRefillClearAndRefuseTextThatIsNoNumber) {
    count("ECTens", "3");
    count("ECFives", "1");
    // An emptied field becomes 0 and its line value US$ 0.00.
    type(cashier, QStringLiteral("ECTens"), QString());
    // An emptied count field is refilled with 0 instead of staying blank.
    EXPECT_EQ(cashier->countField("ECTens")->text(), "0");
    EXPECT_EQ(cashier->lineValue("ECTens")->text(), "US$ 0.00");
    // Only the single five is left in the currency group after the tens are emptied.
    EXPECT_EQ(cashier->LTotalCurrency->text(), "5");
    // An emptied system drop becomes 0.00.
    type(cashier, QStringLiteral("ESystemDrop"), QString());
    EXPECT_EQ(cashier->ESystemDrop->text(), "0.00");

    // Text that is no number: a clear message, the totals as they were, nothing stored on Close.
    services.dialogs.clear();
    count("ECTwenties", "2x");
    // The message quotes the text and names the line it was typed into.
    EXPECT_EQ(services.dialogs.shown(), QStringList{"'2x' is not a valid number (Currency US$ 20.00)."});
    // 45 is the five plus two twenties. The 2 the field already held still counts, while the x is
    // refused.
    EXPECT_EQ(cashier->LTotalCurrency->text(), "45");
    EXPECT_EQ(cashier->totals().currency, Money::fromWhole(45));
    services.dialogs.clear();
    cashier->MRemarks->setPlainText(QStringLiteral("typo"));
    // A close is tried with remarks given, so the only thing that stops it is the text that is no
    // number.
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.shown(), QStringList{"'2x' is not a valid number (Currency US$ 20.00)."});
    // The refused close wrote no TCashier row.
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TCashier")), 0);
    count("ECTwenties", "2");
    // Typing a plain 2 gives the same 45, which shows the refused text had left the count at 2.
    EXPECT_EQ(cashier->LTotalCurrency->text(), "45");
    // A lone minus sign in the system drop is waited on.
    services.dialogs.clear();
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("-"));
    // A minus sign alone is taken as a negative amount still being typed, so no message appears.
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("-5"));
    EXPECT_EQ(cashier->totals().systemDrop, Money::fromWhole(-5));
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("-5x"));
    EXPECT_EQ(services.dialogs.last(), "'-5x' is not a valid number (System Drop).");
    // The refused text leaves the drop at the last number it held.
    EXPECT_EQ(cashier->totals().systemDrop, Money::fromWhole(-5));
    // Set back to 0 before the Clear check.
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("0"));

    // Clear empties one group only.
    count("EWDimes", "1");
    // Clear Currency resets only the currency fields. The wrapped dime roll counted just before
    // must survive it.
    click(cashier, QStringLiteral("BtnClearCurrency"));
    for (const char* f :
         {"ECDollars", "ECTwos", "ECFives", "ECTens", "ECTwenties", "ECFifties", "ECHundreds"})
        EXPECT_EQ(cashier->countField(QLatin1String(f))->text(), "0");
    EXPECT_EQ(cashier->countField("EWDimes")->text(), "1");
    // The dime roll left behind is the whole total of 5.
    EXPECT_EQ(cashier->LTotal->text(), "5");
}

TEST_P(Count, TheDrawerAddsItemsAndReceiptsOfTheSelectedBankOnly) {
    // FRONT DESK 1 holds items of 5 x 3 = 15 and receipts of 12.5 + 25 = 37.5. FRONT DESK 2 holds
    // 11.6 of items and 99 of receipts.
    item("PARKING VOUCHER", "5", 3);
    item("STAMP BOOK", "11.6", 1, 2);
    receipt("PETTY CASH", "12.5");
    receipt("DUE BACK", "25");
    receipt("PETTY CASH", "99", 2);
    // Reads the drawer again so the rows inserted above reach the totals.
    recompute();
    EXPECT_EQ(cashier->Misc->title(), "Miscellaneous Items: US$ 15  ");
    EXPECT_EQ(cashier->Petty->title(), "Petty Cash && Due Backs: US$ 37.5   ");
    EXPECT_EQ(cashier->LTotal->text(), "52.5");
    // 15 + 37.5 = 52.5 against a set amount of 20 is 32.5 over. Bank 2's rows are left out.
    EXPECT_EQ(cashier->LShortOver->text(), "32.5");
    selectBank(1);
    // Row 1 is FRONT DESK 2 with its set amount of 100, and 11.6 + 99 - 100 = 10.6.
    EXPECT_EQ(cashier->LBankAmount->text(), "100");
    EXPECT_EQ(cashier->LTotalMisc->text(), "11.6");
    EXPECT_EQ(cashier->LTotalPetty->text(), "99");
    EXPECT_EQ(cashier->LShortOver->text(), "10.6");
    selectBank(2);
    EXPECT_EQ(cashier->LTotal->text(), "0");
    // NIGHT AUDIT has no drawer rows: 0 - 50 = -50.
    EXPECT_EQ(cashier->LShortOver->text(), "-50");

    // Typing a count recomputes from the rows in hand; the drawer is not read again per keystroke.
    const int read = DM->HotelConnection->statementsRun();
    count("ECTwenties", "3");
    count("ECTens", "1");
    // Three twenties and a ten, with NIGHT AUDIT adding nothing from its drawer.
    EXPECT_EQ(cashier->LTotal->text(), "70");
    EXPECT_EQ(DM->HotelConnection->statementsRun(), read);
}

TEST_P(Close, OutOfBalanceWithoutRemarksIsRefused) {
    count("ECTwenties", "1");
    count("ECDollars", "3");
    click(cashier, QStringLiteral("BtnCloseBank"));
    // 20 + 3 = 23 against 20 leaves the bank 3 out of balance. With no remarks the close is
    // refused.
    EXPECT_EQ(services.dialogs.last(),
              "Your Bank if out of balance by: US$ 3, Please provide an explanation efore closing the bank!");
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TCashier")), 0);
    // A refused close keeps the count on the form.
    EXPECT_EQ(cashier->countField("ECDollars")->text(), "3");
}

TEST_P(Close, ABalancedBankClosesWithoutRemarksAndSendsNoMail) {
    // Mail is fully set up, so its absence below comes from the balance and not from missing
    // settings.
    SmtpServer server(FrontDesk);
    mailSetup(db(), server, "frontdesk@harbor.test", {"gm@harbor.test"});
    item("PARKING VOUCHER", "5", 1);
    count("ECTens", "1");
    count("EUQuarters", "20");
    // The count 10 + 20 x 0.25 = 15 plus the 5 voucher equals the set amount of 20, so no remarks
    // are needed.
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.last(), "Bank successfully updated!");
    const auto closes = rows("TCashier");
    ASSERT_EQ(closes.size(), 1);
    const QVariantMap& c = closes.first();
    // Date and time come from the fixture's clock, with the time shown to the minute only.
    EXPECT_EQ(c["Date"], "06/30/2015");
    EXPECT_EQ(c["Time"], "09:05 AM");
    EXPECT_EQ(c["UserID"], QString::number(cashierId));
    EXPECT_EQ(c["UserName"], "CASHIER");
    EXPECT_EQ(c["BankID"], bankNo(1));
    EXPECT_EQ(c["BankName"], "FRONT DESK 1");
    // Count columns hold the typed count as text, and value columns hold the money. A field never
    // typed is still stored, as 0.
    EXPECT_EQ(c["AC10"], "1");
    EXPECT_EQ(c["AUC25"], "20");
    EXPECT_EQ(c["AWC01"], "0");
    EXPECT_EQ(money(c["C10"]), Money::fromWhole(10));
    EXPECT_EQ(money(c["UC25"]), Money::fromWhole(5));
    EXPECT_EQ(money(c["TotalMisc"]), Money::fromWhole(5));
    // TotalBank is the whole drawer: counted 15 plus the 5 voucher.
    EXPECT_EQ(money(c["TotalBank"]), Money::fromWhole(20));
    EXPECT_EQ(money(c["OverShort"]), Money());
    // The moment of the close and the close's own ID.
    const QString key = "06302015090507 AM-" + c["ID"].toString();
    EXPECT_EQ(c["PettyCashClosedID"], key);
    // The bank balanced, so no over/short mail left even though sender and recipients exist.
    EXPECT_TRUE(server.messages().isEmpty());
    // The miscellaneous line is copied under the close key and stays with the bank.
    const auto copies = rows("TBankMisc_Report");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.first()["ReportNum"], key);
    EXPECT_EQ(money(copies.first()["Total"]), Money::fromWhole(5));
    // The source line stays in TBankMisc, so the voucher counts again in the next close of this
    // bank.
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TBankMisc")), 1);
    EXPECT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\CashierRPT.fr3"});
    // The form is ready for the next count.
    EXPECT_EQ(cashier->countField("ECTens")->text(), "0");
    EXPECT_EQ(cashier->ESystemDrop->text(), "0.00");
    // The cleared form still totals 5, the voucher that stayed in the drawer.
    EXPECT_EQ(cashier->LTotal->text(), "5");
}

TEST_P(Close, TheDrawerIsClosedAsShown) {
    item("PARKING VOUCHER", "5", 1);
    // A line another workstation adds while the count is typed is not on screen: the close stores
    // and copies what was counted against, and the new line stays with the bank for the next count.
    db().insert(Database::Property, QStringLiteral("TBankMisc"),
                {{"BankID", bankNo(1)}, {"Description", "UNSEEN"}, {"UnitValue", QVariant::fromValue(Money::fromWhole(7))},
                 {"Amount", "1"}, {"Total", QVariant::fromValue(Money::fromWhole(7))}});
    count("ECTens", "1");
    count("ECFives", "1");
    // The UNSEEN row was inserted without refreshing the register's drawer, so the register does
    // not know about it.
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.last(), "Bank successfully updated!");
    const auto closes = rows("TCashier");
    ASSERT_EQ(closes.size(), 1);
    // 5, not 5 + 7: the stored total is the one that was on screen.
    EXPECT_EQ(money(closes.first()["TotalMisc"]), Money::fromWhole(5));
    const auto copies = rows("TBankMisc_Report");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.first()["Description"], "PARKING VOUCHER");
    // The voucher and the unseen line both stay for the next count.
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TBankMisc")), 2);
}

TEST_P(Close, ANegativeSystemDropLeavesADueBackAndPrintsItsSlip) {
    // The drawer holds 2 x 11.6 = 23.2 of stamps and a 7.5 receipt. The count is 40 in twenties
    // plus a 5 dime roll.
    item("STAMP BOOK", "11.6", 2);
    receipt("PETTY CASH", "7.5", 1, {{"Description", "Printer paper"}});
    count("ECTwenties", "2");
    count("EWDimes", "1");
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("-25.00"));
    cashier->MRemarks->setPlainText(QStringLiteral("Guest refund paid from the drawer"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.last(), "Bank successfully updated!");

    const auto closes = rows("TCashier");
    ASSERT_EQ(closes.size(), 1);
    const QVariantMap& c = closes.first();
    const QString key = "06302015090507 AM-" + c["ID"].toString();
    EXPECT_EQ(c["PettyCashClosedID"], key);
    // 40 + 5 + 23.2 + 7.5 = 75.7; 75.7 - 20 - (-25) = 80.7
    EXPECT_EQ(money(c["TotalBank"]), amount("75.7"));
    EXPECT_EQ(money(c["SystemDrop"]), Money::fromWhole(-25));
    // The inverted drop is the amount of the due back made below.
    EXPECT_EQ(money(c["SystemDropInvert"]), Money::fromWhole(25));
    // The receipts as they stood before the close, without the new due back.
    EXPECT_EQ(money(c["TotalPaidPetty"]), amount("7.5"));
    EXPECT_EQ(money(c["OverShort"]), amount("80.7"));
    EXPECT_EQ(c["Remarks"], "Guest refund paid from the drawer");

    const auto dueBacks = rows("TPaidPetty", Filter::eq("ItemType", "DUE BACK"));
    ASSERT_EQ(dueBacks.size(), 1);
    const QVariantMap& d = dueBacks.first();
    // Read through amountOf, so text that is no amount fails the comparison instead of being read
    // as zero.
    EXPECT_EQ(amountOf(d["Amount"]), Money::fromWhole(25));
    EXPECT_EQ(d["Description"], "DUE BACK");
    EXPECT_EQ(d["GuestName"], "SYSTEM DROP - DUE BACK");
    EXPECT_EQ(d["Status"], "Active");
    EXPECT_EQ(d["BankID"], bankNo(1));
    EXPECT_EQ(d["BankName"], "FRONT DESK 1");
    // The due back refers to its close by the close's row ID.
    EXPECT_EQ(d["ControlNum"], c["ID"].toString());
    EXPECT_EQ(d["AddUserName"], "CASHIER");

    // Both receipts, the new due back among them, copied under the close key; the receipts stay.
    const auto closed = rows("TPaidPetty_ClosedReport", Filter::eq("PettyCashClosedID", key));
    ASSERT_EQ(closed.size(), 2);
    QStringList types;
    for (const auto& r : closed) types << r["ItemType"].toString();
    types.sort();
    EXPECT_EQ(types, (QStringList{"DUE BACK", "PETTY CASH"}));
    // Both receipts stay active in TPaidPetty after the close; only copies go under the key.
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TPaidPetty")), 2);
    EXPECT_EQ(rows("TBankMisc_Report", Filter::eq("ReportNum", key)).size(), 1);

    // The close report, then the due-back slip, each read back from its PDF.
    ASSERT_EQ(services.reports.shownTemplates(),
              (QStringList{"Reports\\CashierRPT.fr3", "Reports\\DueBackSlip.fr3"}));
    const QString report = pdfText(services.reports.outputs[0].pdfFile, true);
    EXPECT_TRUE(report.contains("Bank Close Report")) << report.toStdString();
    // Each count line prints its denomination, its count and its value: two twenties for 40.00,
    // one dime roll for 5.00.
    EXPECT_TRUE(report.contains(QRegularExpression("US\\$ 20\\.00\\s+2\\s+40\\.00"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression("US\\$ 0\\.10\\s+1\\s+5\\.00"))) << report.toStdString();
    EXPECT_TRUE(report.contains("STAMP BOOK"));
    // Read again without the second argument. The pattern lets any whitespace stand between DUE
    // and BACK.
    EXPECT_TRUE(pdfText(services.reports.outputs[0].pdfFile)
                    .contains(QRegularExpression("SYSTEM DROP - DUE\\s+BACK")));
    EXPECT_TRUE(report.contains("Printer paper"));
    // 75.70 is TotalBank and 80.70 is the over amount worked out above.
    EXPECT_TRUE(report.contains("US$ 75.70"));
    EXPECT_TRUE(report.contains("US$ 80.70"));
    EXPECT_TRUE(report.contains("Guest refund paid from the drawer"));
    const QString slip = pdfText(services.reports.outputs[1].pdfFile);
    EXPECT_TRUE(slip.contains("Due Back Slip"));
    EXPECT_TRUE(slip.contains("US$ 25.00"));
    EXPECT_TRUE(slip.contains("FRONT DESK 1"));
    EXPECT_TRUE(slip.contains("Harborview Suites Boston"));
    // The drawer now counts the due back too.
    EXPECT_EQ(cashier->LTotalPetty->text(), "32.5");
}

TEST_P(Close, APositiveSystemDropAddsNoReceiptAndPrintsOnlyTheReport) {
    count("ECTwenties", "2");
    type(cashier, QStringLiteral("ESystemDrop"), QStringLiteral("25.00"));
    cashier->MRemarks->setPlainText(QStringLiteral("drop"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.last(), "Bank successfully updated!");
    // 40 - 20 - 25 = -5. A positive drop makes no due back, so TPaidPetty stays empty.
    EXPECT_EQ(money(rows("TCashier").value(0)["OverShort"]), Money::fromWhole(-5));
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TPaidPetty")), 0);
    EXPECT_EQ(services.reports.shownTemplates(), QStringList{"Reports\\CashierRPT.fr3"});
}

TEST_P(Close, AnOverShortReportArrivesThroughStartTls) {
    SmtpServer server(FrontDesk);
    // The doubled address is meant to reach the server only once.
    mailSetup(db(), server, "frontdesk@harbor.test",
              {"gm@harbor.test", "audit@harbor.test", "gm@harbor.test"});
    count("ECTwenties", "1");
    // Twenty plus three unwrapped dimes is 20.3, which is 0.3 over the set amount of 20.
    count("EUDimes", "3");
    cashier->MRemarks->setPlainText(QStringLiteral("Counted twice"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    EXPECT_EQ(services.dialogs.last(), "Bank successfully updated!");
    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 1);
    const ReceivedMail& m = mails.first();
    EXPECT_EQ(m.tls, "starttls");
    EXPECT_EQ(m.authUser, "frontdesk@harbor.test");
    EXPECT_EQ(m.fromAddress, "frontdesk@harbor.test");
    // The sender name is the first and last name of the logged-in cashier user, not the EmailName
    // of the sender row.
    EXPECT_EQ(m.fromName, "Carla Mendes");
    // Recipients are sent in the order stored, and the repeated address is dropped.
    EXPECT_EQ(m.rcptTo, (QStringList{"gm@harbor.test", "audit@harbor.test"}));
    const QString subject =
        QString("Over/Short Bank Report for: %1 - CASHIER on 06/30/2015 at 09:05 AM").arg(cashierId);
    EXPECT_EQ(m.headers["Subject"], subject);
    EXPECT_EQ(m.body.trimmed(), subject + " - Amount US$ 0.3 EXPLANATION: Counted twice");
}

TEST_P(Close, NoOverShortReportWithoutSenderNameOrRecipients) {
    // The first pass has a recipient but an empty sender name. The second has a sender name but no
    // recipients. Neither may send mail.
    for (const bool withName : {false, true}) {
        SmtpServer server(FrontDesk);
        mailSetup(db(), server, withName ? "frontdesk@harbor.test" : "",
                  withName ? QStringList{} : QStringList{"gm@harbor.test"});
        // 5 against 20 is short, so remarks are given and the close goes through.
        count("ECFives", "1");
        cashier->MRemarks->setPlainText(QStringLiteral("short"));
        services.dialogs.clear();
        click(cashier, QStringLiteral("BtnCloseBank"));
        EXPECT_EQ(services.dialogs.shown(), QStringList{"Bank successfully updated!"}) << withName;
        EXPECT_TRUE(server.messages().isEmpty()) << withName;
        // Start the next case with no mail settings.
        for (TableObject* t :
             {DM->TCashier_Email_From, DM->TCashier_Over_Short_Email_List, DM->TEmailAccounts}) {
            // Each table is emptied through the data module, so the next pass's mailSetup rows are
            // the only mail settings.
            t->open();
            while (!t->isEmpty()) t->remove();
            t->close();
        }
    }
    // One close per pass, both stored although no mail left.
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TCashier")), 2);
}

TEST_P(Close, AFailedSendSaysSoAndTheCloseStaysStoredOnce) {
    SmtpServer server(FrontDesk);
    mailSetup(db(), server, "frontdesk@harbor.test", {"gm@harbor.test"});
    // With the server stopped, the send fails after the close has been stored.
    server.stop();
    count("ECFives", "1");
    cashier->MRemarks->setPlainText(QStringLiteral("short"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    const QStringList shown = services.dialogs.shown();
    // The failure comes first, then the usual success message.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("The bank was closed, but the over/short e-mail could not be sent: "))
        << shown[0].toStdString();
    EXPECT_EQ(shown[1], "Bank successfully updated!");
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TCashier")), 1);
    // The form was cleared as after any close that stored.
    EXPECT_EQ(cashier->countField("ECFives")->text(), "0");
}

TEST_P(Close, ADatabaseErrorStopsTheCloseWhereItAroseAndSaysSo) {
    item("STAMP BOOK", "11.6", 1);
    // The items' copy table is gone: the close stops at the copies, with the database's own words.
    DM->HotelConnection->execute(QStringLiteral("DROP TABLE TBankMisc_Report"));
    count("ECTwenties", "1");
    cashier->MRemarks->setPlainText(QStringLiteral("short"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    const QString shown = services.dialogs.last();
    EXPECT_TRUE(shown.contains("TBankMisc_Report")) << shown.toStdString();
    EXPECT_FALSE(services.dialogs.shown().contains("Bank successfully updated!"));
    // The close and its copies are stored together or not at all; nothing after it ran.
    EXPECT_EQ(db().count(Database::Property, QStringLiteral("TCashier")), 0);
    EXPECT_TRUE(services.reports.outputs.isEmpty());
    // The count stays on the form, so the cashier can try again.
    EXPECT_EQ(cashier->countField("ECTwenties")->text(), "1");
    // Puts the dropped table back.
    Schema::ensureTables(*DM->HotelConnection);
}

TEST_P(Close, ExitOrTitleBarShowsTheMainWindowAgain) {
    for (const bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "title bar" : "Exit");
        // The first pass uses the fixture's register; the second opens a new one.
        if (!cashier)
            cashier = openCashier(*host);
        ASSERT_TRUE(cashier);
        // While the register is open, the main window is disabled.
        EXPECT_FALSE(host->window.isEnabled());
        if (titleBar)
            cashier->close();
        else
            click(cashier, QStringLiteral("BtnExit"));
        settle();
        EXPECT_TRUE(host->window.isEnabled());
        EXPECT_TRUE(host->window.isVisible());
        // Closing the register also closes its receipts table.
        EXPECT_FALSE(DM->TPaidPetty->active());
        // The property connection stays for the next window: opening one costs round trips.
        EXPECT_TRUE(DM->HotelConnection->isConnected());
        // Set to null, so the next pass opens a new register whether or not the closed one was
        // deleted.
        cashier = nullptr;
    }
}

// Two banks closed in the same second: each close report lists its own receipts and items only.
TEST_P(Close, ClosesOfTheSameSecondKeepTheirCopiesApart) {
    // Each bank gets one receipt and one item of its own.
    receipt("PETTY CASH", "7.5", 1, {{"Description", "Bank one paper"}});
    item("PARKING VOUCHER", "5", 1, 1);
    receipt("PETTY CASH", "3", 2, {{"Description", "Bank two stamps"}});
    item("STAMP BOOK", "11.6", 1, 2);
    for (const int row : {0, 1}) {
        // Rows follow bank ID order, so row 0 is FRONT DESK 1 and row 1 is FRONT DESK 2.
        selectBank(row);
        count("ECFives", "1");
        cashier->MRemarks->setPlainText(QStringLiteral("same second"));
        click(cashier, QStringLiteral("BtnCloseBank"));
        ASSERT_EQ(services.dialogs.last(), "Bank successfully updated!");
    }
    const auto closes = rows("TCashier");
    ASSERT_EQ(closes.size(), 2);
    // The fixed clock gives both closes the same moment. The close ID part of the key keeps them
    // apart.
    EXPECT_NE(closes[0]["PettyCashClosedID"], closes[1]["PettyCashClosedID"]);
    const auto& outputs = services.reports.outputs;
    ASSERT_EQ(outputs.size(), 2);
    const QStringList descriptions[] = {{"Bank one paper"}, {"Bank two stamps"}};
    const QStringList items[] = {{"PARKING VOUCHER"}, {"STAMP BOOK"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QStringList receipts, lines;
        for (const auto& r : outputs[i].rows("DBFRPaidPetty_ClosedReport")) receipts << r["Description"];
        for (const auto& r : outputs[i].rows("DBFRMisc_Report")) lines << r["Description"];
        EXPECT_EQ(receipts, descriptions[i]);
        EXPECT_EQ(lines, items[i]);
        // Each report's close dataset names the bank it was printed for.
        EXPECT_EQ(outputs[i].rows("CashierDataset").value(0)["BankID"], bankNo(i + 1));
    }
}

// A receipt another workstation took out while the drawer was counted: the close report lists the
// copies as stored, not the rows the register still showed.
TEST_P(Close, TheReportListsTheCopiesStoredWhenARowWentMeanwhile) {
    receipt("PETTY CASH", "7.5", 1, {{"Description", "Stays in the drawer"}});
    // Inserted through receipt(), so the open register refreshes and lists it.
    const qint64 gone = receipt("PETTY CASH", "3", 1, {{"Description", "Taken elsewhere"}});
    // Deleted behind the register's back, which leaves the row on screen but gone from the table.
    DM->HotelConnection->execute(QStringLiteral("DELETE FROM TPaidPetty WHERE ID = %1").arg(gone));
    count("ECFives", "1");
    cashier->MRemarks->setPlainText(QStringLiteral("recount"));
    click(cashier, QStringLiteral("BtnCloseBank"));
    ASSERT_EQ(services.dialogs.last(), "Bank successfully updated!");
    const QString key = rows("TCashier").value(0)["PettyCashClosedID"].toString();
    // Only the receipt still present was copied under the key.
    ASSERT_EQ(rows("TPaidPetty_ClosedReport", Filter::eq("PettyCashClosedID", key)).size(), 1);
    QStringList listed;
    for (const auto& r : services.reports.outputs.value(0).rows("DBFRPaidPetty_ClosedReport"))
        listed << r["Description"];
    // The report lists the copies, so the receipt that was deleted is not printed.
    EXPECT_EQ(listed, QStringList{"Stays in the drawer"});
}

TEST_P(Close, SmallRoundAndLargeAmountsKeepTheirTwoDecimalsInTheCloseReport) {
    const char* amounts[] = {"0.01", "100000", "10000000", "999999999.99"};
    // A fourth bank, listed once the register opens again.
    bank("NIGHT SAFE", "Accounting", "0");
    // The register is reopened so its bank list picks up the new fourth bank.
    cashier->close();
    settle();
    cashier = openCashier(*host);
    ASSERT_TRUE(cashier);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(amounts[i]);
        const Money value = amount(amounts[i]);
        // Bank i + 1 gets one voucher line worth the amount, and no count is typed.
        item("PARKING VOUCHER", amounts[i], 1, i + 1);
        // Row i is the bank with ID order i, the one that just got the line.
        selectBank(i);
        recompute();
        // The drawer is out of balance by about its own value, so remarks are required.
        cashier->MRemarks->setPlainText(QStringLiteral("vault count"));
        click(cashier, QStringLiteral("BtnCloseBank"));
        ASSERT_EQ(services.dialogs.last(), "Bank successfully updated!");
        // Stored and read back through the data module exactly.
        const auto closes = rows("TCashier", Filter::eq("BankID", bankNo(i + 1)));
        ASSERT_EQ(closes.size(), 1);
        // The money type must store and read each of these amounts without loss.
        EXPECT_EQ(money(closes.first()["TotalMisc"]), value);
        const auto copies = rows("TBankMisc_Report", Filter::eq("BankID", bankNo(i + 1)));
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(money(copies.first()["Total"]), value);
        // Printed with both decimals, never in exponent form.
        ASSERT_EQ(services.reports.outputs.size(), i + 1);
        const QString report = pdfText(services.reports.outputs[i].pdfFile, true);
        EXPECT_TRUE(report.contains(value.twoDecimals())) << report.toStdString();
        // Any exponent form of the large amounts would show up as e+.
        EXPECT_FALSE(report.contains("e+")) << report.toStdString();
    }
}

// Across the link every exchange with the server is a round trip. A close costs the same few whatever
// the drawer holds: on a server the transaction's start goes with the claim and its mark with the
// COMMIT. The register opened again finds the property connection as it left it.
TEST_P(Close, ACloseAndTheRegisterOpenedAgainCostTheSameFewExchangesWhateverTheDrawerHolds) {
    // Sums the round trips over all three connections of the data module, so a query moved from
    // one connection to another still counts.
    const auto exchanges = [] {
        return DM->HotelConnection->exchangesMade() + DM->TavolinConnection->exchangesMade() +
               DM->RealConnection->exchangesMade();
    };
    // The same sum for connections made. A close or a reopen must make none.
    const auto connects = [] {
        return DM->HotelConnection->connectsMade() + DM->TavolinConnection->connectsMade() +
               DM->RealConnection->connectsMade();
    };
    // MariaDB runs as a server. Every other engine is held to the embedded limits.
    const bool server = GetParam() == Engine::MariaDB;
    const struct {
        int items;
        int receipts;
        // Exchanges of the click, on a server and embedded: the claim taken and ended (with the
        // start), the close, its key, the two copies, the mark with the COMMIT (the bank list keeps
        // the claim written, unread); the register's first close also reads the hotel and the
        // over/short sender.
        int most;
        int mostEmbedded;
    } closes[] = {{1, 1, 8, 9}, {1, 1, 6, 7}, {8, 5, 6, 7}};
    QList<int> spent;
    for (const auto& c : closes) {
        for (int i = 0; i < c.items; ++i)
            item("PARKING VOUCHER", "5", 1);
        for (int i = 0; i < c.receipts; ++i)
            receipt("PETTY CASH", "2.5");
        // Reads the new rows in before counting.
        recompute();
        count("ECTens", "1");
        cashier->MRemarks->setPlainText(QStringLiteral("Counted twice"));
        const int before = exchanges();
        // Taken just before the click, so only the close's own work is measured.
        const int connected = connects();
        click(cashier, QStringLiteral("BtnCloseBank"));
        ASSERT_EQ(services.dialogs.last(), "Bank successfully updated!");
        spent << exchanges() - before;
        EXPECT_LE(spent.last(), server ? c.most : c.mostEmbedded) << c.items << " items";
        EXPECT_EQ(connects(), connected);
    }
    // The register's later closes: the same, however many lines were copied.
    EXPECT_EQ(spent[1], spent[2]);
    // 1 + 2 + 10 = 13 copied lines, since every close copies the bank's whole item list so far.
    EXPECT_EQ(rows("TBankMisc_Report").size(), 1 + 2 + 10);

    cashier->close();
    settle();
    // Closing the register leaves the property connection open.
    EXPECT_TRUE(DM->HotelConnection->isConnected());
    const int before = exchanges();
    const int connected = connects();
    cashier = openCashier(*host);
    settle();
    ASSERT_TRUE(cashier);
    EXPECT_EQ(connects(), connected);
    // The reopened register uses the existing connections and shows FRONT DESK 1 again with its
    // set amount of 20.
    EXPECT_LE(exchanges() - before, 4);
    EXPECT_EQ(cashier->LBankAmount->text(), "20");
}

// Runs each TEST_P of the suite on every engine the macro sets up. GetParam() gives the engine, as
// used by the round-trip test.
TAVOLIN_ON_EVERY_ENGINE(Count);
TAVOLIN_ON_EVERY_ENGINE(Close);

}  // namespace
}  // namespace tavolin::test
