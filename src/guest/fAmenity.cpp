/*
 * Shows the amenity orders due for delivery on a chosen day, and the details of one of them.
 * Tf_Amenity lists rows of the data module's TAmenity table, filtered by DeliveryDate. Details
 * hands the current row to AmenityDetails, which fills one label per column and reads the order's
 * item lines on its own cursor. Cancel deletes the current order together with its lines. Add New
 * resets and shows one Tf_Amenity_New that lives as long as the window, and the list is read again
 * whenever that dialog closes. openAmenities builds the window, sets today's date and closes the
 * window again if the first read fails.
 */
#include "guest/fAmenity.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "guest/GuestForm.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "data/RowWriter.h"
#include "forms/StatusPanels.h"
#include "guest/Amenity.h"
#include "guest/GuestDialog.h"
#include "guest/GuestLogs.h"
#include "guest/fLostFound.h"
#include "guest/fAmenity_New.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using guestform::named;
using guestform::s;

// The money columns of an order; AmenityDetails::show puts "US$ " before each, so a stored Total
// of 151.25 reads "US$ 151.25".
const char* const amountColumns[] = {"Subtotal", "AdditionalGratuity", "DeliveryCharge", "Total", "Tax", "Gratuity"};
}  // namespace

// Every label is built through value(), so each one is registered in values_ under its column name
// before show() runs; show() looks labels up by those names and relies on all of them being there.
AmenityDetails::AmenityDetails(QWidget* parent) : QGroupBox(parent) {
    setObjectName(s("PDetails"));
    auto* top = new QFormLayout;
    top->addRow(s("Special Instructions:"), value("Remarks"));
    top->addRow(s("VIP Type:"), value("VipType"));
    top->addRow(s("VIP Requestior:"), value("VIPPer"));

    DBGItems = named(new DbGrid, "DBGItems");
    DBGItems->setMinimumHeight(120);

    auto* orderBox = new QGroupBox(s("Order Information: "));
    auto* order = new QGridLayout(orderBox);
    order->addWidget(new QLabel(s("Order Status:")), 0, 0);
    order->addWidget(value("OrderStatus"), 0, 1, 1, 3);
    order->addWidget(new QLabel(s("Date:")), 1, 1);
    order->addWidget(new QLabel(s("Time:")), 1, 2);
    order->addWidget(new QLabel(s("User:")), 1, 3);
    // Each pair is a caption and a column prefix: the prefix "OrderProcessed" gives labels for
    // OrderProcessedDate, OrderProcessedTime and OrderProcessedUser in grid row 3, under the Date,
    // Time and User headings of row 1.
    const char* stamps[][2] = {{"Ordered", "Order"}, {"Processed", "OrderProcessed"}, {"Completed", "OrderCompleted"}};
    for (int i = 0; i < 3; ++i) {
        const QString prefix = s(stamps[i][1]);
        order->addWidget(new QLabel(s(stamps[i][0])), i + 2, 0);
        order->addWidget(value((prefix + s("Date")).toUtf8().constData()), i + 2, 1);
        order->addWidget(value((prefix + s("Time")).toUtf8().constData()), i + 2, 2);
        order->addWidget(value((prefix + s("User")).toUtf8().constData()), i + 2, 3);
    }

    auto* requestorBox = new QGroupBox(s("Requestor Information: "));
    auto* requestor = new QFormLayout(requestorBox);
    requestor->addRow(s("Name:"), value("OrderedByName"));
    requestor->addRow(s("Telephone:"), value("OrderedByNumber"));
    requestor->addRow(s("Email:"), value("OrderedByEmail"));
    requestor->addRow(s("Payment Type:"), value("PaymentType"));
    requestor->addRow(s("Card Number:"), value("CardNumber"));
    requestor->addRow(s("Name (On Card)"), value("NameCard"));
    requestor->addRow(s("Exp. Date:"), value("CardExp"));
    requestor->addRow(s("CCV:"), value("CardCNP"));

    auto* guestBox = new QGroupBox(s("Guest Information: "));
    auto* guest = new QFormLayout(guestBox);
    guest->addRow(s("Reservation Number:"), value("ResNum"));
    guest->addRow(s("Guest Name:"), value("GuestName"));
    guest->addRow(s("Room Number:"), value("GuestRoom"));
    guest->addRow(s("Arrival Date:"), value("ArrivalDate"));
    guest->addRow(s("Departure Date:"), value("DepartureDate"));
    guest->addRow(s("Delivery Date/Time:"), value("Delivery"));

    auto* totalBox = new QGroupBox(s("Total: "));
    auto* total = new QFormLayout(totalBox);
    LTaxCaption = named(new QLabel(s("Tax: (%)")), "LTaxCaption");
    LGratuityCaption = named(new QLabel(s("Gratuity: (%)")), "LGratuityCaption");
    total->addRow(s("Subtotal:"), value("Subtotal"));
    total->addRow(LTaxCaption, value("Tax"));
    total->addRow(LGratuityCaption, value("Gratuity"));
    total->addRow(s("Additional Gratuity:"), value("AdditionalGratuity"));
    total->addRow(s("Delivery Charge:"), value("DeliveryCharge"));
    total->addRow(s("Total:"), value("Total"));

    BtnClose = named(new QPushButton(s("Close")), "BtnClose");
    auto* boxes = new QHBoxLayout;
    for (QGroupBox* b : {orderBox, requestorBox, guestBox, totalBox}) boxes->addWidget(b);
    auto* close = new QHBoxLayout;
    close->addStretch();
    close->addWidget(BtnClose);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(DBGItems, 1);
    root->addLayout(boxes);
    root->addLayout(close);
}

// Creates a selectable label named "L" plus the column, such as "LTotal" for Total, and records it
// in values_; a second call with the same column replaces the earlier entry in the hash.
QLabel* AmenityDetails::value(const char* column) {
    auto* l = new QLabel;
    l->setObjectName(s("L") + s(column));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    values_.insert(s(column), l);
    return l;
}

// Returns the text of the label registered for the column, or an empty string for a column that
// has no label.
QString AmenityDetails::shown(const QString& column) const {
    const QLabel* l = values_.value(column);
    return l ? l->text() : QString();
}

// Fills the labels from the current row of order in passes, each later pass overwriting what an
// earlier one wrote: raw column values first, then the user stamps, the masked card fields, the
// combined delivery time and the money prefix.
void AmenityDetails::show(const TableObject& order, bool mayViewCards) {
    // Only labels whose name is a column of the order's table get raw text here; combined labels
    // such as OrderUser and Delivery are left for the passes below.
    for (auto it = values_.begin(); it != values_.end(); ++it)
        if (order.table()->columnIndex(it.key()) >= 0)
            it.value()->setText(order.text(it.key()));
    for (const char* prefix : {"Order", "OrderProcessed", "OrderCompleted"}) {
        const QString id = order.text(s(prefix) + s("UserID"));
        const QString name = order.text(s(prefix) + s("UserName"));
        // Each stamp's user label joins ID and name with a space, so ID "A1" and name "Front" give
        // "A1 Front"; with no ID only the name is shown.
        values_.value(s(prefix) + s("User"))->setText(id.isEmpty() ? name : id + u' ' + name);
    }
    // Users without card rights see the number and the code through guest::masked instead of the
    // stored text.
    if (!mayViewCards)
        for (const char* column : {"CardNumber", "CardCNP"})
            values_.value(s(column))->setText(guest::masked(order.text(s(column))));
    // The delivery label joins the separate DeliveryDate and DeliveryTime columns with one space.
    values_.value(s("Delivery"))->setText(order.text(s("DeliveryDate")) + u' ' + order.text(s("DeliveryTime")));
    for (const char* column : amountColumns)
        values_.value(s(column))->setText(s("US$ ") + order.text(s(column)));

    // The tax and gratuity rates come from the first row of TAmenity_Tax_Grat by ID; with no row
    // the captions read "Tax: (%)" and "Gratuity: (%)". The table is closed again once read.
    TableObject* rates = DM->TAmenity_Tax_Grat;
    rates->open();
    rates->setOrder({Order::number(s("ID"))});
    rates->first();
    const bool any = !rates->isEmpty();
    LTaxCaption->setText(s("Tax: (") + (any ? rates->text(s("Tax")) : QString()) + s("%)"));
    LGratuityCaption->setText(s("Gratuity: (") + (any ? rates->text(s("Gratuity")) : QString()) + s("%)"));
    rates->close();

    // The lines cursor and its grid binding are made on the first show only; the cursor is a child
    // of the panel, so Qt deletes it with the panel.
    if (!lines_) {
        lines_ = new TableObject(s("QAmenityLines"), s("TAmenity_Items_Selected"), DM->HotelConnection, this);
        lines_->setOrder({Order::number(s("ID"))});
        DBGItems->setTable(lines_, {{s("ItemName"), s("Item")},
                                    {s("UnitPrice"), s("Price"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                    {s("NumItems"), s("#"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                    {s("SubTotal"), s("Sub Total"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                    {s("Tax"), s("Tax"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                    {s("Gratuity"), s("Gratuity"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                    {s("Total"), s("Total"), -1, Qt::AlignRight | Qt::AlignVCenter}});
    }
    lines_->open();
    // Item lines are tied to an order by ConfNum, which holds the order's ID as text; the order
    // dialog writes the same key and Cancel deletes by it.
    lines_->filterBy(Filter::eq(s("ConfNum"), order.text(s("ID"))));
    lines_->refresh();
    DBGItems->followCursor();
    // show(order, mayViewCards) hides the base class's show(), so the base version has to be named
    // explicitly to make the panel visible.
    QGroupBox::show();
}

// Sets up the window only; the list is not read until openAmenities or a date change calls
// DTPDateChange.
Tf_Amenity::Tf_Amenity() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_Amenity"));
    setWindowTitle(s("Amenity Requests"));
    // The window is deleted when closed, and its destructor deletes the order dialog, which has no
    // Qt parent.
    setAttribute(Qt::WA_DeleteOnClose);

    DTPDate = named(new QDateEdit, "DTPDate");
    DTPDate->setDisplayFormat(s("MM/dd/yyyy"));
    DTPDate->setCalendarPopup(true);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(s("View Amenities For:")));
    top->addWidget(DTPDate);
    top->addStretch();

    DBGAmenity = named(new DbGrid, "DBGAmenity");

    BtnAddNew = named(new QPushButton(s("Add New")), "BtnAddNew");
    BtnModify = named(new QPushButton(s("Modify")), "BtnModify");
    BtnCancel = named(new QPushButton(s("Cancel")), "BtnCancel");
    BtnProcess = named(new QPushButton(s("Process")), "BtnProcess");
    BtnCompete = named(new QPushButton(s("Compete")), "BtnCompete");
    BtnDetails = named(new QPushButton(s("Details")), "BtnDetails");
    BtnPrint = named(new QPushButton(s("Print")), "BtnPrint");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    // Orders are not changed, processed or completed from this window.
    for (QPushButton* b : {BtnModify, BtnProcess, BtnCompete}) b->setEnabled(false);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAddNew, BtnModify, BtnCancel, BtnProcess, BtnCompete, BtnDetails, BtnPrint}) {
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    commands->addStretch();
    commands->addWidget(BtnExit);

    // The details panel stays hidden until Details is used, and it then takes the space below the
    // list.
    PDetails = new AmenityDetails;
    PDetails->hide();

    PPrint = named(new QGroupBox(s("Print / Email Confirmation: ")), "PPrint");
    auto* print = new QGridLayout(PPrint);
    auto* current = new QRadioButton(s("Current Order:"));
    current->setChecked(true);
    print->addWidget(current, 0, 0);
    print->addWidget(new QRadioButton(s("NEW Order:")), 0, 1);
    int at = 1;
    for (const char* choice : {"Email Confirmation", "Print Kitchen Request Form", "Print Order Request From",
                               "Email Blank Amenity Form", "Print Blank Amenity Form"})
        print->addWidget(new QCheckBox(s(choice)), at++, 0, 1, 2);
    auto* submit = named(new QPushButton(s("Submit")), "BtnSubmit");
    BtnPrintExit = named(new QPushButton(s("Exit")), "BtnPrintExit");
    print->addWidget(submit, at, 0);
    print->addWidget(BtnPrintExit, at, 1);
    // Confirmations and forms are not produced from here: the choices are shown, not offered.
    for (QWidget* w : PPrint->findChildren<QWidget*>())
        if (w != BtnPrintExit)
            w->setEnabled(false);
    PPrint->hide();

    // Seven status panels: panel 0 holds the caption and the rest are copied from the host by
    // openAmenities. Panel 1 is what the card check reads as the user.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));

    auto* middle = new QHBoxLayout;
    middle->addWidget(DBGAmenity, 1);
    middle->addWidget(PPrint);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(middle, 1);
    root->addWidget(PDetails, 1);
    root->addLayout(commands);
    root->addWidget(SBStatus);

    // One order dialog serves every Add New; start() resets it each time.
    new_ = new Tf_Amenity_New();
    // When the dialog closes, after a confirmed order or an abandoned one, the day's list is read
    // again so that it matches the stored rows.
    connect(new_, &GuestDialog::closed, this, [this] { runCommand([this] { DTPDateChange(); }); });
    connect(DTPDate, &QDateEdit::dateChanged, this, [this] { runCommand([this] { DTPDateChange(); }); });
    connect(BtnAddNew, &QPushButton::clicked, this, guestCommand(this, &Tf_Amenity::BtnAddNewClick));
    connect(BtnCancel, &QPushButton::clicked, this, guestCommand(this, &Tf_Amenity::BtnCancelClick));
    connect(BtnDetails, &QPushButton::clicked, this, guestCommand(this, &Tf_Amenity::BtnDetailsClick));
    // Activating a row in the list does the same as Details.
    connect(DBGAmenity, &DbGrid::rowActivated, this, guestCommand(this, &Tf_Amenity::BtnDetailsClick));
    connect(PDetails->BtnClose, &QPushButton::clicked, this, &Tf_Amenity::BtnCloseClick);
    connect(BtnPrint, &QPushButton::clicked, PPrint, &QWidget::show);
    connect(BtnPrintExit, &QPushButton::clicked, PPrint, &QWidget::hide);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1180, 680);
}

Tf_Amenity::~Tf_Amenity() {
    delete new_;
}

// Reloads the data module's TAmenity cursor for the chosen day, ordered by ID and filtered on
// DeliveryDate in dateText form. The grid is bound to the cursor on the first call only; later
// calls just refresh it.
void Tf_Amenity::DTPDateChange() {
    TableObject* a = DM->TAmenity;
    a->open();
    a->setOrder({Order::number(s("ID"))});
    a->filterBy(Filter::eq(s("DeliveryDate"), dateText(DTPDate->date())));
    if (!DBGAmenity->tableModel())
        DBGAmenity->setTable(a, {{s("ID"), s("ID"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                 {s("OrderDate"), s("Req. Date")},
                                 {s("OrderUserID"), s("User")},
                                 {s("OrderUserName"), s("User ID")},
                                 {s("ResNum"), s("Res. #")},
                                 {s("DeliveryDate"), s("Delivery Date")},
                                 {s("DeliveryTime"), s("Time")},
                                 {s("GuestName"), s("GuestName")},
                                 {s("OrderStatus"), s("Status")},
                                 {s("Total"), s("Total"), -1, Qt::AlignRight | Qt::AlignVCenter}});
    a->refresh();
    DBGAmenity->followCursor();
}

// True only with an open, non-empty TAmenity whose current row has an OrderDate. Confirm in the
// order dialog is what writes OrderDate, so a row without it counts as no order.
bool Tf_Amenity::hasOrder() const {
    TableObject* a = DM ? DM->TAmenity : nullptr;
    return a && a->active() && !a->isEmpty() && !a->text(s("OrderDate")).isEmpty();
}

void Tf_Amenity::BtnAddNewClick() {
    PPrint->hide();
    // start() has to run before the dialog is shown: it resets the fields and stores the
    // provisional order that new lines attach to.
    new_->start(*SBStatus);
    new_->showOver(this, true);
}

void Tf_Amenity::BtnCancelClick() {
    // With no open cursor or no rows, Cancel does nothing and shows no message.
    TableObject* a = DM->TAmenity;
    if (!a->active() || a->isEmpty())
        return;
    // The order goes with its item lines, so no line is left to an order that is not there.
    const QString id = a->text(s("ID"));
    // The ID is read above, before remove() moves the cursor off the row. Both deletes run inside
    // one transaction, which is committed only after both have run.
    Transaction writes(DM->HotelConnection);
    deleteRows(*DM->HotelConnection, s("TAmenity_Items_Selected"), Filter::eq(s("ConfNum"), id));
    a->remove();
    writes.commit();
    DBGAmenity->followCursor();
}

void Tf_Amenity::BtnDetailsClick() {
    if (!hasOrder()) {
        services().dialogs->message(s("There are no amenities selected to display!"));
        return;
    }
    // The list is disabled while details are shown, so the current row cannot change under the
    // panel; BtnCloseClick enables it again.
    DBGAmenity->setEnabled(false);
    PDetails->show(*DM->TAmenity, userMayViewCards(SBStatus->panel(1)));
}

void Tf_Amenity::BtnCloseClick() {
    PDetails->hide();
    DBGAmenity->setEnabled(true);
}

// Closing the window also closes the order dialog, so any provisional order is discarded. The
// shared data-module tables are then closed and their filter and order cleared, so their next user
// does not inherit this window's settings.
void Tf_Amenity::closeEvent(QCloseEvent* event) {
    new_->close();
    if (DM)
        for (TableObject* t : {DM->TAmenity, DM->TAmenity_Tax_Grat}) {
            t->close();
            t->setFiltered(false);
            t->setOrder({});
        }
    QWidget::closeEvent(event);
}

// Returns null when there is no data module, or when the first read of the list fails; in that
// case the window is closed first, which deletes it.
Tf_Amenity* openAmenities(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_Amenity();
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    {
        // dateChanged is blocked while today's date is set, so the list is not read through the
        // signal; it is read once below, where the result of runCommand can be checked.
        const QSignalBlocker block(window->DTPDate);
        window->DTPDate->setDate(services().clock->today());
    }
    window->show();
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([window] { window->DTPDateChange(); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
