/*
 * Implements the destination picker. Three grids on the shared category, sub-category and
 * destination tables form a cascade: each change refilters the next level, down to a details label
 * for the current location. start binds the grids once and walks the cascade from the first
 * category. The owned editor adds or changes a location; after a save the locations are reread and
 * the saved row made current. Select emits the current destination row and closes the dialog, and
 * any hide closes all three tables.
 */
#include "guest/fTransportation_Destination.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"
#include "guest/fTransportation_Destination_New.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// False for a null, closed or empty table. The cascade then filters on empty names.
bool hasRow(TableObject* t) {
    return t && t->active() && !t->isEmpty();
}
}  // namespace

Tf_Transportation_Destination::Tf_Transportation_Destination() {
    setObjectName(s("f_Transportation_Destination"));
    setWindowTitle(s("Destination..."));
    DBGCategory = named(new DbGrid, "DBGCategory");
    DBGSubCategory = named(new DbGrid, "DBGSubCategory");
    DBGLocation = named(new DbGrid, "DBGLocation");
    LDetails = named(new QLabel, "LDetails");
    LDetails->setWordWrap(true);
    LDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LDetails->setMinimumHeight(90);
    LDetails->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    BtnNewLocation = named(new QPushButton(s("New Location")), "BtnNewLocation");
    BtnEditLocation = named(new QPushButton(s("Edit Location")), "BtnEditLocation");
    BtnDeleteLocation = named(new QPushButton(s("Delete Location")), "BtnDeleteLocation");
    BtnSelectLocation = named(new QPushButton(s("Select Location")), "BtnSelectLocation");
    BtnEditCategories = named(new QPushButton(s("Edit Categories")), "BtnEditCategories");
    BtnEditSubCategories = named(new QPushButton(s("Edit Sub-Categories")), "BtnEditSubCategories");
    // Categories are kept in the system configuration.
    BtnEditCategories->setEnabled(false);
    BtnEditSubCategories->setEnabled(false);
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(s("Category")), 0, 0);
    lists->addWidget(new QLabel(s("Sub-Category")), 0, 1);
    lists->addWidget(new QLabel(s("Location")), 0, 2);
    lists->addWidget(DBGCategory, 1, 0);
    lists->addWidget(DBGSubCategory, 1, 1);
    lists->addWidget(DBGLocation, 1, 2);
    // Extra width goes to the location column.
    lists->setColumnStretch(2, 1);
    auto* details = new QVBoxLayout;
    details->addWidget(new QLabel(s("Location Details: ")));
    details->addWidget(LDetails);
    auto* buttons = new QGridLayout;
    buttons->addWidget(BtnNewLocation, 0, 0);
    buttons->addWidget(BtnEditLocation, 0, 1);
    buttons->addWidget(BtnDeleteLocation, 0, 2);
    buttons->addWidget(BtnSelectLocation, 0, 3);
    buttons->addWidget(BtnEditCategories, 1, 0);
    buttons->addWidget(BtnEditSubCategories, 1, 1);
    buttons->addWidget(BtnExit, 1, 3);
    auto* root = new QVBoxLayout(this);
    root->addLayout(lists, 1);
    root->addLayout(details);
    root->addLayout(buttons);

    // Owned by this dialog and deleted in its destructor.
    editor_ = new Tf_Transportation_Destination_New();
    // After a save, the current sub-category's locations are reread and the cursor moved to the
    // saved ID, so the grid and the details label show it.
    connect(editor_, &Tf_Transportation_Destination_New::saved, this, [this](qint64 id) {
        runCommand([this, id] {
            SubCategoryChange();
            DM->TTransportation_Destination->locate(s("ID"), id);
            DBGLocation->followCursor();
            LocationChange();
        });
    });
    connect(BtnNewLocation, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Transportation_Destination::BtnNewLocationClick));
    connect(BtnEditLocation, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Transportation_Destination::BtnEditLocationClick));
    connect(BtnDeleteLocation, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Transportation_Destination::BtnDeleteLocationClick));
    connect(BtnSelectLocation, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Transportation_Destination::BtnSelectLocationClick));
    connect(DBGLocation, &DbGrid::rowActivated, this,
            guestCommand(this, &Tf_Transportation_Destination::BtnSelectLocationClick));
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
    resize(820, 520);
}

Tf_Transportation_Destination::~Tf_Transportation_Destination() {
    delete editor_;
}

// The tables are closed on every hide, so each step of the cascade opens its own table before
// filtering it.
void Tf_Transportation_Destination::start() {
    TableObject* c = DM->TTransportation_Destination_Category;
    c->open();
    c->setOrder({Order::asc(s("Category"))});
    // The grids are bound and their selection signals connected only once; later calls just
    // refresh the categories.
    if (!DBGCategory->tableModel()) {
        DBGCategory->setTable(c, {{s("Category"), s("Category"), 150}});
        DBGSubCategory->setTable(DM->TTransportation_Destination_SubCategory,
                                 {{s("SubCategory"), s("Sub-Category"), 150}});
        DBGLocation->setTable(DM->TTransportation_Destination, {{s("DestinationName"), s("Location"), 240}});
        // Category and sub-category changes refilter the tables, so they run as commands. A
        // location change only rewrites the label.
        connect(DBGCategory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { runCommand([this] { CategoryChange(); }); });
        connect(DBGSubCategory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { runCommand([this] { SubCategoryChange(); }); });
        connect(DBGLocation->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { LocationChange(); });
    } else {
        c->refresh();
    }
    c->first();
    DBGCategory->followCursor();
    CategoryChange();
    DBGCategory->setFocus();
}

void Tf_Transportation_Destination::CategoryChange() {
    TableObject* c = DM->TTransportation_Destination_Category;
    TableObject* sub = DM->TTransportation_Destination_SubCategory;
    sub->open();
    sub->setOrder({Order::asc(s("SubCategory"))});
    // With no category, the filter compares with an empty name, which matches only rows whose
    // Category is empty.
    sub->filterBy(Filter::eq(s("Category"), hasRow(c) ? c->text(s("Category")) : QString()));
    sub->first();
    DBGSubCategory->followCursor();
    SubCategoryChange();
}

void Tf_Transportation_Destination::SubCategoryChange() {
    TableObject* c = DM->TTransportation_Destination_Category;
    TableObject* sub = DM->TTransportation_Destination_SubCategory;
    TableObject* l = DM->TTransportation_Destination;
    l->open();
    l->setOrder({Order::asc(s("DestinationName"))});
    // Locations need both names to match, because the same sub-category name may occur under
    // several categories.
    l->filterBy(Filter::eq(s("Category"), hasRow(c) ? c->text(s("Category")) : QString()) &&
                Filter::eq(s("SubCategory"), hasRow(sub) ? sub->text(s("SubCategory")) : QString()));
    l->first();
    DBGLocation->followCursor();
    LocationChange();
}

bool Tf_Transportation_Destination::hasLocation() const {
    return DM && hasRow(DM->TTransportation_Destination);
}

void Tf_Transportation_Destination::LocationChange() {
    if (!hasLocation()) {
        LDetails->clear();
        return;
    }
    const TableObject* l = DM->TTransportation_Destination;
    // Reads the loaded record by number through textAt. Empty city, state or zip parts are dropped
    // before joining, so city "Springfield", an empty state and zip "12345" give "Springfield,
    // 12345".
    const int row = l->loadedRecNo();
    auto t = [l, row](const char* column) { return l->textAt(row, s(column)); };
    QStringList place;
    for (const char* c : {"AddressCity", "AddressState", "AddressZip"})
        if (!t(c).isEmpty())
            place << t(c);
    LDetails->setText(t("AddressStreet") + u'\n' + place.join(s(", ")) + u'\n' + s("Telephone: ") +
                      t("DestinationPhone") + s("   Fax: ") + t("DestinationFax") + u'\n' +
                      t("DestinationWebsite") + u'\n' + t("DestinationEmail"));
}

void Tf_Transportation_Destination::BtnNewLocationClick() {
    TableObject* c = DM->TTransportation_Destination_Category;
    TableObject* sub = DM->TTransportation_Destination_SubCategory;
    // A new location takes the current category and sub-category names, so both must have a row.
    if (!hasRow(c) || !hasRow(sub)) {
        services().dialogs->message(s("Please select a category and a sub-category first!"));
        return;
    }
    editor_->startNew(c->text(s("Category")), sub->text(s("SubCategory")));
    editor_->showOver(this);
}

void Tf_Transportation_Destination::BtnEditLocationClick() {
    if (!hasLocation()) {
        services().dialogs->message(s("Please select a location!"));
        return;
    }
    editor_->startEdit(*DM->TTransportation_Destination);
    editor_->showOver(this);
}

void Tf_Transportation_Destination::BtnDeleteLocationClick() {
    if (!hasLocation()) {
        services().dialogs->message(s("Please select a location!"));
        return;
    }
    if (services().dialogs->ask(s("Would you like to DELETE the selected location?")) != Dialogs::Answer::Yes)
        return;
    // After the removal the label shows whichever row is then current, or is cleared when none is
    // left.
    DM->TTransportation_Destination->remove();
    LocationChange();
}

void Tf_Transportation_Destination::BtnSelectLocationClick() {
    if (!hasLocation()) {
        services().dialogs->message(s("Please select a location!"));
        return;
    }
    // Emitted before close(), because closing hides the dialog and hideEvent closes the table that
    // receivers read from.
    Q_EMIT chosen(*DM->TTransportation_Destination);
    close();
}

// Runs on every hide, whether by Exit, Escape or Select, so the next start reopens and refilters
// all three tables.
void Tf_Transportation_Destination::hideEvent(QHideEvent* event) {
    if (DM)
        for (TableObject* t : {DM->TTransportation_Destination_Category, DM->TTransportation_Destination_SubCategory,
                               DM->TTransportation_Destination})
            t->close();
    GuestDialog::hideEvent(event);
}

}  // namespace tavolin
