/*
 * Keeps the transportation companies and their users on two pages of one tab. The company page
 * shows one grid and a form; Add New and Modify unlock the form, Save writes it and Cancel
 * discards it. The two text-message fields and their box stay editable while browsing and are
 * written straight to the row of the company shown whenever they change. On the user page, a
 * company list read from the company table filters the user list when a company is clicked. A new
 * user is always stored under that clicked company, and the Add and Edit buttons each turn into
 * Cancel while a user is typed.
 */
#include "config/fSysConfigTransportation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "config/ConfigWidgets.h"
#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "platform/Services.h"

namespace tavolin {

using configui::hasRow;
using configui::LetterCase;
using configui::refuse;
using configui::s;
using configui::buttonRow;
using configui::fieldGrid;

namespace {
QString flag(bool on) {
    // The notification columns hold this text; showCompany ticks a box only when the column reads
    // exactly "True".
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
}  // namespace

TransportationTab::TransportationTab() {
    // Parented to the tab, so it lives as long as the tab; it is a read-only list of companies for
    // the user page.
    userCompanies_ = new TableObject(s("QUserCompanies"), DM->HotelConnection, this);
    PCTransportation = new QTabWidget;
    PCTransportation->setObjectName(s("PCTransportation"));
    TSCompany = buildCompanyPage();
    TSUser = buildUserPage();
    PCTransportation->addTab(TSCompany, s("Transportation Company"));
    PCTransportation->addTab(TSUser, s("User"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(PCTransportation);
    // Switching to the user page re-reads the companies, so ones added or renamed on the company
    // page show up there.
    connect(PCTransportation, &QTabWidget::currentChanged, this, [this] {
        // Companies added on the other page are offered here at once.
        if (PCTransportation->currentWidget() == TSUser)
            runCommand([this] { readCompanies(); });
    });
}

QWidget* TransportationTab::buildCompanyPage() {
    auto* page = new QWidget;
    page->setObjectName(s("TSCompany"));
    DBGCompany = configui::grid("DBGCompany");
    ECompany = configui::edit("ECompany");
    ETelephone = configui::edit("ETelephone");
    EContact = configui::edit("EContact");
    // Website and email are kept in lower case; the user ID on the other page is kept in upper
    // case.
    EWebsite = configui::edit("EWebsite", LetterCase::Lower);
    EEmail = configui::edit("EEmail", LetterCase::Lower);
    CBEmailNot = new QCheckBox(s("Email Notification"));
    CBEmailNot->setObjectName(s("CBEmailNot"));
    ETxtMsgPhone = configui::edit("ETxtMsgPhone");
    ETxtMsgPhoneProvider = configui::edit("ETxtMsgPhoneProvider");
    CBTxtNot = new QCheckBox(s("Text Message Notification"));
    CBTxtNot->setObjectName(s("CBTxtNot"));
    BAdd = configui::button("BAdd", "Add New");
    BModify = configui::button("BModify", "Modify");
    BSave = configui::button("BSave", "Save");
    BCancel = configui::button("BCancel", "Cancel");
    BDelete = configui::button("BDelete", "Delete");

    QGridLayout* form = fieldGrid({{"Company:", ECompany},
                                {"Telephone:", ETelephone},
                                {"Contact:", EContact},
                                {"Website", EWebsite},
                                {"Email:", EEmail},
                                {"", CBEmailNot},
                                {"Text Message Phone:", ETxtMsgPhone},
                                {"Provider", ETxtMsgPhoneProvider},
                                {"", CBTxtNot}});
    // The button row spans both columns under the last field; the empty stretch row below keeps
    // the form at the top.
    form->addLayout(buttonRow({BAdd, BModify, BSave, BCancel, BDelete}), form->rowCount(), 0, 1, 2);
    form->setRowStretch(form->rowCount(), 1);
    auto* root = new QHBoxLayout(page);
    root->addWidget(DBGCompany, 3);
    root->addLayout(form, 2);

    const auto on = [this](QPushButton* b, void (TransportationTab::*click)()) {
        connect(b, &QPushButton::clicked, this, [this, click] { runCommand([this, click] { (this->*click)(); }); });
    };
    on(BAdd, &TransportationTab::BAddClick);
    on(BModify, &TransportationTab::BModifyClick);
    on(BSave, &TransportationTab::BSaveClick);
    on(BCancel, &TransportationTab::BCancelClick);
    on(BDelete, &TransportationTab::BDeleteClick);
    // The text-message values are never locked: one changed while browsing is kept for the company
    // it was typed for as soon as the field is left (or the box is ticked).
    connect(ETxtMsgPhone, &QLineEdit::editingFinished, this,
            [this] { runCommand([this] { saveTextMessage(s("TxtMsgPhone"), ETxtMsgPhone->text()); }); });
    connect(ETxtMsgPhoneProvider, &QLineEdit::editingFinished, this, [this] {
        runCommand([this] { saveTextMessage(s("TxtMsgPhoneProvider"), ETxtMsgPhoneProvider->text()); });
    });
    // clicked fires only on a user's click, not on setChecked, so showCompany ticking the box
    // saves nothing.
    connect(CBTxtNot, &QCheckBox::clicked, this,
            [this](bool ticked) { runCommand([this, ticked] { saveTextMessage(s("TxtNot"), flag(ticked)); }); });
    return page;
}

QWidget* TransportationTab::buildUserPage() {
    auto* page = new QWidget;
    page->setObjectName(s("TSUser"));
    DBGUserCompanies = configui::grid("DBGUserCompanies");
    DBGTransportationUsers = configui::grid("DBGTransportationUsers");
    EUserID = configui::edit("EUserID", LetterCase::Upper);
    EUserName = configui::edit("EUserName");
    EUserLastName = configui::edit("EUserLastName");
    EUserTitle = configui::edit("EUserTitle");
    EUserPhone = configui::edit("EUserPhone");
    EUserEmail = configui::edit("EUserEmail", LetterCase::Lower);
    EUserPassword = configui::edit("EUserPassword");
    EUserPassword->setEchoMode(QLineEdit::Password);
    // Shows each typed character of the password as an asterisk.
    EUserPassword->setStyleSheet(s("lineedit-password-character: 42;"));
    CBUserActive = new QCheckBox(s("Active"));
    CBUserActive->setObjectName(s("CBUserActive"));
    BtnAddTransportationUser = configui::button("BtnAddTransportationUser", "Add");
    BtnEditTransportationUser = configui::button("BtnEditTransportationUser", "Edit");
    BtnSaveTransportationUser = configui::button("BtnSaveTransportationUser", "Save");
    BtnDeleteTransportationUser = configui::button("BtnDeleteTransportationUser", "Delete");
    BtnRefreshList = configui::button("BtnRefreshList", "Refresh List");

    QGridLayout* form = fieldGrid({{"User ID:", EUserID},
                                {"Name:", EUserName},
                                {"Last Name:", EUserLastName},
                                {"Title:", EUserTitle},
                                {"Phone:", EUserPhone},
                                {"Email:", EUserEmail},
                                {"Password:", EUserPassword},
                                {"", CBUserActive}});
    form->addLayout(buttonRow({BtnAddTransportationUser, BtnEditTransportationUser, BtnSaveTransportationUser,
                          BtnDeleteTransportationUser, BtnRefreshList}),
                    form->rowCount(), 0, 1, 2);
    form->setRowStretch(form->rowCount(), 1);
    auto* root = new QHBoxLayout(page);
    root->addWidget(DBGUserCompanies, 2);
    root->addWidget(DBGTransportationUsers, 3);
    root->addLayout(form, 3);

    const auto on = [this](QPushButton* b, void (TransportationTab::*click)()) {
        connect(b, &QPushButton::clicked, this, [this, click] { runCommand([this, click] { (this->*click)(); }); });
    };
    on(BtnAddTransportationUser, &TransportationTab::BtnAddTransportationUserClick);
    on(BtnEditTransportationUser, &TransportationTab::BtnEditTransportationUserClick);
    on(BtnSaveTransportationUser, &TransportationTab::BtnSaveTransportationUserClick);
    on(BtnDeleteTransportationUser, &TransportationTab::BtnDeleteTransportationUserClick);
    on(BtnRefreshList, &TransportationTab::BtnRefreshListClick);
    // A single click on a company is enough to filter the users.
    connect(DBGUserCompanies, &QTableView::clicked, this, [this] { runCommand([this] { DBGUserCompaniesClick(); }); });
    return page;
}

QList<TableObject*> TransportationTab::selectLists() {
    // The company query is set and opened before the list is returned.
    selectCompanies();
    return {configui::selectList(DM->TTransportation_Company), userCompanies_,
            configui::selectList(DM->TTransportation_User)};
}

void TransportationTab::start() {
    configui::showList(DBGCompany, DM->TTransportation_Company,
                       {{s("ID"), s("ID")},
                        {s("Company"), s("Company")},
                        {s("Telephone"), s("Telephone")},
                        {s("Contact"), s("Contact")},
                        {s("Website"), s("Website")},
                        {s("email"), s("email")}});
    // Moving in the company grid refills the form, but only while browsing (see showCompany).
    connect(DBGCompany->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCompany(); });
    setCompanyMode(Mode::Browse);

    showCompanies();
    // Before a company is clicked every user is listed.
    configui::showList(DBGTransportationUsers, DM->TTransportation_User,
                       {{s("ID"), s("ID")},
                        {s("UserID"), s("UserID")},
                        {s("UserName"), s("UserName")},
                        {s("UserLastName"), s("UserLastName")}});
    connect(DBGTransportationUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showUser(); });
    setUserMode(Mode::Browse);
}

// Companies.

void TransportationTab::showCompany() {
    // In New or Edit the form holds the user's typing, so grid moves must not overwrite it.
    if (companyMode_ != Mode::Browse)
        return;
    TableObject* t = DM->TTransportation_Company;
    const bool any = hasRow(t);
    // companyId_ follows the row on screen; saveTextMessage writes to this ID, and Save finds the
    // row by it when modifying.
    companyId_ = any ? t->text(s("ID")) : QString();
    const auto text = [&](const char* column) { return any ? t->text(s(column)) : QString(); };
    ECompany->setText(text("Company"));
    ETelephone->setText(text("Telephone"));
    EContact->setText(text("Contact"));
    EWebsite->setText(text("Website"));
    EEmail->setText(text("email"));
    // Empty columns, including the case with no row, leave both boxes unticked.
    CBEmailNot->setChecked(text("EmailNot") == s("True"));
    ETxtMsgPhone->setText(text("TxtMsgPhone"));
    ETxtMsgPhoneProvider->setText(text("TxtMsgPhoneProvider"));
    CBTxtNot->setChecked(text("TxtNot") == s("True"));
}

void TransportationTab::setCompanyMode(Mode mode) {
    companyMode_ = mode;
    const bool browsing = mode == Mode::Browse;
    // The text-message fields and their box are left out here: they never lock (see
    // saveTextMessage).
    for (QLineEdit* e : {ECompany, ETelephone, EContact, EWebsite, EEmail}) e->setReadOnly(browsing);
    CBEmailNot->setEnabled(!browsing);
    for (QWidget* w : {static_cast<QWidget*>(BAdd), static_cast<QWidget*>(BModify), static_cast<QWidget*>(BDelete),
                       static_cast<QWidget*>(DBGCompany)})
        w->setEnabled(browsing);
    BSave->setEnabled(!browsing);
    BCancel->setEnabled(!browsing);
    // The tab is busy while a company is new or being modified.
    setBusy(!browsing);
    // Returning to browse always refills the form from the current row, which throws away unsaved
    // typing.
    if (browsing)
        showCompany();
}

void TransportationTab::saveTextMessage(const QString& column, const QString& value) {
    // In New or Edit these values are written by Save, and with no company shown there is no row
    // to write to.
    if (companyMode_ != Mode::Browse || companyId_.isEmpty())
        return;
    TableObject* t = DM->TTransportation_Company;
    const int row = t->recNo();
    // Writes nothing when the table's current row is the company shown and already holds the
    // value. Example: row ID 12 holds TxtMsgPhone "555"; leaving the field with "555" writes
    // nothing, and with "556" it updates row 12.
    if (row >= 0 && t->text(s("ID")) == companyId_ && t->text(column) == value)
        return;
    // Written straight to the database by ID, outside the table's edit cycle, then the table is
    // re-read so the grid shows the new value.
    updateRows(*DM->HotelConnection, s("TTransportation_Company"), Filter::eq(s("ID"), companyId_.toLongLong()),
               {{column, value}});
    t->refresh();
}

void TransportationTab::BAddClick() {
    for (QLineEdit* e : {ECompany, ETelephone, EContact, EWebsite, EEmail, ETxtMsgPhone, ETxtMsgPhoneProvider})
        e->clear();
    CBEmailNot->setChecked(false);
    CBTxtNot->setChecked(false);
    // The grid is moved to the first row while the form shows the blank company.
    DM->TTransportation_Company->first();
    DBGCompany->followCursor();
    setCompanyMode(Mode::New);
    // The form no longer shows a stored company, so no ID is kept.
    companyId_.clear();
    ECompany->setFocus();
}

void TransportationTab::BModifyClick() {
    if (!hasRow(DM->TTransportation_Company))
        return services().dialogs->message(s("Please select a Transportation Company to modify!"));
    // The form is reloaded from the current row first, so any text-message typing made while
    // browsing is replaced by the stored values.
    showCompany();
    setCompanyMode(Mode::Edit);
    ECompany->setFocus();
}

void TransportationTab::BSaveClick() {
    if (companyMode_ == Mode::Browse)
        return;
    // Company, telephone, contact and email are required, checked in this order; website is
    // optional.
    if (ECompany->text().trimmed().isEmpty())
        return refuse(s("Please provide the name of the Transportation Company!"), ECompany);
    if (ETelephone->text().trimmed().isEmpty())
        return refuse(s("Please provide the telephone number of the Transportation Company!"), ETelephone);
    if (EContact->text().trimmed().isEmpty())
        return refuse(s("Please provide a contact person at the Transportation Company!"), EContact);
    if (EEmail->text().trimmed().isEmpty())
        return refuse(s("Please provide the email of the Transportation Company!"), EEmail);
    TableObject* t = DM->TTransportation_Company;
    if (companyMode_ == Mode::New) {
        t->insert();
    } else if (configui::findRow(t, companyId_)) {
        t->edit();
    } else {
        services().dialogs->message(s("This company was deleted meanwhile."));
        // The company is gone: the form goes back to browsing without writing.
        return BCancelClick();
    }
    // Only the company name and the email are trimmed; the other values are stored as typed.
    t->set(s("Company"), ECompany->text().trimmed());
    t->set(s("Telephone"), ETelephone->text());
    t->set(s("Contact"), EContact->text());
    t->set(s("Website"), EWebsite->text());
    t->set(s("email"), EEmail->text().trimmed());
    t->set(s("EmailNot"), flag(CBEmailNot->isChecked()));
    t->set(s("TxtMsgPhone"), ETxtMsgPhone->text());
    t->set(s("TxtMsgPhoneProvider"), ETxtMsgPhoneProvider->text());
    t->set(s("TxtNot"), flag(CBTxtNot->isChecked()));
    t->post();
    // Back in browse mode the form is refilled from the saved row, and companyId_ is set again.
    setCompanyMode(Mode::Browse);
    DBGCompany->followCursor();
}

void TransportationTab::BCancelClick() {
    if (companyMode_ == Mode::Browse)
        return;
    // Cancelling leaves the cursor on the first company, which the form then shows.
    DM->TTransportation_Company->first();
    setCompanyMode(Mode::Browse);
    DBGCompany->followCursor();
}

void TransportationTab::BDeleteClick() {
    TableObject* t = DM->TTransportation_Company;
    if (!hasRow(t))
        return services().dialogs->message(s("Please select a Transportation Company to delete!"));
    // The company is removed at once, with no confirmation; its users are not touched here.
    t->remove();
    DBGCompany->followCursor();
    showCompany();
}

// Users.

void TransportationTab::selectCompanies() {
    // Company names in ID order; used only to list the companies on the user page.
    Select companies{s("TTransportation_Company"), {}, {Order::asc(s("ID"))}};
    companies.columns = QStringList{s("Company")};
    userCompanies_->setQuery(companies);
    userCompanies_->open();
}

void TransportationTab::readCompanies() {
    selectCompanies();
    // Re-read so companies changed on the other page appear; showCompanies then selects the
    // clicked company again.
    userCompanies_->refresh();
    showCompanies();
}

void TransportationTab::showCompanies() {
    // The grid is bound to the query once; later calls only move the cursor.
    if (!DBGUserCompanies->tableModel())
        DBGUserCompanies->setTable(userCompanies_, {{s("ID"), s("ID")}, {s("Company"), s("Company")}});
    if (!clickedCompany_.isEmpty())
        userCompanies_->locate(s("Company"), clickedCompany_);
    DBGUserCompanies->followCursor();
}

void TransportationTab::DBGUserCompaniesClick() {
    // While a user is being typed the list must keep the company the user was started under.
    if (userMode_ != Mode::Browse || !hasRow(userCompanies_))
        return;
    clickedCompany_ = userCompanies_->text(s("Company"));
    TableObject* users = DM->TTransportation_User;
    users->open();
    // Users are linked to their company by its name, not its ID.
    users->filterBy(Filter::eq(s("Company"), clickedCompany_));
    users->first();
    DBGTransportationUsers->followCursor();
    showUser();
}

void TransportationTab::showUser() {
    // Same rule as showCompany: the user's typing is not overwritten while adding or editing.
    if (userMode_ != Mode::Browse)
        return;
    TableObject* t = DM->TTransportation_User;
    const bool any = hasRow(t);
    const auto text = [&](const char* column) { return any ? t->text(s(column)) : QString(); };
    EUserID->setText(text("UserID"));
    EUserName->setText(text("UserName"));
    EUserLastName->setText(text("UserLastName"));
    EUserTitle->setText(text("Title"));
    EUserPhone->setText(text("UserPhone"));
    EUserEmail->setText(text("Email"));
    EUserPassword->setText(text("UserPassword"));
    // The box is ticked only for the status text "Active"; Save writes "Active" or "Inactive".
    CBUserActive->setChecked(text("UserStatus") == s("Active"));
}

void TransportationTab::setUserMode(Mode mode) {
    userMode_ = mode;
    const bool browsing = mode == Mode::Browse;
    for (QLineEdit* e : {EUserID, EUserName, EUserLastName, EUserTitle, EUserPhone, EUserEmail, EUserPassword})
        e->setReadOnly(browsing);
    CBUserActive->setEnabled(!browsing);
    // Each of Add and Edit becomes its own Cancel, and the other button is off until it is clicked
    // again.
    BtnAddTransportationUser->setText(mode == Mode::New ? s("Cancel") : s("Add"));
    BtnEditTransportationUser->setText(mode == Mode::Edit ? s("Cancel") : s("Edit"));
    BtnAddTransportationUser->setEnabled(mode != Mode::Edit);
    BtnEditTransportationUser->setEnabled(mode != Mode::New);
    BtnDeleteTransportationUser->setEnabled(browsing);
    BtnSaveTransportationUser->setEnabled(!browsing);
    // The user being typed stays with the company he was started under.
    for (QWidget* w : {static_cast<QWidget*>(DBGUserCompanies), static_cast<QWidget*>(DBGTransportationUsers),
                       static_cast<QWidget*>(BtnRefreshList)})
        w->setEnabled(browsing);
    if (browsing) {
        // Back in browse mode the user ID is dropped and the fields show the current row.
        userId_.clear();
        showUser();
    }
}

void TransportationTab::BtnAddTransportationUserClick() {
    // A second click on Add, now reading Cancel, drops the new user.
    if (userMode_ == Mode::New) {
        setUserMode(Mode::Browse);
        DBGTransportationUsers->followCursor();
        return;
    }
    // A user belongs to the company whose users are listed.
    if (clickedCompany_.isEmpty())
        return refuse(s("Please select the Transportation Company of the new user from the list first!"),
                      DBGUserCompanies);
    // The fields are cleared after the mode change, because switching to New does not refill them.
    setUserMode(Mode::New);
    for (QLineEdit* e : {EUserID, EUserName, EUserLastName, EUserTitle, EUserPhone, EUserEmail, EUserPassword})
        e->clear();
    CBUserActive->setChecked(false);
    EUserID->setFocus();
}

void TransportationTab::BtnEditTransportationUserClick() {
    // A second click on Edit, now reading Cancel, drops the changes.
    if (userMode_ == Mode::Edit) {
        setUserMode(Mode::Browse);
        DBGTransportationUsers->followCursor();
        return;
    }
    TableObject* t = DM->TTransportation_User;
    if (!hasRow(t))
        return services().dialogs->message(s("Please select a user to edit!"));
    const QString id = t->text(s("ID"));
    // Must run before the mode changes: outside browse mode showUser does nothing.
    showUser();
    setUserMode(Mode::Edit);
    userId_ = id;
    EUserID->setFocus();
}

void TransportationTab::BtnSaveTransportationUserClick() {
    // No field is required here; the values are stored as typed.
    if (userMode_ == Mode::Browse)
        return;
    TableObject* t = DM->TTransportation_User;
    if (userMode_ == Mode::New) {
        t->open();
        t->insert();
        // The new user is stored under the company clicked on the left, which the disabled lists
        // cannot change meanwhile.
        t->set(s("Company"), clickedCompany_);
    } else if (configui::findRow(t, userId_)) {
        t->edit();
    } else {
        services().dialogs->message(s("This user was deleted meanwhile."));
        // The mode is still Edit, so this click takes the edit back to browsing.
        return BtnEditTransportationUserClick();
    }
    t->set(s("UserID"), EUserID->text());
    t->set(s("UserName"), EUserName->text());
    t->set(s("UserLastName"), EUserLastName->text());
    t->set(s("Title"), EUserTitle->text());
    t->set(s("UserPhone"), EUserPhone->text());
    t->set(s("Email"), EUserEmail->text());
    t->set(s("UserPassword"), EUserPassword->text());
    t->set(s("UserStatus"), CBUserActive->isChecked() ? s("Active") : s("Inactive"));
    t->post();
    setUserMode(Mode::Browse);
    DBGTransportationUsers->followCursor();
}

void TransportationTab::BtnDeleteTransportationUserClick() {
    TableObject* t = DM->TTransportation_User;
    if (!hasRow(t))
        return services().dialogs->message(s("Please select a user to delete!"));
    // The user is removed at once, with no confirmation.
    t->remove();
    DBGTransportationUsers->followCursor();
    showUser();
}

void TransportationTab::BtnRefreshListClick() {
    // Re-reads the users with the company filter left as it is.
    DM->TTransportation_User->refresh();
    DBGTransportationUsers->followCursor();
    showUser();
}

}  // namespace tavolin
