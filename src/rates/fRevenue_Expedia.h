#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace tavolin {

class TDM;

// The rate shop: what a hotel sells on the hotel-availability service for a chosen stay, its address,
// rating and check-in instructions, every room offer and the lowest rate. Opened to pick a hotel for
// the competitive set, Select adds the hotel to the set of the property it was opened for.
class Tf_Revenue_Expedia : public QDialog {
    Q_OBJECT
public:
    // `propertyCode`: the HotelCode of the dashboard row the screen was opened from.
    Tf_Revenue_Expedia(TDM& dm, const QString& propertyCode, QWidget* parent = nullptr);

    // Shows Select (the screen picks a hotel for the competitive set).
    void setPicking(bool picking);

    // Heights of the two shapes of the screen.
    static constexpr int CompactHeight = 150;
    static constexpr int FullHeight = 575;

    // Commands.
    void BtnRetrieveClick();
    void BtnSelectClick();

    QComboBox* CBExpediaID;
    QComboBox* CBHotelName;
    QDateEdit* DTPArrival;
    QDateEdit* DTPDeparture;
    QSpinBox* SENights;
    QLineEdit* EAdults;
    QLineEdit* ERooms;
    QPushButton* BtnRetrieve;
    QPushButton* BtnSelect;
    QPushButton* BtnExit;
    // The result area, shown once a search succeeds.
    QWidget* PResult;
    QLabel* LAddress;
    QLabel* LRating;
    QLabel* LReviews;
    QLabel* LLowestRate;
    QPlainTextEdit* MInstructions;
    QPlainTextEdit* MPolicy;
    QTreeWidget* LVRates;

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way out (Exit, Escape, the title bar) hides the screen.
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void idChanged(int index);
    void nameChanged(int index);
    void arrivalChanged();
    void departureChanged();
    void nightsChanged();
    // The id to ask for, or empty after saying what is missing.
    QString requestedId();
    // A count field ("Adt:", "Rms:") as sent, or empty after saying what is wrong with it.
    QString countOf(QLineEdit* field, const QString& caption);
    void growAndCentre();

    TDM& dm_;
    QString propertyCode_;
    // Set while the program itself changes a field, so its handler does not run again.
    bool adjusting_ = false;
};

}  // namespace tavolin
