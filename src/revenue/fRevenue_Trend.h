#pragma once

#include <QDate>
#include <QLabel>
#include <QList>
#include <QToolButton>
#include <QWidget>

#include "revenue/RevenueTrend.h"

class QAreaSeries;
class QChartView;
class QGraphicsLineItem;
class QLineSeries;
class QPainter;

namespace tavolin {

class TDM;

// A property's occupancy and selling rate over the last 30, 90 or 365 days up to a business date, with
// last year's same weekdays beside them and the weekends shaded; printable and saved as PNG or PDF.
class Tf_Revenue_Trend : public QWidget {
    Q_OBJECT
public:
    enum class Line { Occupancy, Rate, OccupancyLastYear, RateLastYear };

    Tf_Revenue_Trend(TDM& dm, const QString& propertyCode, const QDate& lastDay, QWidget* parent = nullptr);
    ~Tf_Revenue_Trend() override;

    // Reads the days and draws them; without a row in either year it closes and says so. False then.
    bool FormShow();
    // Shows another period (30, 90 or 365 days), read again.
    void setDays(int days);
    int days() const { return days_; }
    const revenue::Trend& trend() const { return trend_; }

    // The pieces a line is drawn in: a day without a row breaks it.
    QList<QLineSeries*> segments(Line line) const;
    QAreaSeries* weekends() const { return weekends_; }
    // Where a day lies in the chart's viewport, half-way up the plot.
    QPoint positionOf(const QDate& day) const;
    // The figures of the day under a viewport position, or hides them outside the plot.
    void pointAt(const QPoint& position);
    // The day under the pointer; invalid when none.
    QDate pointedDay() const { return pointed_; }

    // The chart as a picture, `scale` times the size shown.
    QImage picture(qreal scale = 2) const;
    // Writes the chart; false (and a message) when the file cannot be written.
    bool savePng(const QString& file);
    bool savePdf(const QString& file);

    void SBPrintClick();
    void SBSavePngClick();
    void SBSavePdfClick();

    QChartView* Chart1;
    QToolButton* SB30Days;
    QToolButton* SB90Days;
    QToolButton* SB365Days;
    QToolButton* SBPrint;
    QToolButton* SBSavePng;
    QToolButton* SBSavePdf;
    QToolButton* SBExit;
    // The pointer's day and its figures, beside the pointer.
    QLabel* LPointer;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void draw();
    // The period's button checked, the others not.
    void checkPeriod();
    // "Harborview Suites Boston (BOSHX)" and "04/02/2015 - 06/30/2015".
    QString title() const;
    QString period() const;
    QString suggestedFile(const QString& extension) const;
    void paintPage(QPainter& painter, const QRectF& page) const;

    TDM& dm_;
    QString code_;
    QDate last_;
    int days_ = revenue::DefaultTrendDays;
    revenue::Trend trend_;
    QList<QLineSeries*> lines_[4];
    QAreaSeries* weekends_ = nullptr;
    QGraphicsLineItem* guide_ = nullptr;
    QDate pointed_;
};

// Opens the trend chart of a property up to a business date over `opener`, which stays disabled until it
// closes. Null when the property has no rows to show (the user was told).
Tf_Revenue_Trend* openTrendChart(TDM& dm, QWidget* opener, const QString& propertyCode, const QDate& lastDay);

}  // namespace tavolin
