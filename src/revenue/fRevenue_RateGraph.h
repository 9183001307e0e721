#pragma once

#include <QToolButton>
#include <QWidget>

class QChartView;
class QBarSeries;
class QBarSet;
class QLineSeries;

namespace tavolin {

class TDM;

// The day's logged rate changes of one property: the rate as bars and the occupancy as a line, in the
// order they were logged, each labelled by its time.
class Tf_Revenue_RateGraph : public QWidget {
    Q_OBJECT
public:
    Tf_Revenue_RateGraph(TDM& dm, const QString& propertyId, const QString& businessDate, QWidget* parent = nullptr);

    // Reads the log and shows the window; without a logged change the window closes and says so.
    void FormShow();

    QChartView* Chart1;
    QBarSet* Series1;     // "Rate"
    QLineSeries* Series2; // "Occupancy"
    QToolButton* SpeedButton1;
    // The points' labels, in order.
    QStringList labels;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TDM& dm_;
    QString propertyId_;
    QString businessDate_;
    QBarSeries* bars_;
};

}  // namespace tavolin
