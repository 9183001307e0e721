/*
 * Reads a property's trend for the chosen period and draws it into one QChart: a date axis, an
 * occupancy axis on the left, a rate axis on the right, a shaded weekend band, and four lines,
 * each split into pieces wherever a day lacks its figure. The view sends pointer moves to pointAt,
 * which turns a viewport position back into a day, fills the floating label and sets a dotted
 * guide line; every redraw and every plot-area change first clears that state. picture and
 * paintPage render the same view for PNG, PDF and the printed report, hiding the guide while they
 * do. openTrendChart builds the window, runs FormShow, and shows the window only when something
 * was read.
 */
#include "revenue/fRevenue_Trend.h"

#include <QAreaSeries>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDateTimeAxis>
#include <QDir>
#include <QGraphicsLineItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "data/Texts.h"
#include "forms/FormText.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

namespace {

using tavolin::forms::s;

// Half of it pads the time axis on each side of the first and last day, and pointAt divides by it
// to turn a time offset into a day index.
constexpr qint64 DayMs = 24 * 60 * 60 * 1000;

// Days as instants of the chart's time axis, which labels them in local time: noon, so that a clock
// change never moves a day across midnight.
qint64 msOf(const QDate& d) { return QDateTime(d, QTime(12, 0)).toMSecsSinceEpoch(); }

// The view passes the pointer's moves to the window, which knows the days.
class TrendView final : public QChartView {
public:
    TrendView(QChart* chart, QWidget* parent, std::function<void(const QPoint&)> moved)
        : QChartView(chart, parent), moved_(std::move(moved)) {
        // Tracking on the viewport delivers moves with no button pressed, which the hover label
        // needs.
        viewport()->setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        QChartView::mouseMoveEvent(event);
        // The position is in viewport coordinates; pointAt maps it through the scene into the
        // chart.
        moved_(event->position().toPoint());
    }
    void leaveEvent(QEvent* event) override {
        QChartView::leaveEvent(event);
        // (-1, -1) is the position pointAt treats as outside the plot, so leaving the view hides
        // the label and the guide.
        moved_(QPoint(-1, -1));
    }

private:
    std::function<void(const QPoint&)> moved_;
};

// How one of the four lines is drawn: its legend name, colour and pen style.
struct LineLook {
    const char* name;
    QColor colour;
    Qt::PenStyle style;
};

// Last year's lines are this year's, lighter and dashed.
const LineLook Looks[] = {
    {"Occupancy %", QColor(200, 30, 30), Qt::SolidLine},
    {"Rate", QColor(0, 64, 128), Qt::SolidLine},
    {"Occupancy % last year", QColor(236, 150, 150), Qt::DashLine},
    {"Rate last year", QColor(120, 160, 210), Qt::DashLine},
};

// The figure a line plots for one day; an empty result marks a day without it, which breaks that
// line into pieces.
std::optional<double> valueOf(const revenue::TrendDay& d, Tf_Revenue_Trend::Line line) {
    switch (line) {
        case Tf_Revenue_Trend::Line::Occupancy: return d.figures.occupancy;
        case Tf_Revenue_Trend::Line::Rate: return d.figures.rate;
        case Tf_Revenue_Trend::Line::OccupancyLastYear: return d.lastYear.occupancy;
        case Tf_Revenue_Trend::Line::RateLastYear: return d.lastYear.rate;
    }
    // Reached only by a value outside the four enumerators.
    return std::nullopt;
}

// A round top for an axis: 1, 2 or 5 times a power of ten, above the value.
double roundTop(double value) {
    if (value <= 0)
        return 100;
    // Example: 187 gives power 100, and the steps try 100 and then 200, so the result is 200.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= value)
            return step * power;
    return 10 * power;
}

}  // namespace

Tf_Revenue_Trend::Tf_Revenue_Trend(TDM& dm, const QString& propertyCode, const QDate& lastDay, QWidget* parent)
    : QWidget(parent, Qt::Window), dm_(dm), code_(propertyCode), last_(lastDay) {
    setObjectName(s("f_Revenue_Trend"));
    setWindowTitle(s("Trend"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Every tool button gets the same look; NoFocus keeps keyboard focus off the toolbar.
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(s(name));
        b->setText(s(text));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(30);
        return b;
    };
    SB30Days = button("SB30Days", "30 days");
    SB90Days = button("SB90Days", "90 days");
    SB365Days = button("SB365Days", "365 days");
    // The group is exclusive, so checking one period button unchecks the others.
    auto* periods = new QButtonGroup(this);
    for (QToolButton* b : {SB30Days, SB90Days, SB365Days}) {
        b->setCheckable(true);
        periods->addButton(b);
    }
    // Later period changes go through checkPeriod, which checks the button matching days_.
    SB90Days->setChecked(true);
    SBPrint = button("SBPrint", "Print");
    SBSavePng = button("SBSavePng", "Save as PNG");
    SBSavePdf = button("SBSavePdf", "Save as PDF");
    SBExit = button("SBExit", "Exit");
    SBExit->setMinimumWidth(90);

    auto* chart = new QChart;
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(QColor(0, 128, 128));
    chart->legend()->setAlignment(Qt::AlignBottom);
    Chart1 = new TrendView(chart, this, [this](const QPoint& at) { pointAt(at); });
    Chart1->setObjectName(s("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    // The guide is a scene item rather than a series, so it moves without touching the chart's
    // data; Z value 100 keeps it above every series, and the scene owns it once added.
    guide_ = new QGraphicsLineItem;
    guide_->setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    guide_->setZValue(100);
    guide_->hide();
    Chart1->scene()->addItem(guide_);
    // As a child of the viewport, the label shares the coordinates pointAt receives; being
    // transparent to the mouse, it never takes the moves or the leave away from the view.
    LPointer = new QLabel(Chart1->viewport());
    LPointer->setObjectName(s("LPointer"));
    LPointer->setStyleSheet(s("QLabel { background: #fffff0; border: 1px solid #808080; padding: 4px; }"));
    LPointer->setAttribute(Qt::WA_TransparentForMouseEvents);
    LPointer->hide();
    // A plot moved by a resize leaves the shown day elsewhere.
    connect(chart, &QChart::plotAreaChanged, this, [this] { pointAt(QPoint(-1, -1)); });

    auto* top = new QHBoxLayout;
    for (QToolButton* b : {SB30Days, SB90Days, SB365Days}) top->addWidget(b);
    top->addStretch(1);
    for (QToolButton* b : {SBPrint, SBSavePng, SBSavePdf}) top->addWidget(b);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(SBExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(Chart1, 1);
    root->addLayout(bottom);

    // A period that could not be read leaves the one shown, and its button, as they were.
    for (const auto& [b, days] : {std::pair(SB30Days, 30), std::pair(SB90Days, 90), std::pair(SB365Days, 365)})
        connect(b, &QToolButton::clicked, this, [this, days = days] {
            // setDays changes days_ only after a successful read, so checkPeriod here puts the
            // check back on the button of the period still shown.
            if (!runCommand([this, days] { setDays(days); }))
                checkPeriod();
        });
    connect(SBPrint, &QToolButton::clicked, this, &Tf_Revenue_Trend::SBPrintClick);
    connect(SBSavePng, &QToolButton::clicked, this, &Tf_Revenue_Trend::SBSavePngClick);
    connect(SBSavePdf, &QToolButton::clicked, this, &Tf_Revenue_Trend::SBSavePdfClick);
    connect(SBExit, &QToolButton::clicked, this, &QWidget::close);
    resize(1100, 640);
}

Tf_Revenue_Trend::~Tf_Revenue_Trend() {
    // The chart tells this window of its pointer and its plot: it goes while the window's days are here.
    Chart1->chart()->disconnect(this);
    // Deleting the view here, before the members are destroyed, ends the view's calls into this
    // window while trend_ still exists.
    delete Chart1;
}

bool Tf_Revenue_Trend::FormShow() {
    trend_ = revenue::readTrend(dm_, code_, last_, days_);
    if (!trend_.any()) {
        // The message follows the close, and the false result lets openTrendChart return null
        // without showing the window.
        close();
        services().dialogs->message(s("No data to display!"));
        return false;
    }
    draw();
    return true;
}

void Tf_Revenue_Trend::setDays(int days) {
    // Picking the period already shown does nothing, unless that period read no days, which is
    // then read again.
    if (days == days_ && !trend_.days.isEmpty())
        return;
    // Reading into a local first means a failed read leaves trend_ and days_ as they were.
    revenue::Trend read = revenue::readTrend(dm_, code_, last_, days);
    trend_ = std::move(read);
    days_ = days;
    checkPeriod();
    draw();
}

void Tf_Revenue_Trend::checkPeriod() {
    // Buttons are matched by their text, so 365 matches the button reading "365 days".
    for (QToolButton* b : {SB30Days, SB90Days, SB365Days}) b->setChecked(b->text() == s("%1 days").arg(days_));
}

void Tf_Revenue_Trend::draw() {
    // The hover state refers to series and days that are about to be replaced.
    pointAt(QPoint(-1, -1));
    QChart* chart = Chart1->chart();
    // The chart deletes its series when removing them, and each axis is deleted by hand, so the
    // pointers held in lines_ and weekends_ are stale and are cleared next.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    for (auto& l : lines_) l.clear();
    weekends_ = nullptr;
    chart->setTitle(title() + s(": ") + period());

    // Starting at 100 keeps the occupancy axis at least at 100%, and both years are scanned so
    // last year's lines fit as well.
    double topOccupancy = 100;
    double topRate = 0;
    for (const revenue::TrendDay& d : std::as_const(trend_.days)) {
        for (const auto& f : {d.figures, d.lastYear}) {
            if (f.occupancy)
                topOccupancy = std::max(topOccupancy, *f.occupancy);
            if (f.rate)
                topRate = std::max(topRate, *f.rate);
        }
    }
    // Rounded up to a multiple of ten: 112.4 becomes 120.
    topOccupancy = std::ceil(topOccupancy / 10) * 10;

    auto* x = new QDateTimeAxis;
    // Above 120 days the labels name months; the tick count is 13 for 365 days, 10 for 90 and 7
    // for 30.
    x->setFormat(days_ > 120 ? s("MMM yyyy") : s("MM/dd"));
    x->setTickCount(days_ > 120 ? 13 : days_ > 40 ? 10 : 7);
    // Each day sits at its noon, so half a day on each side keeps the first and last points and
    // weekend bands inside the plot.
    x->setRange(QDateTime::fromMSecsSinceEpoch(msOf(trend_.days.first().date) - DayMs / 2),
                QDateTime::fromMSecsSinceEpoch(msOf(trend_.days.last().date) + DayMs / 2));
    x->setGridLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    auto* occupancy = new QValueAxis;
    occupancy->setTitleText(s("Occupancy %"));
    occupancy->setRange(0, topOccupancy);
    // One tick per ten percent while that makes 11 or fewer: 100 gives 11 ticks, but 120 would
    // give 13, so it falls back to 6.
    occupancy->setTickCount(int(topOccupancy / 10) + 1 <= 11 ? int(topOccupancy / 10) + 1 : 6);
    occupancy->setLabelFormat(s("%.0f"));
    chart->addAxis(occupancy, Qt::AlignLeft);
    auto* rate = new QValueAxis;
    rate->setTitleText(s("Rate"));
    // A 10% headroom, then a round top: a highest rate of 170 becomes 187, then 200.
    rate->setRange(0, roundTop(topRate * 1.1));
    rate->setTickCount(6);
    rate->setLabelFormat(s("$%.0f"));
    rate->setGridLineVisible(false);
    chart->addAxis(rate, Qt::AlignRight);

    // Weekends: one shaded band per Saturday and Sunday, drawn under the lines.
    auto* band = new QLineSeries;
    // The area fills between this line and zero; the line runs along zero from the axis start and
    // rises to topOccupancy for the full 24 hours of each weekend day, so each band spans the
    // whole plot height on the occupancy axis.
    band->append(x->min().toMSecsSinceEpoch(), 0);
    for (const revenue::TrendDay& d : std::as_const(trend_.days)) {
        if (!d.weekend())
            continue;
        const qint64 from = msOf(d.date) - DayMs / 2;
        const qint64 to = from + DayMs;
        band->append(from, 0);
        band->append(from, topOccupancy);
        band->append(to, topOccupancy);
        band->append(to, 0);
    }
    band->append(x->max().toMSecsSinceEpoch(), 0);
    weekends_ = new QAreaSeries(band);
    weekends_->setObjectName(s("Weekends"));
    weekends_->setName(s("Weekends"));
    weekends_->setBrush(QColor(205, 214, 230, 150));
    weekends_->setPen(Qt::NoPen);
    // Added before the lines, so the band is drawn beneath them.
    chart->addSeries(weekends_);
    weekends_->attachAxis(x);
    weekends_->attachAxis(occupancy);

    // l follows the Line enumeration and indexes Looks and lines_; the first two, this year's, get
    // the thicker pen, and even indexes are occupancy lines on the left axis.
    for (int l = 0; l < 4; ++l) {
        const Line line = Line(l);
        const LineLook& look = Looks[l];
        QPen pen(look.colour, l < 2 ? 2.5 : 2, look.style);
        QLineSeries* piece = nullptr;
        // Each piece of one line gets the same name and pen, so all pieces look alike.
        const auto start = [&] {
            piece = new QLineSeries;
            piece->setName(s(look.name));
            piece->setPen(pen);
            piece->setColor(look.colour);
            chart->addSeries(piece);
            piece->attachAxis(x);
            piece->attachAxis(l % 2 == 0 ? occupancy : rate);
            lines_[l] << piece;
        };
        // A day without a figure ends a piece; the next figure starts another.
        bool open = false;
        for (const revenue::TrendDay& d : std::as_const(trend_.days)) {
            const auto v = valueOf(d, line);
            if (!v) {
                open = false;
                continue;
            }
            if (!open)
                start();
            open = true;
            piece->append(double(msOf(d.date)), *v);
        }
        if (lines_[l].isEmpty())
            start();  // the legend names every line, drawn or not
        for (int i = 0; i < lines_[l].size(); ++i) {
            QLineSeries* p = lines_[l][i];
            // A lone day is a point, as a line of one day draws nothing.
            if (p->count() == 1) {
                p->setPointsVisible(true);
                p->setMarkerSize(6);
            }
            // Only the first piece keeps its legend marker, so the legend names each line once.
            if (i > 0)
                for (QLegendMarker* m : chart->legend()->markers(p)) m->setVisible(false);
        }
    }
}

// A copy of the list; the series themselves belong to the chart and are replaced by the next draw.
QList<QLineSeries*> Tf_Revenue_Trend::segments(Line line) const { return lines_[int(line)]; }

QString Tf_Revenue_Trend::title() const {
    // With no name read, the title is the property code alone.
    return trend_.name.isEmpty() ? code_ : trend_.name + s(" (") + code_ + u')';
}

QString Tf_Revenue_Trend::period() const {
    if (trend_.days.isEmpty())
        return {};
    return dateText(trend_.days.first().date) + s(" - ") + dateText(trend_.days.last().date);
}

// Maps the day's noon linearly onto the plot's width, then from chart to scene to viewport
// coordinates; before the first draw there is no date axis and (-1, -1) is returned.
QPoint Tf_Revenue_Trend::positionOf(const QDate& day) const {
    const QChart* chart = Chart1->chart();
    const auto axes = chart->axes(Qt::Horizontal);
    const auto* x = axes.isEmpty() ? nullptr : qobject_cast<const QDateTimeAxis*>(axes.first());
    if (!x)
        return {-1, -1};
    const QRectF area = chart->plotArea();
    const double min = double(x->min().toMSecsSinceEpoch());
    const double max = double(x->max().toMSecsSinceEpoch());
    const QPointF inChart(area.left() + (double(msOf(day)) - min) / (max - min) * area.width(), area.center().y());
    return Chart1->mapFromScene(chart->mapToScene(inChart));
}

void Tf_Revenue_Trend::pointAt(const QPoint& position) {
    const QChart* chart = Chart1->chart();
    const auto axes = chart->axes(Qt::Horizontal);
    const auto* x = axes.isEmpty() ? nullptr : qobject_cast<const QDateTimeAxis*>(axes.first());
    const QRectF area = chart->plotArea();
    // The reverse route: viewport to scene to chart coordinates, so the position can be tested
    // against the plot area.
    const QPointF inChart = chart->mapFromScene(Chart1->mapToScene(position));
    if (!x || trend_.days.isEmpty() || position.x() < 0 || !area.contains(inChart)) {
        pointed_ = {};
        LPointer->hide();
        guide_->hide();
        return;
    }
    const double min = double(x->min().toMSecsSinceEpoch());
    const double max = double(x->max().toMSecsSinceEpoch());
    // The inverse of positionOf: the pointer's x along the plot width becomes an instant on the
    // time axis.
    const double at = min + (inChart.x() - area.left()) / area.width() * (max - min);
    // The pointer's offset from the first day's noon, rounded to whole days, is used as the index,
    // so days are taken to be one per date from the first; 1.4 days lands on index 1, and the
    // clamp keeps the half-day margins on the first and last day.
    const qint64 index = std::clamp<qint64>(
        qint64(std::llround((at - double(msOf(trend_.days.first().date))) / double(DayMs))), 0,
        trend_.days.size() - 1);
    const revenue::TrendDay& day = trend_.days[index];
    pointed_ = day.date;
    LPointer->setText(revenue::trendDayText(day));
    LPointer->adjustSize();
    // Beside the pointer, turned to the other side near the edges so it stays in sight.
    const QSize room = Chart1->viewport()->size();
    // 16 pixels below and right of the pointer, flipped to the other side of the pointer when the
    // label would pass the viewport's edge, and never above or left of 0.
    QPoint place = position + QPoint(16, 16);
    if (place.x() + LPointer->width() > room.width())
        place.setX(position.x() - 16 - LPointer->width());
    if (place.y() + LPointer->height() > room.height())
        place.setY(position.y() - 16 - LPointer->height());
    LPointer->move(std::max(0, place.x()), std::max(0, place.y()));
    LPointer->show();
    LPointer->raise();
    // The guide stands at the day's noon, not under the pointer, so it snaps to the day being
    // shown.
    const double dayX = area.left() + (double(msOf(day.date)) - min) / (max - min) * area.width();
    const QPointF top = chart->mapToScene(QPointF(dayX, area.top()));
    const QPointF foot = chart->mapToScene(QPointF(dayX, area.bottom()));
    guide_->setLine(QLineF(top, foot));
    guide_->show();
}

QImage Tf_Revenue_Trend::picture(qreal scale) const {
    const QSize size = Chart1->viewport()->size();
    // The image has scale times the pixels but, through its device pixel ratio, the view's logical
    // size: an 800 by 500 view at scale 3 gives 2400 by 1500 pixels.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    // The pointer's guide belongs to the screen, not to the picture.
    const bool guided = guide_->isVisible();
    guide_->hide();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Chart1->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRect(QPoint(0, 0), size));
    painter.end();
    // The guide's screen state is restored after rendering.
    guide_->setVisible(guided);
    return image;
}

QString Tf_Revenue_Trend::suggestedFile(const QString& extension) const {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = s("Trend %1 %2").arg(code_, dateText(last_));
    // Dates hold slashes, which a file name cannot.
    name.replace(u'/', u'-').replace(u'\\', u'-');
    // Example name: "Trend" with the code and last date, slashes turned to dashes, in the
    // Documents folder.
    return QDir(folder).filePath(name + u'.' + extension);
}

bool Tf_Revenue_Trend::savePng(const QString& file) {
    QSaveFile out(file);
    // QSaveFile writes beside the target and replaces it only on commit, so a failure at any of
    // the three steps leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || !picture().save(&out, "PNG") || !out.commit()) {
        services().dialogs->message(s("The chart could not be saved to %1.").arg(QDir::toNativeSeparators(file)),
                                    Dialogs::Icon::Error);
        return false;
    }
    return true;
}

void Tf_Revenue_Trend::paintPage(QPainter& painter, const QRectF& page) const {
    QFont heading = font();
    heading.setBold(true);
    heading.setPointSizeF(16);
    painter.setFont(heading);
    // Heights come from the painter's device, so on the PDF they are in the writer's units, not
    // screen pixels.
    const qreal line = QFontMetricsF(heading, painter.device()).height();
    painter.drawText(QRectF(page.left(), page.top(), page.width(), line), Qt::AlignLeft, title());
    QFont small = font();
    small.setPointSizeF(10);
    painter.setFont(small);
    const qreal smallLine = QFontMetricsF(small, painter.device()).height();
    painter.drawText(QRectF(page.left(), page.top() + line, page.width(), smallLine), Qt::AlignLeft,
                     s("Occupancy and selling rate, %1; last year's same weekdays dashed").arg(period()));
    // The chart takes the rest of the page below the heading, the subtitle and half a subtitle
    // line of gap, scaled to fit without distorting.
    const QRectF room(page.left(), page.top() + line + smallLine * 1.5, page.width(),
                      page.height() - line - smallLine * 1.5);
    auto* view = Chart1;
    const bool guided = guide_->isVisible();
    guide_->hide();
    view->render(&painter, room, view->viewport()->rect(), Qt::KeepAspectRatio);
    guide_->setVisible(guided);
}

bool Tf_Revenue_Trend::savePdf(const QString& file) {
    QSaveFile out(file);
    bool written = out.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter pdf(&out);
        pdf.setTitle(title());
        pdf.setCreator(s("Tavolin"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
        QPainter painter;
        written = painter.begin(&pdf);
        if (written) {
            // pdf.width() and pdf.height() are the page inside its 15 mm margins, in the writer's
            // device units.
            paintPage(painter, QRectF(0, 0, pdf.width(), pdf.height()));
            written = painter.end();
        }
    }
    // Commit happens only when every step succeeded; an uncommitted QSaveFile is dropped, leaving
    // the target untouched.
    if (!written || !out.commit()) {
        services().dialogs->message(s("The chart could not be saved to %1.").arg(QDir::toNativeSeparators(file)),
                                    Dialogs::Icon::Error);
        return false;
    }
    return true;
}

void Tf_Revenue_Trend::SBSavePngClick() {
    const QString file =
        services().dialogs->chooseSaveFile(s("Save as PNG"), suggestedFile(s("png")), s("PNG pictures (*.png)"));
    // An empty name means the dialog was cancelled.
    if (!file.isEmpty())
        savePng(file);
}

void Tf_Revenue_Trend::SBSavePdfClick() {
    const QString file =
        services().dialogs->chooseSaveFile(s("Save as PDF"), suggestedFile(s("pdf")), s("PDF files (*.pdf)"));
    if (!file.isEmpty())
        savePdf(file);
}

void Tf_Revenue_Trend::SBPrintClick() {
    // The report prints the chart as a picture: three times its size on screen is sharp on paper.
    QTemporaryDir folder(QDir(services().tempFolder.isEmpty() ? QDir::tempPath() : services().tempFolder)
                             .filePath(s("trend-XXXXXX")));
    const QString file = folder.filePath(s("chart.png"));
    if (!folder.isValid() || !picture(3).save(file, "PNG")) {
        services().dialogs->message(s("The chart could not be saved to %1.").arg(QDir::toNativeSeparators(file)),
                                    Dialogs::Icon::Error);
        return;
    }
    std::unique_ptr<ReportEngine> report = services().reports();
    report->loadFromFile(s("Reports/TrendChart.html"));
    report->setValue(s("Title"), title());
    report->setValue(s("Period"), period());
    // The report gets the picture as a file URL.
    report->setValue(s("Chart"), QUrl::fromLocalFile(file).toString());
    report->showPreview();
}

void Tf_Revenue_Trend::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Emitted after the base handler, once the close is under way.
    Q_EMIT closed();
}

Tf_Revenue_Trend* openTrendChart(TDM& dm, QWidget* opener, const QString& propertyCode, const QDate& lastDay) {
    auto* w = new Tf_Revenue_Trend(dm, propertyCode, lastDay);
    // The opener stays disabled until this window goes.
    if (opener)
        restoreWhenGone(w, opener, ModuleHost::Aside::Disabled);
    bool shown = false;
    // A failed read closes the window, which deletes it, so no pointer to it is returned.
    if (!runCommand([&] { shown = w->FormShow(); })) {
        w->close();
        return nullptr;
    }
    if (!shown)
        return nullptr;  // closed, and the user told why
    w->show();
    return w;
}

}  // namespace tavolin
