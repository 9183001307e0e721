/*
 * Tests the e-mail accounts tab, the e-mail notifications tab, and the mail that these settings
 * make the program send. Accounts adds makeAccount, which fills in and saves an account aimed at a
 * local server. Notifications builds on it by seeding two accounts and three users and then
 * opening the notifications tab. Local SmtpServer and StalledServer instances receive the sends,
 * and WaitWatch watches the window while a send waits. The last test goes on to the cashier
 * register and follows the over/short report from the chosen account to the chosen user.
 */
#include "StalledServer.h"
#include "SysConfigFixture.h"
#include "cashier/fCashier.h"
#include "data/RowWriter.h"
#include "mail/MailSender.h"

namespace tavolin::test {
namespace {

// Options for a local server that uses STARTTLS and accepts this user name and password, which
// makeAccount also types, so a test message can log in.
const SmtpServer::Options FrontDesk{SmtpServer::Mode::StartTls, "frontdesk@harbor.test", "fd-pass", {}};

// Adds to the shared fixture a helper that saves one account with the given fields.
class Accounts : public SysConfigTest {
protected:
    // New, the fields of an account, Save.
    void makeAccount(const QString& description, const QString& userName, int port, const QString& authType) {
        EmailAccountsTab* tab = window->TSEmail;
        showTab(tab);
        // The first click is New and opens an empty entry; once the entry is open, the same button
        // is Save.
        click(tab, "BtnSaveEmail");
        type(tab, "EAccountDescription", description);
        type(tab, "EHost", "127.0.0.1");
        type(tab, "EUserName", userName);
        type(tab, "EPassword", "fd-pass");
        type(tab, "EPort", QString::number(port));
        // The combo's items follow authTypeCaptions, so the caption's position there is the index
        // to select. An unknown caption gives -1 and leaves the combo with no choice.
        tab->CBAuthType->setCurrentIndex(int(config::authTypeCaptions().indexOf(authType)));
        click(tab, "BtnSaveEmail");
    }
};
// Seeds accounts and users before the tab is shown, so its pickers see them from the start.
class Notifications : public Accounts {
protected:
    void SetUp() override {
        Accounts::SetUp();
        // The user name is the description lower-cased, with spaces turned to dots, ahead of the
        // test domain. The inserted IDs go into accounts in this order.
        for (const char* who : {"Front desk", "Night audit"})
            accounts << db().insert(Database::Property, QStringLiteral("TEmailAccounts"),
                        {{"AccountDescription", who},
                         {"Host", "127.0.0.1"},
                         {"UserName", QString::fromUtf8(who).toLower().replace(u' ', u'.') + "@harbor.test"},
                         {"AuthType", "satDefault"}});
        // Three users: one active with a work address, one inactive, and one with no address, so
        // that the user picker's filters are exercised.
        db().addUser(QStringLiteral("GM"), QStringLiteral("PW"),
                     {{"UserName", "Gloria"}, {"UserLastName", "Marsh"}, {"UserHotelEmail", "gm@harbor.test"}});
        db().addUser(QStringLiteral("GONE"), QStringLiteral("PW"),
                     {{"UserName", "Old"}, {"UserLastName", "Timer"}, {"UserStatus", "False"},
                      {"UserHotelEmail", "old@harbor.test"}});
        db().addUser(QStringLiteral("NOMAIL"), QStringLiteral("PW"), {{"UserName", "No"}, {"UserLastName", "Mail"}});
        // tab is set only after the base SetUp has made the window.
        tab = window->TSEmailNotifications;
        showTab(tab);
    }
    // "..." and a click on the account row of the picker with this user name.
    void chooseSender(const QString& userName) {
        click(tab, "BtnEmailFrom");
        // A failed ASSERT here ends only this helper; the calling test carries on.
        ASSERT_TRUE(tab->PAccountPicker->isVisible());
        selectRow(tab->DBGAccountPicker, "UserName", userName);
        click(tab, "BtnSelectAccount");
    }
    // The accounts' IDs as the rows name them: front desk, night audit.
    QList<qint64> accounts;
    // value returns 0 for an index past the end, so a missing account gives "0" rather than a
    // crash.
    QString account(int i) const { return QString::number(accounts.value(i)); }
    // Opens the user picker, selects the user with this last name and confirms the choice.
    void pickUser(const QString& lastName) {
        click(tab, "BtnSearchUsers");
        selectRow(tab->DBGUserPicker, "UserLastName", lastName);
        click(tab, "BtnSelectUser");
    }
    // Null until SetUp runs; the cashier test sets it again after reopening the window.
    EmailNotificationsTab* tab = nullptr;
};

// New opens the panel with Default authentication, every option unticked, HeloName disabled and
// the password masked, and it locks the grid, Delete and Exit.
TEST_P(Accounts, NewStartsWithTheDefaultsAndSaveStoresEveryField) {
    EmailAccountsTab* tab = window->TSEmail;
    showTab(tab);
    click(tab, "BtnSaveEmail");
    EXPECT_TRUE(tab->PEmailAccount->isVisible());
    EXPECT_EQ(tab->BtnSaveEmail->text(), "Save");
    EXPECT_EQ(tab->BtnModifyEmail->text(), "Cancel");
    EXPECT_FALSE(tab->DBGEmailAccounts->isEnabled());
    EXPECT_FALSE(tab->BtnDeleteEmail->isEnabled());
    EXPECT_FALSE(window->BExit->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), tab->EAccountDescription);
    EXPECT_EQ(tab->CBAuthType->currentText(), "Default");
    for (QCheckBox* c : {tab->CBUseEhlo, tab->CBUseVerp, tab->CBPipeLine, tab->CBValidateAuthLoginCapability})
        EXPECT_FALSE(c->isChecked());
    EXPECT_FALSE(tab->EHeloName->isEnabled());
    EXPECT_EQ(tab->EPassword->echoMode(), QLineEdit::Password);

    click(tab, "BtnSaveEmail");
    EXPECT_EQ(services.dialogs.last(), "Please enter Email Account Name!");
    EXPECT_EQ(QApplication::focusWidget(), tab->EAccountDescription);
    type(tab, "EAccountDescription", "Front desk");
    type(tab, "EHost", "mail.harbor.test");
    type(tab, "EUserName", "frontdesk@harbor.test");
    type(tab, "EPassword", "secret");
    type(tab, "ESASLMechanisms", "PLAIN");
    type(tab, "EMailAgent", "Tavolin");
    click(tab, "CBUseEhlo");
    type(tab, "EHeloName", "front1");
    click(tab, "CBUseVerp");
    type(tab, "EVerpDelims", "+=");
    click(tab, "CBPipeLine");
    // The first two ports are refused, with focus on EPort. The third is typed and the loop breaks
    // before clicking, so "25 " with its trailing space is what the later Save stores, as 25.
    for (const char* port : {"0", "65536", "25 "}) {
        type(tab, "EPort", port);
        if (QString::fromUtf8(port) == "25 ")
            break;
        click(tab, "BtnSaveEmail");
        EXPECT_EQ(services.dialogs.last(), "The Port must be a whole number from 1 to 65535.");
        EXPECT_EQ(QApplication::focusWidget(), tab->EPort);
    }
    EXPECT_EQ(db().count(Database::Property, "TEmailAccounts"), 0);
    // Index 2 of the combo is stored as the word at the same position, satSASL.
    tab->CBAuthType->setCurrentIndex(2);
    click(tab, "BtnSaveEmail");
    EXPECT_FALSE(tab->PEmailAccount->isVisible());
    EXPECT_EQ(tab->BtnSaveEmail->text(), "New");
    EXPECT_TRUE(window->BExit->isEnabled());
    const auto a = rows("TEmailAccounts").value(0);
    EXPECT_EQ(a["AccountDescription"], "Front desk");
    EXPECT_EQ(a["Host"], "mail.harbor.test");
    EXPECT_EQ(a["UserName"], "frontdesk@harbor.test");
    EXPECT_EQ(a["Password"], "secret");
    EXPECT_EQ(a["SASLMechanisms"], "PLAIN");
    EXPECT_EQ(a["MailAgent"], "Tavolin");
    EXPECT_EQ(a["Port"].toInt(), 25);
    EXPECT_EQ(a["AuthType"], "satSASL");
    // Tick boxes are stored as the text True or False.
    EXPECT_EQ(a["UseEhlo"], "True");
    EXPECT_EQ(a["HeloName"], "front1");
    EXPECT_EQ(a["UseVerp"], "True");
    EXPECT_EQ(a["VerpDelims"], "+=");
    EXPECT_EQ(a["PipeLine"], "True");
    EXPECT_EQ(a["ValidateAuthLoginCapability"], "False");
    // Column 1 of the account grid shows the description.
    EXPECT_EQ(column(tab->DBGEmailAccounts, 1), QStringList{"Front desk"});
}

TEST_P(Accounts, UntickingEhloOrVerpEmptiesItsFieldAndAnUnknownWordIsKept) {
    // The row goes straight into the database with an authentication word that the combo does not
    // list.
    db().insert(Database::Property, QStringLiteral("TEmailAccounts"),
                {{"AccountDescription", "Legacy"}, {"UseEhlo", "True"}, {"HeloName", "front1"},
                 {"UseVerp", "True"}, {"VerpDelims", "+="}, {"AuthType", "satExplicitTLS"}});
    EmailAccountsTab* tab = window->TSEmail;
    showTab(tab);
    // The refresh lets the grid show a row written after the tab was opened.
    DM->TEmailAccounts->refresh();
    tab->DBGEmailAccounts->selectViewRow(0);
    click(tab, "BtnModifyEmail");
    // With no matching caption the combo shows no choice, and saving keeps the stored word.
    EXPECT_EQ(tab->CBAuthType->currentIndex(), -1);
    EXPECT_EQ(tab->EHeloName->text(), "front1");
    // Unticking EHLO empties and disables the HELO name. Ticking it again enables the field but
    // the text stays gone, so UseEhlo is saved True with an empty HeloName.
    click(tab, "CBUseEhlo");
    EXPECT_EQ(tab->EHeloName->text(), "");
    EXPECT_FALSE(tab->EHeloName->isEnabled());
    click(tab, "CBUseEhlo");
    EXPECT_TRUE(tab->EHeloName->isEnabled());
    // Unticking VERP empties its delimiters as well, and it is saved as False.
    click(tab, "CBUseVerp");
    EXPECT_EQ(tab->EVerpDelims->text(), "");
    click(tab, "BtnSaveEmail");
    const auto a = rows("TEmailAccounts").value(0);
    EXPECT_EQ(a["AuthType"], "satExplicitTLS");
    EXPECT_EQ(a["UseEhlo"], "True");
    EXPECT_EQ(a["HeloName"], "");
    EXPECT_EQ(a["UseVerp"], "False");
    EXPECT_EQ(a["VerpDelims"], "");

    // Cancel leaves the row as it is; Delete asks first.
    click(tab, "BtnModifyEmail");
    type(tab, "EAccountDescription", "Changed");
    click(tab, "BtnModifyEmail");
    EXPECT_EQ(rows("TEmailAccounts").value(0)["AccountDescription"], "Legacy");
    services.dialogs.answer(Answer::No);
    click(tab, "BtnDeleteEmail");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this email account!");
    EXPECT_EQ(rows("TEmailAccounts").size(), 1);
    services.dialogs.answer(Answer::Yes);
    click(tab, "BtnDeleteEmail");
    EXPECT_EQ(rows("TEmailAccounts").size(), 0);
    // With no row left, Modify and Delete each answer with a message.
    click(tab, "BtnModifyEmail");
    EXPECT_EQ(services.dialogs.last(), "Please select an email account to modify");
    click(tab, "BtnDeleteEmail");
    EXPECT_EQ(services.dialogs.last(), "Please select an email account to delete");
}

// The account uses SSL against a STARTTLS server, and the server records starttls, the login user
// and the single recipient.
TEST_P(Accounts, ATestMessageGoesThroughTheAccountAndFailuresSayWhy) {
    SmtpServer server(FrontDesk);
    makeAccount("Front desk", "frontdesk@harbor.test", server.port(), "SSL");
    EmailAccountsTab* tab = window->TSEmail;
    // Two addresses are refused before any connection, so the server receives nothing.
    type(tab, "ETestAddress", "gm@harbor.test, audit@harbor.test");
    click(tab, "BtnTestEmail");
    EXPECT_EQ(services.dialogs.last(), "Please enter the one e-mail address the test message goes to.");
    EXPECT_TRUE(server.messages().isEmpty());
    type(tab, "ETestAddress", "gm@harbor.test");
    click(tab, "BtnTestEmail");
    EXPECT_EQ(services.dialogs.last(), "The test message was sent to gm@harbor.test. The server accepted it.");
    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].tls, "starttls");
    EXPECT_EQ(mails[0].authUser, "frontdesk@harbor.test");
    EXPECT_EQ(mails[0].rcptTo, QStringList{"gm@harbor.test"});
    EXPECT_EQ(mails[0].headers["Subject"], "Tavolin test message");

    // With the server stopped the send fails. The dialog starts with a fixed opening followed by
    // the server's answer, so only the opening is checked, and the account row is left as it was.
    server.stop();
    click(tab, "BtnTestEmail");
    EXPECT_TRUE(services.dialogs.last().startsWith("The test message was not sent to gm@harbor.test.\n\nThe server answered: "))
        << services.dialogs.last().toStdString();
    EXPECT_EQ(rows("TEmailAccounts").size(), 1);
}

// A mail server that takes the connection and never answers: the window keeps painting and cannot be
// closed while it waits, Cancel ends the wait at once as a failed send, and the next try goes through.
TEST_P(Accounts, ASilentServerLeavesTheWindowPaintedAndCancelEndsTheWait) {
    StalledServer silent(StalledServer::Mode::Silent);
    makeAccount("Front desk", "frontdesk@harbor.test", silent.port(), "SSL");
    EmailAccountsTab* tab = window->TSEmail;
    type(tab, "ETestAddress", "gm@harbor.test");
    // The callback runs while the send waits and cancels it. The watch records whether a wait
    // happened, the paints, whether a close was refused and the time since the cancel.
    const WaitWatch watch(window, [](WaitWatch& w) { w.cancel(); });
    click(tab, "BtnTestEmail");
    EXPECT_TRUE(watch.waited());
    EXPECT_GT(watch.paints(), 0);
    EXPECT_TRUE(watch.closeRefused());
    // The wait ends within a second of the cancel.
    EXPECT_LT(watch.sinceCancel().count(), 1000);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(services.dialogs.last(), "The test message was not sent to gm@harbor.test.\n\nThe server answered: "
                                       "The e-mail was cancelled before the mail server took it.");

    SmtpServer server(FrontDesk);
    // Only the stored port changes, to the working server's. The next click goes through, so the
    // send reads the account from the table when it sends.
    updateRows(*DM->HotelConnection, "TEmailAccounts", Filter::eq("AccountDescription", "Front desk"),
               {{"Port", server.port()}});
    click(tab, "BtnTestEmail");
    EXPECT_EQ(services.dialogs.last(), "The test message was sent to gm@harbor.test. The server accepted it.");
    EXPECT_EQ(server.messages().size(), 1);
}

// A server that says a byte a second: the window stays responsive and the send ends at the time-out set.
TEST_P(Accounts, ATricklingServerEndsAtTheTimeOut) {
    StalledServer slow(StalledServer::Mode::Slow, "220 slow.test ESMTP at your service\r\n");
    // The mail service is cast to the curl sender so that its time-out can be set to 2. The
    // elapsed-time bounds, 1.9 to 3.5 seconds, leave room for timing around that.
    static_cast<CurlMailSender&>(*services.services().mail).sendTimeout = 2;
    makeAccount("Front desk", "frontdesk@harbor.test", slow.port(), "SSL");
    EmailAccountsTab* tab = window->TSEmail;
    type(tab, "ETestAddress", "gm@harbor.test");
    // Only the click is timed; the account already exists.
    const auto start = std::chrono::steady_clock::now();
    const WaitWatch watch(window, [](WaitWatch&) {});
    click(tab, "BtnTestEmail");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(watch.paints(), 0);
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::milliseconds(3500));
    // The failure names the host and the stalled server's port.
    EXPECT_EQ(services.dialogs.last(),
              QStringLiteral("The test message was not sent to gm@harbor.test.\n\nThe server answered: The mail server at "
                             "127.0.0.1:%1 did not answer in time. Please try again in a few minutes.")
                  .arg(slow.port()));
}

// The cashier module is chosen at first and the user-account tick is hidden. Choosing a second
// sender replaces the one row rather than adding another, and stores that account's user name and
// ID.
TEST_P(Notifications, ChoosingASenderTwiceKeepsOneRowWithTheAccountsUserName) {
    EXPECT_TRUE(tab->RBCashier->isChecked());
    EXPECT_FALSE(tab->CBUserAccount->isVisible());
    chooseSender("front.desk@harbor.test");
    EXPECT_FALSE(tab->PAccountPicker->isVisible());
    EXPECT_EQ(tab->EEmailFrom->text(), "front.desk@harbor.test");
    chooseSender("night.audit@harbor.test");
    auto from = rows("TCashier_Email_From");
    ASSERT_EQ(from.size(), 1);
    EXPECT_EQ(from[0]["EmailName"], "night.audit@harbor.test");
    EXPECT_EQ(from[0]["SendEmailFromID"], account(1));

    // Each module keeps its own sender.
    click(tab, "RBSPGPoints");
    // Switching module reloads the sender field from that module's table, which stays empty until
    // a sender is chosen.
    EXPECT_EQ(tab->EEmailFrom->text(), "");
    chooseSender("front.desk@harbor.test");
    click(tab, "RBTransportation");
    chooseSender("front.desk@harbor.test");
    // The points module writes TAwards_Email_From and Transportation writes
    // TTransportation_EmailFrom, while the cashier row keeps the second account.
    EXPECT_EQ(rows("TAwards_Email_From").value(0)["SendEmailFromID"], account(0));
    EXPECT_EQ(rows("TTransportation_EmailFrom").value(0)["EmailName"], "front.desk@harbor.test");
    EXPECT_EQ(rows("TCashier_Email_From").value(0)["SendEmailFromID"], account(1));
    click(tab, "RBCashier");
    EXPECT_EQ(tab->EEmailFrom->text(), "night.audit@harbor.test");

    // Cancel chooses nothing.
    click(tab, "BtnEmailFrom");
    // The open picker locks Exit until it is closed.
    EXPECT_FALSE(window->BExit->isEnabled());
    click(tab, "BtnCancelAccount");
    EXPECT_TRUE(window->BExit->isEnabled());
    EXPECT_EQ(rows("TCashier_Email_From").value(0)["EmailName"], "night.audit@harbor.test");
}

// The open user picker locks Exit and Add. A user without a work address is refused and the picker
// stays open. A valid pick stores the first and last names joined by a space, with the address, in
// the cashier module's list.
TEST_P(Notifications, RecipientsComeFromTheUserListOrByHandIntoTheModulesOwnList) {
    click(tab, "BtnSearchUsers");
    EXPECT_FALSE(window->BExit->isEnabled());
    EXPECT_FALSE(tab->BtnAddRecipient->isEnabled());
    // Active users only.
    EXPECT_EQ(column(tab->DBGUserPicker, 1), (QStringList{"Mendes", "Marsh", "Mail"}));
    selectRow(tab->DBGUserPicker, "UserLastName", "Mail");
    click(tab, "BtnSelectUser");
    EXPECT_EQ(services.dialogs.last(), "This user has no work e-mail address to send to.");
    EXPECT_TRUE(tab->PUserPicker->isVisible());
    click(tab, "BtnCancelUser");
    EXPECT_TRUE(window->BExit->isEnabled());
    pickUser("Marsh");
    auto list = rows("TCashier_Over_Short_Email_List");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]["EmailName"], "Gloria Marsh");
    EXPECT_EQ(list[0]["EmailAddress"], "gm@harbor.test");

    // The points module starts with an empty list of its own.
    click(tab, "RBSPGPoints");
    EXPECT_EQ(tab->recipientGrid()->model()->rowCount(), 0);
    click(tab, "BtnAddRecipient");
    EXPECT_TRUE(tab->PRecipientEntry->isVisible());
    EXPECT_FALSE(window->BExit->isEnabled());
    // The name is checked before the address, and the address must be exactly one address; each
    // refusal puts focus on the field at fault.
    const struct {
        const char* name;
        const char* address;
        const char* message;
        const char* focus;
    } refusals[] = {
        {"", "audit@harbor.test", "Please enter NAME!", "ERecipientName"},
        {"Audit", "", "Please enter an email address!", "ERecipientAddress"},
        {"Audit", "audit@harbor.test, gm@harbor.test", "Please enter one e-mail address, such as name@example.com.",
         "ERecipientAddress"},
        {"Audit", "audit at harbor.test", "Please enter one e-mail address, such as name@example.com.",
         "ERecipientAddress"},
    };
    for (const auto& r : refusals) {
        type(tab, "ERecipientName", r.name);
        type(tab, "ERecipientAddress", r.address);
        click(tab, "BtnAddEntry");
        EXPECT_EQ(services.dialogs.last(), r.message);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), r.focus);
    }
    EXPECT_EQ(rows("TAwards_Email_List").size(), 0);
    // The last refusal left the name in its field, so only the address is retyped.
    type(tab, "ERecipientAddress", "audit@harbor.test");
    click(tab, "BtnAddEntry");
    EXPECT_FALSE(tab->PRecipientEntry->isVisible());
    EXPECT_EQ(tab->ERecipientName->text(), "");
    EXPECT_EQ(rows("TAwards_Email_List").value(0)["EmailAddress"], "audit@harbor.test");
    // Adding to the points list leaves the cashier list at one row; the grid's column 0 shows the
    // name.
    EXPECT_EQ(rows("TCashier_Over_Short_Email_List").size(), 1);
    EXPECT_EQ(column(tab->recipientGrid(), 0), QStringList{"Audit"});

    // No keeps the recipient and Yes removes it. With nothing left, Remove answers with a message,
    // and the cashier list is still untouched.
    services.dialogs.answer(Answer::No);
    click(tab, "BtnRemoveRecipient");
    EXPECT_EQ(services.dialogs.last(), "Please confirm that you would like delete this email account!");
    services.dialogs.answer(Answer::Yes);
    click(tab, "BtnRemoveRecipient");
    EXPECT_EQ(rows("TAwards_Email_List").size(), 0);
    click(tab, "BtnRemoveRecipient");
    EXPECT_EQ(services.dialogs.last(), "Please select an email account to delete");
    EXPECT_EQ(rows("TCashier_Over_Short_Email_List").size(), 1);
}

TEST_P(Notifications, TransportationHasNoListAndItsTickStoresOnlyItsOwnColumn) {
    // A Hotel-tab edit under way is neither posted nor lost by the tick.
    click(window->TSHotel, "BUpdate");
    type(window->TSHotel, "EHotelBrand", "Sheraton");
    showTab(tab);
    click(tab, "RBTransportation");
    // Under Transportation the user-account tick shows, unticked, and every recipient control is
    // disabled while the sender button stays enabled.
    EXPECT_TRUE(tab->CBUserAccount->isVisible());
    EXPECT_FALSE(tab->CBUserAccount->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{tab->BtnAddRecipient, tab->BtnSearchUsers,
                                                      tab->BtnRemoveRecipient, tab->SRecipients})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(tab->BtnEmailFrom->isEnabled());
    // Ticking disables the sender button and stores True in the config row at once, while
    // HotelBrand there is still empty.
    click(tab, "CBUserAccount");
    EXPECT_FALSE(tab->BtnEmailFrom->isEnabled());
    auto config = rows("TSysConfig");
    ASSERT_EQ(config.size(), 1);
    EXPECT_EQ(config[0]["HotelTransportationEmailFrom"], "True");
    EXPECT_EQ(config[0]["HotelBrand"].toString(), "");
    click(tab, "CBUserAccount");
    EXPECT_EQ(rows("TSysConfig").value(0)["HotelTransportationEmailFrom"], "False");
    EXPECT_TRUE(tab->BtnEmailFrom->isEnabled());
    // Calling the commands directly while Transportation is chosen stores nothing either.
    tab->BtnAddRecipientClick();
    tab->BtnAddEntryClick();
    // Both lists are still empty, so neither slot wrote to any module's list.
    EXPECT_EQ(rows("TCashier_Over_Short_Email_List").size() + rows("TAwards_Email_List").size(), 0);

    showTab(window->TSHotel);
    // Saving the Hotel tab stores the brand typed earlier and keeps the flag at False, as the
    // second tick left it.
    click(window->TSHotel, "BUpdate");
    EXPECT_EQ(rows("TSysConfig").value(0)["HotelBrand"], "Sheraton");
    EXPECT_EQ(rows("TSysConfig").value(0)["HotelTransportationEmailFrom"], "False");
}

TEST_P(Notifications, TheCashiersOverShortReportGoesFromTheAccountMadeHereToTheUserPicked) {
    // Each pass uses a fresh server and a new account. The caption None is stored as satNone and
    // sends without TLS; SSL is stored as SSL and sends with STARTTLS.
    for (const QString& auth : {QStringLiteral("SSL"), QStringLiteral("None")}) {
        SCOPED_TRACE(auth.toStdString());
        SmtpServer server(FrontDesk);
        // Accounts 3 and 4: made on the E-mail tab.
        makeAccount("Cashier mail " + auth, "frontdesk@harbor.test", server.port(), auth);
        // last() is the account just made.
        EXPECT_EQ(rows("TEmailAccounts").last()["AuthType"], auth == "SSL" ? "SSL" : "satNone");
        showTab(tab);
        click(tab, "RBCashier");
        // The newest account is the picker's last row.
        click(tab, "BtnEmailFrom");
        // The row is picked by position because both passes' accounts share a user name.
        tab->DBGAccountPicker->selectViewRow(tab->DBGAccountPicker->model()->rowCount() - 1);
        click(tab, "BtnSelectAccount");
        EXPECT_EQ(tab->EEmailFrom->text(), "frontdesk@harbor.test");
        // The recipient is picked on the first pass only, since the list carries over into the
        // second.
        if (rows("TCashier_Over_Short_Email_List").isEmpty())
            pickUser("Marsh");
        // Exit and settle come before the register is opened from the menu.
        click(window, "BExit");
        settle();

        click(menu, "SBCashier");
        settle();
        auto* register_ = visibleWindow<Tf_Cashier>();
        ASSERT_TRUE(register_) << services.dialogs.last().toStdString();
        // A twenty and three dimes are counted with a remark, and closing the bank then sends the
        // over/short report.
        type(register_, "ECTwenties", "1");
        type(register_, "EUDimes", "3");
        register_->MRemarks->setPlainText(QStringLiteral("Short a quarter"));
        click(register_, "BtnCloseBank");
        EXPECT_EQ(services.dialogs.last(), "Bank successfully updated!");
        const auto mails = server.messages();
        ASSERT_EQ(mails.size(), 1);
        EXPECT_EQ(mails[0].tls, auth == "SSL" ? "starttls" : "none");
        EXPECT_EQ(mails[0].authUser, "frontdesk@harbor.test");
        EXPECT_EQ(mails[0].fromAddress, "frontdesk@harbor.test");
        EXPECT_EQ(mails[0].rcptTo, QStringList{"gm@harbor.test"});
        register_->close();
        settle();
        // The configuration window closed on Exit, so it is reopened and tab is fetched again for
        // the next pass.
        openWindow();
        tab = window->TSEmailNotifications;
    }
}

TAVOLIN_ON_EVERY_ENGINE(Accounts);
TAVOLIN_ON_EVERY_ENGINE(Notifications);

}  // namespace
}  // namespace tavolin::test
