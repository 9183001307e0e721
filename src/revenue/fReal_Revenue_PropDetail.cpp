/*
 * A stays-on-top window with one property's address block and its figures for Days days from
 * firstDay_, each set beside the same weekday one year earlier. FormShow reads the address block
 * from TRealRevenue by row id and takes the property code from it. loadDays then fetches the
 * property's rows for both date runs in one query and fills the day columns, and loadRating asks
 * the hotel service for a rating. A progress window kept for the whole run shows during loadDays.
 * The property name opens its website through eventFilter, and the Trend button opens a chart that
 * closes with this window.
 */
#include "revenue/fReal_Revenue_PropDetail.h"

#include <QCloseEvent>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/OutsideCall.h"
#include "platform/Services.h"
#include "net/HotelService.h"
#include "revenue/PropertyDetail.h"
#include "revenue/RevenueFigures.h"
#include "revenue/fRevenue_Trend.h"

namespace tavolin {

namespace {

using tavolin::forms::s;

// The header colour of Friday and Saturday columns.
const QColor LightGreen(128, 255, 128);

// The dashboard row's address block; the dashboard's own grid does not read these columns.
const QStringList& addressColumns() {
    // Built once, on first use.
    static const QStringList columns{s("HotelCode"), s("HotelName"),  s("HotelAddress"),  s("HotelCity"),
                                     s("HotelState"), s("HotelTel"),  s("HotelFax"),      s("HotelRooms"),
                                     s("TodayWalkRate"), s("HotelWeb"), s("ExpediaID")};
    return columns;
}

void setTone(QLabel* label, revenue::Tone tone, const QColor& normal) {
    QPalette p = label->palette();
    // Red and Blue are fixed colours; any other tone takes the colour passed as normal.
    p.setColor(QPalette::WindowText, tone == revenue::Tone::Red    ? QColor(Qt::red)
                                     : tone == revenue::Tone::Blue ? QColor(Qt::blue)
                                                                   : normal);
    label->setPalette(p);
}

}  // namespace

// The flags keep the window on top and, through CustomizeWindowHint, give it only a title, a
// system menu and a close button.
Tf_Real_Revenue_PropDetail::Tf_Real_Revenue_PropDetail(TDM& dm, qint64 rowId, const QDate& firstDay,
                                                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dm_(dm), rowId_(rowId), firstDay_(firstDay) {
    setObjectName(s("f_Real_Revenue_PropDetail"));
    setWindowTitle(s("Property Details"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Labels get this window as parent unless another owner is given; the day-head labels are
    // children of their day frame.
    const auto label = [this](const QString& name, QWidget* owner = nullptr) {
        auto* l = new QLabel(owner ? owner : this);
        l->setObjectName(name);
        return l;
    };
    LProperty = label(s("LProperty"));
    QFont big = LProperty->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    big.setUnderline(true);
    LProperty->setFont(big);
    LProperty->setToolTip(s("Click here to visit property's website."));
    LProperty->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse events are routed to eventFilter.
    LProperty->installEventFilter(this);
    LAddress = label(s("LAddress"));
    LTel = label(s("LTel"));
    LFax = label(s("LFax"));
    LRooms = label(s("LRooms"));
    LWalk = label(s("LWalk"));

    auto* header = new QVBoxLayout;
    header->addWidget(LProperty);
    auto* address = new QHBoxLayout;
    address->addWidget(new QLabel(s("Address:"), this));
    address->addWidget(LAddress, 1);
    header->addLayout(address);
    auto* phones = new QHBoxLayout;
    for (const auto& [caption, value] : {std::pair{"Phone:", LTel}, std::pair{"Fax:", LFax},
                                          std::pair{"Rooms:", LRooms}, std::pair{"Walk Rate:", LWalk}}) {
        phones->addWidget(new QLabel(s(caption), this));
        phones->addWidget(value);
        phones->addSpacing(18);
    }
    phones->addStretch(1);
    header->addLayout(phones);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    const QColor normal = palette().color(QPalette::WindowText);
    // Day n fills grid column n + 1, leaving column 0 for the captions. Each head frame holds the
    // day name and date in its left column and the CTA and OB marks in its right column.
    for (int n = 0; n < Days; ++n) {
        const QString day = QString::number(n + 1);
        auto* shape = new QFrame(this);
        shape->setObjectName(s("ShapeDate") + day);
        shape->setFrameShape(QFrame::StyledPanel);
        shape->setAutoFillBackground(true);
        shape->setMinimumWidth(120);
        ShapeDate[n] = shape;
        LDay[n] = label(s("LDay") + day, shape);
        LDate[n] = label(s("LDate") + day, shape);
        CTA[n] = label(s("CTA") + day, shape);
        CTA[n]->setToolTip(s("Closed to Arrivals"));
        // The CTA and OB colours are set once here; loadDays changes only their text (and OB's
        // visibility).
        setTone(CTA[n], revenue::Tone::Red, normal);
        OB[n] = label(s("OB") + day, shape);
        OB[n]->setToolTip(s("House Overbook"));
        setTone(OB[n], revenue::Tone::Blue, normal);
        QFont bold = LDay[n]->font();
        bold.setBold(true);
        LDay[n]->setFont(bold);
        auto* head = new QGridLayout(shape);
        head->setContentsMargins(6, 3, 6, 3);
        head->addWidget(LDay[n], 0, 0, Qt::AlignCenter);
        head->addWidget(LDate[n], 1, 0, Qt::AlignCenter);
        head->addWidget(CTA[n], 0, 1, Qt::AlignRight);
        head->addWidget(OB[n], 1, 1, Qt::AlignRight);
        grid->addWidget(shape, 0, n + 1);
    }
    const struct {
        const char* caption;
        DayLabels* value;
        const char* name;
        DayLabels* change;
        const char* changeName;
        DayLabels* lastYear;
        const char* lastYearName;
    } rows[] = {
        {"Occupancy:", &Occ, "Occ", &OccD, "OccD", &OccLY, "OccLY"},
        {"Sold:", &Sold, "Sold", &SoldD, "SoldD", &SoldLY, "SoldLY"},
        {"Rate:", &LOTA, "LOTA", nullptr, nullptr, nullptr, nullptr},
        {"Available:", &Avail, "Avail", nullptr, nullptr, nullptr, nullptr},
        {"Kings Available:", &Kings, "Kings", nullptr, nullptr, nullptr, nullptr},
        {"Doubles Available:", &Doubles, "Doubles", nullptr, nullptr, nullptr, nullptr},
        {"Comp:", &Comp, "Comp", nullptr, nullptr, nullptr, nullptr},
        {"Award Rooms:", &Award, "Award", nullptr, nullptr, nullptr, nullptr},
        {"Out-Of-Order:", &OOO, "OOO", nullptr, nullptr, nullptr, nullptr},
        {"NGTD:", &NGTD, "NGTD", nullptr, nullptr, nullptr, nullptr},
        {"Arrivals:", &Arrivals, "Arrivals", nullptr, nullptr, nullptr, nullptr},
    };
    // Last year's lines in grey: read at a glance, told apart from the day's own figures.
    const QColor muted(96, 96, 96);
    int line = 1;
    for (const auto& r : rows) {
        auto* caption = new QLabel(s(r.caption), this);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        grid->addWidget(caption, line, 0, Qt::AlignRight);
        if (r.lastYear) {
            auto* lastYearCaption = new QLabel(s("Last Year:"), this);
            QFont small = lastYearCaption->font();
            // The smaller font is one point below the usual, and never below 6 points.
            small.setPointSize(std::max(6, small.pointSize() - 1));
            lastYearCaption->setFont(small);
            setTone(lastYearCaption, revenue::Tone::Normal, muted);
            grid->addWidget(lastYearCaption, line + 2, 0, Qt::AlignRight);
        }
        for (int n = 0; n < Days; ++n) {
            const QString day = QString::number(n + 1);
            (*r.value)[n] = label(s(r.name) + day);
            grid->addWidget((*r.value)[n], line, n + 1, Qt::AlignCenter);
            if (r.change) {
                (*r.change)[n] = label(s(r.changeName) + day);
                QFont small = (*r.change)[n]->font();
                small.setPointSize(std::max(6, small.pointSize() - 1));
                (*r.change)[n]->setFont(small);
                grid->addWidget((*r.change)[n], line + 1, n + 1, Qt::AlignCenter);
            }
            if (r.lastYear) {
                (*r.lastYear)[n] = label(s(r.lastYearName) + day);
                QFont small = (*r.lastYear)[n]->font();
                small.setPointSize(std::max(6, small.pointSize() - 1));
                (*r.lastYear)[n]->setFont(small);
                setTone((*r.lastYear)[n], revenue::Tone::Normal, muted);
                grid->addWidget((*r.lastYear)[n], line + 2, n + 1, Qt::AlignCenter);
            }
        }
        line += r.change ? 3 : 1;
    }

    LTrip = label(s("LTrip"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(s("SpeedButton1"));
    SpeedButton1->setText(s("Exit"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setMinimumSize(90, 30);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(s("Rating:"), this));
    bottom->addWidget(LTrip);
    bottom->addStretch(1);
    SBTrend = new QToolButton(this);
    SBTrend->setObjectName(s("SBTrend"));
    SBTrend->setText(s("Trend"));
    SBTrend->setFocusPolicy(Qt::NoFocus);
    SBTrend->setMinimumSize(90, 30);
    bottom->addWidget(SBTrend);
    bottom->addWidget(SpeedButton1);

    auto* root = new QVBoxLayout(this);
    root->addLayout(header);
    root->addSpacing(8);
    root->addLayout(grid);
    root->addStretch(1);
    root->addLayout(bottom);
    // The window's size follows its layout and cannot be changed by hand.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Exit closes the window, which deletes it and emits closed.
    connect(SpeedButton1, &QToolButton::clicked, this, &QWidget::close);
    connect(SBTrend, &QToolButton::clicked, this, &Tf_Real_Revenue_PropDetail::SBTrendClick);
}

// One parentless progress window with a bar from 0 to 19, made on first use and never deleted.
QWidget* Tf_Real_Revenue_PropDetail::progressWindow() {
    // Kept for the run, as every opening of the details uses it again.
    static QWidget* window = nullptr;
    if (window)
        return window;
    window = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                      Qt::WindowTitleHint);
    window->setObjectName(s("f_Progress"));
    window->setFixedSize(350, 90);
    auto* bar = new QProgressBar(window);
    bar->setObjectName(s("ProgressBar1"));
    bar->setGeometry(15, 15, 320, 20);
    // The range is fixed. step stops at the maximum, so further steps leave the bar full.
    bar->setRange(0, 19);
    bar->setTextVisible(false);
    bar->setStyleSheet(s("QProgressBar::chunk { background: lime; }"));
    return window;
}

void Tf_Real_Revenue_PropDetail::SBTrendClick() {
    // Before FormShow has found a property code there is no chart to open.
    if (property_.isEmpty())
        return;
    // The chart closes when this window emits closed.
    if (auto* w = openTrendChart(dm_, this, property_, firstDay_))
        connect(this, &Tf_Real_Revenue_PropDetail::closed, w, &QWidget::close);
}

void Tf_Real_Revenue_PropDetail::FormShow() {
    // A one-row query by row id that reads only the address columns. A missing row leaves every
    // field empty: the name shows "[] ", no days are fetched for a property and the trend button
    // does nothing.
    TableObject row(s("QPropDetailRow"), dm_.RealConnection);
    Select one{s("TRealRevenue"), Filter::eq(s("ID"), rowId_), {}};
    one.columns = addressColumns();
    row.setQuery(one);
    row.open();
    row.first();
    // Gives an empty text for every column when the row is missing.
    const auto v = [&](const char* column) { return row.eof() ? QString() : row.text(s(column)); };
    LProperty->setText(u'[' + v("HotelCode") + s("] ") + v("HotelName"));
    LAddress->setText(v("HotelAddress") + s(" - ") + v("HotelCity") + s(", ") + v("HotelState"));
    LTel->setText(v("HotelTel"));
    LFax->setText(v("HotelFax"));
    LRooms->setText(v("HotelRooms"));
    LWalk->setText(v("TodayWalkRate"));
    web_ = v("HotelWeb");
    const QString code = v("HotelCode");
    const QString serviceId = v("ExpediaID");
    row.close();

    property_ = code;
    loadDays();
    loadRating(serviceId);

    // The size is fixed by adjustSize before centring. On a 1920-wide screen an 800-wide window is
    // moved to x = 560.
    adjustSize();
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void Tf_Real_Revenue_PropDetail::loadDays() {
    // The progress window is centred on its screen, shown and reset to 0 on every load.
    QWidget* progress = progressWindow();
    auto* bar = progress->findChild<QProgressBar*>();
    progress->setWindowTitle(s("Loading Data..."));
    bar->setValue(0);
    if (const QScreen* screen = progress->screen()) {
        const QRect area = screen->geometry();
        progress->move(area.x() + (area.width() - progress->width()) / 2,
                       area.y() + (area.height() - progress->height()) / 2);
    }
    progress->show();
    // Raises the bar one step, clamped at its maximum.
    const auto step = [bar] { bar->setValue(std::min(bar->maximum(), bar->value() + 1)); };
    // However the loading ends, the progress window goes.
    struct Hides {
        QWidget* w;
        // Runs when loadDays returns or throws, so the progress window never stays open after
        // loading.
        ~Hides() { w->close(); }
    } hides{progress};

    // The week and last year's same weekdays in one statement (the property's index), the first row of
    // a day counting.
    QVariantList dates;
    // The first Days dates are this run and the next Days are last year's matching days, all
    // passed to one IN filter.
    for (int n = 0; n < Days; ++n) dates << dateText(firstDay_.addDays(n));
    for (int n = 0; n < Days; ++n) dates << dateText(revenue::lastYearDay(firstDay_.addDays(n)));
    TableObject week(s("QPropDetailWeek"), dm_.RealConnection);
    Select q{s("TProperty_Revenue"), Filter::eq(s("PropertyID"), property_) && Filter::in(s("BusinessDate"), dates),
             {}};
    q.columns = revenue::detailColumns();
    q.columns << s("BusinessDate");
    week.setQuery(q);
    week.open();
    std::array<revenue::StoredDay, Days> stored;
    std::array<bool, Days> found{};
    std::array<revenue::StoredDay, Days> lastYear;
    std::array<bool, Days> foundLastYear{};
    const QDate lastYearFirst = revenue::lastYearDay(firstDay_);
    // A row whose date lies in this run goes to stored, at its offset from firstDay_; any other
    // row is placed by its offset from last year's first day. If firstDay_ is the 10th, a row
    // dated the 12th lands at 2. Rows outside both runs are dropped, and only the first row seen
    // for a day is kept.
    for (week.first(); !week.eof(); week.next()) {
        const QDate day = parseDateText(week.text(s("BusinessDate")));
        int n = int(firstDay_.daysTo(day));
        auto* into = &stored;
        auto* seen = &found;
        if (n < 0 || n >= Days) {
            n = int(lastYearFirst.daysTo(day));
            into = &lastYear;
            seen = &foundLastYear;
        }
        if (n < 0 || n >= Days || (*seen)[n])
            continue;
        (*seen)[n] = true;
        // Copies every detail column as text. A day with no row keeps an empty StoredDay, which
        // detailDay still turns into labels.
        for (const QString& column : revenue::detailColumns()) (*into)[n].insert(column, week.text(column));
    }
    week.close();
    // One step per day for the query phase, then one per day for each of the two passes below.
    for (int n = 0; n < Days; ++n) step();

    // An English locale keeps the day names as "Fri" and "Sat" whatever the system language, which
    // the weekend colouring compares against.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int n = 0; n < Days; ++n) {
        const QDate day = firstDay_.addDays(n);
        LDay[n]->setText(english.toString(day, s("ddd")));
        LDate[n]->setText(day.toString(s("MM/dd")));
        QPalette p = ShapeDate[n]->palette();
        p.setColor(QPalette::Window, LDay[n]->text() == u"Fri" || LDay[n]->text() == u"Sat"
                                         ? LightGreen
                                         : palette().color(QPalette::Base));
        ShapeDate[n]->setPalette(p);
        step();
    }

    const QColor normal = palette().color(QPalette::WindowText);
    // Sets text, tone and visibility together, so a figure hidden for one day can show again for
    // another.
    const auto put = [&](QLabel* l, const revenue::DetailLabel& d) {
        l->setText(d.text);
        setTone(l, d.tone, normal);
        l->setVisible(d.visible);
    };
    for (int n = 0; n < Days; ++n) {
        const revenue::DetailDay d = revenue::detailDay(stored[n]);
        put(Occ[n], d.occupancy);
        put(OccD[n], d.occupancyChange);
        put(Sold[n], d.sold);
        put(SoldD[n], d.soldChange);
        // Last year's figures as the day's own are shown, without their colours.
        const revenue::DetailDay before = revenue::detailDay(lastYear[n]);
        OccLY[n]->setText(before.occupancy.text);
        SoldLY[n]->setText(before.sold.text);
        put(LOTA[n], d.rate);
        put(Avail[n], d.available);
        put(Kings[n], d.kings);
        put(Doubles[n], d.doubles);
        put(Comp[n], d.comp);
        put(Award[n], d.awards);
        put(OOO[n], d.outOfOrder);
        put(NGTD[n], d.ngtd);
        put(Arrivals[n], d.arrivals);
        // OB keeps its fixed blue; CTA gets only its text and stays visible.
        OB[n]->setText(d.overbook.text);
        OB[n]->setVisible(d.overbook.visible);
        CTA[n]->setText(d.cta.text);
        step();
    }
}

void Tf_Real_Revenue_PropDetail::loadRating(const QString& serviceId) {
    // "N/A" stays when the property has no service id, when the service has no such hotel and when
    // the request fails.
    LTrip->setText(s("N/A"));
    if (serviceId.isEmpty())
        return;
    TableObject* paths = dm_.TExpedia;
    paths->open();
    paths->first();
    // The first row's HotelInformationPath is the request prefix, or empty when the table has no
    // rows; the table is closed before the request is made.
    const QString prefix = paths->eof() ? QString() : paths->text(s("HotelInformationPath"));
    paths->close();
    try {
        const HotelReply reply =
            outside::fetchHotelReply(this, informationRequest(prefix, serviceId));
        // A reply that reports an error is shown as a warning, and the rating stays "N/A".
        if (reply.isError)
            services().dialogs->message(reply.errorText(), Dialogs::Icon::Warning);
        else if (reply.hotelFound())
            LTrip->setText(reply.tripAdvisorRating + s("  [") + reply.tripAdvisorReviewCount + s(" Reviews]"));
    } catch (const HotelServiceError& e) {
        // The rest of the window is filled; the rating stays "N/A".
        services().dialogs->message(e.text(), Dialogs::Icon::Warning);
    }
}

void Tf_Real_Revenue_PropDetail::LPropertyClick() {
    // Only web addresses reach the system's handler: a stored path or another scheme would start a
    // local program.
    const auto address = revenue::webAddress(web_);
    // No usable web address gives a message and nothing is opened.
    if (!address) {
        services().dialogs->message(s("No webpage available to display!"));
        return;
    }
    services().shell->openAddress(*address);
}

bool Tf_Real_Revenue_PropDetail::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the property name opens the site, and that event stops here;
    // every other event goes on to the base filter.
    if (watched == LProperty && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        LPropertyClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Tf_Real_Revenue_PropDetail::closeEvent(QCloseEvent* event) {
    // Closes the data module's user table, then emits closed, which also closes an open trend
    // chart.
    dm_.TUser->close();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

}  // namespace tavolin
