/*
 * Builds and runs the dialog in which a new amenity order is composed. start() fills the choice
 * lists from the catalogue tables and at once stores a provisional TAmenity row, whose ID becomes
 * the ConfNum of every item line. Lines are posted to TAmenity_Items_Selected as they are added,
 * removed or marked, and showTotals recomputes the figures from the stored lines after each
 * change. Confirm writes the form and the figures into the provisional row and emits confirmed
 * with its ID. Closing or destroying the dialog while orderId_ is still set deletes the
 * provisional row and its lines together.
 */
#include "guest/fAmenity_New.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "guest/GuestForm.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/StatusPanels.h"
#include "guest/Amenity.h"
#include "guest/fLostFound.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using guestform::flat;
using guestform::named;
using guestform::s;

// Builds a combo box whose first entry is blank, followed by zero-padded numbers; from 1 to 12
// gives a blank entry, then "01" to "12". The blank entry means no choice, which SBConfirmClick
// rejects.
QComboBox* twoDigits(const char* name, int from, int to) {
    auto* c = named(new QComboBox, name);
    c->addItem(QString());
    for (int i = from; i <= to; ++i) c->addItem(QString::number(i).rightJustified(2, u'0'));
    return c;
}

QDateEdit* dateField(const char* name) {
    auto* d = named(new QDateEdit, name);
    d->setDisplayFormat(s("MM/dd/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Shows a warning, then moves focus to the field at fault if one is given. Callers return its void
// result, so each check ends its handler there.
void message(const char* text, QWidget* focus = nullptr) {
    services().dialogs->message(s(text), Dialogs::Icon::Warning);
    if (focus)
        focus->setFocus();
}

const GridColumn amount(const char* field, const char* heading) {
    return {s(field), s(heading), -1, Qt::AlignRight | Qt::AlignVCenter};
}

// Reads the money columns of one stored line by row index, without moving the cursor; text that
// Money::parse rejects counts as Money().
amenity::Line storedLine(const TableObject& lines, int row) {
    auto money = [&](const char* column) {
        return Money::parse(lines.textAt(row, s(column))).value_or(Money());
    };
    return {money("SubTotal"), money("Tax"), money("Gratuity"), money("Total")};
}
}  // namespace

// Builds the three pages and wires the controls; nothing is read from the database until start().
Tf_Amenity_New::Tf_Amenity_New() {
    setObjectName(s("f_Amenity_New"));
    setWindowTitle(s("New Amenity"));

    CBComp = named(new QCheckBox(s("Complimentary Amenity Request")), "CBComp");
    EName = named(new QLineEdit, "EName");
    ETelephone = named(new QLineEdit, "ETelephone");
    EEmail = named(new QLineEdit, "EEmail");
    CBPayment = named(new QComboBox, "CBPayment");
    ECard = named(new QLineEdit, "ECard");
    // The card number shows while it is being edited and is masked otherwise; SBViewCC switches it
    // to plain text for users that start() lets see it.
    ECard->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    SBViewCC = flat("SBViewCC", "View");
    SBViewCC->setCheckable(true);
    ENameCard = named(new QLineEdit, "ENameCard");
    ECardExp = named(new QLineEdit, "ECardExp");
    auto* requestorBox = new QGroupBox(s("Requestor Information: "));
    auto* requestor = new QFormLayout(requestorBox);
    requestor->addRow(CBComp);
    requestor->addRow(s("Name:"), EName);
    requestor->addRow(s("Telephone:"), ETelephone);
    requestor->addRow(s("Email:"), EEmail);
    requestor->addRow(s("Payment:"), CBPayment);
    auto* card = new QHBoxLayout;
    card->addWidget(ECard, 1);
    card->addWidget(SBViewCC);
    requestor->addRow(s("Card Number:"), card);
    requestor->addRow(s("Name on the Card:"), ENameCard);
    requestor->addRow(s("Exp. Date:"), ECardExp);

    EResNum = named(new QLineEdit, "EResNum");
    EGuestName = named(new QLineEdit, "EGuestName");
    ERoom = named(new QLineEdit, "ERoom");
    DTPArrival = dateField("DTPArrival");
    DTPDeparture = dateField("DTPDeparture");
    CBVip = named(new QCheckBox(s("VIP")), "CBVip");
    CBVipType = named(new QComboBox, "CBVipType");
    EVIP = named(new QLineEdit, "EVIP");
    // Double clicks on the VIP requestor field are caught in eventFilter, which opens the employee
    // picker.
    EVIP->installEventFilter(this);
    DTPDelivery = dateField("DTPDelivery");
    CBHour = twoDigits("CBHour", 1, 12);
    CBMinute = twoDigits("CBMinute", 0, 59);
    CBAmPm = named(new QComboBox, "CBAmPm");
    CBAmPm->addItems({QString(), s("AM"), s("PM")});
    MRemarks = named(new QPlainTextEdit, "MRemarks");
    MRemarks->setTabChangesFocus(true);
    // The remarks box is four text lines tall plus a small fixed margin.
    MRemarks->setFixedHeight(MRemarks->fontMetrics().lineSpacing() * 4 + 12);
    auto* guestBox = new QGroupBox(s("Guest Information: "));
    auto* guest = new QFormLayout(guestBox);
    guest->addRow(s("Res. Number:"), EResNum);
    guest->addRow(s("Guest Name:"), EGuestName);
    guest->addRow(s("Room:"), ERoom);
    guest->addRow(s("Arrival:"), DTPArrival);
    guest->addRow(s("Departure:"), DTPDeparture);
    guest->addRow(CBVip);
    guest->addRow(s("VIP Type:"), CBVipType);
    guest->addRow(s("VIP Requestor:"), EVIP);
    auto* delivery = new QHBoxLayout;
    delivery->addWidget(DTPDelivery);
    delivery->addWidget(CBHour);
    delivery->addWidget(CBMinute);
    delivery->addWidget(CBAmPm);
    guest->addRow(s("Amenity to be delivered on:"), delivery);
    guest->addRow(new QLabel(s("Remarks / Comments: ")));
    guest->addRow(MRemarks);

    CBCategory = named(new QComboBox, "CBCategory");
    DBGItems = named(new DbGrid, "DBGItems");
    DBGItems->setMinimumHeight(110);
    LDescription = named(new QLabel, "LDescription");
    LDescription->setWordWrap(true);
    EAmt = named(new QLineEdit(s("1")), "EAmt");
    EAmt->setMaximumWidth(60);
    SBAdd = flat("SBAdd", "Add");
    BtnRemove = named(new QPushButton(s("Remove")), "BtnRemove");
    DBGSelected = named(new DbGrid, "DBGSelected");
    DBGSelected->setMinimumHeight(110);
    BtnManual = named(new QPushButton(s("Manual Entry")), "BtnManual");
    EAddGratuity = named(new QLineEdit, "EAddGratuity");
    EAddGratuity->setMaximumWidth(80);
    CBAddGratuityPercent = named(new QCheckBox(s("%")), "CBAddGratuityPercent");
    BtnAddGratuity = named(new QPushButton(s("Add")), "BtnAddGratuity");
    LTaxCaption = named(new QLabel(s("Tax:")), "LTaxCaption");
    LGratuityCaption = named(new QLabel(s("Gratuity:")), "LGratuityCaption");
    auto figure = [](const char* name) {
        auto* l = named(new QLabel(s("0.00")), name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    LSubtotal = figure("LSubtotal");
    LTax = figure("LTax");
    LGratuity = figure("LGratuity");
    LAddGratuity = figure("LAddGratuity");
    LDeliveryCharge = figure("LDeliveryCharge");
    LTotal = named(new QLabel(s("US$ 0.00")), "LTotal");
    LTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LPettyCash = named(new QLabel(s("0 Items market for Petty Cash processing!")), "LPettyCash");

    auto* detailsBox = new QGroupBox(s("Amenity Details: "));
    auto* details = new QVBoxLayout(detailsBox);
    auto* category = new QFormLayout;
    category->addRow(s("Item Category: "), CBCategory);
    details->addLayout(category);
    details->addWidget(new QLabel(s("Item:")));
    details->addWidget(DBGItems, 1);
    details->addWidget(new QLabel(s("Item Description: ")));
    details->addWidget(LDescription);
    auto* add = new QHBoxLayout;
    add->addWidget(new QLabel(s("Amt:")));
    add->addWidget(EAmt);
    add->addWidget(SBAdd);
    add->addWidget(BtnRemove);
    add->addStretch();
    add->addWidget(BtnManual);
    details->addLayout(add);
    details->addWidget(new QLabel(s("Selected Items: ")));
    details->addWidget(DBGSelected, 1);
    auto* gratuity = new QHBoxLayout;
    gratuity->addWidget(new QLabel(s("Additiona Gratuity: ")));
    gratuity->addWidget(new QLabel(s("US$")));
    gratuity->addWidget(EAddGratuity);
    gratuity->addWidget(CBAddGratuityPercent);
    gratuity->addWidget(BtnAddGratuity);
    gratuity->addStretch();
    details->addLayout(gratuity);
    auto* figures = new QGridLayout;
    const std::pair<QWidget*, QLabel*> rows[] = {{new QLabel(s("Subtotal:")), LSubtotal},
                                                 {LTaxCaption, LTax},
                                                 {LGratuityCaption, LGratuity},
                                                 {new QLabel(s("Additional Gratuity:")), LAddGratuity},
                                                 {new QLabel(s("Delivery Charge:")), LDeliveryCharge},
                                                 {new QLabel(s("Total:")), LTotal}};
    int row = 0;
    // Every figure except the total gets a "US$" label in the middle column; LTotal carries the
    // prefix in its own text, and Confirm strips it again.
    for (const auto& [caption, value] : rows) {
        figures->addWidget(caption, row, 0);
        if (value != LTotal)
            figures->addWidget(new QLabel(s("US$")), row, 1);
        figures->addWidget(value, row++, 2);
    }
    details->addLayout(figures);
    // Beside the requestor, so that the dialog fits a small screen.
    auto* processingBox = new QWidget;
    auto* processing = new QVBoxLayout(processingBox);
    processing->setContentsMargins(0, 0, 0, 0);
    processing->addWidget(LPettyCash);
    // Petty cash, the e-mails and the printed forms are not produced from this dialog: shown, not offered.
    auto* pettyCash = new QPushButton(s("Process Petty Cash -"));
    pettyCash->setEnabled(false);
    processing->addWidget(pettyCash);
    auto* choices = new QGridLayout;
    int at = 0;
    for (const char* choice : {"Email Confirmation to Requestor", "Email Request to F&&B Manager",
                               "Print Order Request Form", "Print Kitchen Request Form", "Email Other"}) {
        auto* c = new QCheckBox(s(choice));
        c->setEnabled(false);
        // Places the choices two to a row: the five boxes take cells (0,0), (0,1), (1,0), (1,1)
        // and (2,0), and the line edit after them lands in (2,1).
        choices->addWidget(c, at / 2, at % 2);
        ++at;
    }
    auto* other = new QLineEdit;
    other->setEnabled(false);
    choices->addWidget(other, at / 2, at % 2);
    processing->addLayout(choices);

    SBConfirm = flat("SBConfirm", "Confirm");
    SBExit = flat("SBExit", "Exit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBConfirm);
    buttons->addWidget(SBExit);

    auto* form = new QWidget;
    auto* left = new QVBoxLayout;
    left->addWidget(requestorBox);
    left->addWidget(processingBox);
    left->addStretch();
    auto* middle = new QVBoxLayout;
    middle->addWidget(guestBox);
    middle->addStretch();
    auto* columns = new QHBoxLayout(form);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    columns->addWidget(detailsBox, 1);

    PUsers = named(new QGroupBox(s("In-House Amenity Request - Select employee offering amenity from the list below: ")),
                   "PUsers");
    DBGUsers = named(new DbGrid, "DBGUsers");
    SBSelect = flat("SBSelect", "Select");
    SBExitUser = flat("SBExitUser", "Exit");
    auto* users = new QVBoxLayout(PUsers);
    users->addWidget(DBGUsers, 1);
    auto* userButtons = new QHBoxLayout;
    userButtons->addStretch();
    userButtons->addWidget(SBSelect);
    userButtons->addWidget(SBExitUser);
    users->addLayout(userButtons);

    PManual = named(new QGroupBox(s("Manual Item Entry: ")), "PManual");
    EManualName = named(new QLineEdit, "EManualName");
    EManualDescription = named(new QLineEdit, "EManualDescription");
    // Item lines keep no description.
    EManualDescription->setEnabled(false);
    EManualAmount = named(new QLineEdit, "EManualAmount");
    CBManualTax = named(new QCheckBox(s("Add Tax")), "CBManualTax");
    CBManualGratuity = named(new QCheckBox(s("Add Gratuity")), "CBManualGratuity");
    SBAddManual = flat("SBAddManual", "Add");
    SBExitManual = flat("SBExitManual", "Exit");
    auto* manual = new QFormLayout(PManual);
    manual->addRow(s("Item Name:"), EManualName);
    manual->addRow(s("Item Description: "), EManualDescription);
    manual->addRow(s("Amount:"), EManualAmount);
    manual->addRow(CBManualTax);
    manual->addRow(CBManualGratuity);
    auto* manualButtons = new QHBoxLayout;
    manualButtons->addStretch();
    manualButtons->addWidget(SBAddManual);
    manualButtons->addWidget(SBExitManual);
    manual->addRow(manualButtons);

    // Page 0 is the form, 1 the employee picker and 2 the manual entry; both pickers go back to
    // the form with setCurrentIndex(0).
    Pages = new QStackedWidget;
    Pages->addWidget(form);
    Pages->addWidget(PUsers);
    Pages->addWidget(PManual);

    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));
    SBStatus->setPanel(0, s("User ID:"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(Pages, 1);
    root->addLayout(buttons);
    root->addWidget(SBStatus);

    // Lower-cases the email as it is typed and puts the cursor back where it was. setText fires
    // textChanged again, and the early return on text that is already lower-case ends that second
    // call.
    connect(EEmail, &QLineEdit::textChanged, EEmail, [this](const QString& text) {
        if (text == text.toLower())
            return;
        const int at = EEmail->cursorPosition();
        EEmail->setText(text.toLower());
        EEmail->setCursorPosition(at);
    });
    connect(SBConfirm, &QToolButton::clicked, this, &Tf_Amenity_New::SBConfirmClick);
    connect(SBExit, &QToolButton::clicked, this, &Tf_Amenity_New::SBExitClick);
    connect(SBViewCC, &QToolButton::clicked, this, &Tf_Amenity_New::SBViewCCClick);
    connect(CBComp, &QCheckBox::clicked, this, &Tf_Amenity_New::CBCompClick);
    connect(CBVip, &QCheckBox::clicked, this, &Tf_Amenity_New::CBVipClick);
    // Changing the category reloads its items; readCatalogue blocks this signal while it rebuilds
    // the list.
    connect(CBCategory, &QComboBox::currentIndexChanged, this,
            guestCommand(this, &Tf_Amenity_New::CBCategoryChange));
    connect(SBAdd, &QToolButton::clicked, this, guestCommand(this, &Tf_Amenity_New::SBAddClick));
    // Activating an item adds it, just as the Add button does, and activating a selected line
    // toggles its petty-cash mark.
    connect(DBGItems, &DbGrid::rowActivated, this, guestCommand(this, &Tf_Amenity_New::SBAddClick));
    connect(BtnRemove, &QPushButton::clicked, this, guestCommand(this, &Tf_Amenity_New::BtnRemoveClick));
    connect(DBGSelected, &DbGrid::rowActivated, this, guestCommand(this, &Tf_Amenity_New::DBGSelectedDblClick));
    connect(BtnAddGratuity, &QPushButton::clicked, this, &Tf_Amenity_New::BtnAddGratuityClick);
    connect(SBSelect, &QToolButton::clicked, this, &Tf_Amenity_New::SBSelectClick);
    connect(DBGUsers, &DbGrid::rowActivated, this, &Tf_Amenity_New::SBSelectClick);
    connect(SBExitUser, &QToolButton::clicked, this, [this] { Pages->setCurrentIndex(0); });
    connect(BtnManual, &QPushButton::clicked, this, &Tf_Amenity_New::BtnManualClick);
    connect(SBAddManual, &QToolButton::clicked, this, guestCommand(this, &Tf_Amenity_New::SBAddManualClick));
    connect(SBExitManual, &QToolButton::clicked, this, [this] { Pages->setCurrentIndex(0); });
    resize(1180, 660);
}

// A dialog destroyed with a provisional order still pending deletes that order and its lines.
// discard() zeroes orderId_, so an order already discarded on close is not deleted twice.
Tf_Amenity_New::~Tf_Amenity_New() {
    if (orderId_ > 0 && DM)
        runCommand([this] { discard(); });
}

// Refills the rates and the choice lists from the data-module tables on each start, so catalogue
// edits show up in the next order.
void Tf_Amenity_New::readCatalogue() {
    TableObject* rates = DM->TAmenity_Tax_Grat;
    rates->open();
    rates->setOrder({Order::number(s("ID"))});
    rates->first();
    // Rates come from the first row by ID. With no row, both are empty strings, which are passed
    // to amenity::percentage as they are, and the captions read "Tax - ( %)".
    const QString tax = rates->isEmpty() ? QString() : rates->text(s("Tax"));
    const QString gratuity = rates->isEmpty() ? QString() : rates->text(s("Gratuity"));
    rates->close();
    taxPercent_ = amenity::percentage(tax);
    gratuityPercent_ = amenity::percentage(gratuity);
    LTaxCaption->setText(s("Tax - (") + tax + s(" %)"));
    LGratuityCaption->setText(s("Gratuity - (") + gratuity + s(" %)"));

    CBPayment->clear();
    // Each list starts with a blank entry that means no choice; findText keeps a payment type that
    // appears in several rows from being listed twice.
    CBPayment->addItem(QString());
    TableObject* p = DM->TTransportation_Payment;
    p->open();
    p->filterBy(Filter::eq(s("Module"), s("All")));
    p->setOrder({Order::number(s("ID"))});
    for (p->first(); !p->eof(); p->next())
        if (CBPayment->findText(p->text(s("MOP"))) < 0)
            CBPayment->addItem(p->text(s("MOP")));

    CBVipType->clear();
    CBVipType->addItem(QString());
    TableObject* v = DM->TVIP;
    v->open();
    v->setOrder({Order::number(s("ID"))});
    // Empty VIP types are skipped, and so are repeats.
    for (v->first(); !v->eof(); v->next())
        if (!v->text(s("VIPType")).isEmpty() && CBVipType->findText(v->text(s("VIPType"))) < 0)
            CBVipType->addItem(v->text(s("VIPType")));

    // Signals are blocked while the categories are rebuilt, so clearing and refilling the list
    // does not run CBCategoryChange once per change; start() calls it once after this returns.
    const QSignalBlocker block(CBCategory);
    CBCategory->clear();
    TableObject* c = DM->TAmenity_Items_Category;
    c->open();
    // Only categories whose VisibleToUser holds the text "True" are offered.
    c->filterBy(Filter::eq(s("VisibleToUser"), s("True")));
    c->setOrder({Order::number(s("ID"))});
    for (c->first(); !c->eof(); c->next())
        if (CBCategory->findText(c->text(s("Category"))) < 0)
            CBCategory->addItem(c->text(s("Category")));
}

// Resets the dialog for a new order. It has to be called before each showing, because it also
// creates the provisional order that the lines are stored against.
void Tf_Amenity_New::start(const StatusPanels& windowStatus) {
    SBStatus->copyFrom(windowStatus, 1, 6);
    // The view button is offered only to users whose ID, in panel 1, passes the card check; it
    // starts unchecked, with the number masked.
    const bool mayView = userMayViewCards(SBStatus->panel(1));
    SBViewCC->setVisible(mayView);
    SBViewCC->setChecked(false);
    ECard->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    for (QLineEdit* e : Pages->widget(0)->findChildren<QLineEdit*>()) e->clear();
    for (QLineEdit* e : PManual->findChildren<QLineEdit*>()) e->clear();
    EAmt->setText(s("1"));
    MRemarks->clear();
    // Every check box of the dialog is unchecked, the disabled choices included, and the two
    // handlers that follow enable or disable the payment and VIP fields to match.
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->setChecked(false);
    CBCompClick();
    CBVipClick();
    const QDate today = services().clock->today();
    for (QDateEdit* d : {DTPArrival, DTPDeparture, DTPDelivery}) {
        // All three dates start at today and cannot be set any earlier.
        d->setMinimumDate(today);
        d->setDate(today);
    }
    addGratuity_ = Money();
    addGratuityPercent_ = false;
    Pages->setCurrentIndex(0);
    // The catalogue is read before the combos are set to their blank first entry, because reading
    // it rebuilds their lists.
    readCatalogue();
    for (QComboBox* c : {CBPayment, CBVipType, CBHour, CBMinute, CBAmPm}) c->setCurrentIndex(0);

    // The provisional order, stored at once so that its lines have its number.
    if (!order_)
        order_ = new TableObject(s("QAmenityOrder"), s("TAmenity"), DM->HotelConnection, this);
    order_->open();
    // The order cursor is narrowed to ID -1 before the insert. Once the row is posted, its new ID
    // is read and the filter is moved to it, so the cursor holds just this order.
    order_->filterBy(Filter::eq(s("ID"), -1));
    order_->insert();
    // Only OrderedByName is set here; every other column stays as the insert leaves it until
    // Confirm.
    order_->set(s("OrderedByName"), QString());
    order_->post();
    orderId_ = order_->integer(s("ID"));
    order_->filterBy(Filter::eq(s("ID"), orderId_));

    // The lines cursor and its grid binding are made once and kept for later orders; each start
    // only moves the ConfNum filter to the new order's ID.
    if (!lines_) {
        lines_ = new TableObject(s("QAmenityOrderLines"), s("TAmenity_Items_Selected"), DM->HotelConnection, this);
        lines_->setOrder({Order::number(s("ID"))});
        DBGSelected->setTable(lines_, {{s("PaidOutItem"), s("P. Cash")},
                                       {s("Category"), s("Category")},
                                       {s("ItemName"), s("ItemName")},
                                       amount("UnitPrice", "Price"),
                                       amount("NumItems", "#"),
                                       amount("SubTotal", "SubTotal"),
                                       amount("Tax", "Tax"),
                                       amount("Gratuity", "Gratuity"),
                                       amount("Total", "Total")});
    }
    lines_->open();
    lines_->filterBy(Filter::eq(s("ConfNum"), QString::number(orderId_)));
    DBGSelected->followCursor();
    CBCategoryChange();
    showTotals();
    EName->setFocus();
}

void Tf_Amenity_New::CBCategoryChange() {
    // The item cursor and its grid are made on first use; the description follows the grid's
    // current row through a connection that is made once, together with them.
    if (!items_) {
        items_ = new TableObject(s("QAmenityItems"), s("TAmenity_Items"), DM->HotelConnection, this);
        items_->setOrder({Order::number(s("ID"))});
        DBGItems->setTable(items_, {{s("ItemName"), s("Item")}, amount("UnitPrice", "Price")});
        connect(DBGItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            LDescription->setText(items_->isEmpty() ? QString() : items_->text(s("Description")));
        });
    }
    items_->open();
    // Items are filtered by the category's text. The first item becomes current and its
    // description is shown, or no description if the category has no items.
    items_->filterBy(Filter::eq(s("Category"), CBCategory->currentText()));
    items_->first();
    DBGItems->followCursor();
    LDescription->setText(items_->isEmpty() ? QString() : items_->text(s("Description")));
}

// Computes one line with amenity::line and posts it at once, with its amounts stored as
// two-decimal text and the line tied to the order by ConfNum. When the computation overflows,
// nothing is stored and MoneyOverflow is thrown.
void Tf_Amenity_New::addLine(const QString& category, const QString& item, Money unitPrice, qint64 count,
                             Money taxPercent, Money gratuityPercent) {
    const auto l = amenity::line(unitPrice, count, taxPercent, gratuityPercent);
    if (!l)
        throw MoneyOverflow();
    lines_->insert();
    lines_->set(s("ConfNum"), QString::number(orderId_));
    // New lines start unmarked for petty cash.
    lines_->set(s("PaidOutItem"), s("False"));
    lines_->set(s("Category"), category);
    lines_->set(s("ItemName"), item);
    lines_->set(s("UnitPrice"), unitPrice.twoDecimals());
    lines_->set(s("NumItems"), QString::number(count));
    lines_->set(s("SubTotal"), l->subtotal.twoDecimals());
    lines_->set(s("Tax"), l->tax.twoDecimals());
    lines_->set(s("Gratuity"), l->gratuity.twoDecimals());
    lines_->set(s("Total"), l->total.twoDecimals());
    lines_->post();
    DBGSelected->followCursor();
    showTotals();
}

// Adds the current item in the chosen quantity at the catalogue's tax and gratuity rates; the
// quantity box goes back to 1 afterwards.
void Tf_Amenity_New::SBAddClick() {
    if (!items_ || items_->isEmpty())
        return message("Please select an item to add!");
    const auto count = amenity::itemCount(EAmt->text());
    if (!count)
        return message("Please enter the number of items as a whole number from 1 to 999!", EAmt);
    const auto price = Money::parse(items_->text(s("UnitPrice")).trimmed());
    // A price that does not parse, or that is below Money(), stops the add.
    if (!price || *price < Money())
        return message("The price of this item is not a valid amount!");
    addLine(items_->text(s("Category")), items_->text(s("ItemName")), *price, *count, taxPercent_, gratuityPercent_);
    EAmt->setText(s("1"));
}

// The current line is deleted from the table right away, because lines are stored as soon as they
// are added.
void Tf_Amenity_New::BtnRemoveClick() {
    if (!lines_ || lines_->isEmpty())
        return message("Please select an item to remove!");
    lines_->remove();
    DBGSelected->followCursor();
    showTotals();
}

// A double click marks a line for petty cash, or takes the mark away.
void Tf_Amenity_New::DBGSelectedDblClick() {
    if (!lines_ || lines_->isEmpty())
        return;
    // Only the exact text "True" counts as marked, so any other stored value toggles to "True".
    const bool paidOut = lines_->text(s("PaidOutItem")) == u"True";
    lines_->edit();
    lines_->set(s("PaidOutItem"), paidOut ? s("False") : s("True"));
    lines_->post();
    showTotals();
}

// Stores the additional gratuity for showTotals. Blank text means Money(); otherwise
// amenity::typedAmount decides the value. The % box is read at this moment, so ticking it later
// has no effect until Add is pressed again.
void Tf_Amenity_New::BtnAddGratuityClick() {
    const QString text = EAddGratuity->text().trimmed();
    const auto value = text.isEmpty() ? std::optional<Money>(Money()) : amenity::typedAmount(text);
    if (!value)
        return message("Please enter the additional gratuity in US$ or as a percentage, with at most two decimals!",
                       EAddGratuity);
    addGratuity_ = *value;
    addGratuityPercent_ = CBAddGratuityPercent->isChecked();
    // showTotals can throw MoneyOverflow when it applies the percentage, so it runs through
    // runCommand.
    runCommand([this] { showTotals(); });
}

// Recomputes every figure from the lines as stored, and counts the lines marked for petty cash.
// Confirm copies these labels into the order, so they become the stored figures.
void Tf_Amenity_New::showTotals() {
    QList<amenity::Line> lines;
    int paidOut = 0;
    const int n = lines_ ? lines_->recordCount() : 0;
    // Rows are read by index, so the grid's current line does not move.
    for (int r = 0; r < n; ++r) {
        lines << storedLine(*lines_, r);
        if (lines_->textAt(r, s("PaidOutItem")) == u"True")
            ++paidOut;
    }
    Money subtotal;
    for (const auto& l : lines) subtotal += l.subtotal;
    Money additional = addGratuity_;
    // A percentage is taken of the summed line subtotals: with lines of 40.00 and 60.00, percentOf
    // gets 100.00 and the typed value. An overflow throws MoneyOverflow.
    if (addGratuityPercent_) {
        const auto part = amenity::percentOf(subtotal, addGratuity_);
        if (!part)
            throw MoneyOverflow();
        additional = *part;
    }
    // The delivery charge is always passed as Money().
    const amenity::Totals t = amenity::totals(lines, additional, Money());
    LSubtotal->setText(t.subtotal.twoDecimals());
    LTax->setText(t.tax.twoDecimals());
    LGratuity->setText(t.gratuity.twoDecimals());
    LAddGratuity->setText(t.additionalGratuity.twoDecimals());
    LDeliveryCharge->setText(t.deliveryCharge.twoDecimals());
    LTotal->setText(s("US$ ") + t.total.twoDecimals());
    LPettyCash->setText(QString::number(paidOut) + s(" Items market for Petty Cash processing!"));
}

void Tf_Amenity_New::SBViewCCClick() {
    ECard->setEchoMode(SBViewCC->isChecked() ? QLineEdit::Normal : QLineEdit::PasswordEchoOnEdit);
}

// Complimentary orders take no payment: the payment and card fields are disabled and cleared, and
// Confirm writes "Complimentary" as the PaymentType.
void Tf_Amenity_New::CBCompClick() {
    const bool comp = CBComp->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CBPayment, ECard, ENameCard, ECardExp}) w->setEnabled(!comp);
    if (comp) {
        CBPayment->setCurrentIndex(0);
        for (QLineEdit* e : {ECard, ENameCard, ECardExp}) e->clear();
    }
}

// Without VIP, the type and requestor are disabled and cleared, so Confirm stores them blank.
void Tf_Amenity_New::CBVipClick() {
    const bool vip = CBVip->isChecked();
    CBVipType->setEnabled(vip);
    EVIP->setEnabled(vip);
    if (!vip) {
        CBVipType->setCurrentIndex(0);
        EVIP->clear();
    }
}

// Consumes double clicks on the VIP field while it is enabled and opens the employee picker; every
// other event goes to the base class.
bool Tf_Amenity_New::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EVIP && event->type() == QEvent::MouseButtonDblClick && EVIP->isEnabled()) {
        runCommand([this] { EVIPDblClick(); });
        return true;
    }
    return GuestDialog::eventFilter(watched, event);
}

void Tf_Amenity_New::EVIPDblClick() {
    // The employee list is read on a different connection from the hotel tables. The query is set
    // afresh on each opening, but the grid is bound on the first opening only.
    if (!users_)
        users_ = new TableObject(s("QAmenityUsers"), s("TUser_Info"), DM->TavolinConnection, this);
    Select select;
    select.table = s("TUser_Info");
    // Only users whose UserStatus is "True" are listed, sorted by first name and then by last
    // name.
    select.where = Filter::eq(s("UserStatus"), s("True"));
    select.order = {Order::asc(s("UserName")), Order::asc(s("UserLastName"))};
    select.columns = {s("UserName"), s("UserLastName"), s("UserIDName"), s("UserDepartment"), s("UserTitle")};
    users_->setQuery(select);
    users_->open();
    users_->refresh();
    if (!DBGUsers->tableModel())
        DBGUsers->setTable(users_, {{s("ID"), s("ID"), -1, Qt::AlignRight | Qt::AlignVCenter},
                                    {s("UserName"), s("Name")},
                                    {s("UserLastName"), s("Last Name")},
                                    {s("UserIDName"), s("User ID")},
                                    {s("UserDepartment"), s("Department")},
                                    {s("UserTitle"), s("Title")}});
    users_->first();
    DBGUsers->followCursor();
    Pages->setCurrentWidget(PUsers);
}

// The employee offering the amenity becomes the VIP requestor: name and title.
void Tf_Amenity_New::SBSelectClick() {
    if (!users_ || users_->isEmpty())
        return;
    // With name N, last name L and title T the text is "N L (T)", and without a title it is "N L";
    // trimming drops the space left over when a part is empty.
    QString who = users_->text(s("UserName")) + u' ' + users_->text(s("UserLastName"));
    if (!users_->text(s("UserTitle")).isEmpty())
        who += s(" (") + users_->text(s("UserTitle")) + u')';
    EVIP->setText(who.trimmed());
    Pages->setCurrentIndex(0);
}

// Opens the manual page with its fields cleared and both tax and gratuity unticked.
void Tf_Amenity_New::BtnManualClick() {
    for (QLineEdit* e : PManual->findChildren<QLineEdit*>()) e->clear();
    CBManualTax->setChecked(false);
    CBManualGratuity->setChecked(false);
    Pages->setCurrentWidget(PManual);
    EManualName->setFocus();
}

// Adds a typed item as one line, with a count of 1, under the category "Manual Entry". Tax and
// gratuity apply at the catalogue rates only when ticked; otherwise Money() is used as the rate.
void Tf_Amenity_New::SBAddManualClick() {
    if (EManualName->text().trimmed().isEmpty())
        return message("Please enter the item name!", EManualName);
    const auto price = amenity::typedAmount(EManualAmount->text());
    if (!price)
        return message("Please enter the amount in US$ with at most two decimals!", EManualAmount);
    addLine(s("Manual Entry"), EManualName->text().trimmed(), *price, 1,
            CBManualTax->isChecked() ? taxPercent_ : Money(), CBManualGratuity->isChecked() ? gratuityPercent_ : Money());
    Pages->setCurrentIndex(0);
}

// Checks the fields in this order and stops at the first gap, with a message and focus on that
// field.
void Tf_Amenity_New::SBConfirmClick() {
    if (EName->text().trimmed().isEmpty())
        return message("Please enter the requestor's name!", EName);
    if (!CBComp->isChecked() && CBPayment->currentText().isEmpty())
        return message("Please select the payment type!", CBPayment);
    if (EGuestName->text().trimmed().isEmpty())
        return message("Please enter the guest's name!", EGuestName);
    if (CBVip->isChecked() && CBVipType->currentText().isEmpty())
        return message("Please select the VIP type!", CBVipType);
    if (CBHour->currentText().isEmpty() || CBMinute->currentText().isEmpty() || CBAmPm->currentText().isEmpty())
        return message("Please select the delivery time!", CBHour);
    if (!lines_ || lines_->isEmpty())
        return message("Please add at least one item to the amenity!");
    // If Confirm fails, the dialog stays open with orderId_ set, so a later close still discards
    // the provisional order.
    if (!runCommand([this] { Confirm(); }))
        return;
    const qint64 id = orderId_;
    // orderId_ is cleared before close(), so closeEvent keeps the confirmed order instead of
    // discarding it; confirmed is emitted after the close, with the saved ID.
    orderId_ = 0;
    close();
    Q_EMIT confirmed(id);
}

void Tf_Amenity_New::Confirm() {
    // The figures are the sums of the lines as stored.
    lines_->refresh();
    showTotals();
    const QDateTime now = services().clock->now();
    // The order row is read again first; if it was deleted in the meantime, DbError is thrown and
    // nothing is written.
    order_->refresh();
    order_->first();
    if (order_->isEmpty())
        throw DbError(s("The amenity order is no longer there."));
    order_->edit();
    // Every column is written as text. DeliveryTime joins the combos, so 07, 05 and PM give "07:05
    // PM", and Total drops the four-character "US$ " prefix, so "US$ 151.25" is stored as
    // "151.25".
    auto set = [this](const char* column, const QString& value) { order_->set(s(column), value); };
    set("OrderStatus", s("ORDERED"));
    set("OrderDate", dateText(now.date()));
    set("OrderTime", timeText(now.time()));
    set("OrderUserID", SBStatus->panel(1));
    set("OrderUserName", SBStatus->panel(2));
    set("OrderedByName", EName->text().trimmed());
    set("OrderedByNumber", ETelephone->text());
    set("OrderedByEmail", EEmail->text().trimmed());
    set("PaymentType", CBComp->isChecked() ? s("Complimentary") : CBPayment->currentText());
    set("CardNumber", ECard->text().trimmed());
    set("NameCard", ENameCard->text());
    set("CardExp", ECardExp->text());
    set("VipType", CBVipType->currentText());
    set("VIPPer", EVIP->text());
    set("ResNum", EResNum->text());
    set("GuestName", EGuestName->text().trimmed());
    set("GuestRoom", ERoom->text());
    set("ArrivalDate", dateText(DTPArrival->date()));
    set("DepartureDate", dateText(DTPDeparture->date()));
    set("DeliveryDate", dateText(DTPDelivery->date()));
    set("DeliveryTime", CBHour->currentText() + u':' + CBMinute->currentText() + u' ' + CBAmPm->currentText());
    set("Remarks", MRemarks->toPlainText());
    set("Subtotal", LSubtotal->text());
    set("Tax", LTax->text());
    set("Gratuity", LGratuity->text());
    set("AdditionalGratuity", LAddGratuity->text());
    set("DeliveryCharge", LDeliveryCharge->text());
    set("Total", LTotal->text().mid(4));
    order_->post();
}

// The provisional order and its lines go together.
void Tf_Amenity_New::discard() {
    // orderId_ is zeroed before the deletes, so neither closeEvent nor the destructor runs discard
    // a second time. Lines and order are deleted in one transaction, lines first, and the lines
    // cursor is marked stale because its rows were removed behind it.
    const QString id = QString::number(orderId_);
    orderId_ = 0;
    Transaction writes(DM->HotelConnection);
    deleteRows(*DM->HotelConnection, s("TAmenity_Items_Selected"), Filter::eq(s("ConfNum"), id));
    deleteRows(*DM->HotelConnection, s("TAmenity"), Filter::eq(s("ID"), id.toLongLong()));
    writes.commit();
    if (lines_)
        lines_->markStale();
}

void Tf_Amenity_New::SBExitClick() {
    close();
}

// Closing without Confirm discards the provisional order; the dialog is put back on its form page
// for the next start.
void Tf_Amenity_New::closeEvent(QCloseEvent* event) {
    if (orderId_ > 0 && DM)
        runCommand([this] { discard(); });
    Pages->setCurrentIndex(0);
    GuestDialog::closeEvent(event);
}

}  // namespace tavolin
