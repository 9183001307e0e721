#pragma once

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "guest/GuestDialog.h"

namespace tavolin {

class TableObject;
class Tf_Transportation_Destination;

// Books a ride or changes the selected booking. Nothing is written until Save; Exit leaves the
// bookings as they were.
class Tf_Transportation_New : public GuestDialog {
    Q_OBJECT
public:
    Tf_Transportation_New();
    ~Tf_Transportation_New() override;

    QLineEdit* EGuestName;
    QLineEdit* ERoom;
    QComboBox* CBPassengers;
    QComboBox* CBBags;
    QLineEdit* EGuestPhone;
    QLineEdit* EGuestEmail;
    QCalendarWidget* CalDate;
    QComboBox* CBHour;
    QComboBox* CBMinute;
    QComboBox* CBAmPm;
    QLineEdit* EFrom;
    QLineEdit* ETo;
    QPushButton* BtnSearchTo;
    QLineEdit* ECategory;
    QLineEdit* ESubCategory;
    QLineEdit* EStreet;
    QLineEdit* ECity;
    QLineEdit* EState;
    QLineEdit* EZip;
    QLineEdit* EToPhone;
    QLineEdit* EToFax;
    QLineEdit* EToEmail;
    QLineEdit* EToWebsite;
    QComboBox* CBCompany;
    QLabel* LCompanyTel;
    QLineEdit* ECar;
    QComboBox* CBPayment;
    QComboBox* CBAirline;
    QLineEdit* EAirlinePhone;
    QLineEdit* EFlightNumber;
    QComboBox* CBFlightHour;
    QComboBox* CBFlightMinute;
    QComboBox* CBFlightAmPm;
    QPlainTextEdit* MComments;
    QLineEdit* EAdditionalBags;
    QLineEdit* EAdditionalPassenger;
    QLineEdit* EPrice;
    QLineEdit* EDistance;
    QLineEdit* ETravelTime;
    QLabel* LTotal;
    QPushButton* BtnSave;
    QPushButton* BtnExit;

    Tf_Transportation_Destination* destinations() const { return destination_; }

    // An empty booking for today (the earliest day allowed) from the property.
    void startNew(const QDate& today, const QString& hotelName);
    // The current booking of `booking`, every column the dialog edits.
    void startEdit(const TableObject& booking, const QDate& today);
    bool adding() const { return bookingId_ <= 0; }

    void BtnSaveClick();
    void BtnSearchToClick();
    // Puts the picker's current location into the "To:" block.
    void takeDestination(const TableObject& location);

Q_SIGNALS:
    void saved();

private:
    void readLists();
    void Save();
    void showTotal();
    bool priceUntouched() const;
    void CBCompanyChange();
    qint64 bookingId_ = 0;
    QString loadedTotal_;
    QHash<QString, std::pair<QString, QString>> companies_;  // name: telephone, e-mail
    QStringList airlines_;
    Tf_Transportation_Destination* destination_;
};

}  // namespace tavolin
