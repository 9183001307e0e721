#pragma once

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "guest/GuestDialog.h"

namespace tavolin {

class StatusPanels;
class TableObject;

// Enters a found item or edits one. The window hides while it is shown and recounts when it closes.
class Tf_LostFound_New : public GuestDialog {
    Q_OBJECT
public:
    enum class Mode { New, Edit };

    Tf_LostFound_New();

    StatusPanels* SBStatus;
    QLineEdit* EItemNumber;
    QDateEdit* DTPDateFound;
    QComboBox* CBCategory;
    QComboBox* CBItem;
    QPlainTextEdit* MDescription;
    QComboBox* CBLocationFound;
    QComboBox* CBLocationDetail;
    QComboBox* CBStoredAt;
    QLineEdit* EFoundBy;
    QLabel* LDiscardDate;
    QPushButton* BtnEditDate;
    QCalendarWidget* CalDiscard;
    QCheckBox* CBGuestPickUp;
    QCalendarWidget* CalPickUp;
    QLabel* LPickUpDate;
    QCheckBox* CBShipItem;
    QLineEdit* EGuestName;
    QLineEdit* EReservation;
    QLineEdit* EGuestRoom;
    QLineEdit* EGuestPhone;
    QLineEdit* EGuestEmail;
    QComboBox* CBGuestPayment;
    QLineEdit* EGuestCC;
    QPushButton* BtnRevealGuestCC;
    QLineEdit* EGuestExp;
    QLineEdit* EAddress1;
    QLineEdit* EAddress2;
    QLineEdit* ECity;
    QLineEdit* EState;
    QLineEdit* EZip;
    QLineEdit* ECountry;
    QPlainTextEdit* MMessage;
    QCheckBox* CBPrintLabel;
    QCheckBox* CBSendEmail;
    QCheckBox* CBSubmitReview;
    QGroupBox* GBShipping;
    QComboBox* CBShippingCompany;
    QButtonGroup* shippingPayment;
    QComboBox* CBShippingMOP;
    QLineEdit* EShippingAcct;
    QPushButton* BtnRevealShippingAcct;
    QLineEdit* EShippingExp;
    QLineEdit* EAmount;
    QLineEdit* ETrackingNum;
    QPushButton* BtnSaveShipping;
    QPushButton* BtnSave;
    QPushButton* BtnExit;

    Mode mode() const { return mode_; }
    // A new item found today: the discard date proposed from the configured days, when they are set.
    void startNew(const StatusPanels& window, bool mayReveal);
    // The current row of the window's list.
    void startEdit(const StatusPanels& window, const TableObject& row, bool mayReveal);
    // The discard and pick-up dates chosen ("mm/dd/yyyy"; empty when none).
    QString discardDate() const { return discard_; }
    QString pickUpDate() const { return pickUp_; }
    void setDiscardDate(const QDate& date);
    void setPickUpDate(const QDate& date);

    void BtnSaveClick();
    void BtnEditDateClick();

Q_SIGNALS:
    // The item was written (its ID).
    void saved(qint64 id);

private:
    void fillLookups();
    void clear();
    bool refuseMissing();
    qint64 Save();
    void EmailGuest(qint64 id);

    Mode mode_ = Mode::New;
    // The item's latest claim when the form was filled: an e-mail sent since is not sent again.
    QString claimSeen_;
    QString discard_;
    QString pickUp_;
};

}  // namespace tavolin
