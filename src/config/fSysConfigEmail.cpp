/*
 * Runs the tab where the property's e-mail accounts are listed, entered, changed, deleted and
 * tried with a test message, all over the table DM->TEmailAccounts. The grid and the test row sit
 * on the left; the account form on the right stays hidden until New or Modify turns entry mode on
 * through setEntry. In entry mode the New and Modify buttons become Save and Cancel, and the grid,
 * Delete and test buttons are locked. fillFields moves the current row, or blanks, into the form,
 * and followTicks ties the Helo and Verp fields to their check boxes. Save checks the form, then
 * inserts a row or edits the one found again by its remembered ID.
 */
#include "config/fSysConfigEmail.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "config/ConfigRules.h"
#include "config/ConfigWidgets.h"
#include "data/DataModule.h"
#include "forms/FormText.h"
#include "forms/OutsideCall.h"
#include "host/LoginState.h"
#include "mail/MailAccounts.h"
#include "platform/Services.h"

namespace tavolin {

using configui::hasRow;
using configui::refuse;

namespace {
using tavolin::forms::s;
// Builds a check box with the given caption and object name.
QCheckBox* tick(const char* name, const char* text) {
    auto* c = new QCheckBox(s(text));
    c->setObjectName(s(name));
    return c;
}
// Boolean columns hold these words. fillFields reads a box back as ticked only when the stored
// text is exactly "True", so any other word shows unticked.
QString truth(bool on) {
    return on ? s("True") : s("False");
}
}  // namespace

// The grid side and the form side get stretch 1 each, so they share the width equally.
EmailAccountsTab::EmailAccountsTab() {
    DBGEmailAccounts = new DbGrid;
    DBGEmailAccounts->setObjectName(s("DBGEmailAccounts"));
    PEmailAccount = new QWidget;
    PEmailAccount->setObjectName(s("PEmailAccount"));
    EAccountDescription = configui::edit("EAccountDescription");
    EHost = configui::edit("EHost");
    EUserName = configui::edit("EUserName");
    EPassword = configui::edit("EPassword");
    EPassword->setEchoMode(QLineEdit::Password);
    ESASLMechanisms = configui::edit("ESASLMechanisms");
    EMailAgent = configui::edit("EMailAgent");
    EPort = configui::edit("EPort");
    CBUseEhlo = tick("CBUseEhlo", "Use Ehlo");
    EHeloName = configui::edit("EHeloName");
    CBValidateAuthLoginCapability = tick("CBValidateAuthLoginCapability", "Validate Auth Login Capability");
    CBPipeLine = tick("CBPipeLine", "PipeLine");
    CBUseVerp = tick("CBUseVerp", "Use Verp Delims");
    EVerpDelims = configui::edit("EVerpDelims");
    CBAuthType = new QComboBox;
    CBAuthType->setObjectName(s("CBAuthType"));
    // Save maps the chosen index into config::authTypeWords, so this caption list and that word
    // list must keep the same order.
    CBAuthType->addItems(config::authTypeCaptions());
    BtnSaveEmail = configui::button("BtnSaveEmail", "New");
    BtnModifyEmail = configui::button("BtnModifyEmail", "Modify");
    BtnDeleteEmail = configui::button("BtnDeleteEmail", "Delete");
    ETestAddress = configui::edit("ETestAddress");
    ETestAddress->setPlaceholderText(s("name@example.com"));
    BtnTestEmail = configui::button("BtnTestEmail", "Send test message");

    auto* form = new QGridLayout(PEmailAccount);
    form->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // row is captured by reference, so each call puts its caption in column 0 and its field in
    // column 1 of the next free row.
    auto line = [&](const char* caption, QWidget* field) {
        form->addWidget(new QLabel(s(caption)), row, 0);
        form->addWidget(field, row, 1);
        ++row;
    };
    line("* Account Description:", EAccountDescription);
    line("Host", EHost);
    line("User Name:", EUserName);
    line("Password:", EPassword);
    line("SASL Mechanisms:", ESASLMechanisms);
    line("Mail Agent", EMailAgent);
    line("Port:", EPort);
    line("Authentication Type:", CBAuthType);
    // Each option box takes the caption column, with the field it governs beside it. The row++ on
    // the next line moves on after the pair.
    form->addWidget(CBUseEhlo, row, 0, Qt::AlignLeft);
    form->addWidget(EHeloName, row++, 1);
    form->addWidget(CBUseVerp, row, 0, Qt::AlignLeft);
    form->addWidget(EVerpDelims, row++, 1);
    // These two boxes have no field of their own, so they span both columns.
    form->addWidget(CBValidateAuthLoginCapability, row++, 0, 1, 2, Qt::AlignLeft);
    form->addWidget(CBPipeLine, row++, 0, 1, 2, Qt::AlignLeft);
    // The stretch on the row after the last one keeps the form packed at the top.
    form->setRowStretch(row, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnSaveEmail, BtnModifyEmail, BtnDeleteEmail}) buttons->addWidget(b);
    buttons->addStretch();
    auto* test = new QHBoxLayout;
    test->addWidget(new QLabel(s("Test address:")));
    test->addWidget(ETestAddress, 1);
    test->addWidget(BtnTestEmail);
    auto* left = new QVBoxLayout;
    left->addWidget(DBGEmailAccounts, 1);
    left->addLayout(test);
    left->addLayout(buttons);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addWidget(PEmailAccount, 1);
    PEmailAccount->hide();

    // Toggling either box re-runs followTicks, so the field clears and locks as soon as its box is
    // unticked.
    connect(CBUseEhlo, &QCheckBox::toggled, this, [this] { followTicks(); });
    connect(CBUseVerp, &QCheckBox::toggled, this, [this] { followTicks(); });
    connect(BtnSaveEmail, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSaveEmailClick(); }); });
    connect(BtnModifyEmail, &QPushButton::clicked, this, [this] { runCommand([this] { BtnModifyEmailClick(); }); });
    connect(BtnDeleteEmail, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteEmailClick(); }); });
    connect(BtnTestEmail, &QPushButton::clicked, this, [this] { runCommand([this] { BtnTestEmailClick(); }); });
}

// Hands the base tab the one table this tab shows.
QList<TableObject*> EmailAccountsTab::selectLists() {
    return {configui::selectList(DM->TEmailAccounts)};
}

void EmailAccountsTab::start() {
    TableObject* t = DM->TEmailAccounts;
    t->open();
    // The columns are set up only on the first start. A later start reopens the table and reuses
    // the grid as it is.
    if (!DBGEmailAccounts->tableModel())
        DBGEmailAccounts->setTable(t, {{s("ID"), s("ID")},
                                       {s("AccountDescription"), s("Account Description")},
                                       {s("Host"), s("E-mail Host")},
                                       {s("UserName"), s("User Name")}});
    // Moves to the first row so the grid opens with a row chosen.
    t->first();
    DBGEmailAccounts->followCursor();
}

void EmailAccountsTab::followTicks() {
    // An unticked option has no value of its own.
    for (auto [box, field] : {std::pair{CBUseEhlo, EHeloName}, std::pair{CBUseVerp, EVerpDelims}}) {
        if (!box->isChecked())
            field->clear();
        // The field is editable only while its box is ticked.
        field->setEnabled(box->isChecked());
    }
}

// With fromRow true, copies the current TEmailAccounts row into the form. With false, blanks every
// field, clears every box and chooses the word "satDefault".
void EmailAccountsTab::fillFields(bool fromRow) {
    TableObject* t = DM->TEmailAccounts;
    auto text = [&](const char* column) { return fromRow ? t->text(s(column)) : QString(); };
    auto on = [&](const char* column) { return fromRow && t->text(s(column)) == QLatin1String("True"); };
    EAccountDescription->setText(text("AccountDescription"));
    EHost->setText(text("Host"));
    EUserName->setText(text("UserName"));
    EPassword->setText(text("Password"));
    ESASLMechanisms->setText(text("SASLMechanisms"));
    EMailAgent->setText(text("MailAgent"));
    // A NULL port shows as an empty field. Otherwise the integer is shown as text, so 587 becomes
    // "587".
    EPort->setText(fromRow && !t->isNull(s("Port")) ? QString::number(t->integer(s("Port"))) : QString());
    // The raw stored word is kept. If the combo cannot show it, Save writes it back unchanged
    // instead of losing it.
    storedAuthType_ = fromRow ? t->text(s("AuthType")) : s("satDefault");
    CBAuthType->setCurrentIndex(config::authTypeIndex(storedAuthType_));
    CBUseEhlo->setChecked(on("UseEhlo"));
    CBUseVerp->setChecked(on("UseVerp"));
    CBValidateAuthLoginCapability->setChecked(on("ValidateAuthLoginCapability"));
    CBPipeLine->setChecked(on("PipeLine"));
    // This runs before the Helo and Verp texts are set, because it clears any field whose box is
    // unticked. Each text is then filled only when its box is ticked.
    followTicks();
    EHeloName->setText(CBUseEhlo->isChecked() ? text("HeloName") : QString());
    EVerpDelims->setText(CBUseVerp->isChecked() ? text("VerpDelims") : QString());
}

// Entry mode shows the form, locks the grid, Delete and test buttons, and relabels the two shared
// buttons. setBusy passes the same state to the base tab.
void EmailAccountsTab::setEntry(bool on) {
    entry_ = on;
    PEmailAccount->setVisible(on);
    DBGEmailAccounts->setEnabled(!on);
    BtnDeleteEmail->setEnabled(!on);
    BtnTestEmail->setEnabled(!on);
    BtnSaveEmail->setText(on ? s("Save") : s("New"));
    BtnModifyEmail->setText(on ? s("Cancel") : s("Modify"));
    setBusy(on);
}

void EmailAccountsTab::BtnSaveEmailClick() {
    // The same button acts as New while browsing and as Save while entering.
    entry_ ? Save() : New();
}

void EmailAccountsTab::BtnModifyEmailClick() {
    entry_ ? Cancel() : Modify();
}

// adding_ set with an empty editId_ makes Save insert rather than edit.
void EmailAccountsTab::New() {
    adding_ = true;
    editId_.clear();
    fillFields(false);
    setEntry(true);
    EAccountDescription->setFocus();
}

void EmailAccountsTab::Modify() {
    TableObject* t = DM->TEmailAccounts;
    // A row without a description is treated as no selection.
    if (!hasRow(t) || t->text(s("AccountDescription")).isEmpty())
        return services().dialogs->message(s("Please select an email account to modify"));
    adding_ = false;
    // The ID is remembered so Save can find this row again by it, wherever the cursor has moved
    // meanwhile.
    editId_ = t->text(s("ID"));
    fillFields(true);
    setEntry(true);
    EAccountDescription->setFocus();
}

// The description is checked first, then the port. Each refusal points at its field and writes
// nothing.
void EmailAccountsTab::Save() {
    if (EAccountDescription->text().trimmed().isEmpty())
        return refuse(s("Please enter Email Account Name!"), EAccountDescription);
    const std::optional<int> port = config::parsePort(EPort->text());
    if (!port)
        return refuse(s("The Port must be a whole number from 1 to 65535."), EPort);
    TableObject* t = DM->TEmailAccounts;
    if (adding_) {
        t->open();
        t->insert();
    } else if (configui::findRow(t, editId_)) {
        t->edit();
    } else {
        services().dialogs->message(s("This email account was deleted meanwhile."));
        return Cancel();
    }
    t->set(s("AccountDescription"), EAccountDescription->text());
    t->set(s("Host"), EHost->text());
    t->set(s("UserName"), EUserName->text());
    t->set(s("Password"), EPassword->text());
    t->set(s("SASLMechanisms"), ESASLMechanisms->text());
    t->set(s("MailAgent"), EMailAgent->text());
    // A port parsed as 0 is stored as NULL, which fillFields shows again as an empty field.
    t->set(s("Port"), *port == 0 ? QVariant() : QVariant(*port));
    const int auth = CBAuthType->currentIndex();
    // An index of -1 means nothing is chosen, so the word read by fillFields is written back.
    t->set(s("AuthType"), auth >= 0 ? config::authTypeWords().at(auth) : storedAuthType_);
    t->set(s("UseEhlo"), truth(CBUseEhlo->isChecked()));
    // The Helo and Verp texts are written as the form holds them, which is empty whenever their
    // box is unticked.
    t->set(s("HeloName"), EHeloName->text());
    t->set(s("UseVerp"), truth(CBUseVerp->isChecked()));
    t->set(s("VerpDelims"), EVerpDelims->text());
    t->set(s("ValidateAuthLoginCapability"), truth(CBValidateAuthLoginCapability->isChecked()));
    t->set(s("PipeLine"), truth(CBPipeLine->isChecked()));
    t->post();
    setEntry(false);
    DBGEmailAccounts->followCursor();
    DBGEmailAccounts->setFocus();
}

// Leaves entry mode without writing. The fields keep their text until the next New or Modify
// refills them.
void EmailAccountsTab::Cancel() {
    setEntry(false);
    DBGEmailAccounts->followCursor();
    DBGEmailAccounts->setFocus();
}

void EmailAccountsTab::BtnDeleteEmailClick() {
    TableObject* t = DM->TEmailAccounts;
    if (!hasRow(t) || t->text(s("AccountDescription")).isEmpty())
        return services().dialogs->message(s("Please select an email account to delete"));
    // Nothing is removed unless the user confirms.
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this email account!")))
        return;
    t->remove();
    DBGEmailAccounts->followCursor();
}

// Needs a chosen account and a single address that config::isOneAddress accepts before anything is
// sent.
void EmailAccountsTab::BtnTestEmailClick() {
    Services& sv = services();
    TableObject* t = DM->TEmailAccounts;
    if (!hasRow(t))
        return sv.dialogs->message(s("Please select an email account to test"));
    const QString address = ETestAddress->text().trimmed();
    if (!config::isOneAddress(address))
        return refuse(s("Please enter the one e-mail address the test message goes to."), ETestAddress);
    const QString id = t->text(s("ID"));
    const QString description = t->text(s("AccountDescription"));
    // Reached the way the cashier reaches it: STARTTLS when the account asks for "SSL".
    MailMessage message;
    const MailAccount account = propertyAccount(*DM, id, MailTls::Explicit);
    // Puts the table cursor back on the tested account by its ID and refreshes the grid to match.
    t->locate(s("ID"), id);
    DBGEmailAccounts->followCursor();
    message.fromAddress = account.userName;
    message.fromName = description;
    message.recipients = {address};
    message.subject = s("Tavolin test message");
    message.body = {s("This is a test message sent through the e-mail account \"%1\" of %2.")
                        .arg(description, login().HotelIDLicensesName)};
    // A MailError is reported as a warning carrying the server's text, and the success message is
    // skipped. No other exception is caught here.
    try {
        outside::sendMail(this, account, message);
    } catch (const MailError& e) {
        sv.dialogs->message(s("The test message was not sent to %1.\n\nThe server answered: %2").arg(address, e.text()),
                            Dialogs::Icon::Warning);
        return;
    }
    sv.dialogs->message(s("The test message was sent to %1. The server accepted it.").arg(address));
}

}  // namespace tavolin
