#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class ModuleHost;
class Tf_Mail_NewEdit;
class Tf_Mail_Details;

// Guest mail and packages: the log of every letter and package kept for a guest, handed over against a
// receipt or sent back.
class Tf_Mail : public QWidget {
    Q_OBJECT
public:
    enum View { Stored, PickedUp, Returned, All };
    enum GuestReport { ByArrivalDate, DepartingToday, ArrivingOrDepartingToday, AllItemsStored };

    Tf_Mail();
    ~Tf_Mail() override;

    QGroupBox* RGViewingOptions;
    QButtonGroup* viewingOptions;
    DbGrid* DBGPackages;
    QMenu* PopupMenu1;
    QAction* RePrintReceipt1;
    QPushButton* BtnAdd;
    QPushButton* BtnModify;
    QPushButton* BtnCopy;
    QPushButton* BtnDeliver;
    QPushButton* BtnReturn;
    QPushButton* BtnDetails;
    QPushButton* BtnReports;
    QPushButton* BtnExit;
    QGroupBox* GBMultiplePackages;
    QLineEdit* ETrackingNumber;
    QCheckBox* CBUseSameTrackingNumber;
    QPushButton* BtnSaveCopy;
    QPushButton* BtnCancelCopy;
    QGroupBox* RGReports;
    QButtonGroup* guestReports;
    QDateEdit* DTPGuestArrivalReport;
    QPushButton* BtnPrint;
    QPushButton* BtnCancelReport;
    Tf_Mail_NewEdit* newEdit() const { return newEdit_; }
    Tf_Mail_Details* details() const { return details_; }

    View view() const { return View(viewingOptions->checkedId()); }
    // Selects a viewing option as a click does, which runs the view.
    void setView(View view);
    // Runs the view's query again.
    void RefreshView();

    void BtnAddClick();
    void BtnModifyClick();
    void BtnCopyClick();
    void CBUseSameTrackingNumberClick();
    void BtnSaveCopyClick();
    void BtnCancelCopyClick();
    void BtnDeliverClick();
    void BtnReturnClick();
    void BtnDetailsClick();
    void BtnReportsClick();
    void BtnPrintClick();
    void BtnCancelReportClick();
    void RePrintReceipt1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void DeliverMail();
    void ReturnToSender();
    void SaveCopy();
    void PrintReport();
    // The receipt of the current package, from the list narrowed to it.
    void PrintReceipt();
    // Empty: no package is selected (an empty list, or a row without a tracking number).
    QString currentTracking() const;
    void updateReprint();

    Tf_Mail_NewEdit* newEdit_;
    Tf_Mail_Details* details_;
};

// The main window's Guest Mail button: the mail window opens on the stored packages and the main window
// hides until it closes.
Tf_Mail* openMail(ModuleHost& host);

}  // namespace tavolin
