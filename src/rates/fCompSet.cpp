#include "rates/fCompSet.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/FormText.h"
#include "forms/OutsideCall.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "net/HotelService.h"
#include "rates/RateShop.h"
#include "rates/fRevenue_Expedia.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
const QString SelectedProperty = s("Selected Property");
const QString GlobalCompSet = s("Global CompSet");
// Connections idle longer than this during a shop are pinged, so the server does not drop them.
constexpr qint64 KeepAliveMs = 30000;
// How long replies wait to be stored together.
constexpr qint64 StoreEveryMs = 2000;
// Rows written a slice at a time on SQLite. Qt hands SQLite named placeholders, which SQLite looks up
// one after another, so binding a statement's values grows with the square of their number: a shop's
// 5,000 rows in statements of some 30,000 values took seconds, in statements of a thousand a fraction
// of one. More statements cost nothing there, as no link lies between; the server takes them whole.
void writeInSlices(Connection& connection, const TableDef& table, const QList<QVariantMap>& rows, OnConflict onConflict) {
    if (connection.dialect().engine() != Engine::SQLite || rows.isEmpty()) {
        writeRows(connection, table, rows, onConflict);
        return;
    }
    const qsizetype slice = std::max<qsizetype>(1, 1000 / std::max<qsizetype>(1, rows.first().size()));
    for (qsizetype at = 0; at < rows.size(); at += slice) writeRows(connection, table, rows.mid(at, slice), onConflict);
}

}  // namespace

Tf_CompSet::Tf_CompSet(TDM& dm, qint64 rowId, const QString& propertyCode, QWidget* parent)
    : QWidget(parent, Qt::Window), dm_(dm), rowId_(rowId), propertyCode_(propertyCode) {
    setObjectName(s("f_CompSet"));
    setWindowTitle(s("Comp Set"));
    setAttribute(Qt::WA_DeleteOnClose);

    DBGCompSet = new DbGrid(this);
    DBGCompSet->setObjectName(s("DBGCompSet"));
    SBAdd = new QToolButton(this);
    SBAdd->setObjectName(s("SBAdd"));
    SBAdd->setText(s("+"));
    SBAdd->setToolTip(s("Add a competitor"));
    SBDelete = new QToolButton(this);
    SBDelete->setObjectName(s("SBDelete"));
    SBDelete->setText(s("\u2212"));
    SBDelete->setToolTip(s("Delete the selected competitor"));
    for (QToolButton* b : {SBAdd, SBDelete}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(28, 28);
    }
    DTPShopDate = new QDateEdit(this);
    DTPShopDate->setObjectName(s("DTPShopDate"));
    DTPShopDate->setCalendarPopup(true);
    DTPShopDate->setDisplayFormat(s("MM/dd/yyyy"));
    CBSelected = new QCheckBox(SelectedProperty, this);
    CBSelected->setObjectName(s("CBSelected"));
    CBSelected->setChecked(true);
    BtnRetrieve = new QPushButton(s("Retrieve Rates"), this);
    BtnRetrieve->setObjectName(s("BtnRetrieve"));
    BtnExit = new QPushButton(s("Exit"), this);
    BtnExit->setObjectName(s("BtnExit"));
    PBShop = new QProgressBar(this);
    PBShop->setObjectName(s("PBShop"));
    PBShop->setValue(0);
    PBShop->setTextVisible(true);

    auto* tools = new QHBoxLayout;
    tools->addWidget(SBAdd);
    tools->addWidget(SBDelete);
    tools->addStretch();
    tools->addWidget(new QLabel(s("Shop Date:"), this));
    tools->addWidget(DTPShopDate);
    tools->addWidget(CBSelected);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PBShop, 1);
    bottom->addWidget(BtnRetrieve);
    bottom->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(tools);
    root->addWidget(DBGCompSet, 1);
    root->addLayout(bottom);
    resize(820, 460);

    connect(SBAdd, &QToolButton::clicked, this, [this] { runCommand([this] { SBAddClick(); }); });
    connect(SBDelete, &QToolButton::clicked, this, [this] { runCommand([this] { SBDeleteClick(); }); });
    connect(CBSelected, &QCheckBox::clicked, this, [this] { runCommand([this] { CBSelectedClick(); }); });
    connect(BtnRetrieve, &QPushButton::clicked, this, [this] { runCommand([this] { BtnRetrieveClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

Tf_Revenue_Expedia* Tf_CompSet::shopWindow() const {
    return shop_;
}

bool Tf_CompSet::global() const {
    return CBSelected->text() == GlobalCompSet;
}

void Tf_CompSet::FormShow() {
    const QList<GridColumn> columns{{s("DateShop"), s("Date")},        {s("TimeShop"), s("Time")},
                                    {s("IDShop"), s("ID")},            {s("IDNameShop"), s("User")},
                                    {s("ExpediaHotelID"), s("EXP. ID")}, {s("HotelName"), s("Hotel Name")},
                                    {s("Rate"), s("Rate"), -1, Qt::AlignRight | Qt::AlignVCenter}};
    DBGCompSet->setTable(dm_.TRevenue_CompSet, columns);
    selectCompetitors(true);
}

void Tf_CompSet::selectCompetitors(bool announce) {
    TableObject* list = dm_.TRevenue_CompSet_List;
    list->open();
    list->filterBy(Filter::eq(s("Prop_ID"), propertyCode_));
    list->first();
    QVariantList ids;
    for (; !list->eof(); list->next()) ids << list->text(s("ExpediaID"));
    // The filter as users have always been shown it: with more than one competitor the first one
    // opens it and is listed again with the others.
    Filter shown;
    if (!ids.isEmpty()) {
        shown = Filter::eq(s("ExpediaHotelID"), ids.first());
        if (ids.size() > 1)
            for (const QVariant& id : std::as_const(ids)) shown = shown || Filter::eq(s("ExpediaHotelID"), id);
    }
    list->close();
    TableObject* set = dm_.TRevenue_CompSet;
    set->open();
    if (ids.isEmpty()) {
        set->close();
    } else {
        if (announce)
            services().dialogs->message(shown.text());
        set->filterBy(Filter::in(s("ExpediaHotelID"), ids));
        set->first();
    }
    DTPShopDate->setDate(services().clock->today());
}

void Tf_CompSet::CBSelectedClick() {
    // The box is a switch between the two views, whatever its tick.
    CBSelected->setChecked(true);
    TableObject* set = dm_.TRevenue_CompSet;
    if (!global()) {
        CBSelected->setText(GlobalCompSet);
        set->open();
        set->setFiltered(false);
        set->first();
    } else {
        CBSelected->setText(SelectedProperty);
        selectCompetitors(true);
    }
}

void Tf_CompSet::SBAddClick() {
    if (shop_) {
        shop_->raise();
        shop_->activateWindow();
        return;
    }
    shop_ = new Tf_Revenue_Expedia(dm_, propertyCode_);
    shop_->setPicking(true);
    shop_->setWindowModality(Qt::ApplicationModal);
    // The list is selected again once the shop screen is gone, so a hotel it added shows.
    connect(shop_, &Tf_Revenue_Expedia::closed, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                runCommand([this] {
                    if (global()) {
                        dm_.TRevenue_CompSet->open();
                        dm_.TRevenue_CompSet->refresh();
                    } else {
                        selectCompetitors(false);
                    }
                });
            },
            Qt::QueuedConnection);
    });
    shop_->show();
}

void Tf_CompSet::SBDeleteClick() {
    TableObject* set = dm_.TRevenue_CompSet;
    if (!set->active() || set->isEmpty() || set->text(s("ID")).isEmpty()) {
        services().dialogs->message(s("Please select an entry to delete."));
        return;
    }
    if (!services().dialogs->confirm(s("Would you like to delete the selected property!")))
        return;
    set->remove();
}

void Tf_CompSet::BtnRetrieveClick() {
    TableObject* set = dm_.TRevenue_CompSet;
    if (!set->active() || set->isEmpty()) {
        services().dialogs->message(s("There are no competitors to shop."));
        return;
    }
    // The competitors as listed, read once.
    struct Competitor {
        qint64 id;
        QString hotelId;
        QString rate;
    };
    QList<Competitor> competitors;
    for (set->first(); !set->eof(); set->next())
        competitors.append({set->integer(s("ID")), set->text(s("ExpediaHotelID")), set->text(s("Rate"))});

    const QDate shopDate = DTPShopDate->date();
    const QString businessDate = dateText(shopDate);
    const QDateTime now = services().clock->now();
    const QString shopDay = dateText(now.date());
    const QString shopTime = timeText(now.time());
    const QString userId = statusPanel(1);
    const QString userName = statusPanel(2);

    // The rates already recorded for the date, read at once: a rate is recorded once per hotel and date.
    QSet<QString> recorded;
    {
        QVariantList hotelIds;
        for (const Competitor& c : competitors) hotelIds << c.hotelId;
        TableObject history(s("QCompSetHistory"), dm_.RealConnection);
        history.setQuery(Select{s("TRevenue_CompSet_Property"),
                                Filter::eq(s("BusinessDate"), businessDate) && Filter::in(s("ExpediaID"), hotelIds),
                                {},
                                -1,
                                0,
                                {s("ExpediaID"), s("Rate")}});
        history.open();
        for (history.first(); !history.eof(); history.next())
            recorded.insert(history.text(s("ExpediaID")) + u'\n' + history.text(s("Rate")));
        history.close();
    }

    TableObject* settings = dm_.TExpedia;
    settings->open();
    settings->first();
    const QString prefix = settings->isEmpty() ? QString() : settings->text(s("RoomAvailabilityPath"));
    settings->close();
    if (prefix.isEmpty())
        throw HotelServiceError(s("The address of the hotel-availability service is not set up."));

    // The requests, made here: the workers only send them.
    QStringList addresses;
    addresses.reserve(competitors.size());
    for (const Competitor& c : std::as_const(competitors)) {
        AvailabilityRequest request;
        request.hotelId = c.hotelId;
        request.arrival = shopDate;
        request.departure = shopDate.addDays(1);
        request.adults = s("2");
        addresses << availabilityRequest(prefix, request);
    }

    // A competitor's stamp and its new rate are written together, never one without the other.
    QList<QVariantMap> stamped;
    QList<QVariantMap> newRates;
    const auto store = [&] {
        if (stamped.isEmpty() && newRates.isEmpty())
            return;
        Transaction writes(dm_.RealConnection);
        // A competitor deleted meanwhile on another workstation stays deleted.
        QVariantList ids;
        for (const QVariantMap& r : std::as_const(stamped)) ids << r.value(s("ID"));
        QSet<qint64> still;
        if (!ids.isEmpty()) {
            TableObject present(s("QCompSetPresent"), dm_.RealConnection);
            present.setQuery(Select{s("TRevenue_CompSet"), Filter::in(s("ID"), ids), {}, -1, 0, {s("ID")}});
            present.open();
            for (present.first(); !present.eof(); present.next()) still.insert(present.integer(s("ID")));
            present.close();
        }
        QList<QVariantMap> rows;
        for (const QVariantMap& r : std::as_const(stamped))
            if (still.contains(r.value(s("ID")).toLongLong()))
                rows << r;
        writeInSlices(*dm_.RealConnection, *set->table(), rows, OnConflict::Update);
        writeInSlices(*dm_.RealConnection, *dm_.TRevenue_CompSet_Property->table(), newRates, OnConflict::Skip);
        writes.commit();
        stamped.clear();
        newRates.clear();
    };
    // What a reply makes of its competitor, on this thread as each reply comes in.
    const auto shopped = [&](int i, const HotelReply& reply) {
        if (!reply.hotelFound())
            return;
        Competitor& c = competitors[i];
        // The lowest offer when the reply held one, "X" when it held none.
        const std::optional<Money> lowest = rateshop::lowestRate(reply.offers);
        c.rate = lowest && *lowest > Money() ? lowest->twoDecimals() : s("X");
        stamped << QVariantMap{{s("ID"), c.id},       {s("DateShop"), shopDay},    {s("TimeShop"), shopTime},
                               {s("IDShop"), userId}, {s("IDNameShop"), userName}, {s("Rate"), c.rate}};
        const QString key = c.hotelId + u'\n' + c.rate;
        if (lowest && *lowest > Money() && !recorded.contains(key)) {
            recorded.insert(key);
            newRates << QVariantMap{{s("ExpediaID"), c.hotelId},       {s("Rate"), c.rate},
                                    {s("dDate"), shopDate.toString(s("dd"))}, {s("BusinessDate"), businessDate},
                                    {s("ShopDate"), shopDay},           {s("ShopTime"), shopTime}};
        }
    };

    const int count = int(competitors.size());
    PBShop->setMaximum(count);
    PBShop->setValue(0);
    QElapsedTimer sinceUse;
    sinceUse.start();
    QElapsedTimer sinceStore;
    sinceStore.start();
    HotelService* service = services().hotelService.get();
    bool whole = false;
    try {
        // Several competitors are asked together; what they answered is stored as it comes in, a few
        // seconds' worth in one transaction, so a long shop keeps what it found without a commit each.
        whole = outside::runEach(
            this, s("Shopping the rates of %1 competitors…").arg(count), count, service->connections,
            [&](int i) -> std::function<void()> {
                // On a worker: the address and the reply only.
                HotelReply reply = service->fetch(addresses.at(i));
                return [&, i, reply = std::move(reply)] {
                    shopped(i, reply);
                    if (sinceStore.elapsed() > StoreEveryMs) {
                        store();
                        sinceStore.restart();
                    }
                    // A long shop keeps the program's connections from being dropped as idle.
                    if (sinceUse.elapsed() > KeepAliveMs) {
                        for (Connection* connection : {dm_.HotelConnection, dm_.TavolinConnection, dm_.RealConnection})
                            if (connection->isConnected())
                                connection->ping();
                        sinceUse.restart();
                    }
                };
            },
            // The bar paints itself when what it shows changes.
            [this](int ended, int) { PBShop->setValue(ended); }, service->callableFromAnyThread());
    } catch (...) {
        store();
        set->refresh();
        throw;
    }
    store();
    set->refresh();
    if (!whole) {
        services().dialogs->message(
            s("The shop was cancelled: the competitors not yet shopped keep their rates and the comp set rate was not written."));
        return;
    }
    // The global view mixes every property's competitors: their average is nobody's.
    if (!global())
        writeAverage();
}

void Tf_CompSet::writeAverage() {
    QStringList rates;
    TableObject* set = dm_.TRevenue_CompSet;
    for (set->first(); !set->eof(); set->next()) rates << set->text(s("Rate"));
    const QString average = rateshop::averageRate(rates);
    TableObject* day = dm_.TRealRevenue;
    if (!day->active()) {
        services().dialogs->message(s("The dashboard is closed: the comp set rate was not written."));
        return;
    }
    const QVariant current = day->isEmpty() || day->recNo() < 0 ? QVariant() : day->value(s("ID"));
    if (!day->locate(s("ID"), rowId_)) {
        services().dialogs->message(
            s("The dashboard no longer shows the row of %1: the comp set rate was not written.").arg(propertyCode_));
        return;
    }
    Transaction writes(dm_.RealConnection);
    day->edit();
    day->set(s("TodayCompSetRate"), average);
    day->post();
    writes.commit();
    if (current.isValid() && current.toLongLong() != rowId_)
        day->locate(s("ID"), current);
}

void Tf_CompSet::closeEvent(QCloseEvent* event) {
    if (shop_)
        shop_->close();
    // At log-off the data module may be on its way out already.
    if (DM == &dm_)
        dm_.TRevenue_CompSet->close();
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

}  // namespace tavolin
