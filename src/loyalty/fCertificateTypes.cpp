/*
 * Maintains the certificate types held in DM->TCertificateList: a grid of active or inactive
 * types, their fields beside it and the action buttons below. setEditing switches between
 * browsing, where the grid, view choices and Add, Modify, Delete and Exit work, and editing, where
 * only the fields, Save and Cancel do. While browsing, each move of the grid's current row copies
 * that row into the fields. Add clears the fields, and Modify records the row's ID. Save checks
 * the entries, then inserts a row or finds the recorded ID and edits it, writes every field, posts
 * and reloads the view. start must run first, since it opens the table and binds the grid.
 */
#include "loyalty/fCertificateTypes.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "loyalty/CertificateRules.h"
#include "loyalty/fCertificate.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// The height fits the given number of lines plus 12 pixels, e.g. 15-pixel lines and 3 lines give
// 57.
QPlainTextEdit* textBox(const char* name, int lines) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(s(name));
    m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
    tabMovesOn(m);
    return m;
}
}  // namespace

CertificateTypesPanel::CertificateTypesPanel(Tf_Certificate& window)
    : QGroupBox(s("Manage Certificates:  ")), window_(window) {
    setObjectName(s("GBManageCertificates"));
    RBViewActive = new QRadioButton(s("View Active"));
    RBViewActive->setObjectName(s("RBViewActive"));
    RBViewActive->setChecked(true);
    RBViewInactive = new QRadioButton(s("View Inactive"));
    RBViewInactive->setObjectName(s("RBViewInactive"));
    // The group makes the two view choices exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(RBViewActive);
    group->addButton(RBViewInactive);
    DBGTypes = new DbGrid;
    DBGTypes->setObjectName(s("DBGTypes"));
    DBGTypes->setMinimumWidth(260);

    ECertificateName = new QLineEdit;
    ECertificateName->setObjectName(s("ECertificateName"));
    EValue = new QLineEdit;
    EValue->setObjectName(s("EValue"));
    EStandardExpiration = new QLineEdit;
    EStandardExpiration->setObjectName(s("EStandardExpiration"));
    CBCertificateType = new QComboBox;
    CBCertificateType->setObjectName(s("CBCertificateType"));
    CBCertificateType->addItems({s("F&B"), s("R&T"), s("Comp")});
    // No type is chosen at first, and Save refuses an entry with no type.
    CBCertificateType->setCurrentIndex(-1);
    CBActive = new QCheckBox(s("Active"));
    CBActive->setObjectName(s("CBActive"));
    MBlackoutDates = textBox("MBlackoutDates", 2);
    MPolicy = textBox("MPolicy", 3);
    MDescription = textBox("MDescription", 3);
    MEmailGreeting = textBox("MEmailGreeting", 4);
    EEmailSubject = new QLineEdit;
    EEmailSubject->setObjectName(s("EEmailSubject"));

    auto* fields = new QGridLayout;
    int row = 0;
    auto line = [&](const char* caption, QWidget* field) {
        fields->addWidget(new QLabel(s(caption)), row, 0, Qt::AlignTop);
        fields->addWidget(field, row, 1);
        ++row;
    };
    line("Certificate Name:", ECertificateName);
    line("Value:", EValue);
    line("Standard Expiration (Days):", EStandardExpiration);
    line("Certificate Type:", CBCertificateType);
    // The Active box takes the field column with no label, on a row of its own.
    fields->addWidget(CBActive, row++, 1);
    line("Blackout Dates:", MBlackoutDates);
    line("Policy:", MPolicy);
    line("Description:", MDescription);
    line("E-mail Greeting:", MEmailGreeting);
    line("E-mail Subject:", EEmailSubject);
    fields->setColumnStretch(1, 1);

    auto button = [](const char* name, const char* text) {
        auto* b = new QPushButton(s(text));
        b->setObjectName(s(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnAddNew = button("BtnAddNew", "Add New");
    BtnModify = button("BtnModify", "Modify");
    BtnSave = button("BtnSave", "Save");
    BtnCancel = button("BtnCancel", "Cancel");
    BtnDelete = button("BtnDelete", "Delete");
    BtnExit = button("BtnExit", "Exit");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnAddNew, BtnModify, BtnSave, BtnCancel, BtnDelete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnExit);

    auto* views = new QHBoxLayout;
    views->addWidget(RBViewActive);
    views->addWidget(RBViewInactive);
    views->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(views);
    left->addWidget(DBGTypes, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(fields, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addLayout(buttons);

    // toggled fires for the button turning off as well; reacting only to the one turning on runs
    // viewChanged once per switch.
    connect(RBViewActive, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            runCommand([this] { viewChanged(); });
    });
    connect(RBViewInactive, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            runCommand([this] { viewChanged(); });
    });
    connect(BtnAddNew, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddNewClick(); }); });
    connect(BtnModify, &QPushButton::clicked, this, [this] { runCommand([this] { BtnModifyClick(); }); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSaveClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCancelClick(); }); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDeleteClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { runCommand([this] { BtnExitClick(); }); });
    setEditing(false);
}

void CertificateTypesPanel::start() {
    TableObject* t = DM->TCertificateList;
    t->open();
    {
        // Checking the button while signals flow would emit toggled and run viewChanged; the
        // blocker suppresses that, and the filter is applied directly below.
        const QSignalBlocker block(RBViewActive);
        RBViewActive->setChecked(true);
    }
    t->filterBy(Filter::eq(s("Status"), s("True")));
    // The grid has no model until the first start, so the binding and its row-change handler are
    // set up only once, and later starts add no duplicate handlers.
    if (!DBGTypes->tableModel()) {
        DBGTypes->setTable(t, {{s("ID"), s("ID")}, {s("CertificateName"), s("Certificate Name")}});
        connect(DBGTypes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            // While editing, row moves are ignored so they cannot overwrite the typed fields.
            if (!editing_)
                showType();
        });
    }
    t->first();
    DBGTypes->followCursor();
    setEditing(false);
    showType();
}

void CertificateTypesPanel::viewChanged() {
    // Does nothing while editing, so it must run after setEditing(false) to take effect.
    if (editing_)
        return;
    TableObject* t = DM->TCertificateList;
    t->open();
    t->filterBy(Filter::eq(s("Status"), RBViewActive->isChecked() ? s("True") : s("False")));
    t->first();
    DBGTypes->followCursor();
    showType();
}

void CertificateTypesPanel::showType() {
    // has is false when DM is null or the table is closed, empty or has no current row; every
    // field then ends blank and Active unchecked.
    TableObject* t = DM ? DM->TCertificateList : nullptr;
    const bool has = t && t->active() && !t->isEmpty() && t->recNo() >= 0;
    auto text = [&](const char* column) { return has ? t->text(s(column)) : QString(); };
    ECertificateName->setText(text("CertificateName"));
    EValue->setText(text("Value"));
    EStandardExpiration->setText(text("StandardExpiration"));
    // findText gives -1 for a stored type that is not one of the three items, leaving the box with
    // no choice.
    CBCertificateType->setCurrentIndex(CBCertificateType->findText(text("CertificateType")));
    CBActive->setChecked(has && text("Status") == QLatin1String("True"));
    MBlackoutDates->setPlainText(text("BlackoutDates"));
    MPolicy->setPlainText(text("Policy"));
    MDescription->setPlainText(text("Description"));
    MEmailGreeting->setPlainText(text("EmailGreeting"));
    EEmailSubject->setText(text("EmailSubject"));
}

// Both lists cover the same widgets with opposite states, so exactly one set is usable at a time.
void CertificateTypesPanel::setEditing(bool on) {
    editing_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{
             ECertificateName, EValue, EStandardExpiration, CBCertificateType, CBActive, MBlackoutDates,
             MPolicy, MDescription, MEmailGreeting, EEmailSubject, BtnSave, BtnCancel})
        w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{DBGTypes, RBViewActive, RBViewInactive, BtnAddNew,
                                                      BtnModify, BtnDelete, BtnExit})
        w->setEnabled(!on);
}

void CertificateTypesPanel::BtnAddNewClick() {
    // adding_ tells Save to insert; the cleared ID marks that no row is being edited.
    adding_ = true;
    editId_.clear();
    for (QLineEdit* e : {ECertificateName, EValue, EStandardExpiration, EEmailSubject}) e->clear();
    for (QPlainTextEdit* m : {MBlackoutDates, MPolicy, MDescription, MEmailGreeting}) m->clear();
    CBCertificateType->setCurrentIndex(-1);
    // New types start as active.
    CBActive->setChecked(true);
    setEditing(true);
    ECertificateName->setFocus();
}

void CertificateTypesPanel::BtnModifyClick() {
    TableObject* t = DM->TCertificateList;
    if (!t->active() || t->isEmpty() || t->recNo() < 0) {
        services().dialogs->message(s("There are no items to modify"));
        return;
    }
    adding_ = false;
    // The ID lets Save find the same row again even if the cursor or filter has changed.
    editId_ = t->text(s("ID"));
    showType();
    setEditing(true);
    ECertificateName->setFocus();
}

void CertificateTypesPanel::BtnSaveClick() {
    Services& sv = services();
    // refuse returns nothing, so "return refuse(...)" shows the message, focuses the field and
    // ends Save.
    auto refuse = [&](const char* text, QWidget* focus) {
        sv.dialogs->message(s(text));
        focus->setFocus();
    };
    // The checks run in order and stop at the first failure, so only one message appears at a
    // time.
    if (ECertificateName->text().trimmed().isEmpty())
        return refuse("Please enter a Certificate Name", ECertificateName);
    if (EValue->text().trimmed().isEmpty())
        return refuse("Please enter the Certificate Value", EValue);
    // The parsed text, not the raw entry, is what gets stored.
    const std::optional<QString> value = certificates::parseValue(EValue->text());
    if (!value)
        return refuse("The Certificate Value must be an amount, such as 150.00", EValue);
    if (CBCertificateType->currentIndex() < 0)
        return refuse("Please enter the Certificate Type", CBCertificateType);
    if (EStandardExpiration->text().trimmed().isEmpty())
        return refuse("Please specify the amont of days this certificate is valid for after issued!",
                      EStandardExpiration);
    // The parsed whole number of days is what gets stored.
    const std::optional<int> days = certificates::parseStandardExpiration(EStandardExpiration->text());
    if (!days)
        return refuse("The Standard Expiration must be a whole number of days, 1 or more.",
                      EStandardExpiration);

    TableObject* t = DM->TCertificateList;
    t->open();
    // Add inserts a fresh row; Modify edits the row holding the recorded ID.
    if (adding_) {
        t->insert();
    } else {
        // The row is looked for first within the current filter, then with the filter turned off.
        if (!t->locate(s("ID"), editId_)) {
            // Gone from this view meanwhile: look for it among every type.
            t->setFiltered(false);
            if (!t->locate(s("ID"), editId_)) {
                sv.dialogs->message(s("This certificate type was deleted meanwhile."));
                viewChanged();
                setEditing(false);
                return;
            }
        }
        t->edit();
    }
    t->set(s("CertificateName"), ECertificateName->text().trimmed());
    t->set(s("Value"), *value);
    t->set(s("StandardExpiration"), *days);
    t->set(s("CertificateType"), CBCertificateType->currentText());
    // Status is stored as the text "True" or "False", the same values the view filters compare.
    t->set(s("Status"), CBActive->isChecked() ? s("True") : s("False"));
    t->set(s("BlackoutDates"), MBlackoutDates->toPlainText());
    t->set(s("Policy"), MPolicy->toPlainText());
    t->set(s("Description"), MDescription->toPlainText());
    t->set(s("EmailGreeting"), MEmailGreeting->toPlainText());
    t->set(s("EmailSubject"), EEmailSubject->text());
    t->post();
    // Editing must end first, since viewChanged does nothing while editing; it then reapplies the
    // filter, which also undoes the setFiltered(false) above, and moves to the first row.
    setEditing(false);
    viewChanged();
}

void CertificateTypesPanel::BtnCancelClick() {
    TableObject* t = DM->TCertificateList;
    // Cancels only a table left in insert or edit state; otherwise Cancel just leaves editing,
    // drops the typed text and shows the current row again.
    if (t->state() == TableObject::State::Insert || t->state() == TableObject::State::Edit)
        t->cancel();
    setEditing(false);
    showType();
}

void CertificateTypesPanel::BtnDeleteClick() {
    Services& sv = services();
    TableObject* t = DM->TCertificateList;
    // Same guard as Modify: a closed or empty table, or one with no current row, has nothing to
    // delete.
    if (!t->active() || t->isEmpty() || t->recNo() < 0) {
        sv.dialogs->message(s("There are no items to delete"));
        return;
    }
    // Declining the confirmation removes nothing.
    if (!sv.dialogs->confirm(s("Please confirm that you would like delete this Certificate!")))
        return;
    t->remove();
    // After the removal the grid and fields move to whichever row is current then.
    DBGTypes->followCursor();
    showType();
}

void CertificateTypesPanel::BtnExitClick() {
    // Exit closes the shared table, and start reopens it.
    DM->TCertificateList->close();
    window_.returnToList();
}

}  // namespace tavolin
