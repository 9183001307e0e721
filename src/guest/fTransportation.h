/*
 * Declares the transportation booking window. It owns four parentless dialogs for a new booking,
 * details, confirmation and reports, created in its constructor, deleted in its destructor and
 * reachable through the accessors. The checked button of views is the current view: its id is cast
 * straight to transport::View, so the button ids must equal View's values.
 */
#pragma once

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"
#include "guest/Transportation.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;
class Tf_Transportation_New;
class Tf_Transportation_Details;
class Tf_Transportation_Confirmation;
class Tf_Transportation_Reports;

// Rides booked for guests with outside transportation companies: one day's bookings in one view, and
// the commands that book, confirm, complete and cancel them.
class Tf_Transportation : public QWidget {
    Q_OBJECT
public:
    Tf_Transportation();
    ~Tf_Transportation() override;

    // Panel 0 holds a label. Panels 1 and 2 supply the user ID and name stamped on bookings by the
    // status commands.
    StatusPanels* SBStatus;
    QDateEdit* MCalendar;
    QGroupBox* RGView;
    QButtonGroup* views;
    QLineEdit* EConfirmation;
    QPushButton* BtnSearch;
    DbGrid* DBGTransportation;
    QPushButton* BtnBookNew;
    QPushButton* BtnModify;
    QPushButton* BtnCancel;
    QPushButton* BtnConfirmed;
    QPushButton* BtnPending;
    QPushButton* BtnCompleted;
    QPushButton* BtnDetails;
    QPushButton* BtnPrint;
    QPushButton* BtnReport;
    QPushButton* BtnExit;

    Tf_Transportation_New* newBooking() const { return new_; }
    Tf_Transportation_Details* details() const { return details_; }
    Tf_Transportation_Confirmation* confirmation() const { return confirmation_; }
    Tf_Transportation_Reports* reports() const { return reports_; }

    // The constructor always checks a button, so checkedId is never the -1 that QButtonGroup
    // returns with nothing checked.
    transport::View view() const { return transport::View(views->checkedId()); }
    void setView(transport::View view);
    void ViewUpdate();

    void BtnSearchClick();
    void BtnBookNewClick();
    void BtnModifyClick();
    void BtnCancelClick();
    void BtnConfirmedClick();
    void BtnPendingClick();
    void BtnCompletedClick();
    void BtnDetailsClick();
    void BtnPrintClick();
    void BtnReportClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The current booking's Status ("" without one).
    QString status() const;
    bool hasBooking() const;
    void setSearching(bool searching);
    // Owned dialogs: deleted in the destructor and closed before the shared tables in closeEvent.
    Tf_Transportation_New* new_;
    Tf_Transportation_Details* details_;
    Tf_Transportation_Confirmation* confirmation_;
    Tf_Transportation_Reports* reports_;
};

// The main window's Transportation button.
Tf_Transportation* openTransportation(ModuleHost& host);

}  // namespace tavolin
