#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "data/TableObject.h"
#include "guest/GuestDialog.h"

namespace tavolin {

// Sends and prints the confirmation of one booking: e-mails to the guest and the company, a text
// message to the company through its carrier's gateway, the confirmation and the car sign.
class Tf_Transportation_Confirmation : public GuestDialog {
    Q_OBJECT
public:
    Tf_Transportation_Confirmation();

    QLabel* LConfirmation;
    QCheckBox* CBEmailGuest;
    QCheckBox* CBEmailCompany;
    QCheckBox* CBTextCompany;
    QCheckBox* CBPrintConfirmation;
    QCheckBox* CBPrintCarSign;
    QPushButton* BtnSubmit;
    QPushButton* BtnExit;

    // The booking with this number, whatever the list shows meanwhile; `latestClaim` is the booking's
    // `ClaimedBy` as the list read it, so a confirmation sent from elsewhere since is not sent again.
    void start(qint64 bookingId, const QString& latestClaim);
    void BtnSubmitClick();

private:
    // Sends one message; a failure is described in `problems`, nothing is thrown.
    void send(const QString& what, const QString& recipient, const QString& subject, const QStringList& body,
              QStringList& done, QStringList& problems);
    QString textAddress(QStringList& problems);
    void print(const QString& report);
    qint64 bookingId_ = 0;
    QString claimSeen_;
    TableObject* booking_ = nullptr;  // while Submit runs
    QString hotelName_;
};

}  // namespace tavolin
