/*
 * A window showing one user's e-mail notification choice, address and followed properties, held in
 * two data-module tables filtered by user id. FormShow opens both tables for the signed-in user
 * (making his settings row when missing), binds the grid to the followed-properties table and
 * fills the user and property lists. The two user lists run in parallel: index i of CBUserID and
 * of CBUser is the same user, with an empty entry at index 0. Picking in either list moves the
 * other and calls loadUser, which filters both tables to that user. Saving writes to the settings
 * table's current row, and closing closes both tables and emits closed.
 */
#include "revenue/fReal_Revenue_Notifications.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "revenue/PropertyDetail.h"
#include "users/fUser_Properties.h"
#include "host/ModuleHost.h"

namespace tavolin {

namespace {

using tavolin::forms::s;

// The first property entry; choosing it lists the active users of every home property.
const QString AllProperties = QStringLiteral("ALL PROPERTIES");

}  // namespace

// Only the widgets are built here; all data is read in FormShow.
Tf_Real_Revenue_Notifications::Tf_Real_Revenue_Notifications(TDM& dm, QWidget* parent)
    : QWidget(parent, Qt::Window), dm_(dm) {
    setObjectName(s("f_Real_Revenue_Notifications"));
    setWindowTitle(s("Revenue Notifications"));
    setAttribute(Qt::WA_DeleteOnClose);

    CBLicenses = new QComboBox(this);
    CBLicenses->setObjectName(s("CBLicenses"));
    CBUserID = new QComboBox(this);
    CBUserID->setObjectName(s("CBUserID"));
    // Typed ids are matched against the list and never added to it.
    CBUserID->setEditable(true);
    CBUserID->setInsertPolicy(QComboBox::NoInsert);
    CBUserID->setMinimumWidth(70);
    CBUser = new QComboBox(this);
    CBUser->setObjectName(s("CBUser"));
    CBUser->setMinimumWidth(180);
    CBEmail = new QCheckBox(s("Receive E-Mail Notifications"), this);
    CBEmail->setObjectName(s("CBEmail"));
    EEmail = new QLineEdit(this);
    EEmail->setObjectName(s("EEmail"));
    EEmail->setMinimumWidth(260);
    DBGProperties = new DbGrid(this);
    DBGProperties->setObjectName(s("DBGProperties"));
    BtnSave = new QPushButton(s("Save"), this);
    BtnSave->setObjectName(s("BtnSave"));
    BtnAddProperty = new QPushButton(s("Add Property"), this);
    BtnAddProperty->setObjectName(s("BtnAddProperty"));
    BtnDeleteProperty = new QPushButton(s("Delete Property"), this);
    BtnDeleteProperty->setObjectName(s("BtnDeleteProperty"));
    BtnExit = new QPushButton(s("Exit"), this);
    BtnExit->setObjectName(s("BtnExit"));

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(s("Property:"), this), 0, 0);
    choice->addWidget(CBLicenses, 0, 1, 1, 2);
    choice->addWidget(new QLabel(s("User:"), this), 1, 0);
    choice->addWidget(CBUserID, 1, 1);
    choice->addWidget(CBUser, 1, 2);
    choice->addWidget(CBEmail, 2, 1, 1, 2);
    choice->addWidget(new QLabel(s("E-Mail:"), this), 3, 0);
    choice->addWidget(EEmail, 3, 1, 1, 2);
    choice->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnSave, BtnAddProperty, BtnDeleteProperty}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(choice);
    root->addWidget(DBGProperties, 1);
    root->addLayout(buttons);

    // activated fires only on a choice made by the user and textEdited only on typing, so the
    // handlers do not run when the code itself changes the lists. Typing an id calls
    // CBUserIDChange on every keystroke.
    connect(CBUser, &QComboBox::activated, this, &Tf_Real_Revenue_Notifications::CBUserChange);
    connect(CBUserID, &QComboBox::activated, this, &Tf_Real_Revenue_Notifications::CBUserIDChange);
    connect(CBUserID->lineEdit(), &QLineEdit::textEdited, this, &Tf_Real_Revenue_Notifications::CBUserIDChange);
    connect(CBLicenses, &QComboBox::activated, this, &Tf_Real_Revenue_Notifications::CBLicensesChange);
    connect(CBEmail, &QCheckBox::clicked, this, &Tf_Real_Revenue_Notifications::CBEmailClick);
    connect(BtnSave, &QPushButton::clicked, this, &Tf_Real_Revenue_Notifications::BtnSaveClick);
    connect(BtnAddProperty, &QPushButton::clicked, this, &Tf_Real_Revenue_Notifications::BtnAddPropertyClick);
    connect(BtnDeleteProperty, &QPushButton::clicked, this,
            &Tf_Real_Revenue_Notifications::BtnDeletePropertyClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_Real_Revenue_Notifications::BtnExitClick);
    resize(560, 480);
}

void Tf_Real_Revenue_Notifications::FormShow() {
    // Status panel 1 gives the signed-in user's id; panels 2, 7 and 8 give his name, hotel id and
    // hotel for a new settings row.
    const QString me = statusPanel(1);
    TableObject* settings = dm_.TRealRevenue_Notifications;
    TableObject* followed = dm_.TRealRevenue_Notifications_Properties;
    settings->open();
    followed->open();
    settings->filterBy(Filter::eq(s("UserID"), me));
    followed->filterBy(Filter::eq(s("UserID"), me));
    settings->first();
    if (settings->eof()) {
        settings->insert();
        settings->set(s("UserID"), me);
        settings->set(s("UserIDName"), statusPanel(2));
        settings->set(s("UserHotelID"), statusPanel(7));
        settings->set(s("UserHotel"), statusPanel(8));
        // The e-mail choice is stored as the text "True" or "False"; a new row starts with it off.
        settings->set(s("Email"), s("False"));
        settings->post();
    }
    // The grid is bound once, so a second FormShow keeps the existing model.
    if (!DBGProperties->tableModel())
        DBGProperties->setTable(followed, {{s("PropertyID"), s("Prp. ID"), 70},
                                           {s("PropertyName"), s("Property Name"), 300}});

    // Fills both user lists with every active user and clears lastId_.
    fillUsers(QString());
    TableObject licences(s("QNotificationLicenses"), dm_.TavolinConnection);
    Select active{s("TLicenses"), Filter::eq(s("Status"), s("Active")), {Order::asc(s("HotelName"))}};
    active.columns = QStringList{s("HotelID"), s("HotelName")};
    licences.setQuery(active);
    licences.open();
    CBLicenses->clear();
    CBLicenses->addItem(AllProperties);
    // Lists the HotelID of each active licence, in the order of the hotel names.
    for (licences.first(); !licences.eof(); licences.next()) CBLicenses->addItem(licences.text(s("HotelID")));
    CBLicenses->setCurrentIndex(0);

    // The settings table is still filtered to the signed-in user here, so his choice and address
    // are shown.
    showSettings();
    const int at = CBUserID->findText(me);
    // The index found in the id list is used for the name list as well, since both lists run in
    // parallel. An id not listed (-1) falls to 0, the empty entry.
    CBUserID->setCurrentIndex(std::max(at, 0));
    CBUser->setCurrentIndex(std::max(at, 0));
    // Set after fillUsers has cleared it, so an emptied id field gets this id back.
    lastId_ = CBUserID->currentText();
}

// Active means UserStatus "True", narrowed to one home property when one is given. Both lists are
// refilled with signals blocked and start with an empty entry, so the first user is at index 1 in
// each.
void Tf_Real_Revenue_Notifications::fillUsers(const QString& homeProperty) {
    Filter active = Filter::eq(s("UserStatus"), s("True"));
    if (!homeProperty.isEmpty())
        active = active && Filter::eq(s("UserHomeProperty"), homeProperty);
    TableObject users(s("QNotificationUsers"), dm_.TavolinConnection);
    Select q{s("TUser_Info"), active, {Order::asc(s("UserIDName"))}};
    q.columns = QStringList{s("ID"), s("UserIDName")};
    users.setQuery(q);
    users.open();
    const QSignalBlocker quietIds(CBUserID);
    const QSignalBlocker quietNames(CBUser);
    CBUserID->clear();
    CBUser->clear();
    CBUserID->addItem(QString());
    CBUser->addItem(QString());
    for (users.first(); !users.eof(); users.next()) {
        CBUserID->addItem(users.text(s("ID")));
        CBUser->addItem(users.text(s("UserIDName")));
    }
    CBUserID->setCurrentIndex(0);
    CBUser->setCurrentIndex(0);
    // Nothing is chosen after a refill, so an emptied id field is given back the empty text.
    lastId_.clear();
}

void Tf_Real_Revenue_Notifications::showSettings() {
    const TableObject* settings = dm_.TRealRevenue_Notifications;
    // Without a settings row the box is unchecked and the address empty. Any stored text other
    // than "False" counts as on.
    const bool on = !settings->eof() && settings->text(s("Email")) != u"False";
    CBEmail->setChecked(on);
    setAddressEnabled(on);
    EEmail->setText(settings->eof() ? QString() : settings->text(s("EmailEmailAddress")));
}

void Tf_Real_Revenue_Notifications::setAddressEnabled(bool on) {
    EEmail->setEnabled(on);
    QPalette p = EEmail->palette();
    // A disabled address field takes the window's button colour as its background so it reads as
    // greyed; an enabled one takes the window's base colour.
    p.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    EEmail->setPalette(p);
}

void Tf_Real_Revenue_Notifications::loadUser(const QString& id, const QString& name, bool fromUserRecord) {
    // An empty name means no listed user. The id list goes back to its empty entry, and the tables
    // keep their earlier filter and current row.
    if (name.isEmpty()) {
        const QSignalBlocker quiet(CBUserID);
        CBUserID->setCurrentIndex(0);
        return;
    }
    runCommand([&] {
        TableObject* settings = dm_.TRealRevenue_Notifications;
        TableObject* followed = dm_.TRealRevenue_Notifications_Properties;
        settings->open();
        followed->open();
        settings->filterBy(Filter::eq(s("UserID"), id));
        followed->filterBy(Filter::eq(s("UserID"), id));
        settings->first();
        // A row is made only when the user has none and the caller asks for it. His home property
        // comes from his user record, looked up by the id converted to a number, and stays empty
        // when that record is missing.
        if (settings->eof() && fromUserRecord) {
            TableObject user(s("QNotificationUser"), dm_.TavolinConnection);
            Select q{s("TUser_Info"), Filter::eq(s("ID"), id.toLongLong()), {}};
            q.columns = QStringList{s("UserHomeProperty"), s("UserHomePropertyName")};
            user.setQuery(q);
            user.open();
            user.first();
            settings->insert();
            settings->set(s("UserID"), id);
            settings->set(s("UserIDName"), name);
            settings->set(s("UserHotelID"), user.eof() ? QString() : user.text(s("UserHomeProperty")));
            settings->set(s("UserHotel"), user.eof() ? QString() : user.text(s("UserHomePropertyName")));
            settings->set(s("Email"), s("False"));
            settings->post();
        }
        // Shows whichever settings row is now current, whether found or just made.
        showSettings();
    });
}

void Tf_Real_Revenue_Notifications::CBUserChange() {
    {
        const QSignalBlocker quiet(CBUserID);
        CBUserID->setCurrentIndex(CBUser->currentIndex());
    }
    // The id chosen with the name becomes the text to give back if the id field is emptied later.
    lastId_ = CBUserID->currentText();
    loadUser(CBUserID->currentText(), CBUser->currentText(), true);
}

void Tf_Real_Revenue_Notifications::CBUserIDChange() {
    const QString id = CBUserID->currentText();
    if (id.isEmpty()) {
        // An emptied id is refused, and the field shows the last id again without calling the
        // handler.
        services().dialogs->message(s("This field cannot be empty. Please enter an USER ID!"));
        const QSignalBlocker quiet(CBUserID);
        CBUserID->setEditText(lastId_);
        return;
    }
    lastId_ = id;
    {
        const QSignalBlocker quiet(CBUser);
        // An id not in the list leaves the name list on no entry.
        const int at = CBUserID->findText(id, Qt::MatchExactly);
        // Index 0 is the empty entry, so only a match above it selects a name. If the typed "12"
        // sits at index 3, the name list moves to index 3. An unlisted id gives the name list no
        // current text, and loadUser then treats it as no user.
        CBUser->setCurrentIndex(at > 0 ? at : -1);
    }
    loadUser(id, CBUser->currentText(), true);
}

void Tf_Real_Revenue_Notifications::CBLicensesChange() {
    const QString choice = CBLicenses->currentText();
    // Refills both lists for the chosen HotelID, leaving both on the empty entry until a user is
    // picked.
    runCommand([&] { fillUsers(choice == AllProperties ? QString() : choice); });
}

void Tf_Real_Revenue_Notifications::CBEmailClick() {
    // Only enables or greys the address field; nothing is stored until Save.
    setAddressEnabled(CBEmail->isChecked());
}

void Tf_Real_Revenue_Notifications::BtnSaveClick() {
    // The address is trimmed before it is checked, saved and shown again.
    const QString address = EEmail->text().trimmed();
    if (CBEmail->isChecked() && address.isEmpty()) {
        services().dialogs->message(s("Please enter E-MAIL ADDRESS!"));
        return;
    }
    // A stored address that is not one address would make every update e-mail of the user's
    // properties fail for all their followers.
    if (!address.isEmpty() && !revenue::plausibleMailAddress(address)) {
        services().dialogs->message(
            s("Please enter one valid E-MAIL ADDRESS (such as name@example.com)!"), Dialogs::Icon::Warning);
        EEmail->setFocus();
        return;
    }
    // Writes to the settings table's first row, which is the loaded user's while the table stays
    // filtered to him. The success message and the trimmed text appear only when runCommand
    // reports success.
    const bool saved = runCommand([&] {
        TableObject* settings = dm_.TRealRevenue_Notifications;
        settings->first();
        settings->edit();
        settings->set(s("EmailEmailAddress"), address);
        settings->set(s("Email"), CBEmail->isChecked() ? s("True") : s("False"));
        settings->post();
    });
    if (saved) {
        EEmail->setText(address);
        services().dialogs->message(s("Successfully Updated"));
    }
}

void Tf_Real_Revenue_Notifications::BtnAddPropertyClick() {
    // After a property filter both lists stand empty: there is nobody to subscribe.
    if (CBUser->currentText().isEmpty() || CBUserID->currentText().isEmpty()) {
        services().dialogs->message(Tf_User_Properties::NoNotificationUser, Dialogs::Icon::Warning);
        return;
    }
    runCommand([this] {
        // The licences table is opened unfiltered before the picker is made.
        TableObject* licenses = dm_.TLicenses;
        licenses->open();
        licenses->setFiltered(false);
        // picker is a guarded pointer, so closeEvent can close the picker if it is still open and
        // sees null once it is gone.
        picker = new Tf_User_Properties;
        // The picker offers only properties whose HotelEntry is "YES" and subscribes the user
        // chosen in both lists.
        picker->listOnly(Filter::eq(s("HotelEntry"), s("YES")));
        picker->setWindowTitle(Tf_User_Properties::NotificationCaption);
        picker->setNotificationUser(CBUserID->currentText(), CBUser->currentText());
        picker->BtnAddAll->setVisible(true);
        picker->setWindowModality(Qt::ApplicationModal);
        picker->showOver(this);
        // The picker is application-modal; restoreWhenGone is given this window and the Disabled
        // mode for the time the picker is open.
        restoreWhenGone(picker, this, ModuleHost::Aside::Disabled);
    });
}

void Tf_Real_Revenue_Notifications::BtnDeletePropertyClick() {
    TableObject* followed = dm_.TRealRevenue_Notifications_Properties;
    // Refuses unless the table is open and has rows and the grid has a selection.
    if (!followed->active() || followed->isEmpty() || !DBGProperties->selectionModel()->hasSelection()) {
        services().dialogs->message(s("Please select a property to delete"));
        return;
    }
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this property!")))
        return;
    // Removes the table's current row after the user confirms.
    runCommand([followed] { followed->remove(); });
}

void Tf_Real_Revenue_Notifications::BtnExitClick() {
    close();
}

void Tf_Real_Revenue_Notifications::closeEvent(QCloseEvent* event) {
    // Closes the property picker if it is still open, so it does not outlive this window.
    if (picker)
        picker->close();
    // Both tables are closed before closed is emitted.
    dm_.TRealRevenue_Notifications->close();
    dm_.TRealRevenue_Notifications_Properties->close();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

}  // namespace tavolin
