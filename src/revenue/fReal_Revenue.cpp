/*
 * The revenue dashboard shows one business date's property rows from the shared TRealRevenue
 * table. It offers day navigation, four optional last-year columns worked out from a second query,
 * a context menu that resets pick-up, and buttons that open the update chooser and the detail,
 * graph, trend, contact, notification, comp-set, shop and monitor windows. Opening a window goes
 * through prepareToOpen, which stops the 15-second refresh Timer. The opened window restarts the
 * timer or re-enables the dashboard when it closes. openRevenueDashboard builds the window, loads
 * today's rows, creating them when none exist, applies the user's permissions and hands the window
 * to the module host.
 */
#include "revenue/fReal_Revenue.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/ButtonIcons.h"
#include "forms/FormText.h"
#include "forms/GridColumnTexts.h"
#include "forms/OutsideCall.h"
#include "forms/StatusPanels.h"
#include "forms/WindowChoices.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "mail/MailAccounts.h"
#include "mail/MailSender.h"
#include "platform/Services.h"
#include "revenue/ClosesOnExit.h"
#include "revenue/RevenueFigures.h"
#include "rates/RateCommands.h"
#include "rates/fCompSet.h"
#include "rates/fRevenue_Load_Rates.h"
#include "rates/fRevenue_Expedia.h"
#include "revenue/fMessageBox.h"
#include "revenue/fReal_Revenue_Monitor.h"
#include "revenue/fReal_Revenue_Notifications.h"
#include "revenue/fReal_Revenue_PropDetail.h"
#include "revenue/fProperty_Contact_List.h"
#include "revenue/fRevenue_RateGraph.h"
#include "revenue/fRevenue_Trend.h"
#include "revenue/fReal_Revenue_Update.h"
#include "revenue/fReal_Revenue_Update_Single_Day.h"

namespace tavolin {

namespace {

// This is the message shown by every command that needs a selected row.
const QString SelectProperty = QStringLiteral("Please select a property to modify!");

// The network state is asked afresh on each call, so every handler sees the current connection.
bool online() {
    return services().network->isConnected();
}

using tavolin::forms::s;

// Paints the dashboard's cells: the selected row in bold with the grid's own text colour, and every
// paint clears the label of a message that is no longer blinking.
class DashboardDelegate : public QStyledItemDelegate {
public:
    explicit DashboardDelegate(Tf_Real_Revenue* dashboard)
        : QStyledItemDelegate(dashboard), dashboard_(dashboard) {}

    // Each cell painted while the blink timer is idle and paintsCells holds empties LMessage. A
    // message set by blinkMessage therefore disappears with the first grid repaint after its
    // blinking stops.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (dashboard_->paintsCells() && !dashboard_->TTimerMessage->isActive() &&
            !dashboard_->LMessage->text().isEmpty())
            dashboard_->LMessage->clear();
        QStyledItemDelegate::paint(painter, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        // Dropping State_Selected stops the style's own highlight fill. The row is marked instead
        // by bold text in the dashboard's text colour.
        option->state &= ~QStyle::State_Selected;
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, dashboard_->palette().color(QPalette::Text));
        // The light blue goes only where the cell has no background of its own, so a coloured row
        // keeps its colour while selected.
        if (option->backgroundBrush.style() == Qt::NoBrush)
            option->backgroundBrush = QColor(204, 224, 255);
    }

private:
    Tf_Real_Revenue* dashboard_;
};

// A button's tile, drawn once for every dashboard opened afterwards.
QIcon dashboardIcon(const QString& symbol, const QColor& colour) {
    // (Never destroyed: pictures are not to be freed once the application object is gone.)
    static auto* const drawn = new QHash<QString, QIcon>;
    // The key joins the symbol with the colour's "#rrggbb" name, so one symbol in two colours
    // gives two icons. For example, "@" in 0x5d6d7e gives the key "@#5d6d7e".
    const QString key = symbol + colour.name();
    auto it = drawn->constFind(key);
    if (it == drawn->constEnd())
        it = drawn->insert(key, tileIcon(symbol, colour));
    return *it;
}

// The dashboard grid's lines in the company's grey.
class GridLineStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // styleHint returns an int, so the colour is passed as its rgba value.
        if (hint == SH_Table_GridLineColor)
            return int(QColor(0xc8, 0xcc, 0xd2).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// What the grid shows and what the dashboard's commands and update windows read of the selected row.
// The pictures stay in the database: read with every row they made a later opening five times slower.
const QStringList& dashboardColumns() {
    // The list is built once and shared by every query that dayQuery makes.
    static const QStringList columns{
        s("DateUpdate"), s("TimeUpdate"),       s("UpdatedByID"),      s("UpdatedByUserID"),
        s("HotelCode"),  s("HotelName"),        s("HotelTel"),         s("HotelRooms"),
        s("TodaySold"),  s("TodayOOO"),         s("TodayAvailable"),   s("PickUp"),
        s("TodayArr"),   s("TodayAward"),       s("TodayNGTD"),        s("TodayOcc"),
        s("TodayRate"),  s("TodayCompSetRate"), s("TodayMLOS"),        s("TodayWalkRate"),
        s("Overbook"),   s("BusinessDate"),     s("TodayFirstUpdate"), s("TodayFirstSold"),
        s("Threshold"),
    };
    return columns;
}

// The grid query of a business date, highest occupancy first.
Select dayQuery(const QDate& date) {
    // The filter compares BusinessDate with the date's text from dateText.
    Select q{s("TRealRevenue"),
             Filter::eq(s("BusinessDate"), dateText(date)),
             {Order::number(s("TodayOcc"), true)}};
    q.columns = dashboardColumns();
    return q;
}

// The grid's name column, which takes the room the figures leave.
constexpr int NameColumn = 6;
// NameColumn, 6, is HotelName's place in loadToday's column list, with ID at 0. NameWidth is the
// width the name keeps while the last-year columns are shown.
constexpr int NameWidth = 200;
// Where the grid's last-year columns begin: after the dashboard's own.
constexpr int LastYearColumn = 22;
// The last-year columns are 22 to 25, the four entries after Overbook, which is at 21. Reordering
// loadToday's list means changing these constants.
constexpr int LastYearColumns = 4;

// The "Last Year" switch is kept per user on the workstation.
QString lastYearChoice() {
    // The stored key joins "LastYear/" with status panel 2, so each value of that panel keeps its
    // own switch.
    return s("LastYear/") + statusPanel(2);
}

// Marks the dashboard's current row as worked on for as long as a command runs.
struct UsesRow {
    int& users;
    // The count is raised for the object's lifetime and lowered on every way out of the scope,
    // including early returns. rowInUse reads it.
    explicit UsesRow(int& u) : users(u) { ++users; }
    ~UsesRow() { --users; }
    UsesRow(const UsesRow&) = delete;
    UsesRow& operator=(const UsesRow&) = delete;
};

}  // namespace

Tf_Real_Revenue::Tf_Real_Revenue(TDM& dm, QWidget* parent) : QWidget(parent, Qt::Window), dm_(dm) {
    setObjectName(s("f_Real_Revenue"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Revenue Statistics"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 6);
    root->setSpacing(6);

    // Top bar: the date, the message, and the windows the dashboard opens.
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    const QColor navigate(0x2c, 0x5f, 0x9e);
    SBPrviousDay = topButton(s("SBPrviousDay"), QStringLiteral("\u25C0"), navigate, s("Subtract 1 Day"));
    DTPDate = new QDateEdit;
    DTPDate->setObjectName(s("DTPDate"));
    DTPDate->setCalendarPopup(true);
    DTPDate->setDisplayFormat(s("dddd, MMMM d, yyyy"));
    DTPDate->setMinimumWidth(230);
    QFont dateFont = DTPDate->font();
    // The date font is 15% larger; for example, 9 pt becomes 10.35 pt.
    dateFont.setPointSizeF(dateFont.pointSizeF() * 1.15);
    dateFont.setBold(true);
    DTPDate->setFont(dateFont);
    DTPDate->setMinimumHeight(36);
    SBNextDay = topButton(s("SBNextDay"), QStringLiteral("\u25B6"), navigate, s("Add 1 Day"));
    SBToday = topButton(s("SBToday"), QStringLiteral("\u2302"), QColor(0x1e, 0x84, 0x49), s("Select Today"));
    // A flat switch, held down while last year's columns are shown.
    SBLastYear = new QToolButton;
    SBLastYear->setObjectName(s("SBLastYear"));
    SBLastYear->setText(s("Last Year"));
    SBLastYear->setToolTip(s("The same weekday 52 weeks earlier"));
    SBLastYear->setCheckable(true);
    SBLastYear->setAutoRaise(true);
    SBLastYear->setFocusPolicy(Qt::NoFocus);
    SBLastYear->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SBLastYear->setMinimumHeight(36);
    // The switch is on only when the stored choice is exactly "On", and a missing or different
    // value leaves it off.
    SBLastYear->setChecked(windowChoice(objectName(), lastYearChoice()) == u"On");
    LMessage = new QLabel;
    LMessage->setObjectName(s("LMessage"));
    QFont messageFont = LMessage->font();
    messageFont.setBold(true);
    messageFont.setPointSizeF(messageFont.pointSizeF() * 1.1);
    LMessage->setFont(messageFont);
    LMessage->setStyleSheet(s("color: rgb(200, 0, 0);"));
    QSizePolicy keepPlace = LMessage->sizePolicy();
    // Keeping its size when hidden stops the top bar from shifting each time the message blinks.
    keepPlace.setRetainSizeWhenHidden(true);
    keepPlace.setHorizontalPolicy(QSizePolicy::Expanding);
    LMessage->setSizePolicy(keepPlace);
    LMessage->hide();
    for (QWidget* w : {static_cast<QWidget*>(SBPrviousDay), static_cast<QWidget*>(DTPDate),
                       static_cast<QWidget*>(SBNextDay), static_cast<QWidget*>(SBToday),
                       static_cast<QWidget*>(SBLastYear)})
        top->addWidget(w);
    top->addSpacing(10);
    top->addWidget(LMessage, 1);
    SBExpediaShop =
        topButton(s("SBExpediaShop"), QStringLiteral("\u2315"), QColor(0xc0, 0x7a, 0x12), s("Shop Expedia"));
    SBRequestUpdate = topButton(s("SBRequestUpdate"), QStringLiteral("\u21BB"), QColor(0x5d, 0x6d, 0x7e),
                                s("Request Update"));
    SBMessage = topButton(s("SBMessage"), QStringLiteral("\u2709"), QColor(0x5d, 0x6d, 0x7e), s("Message"));
    SBEmail = topButton(s("SBEmail"), QStringLiteral("@"), QColor(0x5d, 0x6d, 0x7e), s("E-mail"));
    SBContacts =
        topButton(s("SBContacts"), QStringLiteral("\u260E"), QColor(0x8e, 0x44, 0x6d), s("Contacts"));
    SBGraph = topButton(s("SBGraph"), QStringLiteral("\u2197"), QColor(0x6c, 0x3f, 0x9e), s("Rate Graph"));
    SBTrend = topButton(s("SBTrend"), QStringLiteral("\u223F"), QColor(0x2c, 0x5f, 0x9e), s("Trend"));
    SBTrend->setFocusPolicy(Qt::NoFocus);
    SBDetails =
        topButton(s("SBDetails"), QStringLiteral("i"), QColor(0x14, 0x7a, 0x6e), s("Property Details"));
    SBNotifications = topButton(s("SBNotifications"), QStringLiteral("\u2691"), QColor(0xb0, 0x3a, 0x2e),
                                s("Notifications"));
    SBSettingsExcel = topButton(s("SBSettingsExcel"), QStringLiteral("\u2699"), QColor(0x34, 0x49, 0x5e),
                                s("Settings [Import Rates from EXCEL]"));
    SBMonitor =
        topButton(s("SBMonitor"), QStringLiteral("\u25A3"), QColor(0x1e, 0x84, 0x49), s("View Monitor"));
    for (QToolButton* b : {SBExpediaShop, SBRequestUpdate, SBMessage, SBEmail, SBContacts, SBGraph, SBTrend,
                           SBDetails, SBNotifications, SBSettingsExcel, SBMonitor})
        top->addWidget(b);
    root->addLayout(top);

    // The grid of the day's rows.
    DBGInventory = new DbGrid;
    DBGInventory->setObjectName(s("DBGInventory"));
    // The delegate is parented to the dashboard and reads its timer, label and paint state for
    // every cell.
    DBGInventory->setItemDelegate(new DashboardDelegate(this));
    DBGInventory->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGInventory->setShowGrid(true);
    // The grid lines by a style of the grid's own and the headings by a style sheet of their own: a
    // style sheet on the grid itself would be matched for every cell measured and painted.
    // (One style serves every dashboard: a widget's style must outlive it.)
    static GridLineStyle* const gridStyle = new GridLineStyle;
    // Setting the style on the grid alone leaves the rest of the window in the application style.
    DBGInventory->setStyle(gridStyle);
    DBGInventory->horizontalHeader()->setStyleSheet(
        s("QHeaderView::section { background: #e4e8ee; padding: 3px; border: 0;"
          " border-right: 1px solid #c8ccd2; border-bottom: 1px solid #c8ccd2; font-weight: bold; }"));
    root->addWidget(DBGInventory, 1);
    GridMenu = new QMenu(this);
    ResetPickup1 = GridMenu->addAction(s("Reset Pick-up"));
    ResetPickup1->setObjectName(s("ResetPickup1"));
    // The export entries go after Reset Pick-up in the same menu.
    DBGInventory->addExportEntries(GridMenu);

    // Bottom bar: the update and rate commands, and the way out.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    SBManualUpdate = bottomButton(s("SBManualUpdate"), s("Update"), QStringLiteral("\u270E"),
                                  QColor(0x1e, 0x84, 0x49), {});
    SBLoadRatesExcel =
        bottomButton(s("SBLoadRatesExcel"), s("Load EXCEL Rates"), QStringLiteral("\u25A6"),
                     QColor(0x14, 0x7a, 0x6e), s("Load Rates from RATE TOOL (SELECTED PROPERTIES)"));
    SBDownloadRatesExpedia =
        bottomButton(s("SBDownloadRatesExpedia"), s("Download Rates"), QStringLiteral("\u21E9"),
                     QColor(0x2c, 0x5f, 0x9e), s("Load Rates from EXPEDIA (ALL PROPERTIES)"));
    SBCompSet =
        bottomButton(s("SBCompSet"), s("Comp Set"), QStringLiteral("\u2261"), QColor(0x6c, 0x3f, 0x9e), {});
    LLastUpdated = new QLabel;
    LLastUpdated->setObjectName(s("LLastUpdated"));
    SBExit = bottomButton(s("SBExit"), s("Exit"), QStringLiteral("\u2715"), QColor(0xb0, 0x3a, 0x2e), {});
    for (QToolButton* b : {SBManualUpdate, SBLoadRatesExcel, SBDownloadRatesExpedia, SBCompSet})
        bottom->addWidget(b);
    bottom->addWidget(LLastUpdated, 1);
    bottom->addWidget(SBExit);
    root->addLayout(bottom);
    // PB shows the steps of the update commands, and the first load reports on the host's bar
    // instead.
    PB = new QProgressBar;
    PB->setObjectName(s("PB"));
    PB->setTextVisible(false);
    PB->setFixedHeight(10);
    PB->setValue(0);
    root->addWidget(PB);

    Timer = new QTimer(this);
    Timer->setObjectName(s("Timer"));
    // Each 15-second tick rechecks the connection and repaints the grid. It does not query the
    // rows again.
    Timer->setInterval(15000);
    TTimerMessage = new QTimer(this);
    TTimerMessage->setObjectName(s("TTimerMessage"));
    // Each 500 ms tick toggles the message. blinkMessage allows 8 ticks, so one message blinks for
    // 4 seconds.
    TTimerMessage->setInterval(500);

    connect(SBPrviousDay, &QToolButton::clicked, this, &Tf_Real_Revenue::SBPrviousDayClick);
    connect(SBNextDay, &QToolButton::clicked, this, &Tf_Real_Revenue::SBNextDayClick);
    connect(SBToday, &QToolButton::clicked, this, &Tf_Real_Revenue::SBTodayClick);
    connect(SBLastYear, &QToolButton::clicked, this, &Tf_Real_Revenue::SBLastYearClick);
    // Only user edits of the date reach this handler. Every setDate in the code runs under a
    // QSignalBlocker, so a load is not repeated.
    connect(DTPDate, &QDateEdit::dateChanged, this, [this] { runCommand([this] { UpdateGrid(); }); });
    connect(SBManualUpdate, &QToolButton::clicked, this, &Tf_Real_Revenue::SBManualUpdateClick);
    connect(SBLoadRatesExcel, &QToolButton::clicked, this, &Tf_Real_Revenue::SBLoadRatesExcelClick);
    connect(SBDownloadRatesExpedia, &QToolButton::clicked, this,
            &Tf_Real_Revenue::SBDownloadRatesExpediaClick);
    connect(SBExit, &QToolButton::clicked, this, &Tf_Real_Revenue::SBExitClick);
    connect(DBGInventory, &DbGrid::rowActivated, this, &Tf_Real_Revenue::DBGInventoryDblClick);
    connect(DBGInventory, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // prepareGridMenu enables the reset only for a row whose pick-up is not "0".
        prepareGridMenu();
        // (Without the reset, the menu holds the export alone.)
        GridMenu->popup(DBGInventory->viewport()->mapToGlobal(at));
    });
    connect(ResetPickup1, &QAction::triggered, this, &Tf_Real_Revenue::ResetPickup1Click);
    connect(Timer, &QTimer::timeout, this, &Tf_Real_Revenue::TimerTimer);
    connect(TTimerMessage, &QTimer::timeout, this, &Tf_Real_Revenue::TTimerMessageTimer);
    for (QToolButton* b : {SBEmail, SBMessage, SBRequestUpdate})
        connect(b, &QToolButton::clicked, this,
                [] { services().dialogs->message(s("Under Construction!!!")); });
    // The windows of the remaining revenue and rate commands are opened here as their modules arrive;
    // until then the commands only check the connection.
    connect(SBExpediaShop, &QToolButton::clicked, this, [this] { runCommand([this] { SBExpediaShopClick(); }); });
    connect(SBCompSet, &QToolButton::clicked, this, [this] { runCommand([this] { SBCompSetClick(); }); });
    connect(SBMonitor, &QToolButton::clicked, this, &Tf_Real_Revenue::SBMonitorClick);
    // At log-off the data module goes: the dashboard (and its monitor) close before anything reads it.
    connect(&dm_, &QObject::destroyed, this, &QWidget::close);
    connect(SBSettingsExcel, &QToolButton::clicked, this, [this] {
        // The window goes with the dashboard.
        if (QWidget* window = openRateToolManager(*this))
            connect(this, &Tf_Real_Revenue::closed, window, &QWidget::close);
    });
    connect(SBDetails, &QToolButton::clicked, this, &Tf_Real_Revenue::SBDetailsClick);
    connect(SBGraph, &QToolButton::clicked, this, &Tf_Real_Revenue::SBGraphClick);
    connect(SBTrend, &QToolButton::clicked, this, &Tf_Real_Revenue::SBTrendClick);
    connect(SBContacts, &QToolButton::clicked, this, &Tf_Real_Revenue::SBContactsClick);
    connect(SBNotifications, &QToolButton::clicked, this, &Tf_Real_Revenue::SBNotificationsClick);

    resize(1340, 680);
}

Tf_Real_Revenue::~Tf_Real_Revenue() {
    // The chooser, shop and comp-set windows are created without a parent, so the dashboard
    // disposes of them. deleteLater lets any of their handlers still running finish first.
    if (chooser)
        chooser->deleteLater();
    if (shop)
        shop->deleteLater();
    if (compSet)
        compSet->deleteLater();
    delete monitor;
    // A copy that has begun is waited for; one still waiting for the paint is left to the next opening.
    picturesDue_ = false;
    waitForDayPictures();
}

void Tf_Real_Revenue::SBExpediaShopClick() {
    if (!prepareToOpen(false))
        return;
    // With no row selected, the shop opens with an empty code.
    const QString code = rowSelected() ? dm_.TRealRevenue->text(s("HotelCode")) : QString();
    shop = new Tf_Revenue_Expedia(dm_, code);
    connect(shop, &Tf_Revenue_Expedia::closed, this, [this] {
        // The timer restarts only while the dashboard is visible, so a closed or hidden dashboard
        // is not refreshed.
        if (isVisible())
            Timer->start();
    });
    restoreWhenGone(shop, this, ModuleHost::Aside::Disabled);
    shop->show();
}

void Tf_Real_Revenue::SBCompSetClick() {
    // A second click brings the open set forward instead of making another. This check comes
    // before prepareToOpen, so the timer keeps running.
    if (compSet) {
        compSet->raise();
        compSet->activateWindow();
        return;
    }
    if (!prepareToOpen(false))
        return;
    if (!rowSelected()) {
        services().dialogs->message(SelectProperty);
        // prepareToOpen stopped the timer and no window will restart it, so it is started here.
        Timer->start();
        return;
    }
    compSet = new Tf_CompSet(dm_, dm_.TRealRevenue->integer(s("ID")), dm_.TRealRevenue->text(s("HotelCode")));
    // The dashboard refreshes again once the set is closed.
    connect(compSet, &Tf_CompSet::closed, this, [this] {
        if (isVisible())
            Timer->start();
    });
    compSet->show();
    // FormShow runs after show, so the set fills an already visible window.
    compSet->FormShow();
}

QToolButton* Tf_Real_Revenue::topButton(const QString& name, const QString& symbol, const QColor& colour,
                                        const QString& hint) {
    // The button is icon-only: a 30-pixel tile that is flat until hovered. Its parent comes from
    // the layout it is added to.
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setIcon(dashboardIcon(symbol, colour));
    b->setIconSize(QSize(30, 30));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    return b;
}

QToolButton* Tf_Real_Revenue::bottomButton(const QString& name, const QString& text, const QString& symbol,
                                           const QColor& colour, const QString& hint) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(dashboardIcon(symbol, colour));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumHeight(36);
    b->setMinimumWidth(120);
    // An empty hint leaves the button without a tooltip.
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

void Tf_Real_Revenue::loadToday(QProgressBar* progress) {
    {
        const QSignalBlocker quiet(DTPDate);
        // The date is set without dateChanged, which would run UpdateGrid and load the day a
        // second time.
        DTPDate->setDate(services().clock->today());
    }
    // Row colours depend on this value, which the refresh tick updates later.
    paintOnline_ = online();
    readLastYear();
    TableObject* t = dm_.TRealRevenue;
    grid_ = t;
    t->close();
    // Filters left on the shared table by other windows are dropped before the day's query.
    t->setFiltered(false);
    t->setQuery(dayQuery(date()));
    t->open();
    t->first();
    // A day counts as missing when it has no rows or its first row has an empty HotelCode. The
    // rows are then created, and progress is reported on the host's bar.
    createdDay_ = t->eof() || t->text(s("HotelCode")).isEmpty();
    if (createdDay_)
        createDayRows(progress);
    // The grid is attached once the day's rows are there, so creating them does not redraw it per row.
    if (!DBGInventory->tableModel()) {
        DBGInventory->setTable(t, {
                                      {s("ID"), {}, 1},
                                      {s("DateUpdate"), s("Date"), 88},
                                      {s("TimeUpdate"), s("Time"), 80},
                                      {s("UpdatedByID"), s("ID"), 36, Qt::AlignCenter},
                                      {s("UpdatedByUserID"), s("User"), 80},
                                      {s("HotelCode"), s("Hotel ID"), 62, Qt::AlignCenter},
                                      {s("HotelName"), s("Hotel Name"), NameWidth},
                                      {s("HotelTel"), s("Phone"), 96},
                                      {s("HotelRooms"), s("Rms."), 44, Qt::AlignCenter},
                                      {s("TodaySold"), s("Sold"), 44, Qt::AlignCenter},
                                      {s("TodayOOO"), s("OOO"), 40, Qt::AlignCenter},
                                      {s("TodayAvailable"), s("Avail."), 46, Qt::AlignCenter},
                                      {s("PickUp"), s("Pick-Up"), 64, Qt::AlignCenter},
                                      {s("TodayArr"), s("Arr."), 40, Qt::AlignCenter},
                                      {s("TodayAward"), s("Awrd"), 44, Qt::AlignCenter},
                                      {s("TodayNGTD"), s("NGTD"), 46, Qt::AlignCenter},
                                      {s("TodayOcc"), s("Occ.%"), 56, Qt::AlignCenter},
                                      {s("TodayRate"), s("Rate"), 60, Qt::AlignCenter},
                                      {s("TodayCompSetRate"), s("Comp Set"), 78, Qt::AlignCenter},
                                      {s("TodayMLOS"), s("LOS"), 38, Qt::AlignCenter},
                                      {s("TodayWalkRate"), s("Walk Rate"), 80, Qt::AlignCenter},
                                      {s("Overbook"), s("OB"), 40, Qt::AlignCenter},
                                      // Last year's, worked out below; shown while the switch is on.
                                      {s("TodayOcc"), s("Occ. LY"), 62, Qt::AlignCenter},
                                      {s("TodaySold"), s("Sold LY"), 58, Qt::AlignCenter},
                                      {s("TodayRate"), s("Rate LY"), 64, Qt::AlignCenter},
                                      {s("TodayOcc"), s("Occ. \u00B1"), 58, Qt::AlignCenter},
                                  });
        // Each of the four columns gets its own i, which lastYearText maps to occupancy, sold,
        // rate and occupancy change.
        for (int i = 0; i < LastYearColumns; ++i)
            setWorkedOutColumn(DBGInventory, LastYearColumn + i,
                               [this, i](const GridRow& r) { return lastYearText(r, i); });
        // The name takes the room the figures leave; the key column is a one-pixel sliver.
        QHeaderView* header = DBGInventory->horizontalHeader();
        // A minimum section size of 1 lets the ID column shrink to a single pixel.
        header->setMinimumSectionSize(1);
        header->setStretchLastSection(false);
        DBGInventory->setColumnWidth(0, 1);
        header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        DBGInventory->setRowColours([this](const GridRow& row) -> RowColours {
            // Cells are coloured only while online, and never for a row that is not there.
            if (!paintOnline_ || row.text(s("ID")).isEmpty())
                return {};
            // The colours come from the row's TodayOcc and TodayAvailable texts, read as they are
            // stored.
            const auto c =
                revenue::dashboardRowColours(row.text(s("TodayOcc")), row.text(s("TodayAvailable")));
            return {c.background, c.text};
        });
        // The new grid takes the switch state that was restored in the constructor.
        showLastYearColumns();
    }
}

void Tf_Real_Revenue::SBLastYearClick() {
    // clicked fires after the switch has toggled, so the stored value is the new state.
    rememberWindowChoice(objectName(), lastYearChoice(), showsLastYear() ? s("On") : s("Off"));
    if (showsLastYear())
        runCommand([this] { readLastYear(); });
    showLastYearColumns();
}

void Tf_Real_Revenue::showLastYearColumns() {
    if (!DBGInventory->tableModel())
        return;
    const bool on = showsLastYear();
    QHeaderView* header = DBGInventory->horizontalHeader();
    // The mode is recorded before any change, so a repeated call with the same state leaves
    // nameWidth_ alone. For example, switching on with the name stretched to 340 pixels saves 340
    // and sets the name to 200. Switching off restores 340 and stretches the name again.
    const bool stretched = header->sectionResizeMode(NameColumn) == QHeaderView::Stretch;
    for (int i = LastYearColumn; i < LastYearColumn + LastYearColumns; ++i)
        DBGInventory->setColumnHidden(i, !on);
    // Squeezed by four more columns the stretched name would shrink to nothing: while they are shown it
    // keeps its own width and the grid scrolls where the window is too narrow. Off, it is given back the
    // width it had (a window too narrow for every column stretches nothing).
    if (!on) {
        if (!stretched) {
            DBGInventory->setColumnWidth(NameColumn, nameWidth_);
            header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        }
        return;
    }
    if (stretched) {
        nameWidth_ = DBGInventory->columnWidth(NameColumn);
        header->setSectionResizeMode(NameColumn, QHeaderView::Interactive);
    }
    DBGInventory->setColumnWidth(NameColumn, NameWidth);
    DBGInventory->fitColumns();
}

void Tf_Real_Revenue::readLastYear() {
    const QString day = dateText(date());
    // Nothing is read while the switch is off or when the figures already belong to the shown
    // date.
    if (!showsLastYear() || lastYearOf_ == day)
        return;
    // Nothing of another day is shown while the day's figures are read (or when reading fails).
    lastYear_.clear();
    lastYearOf_.clear();
    static const QString code = s("HotelCode"), occupancy = s("TodayOcc"), sold = s("TodaySold"),
                         rate = s("TodayRate");
    // A separate table object on RealConnection leaves the shared TRealRevenue cursor and query
    // untouched.
    TableObject rows(s("QLastYear"), dm_.RealConnection);
    // No order is asked for, because the rows go into a hash.
    Select q{s("TRealRevenue"), Filter::eq(s("BusinessDate"), dateText(revenue::lastYearDay(date()))), {}};
    q.columns = QStringList{code, occupancy, sold, rate};
    rows.setQuery(q);
    rows.open();
    QHash<QString, LastYearFigures> figures;
    figures.reserve(rows.recordCount());
    for (rows.first(); !rows.eof(); rows.next())
        figures.insert(rows.text(code), {rows.text(occupancy), rows.text(sold), rows.text(rate)});
    rows.close();
    // Both values are set only after the whole read succeeds, so a failure leaves them cleared.
    lastYear_ = std::move(figures);
    lastYearOf_ = day;
    // The repaint makes the worked-out cells ask lastYearText again.
    DBGInventory->viewport()->update();
}

QString Tf_Real_Revenue::lastYearText(const GridRow& row, int column) const {
    static const QString businessDate = s("BusinessDate"), code = s("HotelCode"), occupancy = s("TodayOcc");
    // Figures read for another day are never shown against this one's.
    if (lastYearOf_.isEmpty() || row.text(businessDate) != lastYearOf_)
        return {};
    const auto it = lastYear_.constFind(row.text(code));
    // "N/A" marks a property with no row on last year's day.
    if (it == lastYear_.constEnd())
        return s("N/A");
    switch (column) {
        case 0:
            return it->occupancy;
        case 1:
            return it->sold;
        case 2:
            return it->rate;
        default:
            // Column 3 gives the change between this row's TodayOcc and last year's occupancy.
            return revenue::occupancyChangeText(row.text(occupancy), it->occupancy);
    }
}

void Tf_Real_Revenue::applyPermissions() {
    const LoginState& state = login();
    const struct {
        QWidget* command;
        const char* flag;
    } commands[] = {
        {SBManualUpdate, "UserAccessRevenueUpdate"},
        {SBLoadRatesExcel, "UserAccessRevenueLoadExcelRates"},
        {SBDownloadRatesExpedia, "UserAccessRevenueDownloadExpediaRate"},
        {SBCompSet, "UserAccessRevenueCompSet"},
        {SBSettingsExcel, "UserAccessLoadRateTools"},
        {SBExpediaShop, "UserAccessExpediaShop"},
        {SBMonitor, "UseAccessRevenueMonitor"},
        {SBNotifications, "UserAccessRevenueNotifications"},
        {SBDetails, "UserAccessRevenueDetails"},
        {SBGraph, "UserAccessRevenueGraph"},
        {SBContacts, "UserAccessRevenueContacts"},
        {SBEmail, "UserAccessRevenueEmail"},
        {SBMessage, "UserAccessRevenueChat"},
        {SBRequestUpdate, "UserAccessRevenueRequestUpdate"},
    };
    // A command is visible only when its flag is exactly "True", and any other value hides it.
    for (const auto& c : commands) c.command->setVisible(state.flag(s(c.flag)) == u"True");
    ResetPickup1->setVisible(state.flag(s("UserAccessRevenueResetPickup")) == u"True");
}

void Tf_Real_Revenue::UpdateGrid() {
    // The connection state is stored before the check, so a failed update also stops the rows from
    // being coloured.
    paintOnline_ = online();
    if (!paintOnline_) {
        services().dialogs->message(NoInternet);
        return;
    }
    // The figures are read again only when the date differs from that of the figures held.
    readLastYear();
    TableObject* t = dm_.TRealRevenue;
    t->setFiltered(false);
    t->open();
    t->setQuery(dayQuery(date()));
    t->first();
    DBGInventory->followCursor();
}

void Tf_Real_Revenue::showDay(const QDate& day) {
    {
        const QSignalBlocker quiet(DTPDate);
        // The date is set without dateChanged, as in loadToday. Unlike UpdateGrid, this neither
        // checks the connection nor updates paintOnline_.
        DTPDate->setDate(day);
    }
    readLastYear();
    TableObject* t = dm_.TRealRevenue;
    t->setFiltered(false);
    t->open();
    t->setQuery(dayQuery(day));
    t->first();
    DBGInventory->followCursor();
}

void Tf_Real_Revenue::holdChoices(bool hold) {
    if (hold)
        held_.push_back(std::make_unique<Tf_MessageBox::Running>(chooser));
    else if (!held_.empty())
        held_.pop_back();
}

void Tf_Real_Revenue::showChoiceProgress(const QString& text, int done, int total) {
    // Without a chooser the progress is dropped.
    if (chooser)
        chooser->showProgress(text, done, total);
}

bool Tf_Real_Revenue::rowInUse() const {
    const TableObject::State state = dm_.TRealRevenue->state();
    // The row counts as busy while a command holds it, while a chooser is open, or while the table
    // is being edited or inserted into.
    return rowUsers_ > 0 || chooser || state == TableObject::State::Insert || state == TableObject::State::Edit;
}

void Tf_Real_Revenue::SBMonitorClick() {
    if (!online()) {
        services().dialogs->message(NoInternet);
        return;
    }
    if (monitor) {
        // An existing monitor is restored if minimised and brought forward, so only one is open at
        // a time.
        if (monitor->isMinimized())
            monitor->showNormal();
        monitor->raise();
        monitor->activateWindow();
        return;
    }
    monitor = new Tf_Real_Revenue_Monitor(*this);
    monitor->FormShow();
    monitor->writeDateLine();
    monitor->LCompany->setText(statusPanel(8));
    monitor->show();
    // The monitor's timer starts only after its first fill and show.
    monitor->Timer1->start();
}

bool Tf_Real_Revenue::prepareForRow() {
    if (!online()) {
        services().dialogs->message(NoInternet);
        return false;
    }
    if (!rowSelected()) {
        services().dialogs->message(SelectProperty);
        return false;
    }
    // The checks run in order: connection first, then row, then prepareToOpen. The dashboard is
    // disabled only when all of them pass.
    return prepareToOpen(true);
}

void Tf_Real_Revenue::SBDetailsClick() {
    if (!prepareForRow())
        return;
    // The details window receives the row's ID and the shown date.
    auto* w = new Tf_Real_Revenue_PropDetail(dm_, dm_.TRealRevenue->integer(s("ID")), date());
    restoreWhenGone(w, this, ModuleHost::Aside::Disabled);
    // The timer stays stopped; the rows are read again, as the week may have changed meanwhile.
    connect(this, &Tf_Real_Revenue::closed, w, &QWidget::close);
    connect(w, &Tf_Real_Revenue_PropDetail::closed, this, [this] {
        setEnabled(true);
        if (isVisible() && dm_.TRealRevenue->active())
            runCommand([this] { dm_.TRealRevenue->refresh(); });
    });
    w->show();
    // The window is shown before FormShow, and a failed FormShow closes it again.
    if (!runCommand([w] { w->FormShow(); }))
        w->close();
}

void Tf_Real_Revenue::SBGraphClick() {
    if (!prepareForRow())
        return;
    auto* w = new Tf_Revenue_RateGraph(dm_, dm_.TRealRevenue->text(s("HotelCode")),
                                       dm_.TRealRevenue->text(s("BusinessDate")));
    restoreWhenGone(w, this, ModuleHost::Aside::Disabled);
    connect(this, &Tf_Real_Revenue::closed, w, &QWidget::close);
    // Closing the graph only re-enables the dashboard, and the timer stays stopped.
    connect(w, &Tf_Revenue_RateGraph::closed, this, [this] { setEnabled(true); });
    if (!runCommand([w] { w->FormShow(); }))
        w->close();
}

void Tf_Real_Revenue::SBTrendClick() {
    if (!prepareForRow())
        return;
    auto* w = openTrendChart(dm_, this, dm_.TRealRevenue->text(s("HotelCode")), date());
    // The chart changes no row: the refresh goes on once it is gone.
    const auto resume = [this] {
        if (isVisible() && dm_.TRealRevenue->active())
            Timer->start();
    };
    // When openTrendChart returns no window, the refresh resumes at once.
    if (!w) {
        resume();
        return;
    }
    connect(this, &Tf_Real_Revenue::closed, w, &QWidget::close);
    connect(w, &Tf_Revenue_Trend::closed, this, resume);
}

void Tf_Real_Revenue::SBContactsClick() {
    if (!prepareForRow())
        return;
    auto* w = new Tf_Property_Contact_List(dm_, dm_.TRealRevenue->text(s("HotelCode")));
    restoreWhenGone(w, this, ModuleHost::Aside::Disabled);
    connect(this, &Tf_Real_Revenue::closed, w, &QWidget::close);
    connect(w, &Tf_Property_Contact_List::closed, this, [this] { setEnabled(true); });
    // The contact list appears only after its query succeeded. The details window, by contrast, is
    // shown before its fill.
    if (runCommand([w] { w->FormShow(); }))
        w->show();
    else
        w->close();
}

void Tf_Real_Revenue::SBNotificationsClick() {
    // Notifications need no selected row, so only the connection is checked.
    if (!prepareToOpen(true))
        return;
    auto* w = new Tf_Real_Revenue_Notifications(dm_);
    restoreWhenGone(w, this, ModuleHost::Aside::Disabled);
    connect(this, &Tf_Real_Revenue::closed, w, &QWidget::close);
    connect(w, &Tf_Real_Revenue_Notifications::closed, this, [this] {
        setEnabled(true);
        if (isVisible() && dm_.TRealRevenue->active())
            Timer->start();
    });
    if (runCommand([w] { w->FormShow(); }))
        w->show();
    else
        w->close();
}

void Tf_Real_Revenue::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The refresh restarts on every show, including a show after the window was hidden.
    Timer->start();
}

void Tf_Real_Revenue::closeEvent(QCloseEvent* event) {
    // The monitor shows the dashboard's rows: it goes first.
    if (monitor)
        monitor->close();
    // The timers stop before the other windows close, so no tick runs on a closing dashboard.
    Timer->stop();
    TTimerMessage->stop();
    if (chooser)
        chooser->close();
    if (shop)
        shop->close();
    if (compSet)
        compSet->close();
    // The day's rows are not kept in memory behind a closed window (the data module may be gone
    // already at log-off).
    if (grid_)
        grid_->close();
    QWidget::closeEvent(event);
    // Every window connected to closed closes with the dashboard.
    Q_EMIT closed();
}

void Tf_Real_Revenue::SBExitClick() {
    close();
}

void Tf_Real_Revenue::stepDay(int days) {
    if (!online()) {
        services().dialogs->message(NoConnection);
        return;
    }
    const QDate from = date();
    const bool stepped = runCommand([&] {
        {
            const QSignalBlocker quiet(DTPDate);
            // Inside the command, the date moves without the dateChanged signal and UpdateGrid
            // then loads the new day.
            DTPDate->setDate(from.addDays(days));
        }
        UpdateGrid();
        TableObject* t = dm_.TRealRevenue;
        t->first();
        // An empty day sends the date back. For example, stepping past the last stored day finds
        // no first row, so the previous date and its rows are loaded again and the end-of-data
        // message shows.
        if (t->eof() || t->text(s("ID")).isEmpty()) {
            {
                const QSignalBlocker quiet(DTPDate);
                DTPDate->setDate(from);
            }
            UpdateGrid();
            services().dialogs->message(s("END OF DATABASE - No DATA to display!"));
        }
    });
    if (!stepped) {
        // The day did not change: the date and the grid's day stay as they were, so a retry steps once.
        const QSignalBlocker quiet(DTPDate);
        DTPDate->setDate(from);
        // Only the query is reset here. The table is not reopened.
        dm_.TRealRevenue->setQuery(dayQuery(from));
    }
}

void Tf_Real_Revenue::SBNextDayClick() {
    stepDay(1);
}
void Tf_Real_Revenue::SBPrviousDayClick() {
    stepDay(-1);
}

void Tf_Real_Revenue::SBTodayClick() {
    const QDate today = services().clock->today();
    // When the date is already today, nothing happens, not even a reload.
    if (date() == today)
        return;
    if (!online()) {
        services().dialogs->message(NoConnection);
        return;
    }
    runCommand([&] {
        const QSignalBlocker quiet(DTPDate);
        DTPDate->setDate(today);
        UpdateGrid();
    });
}

void Tf_Real_Revenue::TimerTimer() {
    paintOnline_ = online();
    if (!paintOnline_) {
        // The repaint lets setRowColours see paintOnline_ false, which drops the colours.
        DBGInventory->viewport()->update();
        LMessage->setStyleSheet(s("color: rgb(200, 0, 0);"));
        LMessage->setText(NoInternet);
        LMessage->show();
        return;
    }
    // A blinking message is left to its own timer.
    if (TTimerMessage->isActive())
        return;
    LMessage->hide();
    DBGInventory->viewport()->update();
}

void Tf_Real_Revenue::blinkMessage(const QString& text) {
    LMessage->setText(text);
    // Starting hidden, the label is visible after ticks 1, 3, 5 and 7. On tick 8 blinks_ reaches
    // 0, so the timer stops and the label is hidden.
    blinks_ = 8;
    TTimerMessage->start();
}

void Tf_Real_Revenue::TTimerMessageTimer() {
    LMessage->setVisible(!LMessage->isVisible());
    if (--blinks_ > 0)
        return;
    TTimerMessage->stop();
    LMessage->hide();
}

bool Tf_Real_Revenue::rowSelected() const {
    TableObject* t = dm_.TRealRevenue;
    // A row is selected when the table is open and not empty, the cursor is on a record, and that
    // record's ID is not empty.
    return t->active() && !t->isEmpty() && t->recNo() >= 0 && !t->text(s("ID")).isEmpty();
}

bool Tf_Real_Revenue::checkUpdateAccess(bool keepUserProperty) {
    const QString code = dm_.TRealRevenue->text(s("HotelCode"));
    TableObject* held = dm_.TUser_Properties;
    QString value;
    {
        // The block closes TUser_Properties on every way out, including a throw from the query.
        const ClosesOnExit closeHeld{held};
        held->open();
        held->filterBy(Filter::eq(s("UserID"), statusPanel(1)) && Filter::eq(s("User_Property"), code));
        held->first();
        // The value is User_Property when the user holds the row's property, and an empty string
        // otherwise.
        value = held->eof() ? QString() : held->text(s("User_Property"));
    }
    if (keepUserProperty)
        login().UserProperty = value;
    // Access is granted when the held property equals the row's code or equals status panel 7. For
    // example, a user holding "H12" on row "H12" gets access.
    if (value == code || value == statusPanel(7))
        return true;
    services().dialogs->message(s("You DO NOT have access to submit updates for this property!"));
    return false;
}

void Tf_Real_Revenue::prepareGridMenu() {
    TableObject* t = dm_.TRealRevenue;
    const bool row = t->active() && !t->isEmpty() && t->recNo() >= 0;
    // The reset is offered only for a row whose PickUp text is not exactly "0".
    ResetPickup1->setEnabled(row && t->text(s("PickUp")) != u"0");
}

void Tf_Real_Revenue::ResetPickup1Click() {
    // The row stays busy through the confirmation too, so rowInUse holds while the question is
    // open.
    const UsesRow busy(rowUsers_);
    if (!services().dialogs->confirm(s("Would you like to RESET the Pick-Up for the selected Property?!")))
        return;
    runCommand([&] {
        TableObject* t = dm_.TRealRevenue;
        // Sold is read before edit so that it is the posted value. Pick-up then restarts from the
        // current sold count.
        const QString sold = t->text(s("TodaySold"));
        t->edit();
        t->set(s("PickUp"), s("0"));
        t->set(s("TodayFirstSold"), sold);
        t->post();
    });
}

bool Tf_Real_Revenue::prepareToOpen(bool disableDashboard) {
    if (!online()) {
        services().dialogs->message(NoInternet);
        return false;
    }
    // The timer stops for every window that opens, whether or not the dashboard is disabled. An
    // offline refusal leaves the timer running.
    Timer->stop();
    if (disableDashboard)
        setEnabled(false);
    return true;
}

void Tf_Real_Revenue::openChooser(const QString& caption, const QStringList& lines, const QString& first,
                                  const QString& second) {
    if (!prepareToOpen(false))
        return;
    // An open chooser is closed before the new one replaces it.
    if (chooser)
        chooser->close();
    chooser = new Tf_MessageBox;
    chooser->setOptions(caption, lines, first, second);
    // A chooser that closes restarts the refresh while the dashboard is visible. The update
    // commands rely on this.
    connect(chooser, &Tf_MessageBox::closed, this, [this] {
        if (isVisible())
            Timer->start();
    });
    restoreWhenGone(chooser, this, ModuleHost::Aside::Disabled);
    chooser->show();
}

void Tf_Real_Revenue::SBManualUpdateClick() {
    openChooser(s("Update Statistics"),
                {s("Select one of the options below:"), QString(), s("TODAY: Single day Update."),
                 s("WEEK : Submit a 7 Days update.")},
                s("TODAY"), s("WEEK"));
    // chooser is checked before the callbacks are set, because it is null when no chooser was ever
    // opened.
    if (!chooser)
        return;
    // true tells singleDayUpdate that the chooser started it.
    chooser->onFirst = [this] { singleDayUpdate(true); };
    chooser->onSecond = [this] { sevenDayUpdate(); };
}

void Tf_Real_Revenue::SBLoadRatesExcelClick() {
    openChooser(
        s("Load Rates from EXCEL"),
        {s("Select one of the options below:"), QString(), s("SELECTED: Load rates for selected property!"),
         s("ALL PROPERTIES: Load rates for all properties.")},
        s("SELECTED"), s("ALL PROPERTIES"));
    if (!chooser)
        return;
    chooser->onFirst = [this] { loadSelectedRates(*this); };
    chooser->onSecond = [this] { loadAllRates(*this); };
}

void Tf_Real_Revenue::SBDownloadRatesExpediaClick() {
    openChooser(s("Download EXPEDIA Rates"),
                {s("Select one of the options below:"), QString(),
                 s("SELECTED: Download rates for selected property!"),
                 s("ALL PROPERTIES: Download rates for all properties.")},
                s("SELECTED"), s("ALL PROPERTIES"));
    if (!chooser)
        return;
    chooser->onFirst = [this] { downloadSelectedRates(*this); };
    chooser->onSecond = [this] { downloadAllRates(*this); };
}

void Tf_Real_Revenue::DBGInventoryDblClick() {
    singleDayUpdate(false);
}

void Tf_Real_Revenue::singleDayUpdate(bool fromChooser) {
    if (!online()) {
        // fromChooser selects the message, whether a refusal restarts the timer, and whether
        // UserProperty is stored.
        services().dialogs->message(fromChooser ? NoInternet : NoConnection);
        return;
    }
    runCommand([&] {
        TableObject* t = dm_.TRealRevenue;
        const bool any = t->active() && !t->isEmpty() && t->recNo() >= 0;
        // A row marked "Yes" for its first update takes the 7-day update first.
        if (any && t->text(s("TodayFirstUpdate")) == u"Yes") {
            services().dialogs->message(
                s("You must submit a 7 day update before you are able to submit single day updates!"));
            return;
        }
        Timer->stop();
        // The bar has three steps: 1 when started, 2 when a row is found, and 3 when access is
        // granted. It returns to 0 at the end.
        PB->setMaximum(3);
        PB->setValue(1);
        // A refused update leaves the dashboard as it was, its refresh running again.
        auto refuse = [&] {
            PB->setValue(0);
            if (!fromChooser)
                Timer->start();
        };
        if (!rowSelected()) {
            services().dialogs->message(SelectProperty);
            refuse();
            return;
        }
        PB->setValue(2);
        if (!checkUpdateAccess(!fromChooser)) {
            refuse();
            return;
        }
        PB->setValue(3);
        // The row stays busy for as long as the modal window is open.
        const UsesRow busy(rowUsers_);
        Tf_Real_Revenue_Update_Single_Day window(*this,
                                                 login().flag(s("UserAccessRealRevenueRates")) == u"True");
        window.exec();
        PB->setValue(0);
        // The chooser is closed only when it started the update, and its closed handler then
        // restarts the refresh.
        if (fromChooser && chooser)
            chooser->close();
    });
}

void Tf_Real_Revenue::sevenDayUpdate() {
    runCommand([&] {
        auto finish = [&] {
            // Every way out re-enables Update, clears the bar and closes the chooser, which
            // restarts the timer through its closed handler.
            SBManualUpdate->setEnabled(true);
            PB->setValue(0);
            if (chooser)
                chooser->close();
        };
        if (!online()) {
            services().dialogs->message(NoInternet);
            finish();
            return;
        }
        SBManualUpdate->setEnabled(false);
        Timer->stop();
        PB->setMaximum(2);
        PB->setValue(1);
        if (!rowSelected()) {
            services().dialogs->message(SelectProperty);
            finish();
            return;
        }
        if (!checkUpdateAccess(false)) {
            finish();
            return;
        }
        PB->setValue(2);
        TableObject* t = dm_.TRealRevenue;
        const UsesRow busy(rowUsers_);
        Tf_Real_Revenue_Update window(*this, login().flag(s("UserAccessRealRevenueRates")) == u"True");
        // The label takes the form "[" + code + "] " + name, for example "[H12] " followed by the
        // hotel name.
        window.LProperty->setText(u'[' + t->text(s("HotelCode")) + s("] ") + t->text(s("HotelName")));
        window.CBEmail->setChecked(true);
        window.exec();
        finish();
    });
}

Tf_Real_Revenue* openRevenueDashboard(ModuleHost& host) {
    if (!DM)
        return nullptr;
    // The QPointer turns null if the dashboard is deleted while it loads.
    QPointer<Tf_Real_Revenue> dashboard = new Tf_Real_Revenue(*DM);
    const bool opened = runCommand([&] {
        dashboard->loadToday(host.progressBar());
        dashboard->applyPermissions();
    });
    // The host's bar is cleared whether or not loading succeeded.
    host.progress(0);
    if (opened)
        dashboard->fillDayPictures();
    if (!opened) {
        delete dashboard;
        return nullptr;
    }
    dashboard->show();
    // The host hides its own window while the dashboard is open.
    host.standAside(dashboard, ModuleHost::Aside::Hidden);
    return dashboard;
}

std::optional<QString> sendRevenueUpdateMail(TDM& dm, const QString& propertyCode, const QString& subject,
                                             const QString& body) {
    const auto recipients = revenueUpdateRecipients(dm, propertyCode);
    // Nobody follows the property, or nobody who wants e-mail: nothing to send.
    if (!recipients || recipients->isEmpty())
        return std::nullopt;
    OutgoingMail mail = revenueUpdateMail(dm, statusPanel(9), statusPanel(2));
    mail.message.recipients = *recipients;
    mail.message.subject = subject;
    mail.message.body = QStringList{body};
    try {
        outside::sendMail(nullptr, mail.account, mail.message);
    } catch (const MailError& e) {
        return e.text();
    }
    return std::nullopt;
}

}  // namespace tavolin
