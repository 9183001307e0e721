/*
 * Lists lost-and-found items by status in a paged grid. Above it sits a strip of counts whose
 * icons blink while their count is not zero, and beside it a details panel and a context menu that
 * changes an item's status or review flag. RefreshViewPort filters the data module's TLostFound
 * table for the chosen view. Each status change posts the row, then afterChange recounts and
 * re-reads. Adding and editing happen in a dialog the window owns: the table is closed while the
 * dialog is open, and the window re-reads when it closes.
 */
#include "guest/fLostFound.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "guest/GuestDialog.h"
#include "guest/fLostFound_New.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Column name shared by the status filters and by mark.
const QString Status = QStringLiteral("Status");
// Rows per page for the item list, set in the constructor and cleared in closeEvent.
constexpr int ItemsPerPage = 200;

// Filter on Status equal to the given word. Filters combine with ||, so the Stored view matches
// STORED, PICK-UP or SHIP.
Filter statusIs(const char* word) {
    return Filter::eq(Status, s(word));
}

// Flat 30×30 tool button that shows a glyph in the given colour; it takes no focus, so clicking it
// leaves the keyboard focus where it was.
QToolButton* counterIcon(const char* name, const QString& glyph, const QColor& colour) {
    auto* b = named(new QToolButton, name);
    b->setText(glyph);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(30, 30);
    b->setStyleSheet(s("font-size: 18px; font-weight: 700; color: %1;").arg(colour.name()));
    // A blinking icon keeps its place in the strip while it is hidden.
    QSizePolicy p = b->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    b->setSizePolicy(p);
    return b;
}
}  // namespace

// Reads at most one row for the user's ID from TUser_Info, through a table object of its own. It
// allows only when the row exists and UserViewCC is exactly "True"; an unknown user is denied. It
// is asked afresh each time details, add or edit is opened.
bool userMayViewCards(const QString& userId) {
    TableObject users(s("UserViewCC"), s("TUser_Info"), DM->TavolinConnection);
    Select select;
    select.table = s("TUser_Info");
    select.where = Filter::eq(s("ID"), userId);
    select.limit = 1;
    select.columns = {s("UserViewCC")};
    users.setQuery(select);
    users.open();
    // The comparison is case-sensitive, so any other spelling, "true" included, denies.
    const bool may = !users.isEmpty() && users.text(s("UserViewCC")) == QLatin1String("True");
    users.close();
    return may;
}

// Every value label is made through label(), which registers it under its column name, so showRow
// fills them all without knowing the layout. The panel starts hidden; BtnDetailsClick shows it.
LostFoundDetails::LostFoundDetails(QWidget* parent) : QGroupBox(s("Lost & Found Details"), parent) {
    setObjectName(s("GBDetails"));
    auto* top = new QFormLayout;
    top->addRow(s("Item ID:"), label(s("ID")));
    top->addRow(s("Status:"), label(s("Status")));

    auto* stamps = new QGridLayout;
    stamps->addWidget(new QLabel(s("Date")), 0, 1);
    stamps->addWidget(new QLabel(s("Time")), 0, 2);
    stamps->addWidget(new QLabel(s("User")), 0, 3);
    const struct {
        const char* caption;
        const char* date;
        const char* time;
        const char* user;
    } rows[] = {{"Inserted:", "DateInserted", "TimeInserted", "UserNameInserted"},
                {"Found:", "DateFound", nullptr, "UserNameFound"},
                {"Shipped:", "DateShipped", "TimeShipped", "UserNameShipped"},
                {"Picked-Up:", "DatePickedUp", "TimePickedUp", "UserNamePickedUp"},
                {"Discarded:", "DateDiscard", "TimeDiscard", "UserNameDiscard"}};
    // Row 0 holds the Date, Time and User headings, so the stamp rows start at 1.
    int r = 1;
    for (const auto& row : rows) {
        stamps->addWidget(new QLabel(s(row.caption)), r, 0);
        stamps->addWidget(label(s(row.date)), r, 1);
        // Found has no time column, so its time cell stays empty.
        if (row.time)
            stamps->addWidget(label(s(row.time)), r, 2);
        stamps->addWidget(label(s(row.user)), r, 3);
        ++r;
    }

    auto* item = new QFormLayout;
    auto* what = new QHBoxLayout;
    what->addWidget(label(s("ItemCategory")));
    what->addWidget(label(s("Item")));
    what->addStretch();
    item->addRow(s("Item:"), what);
    QLabel* description = label(s("ItemComments"));
    description->setWordWrap(true);
    item->addRow(s("Description"), description);
    auto* found = new QHBoxLayout;
    found->addWidget(label(s("ItemFoundLocation")));
    found->addWidget(label(s("ItemFoundSubLocation")));
    found->addStretch();
    item->addRow(s("Location Found:"), found);
    item->addRow(s("Current Location:"), label(s("ItemLocation")));
    item->addRow(s("Discard By:"), label(s("DateToDiscard")));

    BtnRevealCC = named(new QPushButton(s("Show")), "BtnRevealCC");
    BtnRevealAcct = named(new QPushButton(s("Show")), "BtnRevealAcct");
    auto* guest = new QFormLayout;
    guest->addRow(s("Guest Name:"), label(s("GuestName")));
    guest->addRow(s("Address:"), label(s("GuestAddress1")));
    guest->addRow(QString(), label(s("GuestAddress2")));
    guest->addRow(s("City:"), label(s("GuestCity")));
    guest->addRow(s("State:"), label(s("GuestState")));
    guest->addRow(s("Zip Code:"), label(s("GuestZip")));
    guest->addRow(s("Country:"), label(s("GuestCountry")));
    guest->addRow(s("Phone:"), label(s("GuestPhone")));
    guest->addRow(s("Email:"), label(s("GuestEmail")));
    guest->addRow(s("E-mailed:"), label(s("EMailedGuest")));
    guest->addRow(s("Payment:"), label(s("GuestPayment")));
    auto* cc = new QHBoxLayout;
    cc->addWidget(label(s("GuestCC")));
    cc->addWidget(BtnRevealCC);
    cc->addStretch();
    guest->addRow(s("Credit Card:"), cc);
    guest->addRow(s("Exp. Date:"), label(s("GuestExp")));

    auto* shipping = new QFormLayout;
    shipping->addRow(new QLabel(s("Shipping Information:")));
    shipping->addRow(s("Company:"), label(s("CompanyShipped")));
    shipping->addRow(s("Payment:"), label(s("ShippingMOP")));
    auto* acct = new QHBoxLayout;
    acct->addWidget(label(s("ShippingAcctNum")));
    acct->addWidget(BtnRevealAcct);
    acct->addStretch();
    shipping->addRow(s("Account:"), acct);
    shipping->addRow(s("Exp. Date:"), label(s("ShippingExp")));
    auto* cost = new QHBoxLayout;
    cost->addWidget(new QLabel(s("US$")));
    cost->addWidget(label(s("Amount")));
    cost->addStretch();
    shipping->addRow(s("Cost: "), cost);
    shipping->addRow(s("Tracking Number:"), label(s("TrackingNum")));

    BtnClose = named(new QPushButton(s("Close")), "BtnClose");
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(stamps);
    left->addLayout(item);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(guest, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(shipping);
    right->addStretch();
    right->addWidget(BtnClose, 0, Qt::AlignRight);
    columns->addLayout(right, 1);
    setLayout(columns);

    // Each Show button toggles its own number between masked and plain.
    connect(BtnRevealCC, &QPushButton::clicked, this, [this] { reveal(s("GuestCC")); });
    connect(BtnRevealAcct, &QPushButton::clicked, this, [this] { reveal(s("ShippingAcctNum")); });
    hide();
}

// Names the label "L" plus its column, for example "LGuestCC". Each column is used once in the
// layout, and fields_ keeps one label per column.
QLabel* LostFoundDetails::label(const QString& column) {
    auto* l = new QLabel;
    l->setObjectName(s("L") + column);
    fields_.insert(column, l);
    return l;
}

// Fills each registered label from the row's column of the same name. The card and shipping
// account numbers are shown masked. Their plain text is kept in numbers_ only when mayReveal is
// true, otherwise an empty string, and the Show buttons appear only in that case.
void LostFoundDetails::showRow(const TableObject& row, bool mayReveal) {
    // Cleared first, so no number from the previously shown item is carried into this one.
    numbers_.clear();
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        const QString text = row.text(it.key());
        const bool number =
            it.key() == QLatin1String("GuestCC") || it.key() == QLatin1String("ShippingAcctNum");
        if (number)
            numbers_.insert(it.key(), mayReveal ? text : QString());
        it.value()->setText(number ? guest::masked(text) : text);
    }
    BtnRevealCC->setVisible(mayReveal);
    BtnRevealAcct->setVisible(mayReveal);
}

// If the label currently shows the masked form, the kept number replaces it; otherwise the masked
// form goes back.
void LostFoundDetails::reveal(const QString& column) {
    // Only a user who may see the numbers was handed them.
    const QString number = numbers_.value(column);
    QLabel* l = fields_.value(column);
    l->setText(l->text() == guest::masked(number) ? number : guest::masked(number));
}

Tf_LostFound::Tf_LostFound() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_LostFound"));
    setWindowTitle(s("Lost & Found"));
    setAttribute(Qt::WA_DeleteOnClose);

    RGView = named(new QGroupBox(s("Viewing Options: ")), "RGView");
    views = new QButtonGroup(this);
    auto* viewLayout = new QGridLayout(RGView);
    const char* viewNames[] = {"Flagged for Review",
                               "Stored",
                               "Scheduled for Pick-Up",
                               "Ready for Shipping",
                               "Ready to Discard",
                               "View All",
                               "Shipped",
                               "Picked-Up",
                               "Discarded"};
    // Buttons get ids 0 to 8 in this order, which setView and view() use as View values. They fill
    // a 5-column grid: "View All" (i = 5) lands at row 5/5 = 1, column 5%5 = 0.
    for (int i = 0; i < 9; ++i) {
        auto* b = new QRadioButton(s(viewNames[i]));
        b->setObjectName(s("RBView%1").arg(i));
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        views->addButton(b, i);
        viewLayout->addWidget(b, i / 5, i % 5);
    }
    // Checked here, before FormShow's setView reads it.
    views->button(Flagged)->setChecked(true);

    DBGLostFound = named(new DbGrid, "DBGLostFound");
    // In the order the items were entered, on every engine.
    DM->TLostFound->setOrder({Order::asc(s("ID"))});
    // Years of items: the list reads a page at a time as it is scrolled.
    DM->TLostFound->setPage(ItemsPerPage);
    // A child of this window, shown under the grid only while an item's details are open.
    GBDetails = new LostFoundDetails(this);

    // The notification strip.
    auto* strip = new QGroupBox(s("Notifications"));
    strip->setObjectName(s("GBNotifications"));
    auto* stripLayout = new QHBoxLayout(strip);
    // Puts one icon, count and caption into the strip; the count reads "0" until Notifications
    // fills it.
    auto counter = [&](QToolButton*& icon, QLabel*& count, const char* iconName, const char* countName,
                       const QString& glyph, const QColor& colour, const char* caption) {
        icon = counterIcon(iconName, glyph, colour);
        count = named(new QLabel(s("0")), countName);
        count->setStyleSheet(s("font-weight: 700;"));
        stripLayout->addWidget(icon);
        stripLayout->addWidget(count);
        stripLayout->addWidget(new QLabel(s(caption)));
        stripLayout->addSpacing(14);
        connect(icon, &QToolButton::clicked, this,
                [] { services().dialogs->message(s("This option is not yet available")); });
    };
    counter(SBFlagged, LFlagged, "SBFlagged", "LFlagged", s("\u2691"), QColor(200, 120, 0),
            "Flagged for review");
    counter(SBPickUp, LPickUp, "SBPickUp", "LPickUp", s("\u263A"), QColor(0, 128, 0),
            "Scheduled for pick-up");
    counter(SBDiscard, LDiscard, "SBDiscard", "LDiscard", s("\u2716"), QColor(200, 0, 0), "Ready to discard");
    counter(SBShip, LShip, "SBShip", "LShip", s("\u2709"), QColor(0, 0, 200), "Ready for shipping");
    // The Stored icon is left out of the blink lists in Notifications and Timer1Timer, so it stays
    // shown.
    counter(SBStored, LStored, "SBStored", "LStored", s("\u25A3"), QColor(90, 90, 90), "Stored");
    stripLayout->addStretch();

    BtnAddNew = named(new QPushButton(s("Add New")), "BtnAddNew");
    BtnEdit = named(new QPushButton(s("Edit")), "BtnEdit");
    BtnDetails = named(new QPushButton(s("Details")), "BtnDetails");
    BtnPrintLabel = named(new QPushButton(s("Print Label")), "BtnPrintLabel");
    BtnSearch = named(new QPushButton(s("Search")), "BtnSearch");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAddNew, BtnEdit, BtnDetails, BtnPrintLabel, BtnSearch}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        commands->addWidget(b);
    }
    commands->addStretch();
    BtnExit->setAutoDefault(false);
    BtnExit->setMinimumHeight(30);
    commands->addWidget(BtnExit);

    // Flag for Review and Mark as Reviewed are swapped by RefreshViewPort, so only one of them is
    // shown for a given view.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(s("PopupMenu1"));
    auto entry = [this](const char* name, const char* text) {
        QAction* a = PopupMenu1->addAction(s(text));
        a->setObjectName(s(name));
        return a;
    };
    FlagForReview1 = entry("FlagForReview1", "Flag for Review");
    MarkAsReviewed1 = entry("MarkAsReviewed1", "Mark as Reviewed");
    MarkShipped1 = entry("MarkShipped1", "Mark item as SHIPPED");
    MarkPickedUp1 = entry("MarkPickedUp1", "Mark item as PICKED-UP (By Guest)");
    MarkDiscarded1 = entry("MarkDiscarded1", "Mark item as DISCARDED");
    PutBackInStorage1 = entry("PutBackInStorage1", "Put item back in STORAGE");
    // The grid's export entries are appended after the status commands.
    DBGLostFound->addExportEntries(PopupMenu1);
    DBGLostFound->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGLostFound, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGLostFound->viewport()->mapToGlobal(at)); });

    // Seven panels: panel 0 holds the caption, openLostFound copies panels 1 to 6 from the main
    // window, and mark reads panels 1 and 2 as the user's ID and name.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* root = new QVBoxLayout(this);
    root->addWidget(strip);
    root->addWidget(RGView);
    root->addWidget(DBGLostFound, 1);
    root->addWidget(GBDetails, 1);
    root->addLayout(commands);
    root->addWidget(SBStatus);

    // Timer1Timer runs every 500 ms and flips the non-zero icons, so each one blinks once a
    // second.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(s("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Tf_LostFound::Timer1Timer);

    // Created once, without a parent, and deleted in the destructor. Its closed signal recounts
    // and re-reads, which brings back the table that BtnAddNewClick and BtnEditClick close.
    new_ = new Tf_LostFound_New();
    connect(new_, &GuestDialog::closed, this, [this] { runCommand([this] { afterChange(); }); });

    // Only a click on a view refreshes; setView calls RefreshViewPort itself because setChecked
    // emits no idClicked.
    connect(views, &QButtonGroup::idClicked, this, [this] { runCommand([this] { RefreshViewPort(); }); });
    connect(DBGLostFound, &DbGrid::rowActivated, this, guestCommand(this, &Tf_LostFound::BtnDetailsClick));
    connect(BtnAddNew, &QPushButton::clicked, this, guestCommand(this, &Tf_LostFound::BtnAddNewClick));
    connect(BtnEdit, &QPushButton::clicked, this, guestCommand(this, &Tf_LostFound::BtnEditClick));
    connect(BtnDetails, &QPushButton::clicked, this, guestCommand(this, &Tf_LostFound::BtnDetailsClick));
    connect(GBDetails->BtnClose, &QPushButton::clicked, this, &Tf_LostFound::BtnCloseDetailsClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(FlagForReview1, &QAction::triggered, this,
            guestCommand(this, &Tf_LostFound::FlagForReview1Click));
    connect(MarkAsReviewed1, &QAction::triggered, this,
            guestCommand(this, &Tf_LostFound::MarkAsReviewed1Click));
    connect(MarkShipped1, &QAction::triggered, this, guestCommand(this, &Tf_LostFound::MarkShipped1Click));
    connect(MarkPickedUp1, &QAction::triggered, this, guestCommand(this, &Tf_LostFound::MarkPickedUp1Click));
    connect(MarkDiscarded1, &QAction::triggered, this,
            guestCommand(this, &Tf_LostFound::MarkDiscarded1Click));
    connect(PutBackInStorage1, &QAction::triggered, this,
            guestCommand(this, &Tf_LostFound::PutBackInStorage1Click));
    resize(1180, 680);
}

// new_ has no parent, so it is deleted here; closeEvent only closes it.
Tf_LostFound::~Tf_LostFound() {
    delete new_;
}

// Run by openLostFound through runCommand: counts first, then the Flagged view.
void Tf_LostFound::FormShow() {
    Notifications();
    setView(Flagged);
}

// Opens the item table and counts items by status through the hotel connection. It then shows the
// numbers and starts the blinking; it is called again after every change.
void Tf_LostFound::Notifications() {
    DM->TLostFound->open();
    counts_ = guest::countLostFound(*DM->HotelConnection);
    LFlagged->setText(QString::number(counts_.flagged));
    LPickUp->setText(QString::number(counts_.pickUp));
    LDiscard->setText(QString::number(counts_.discard));
    LShip->setText(QString::number(counts_.ship));
    LStored->setText(QString::number(counts_.stored()));
    // Icons whose count is "0" are hidden at once, not at the next blink.
    for (auto [icon, count] :
         {std::pair{SBFlagged, LFlagged}, {SBPickUp, LPickUp}, {SBDiscard, LDiscard}, {SBShip, LShip}})
        if (count->text() == QLatin1String("0"))
            icon->hide();
    // start on a running timer restarts its interval.
    Timer1->start();
}

// Each tick flips an icon whose count is not "0" between shown and hidden, and keeps a zero-count
// icon hidden. For example, with LShip at "3", a visible ship icon hides, and on the next tick it
// shows again.
void Tf_LostFound::Timer1Timer() {
    for (auto [icon, count] :
         {std::pair{SBFlagged, LFlagged}, {SBPickUp, LPickUp}, {SBDiscard, LDiscard}, {SBShip, LShip}})
        icon->setVisible(count->text() != QLatin1String("0") && !icon->isVisible());
}

void Tf_LostFound::setView(View v) {
    views->button(v)->setChecked(true);
    RefreshViewPort();
}

// Applies the checked view's filter to TLostFound, binds the grid on first use, moves to the first
// row and swaps the review menu entries. Items waiting for pick-up or shipping appear both in
// Stored and in their own views.
void Tf_LostFound::RefreshViewPort() {
    TableObject* t = DM->TLostFound;
    t->open();
    switch (view()) {
        case Flagged:
            t->filterBy(Filter::eq(s("FOReview"), s("True")));
            break;
        case Stored:
            t->filterBy(statusIs("STORED") || statusIs("PICK-UP") || statusIs("SHIP"));
            break;
        case ScheduledPickUp:
            t->filterBy(statusIs("PICK-UP"));
            break;
        case ReadyShipping:
            t->filterBy(statusIs("SHIP"));
            break;
        case ReadyDiscard:
            t->filterBy(statusIs("DISCARD"));
            break;
        case ViewAll:
            // One read: dropping the filter reads the list anew, and so does a refresh when there was none.
            if (t->filtered())
                t->setFiltered(false);
            else
                t->refresh();
            break;
        case Shipped:
            t->filterBy(statusIs("SHIPPED"));
            break;
        case PickedUp:
            t->filterBy(statusIs("PICKED-UP"));
            break;
        case Discarded:
            t->filterBy(statusIs("DISCARDED"));
            break;
    }
    // The grid is bound once; later calls only change the filter behind it.
    if (!DBGLostFound->tableModel())
        DBGLostFound->setTable(t, {{s("ID"), s("Item ID")},
                                   {s("DateInserted"), s("Date Found")},
                                   {s("TimeInserted"), s("Time")},
                                   {s("ItemCategory"), s("Category")},
                                   {s("Item"), s("Item Name")},
                                   {s("ItemFoundSubLocation"), s("Location Found")},
                                   {s("DateToDiscard"), s("Discard Date")}});
    // Back to the first row after each filter, so details and status commands apply to a row of
    // this view.
    t->first();
    DBGLostFound->followCursor();
    // In the Flagged view only Mark as Reviewed shows; in every other view only Flag for Review
    // shows.
    const bool flaggedView = view() == Flagged;
    MarkAsReviewed1->setVisible(flaggedView);
    FlagForReview1->setVisible(!flaggedView);
}

// Commands need an open table with rows; while the add or edit dialog has the table closed, this
// is false.
bool Tf_LostFound::hasRow() const {
    TableObject* t = DM->TLostFound;
    return t->active() && !t->isEmpty();
}

// Counts and list are re-read together after every change.
void Tf_LostFound::afterChange() {
    Notifications();
    RefreshViewPort();
}

// Sets FOReview to "True", the value the Flagged view filters on.
void Tf_LostFound::FlagForReview1Click() {
    if (!hasRow()) {
        services().dialogs->message(s("Please select an item to flag!"));
        return;
    }
    DM->TLostFound->edit();
    DM->TLostFound->set(s("FOReview"), s("True"));
    DM->TLostFound->post();
    afterChange();
}

void Tf_LostFound::MarkAsReviewed1Click() {
    // Without a row this command returns silently, with no message.
    if (!hasRow())
        return;
    DM->TLostFound->edit();
    DM->TLostFound->set(s("FOReview"), s("False"));
    DM->TLostFound->post();
    afterChange();
}

// Sets Status and, when a stamp prefix is given, the four stamp columns named from it. For
// example, "Shipped" writes UserIDShipped, UserNameShipped, DateShipped and TimeShipped from
// status panels 1 and 2 and the clock. With no prefix only Status changes, and earlier stamps stay
// on the row.
void Tf_LostFound::mark(const char* noRow, const QString& status, const char* stampPrefix) {
    if (!hasRow()) {
        services().dialogs->message(s(noRow));
        return;
    }
    TableObject* t = DM->TLostFound;
    t->edit();
    t->set(Status, status);
    if (stampPrefix) {
        const QDateTime now = services().clock->now();
        const QString p = s(stampPrefix);
        t->set(s("UserID") + p, SBStatus->panel(1));
        t->set(s("UserName") + p, SBStatus->panel(2));
        t->set(s("Date") + p, dateText(now.date()));
        t->set(s("Time") + p, timeText(now.time()));
    }
    t->post();
    afterChange();
}

void Tf_LostFound::MarkShipped1Click() {
    mark("Please select an item to ship!", s("SHIPPED"), "Shipped");
}

void Tf_LostFound::MarkPickedUp1Click() {
    mark("Please select an item to be picked-up!", s("PICKED-UP"), "PickedUp");
}

void Tf_LostFound::MarkDiscarded1Click() {
    mark("Please select an item to discard!", s("DISCARDED"), "Discard");
}

void Tf_LostFound::PutBackInStorage1Click() {
    mark("Please select an item to put back in storage!", s("STORED"), nullptr);
}

// While details are shown, the grid, the views and these commands are disabled, so the current row
// cannot move under the panel.
void Tf_LostFound::setCommandsEnabled(bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(DBGLostFound), static_cast<QWidget*>(RGView),
          static_cast<QWidget*>(BtnAddNew), static_cast<QWidget*>(BtnEdit), static_cast<QWidget*>(BtnDetails),
          static_cast<QWidget*>(BtnPrintLabel), static_cast<QWidget*>(BtnExit)})
        w->setEnabled(on);
}

void Tf_LostFound::BtnDetailsClick() {
    if (!hasRow()) {
        services().dialogs->message(s("Please select an item to review!"));
        return;
    }
    // Permission is asked afresh for each details view, before showRow decides whether the numbers
    // are kept.
    GBDetails->showRow(*DM->TLostFound, userMayViewCards(SBStatus->panel(1)));
    GBDetails->show();
    setCommandsEnabled(false);
}

void Tf_LostFound::BtnCloseDetailsClick() {
    GBDetails->hide();
    setCommandsEnabled(true);
}

// The dialog gets the status panels for its user stamps and the card permission. The table is
// closed while the dialog is open; the dialog's closed signal reopens the list through
// afterChange.
void Tf_LostFound::BtnAddNewClick() {
    const bool may = userMayViewCards(SBStatus->panel(1));
    new_->startNew(*SBStatus, may);
    DM->TLostFound->close();
    new_->showOver(this, true);
    new_->CBCategory->setFocus();
}

void Tf_LostFound::BtnEditClick() {
    if (!hasRow()) {
        services().dialogs->message(s("Please select an item to edit!"));
        return;
    }
    const bool may = userMayViewCards(SBStatus->panel(1));
    // startEdit reads the current row, so it has to run before the table is closed.
    new_->startEdit(*SBStatus, *DM->TLostFound, may);
    DM->TLostFound->close();
    new_->showOver(this, true);
    new_->CBCategory->setFocus();
}

void Tf_LostFound::closeEvent(QCloseEvent* event) {
    // Stopped first, so no blink ticks after the window closes.
    Timer1->stop();
    new_->close();
    if (DM) {
        // The order and page set in the constructor are cleared here together with the filter and
        // sort.
        DM->TLostFound->close();
        DM->TLostFound->setFiltered(false);
        DM->TLostFound->setOrder({});
        DM->TLostFound->setPage(0);
        DM->TLostFound->setSort({});
    }
    QWidget::closeEvent(event);
}

// Returns null without a data module. It also returns null when the first read fails; in that case
// the already shown window is closed and so deleted.
Tf_LostFound* openLostFound(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_LostFound();
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([window] { window->FormShow(); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
