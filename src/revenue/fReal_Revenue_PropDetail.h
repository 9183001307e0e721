#pragma once

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <array>

namespace tavolin {

class TDM;

// One property at a glance: its address block, the dashboard date's week of figures with colour cues,
// and its guest-review rating from the hotel service. Read-only.
class Tf_Real_Revenue_PropDetail : public QWidget {
    Q_OBJECT
public:
    static constexpr int Days = 7;
    using DayLabels = std::array<QLabel*, Days>;

    // The dashboard row (by ID) and the first day of the week.
    Tf_Real_Revenue_PropDetail(TDM& dm, qint64 rowId, const QDate& firstDay, QWidget* parent = nullptr);

    // Fills the window: address block, the seven days, the rating; then centres it on the screen.
    void FormShow();
    void LPropertyClick();
    // Opens the property's trend chart up to the dashboard's date.
    void SBTrendClick();

    // The small "Loading Data..." window, made on first use and kept for the rest of the run.
    static QWidget* progressWindow();

    QLabel* LProperty;
    QLabel* LAddress;
    QLabel* LTel;
    QLabel* LFax;
    QLabel* LRooms;
    QLabel* LWalk;
    std::array<QFrame*, Days> ShapeDate{};
    DayLabels LDay{}, LDate{}, CTA{}, OB{};
    DayLabels Occ{}, OccD{}, Sold{}, SoldD{}, LOTA{}, Avail{}, Kings{}, Doubles{}, Comp{}, Award{}, OOO{}, NGTD{},
        Arrivals{};
    // Last year's occupancy and sold rooms of the same weekday (52 weeks earlier), under the day's own.
    DayLabels OccLY{}, SoldLY{};
    QLabel* LTrip;
    QToolButton* SpeedButton1;
    QToolButton* SBTrend;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDays();
    void loadRating(const QString& serviceId);

    TDM& dm_;
    qint64 rowId_;
    QDate firstDay_;
    QString web_;
    QString property_;
};

}  // namespace tavolin
