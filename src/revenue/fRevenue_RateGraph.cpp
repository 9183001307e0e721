/*
 * Shows one property's rate-change log for one business date as a chart. Each entry appears in
 * write order as a rate bar with an occupancy point on a red line, and each is labelled by its
 * time. The chart and series are built once in the constructor, and FormShow refills them and
 * rebuilds the axes each time it runs. Closing deletes the window and then emits closed.
 */
#include "revenue/fRevenue_RateGraph.h"

#include <QBarCategoryAxis>
#include <algorithm>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLineSeries>
#include <QScreen>
#include <QValueAxis>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

Tf_Revenue_RateGraph::Tf_Revenue_RateGraph(TDM& dm, const QString& propertyId, const QString& businessDate,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dm_(dm), propertyId_(propertyId), businessDate_(businessDate) {
    setObjectName(s("f_Revenue_RateGraph"));
    setWindowTitle(s("Rate Change Log"));
    // The window deletes itself when closed, so each graph is a new window.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* chart = new QChart;
    chart->setTitle(s("Rate Change Chart"));
    QFont title = chart->titleFont();
    title.setBold(true);
    title.setPointSize(title.pointSize() + 2);
    chart->setTitleFont(title);
    chart->setTitleBrush(QColor(0, 128, 128));

    Series1 = new QBarSet(s("Rate"));
    // 8404992 is $00804000: blue 128, green 64, red 0.
    Series1->setColor(colourFromText(s("8404992")).value_or(QColor(0, 64, 128)));
    bars_ = new QBarSeries;
    bars_->setObjectName(s("Series1"));
    bars_->append(Series1);
    bars_->setLabelsVisible(true);
    bars_->setLabelsFormat(s("$@value"));
    bars_->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    Series1->setLabelColor(Qt::white);

    Series2 = new QLineSeries;
    Series2->setObjectName(s("Series2"));
    Series2->setName(s("Occupancy"));
    QPen pen(Qt::red);
    pen.setWidth(2);
    Series2->setPen(pen);
    // Square markers: the line draws this picture at each point.
    QImage square(9, 9, QImage::Format_ARGB32);
    square.fill(Qt::red);
    Series2->setLightMarker(square);
    Series2->setMarkerSize(9);
    Series2->setPointLabelsVisible(true);
    Series2->setPointLabelsColor(Qt::black);
    QFont marks = Series2->pointLabelsFont();
    marks.setBold(true);
    Series2->setPointLabelsFont(marks);
    Series2->setPointLabelsFormat(s("@yPoint%"));
    Series2->setPointLabelsClipping(false);

    chart->addSeries(bars_);
    chart->addSeries(Series2);
    chart->legend()->setAlignment(Qt::AlignRight);

    Chart1 = new QChartView(chart, this);
    Chart1->setObjectName(s("Chart1"));
    Chart1->setRenderHint(QPainter::Antialiasing);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(s("SpeedButton1"));
    SpeedButton1->setText(s("Exit"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setMinimumSize(90, 30);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(SpeedButton1);
    auto* root = new QVBoxLayout(this);
    root->addWidget(Chart1, 1);
    root->addLayout(bottom);
    connect(SpeedButton1, &QToolButton::clicked, this, &QWidget::close);
    resize(1000, 600);
}

void Tf_Revenue_RateGraph::FormShow() {
    // The series and labels are cleared first, so calling FormShow again does not stack on old
    // data.
    Series1->remove(0, Series1->count());
    Series2->clear();
    labels.clear();

    // The day's log of the property, one index lookup, in the order it was written.
    TableObject log(s("MyTable1"), dm_.RealConnection);
    Select q{s("TRealRevenue_RateChange"),
             Filter::eq(s("PropertyID"), propertyId_) && Filter::eq(s("BusinessDate"), businessDate_),
             {Order::number(s("ID"))}};
    // Only the columns used below are fetched.
    q.columns = QStringList{s("PropertyID"), s("Time"), s("ToRate"), s("Occupancy")};
    log.setQuery(q);
    log.open();
    log.first();
    // With no matching entry, the window closes and only the message is shown.
    if (log.eof() || log.text(s("PropertyID")).isEmpty()) {
        close();
        services().dialogs->message(s("No data to display!"));
        return;
    }
    double top = 0;
    for (; !log.eof(); log.next()) {
        // A rate or occupancy that is not a number ("N/A" of a single-day update) is left out.
        const auto rate = parseNumber(log.text(s("ToRate")));
        const auto occupancy = parseNumber(log.text(s("Occupancy")));
        if (!rate || !occupancy)
            continue;
        // The line point takes the bar's index as its x, so it sits over the same bar category.
        const int at = int(labels.size());
        labels << log.text(s("Time"));
        Series1->append(*rate);
        Series2->append(at, *occupancy);
        // top is the largest rate or occupancy, which sets the y range.
        top = std::max({top, *rate, *occupancy});
    }
    log.close();

    QChart* chart = Chart1->chart();
    // Axes from an earlier FormShow are detached and deleted before new ones are attached.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // Each point is labelled by its time; two changes in one minute stay two categories.
    QStringList categories;
    // Entry i gets i zero-width spaces appended, so equal times still display alike but form
    // distinct category strings.
    for (int i = 0; i < labels.size(); ++i) categories << (labels[i] + QString(i, QChar(0x200B)));
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    chart->addAxis(x, Qt::AlignBottom);
    bars_->attachAxis(x);
    auto* lineX = new QValueAxis;
    // The hidden x axis runs from −0.5 to n−0.5, which puts point i at the centre of bar i; for 3
    // entries the range is −0.5 to 2.5. With no usable entries the range falls back to −0.5 to
    // 0.5.
    lineX->setRange(-0.5, std::max<qsizetype>(labels.size(), 1) - 0.5);
    lineX->setVisible(false);
    chart->addAxis(lineX, Qt::AlignBottom);
    Series2->attachAxis(lineX);
    auto* y = new QValueAxis;
    // 15% headroom above the tallest value leaves room for the labels; for example a top of 200
    // gives 0–230. A top of 0 gives 0–1.
    y->setRange(0, top <= 0 ? 1 : top * 1.15);
    y->setLabelFormat(s("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    bars_->attachAxis(y);
    Series2->attachAxis(y);

    // The window fills the current screen's available area and is then maximized.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void Tf_Revenue_RateGraph::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // closed is emitted after the base close handling has run.
    Q_EMIT closed();
}

}  // namespace tavolin
