/*
 * Runs a phone book window whose browse area sits above three panels: a new-category form, a
 * contact editor and a read-only contact view. Opening a panel disables the browse area until that
 * panel is closed. The Associates radio shows active users from DM->TUser and hides the category
 * and contact commands; the Other radio shows categories from DM->TPhoneBook_Category and, through
 * CategoryChange, the contacts of the current category from DM->TPhoneBook. The editor uses
 * contactId_ to choose between insert (0) and edit, and a separate categoryList_ table feeds its
 * category picker. Closing the window resets the three shared tables; openPhoneBook creates the
 * window and primes it with the Associates list.
 */
#include "guest/fPhoneBook.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "forms/FormText.h"
#include "guest/GuestDialog.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Shows a plain message built from UTF-8 text.
void message(const char* text) {
    services().dialogs->message(QString::fromUtf8(text));
}

// Null-safe: true only for a table that is open and holds at least one row.
bool hasRow(const TableObject* t) {
    return t && t->active() && !t->isEmpty();
}

// The contact's columns with their captions, in the editor's order.
const struct {
    // Entry 0 is the category; entries 1 to 9 line up with the editors EName to MRemarks, and the
    // constructor, startContact and SaveContact all rely on that index+1 pairing, so reordering
    // breaks all three.
    const char* column;
    const char* caption;
} ContactFields[] = {{"CategoryName", "Select a Category:"},
                     {"BusinessName", "Name:"},
                     {"TypeOfBusiness", "Type:"},
                     {"Telephone", "Telephone:"},
                     {"Fax", "Fax:"},
                     {"Website", "Website:"},
                     {"Email", "Email:"},
                     {"Contact", "Contact:"},
                     {"Comments", "Comments:"},
                     {"Remarks", "Remarks: (Does not print)"}};

// A heading click bolds the heading and leaves the order alone; the pointer shows it can be clicked.
void headingsBoldOnly(DbGrid* grid) {
    grid->setSortOnHeadingClick(false);
    grid->horizontalHeader()->setCursor(Qt::PointingHandCursor);
}
}  // namespace

// A window whose title bar shows only the title hint, without the default system buttons; BtnExit
// closes it.
Tf_PhoneBook::Tf_PhoneBook() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(s("f_PhoneBook"));
    setWindowTitle(s("Phone Book"));
    // The window is deleted when closed; closeEvent resets the shared tables before that.
    setAttribute(Qt::WA_DeleteOnClose);

    Browse = new QWidget;
    RBAssociates = named(new QRadioButton(s("Associates")), "RBAssociates");
    RBOther = named(new QRadioButton(s("Other (By Category)")), "RBOther");
    // Associates starts checked to match the RBAssociatesClick call made by openPhoneBook.
    RBAssociates->setChecked(true);
    DBGCategory = named(new DbGrid, "DBGCategory");
    DBGCategory->setMaximumWidth(220);
    DBGAssociates = named(new DbGrid, "DBGAssociates");
    DBGContacts = named(new DbGrid, "DBGContacts");
    headingsBoldOnly(DBGAssociates);
    headingsBoldOnly(DBGContacts);
    // Both list grids live in this stack; the radio handlers reach it through each grid's
    // parentWidget, so the grids must stay inside it.
    auto* lists = new QStackedWidget;
    lists->addWidget(DBGAssociates);
    lists->addWidget(DBGContacts);
    SBAddCategory = named(new QToolButton, "SBAddCategory");
    SBAddCategory->setText(s("+"));
    SBDeleteCategory = named(new QToolButton, "SBDeleteCategory");
    SBDeleteCategory->setText(s("-"));
    for (QToolButton* b : {SBAddCategory, SBDeleteCategory}) {
        b->setAutoRaise(true);
        // The small category buttons take no keyboard focus, so tabbing skips them.
        b->setFocusPolicy(Qt::NoFocus);
    }
    BtnAdd = named(new QPushButton(s("Add")), "BtnAdd");
    BtnModify = named(new QPushButton(s("Modify")), "BtnModify");
    BtnDelete = named(new QPushButton(s("Delete")), "BtnDelete");
    BtnDetails = named(new QPushButton(s("Details")), "BtnDetails");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");

    auto* left = new QVBoxLayout;
    left->addWidget(RBAssociates);
    left->addWidget(RBOther);
    left->addWidget(DBGCategory, 1);
    auto* categoryButtons = new QHBoxLayout;
    categoryButtons->addWidget(SBAddCategory);
    categoryButtons->addWidget(SBDeleteCategory);
    categoryButtons->addStretch();
    left->addLayout(categoryButtons);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAdd, BtnModify, BtnDelete, BtnDetails}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(BtnExit);
    auto* right = new QVBoxLayout;
    right->addWidget(lists, 1);
    right->addLayout(commands);
    auto* browse = new QHBoxLayout(Browse);
    browse->setContentsMargins(0, 0, 0, 0);
    browse->addLayout(left);
    browse->addLayout(right, 1);

    GBCategory = named(new QGroupBox(s("Add New Category:   ")), "GBCategory");
    ECategoryName = named(new QLineEdit, "ECategoryName");
    BtnAddCategory = named(new QPushButton(s("Add")), "BtnAddCategory");
    BtnCancelCategory = named(new QPushButton(s("Cancel")), "BtnCancelCategory");
    auto* category = new QHBoxLayout(GBCategory);
    category->addWidget(new QLabel(s("Category Name:")));
    category->addWidget(ECategoryName, 1);
    category->addWidget(BtnAddCategory);
    category->addWidget(BtnCancelCategory);

    GBContact = named(new QGroupBox(s("Add / Edit Contact Information:   ")), "GBContact");
    ECategory = named(new QLineEdit, "ECategory");
    ECategory->setReadOnly(true);
    SBCategoryList = named(new QToolButton, "SBCategoryList");
    SBCategoryList->setText(s("..."));
    DBGCategoryList = named(new DbGrid, "DBGCategoryList");
    DBGCategoryList->setMaximumHeight(120);
    DBGCategoryList->hide();
    EName = named(new QLineEdit, "EName");
    EType = named(new QLineEdit, "EType");
    ETelephone = named(new QLineEdit, "ETelephone");
    EFax = named(new QLineEdit, "EFax");
    EWebsite = named(new QLineEdit, "EWebsite");
    EEmail = named(new QLineEdit, "EEmail");
    EContact = named(new QLineEdit, "EContact");
    MComments = named(new QPlainTextEdit, "MComments");
    MRemarks = named(new QPlainTextEdit, "MRemarks");
    for (QPlainTextEdit* m : {MComments, MRemarks}) {
        m->setTabChangesFocus(true);
        m->setFixedHeight(m->fontMetrics().lineSpacing() * 3 + 12);
    }
    BtnSaveContact = named(new QPushButton(s("Save")), "BtnSaveContact");
    BtnCancelContact = named(new QPushButton(s("Cancel")), "BtnCancelContact");
    auto* contact = new QFormLayout(GBContact);
    auto* pick = new QHBoxLayout;
    pick->addWidget(ECategory);
    pick->addWidget(SBCategoryList);
    contact->addRow(s(ContactFields[0].caption), pick);
    contact->addRow(QString(), DBGCategoryList);
    // editors[i - 1] pairs with ContactFields[i] for i from 1 to 9; entry 0 is the category row
    // added above.
    QWidget* editors[] = {EName, EType, ETelephone, EFax, EWebsite, EEmail, EContact, MComments, MRemarks};
    for (int i = 1; i < 10; ++i) contact->addRow(s(ContactFields[i].caption), editors[i - 1]);
    auto* contactButtons = new QHBoxLayout;
    contactButtons->addStretch();
    contactButtons->addWidget(BtnSaveContact);
    contactButtons->addWidget(BtnCancelContact);
    contact->addRow(contactButtons);

    GBDetails = named(new QGroupBox(s("Add / Edit Contact Information:   ")), "GBDetails");
    auto* details = new QFormLayout(GBDetails);
    // One selectable, wrapping label per contact column, registered in details_ so BtnDetailsClick
    // can fill them all.
    for (const auto& f : ContactFields) {
        auto* l = new QLabel;
        l->setObjectName(s("L") + s(f.column));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details_.insert(s(f.column), l);
        details->addRow(s(f.caption), l);
    }
    BtnExitDetails = named(new QPushButton(s("Exit")), "BtnExitDetails");
    details->addRow(BtnExitDetails);

    auto* root = new QVBoxLayout(this);
    root->addWidget(Browse, 1);
    // The three panels sit below the browse area and stay hidden until openPanel shows one.
    for (QGroupBox* panel : {GBCategory, GBContact, GBDetails}) {
        root->addWidget(panel);
        panel->hide();
    }

    connect(RBAssociates, &QRadioButton::clicked, this, guestCommand(this, &Tf_PhoneBook::RBAssociatesClick));
    connect(RBOther, &QRadioButton::clicked, this, guestCommand(this, &Tf_PhoneBook::RBOtherClick));
    connect(SBAddCategory, &QToolButton::clicked, this, &Tf_PhoneBook::SBAddCategoryClick);
    connect(SBDeleteCategory, &QToolButton::clicked, this, guestCommand(this, &Tf_PhoneBook::SBDeleteCategoryClick));
    connect(BtnAddCategory, &QPushButton::clicked, this, guestCommand(this, &Tf_PhoneBook::BtnAddCategoryClick));
    connect(BtnCancelCategory, &QPushButton::clicked, this, &Tf_PhoneBook::BtnCancelCategoryClick);
    connect(BtnAdd, &QPushButton::clicked, this, guestCommand(this, &Tf_PhoneBook::BtnAddClick));
    connect(BtnModify, &QPushButton::clicked, this, guestCommand(this, &Tf_PhoneBook::BtnModifyClick));
    connect(BtnDelete, &QPushButton::clicked, this, guestCommand(this, &Tf_PhoneBook::BtnDeleteClick));
    connect(BtnDetails, &QPushButton::clicked, this, guestCommand(this, &Tf_PhoneBook::BtnDetailsClick));
    connect(SBCategoryList, &QToolButton::clicked, this, guestCommand(this, &Tf_PhoneBook::SBCategoryListClick));
    connect(DBGCategoryList, &QTableView::clicked, this, &Tf_PhoneBook::DBGCategoryListClick);
    connect(DBGCategoryList, &DbGrid::rowActivated, this, &Tf_PhoneBook::DBGCategoryListClick);
    connect(BtnSaveContact, &QPushButton::clicked, this, &Tf_PhoneBook::BtnSaveContactClick);
    connect(BtnCancelContact, &QPushButton::clicked, this, &Tf_PhoneBook::BtnCancelContactClick);
    connect(BtnExitDetails, &QPushButton::clicked, this, &Tf_PhoneBook::BtnExitDetailsClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1000, 640);
}

// The buttons hidden while Associates is shown and shown again for Other.
QList<QAbstractButton*> Tf_PhoneBook::commandButtons() const {
    return {SBAddCategory, SBDeleteCategory, BtnAdd, BtnModify, BtnDelete, BtnDetails};
}

bool Tf_PhoneBook::hasCategory() const {
    return DM && hasRow(DM->TPhoneBook_Category);
}

bool Tf_PhoneBook::hasContact() const {
    // Also requires the contacts grid to be visible, so while Associates is shown this is false
    // even if TPhoneBook still has a current row.
    return DM && hasRow(DM->TPhoneBook) && DBGContacts->isVisible();
}

void Tf_PhoneBook::RBAssociatesClick() {
    RBAssociates->setChecked(true);
    TableObject* users = DM->TUser;
    users->open();
    // Only users whose UserStatus is "True", ordered by ID as a number.
    users->filterBy(Filter::eq(s("UserStatus"), s("True")));
    users->setOrder({Order::number(s("ID"))});
    // The grid is bound once; later clicks reuse the model and only the table's filter and order
    // are set again.
    if (!DBGAssociates->tableModel())
        DBGAssociates->setTable(users, {{s("UserName"), s("Name")},
                                        {s("UserLastName"), s("Last Name")},
                                        {s("UserCellNum"), s("Cell Phone")},
                                        {s("UserHomeNum"), s("Home Number")},
                                        {s("UserDepartment"), s("Department")},
                                        {s("UserTitle"), s("Title")}});
    users->first();
    DBGAssociates->followCursor();
    // Switches the stack to the users grid and disables the category grid, which has no meaning
    // for associates.
    qobject_cast<QStackedWidget*>(DBGAssociates->parentWidget())->setCurrentWidget(DBGAssociates);
    DBGCategory->setEnabled(false);
    for (QAbstractButton* b : commandButtons())
        b->hide();
}

void Tf_PhoneBook::RBOtherClick() {
    RBOther->setChecked(true);
    TableObject* categories = DM->TPhoneBook_Category;
    categories->open();
    categories->setOrder({Order::number(s("ID"))});
    // On first use the category grid is bound and its current-row changes are tied to
    // CategoryChange through runCommand, so moving through categories refilters the contacts.
    if (!DBGCategory->tableModel()) {
        DBGCategory->setTable(categories, {{s("CategoryName"), s("Category")}});
        connect(DBGCategory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { runCommand([this] { CategoryChange(); }); });
    }
    qobject_cast<QStackedWidget*>(DBGContacts->parentWidget())->setCurrentWidget(DBGContacts);
    DBGCategory->setEnabled(true);
    for (QAbstractButton* b : commandButtons())
        b->show();
    categories->first();
    DBGCategory->followCursor();
    DBGCategory->setFocus();
    // Called directly so the contacts grid is bound before the next line reads its model to bold
    // the first heading.
    CategoryChange();
    DBGContacts->tableModel()->setBoldHeading(0);
}

void Tf_PhoneBook::CategoryChange() {
    TableObject* contacts = DM->TPhoneBook;
    contacts->open();
    contacts->setOrder({Order::number(s("ID"))});
    // Contacts are filtered by the current category's name; with no category row, the name used is
    // an empty string.
    contacts->filterBy(Filter::eq(s("CategoryName"),
                                  hasCategory() ? DM->TPhoneBook_Category->text(s("CategoryName")) : QString()));
    if (!DBGContacts->tableModel())
        DBGContacts->setTable(contacts, {{s("BusinessName"), s("Name")},
                                         {s("TypeOfBusiness"), s("Type")},
                                         {s("Telephone"), s("Telephone")},
                                         {s("Fax"), s("Fax")}});
    contacts->first();
    DBGContacts->followCursor();
}

// openPanel and closePanel are used in pairs so the browse area is re-enabled whenever a panel is
// dismissed.
void Tf_PhoneBook::openPanel(QGroupBox* panel) {
    Browse->setEnabled(false);
    panel->show();
}

void Tf_PhoneBook::closePanel(QGroupBox* panel) {
    panel->hide();
    Browse->setEnabled(true);
}

void Tf_PhoneBook::SBAddCategoryClick() {
    openPanel(GBCategory);
    ECategoryName->setFocus();
}

void Tf_PhoneBook::BtnAddCategoryClick() {
    const QString name = ECategoryName->text().trimmed();
    if (name.isEmpty()) {
        message("Please enter a Category Name.");
        ECategoryName->setFocus();
        return;
    }
    // The duplicate check uses its own table object, so the shared category table's cursor is not
    // moved; names are compared after trimming.
    TableObject same(s("QCategory"), s("TPhoneBook_Category"), DM->HotelConnection);
    same.filterBy(Filter::eq(s("CategoryName"), name));
    same.open();
    if (!same.isEmpty()) {
        message("This category already exists.");
    } else {
        TableObject* categories = DM->TPhoneBook_Category;
        categories->insert();
        categories->set(s("CategoryName"), name);
        categories->post();
        // The grid follows the cursor to the new row, and CategoryChange refilters contacts for
        // it.
        DBGCategory->followCursor();
        CategoryChange();
    }
    // The field is cleared and refocused whether or not a row was added; the panel stays open for
    // another name.
    ECategoryName->clear();
    ECategoryName->setFocus();
}

void Tf_PhoneBook::BtnCancelCategoryClick() {
    ECategoryName->clear();
    closePanel(GBCategory);
}

void Tf_PhoneBook::SBDeleteCategoryClick() {
    if (!hasCategory()) {
        message("Please select a acategory to delete");
        return;
    }
    // The contacts as stored now: one filed from another desk meanwhile still counts.
    DM->TPhoneBook->refresh();
    // TPhoneBook is filtered to the current category, so any row left means the category still has
    // contacts.
    if (!DM->TPhoneBook->isEmpty()) {
        message("Unable to delete, there are items registered under this category.");
        return;
    }
    if (services().dialogs->ask(s("Please confirm that you would like delete this Category!")) != Dialogs::Answer::Yes)
        return;
    // Removes the current category row; the grid and contact list are then resynced to whatever
    // row becomes current.
    DM->TPhoneBook_Category->remove();
    DBGCategory->followCursor();
    CategoryChange();
}

void Tf_PhoneBook::startContact(bool existing) {
    const TableObject* c = DM->TPhoneBook;
    // contactId_ is 0 for a new contact, which makes SaveContact insert; otherwise it holds the
    // current contact's ID.
    contactId_ = existing ? c->integer(s("ID")) : 0;
    auto value = [&](const char* column) { return existing ? c->text(s(column)) : QString(); };
    // A new contact has its category prefilled with the current category when there is one.
    ECategory->setText(existing ? value("CategoryName")
                                : (hasCategory() ? DM->TPhoneBook_Category->text(s("CategoryName")) : QString()));
    QLineEdit* edits[] = {EName, EType, ETelephone, EFax, EWebsite, EEmail, EContact};
    // edits[i] is filled from ContactFields[i + 1], e.g. i = 0 reads BusinessName into EName.
    for (int i = 0; i < 7; ++i) edits[i]->setText(value(ContactFields[i + 1].column));
    MComments->setPlainText(value("Comments"));
    MRemarks->setPlainText(value("Remarks"));
    DBGCategoryList->hide();
    openPanel(GBContact);
    EName->setFocus();
}

void Tf_PhoneBook::BtnAddClick() {
    startContact(false);
}

void Tf_PhoneBook::BtnModifyClick() {
    // Without a selected contact, Modify opens an empty new-contact form, the same as Add.
    startContact(hasContact());
}

void Tf_PhoneBook::SBCategoryListClick() {
    if (DBGCategoryList->isVisible()) {
        DBGCategoryList->hide();
        return;
    }
    // Created once and owned by this window; being a separate table object, picking in the editor
    // doesn't move the main category cursor.
    if (!categoryList_) {
        categoryList_ = new TableObject(s("QCategoryList"), s("TPhoneBook_Category"), DM->HotelConnection, this);
        categoryList_->setOrder({Order::number(s("ID"))});
        DBGCategoryList->setTable(categoryList_, {{s("CategoryName"), s("Category Name")}});
    }
    categoryList_->open();
    // Refreshed on each opening so categories added since the last time are listed.
    categoryList_->refresh();
    categoryList_->first();
    DBGCategoryList->followCursor();
    DBGCategoryList->show();
    DBGCategoryList->setFocus();
}

void Tf_PhoneBook::DBGCategoryListClick() {
    // Copies the category name only when the picker table is open and has rows; the grid is hidden
    // either way.
    if (hasRow(categoryList_))
        ECategory->setText(categoryList_->text(s("CategoryName")));
    DBGCategoryList->hide();
    EName->setFocus();
}

void Tf_PhoneBook::BtnSaveContactClick() {
    const struct {
        QLineEdit* field;
        const char* refusal;
    } required[] = {{EName, "Please provide NAME."},
                    {ECategory, "Please provide CATEGORY."},
                    {ETelephone, "Please provide TELEPHONE."}};
    // Checked in order name, category, telephone; for an empty category, focus goes to the "..."
    // button because ECategory is read-only.
    for (const auto& r : required)
        if (r.field->text().trimmed().isEmpty()) {
            message(r.refusal);
            (r.field == ECategory ? static_cast<QWidget*>(SBCategoryList) : r.field)->setFocus();
            return;
        }
    // If saving fails, the editor stays open with the typed values.
    if (!runCommand([this] { SaveContact(); }))
        return;
    closePanel(GBContact);
    // Refilters the contact list so a saved contact appears, or drops out of view if it was filed
    // under another category.
    runCommand([this] { CategoryChange(); });
}

void Tf_PhoneBook::SaveContact() {
    TableObject* c = DM->TPhoneBook;
    // Editing finds the contact again by contactId_; if it is gone, DbError is thrown before
    // anything is changed.
    if (contactId_ > 0) {
        if (!c->locate(s("ID"), contactId_))
            throw DbError(s("The contact is no longer in the list."));
        c->edit();
    } else {
        c->insert();
    }
    c->set(s("CategoryName"), ECategory->text());
    QLineEdit* edits[] = {EName, EType, ETelephone, EFax, EWebsite, EEmail, EContact};
    for (int i = 0; i < 7; ++i) c->set(s(ContactFields[i + 1].column), edits[i]->text());
    c->set(s("Comments"), MComments->toPlainText());
    c->set(s("Remarks"), MRemarks->toPlainText());
    c->post();
}

void Tf_PhoneBook::BtnCancelContactClick() {
    closePanel(GBContact);
}

void Tf_PhoneBook::BtnDeleteClick() {
    if (!hasContact()) {
        message("Please select a contact to delete");
        return;
    }
    if (services().dialogs->ask(s("Please confirm that you would like delete the selected contact!")) !=
        Dialogs::Answer::Yes)
        return;
    // Deletes the current contact, then the grid follows whatever row becomes current.
    DM->TPhoneBook->remove();
    DBGContacts->followCursor();
}

void Tf_PhoneBook::BtnDetailsClick() {
    if (!hasContact()) {
        message("Pleae select an ittem to view!");
        return;
    }
    // Fills every details label with the current contact's text for its column.
    for (auto it = details_.begin(); it != details_.end(); ++it) it.value()->setText(DM->TPhoneBook->text(it.key()));
    openPanel(GBDetails);
    BtnExitDetails->setFocus();
}

void Tf_PhoneBook::BtnExitDetailsClick() {
    closePanel(GBDetails);
}

void Tf_PhoneBook::closeEvent(QCloseEvent* event) {
    if (DM) {
        // Each shared table is closed and left with no filter and no order.
        for (TableObject* t : {DM->TUser, DM->TPhoneBook_Category, DM->TPhoneBook}) {
            t->close();
            t->setFiltered(false);
            t->setOrder({});
        }
    }
    QWidget::closeEvent(event);
}

Tf_PhoneBook* openPhoneBook(ModuleHost& host) {
    // Returns null without opening anything when there is no data module.
    if (!DM)
        return nullptr;
    auto* window = new Tf_PhoneBook();
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    // The tables are opened and the Associates list is shown inside runCommand; on failure the
    // window is closed, which also deletes it, and null is returned.
    if (!runCommand([window] {
            DM->TPhoneBook_Category->open();
            DM->TPhoneBook->open();
            window->RBAssociatesClick();
        })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
