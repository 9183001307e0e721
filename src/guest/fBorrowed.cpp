/*
 * A window for lending items from a stock list to hotel guests, taking them back, and listing
 * lendings as borrowed, returned, lost or charged. The radio buttons pick a view: open lendings
 * come from DM->TBorrowed, and every other status comes from DM->TBorrowed_Old, which is read in
 * pages. Lending validates the entry, lowers the stock and stores the lending in one transaction,
 * then shows a receipt. A return moves the chosen pieces to a row in DM->TBorrowed_Old, puts them
 * back in stock, and shrinks or deletes the open row. The constructor and views set filters, order
 * and paging on the DM tables, and closing the window undoes them.
 */
#include "guest/fBorrowed.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "guest/GuestDialog.h"
#include "guest/GuestLogs.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Every refusal and notice in this window is shown through the platform dialog service.
void message(const QString& text) {
    services().dialogs->message(text);
}

// Years of returned, lost and charged lendings: their lists read a page at a time as they are scrolled.
constexpr int LendingsPerPage = 200;

// Both grids, open and old, use these columns, so every view lays out the same way.
const QList<GridColumn> LendingColumns = {
    {QStringLiteral("DateBorrowed"), QStringLiteral("Date")},
    {QStringLiteral("TimeBorrowed"), QStringLiteral("Time")},
    {QStringLiteral("UserID"), QStringLiteral("ID")},
    {QStringLiteral("UserName"), QStringLiteral("User Name")},
    {QStringLiteral("GuestLastName"), QStringLiteral("Last Name")},
    {QStringLiteral("GuestRoom"), QStringLiteral("Room")},
    {QStringLiteral("ItemName"), QStringLiteral("Item")},
    {QStringLiteral("GuestCheckOutDate"), QStringLiteral("Check-Out")},
    {QStringLiteral("AmountBorrowed"), QStringLiteral("Qty"), -1, Qt::AlignRight | Qt::AlignVCenter},
    {QStringLiteral("ItemValue"), QStringLiteral("Unit Value"), -1, Qt::AlignRight | Qt::AlignVCenter},
    {QStringLiteral("TotalValue"), QStringLiteral("Total"), -1, Qt::AlignRight | Qt::AlignVCenter},
};

// Keeps DM->TBorrowed to the rows whose items are still out.
const Filter OpenLendings = Filter::eq(QStringLiteral("ItemStatus"), QStringLiteral("Borrowed"));
}  // namespace

// The window deletes itself when closed, so closeEvent is the last place to reset the shared DM
// tables.
Tf_Borrowed::Tf_Borrowed() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(s("f_Borrowed"));
    setWindowTitle(s("Borrowed Items"));
    setAttribute(Qt::WA_DeleteOnClose);

    RGView = named(new QGroupBox(s("View Items:   ")), "RGView");
    views = new QButtonGroup(this);
    auto* viewLayout = new QHBoxLayout(RGView);
    // The button ids are the indexes 0 to 3, and UpdateView indexes the same names by view(), so
    // the two arrays must stay in the same order.
    const char* viewNames[] = {"Borrowed", "Returned", "Lost", "Charged"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(s(viewNames[i]));
        b->setObjectName(s("RBView%1").arg(i));
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        views->addButton(b, i);
        viewLayout->addWidget(b);
    }
    viewLayout->addStretch();
    views->button(Borrowed)->setChecked(true);

    auto* listBox = new QGroupBox(s("Items Borrowed:   "));
    DBGBorrowed = named(new DbGrid, "DBGBorrowed");
    // All three tables list rows by ID, oldest first.
    for (TableObject* t : {DM->TBorrowed, DM->TBorrowed_Old, DM->TBorrowed_Avail_Items})
        t->setOrder({Order::asc(s("ID"))});
    // Only the old lendings are paged; closeEvent sets the page back to 0.
    DM->TBorrowed_Old->setPage(LendingsPerPage);
    DBGOld = named(new DbGrid, "DBGOld");
    // There is one grid per table, and UpdateView shows whichever one matches the chosen view.
    lists = new QStackedWidget;
    lists->addWidget(DBGBorrowed);
    lists->addWidget(DBGOld);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(lists);

    BtnLendItem = named(new QPushButton(s("Lend Item")), "BtnLendItem");
    BtnReturn = named(new QPushButton(s("Return")), "BtnReturn");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* commands = new QHBoxLayout;
    commands->addWidget(BtnLendItem);
    commands->addWidget(BtnReturn);
    commands->addStretch();
    commands->addWidget(BtnExit);
    for (QPushButton* b : {BtnLendItem, BtnReturn, BtnExit}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }

    GBItemSelection = named(new QGroupBox(s("Item Selection:  ")), "GBItemSelection");
    ELastName = named(new QLineEdit, "ELastName");
    ERoom = named(new QLineEdit, "ERoom");
    CalCheckOut = named(new QCalendarWidget, "CalCheckOut");
    CalCheckOut->setMaximumHeight(200);
    EQty = named(new QLineEdit, "EQty");
    EComments = named(new QLineEdit, "EComments");
    DBGItems = named(new DbGrid, "DBGItems");
    LDescription = named(new QLabel, "LDescription");
    LDescription->setWordWrap(true);
    BtnLend = named(new QPushButton(s("Lend Item")), "BtnLend");
    BtnCancelLend = named(new QPushButton(s("Cancel")), "BtnCancelLend");
    auto* guest = new QFormLayout;
    guest->addRow(s("Last Name:"), ELastName);
    guest->addRow(s("Room:"), ERoom);
    guest->addRow(s("Check-Out Date:"), CalCheckOut);
    guest->addRow(s("Qty:"), EQty);
    guest->addRow(s("Comments:"), EComments);
    auto* stock = new QVBoxLayout;
    stock->addWidget(new QLabel(s("Select item from list:  ")));
    stock->addWidget(DBGItems, 1);
    stock->addWidget(LDescription);
    auto* lendButtons = new QHBoxLayout;
    lendButtons->addStretch();
    lendButtons->addWidget(BtnLend);
    lendButtons->addWidget(BtnCancelLend);
    stock->addLayout(lendButtons);
    auto* selection = new QHBoxLayout(GBItemSelection);
    selection->addLayout(guest, 1);
    selection->addLayout(stock, 1);
    // The lending entry panel stays hidden until BtnLendItemClick opens it.
    GBItemSelection->hide();

    GBAmount = named(new QGroupBox(s("Select Amount: ")), "GBAmount");
    EAmount = named(new QLineEdit, "EAmount");
    BtnCancelAmount = named(new QPushButton(s("Cancel")), "BtnCancelAmount");
    BtnReturnAmount = named(new QPushButton(s("Return")), "BtnReturnAmount");
    auto* amount = new QHBoxLayout(GBAmount);
    amount->addWidget(EAmount);
    amount->addWidget(BtnCancelAmount);
    amount->addWidget(BtnReturnAmount);
    amount->addStretch();
    GBAmount->hide();

    // Panel 0 is a caption; panels 1 and 2 are read as the acting user's ID and name when lendings
    // and returns are stored.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(RGView);
    root->addWidget(listBox, 1);
    root->addWidget(GBAmount);
    root->addWidget(GBItemSelection);
    root->addLayout(commands);
    root->addWidget(SBStatus);

    // Changing the view runs through runCommand, and the buttons that touch data run through
    // guestCommand; Cancel and Exit only change the window, so they are connected directly.
    connect(views, &QButtonGroup::idClicked, this, [this] { runCommand([this] { UpdateView(); }); });
    connect(BtnLendItem, &QPushButton::clicked, this, guestCommand(this, &Tf_Borrowed::BtnLendItemClick));
    connect(BtnLend, &QPushButton::clicked, this, guestCommand(this, &Tf_Borrowed::BtnLendClick));
    connect(BtnCancelLend, &QPushButton::clicked, this, guestCommand(this, &Tf_Borrowed::BtnCancelLendClick));
    connect(BtnReturn, &QPushButton::clicked, this, guestCommand(this, &Tf_Borrowed::BtnReturnClick));
    connect(BtnReturnAmount, &QPushButton::clicked, this,
            guestCommand(this, &Tf_Borrowed::BtnReturnAmountClick));
    connect(BtnCancelAmount, &QPushButton::clicked, this, &Tf_Borrowed::BtnCancelAmountClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1100, 660);
}

// setChecked does not emit idClicked, so the view is refreshed here explicitly.
void Tf_Borrowed::setView(View v) {
    views->button(v)->setChecked(true);
    UpdateView();
}

void Tf_Borrowed::UpdateView() {
    if (view() == Borrowed) {
        DM->TBorrowed->open();
        DM->TBorrowed->filterBy(OpenLendings);
        // The grid is bound once. Each row is coloured from today's date and the row's check-out
        // date.
        if (!DBGBorrowed->tableModel()) {
            DBGBorrowed->setTable(DM->TBorrowed, LendingColumns);
            DBGBorrowed->setRowColours([](const GridRow& row) {
                return RowColours{QColor(), guest::lendingColour(services().clock->today(),
                                                                 row.text(s("GuestCheckOutDate")))};
            });
        }
        DM->TBorrowed->first();
        DBGBorrowed->followCursor();
        lists->setCurrentWidget(DBGBorrowed);
        return;
    }
    // Here view() is not Borrowed, so DM->TBorrowed_Old is filtered on the status word at that
    // index; for example, Lost filters on "Lost".
    const char* words[] = {"Borrowed", "Returned", "Lost", "Charged"};
    DM->TBorrowed_Old->open();
    DM->TBorrowed_Old->filterBy(Filter::eq(s("ItemStatus"), s(words[view()])));
    if (!DBGOld->tableModel())
        DBGOld->setTable(DM->TBorrowed_Old, LendingColumns);
    DM->TBorrowed_Old->first();
    DBGOld->followCursor();
    lists->setCurrentWidget(DBGOld);
}

// Shows the whole stock list, re-read from storage, and opens the entry panel with the check-out
// date set to today.
void Tf_Borrowed::BtnLendItemClick() {
    TableObject* items = DM->TBorrowed_Avail_Items;
    items->open();
    items->setFiltered(false);
    items->refresh();
    if (!DBGItems->tableModel()) {
        DBGItems->setTable(items, {{s("ID"), s("ID"), 40},
                                   {s("ItemName"), s("Item Name")},
                                   {s("AmountInStock"), s("Qty"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                   {s("ItemValue"), s("Value"), -1, Qt::AlignRight | Qt::AlignVCenter}});
        // The description follows the grid's current row. The table may have been closed by Cancel
        // or after a lending, so an inactive table or a missing DM clears the text instead.
        connect(DBGItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            TableObject* t = DM ? DM->TBorrowed_Avail_Items : nullptr;
            LDescription->setText(t && t->active() && t->loadedRecNo() >= 0
                                      ? t->textAt(t->loadedRecNo(), s("Description"))
                                      : QString());
        });
    }
    items->first();
    DBGItems->followCursor();
    LDescription->setText(items->isEmpty() ? QString() : items->text(s("Description")));
    CalCheckOut->setSelectedDate(services().clock->today());
    GBItemSelection->show();
    ELastName->setFocus();
}

// Closing the stock table makes BtnLendClick refuse until Lend Item is pressed again.
void Tf_Borrowed::BtnCancelLendClick() {
    GBItemSelection->hide();
    DM->TBorrowed_Avail_Items->close();
    for (QLineEdit* e : {ELastName, ERoom, EQty, EComments}) e->clear();
}

// The checks run in this order: an item is chosen, stock is above 0, the quantity is whole and
// positive and within stock, a last name and room are given, the quantity is not empty, and the
// item value parses. An empty EQty gives neither NotWhole nor NotPositive, and `qty` is false, so
// it skips the stock check and is only refused at "Please specify amount".
void Tf_Borrowed::BtnLendClick() {
    TableObject* items = DM->TBorrowed_Avail_Items;
    if (!items->active() || items->isEmpty()) {
        message(s("Please select an item from the list!"));
        return;
    }
    // The stock as stored now: another desk may have lent some meanwhile.
    items->refresh();
    const QString name = items->text(s("ItemName"));
    const qint64 inStock = items->integer(s("AmountInStock"));
    if (inStock <= 0) {
        message(s("There are 0 ") + name + s("s to lend!"));
        return;
    }
    const guest::Quantity qty = guest::parseQuantity(EQty->text());
    if (qty.error == guest::Quantity::Error::NotWhole) {
        message(guest::notWholeMessage(EQty->text()));
        EQty->setFocus();
        return;
    }
    if (qty.error == guest::Quantity::Error::NotPositive) {
        message(s("Please lend at least 1 piece!"));
        EQty->setFocus();
        return;
    }
    if (qty && qty.value > inStock) {
        message(s("There are not enough ") + name + s("s in stock to lend!"));
        return;
    }
    if (ELastName->text().trimmed().isEmpty()) {
        message(s("Please Provide Last name"));
        ELastName->setFocus();
        return;
    }
    if (ERoom->text().trimmed().isEmpty()) {
        message(s("Please Provide Room Number"));
        ERoom->setFocus();
        return;
    }
    if (!qty) {
        message(s("Please specify amount"));
        EQty->setFocus();
        return;
    }
    if (!Money::parse(items->text(s("ItemValue")).trimmed())) {
        message(s("The value of ") + name + s(" is not a valid amount!"));
        return;
    }
    // After the lending is stored and the receipt shown, the stock table is closed and the panel
    // cleared, so the next lending starts fresh.
    LendItem(qty.value);
    showReceipt();
    items->close();
    GBItemSelection->hide();
    for (QLineEdit* e : {ELastName, ERoom, EQty, EComments}) e->clear();
}

// Needs the current stock row to have a parseable ItemValue, which BtnLendClick has checked,
// because the parse is dereferenced. The new stock is the refreshed stored amount minus the
// quantity.
void Tf_Borrowed::LendItem(qint64 quantity) {
    TableObject* items = DM->TBorrowed_Avail_Items;
    TableObject* lending = DM->TBorrowed;
    const Money unit = *Money::parse(items->text(s("ItemValue")).trimmed());
    // The lending's total is the unit value times the quantity, turned to text by
    // guest::totalValueText.
    const QString total = guest::totalValueText(unit, quantity);
    const QDateTime now = services().clock->now();
    // The stock lowered and the lending stored together, or neither.
    Transaction writes(DM->HotelConnection);
    items->edit();
    items->set(s("AmountInStock"), items->integer(s("AmountInStock")) - quantity);
    items->post();
    lending->open();
    lending->insert();
    lending->set(s("ItemName"), items->text(s("ItemName")));
    lending->set(s("ItemID"), items->text(s("ID")));
    lending->set(s("ItemValue"), items->text(s("ItemValue")));
    lending->set(s("TotalValue"), total);
    // The lending is recorded under the user shown in status panels 1 and 2.
    lending->set(s("UserID"), SBStatus->panel(1));
    lending->set(s("UserName"), SBStatus->panel(2));
    lending->set(s("DateBorrowed"), dateText(now.date()));
    lending->set(s("TimeBorrowed"), timeText(now.time()));
    lending->set(s("GuestCheckOutDate"), dateText(CalCheckOut->selectedDate()));
    lending->set(s("ItemStatus"), s("Borrowed"));
    lending->set(s("ItemDescription"), items->text(s("Description")));
    lending->set(s("GuestLastName"), ELastName->text().trimmed());
    lending->set(s("GuestRoom"), ERoom->text().trimmed());
    lending->set(s("AmountBorrowed"), quantity);
    lending->set(s("ItemComments"), EComments->text());
    lending->post();
    writes.commit();
}

// Selecting the current row limits the lending table to the row just stored, so the report's
// dataset holds that row only.
void Tf_Borrowed::showReceipt() {
    TableObject* lending = DM->TBorrowed;
    // The receipt is of the new lending alone.
    lending->selectCurrentRow();
    {
        // The inner scope removes the dataset and destroys the engine before setView filters the
        // table back to all open lendings.
        std::unique_ptr<ReportEngine> report = services().reports();
        report->addDataset(s("frxDBDataset1"), lending);
        report->loadFromFile(s("ItemBorrowedReceipt.fr3"));
        report->showPreview();
        report->removeDataset(s("frxDBDataset1"));
    }
    setView(Borrowed);
}

// A lending of one piece is returned at once. For more pieces, the amount panel opens with the
// full count filled in and selected.
void Tf_Borrowed::BtnReturnClick() {
    // Only an open lending, as the list shows it, can be returned.
    if (view() != Borrowed) {
        message(s("Please choose the \"Borrowed\" view and select the item to return!"));
        return;
    }
    TableObject* lending = DM->TBorrowed;
    if (!lending->active() || lending->isEmpty()) {
        message(s("There are no borrowed items to return!"));
        return;
    }
    const qint64 out = lending->integer(s("AmountBorrowed"));
    if (out == 1) {
        ReturnPieces(1);
        return;
    }
    EAmount->setText(QString::number(out));
    GBAmount->show();
    EAmount->setFocus();
    EAmount->selectAll();
}

void Tf_Borrowed::BtnCancelAmountClick() {
    GBAmount->hide();
}

// The view or the row may have changed while the panel was open, so both are checked again here.
void Tf_Borrowed::BtnReturnAmountClick() {
    GBAmount->hide();
    TableObject* lending = DM->TBorrowed;
    if (view() != Borrowed || !lending->active() || lending->isEmpty()) {
        message(s("There are no borrowed items to return!"));
        return;
    }
    const guest::Quantity n = guest::parseQuantity(EAmount->text());
    // Refusals come in this order: empty or not whole, more than borrowed, then zero or less.
    if (n.error == guest::Quantity::Error::Empty || n.error == guest::Quantity::Error::NotWhole) {
        message(guest::notWholeMessage(EAmount->text()));
        return;
    }
    const qint64 out = lending->integer(s("AmountBorrowed"));
    if (n.value > out) {
        message(s("Amount Returned cannot be greater than amount borrowed!"));
        return;
    }
    if (n.value <= 0) {
        message(s("Amount Returned cannot be negative or zero!"));
        return;
    }
    ReturnPieces(n.value);
}

// Returns n pieces of the current open lending; any n of at least AmountBorrowed counts as a whole
// return.
void Tf_Borrowed::ReturnPieces(qint64 n) {
    TableObject* lending = DM->TBorrowed;
    TableObject* items = DM->TBorrowed_Avail_Items;
    TableObject* old = DM->TBorrowed_Old;
    const qint64 out = lending->integer(s("AmountBorrowed"));
    const bool whole = n >= out;
    // An unparseable stored unit value counts as a default Money, so a partial return's totals
    // then come from the stored total alone.
    const Money unit = Money::parse(lending->text(s("ItemValue")).trimmed()).value_or(Money());
    const QDateTime now = services().clock->now();
    bool stockFound = false;
    {
        Transaction writes(DM->HotelConnection);
        // The pieces go back to their own stock row; when that row is gone no other row is touched.
        if (const auto itemId = parseInteger(lending->text(s("ItemID")))) {
            items->open();
            items->filterBy(Filter::eq(s("ID"), *itemId));
            if (!items->isEmpty()) {
                stockFound = true;
                items->edit();
                items->set(s("AmountInStock"), items->integer(s("AmountInStock")) + n);
                items->post();
            }
            // The stock table is unfiltered and closed again, so the ID filter does not carry into
            // later use.
            items->setFiltered(false);
            items->close();
        }
        old->open();
        old->insert();
        // The copied columns are read as text from the open row before that row is changed or
        // deleted.
        for (const char* column :
             {"ItemName", "ItemID", "ItemValue", "UserID", "UserName", "DateBorrowed", "TimeBorrowed",
              "GuestCheckOutDate", "ItemDescription", "GuestLastName", "GuestRoom"})
            old->set(s(column), lending->text(s(column)));
        old->set(s("AmountBorrowed"), n);
        // A whole return keeps the stored total unchanged. A partial return prices only its
        // pieces: with a unit of 2.50 and n of 2, that is 5.00.
        old->set(s("TotalValue"), whole ? lending->text(s("TotalValue")) : guest::totalValueText(unit, n));
        old->set(s("ItemStatus"), s("Returned"));
        old->set(s("ReturnDate"), dateText(now.date()));
        old->set(s("ReturnTime"), timeText(now.time()));
        old->set(s("ReturnUserID"), SBStatus->panel(1));
        old->set(s("ReturnUserName"), SBStatus->panel(2));
        old->post();
        if (whole) {
            lending->remove();
        } else {
            // The open row keeps the rest. With 5 pieces stored at a total of 12.50 and 2
            // returned, 3 pieces are left at 12.50 - 5.00 = 7.50. If the stored total does not
            // parse, the rest is priced afresh as unit times 3.
            const Money returned = unit.times(Money::fromWhole(n));
            const auto stored = Money::parse(lending->text(s("TotalValue")).trimmed());
            const Money left = stored ? *stored - returned : unit.times(Money::fromWhole(out - n));
            lending->edit();
            lending->set(s("AmountBorrowed"), out - n);
            lending->set(s("TotalValue"), left.shortest());
            lending->post();
        }
        // The stock, the returned row and the change to the open row are committed together.
        writes.commit();
    }
    // The grid is refreshed before the notice, and a return whose stock row was not found is still
    // recorded.
    UpdateView();
    if (!stockFound)
        message(
            s("The item is no longer in the stock list: the return was recorded, but no stock was changed."));
}

// Leaves the three DM tables closed, unfiltered, unordered and unpaged, undoing what the
// constructor and the views set. The tables are reset only while DM exists.
void Tf_Borrowed::closeEvent(QCloseEvent* event) {
    if (DM) {
        for (TableObject* t : {DM->TBorrowed, DM->TBorrowed_Old, DM->TBorrowed_Avail_Items}) {
            t->close();
            t->setFiltered(false);
            t->setOrder({});
        }
        DM->TBorrowed_Old->setPage(0);
    }
    QWidget::closeEvent(event);
}

// Returns null when there is no DM or when the first view fails to load. In the failing case,
// close() also deletes the window.
Tf_Borrowed* openBorrowed(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_Borrowed();
    // The status panels are copied from the host's when the host has them.
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([window] {
            DM->TBorrowed_Old->open();
            window->setView(Tf_Borrowed::Borrowed);
        })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
