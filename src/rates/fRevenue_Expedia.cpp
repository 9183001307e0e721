/*
 * Runs the rate shop window, which looks up what one hotel offers for a stay and can add that
 * hotel to a property's competitive set. The id and name boxes mirror each other by index, and the
 * arrival, departure and nights fields correct one another. Each handler sets adjusting_ for the
 * time it writes to the other fields, so the handlers it sets off return at once. Retrieve checks
 * the id and counts, builds an availability request from the address prefix in the service's
 * settings row, fills the result area and grows the window. Select looks the hotel up and, unless
 * it is already in the set, stores it and its link to the property in one transaction. Showing the
 * window resets the search fields; hiding it collapses the window and emits closed.
 */
#include "rates/fRevenue_Expedia.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScreen>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "forms/GridExport.h"
#include "forms/OutsideCall.h"
#include "net/HotelService.h"
#include "rates/RateShop.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
// Shown by requestedId when the id box is empty; picking a hotel name fills it, because the two
// boxes share their indexes.
const QString Missing = s("Please Enter EXPEDIA ID or HOTEL NAME.");

// The address prefix of one of the two requests, from the service's settings row.
QString prefixOf(TDM& dm, const char* column) {
    TableObject* t = dm.TExpedia;
    t->open();
    t->first();
    // Only the first row of the settings table is read. An empty table and an empty column both
    // lead to the thrown error, so no request is ever built without a prefix.
    const QString prefix = t->isEmpty() ? QString() : t->text(s(column));
    t->close();
    if (prefix.isEmpty())
        throw HotelServiceError(s("The address of the hotel-availability service is not set up."));
    return prefix;
}
}  // namespace

Tf_Revenue_Expedia::Tf_Revenue_Expedia(TDM& dm, const QString& propertyCode, QWidget* parent)
    : QDialog(parent, Qt::Window), dm_(dm), propertyCode_(propertyCode) {
    setObjectName(s("f_Revenue_Expedia"));
    setWindowTitle(s("Expedia"));
    // Closing the window also deletes it, so whoever holds a pointer to it must expect the window
    // to go away.
    setAttribute(Qt::WA_DeleteOnClose);

    CBExpediaID = new QComboBox;
    CBExpediaID->setObjectName(s("CBExpediaID"));
    CBExpediaID->setEditable(true);
    // A typed id is sent as typed but never added to the list, since an extra item would break the
    // pairing of indexes with the name box.
    CBExpediaID->setInsertPolicy(QComboBox::NoInsert);
    CBHotelName = new QComboBox;
    CBHotelName->setObjectName(s("CBHotelName"));
    // Both boxes are filled from one list in one order, so index i names the same hotel in each;
    // idChanged and nameChanged rely on this to mirror a choice.
    for (const rateshop::ListedHotel& h : rateshop::listedHotels()) {
        CBExpediaID->addItem(h.id);
        CBHotelName->addItem(h.name);
    }
    // Both boxes start with no choice. The handlers are connected further down, so these calls set
    // off none of them.
    CBExpediaID->setCurrentIndex(-1);
    CBExpediaID->setEditText(QString());
    CBHotelName->setCurrentIndex(-1);
    CBHotelName->setMinimumWidth(260);

    DTPArrival = new QDateEdit;
    DTPArrival->setObjectName(s("DTPArrival"));
    DTPDeparture = new QDateEdit;
    DTPDeparture->setObjectName(s("DTPDeparture"));
    for (QDateEdit* d : {DTPArrival, DTPDeparture}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(s("MM/dd/yyyy"));
    }
    SENights = new QSpinBox;
    SENights->setObjectName(s("SENights"));
    SENights->setRange(1, 365);
    SENights->setValue(1);
    EAdults = new QLineEdit(s("1"));
    EAdults->setObjectName(s("EAdults"));
    ERooms = new QLineEdit(s("1"));
    ERooms->setObjectName(s("ERooms"));
    for (QLineEdit* e : {EAdults, ERooms}) {
        e->setMaximumWidth(40);
        // The window filters both count fields so that eventFilter can refill a field the user
        // leaves empty.
        e->installEventFilter(this);
    }

    BtnRetrieve = new QPushButton(s("Retrieve Rates"));
    BtnRetrieve->setObjectName(s("BtnRetrieve"));
    BtnSelect = new QPushButton(s("Select"));
    BtnSelect->setObjectName(s("BtnSelect"));
    BtnSelect->hide();
    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));
    // With no button set to default, pressing Enter in a field presses none of these buttons.
    for (QPushButton* b : {BtnRetrieve, BtnSelect, BtnExit}) b->setAutoDefault(false);

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(s("Expedia ID:")), 0, 0);
    search->addWidget(CBExpediaID, 0, 1);
    search->addWidget(new QLabel(s("Hotel Name")), 0, 2);
    search->addWidget(CBHotelName, 0, 3, 1, 5);
    search->addWidget(new QLabel(s("Arrival:")), 1, 0);
    search->addWidget(DTPArrival, 1, 1);
    search->addWidget(new QLabel(s("Departure:")), 1, 2);
    search->addWidget(DTPDeparture, 1, 3);
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(s("Nights:")));
    counts->addWidget(SENights);
    counts->addWidget(new QLabel(s("Adt:")));
    counts->addWidget(EAdults);
    counts->addWidget(new QLabel(s("Rms:")));
    counts->addWidget(ERooms);
    counts->addStretch();
    search->addLayout(counts, 1, 4, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnRetrieve);
    buttons->addWidget(BtnSelect);
    buttons->addWidget(BtnExit);
    search->addLayout(buttons, 2, 0, 1, 8);

    // The result area, seen once a search succeeds.
    LAddress = new QLabel;
    LAddress->setObjectName(s("LAddress"));
    LRating = new QLabel;
    LRating->setObjectName(s("LRating"));
    LReviews = new QLabel;
    LReviews->setObjectName(s("LReviews"));
    LLowestRate = new QLabel;
    LLowestRate->setObjectName(s("LLowestRate"));
    QFont bold = LLowestRate->font();
    bold.setBold(true);
    LLowestRate->setFont(bold);
    MInstructions = new QPlainTextEdit;
    MInstructions->setObjectName(s("MInstructions"));
    MPolicy = new QPlainTextEdit;
    MPolicy->setObjectName(s("MPolicy"));
    for (QPlainTextEdit* m : {MInstructions, MPolicy}) {
        m->setReadOnly(true);
        m->setMaximumHeight(80);
    }
    LVRates = new QTreeWidget;
    LVRates->setObjectName(s("LVRates"));
    ListExport::of(LVRates);
    LVRates->setRootIsDecorated(false);
    LVRates->setHeaderLabels({s("Rate"), s("Room Type"), s("Inv."), s("Rate Policy")});
    LVRates->setColumnWidth(0, 80);
    LVRates->setColumnWidth(1, 300);
    LVRates->setColumnWidth(2, 50);
    // The rates stay sorted ascending by column 0, and the header takes no clicks, so the user
    // cannot change the order.
    LVRates->setSortingEnabled(true);
    LVRates->sortByColumn(0, Qt::AscendingOrder);
    LVRates->header()->setSortIndicatorShown(false);
    LVRates->header()->setSectionsClickable(false);

    PResult = new QWidget;
    PResult->setObjectName(s("PResult"));
    auto* result = new QGridLayout(PResult);
    result->setContentsMargins(0, 0, 0, 0);
    result->addWidget(LAddress, 0, 0, 1, 4);
    result->addWidget(new QLabel(s("Trip Advisor Rating: ")), 1, 0);
    result->addWidget(LRating, 1, 1);
    result->addWidget(new QLabel(s("Reviews:")), 1, 2);
    result->addWidget(LReviews, 1, 3);
    result->addWidget(new QLabel(s("Lowest Rate:")), 2, 0);
    result->addWidget(LLowestRate, 2, 1);
    result->addWidget(new QLabel(s("Check-In Instructions:")), 3, 0, 1, 2);
    result->addWidget(new QLabel(s("Rate Policy:")), 3, 2, 1, 2);
    result->addWidget(MInstructions, 4, 0, 1, 2);
    result->addWidget(MPolicy, 4, 2, 1, 2);
    result->addWidget(LVRates, 5, 0, 1, 4);
    result->setRowStretch(5, 1);

    auto* root = new QVBoxLayout(this);
    root->addLayout(search);
    root->addWidget(PResult, 1);
    // Compact until a search succeeds: the search fields only.
    PResult->hide();
    resize(760, CompactHeight);

    connect(CBExpediaID, &QComboBox::currentIndexChanged, this, &Tf_Revenue_Expedia::idChanged);
    connect(CBExpediaID, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // A typed id names no hotel of the list.
        if (adjusting_ || (CBExpediaID->currentIndex() >= 0 && CBExpediaID->itemText(CBExpediaID->currentIndex()) == text))
            return;
        const QScopedValueRollback guard(adjusting_, true);
        CBHotelName->setCurrentIndex(-1);
    });
    connect(CBHotelName, &QComboBox::currentIndexChanged, this, &Tf_Revenue_Expedia::nameChanged);
    connect(DTPArrival, &QDateEdit::dateChanged, this, &Tf_Revenue_Expedia::arrivalChanged);
    connect(DTPDeparture, &QDateEdit::dateChanged, this, &Tf_Revenue_Expedia::departureChanged);
    connect(SENights, &QSpinBox::valueChanged, this, &Tf_Revenue_Expedia::nightsChanged);
    // Shows the policy of the offer the user moves to. A null item, as when the list is cleared,
    // leaves the box unchanged.
    connect(LVRates, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            MPolicy->setPlainText(item->text(3));
    });
    connect(BtnRetrieve, &QPushButton::clicked, this, [this] { runCommand([this] { BtnRetrieveClick(); }); });
    connect(BtnSelect, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSelectClick(); }); });
    // Exit goes through close, so it ends in hideEvent like every other way out.
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

void Tf_Revenue_Expedia::setPicking(bool picking) {
    BtnSelect->setVisible(picking);
}

void Tf_Revenue_Expedia::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program asks for resets the window; a spontaneous one, such as the window
    // system restoring it, keeps what the user entered.
    if (event->spontaneous())
        return;
    PResult->hide();
    resize(width(), CompactHeight);
    const QDate today = services().clock->today();
    {
        // Setting the dates under the guard keeps arrivalChanged and departureChanged from
        // checking and correcting the dates partway through, for example while the old departure
        // still lies in the past.
        const QScopedValueRollback guard(adjusting_, true);
        DTPArrival->setDate(today);
        DTPDeparture->setDate(today.addDays(1));
        SENights->setValue(1);
    }
    CBHotelName->setFocus();
}

void Tf_Revenue_Expedia::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    PResult->hide();
    resize(width(), CompactHeight);
    // Select is hidden on every hide, so each opening for picking must call setPicking again.
    BtnSelect->hide();
    Q_EMIT closed();
}

bool Tf_Revenue_Expedia::eventFilter(QObject* watched, QEvent* event) {
    // Leaving "Adt:" or "Rms:" empty means one.
    if (event->type() == QEvent::FocusOut && (watched == EAdults || watched == ERooms)) {
        auto* field = static_cast<QLineEdit*>(watched);
        if (field->text().trimmed().isEmpty())
            field->setText(s("1"));
    }
    return QDialog::eventFilter(watched, event);
}

void Tf_Revenue_Expedia::idChanged(int index) {
    if (adjusting_)
        return;
    const QScopedValueRollback guard(adjusting_, true);
    // Index -1 from a cleared id clears the name as well. The guard stops nameChanged from echoing
    // the change back.
    CBHotelName->setCurrentIndex(index);
}

void Tf_Revenue_Expedia::nameChanged(int index) {
    if (adjusting_)
        return;
    const QScopedValueRollback guard(adjusting_, true);
    CBExpediaID->setCurrentIndex(index);
    if (index < 0)
        CBExpediaID->setEditText(QString());
}

void Tf_Revenue_Expedia::arrivalChanged() {
    if (adjusting_)
        return;
    const QScopedValueRollback guard(adjusting_, true);
    const QDate today = services().clock->today();
    if (DTPArrival->date() < today) {
        DTPArrival->setDate(today);
        services().dialogs->message(s("Unable to select past dates!"));
    }
    // Example with 3 nights and departure on the 10th: moving arrival to the 12th sets departure
    // to the 15th, while moving it to the 5th leaves departure alone.
    if (DTPArrival->date() >= DTPDeparture->date())
        DTPDeparture->setDate(DTPArrival->date().addDays(SENights->value()));
}

void Tf_Revenue_Expedia::departureChanged() {
    if (adjusting_)
        return;
    const QScopedValueRollback guard(adjusting_, true);
    const QDate tomorrow = services().clock->today().addDays(1);
    if (DTPDeparture->date() < tomorrow) {
        DTPDeparture->setDate(tomorrow);
        services().dialogs->message(s("Unable to select past dates. Departure date selected must be at least TODAY + 1"));
    }
    // A departure on or before arrival is reset to the day after arrival.
    if (DTPDeparture->date() <= DTPArrival->date()) {
        services().dialogs->message(s("Departure Date cannot be before arrival date!"));
        DTPDeparture->setDate(DTPArrival->date().addDays(1));
        SENights->setValue(1);
    }
    // Nights follow the chosen span, kept within the spin box range. Example: arrival on the 1st
    // and departure on the 5th give 4 nights.
    SENights->setValue(int(qBound(qint64(1), DTPArrival->date().daysTo(DTPDeparture->date()), qint64(SENights->maximum()))));
}

void Tf_Revenue_Expedia::nightsChanged() {
    if (adjusting_)
        return;
    const QScopedValueRollback guard(adjusting_, true);
    // Example: arrival on the 1st with 3 nights sets departure to the 4th. The guard keeps
    // departureChanged from running its checks again.
    DTPDeparture->setDate(DTPArrival->date().addDays(SENights->value()));
}

QString Tf_Revenue_Expedia::requestedId() {
    // currentText covers both a picked id and a typed one.
    const QString id = CBExpediaID->currentText().trimmed();
    if (id.isEmpty()) {
        CBHotelName->setFocus();
        services().dialogs->message(Missing);
    }
    return id;
}

QString Tf_Revenue_Expedia::countOf(QLineEdit* field, const QString& caption) {
    QString text = field->text().trimmed();
    if (text.isEmpty())
        text = s("1");
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1) {
        field->setFocus();
        services().dialogs->message(s("'%1' must be a whole number of at least 1.").arg(caption));
        return {};
    }
    // The field is rewritten in the form that is sent. Example: " 02" becomes "2" and an empty
    // field becomes "1", while "0" or "x" is refused.
    field->setText(QString::number(n));
    return QString::number(n);
}

void Tf_Revenue_Expedia::BtnRetrieveClick() {
    const QString id = requestedId();
    if (id.isEmpty())
        return;
    const QString adults = countOf(EAdults, s("Adt:"));
    if (adults.isEmpty())
        return;
    const QString rooms = countOf(ERooms, s("Rms:"));
    if (rooms.isEmpty())
        return;
    // Cleared before the request is built, so a refused or failed request leaves no rates of an
    // earlier hotel in the list.
    LVRates->clear();
    AvailabilityRequest request;
    request.hotelId = id;
    request.arrival = DTPArrival->date();
    request.departure = DTPDeparture->date();
    request.adults = adults;
    request.rooms = rooms;
    request.departureDayTwoDigits = true;
    const HotelReply reply =
        outside::fetchHotelReply(this, availabilityRequest(prefixOf(dm_, "RoomAvailabilityPath"), request));
    // Nothing below runs on an error reply, so the labels, the instructions and the window size
    // stay as they were.
    if (reply.isError) {
        services().dialogs->message(reply.errorText());
        return;
    }
    LAddress->setText(reply.hotelAddress + s(", ") + reply.hotelCity + s(" - ") + reply.hotelStateProvince + s(" - ") +
                      reply.hotelCountry + s("."));
    LRating->setText(reply.tripAdvisorRating);
    LReviews->setText(reply.tripAdvisorReviewCount);
    // This hotel's instructions replace the last one's, and no policy of another hotel stays.
    MInstructions->setPlainText(rateshop::withoutMarkup(reply.checkInInstructions));
    MPolicy->clear();
    // Sorting is off while the rows are added and is applied once at the end.
    LVRates->setSortingEnabled(false);
    for (const RoomOffer& offer : reply.offers) {
        auto* item = new QTreeWidgetItem(LVRates);
        item->setText(0, rateshop::offerRate(offer).twoDecimals());
        item->setText(1, offer.roomType);
        item->setText(2, offer.inventory);
        item->setText(3, offer.ratePolicy);
    }
    // Listed by the rate as text, as the list has always sorted it.
    LVRates->setSortingEnabled(true);
    // The rates sort as text, so for example 100.00 lists before 95.00.
    LVRates->sortByColumn(0, Qt::AscendingOrder);
    // With no offers there is no lowest rate, and a default Money is formatted in its place.
    LLowestRate->setText(rateshop::lowestRate(reply.offers).value_or(Money()).twoDecimals());
    growAndCentre();
}

void Tf_Revenue_Expedia::growAndCentre() {
    PResult->show();
    resize(width(), FullHeight);
    // Centres the window on its own screen, or on the primary screen if it has none; with neither,
    // the window is not moved.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void Tf_Revenue_Expedia::BtnSelectClick() {
    const QString id = requestedId();
    if (id.isEmpty())
        return;
    const HotelReply reply =
        outside::fetchHotelReply(this, informationRequest(prefixOf(dm_, "HotelInformationPath"), id));
    // An id the service does not know also closes the window, so nothing is added.
    if (!reply.hotelFound()) {
        services().dialogs->message(s("Hotel ID not found!"));
        close();
        return;
    }
    TableObject* set = dm_.TRevenue_CompSet;
    // A hotel already in the property's set is not added twice.
    TableObject held(s("QCompSetHeld"), dm_.RealConnection);
    held.setQuery(Select{s("TRevenue_CompSet"),
                         Filter::eq(s("hotelID"), propertyCode_) && Filter::eq(s("ExpediaHotelID"), reply.hotelId),
                         {}});
    held.open();
    const bool present = !held.isEmpty();
    held.close();
    if (present) {
        services().dialogs->message(
            s("%1 is already in the competitive set of %2.").arg(reply.name.isEmpty() ? reply.hotelId : reply.name, propertyCode_));
        return;
    }
    // Checks whether the property already has a link row for this hotel.
    TableObject linked(s("QCompSetLinked"), dm_.RealConnection);
    linked.setQuery(Select{s("TRevenue_CompSet_List"),
                           Filter::eq(s("Prop_ID"), propertyCode_) && Filter::eq(s("ExpediaID"), reply.hotelId),
                           {}});
    linked.open();
    const bool hasLink = !linked.isEmpty();
    linked.close();
    // The hotel and its link to the property are stored together, so the property's list shows it.
    Transaction writes(dm_.RealConnection);
    // The shared table is opened for the insert, and closed again afterwards only if it was closed
    // before.
    const bool wasOpen = set->active();
    set->open();
    set->insert();
    set->set(s("ExpediaHotelID"), reply.hotelId);
    set->set(s("HotelName"), reply.name);
    set->set(s("hotelID"), propertyCode_);
    set->post();
    // An existing link row is reused instead of being written a second time.
    if (!hasLink) {
        TableObject* links = dm_.TRevenue_CompSet_List;
        links->open();
        links->insert();
        links->set(s("Prop_ID"), propertyCode_);
        links->set(s("ExpediaID"), reply.hotelId);
        links->post();
        links->close();
    }
    // The set row and any new link row are made lasting together only at this point.
    writes.commit();
    if (!wasOpen)
        set->close();
    // A hotel that was added closes the window as well.
    close();
}

}  // namespace tavolin
