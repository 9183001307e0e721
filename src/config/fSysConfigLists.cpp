/*
 * Three configuration tabs for small lookup lists, each a DbGrid beside entry fields. The mail tab
 * covers delivery companies and mail locations, with add and delete only. The cashier tab covers
 * banks and miscellaneous items, which can also be changed in place through an Edit button that
 * turns into Save. The carrier tab keeps cell phone carriers, with a New/Modify form hidden until
 * needed, as in the e-mail tab. listBox, addRow and removeRow are shared helpers that lay out a
 * list and insert or remove a row, then refresh its grid. Every click runs through runCommand, and
 * each check refuses on the offending field before anything is written. An edit remembers its
 * row's ID and finds the row again when saving, with a message if it was deleted meanwhile.
 */
#include "config/fSysConfigLists.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/ConfigRules.h"
#include "config/ConfigWidgets.h"
#include "data/DataModule.h"
#include "forms/FormText.h"
#include "platform/Services.h"

namespace tavolin {

using configui::LetterCase;
using configui::hasRow;
using configui::refuse;
using configui::grid;
using configui::showList;

namespace {
using tavolin::forms::s;

// Used by showList so that money columns line up on the right.
const Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// A list with its entry fields beside it and its buttons below them.
QGroupBox* listBox(const char* name, const char* title, DbGrid* grid, const QList<std::pair<const char*, QWidget*>>& fields,
                   const QList<QPushButton*>& buttons) {
    auto* box = new QGroupBox(s(title));
    box->setObjectName(s(name));
    auto* form = new QGridLayout;
    int row = 0;
    // Each caption and field pair takes one row of the form, in the order given.
    for (const auto& [caption, field] : fields) {
        form->addWidget(new QLabel(s(caption)), row, 0);
        form->addWidget(field, row, 1);
        ++row;
    }
    auto* line = new QHBoxLayout;
    for (QPushButton* b : buttons) line->addWidget(b);
    line->addStretch();
    // The buttons share one row under the last field and span both columns.
    form->addLayout(line, row, 0, 1, 2);
    // The stretch row below the buttons keeps the fields packed at the top.
    form->setRowStretch(row + 1, 1);
    auto* layout = new QHBoxLayout(box);
    // The grid gets three parts of the width and the form two.
    layout->addWidget(grid, 3);
    layout->addLayout(form, 2);
    return box;
}

// Inserts a row with these values and shows it chosen in its list.
void addRow(TableObject* t, DbGrid* list, const QVariantMap& values) {
    // The table is opened before the insert, so a list not yet started can still take a row.
    t->open();
    t->insert();
    for (auto it = values.begin(); it != values.end(); ++it) t->set(it.key(), it.value());
    t->post();
    // After post the cursor sits on the new row, and followCursor shows it chosen in the grid.
    list->followCursor();
}

// Deletes the current row without asking. Among the callers here, only the carrier tab asks for
// confirmation before calling this.
void removeRow(TableObject* t, DbGrid* list) {
    t->remove();
    list->followCursor();
}

}  // namespace

// Delivery companies and mail locations.

MailPackagesTab::MailPackagesTab() {
    DBGDeliveryCia = grid("DBGDeliveryCia");
    ECiaName = configui::edit("ECiaName", LetterCase::Upper);
    ECiaWebsite = configui::edit("ECiaWebsite", LetterCase::Upper);
    ECiaPhone = configui::edit("ECiaPhone", LetterCase::Upper);
    BtnAddCia = configui::button("BtnAddCia", "Add");
    BtnDeleteCia = configui::button("BtnDeleteCia", "Delete");
    DBGMailLocation = grid("DBGMailLocation");
    ELocName = configui::edit("ELocName", LetterCase::Upper);
    BtnAddLocation = configui::button("BtnAddLocation", "Add");
    BtnDeleteLocation = configui::button("BtnDeleteLocation", "Delete");

    auto* root = new QVBoxLayout(this);
    root->addWidget(listBox("GBDeliveryCia", "Mail / Packages (Delivery Companies):  ", DBGDeliveryCia,
                            {{"Name:", ECiaName}, {"Website:", ECiaWebsite}, {"Telephone:", ECiaPhone}},
                            {BtnAddCia, BtnDeleteCia}));
    root->addWidget(listBox("GBMailLocation", "Mail / Packages (Location):  ", DBGMailLocation,
                            {{"Location Name:", ELocName}}, {BtnAddLocation, BtnDeleteLocation}));

    // Each handler runs through runCommand.
    connect(BtnAddCia, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddCiaClick(); }); });
    connect(BtnDeleteCia, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteCiaClick(); }); });
    connect(BtnAddLocation, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddLocationClick(); }); });
    connect(BtnDeleteLocation, &QPushButton::clicked, this,
            [this] { runCommand([this] { BtnDeleteLocationClick(); }); });
}

// Hands the base tab both tables this tab shows.
QList<TableObject*> MailPackagesTab::selectLists() {
    return {configui::selectList(DM->TDeliveryCia), configui::selectList(DM->TMailLocation)};
}

// showList puts each table in its grid with the given columns.
void MailPackagesTab::start() {
    showList(DBGDeliveryCia, DM->TDeliveryCia,
             {{s("ID"), s("ID")}, {s("CiaName"), s("Name")}, {s("CiaWebsite"), s("Website")},
              {s("CiaPhone"), s("Telephone")}});
    showList(DBGMailLocation, DM->TMailLocation, {{s("ID"), s("ID")}, {s("LocName"), s("Location Name")}});
}

// Only the name is required; the website and phone may be left empty.
void MailPackagesTab::BtnAddCiaClick() {
    if (ECiaName->text().trimmed().isEmpty())
        return refuse(s("Please enter NAME."), ECiaName);
    addRow(DM->TDeliveryCia, DBGDeliveryCia,
           {{s("CiaName"), ECiaName->text()}, {s("CiaWebsite"), ECiaWebsite->text()}, {s("CiaPhone"), ECiaPhone->text()}});
    // The fields are cleared only after the row is posted, ready for the next entry.
    for (QLineEdit* e : {ECiaName, ECiaWebsite, ECiaPhone}) e->clear();
    ECiaName->setFocus();
}

void MailPackagesTab::BtnDeleteCiaClick() {
    TableObject* t = DM->TDeliveryCia;
    // A chosen row with an empty name counts as nothing to delete.
    if (!hasRow(t) || t->text(s("CiaName")).isEmpty())
        return services().dialogs->message(s("There are not items to delete"));
    removeRow(t, DBGDeliveryCia);
}

void MailPackagesTab::BtnAddLocationClick() {
    if (ELocName->text().trimmed().isEmpty())
        return refuse(s("Please enter LOCATION NAME."), ELocName);
    // As with companies, the field is cleared and focused after the row is posted.
    addRow(DM->TMailLocation, DBGMailLocation, {{s("LocName"), ELocName->text()}});
    ELocName->clear();
    ELocName->setFocus();
}

void MailPackagesTab::BtnDeleteLocationClick() {
    TableObject* t = DM->TMailLocation;
    // A chosen row with an empty location name counts as nothing to delete.
    if (!hasRow(t) || t->text(s("LocName")).isEmpty())
        return services().dialogs->message(s("There are not items to delete"));
    removeRow(t, DBGMailLocation);
}

// Banks and miscellaneous items.

CashierListsTab::CashierListsTab() {
    DBGBanks = grid("DBGBanks");
    EBankName = configui::edit("EBankName", LetterCase::Upper);
    EDepartment = configui::edit("EDepartment", LetterCase::Upper);
    ESetAmount = configui::edit("ESetAmount", LetterCase::Upper);
    BtnAddBank = configui::button("BtnAddBank", "Add");
    BtnDeleteBank = configui::button("BtnDeleteBank", "Delete");
    Button3 = configui::button("Button3", "Edit");
    DBGMisc = grid("DBGMisc");
    EDescription = configui::edit("EDescription", LetterCase::Upper);
    EUnitValue = configui::edit("EUnitValue", LetterCase::Upper);
    BtnAddMisc = configui::button("BtnAddMisc", "Add");
    BtnDeleteMisc = configui::button("BtnDeleteMisc", "Delete");
    Button8 = configui::button("Button8", "Edit");

    auto* root = new QVBoxLayout(this);
    root->addWidget(listBox("GBBanks", "Bank ID's: ", DBGBanks,
                            {{"Bank Name:", EBankName}, {"Department:", EDepartment}, {"Set Amount:", ESetAmount}},
                            {BtnAddBank, Button3, BtnDeleteBank}));
    root->addWidget(listBox("GBMisc", "Miscellaneous Items: ", DBGMisc,
                            {{"Item Description:", EDescription}, {"Unit Value:", EUnitValue}},
                            {BtnAddMisc, Button8, BtnDeleteMisc}));

    connect(BtnAddBank, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddBankClick(); }); });
    connect(BtnDeleteBank, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteBankClick(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { runCommand([this] { Button3Click(); }); });
    connect(BtnAddMisc, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddMiscClick(); }); });
    connect(BtnDeleteMisc, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteMiscClick(); }); });
    connect(Button8, &QPushButton::clicked, this, [this] { runCommand([this] { Button8Click(); }); });
}

QList<TableObject*> CashierListsTab::selectLists() {
    return {configui::selectList(DM->TBankIDView), configui::selectList(DM->TMisc)};
}

void CashierListsTab::start() {
    showList(DBGBanks, DM->TBankIDView,
             {{s("ID"), s("ID")}, {s("BankName"), s("Bank Name")}, {s("Department"), s("Department")},
              {s("SetAmount"), s("Set Amount"), -1, Right}});
    showList(DBGMisc, DM->TMisc,
             {{s("ID"), s("ID")}, {s("Description"), s("Description")}, {s("UnitValue"), s("Unit Value"), -1, Right}});
}

// Checks in a fixed order: name, department, amount present, amount readable. The first failure
// refuses on its field and returns nullopt. For example, a name of ACME with an empty department
// is refused at EDepartment, and the amount is never read.
std::optional<Money> CashierListsTab::checkBank() {
    if (EBankName->text().trimmed().isEmpty())
        return refuse(s("Please enter BANK NAME."), EBankName), std::nullopt;
    if (EDepartment->text().trimmed().isEmpty())
        return refuse(s("Please enter DEPARTMENT."), EDepartment), std::nullopt;
    if (ESetAmount->text().trimmed().isEmpty())
        return refuse(s("Please enter SET AMOUNT."), ESetAmount), std::nullopt;
    const std::optional<Money> amount = config::parseAmount(ESetAmount->text());
    if (!amount)
        return refuse(s("The SET AMOUNT must be an amount, such as 150.00."), ESetAmount), std::nullopt;
    return amount;
}

// Same pattern as checkBank: description, then value present, then value readable by
// config::parseAmount.
std::optional<Money> CashierListsTab::checkMisc() {
    if (EDescription->text().trimmed().isEmpty())
        return refuse(s("Please provide the Item Description!"), EDescription), std::nullopt;
    if (EUnitValue->text().trimmed().isEmpty())
        return refuse(s("Please provide the Unit Value!"), EUnitValue), std::nullopt;
    const std::optional<Money> value = config::parseAmount(EUnitValue->text());
    if (!value)
        return refuse(s("The Unit Value must be an amount, such as 5.00."), EUnitValue), std::nullopt;
    return value;
}

void CashierListsTab::BtnAddBankClick() {
    const std::optional<Money> amount = checkBank();
    if (!amount)
        return;
    // SetAmount is stored as the parsed Money value, not as the typed text.
    addRow(DM->TBankIDView, DBGBanks,
           {{s("BankName"), EBankName->text()},
            {s("Department"), EDepartment->text()},
            {s("SetAmount"), QVariant::fromValue(*amount)}});
    for (QLineEdit* e : {EBankName, EDepartment, ESetAmount}) e->clear();
    EBankName->setFocus();
}

void CashierListsTab::BtnDeleteBankClick() {
    TableObject* t = DM->TBankIDView;
    // Here a row counts as chosen only when it has an ID.
    if (!hasRow(t) || t->text(s("ID")).isEmpty())
        return services().dialogs->message(s("There are no banks to delete!"));
    removeRow(t, DBGBanks);
}

void CashierListsTab::setBankEditing(bool on) {
    // Button3 doubles as Edit and Save, and its caption shows which press comes next.
    Button3->setText(on ? s("Save") : s("Edit"));
    // The list stays where it is: Save writes the bank that was copied into the fields.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnAddBank, BtnDeleteBank, DBGBanks}) w->setEnabled(!on);
}

void CashierListsTab::Button3Click() {
    TableObject* t = DM->TBankIDView;
    // An empty bankId_ means the first press, which copies the chosen bank into the fields. Once
    // it is set, the next press checks and writes.
    if (bankId_.isEmpty()) {
        if (!hasRow(t))
            return services().dialogs->message(s("Please select a BANK to edit"));
        bankId_ = t->text(s("ID"));
        EBankName->setText(t->text(s("BankName")));
        EDepartment->setText(t->text(s("Department")));
        // The stored currency goes back as text, for checkBank to parse again on Save.
        ESetAmount->setText(t->currency(s("SetAmount")).twoDecimals());
        setBankEditing(true);
        EBankName->setFocus();
        return;
    }
    const std::optional<Money> amount = checkBank();
    // A failed check leaves edit mode on, with the fields as typed.
    if (!amount)
        return;
    // The bank is found again by the copied ID. If it is gone, a message is shown, and the fields
    // and edit mode are still cleared below.
    if (configui::findRow(t, bankId_)) {
        t->edit();
        t->set(s("BankName"), EBankName->text());
        t->set(s("Department"), EDepartment->text());
        t->set(s("SetAmount"), QVariant::fromValue(*amount));
        t->post();
    } else {
        services().dialogs->message(s("This bank was deleted meanwhile."));
    }
    // Clearing the ID returns the next press of Button3 to its first phase.
    bankId_.clear();
    for (QLineEdit* e : {EBankName, EDepartment, ESetAmount}) e->clear();
    setBankEditing(false);
    DBGBanks->followCursor();
}

void CashierListsTab::BtnAddMiscClick() {
    const std::optional<Money> value = checkMisc();
    if (!value)
        return;
    // UnitValue is stored as the parsed Money value, not as the typed text.
    addRow(DM->TMisc, DBGMisc, {{s("Description"), EDescription->text()}, {s("UnitValue"), QVariant::fromValue(*value)}});
    EDescription->clear();
    EUnitValue->clear();
    EDescription->setFocus();
}

void CashierListsTab::BtnDeleteMiscClick() {
    TableObject* t = DM->TMisc;
    if (!hasRow(t) || t->text(s("ID")).isEmpty())
        return services().dialogs->message(s("There are no items to delete!"));
    removeRow(t, DBGMisc);
}

void CashierListsTab::setMiscEditing(bool on) {
    // Button8 shows Save while an item is being edited, and the add, delete and list controls are
    // locked until then.
    Button8->setText(on ? s("Save") : s("Edit"));
    for (QWidget* w : std::initializer_list<QWidget*>{BtnAddMisc, BtnDeleteMisc, DBGMisc}) w->setEnabled(!on);
}

void CashierListsTab::Button8Click() {
    TableObject* t = DM->TMisc;
    // The same two-phase press as Button3: the first press copies the item and sets miscId_, the
    // second checks it and writes it back.
    if (miscId_.isEmpty()) {
        if (!hasRow(t))
            return services().dialogs->message(s("Please select an item to edit!"));
        miscId_ = t->text(s("ID"));
        EDescription->setText(t->text(s("Description")));
        EUnitValue->setText(t->currency(s("UnitValue")).twoDecimals());
        setMiscEditing(true);
        EDescription->setFocus();
        return;
    }
    const std::optional<Money> value = checkMisc();
    if (!value)
        return;
    // If the item is gone, only a message is shown. Edit mode still ends below.
    if (configui::findRow(t, miscId_)) {
        t->edit();
        t->set(s("Description"), EDescription->text());
        t->set(s("UnitValue"), QVariant::fromValue(*value));
        t->post();
    } else {
        services().dialogs->message(s("This item was deleted meanwhile."));
    }
    // Clearing miscId_ makes the next press start a new edit.
    miscId_.clear();
    EDescription->clear();
    EUnitValue->clear();
    setMiscEditing(false);
    DBGMisc->followCursor();
}

// Cell phone carriers.

CellPhoneCarrierTab::CellPhoneCarrierTab() {
    DBGCarrier = grid("DBGCarrier");
    PCarrier = new QWidget;
    PCarrier->setObjectName(s("PCarrier"));
    ECarrierName = configui::edit("ECarrierName");
    // Text-message addresses are entered in lower case.
    ECarrierEmail = configui::edit("ECarrierEmail", LetterCase::Lower);
    BtnNewMobile = configui::button("BtnNewMobile", "New");
    BtnModifyMobile = configui::button("BtnModifyMobile", "Modify");
    BtnDeleteMobile = configui::button("BtnDeleteMobile", "Delete");

    auto* form = new QGridLayout(PCarrier);
    form->addWidget(new QLabel(s("Carrier Name:")), 0, 0);
    form->addWidget(ECarrierName, 0, 1);
    form->addWidget(new QLabel(s("Text Message Email:")), 1, 0);
    form->addWidget(ECarrierEmail, 1, 1);
    form->addWidget(new QLabel(s("(example: @txt.att.net)")), 2, 1);
    form->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnNewMobile, BtnModifyMobile, BtnDeleteMobile}) buttons->addWidget(b);
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(PCarrier, 1);
    right->addLayout(buttons);
    auto* root = new QHBoxLayout(this);
    root->addWidget(DBGCarrier, 3);
    root->addLayout(right, 2);
    // The form stays hidden until New or Modify opens entry mode.
    PCarrier->hide();

    connect(BtnNewMobile, &QPushButton::clicked, this, [this] { runCommand([this] { BtnNewMobileClick(); }); });
    connect(BtnModifyMobile, &QPushButton::clicked, this, [this] { runCommand([this] { BtnModifyMobileClick(); }); });
    connect(BtnDeleteMobile, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteMobileClick(); }); });
}

QList<TableObject*> CellPhoneCarrierTab::selectLists() {
    return {configui::selectList(DM->TCellPhoneCarrier)};
}

void CellPhoneCarrierTab::start() {
    showList(DBGCarrier, DM->TCellPhoneCarrier,
             {{s("ID"), s("ID")}, {s("CarrierName"), s("Carrier Name")}, {s("Email"), s("Email")}});
}

// Entry mode shows the form, locks the grid and Delete, relabels New and Modify as Save and
// Cancel, and tells the base tab through setBusy.
void CellPhoneCarrierTab::setEntry(bool on) {
    entry_ = on;
    PCarrier->setVisible(on);
    DBGCarrier->setEnabled(!on);
    BtnDeleteMobile->setEnabled(!on);
    BtnNewMobile->setText(on ? s("Save") : s("New"));
    BtnModifyMobile->setText(on ? s("Cancel") : s("Modify"));
    setBusy(on);
}

void CellPhoneCarrierTab::BtnNewMobileClick() {
    // The same button acts as New while browsing and as Save while entering.
    entry_ ? Save() : New();
}

void CellPhoneCarrierTab::BtnModifyMobileClick() {
    // The same button acts as Modify while browsing and as Cancel while entering.
    entry_ ? Cancel() : Modify();
}

// adding_ with an empty editId_ makes Save insert a new carrier.
void CellPhoneCarrierTab::New() {
    adding_ = true;
    editId_.clear();
    ECarrierName->clear();
    ECarrierEmail->clear();
    setEntry(true);
    ECarrierName->setFocus();
}

void CellPhoneCarrierTab::Modify() {
    TableObject* t = DM->TCellPhoneCarrier;
    if (!hasRow(t))
        return services().dialogs->message(s("Please select cellphone carrier to modify"));
    adding_ = false;
    // The ID is kept so Save finds this carrier again by it.
    editId_ = t->text(s("ID"));
    ECarrierName->setText(t->text(s("CarrierName")));
    ECarrierEmail->setText(t->text(s("Email")));
    setEntry(true);
    ECarrierName->setFocus();
}

void CellPhoneCarrierTab::Save() {
    if (ECarrierName->text().trimmed().isEmpty())
        return refuse(s("Please enter the Carrier Name!"), ECarrierName);
    // config::isCarrierDomain decides the address; the refusal asks for text starting with @, so
    // an entry without it is sent back to the field.
    if (!config::isCarrierDomain(ECarrierEmail->text()))
        return refuse(s("Please enter the Text Message Email starting with @, such as @txt.att.net."), ECarrierEmail);
    TableObject* t = DM->TCellPhoneCarrier;
    if (adding_) {
        t->open();
        t->insert();
    } else if (configui::findRow(t, editId_)) {
        t->edit();
    } else {
        services().dialogs->message(s("This carrier was deleted meanwhile."));
        return Cancel();
    }
    t->set(s("CarrierName"), ECarrierName->text());
    t->set(s("Email"), ECarrierEmail->text());
    t->post();
    setEntry(false);
    DBGCarrier->followCursor();
    DBGCarrier->setFocus();
}

// Unlike the e-mail tab, cancelling also empties both fields.
void CellPhoneCarrierTab::Cancel() {
    setEntry(false);
    ECarrierName->clear();
    ECarrierEmail->clear();
    DBGCarrier->followCursor();
}

void CellPhoneCarrierTab::BtnDeleteMobileClick() {
    TableObject* t = DM->TCellPhoneCarrier;
    if (!hasRow(t))
        return services().dialogs->message(s("Please select cellphone carrier to delete"));
    // The carrier is removed only after the user confirms.
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this Cellphone carrier!")))
        return;
    removeRow(t, DBGCarrier);
}

}  // namespace tavolin
