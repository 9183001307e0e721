/*
 * Edits one row of DM->TTransportation_Destination. startNew prepares a blank entry under a given
 * category and sub-category, and startEdit loads an existing row. BtnSaveClick checks the name and
 * then runs Save, which inserts or edits according to locationId_. Save writes the nine text
 * columns from the edits in Columns order, posts, and emits saved with the row's ID.
 */
#include "guest/fTransportation_Destination_New.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Column names in the same order as the nine-edit arrays in startEdit and Save, which index both
// with i from 0 to 8; a new field must be added here and to both arrays at the same position.
const char* const Columns[] = {"DestinationName", "AddressStreet",     "AddressCity",        "AddressState", "AddressZip",
                               "DestinationPhone", "DestinationFax", "DestinationWebsite", "DestinationEmail"};
}  // namespace

Tf_Transportation_Destination_New::Tf_Transportation_Destination_New() {
    setObjectName(s("f_Transportation_Destination_New"));
    setWindowTitle(s("Location"));
    ECategory = named(new QLineEdit, "ECategory");
    ESubCategory = named(new QLineEdit, "ESubCategory");
    // Category and sub-category come from startNew or startEdit and are not typed here; when
    // editing, Save leaves the stored ones unchanged.
    ECategory->setReadOnly(true);
    ESubCategory->setReadOnly(true);
    EName = named(new QLineEdit, "EName");
    EStreet = named(new QLineEdit, "EStreet");
    ECity = named(new QLineEdit, "ECity");
    EState = named(new QLineEdit, "EState");
    EZip = named(new QLineEdit, "EZip");
    EPhone = named(new QLineEdit, "EPhone");
    EFax = named(new QLineEdit, "EFax");
    EWebsite = named(new QLineEdit, "EWebsite");
    EEmail = named(new QLineEdit, "EEmail");
    BtnSave = named(new QPushButton(s("Save")), "BtnSave");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* form = new QFormLayout;
    form->addRow(s("Location Category:"), ECategory);
    form->addRow(s("Location Sub-Category:"), ESubCategory);
    form->addRow(s("Location Name:"), EName);
    form->addRow(s("Address:"), EStreet);
    form->addRow(s("City:"), ECity);
    form->addRow(s("State:"), EState);
    form->addRow(s("Zip:"), EZip);
    form->addRow(s("Telephone:"), EPhone);
    form->addRow(s("Fax:"), EFax);
    form->addRow(s("Website:"), EWebsite);
    form->addRow(s("E-mail:"), EEmail);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    connect(BtnSave, &QPushButton::clicked, this, &Tf_Transportation_Destination_New::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
    resize(420, 380);
}

void Tf_Transportation_Destination_New::startNew(const QString& category, const QString& subCategory) {
    locationId_ = 0;
    // Every line edit is cleared first, the two read-only ones included, so nothing from an
    // earlier edit survives before the category and sub-category are written.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    ECategory->setText(category);
    ESubCategory->setText(subCategory);
    EName->setFocus();
}

void Tf_Transportation_Destination_New::startEdit(const TableObject& l) {
    // A positive ID makes Save edit this row instead of inserting; the nine text columns are
    // copied into the edits by position in Columns.
    locationId_ = l.integer(s("ID"));
    ECategory->setText(l.text(s("Category")));
    ESubCategory->setText(l.text(s("SubCategory")));
    QLineEdit* edits[] = {EName, EStreet, ECity, EState, EZip, EPhone, EFax, EWebsite, EEmail};
    for (int i = 0; i < 9; ++i) edits[i]->setText(l.text(s(Columns[i])));
    EName->setFocus();
}

void Tf_Transportation_Destination_New::BtnSaveClick() {
    if (EName->text().trimmed().isEmpty()) {
        services().dialogs->message(s("Please enter the LOCATION NAME!"), Dialogs::Icon::Warning);
        EName->setFocus();
        return;
    }
    // The dialog closes only when runCommand reports success; otherwise it stays open with the
    // entered text.
    if (runCommand([this] { Save(); }))
        close();
}

void Tf_Transportation_Destination_New::Save() {
    TableObject* l = DM->TTransportation_Destination;
    l->open();
    if (locationId_ > 0) {
        // The row is found again by ID, and a row gone since startEdit ends the save with DbError
        // before edit is called.
        if (!l->locate(s("ID"), locationId_))
            throw DbError(s("The location is no longer in the list."));
        l->edit();
    } else {
        l->insert();
        l->set(s("Category"), ECategory->text());
        l->set(s("SubCategory"), ESubCategory->text());
    }
    QLineEdit* edits[] = {EName, EStreet, ECity, EState, EZip, EPhone, EFax, EWebsite, EEmail};
    for (int i = 0; i < 9; ++i) l->set(s(Columns[i]), edits[i]->text());
    l->post();
    // The ID is read after post, from the row just written.
    Q_EMIT saved(l->integer(s("ID")));
}

}  // namespace tavolin
