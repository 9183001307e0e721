/*
 * Lets the user choose, for each notified module (Cashier, Points, Transportation), the mail
 * account its e-mails are sent from and, for Cashier and Points, the people they go to. The radio
 * buttons set the module. module() maps them to a NotifiedModule, from which fromTable and
 * recipientTable pick the data-module tables, and RGModuleEmailListClick swaps the recipient grid
 * and reloads the sender line. At most one side panel is open at a time (account picker, typed
 * entry or user picker): panel_ records which one, openPanel is the only place it changes, and
 * applyState then locks the module choice and the list while a panel is open. Every widget handler
 * runs through runCommand, and start creates the two picker tables, so it has to run before any
 * picker opens.
 */
#include "config/fSysConfigNotifications.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "config/ConfigWidgets.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "platform/Services.h"

namespace tavolin {

using config::NotifiedModule;
using configui::hasRow;
using configui::refuse;

namespace {
using tavolin::forms::s;
// Makes an empty grid with the given object name; its table is attached later, in start, or never
// for DBGNoList.
DbGrid* grid(const char* name) {
    auto* g = new DbGrid;
    g->setObjectName(s(name));
    return g;
}
// Puts the content above a right-aligned row of buttons inside a group box that starts hidden;
// only applyState shows it, when panel_ names it.
QWidget* panel(const char* name, QWidget* content, const QList<QPushButton*>& buttons) {
    auto* p = new QGroupBox;
    p->setObjectName(s(name));
    auto* line = new QHBoxLayout;
    line->addStretch();
    for (QPushButton* b : buttons) line->addWidget(b);
    auto* layout = new QVBoxLayout(p);
    layout->addWidget(content, 1);
    layout->addLayout(line);
    p->hide();
    return p;
}
// Active users are many across the company: the picker reads them a page at a time.
constexpr int UserPage = 100;
}  // namespace

EmailNotificationsTab::EmailNotificationsTab() {
    RGModuleEmailList = new QGroupBox(s("Module"));
    RGModuleEmailList->setObjectName(s("RGModuleEmailList"));
    RBCashier = new QRadioButton(s("Cashier"));
    RBCashier->setObjectName(s("RBCashier"));
    RBSPGPoints = new QRadioButton(s("SPG Points"));
    RBSPGPoints->setObjectName(s("RBSPGPoints"));
    RBTransportation = new QRadioButton(s("Transportation"));
    RBTransportation->setObjectName(s("RBTransportation"));
    // Cashier is checked before any toggled connection exists, so building the tab runs no
    // handler; start applies the Cashier state.
    RBCashier->setChecked(true);
    // The group is parented to the tab, which owns it, and keeps the three buttons mutually
    // exclusive.
    auto* group = new QButtonGroup(this);
    auto* modules = new QVBoxLayout(RGModuleEmailList);
    for (QRadioButton* r : {RBCashier, RBSPGPoints, RBTransportation}) {
        group->addButton(r);
        modules->addWidget(r, 0, Qt::AlignLeft);
    }

    EEmailFrom = configui::edit("EEmailFrom");
    EEmailFrom->setReadOnly(true);
    BtnEmailFrom = configui::button("BtnEmailFrom", "...");
    BtnEmailFrom->setFixedWidth(32);
    CBUserAccount = new QCheckBox(s("Send email from User's Account"));
    CBUserAccount->setObjectName(s("CBUserAccount"));

    // The stack holds one grid per module, in radio order; DBGNoList never gets a table and is the
    // page shown for Transportation, which has no list.
    DBGCashierList = grid("DBGCashierList");
    DBGAwardsList = grid("DBGAwardsList");
    DBGNoList = grid("DBGNoList");
    SRecipients = new QStackedWidget;
    SRecipients->setObjectName(s("SRecipients"));
    for (DbGrid* g : {DBGCashierList, DBGAwardsList, DBGNoList}) SRecipients->addWidget(g);
    BtnSearchUsers = configui::button("BtnSearchUsers", "Search user list");
    BtnAddRecipient = configui::button("BtnAddRecipient", "Add New");
    BtnRemoveRecipient = configui::button("BtnRemoveRecipient", "Remove");

    DBGAccountPicker = grid("DBGAccountPicker");
    BtnSelectAccount = configui::button("BtnSelectAccount", "Select");
    BtnCancelAccount = configui::button("BtnCancelAccount", "Cancel");
    PAccountPicker = panel("PAccountPicker", DBGAccountPicker, {BtnSelectAccount, BtnCancelAccount});

    ERecipientName = configui::edit("ERecipientName");
    ERecipientAddress = configui::edit("ERecipientAddress");
    BtnAddEntry = configui::button("BtnAddEntry", "Add");
    BtnCancelEntry = configui::button("BtnCancelEntry", "Cancel");
    auto* entryFields = new QWidget;
    auto* entryForm = new QGridLayout(entryFields);
    entryForm->addWidget(new QLabel(s("Name:")), 0, 0);
    entryForm->addWidget(ERecipientName, 0, 1);
    entryForm->addWidget(new QLabel(s("Email Address:")), 1, 0);
    entryForm->addWidget(ERecipientAddress, 1, 1);
    entryForm->setRowStretch(2, 1);
    PRecipientEntry = panel("PRecipientEntry", entryFields, {BtnAddEntry, BtnCancelEntry});

    DBGUserPicker = grid("DBGUserPicker");
    BtnSelectUser = configui::button("BtnSelectUser", "Select");
    BtnCancelUser = configui::button("BtnCancelUser", "Cancel");
    PUserPicker = panel("PUserPicker", DBGUserPicker, {BtnSelectUser, BtnCancelUser});

    auto* sender = new QHBoxLayout;
    sender->addWidget(EEmailFrom, 1);
    sender->addWidget(BtnEmailFrom);
    auto* recipientButtons = new QHBoxLayout;
    for (QPushButton* b : {BtnSearchUsers, BtnAddRecipient, BtnRemoveRecipient}) recipientButtons->addWidget(b);
    recipientButtons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(RGModuleEmailList);
    left->addWidget(new QLabel(s("Send Email from the following account:")));
    left->addLayout(sender);
    left->addWidget(CBUserAccount, 0, Qt::AlignLeft);
    left->addWidget(new QLabel(s("To the following users:")));
    left->addWidget(SRecipients, 1);
    left->addLayout(recipientButtons);
    auto* right = new QVBoxLayout;
    right->addWidget(PAccountPicker, 1);
    right->addWidget(PRecipientEntry, 1);
    right->addWidget(PUserPicker, 1);
    right->addStretch();
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addLayout(right, 1);

    // A change of module fires toggled twice, false for the button left and true for the one
    // chosen; reacting only to true runs the module switch once per choice.
    for (QRadioButton* r : {RBCashier, RBSPGPoints, RBTransportation})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                runCommand([this] { RGModuleEmailListClick(); });
        });
    // Connects a button to a member handler, wrapped in runCommand like every other handler of the
    // tab.
    auto on = [this](QPushButton* b, void (EmailNotificationsTab::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { runCommand([this, handler] { (this->*handler)(); }); });
    };
    on(BtnEmailFrom, &EmailNotificationsTab::BtnEmailFromClick);
    on(BtnSelectAccount, &EmailNotificationsTab::BtnSelectAccountClick);
    on(BtnCancelAccount, &EmailNotificationsTab::BtnCancelAccountClick);
    on(BtnAddRecipient, &EmailNotificationsTab::BtnAddRecipientClick);
    on(BtnAddEntry, &EmailNotificationsTab::BtnAddEntryClick);
    on(BtnCancelEntry, &EmailNotificationsTab::BtnCancelEntryClick);
    on(BtnSearchUsers, &EmailNotificationsTab::BtnSearchUsersClick);
    on(BtnSelectUser, &EmailNotificationsTab::BtnSelectUserClick);
    on(BtnCancelUser, &EmailNotificationsTab::BtnCancelUserClick);
    on(BtnRemoveRecipient, &EmailNotificationsTab::BtnRemoveRecipientClick);
    // Only the user's own tick is stored, not the box showing the stored value.
    connect(CBUserAccount, &QCheckBox::clicked, this, [this] { runCommand([this] { CBUserAccountClick(); }); });
    // A click on an account of the picker chooses it, as Select does.
    connect(DBGAccountPicker, &QTableView::clicked, this, [this] { runCommand([this] { BtnSelectAccountClick(); }); });
    // Activating a user row adds that user, just as Select does.
    connect(DBGUserPicker, &DbGrid::rowActivated, this, [this] { runCommand([this] { BtnSelectUserClick(); }); });
}

EmailNotificationsTab::~EmailNotificationsTab() = default;

QList<TableObject*> EmailNotificationsTab::selectLists() {
    // The sender of the module chosen, as showSender reads it.
    TableObject* from = fromTable();
    // Opened unfiltered, as showSender and BtnSelectAccountClick use it, since both treat its
    // first row as the module's one sender.
    from->open();
    from->setFiltered(false);
    return {configui::selectList(DM->TCashier_Over_Short_Email_List), configui::selectList(DM->TAwards_Email_List),
            from};
}

void EmailNotificationsTab::start() {
    // Both picker tables are children of the tab, so they are freed with it; they stay null until
    // start runs.
    accounts_ = new TableObject(s("QAccountPicker"), s("TEmailAccounts"), DM->HotelConnection, this);
    users_ = new TableObject(s("QUserPicker"), s("TUser_Info"), DM->TavolinConnection, this);
    DBGAccountPicker->setTable(accounts_, {{s("ID"), s("ID")}, {s("UserName"), s("UserName")}});
    DBGUserPicker->setTable(users_, {{s("ID"), s("ID")},
                                     {s("UserLastName"), s("Last Name")},
                                     {s("UserName"), s("Name")},
                                     {s("UserHotelEmail"), s("Email Address")}});
    const QList<GridColumn> columns{{s("EmailName"), s("Name")}, {s("EmailAddress"), s("Email Address")}};
    // Each recipient list is opened and put on its first row, so its grid starts on a current row
    // whenever the list has one.
    for (auto [g, t] : {std::pair{DBGCashierList, DM->TCashier_Over_Short_Email_List},
                        std::pair{DBGAwardsList, DM->TAwards_Email_List}}) {
        t->open();
        g->setTable(t, columns);
        t->first();
        g->followCursor();
    }
    // Applies the default Cashier choice: stack page, sender line and enabled state.
    RGModuleEmailListClick();
}

// Cashier is the fallback when neither other button is checked, which is also the state the
// constructor sets.
NotifiedModule EmailNotificationsTab::module() const {
    if (RBSPGPoints->isChecked())
        return NotifiedModule::Points;
    if (RBTransportation->isChecked())
        return NotifiedModule::Transportation;
    return NotifiedModule::Cashier;
}

// Transportation, and any value outside the three cases, leaves the switch and gets the
// transportation sender table.
TableObject* EmailNotificationsTab::fromTable() const {
    switch (module()) {
    case NotifiedModule::Cashier:
        return DM->TCashier_Email_From;
    case NotifiedModule::Points:
        return DM->TAwards_Email_From;
    case NotifiedModule::Transportation:
        break;
    }
    return DM->TTransportation_EmailFrom;
}

// Null for Transportation; every recipient handler checks for null and then does nothing.
TableObject* EmailNotificationsTab::recipientTable() const {
    switch (module()) {
    case NotifiedModule::Cashier:
        return DM->TCashier_Over_Short_Email_List;
    case NotifiedModule::Points:
        return DM->TAwards_Email_List;
    case NotifiedModule::Transportation:
        break;
    }
    return nullptr;
}

void EmailNotificationsTab::showSender() {
    TableObject* from = fromTable();
    from->open();
    from->setFiltered(false);
    // Only the first row counts as the sender; with no row the sender line is left empty.
    from->first();
    EEmailFrom->setText(from->isEmpty() ? QString() : from->text(s("EmailName")));
}

void EmailNotificationsTab::RGModuleEmailListClick() {
    const NotifiedModule m = module();
    // The page follows the module, e.g. Points shows DBGAwardsList and Transportation the empty
    // DBGNoList.
    SRecipients->setCurrentWidget(m == NotifiedModule::Cashier  ? DBGCashierList
                                  : m == NotifiedModule::Points ? DBGAwardsList
                                                                : DBGNoList);
    showSender();
    // The checkbox belongs to Transportation only, so its stored value is loaded only then; it
    // ends up ticked only when the column holds exactly "True", and an empty TSysConfig leaves it
    // unticked.
    if (m == NotifiedModule::Transportation) {
        TableObject* config = DM->TSysConfig;
        config->open();
        config->first();
        CBUserAccount->setChecked(!config->isEmpty() &&
                                  config->text(s("HotelTransportationEmailFrom")) == QLatin1String("True"));
    }
    applyState();
}

void EmailNotificationsTab::applyState() {
    const bool transportation = module() == NotifiedModule::Transportation;
    const bool idle = panel_ == Panel::None;
    CBUserAccount->setVisible(transportation);
    CBUserAccount->setEnabled(idle);
    RGModuleEmailList->setEnabled(idle);
    // Transportation has no list of its own: its e-mails go to the booking's own addresses.
    const bool listUsable = idle && !transportation;
    for (QWidget* w : std::initializer_list<QWidget*>{SRecipients, BtnSearchUsers, BtnAddRecipient, BtnRemoveRecipient})
        w->setEnabled(listUsable);
    // With the user's-account option ticked for Transportation the chosen sender account is not
    // what is used, so its picker button is disabled.
    BtnEmailFrom->setEnabled(idle && !(transportation && CBUserAccount->isChecked()));
    PAccountPicker->setVisible(panel_ == Panel::AccountPicker);
    PRecipientEntry->setVisible(panel_ == Panel::Entry);
    PUserPicker->setVisible(panel_ == Panel::UserPicker);
    // The tab reports itself busy while any panel is open.
    setBusy(!idle);
}

// Every panel opening and closing goes through here, so the enabled and visible widgets always
// match panel_.
void EmailNotificationsTab::openPanel(Panel panel) {
    panel_ = panel;
    applyState();
}

// Sender account.

void EmailNotificationsTab::BtnEmailFromClick() {
    // Each opening reloads the accounts of TEmailAccounts ordered by ID, reading their UserName,
    // and starts on the first one.
    accounts_->open();
    accounts_->setOrder({Order::asc(s("ID"))});
    accounts_->setQuery(Select{s("TEmailAccounts"), {}, {Order::asc(s("ID"))}, -1, 0, {s("UserName")}});
    accounts_->refresh();
    accounts_->first();
    DBGAccountPicker->followCursor();
    openPanel(Panel::AccountPicker);
    DBGAccountPicker->setFocus();
}

void EmailNotificationsTab::BtnSelectAccountClick() {
    // Ignores a grid click or queued command that arrives after the picker was closed.
    if (panel_ != Panel::AccountPicker)
        return;
    if (!hasRow(accounts_))
        return refuse(s("Please select an email account"), DBGAccountPicker);
    const QString userName = accounts_->text(s("UserName"));
    const QString id = accounts_->text(s("ID"));
    TableObject* from = fromTable();
    {
        // One row per module: the first choice makes it, later ones change it.
        Transaction tx(DM->HotelConnection);
        from->open();
        from->setFiltered(false);
        // Refreshed before first, so a sender row created meanwhile elsewhere is edited instead of
        // a second row being inserted.
        from->refresh();
        from->first();
        if (from->isEmpty())
            from->insert();
        else
            from->edit();
        from->set(s("EmailName"), userName);
        from->set(s("SendEmailFromID"), id);
        from->post();
        tx.commit();
    }
    // Released once chosen; BtnEmailFromClick reopens and reloads it the next time.
    accounts_->close();
    openPanel(Panel::None);
    showSender();
}

void EmailNotificationsTab::BtnCancelAccountClick() {
    accounts_->close();
    openPanel(Panel::None);
}

void EmailNotificationsTab::CBUserAccountClick() {
    // Stored as the text "True" or "False", the form RGModuleEmailListClick compares against.
    const QString value = CBUserAccount->isChecked() ? s("True") : s("False");
    const QVariantMap values{{s("HotelTransportationEmailFrom"), value}};
    // Only this one column, so a Hotel-tab edit under way is neither posted nor overwritten.
    {
        Transaction tx(DM->HotelConnection);
        // updateRows returns how many rows changed; 0 means TSysConfig has no row yet, so one is
        // written holding only this column, skipped if a conflicting row appeared meanwhile.
        if (updateRows(*DM->HotelConnection, s("TSysConfig"), Filter(), values) == 0)
            writeRows(*DM->HotelConnection, *DM->TSysConfig->table(), {values}, OnConflict::Skip);
        tx.commit();
    }
    // The shared TSysConfig table is refreshed so it holds the new value; applyState then enables
    // or disables BtnEmailFrom to match the tick.
    DM->TSysConfig->refresh();
    applyState();
}

// Recipients.

void EmailNotificationsTab::addRecipient(const QString& name, const QString& address) {
    TableObject* list = recipientTable();
    // Transportation has no list, so nothing is added.
    if (!list)
        return;
    list->open();
    list->insert();
    list->set(s("EmailName"), name);
    list->set(s("EmailAddress"), address);
    list->post();
    // The visible grid is the current module's list, the one just written, so it moves to the new
    // row.
    recipientGrid()->followCursor();
}

void EmailNotificationsTab::BtnAddRecipientClick() {
    if (!recipientTable())
        return;
    ERecipientName->clear();
    ERecipientAddress->clear();
    openPanel(Panel::Entry);
    ERecipientName->setFocus();
}

void EmailNotificationsTab::BtnAddEntryClick() {
    if (panel_ != Panel::Entry || !recipientTable())
        return;
    // The name needs something besides spaces; the address is checked for emptiness, then must be
    // exactly one address by config::isOneAddress. Any refusal keeps the panel open and the typed
    // text in place.
    if (ERecipientName->text().trimmed().isEmpty())
        return refuse(s("Please enter NAME!"), ERecipientName);
    if (ERecipientAddress->text().isEmpty())
        return refuse(s("Please enter an email address!"), ERecipientAddress);
    if (!config::isOneAddress(ERecipientAddress->text()))
        return refuse(s("Please enter one e-mail address, such as name@example.com."), ERecipientAddress);
    addRecipient(ERecipientName->text(), ERecipientAddress->text());
    // Cleared after a successful add so the next Add New starts blank.
    ERecipientName->clear();
    ERecipientAddress->clear();
    openPanel(Panel::None);
}

void EmailNotificationsTab::BtnCancelEntryClick() {
    ERecipientName->clear();
    ERecipientAddress->clear();
    openPanel(Panel::None);
}

void EmailNotificationsTab::BtnSearchUsersClick() {
    if (!recipientTable())
        return;
    // Only users whose UserStatus is the text "True" are offered, ordered by ID, with only their
    // last name, name and work e-mail read.
    Select active{s("TUser_Info"), Filter::eq(s("UserStatus"), s("True")), {Order::asc(s("ID"))}};
    active.columns = {s("UserLastName"), s("UserName"), s("UserHotelEmail")};
    users_->open();
    // Read a page of UserPage rows at a time.
    users_->setPage(UserPage);
    users_->setQuery(active);
    users_->first();
    DBGUserPicker->followCursor();
    openPanel(Panel::UserPicker);
    DBGUserPicker->setFocus();
}

void EmailNotificationsTab::BtnSelectUserClick() {
    if (panel_ != Panel::UserPicker || !recipientTable())
        return;
    if (!hasRow(users_))
        return refuse(s("Please select a user"), DBGUserPicker);
    const QString address = users_->text(s("UserHotelEmail"));
    // A user without exactly one work address is refused, and the picker stays open for another
    // choice.
    if (!config::isOneAddress(address))
        return refuse(s("This user has no work e-mail address to send to."), DBGUserPicker);
    // The recipient name is first name, a space, then last name: UserName "A" and UserLastName "B"
    // give "A B".
    addRecipient(users_->text(s("UserName")) + s(" ") + users_->text(s("UserLastName")), address);
    users_->close();
    openPanel(Panel::None);
}

void EmailNotificationsTab::BtnCancelUserClick() {
    users_->close();
    openPanel(Panel::None);
}

void EmailNotificationsTab::BtnRemoveRecipientClick() {
    TableObject* list = recipientTable();
    if (!list)
        return;
    // With no current row only a message is shown; otherwise the user must confirm before the row
    // goes and the grid moves to the row now current.
    if (!hasRow(list))
        return services().dialogs->message(s("Please select an email account to delete"));
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this email account!")))
        return;
    list->remove();
    recipientGrid()->followCursor();
}

}  // namespace tavolin
