#pragma once

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;

// Borrowed items: lending items of the front desk's stock to in-house guests against a signed receipt,
// and taking them back, whole or in part.
class Tf_Borrowed : public QWidget {
    Q_OBJECT
public:
    enum View { Borrowed, Returned, Lost, Charged };

    Tf_Borrowed();

    StatusPanels* SBStatus;
    QGroupBox* RGView;
    QButtonGroup* views;
    QStackedWidget* lists;
    DbGrid* DBGBorrowed;  // open lendings (TBorrowed)
    DbGrid* DBGOld;       // returns, lost and charged items (TBorrowed_Old)
    QPushButton* BtnLendItem;
    QPushButton* BtnReturn;
    QPushButton* BtnExit;
    QGroupBox* GBItemSelection;
    QLineEdit* ELastName;
    QLineEdit* ERoom;
    QCalendarWidget* CalCheckOut;
    QLineEdit* EQty;
    QLineEdit* EComments;
    DbGrid* DBGItems;
    QLabel* LDescription;
    QPushButton* BtnLend;
    QPushButton* BtnCancelLend;
    QGroupBox* GBAmount;
    QLineEdit* EAmount;
    QPushButton* BtnCancelAmount;
    QPushButton* BtnReturnAmount;

    View view() const { return View(views->checkedId()); }
    void setView(View view);
    void UpdateView();

    void BtnLendItemClick();
    void BtnLendClick();
    void BtnCancelLendClick();
    void BtnReturnClick();
    void BtnReturnAmountClick();
    void BtnCancelAmountClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LendItem(qint64 quantity);
    // Returns n pieces of the selected lending: all of them closes it.
    void ReturnPieces(qint64 n);
    void showReceipt();
};

// The main window's Miscellaneous Items menu item.
Tf_Borrowed* openBorrowed(ModuleHost& host);

}  // namespace tavolin
