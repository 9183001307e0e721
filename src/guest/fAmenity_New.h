#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "data/Money.h"
#include "forms/DbGrid.h"
#include "guest/GuestDialog.h"

namespace tavolin {

class StatusPanels;
class TableObject;

// Takes a new amenity order. The order is a provisional row from the dialog's opening, so that its item
// lines have an order number to belong to; Confirm completes it, Exit removes it with its lines.
class Tf_Amenity_New : public GuestDialog {
    Q_OBJECT
public:
    Tf_Amenity_New();
    ~Tf_Amenity_New() override;

    StatusPanels* SBStatus;
    QStackedWidget* Pages;
    // Requestor
    QCheckBox* CBComp;
    QLineEdit* EName;
    QLineEdit* ETelephone;
    QLineEdit* EEmail;
    QComboBox* CBPayment;
    QLineEdit* ECard;
    QToolButton* SBViewCC;
    QLineEdit* ENameCard;
    QLineEdit* ECardExp;
    // Guest
    QLineEdit* EResNum;
    QLineEdit* EGuestName;
    QLineEdit* ERoom;
    QDateEdit* DTPArrival;
    QDateEdit* DTPDeparture;
    QCheckBox* CBVip;
    QComboBox* CBVipType;
    QLineEdit* EVIP;
    QDateEdit* DTPDelivery;
    QComboBox* CBHour;
    QComboBox* CBMinute;
    QComboBox* CBAmPm;
    QPlainTextEdit* MRemarks;
    // Amenity details
    QComboBox* CBCategory;
    DbGrid* DBGItems;
    QLabel* LDescription;
    QLineEdit* EAmt;
    QToolButton* SBAdd;
    QPushButton* BtnRemove;
    DbGrid* DBGSelected;
    QPushButton* BtnManual;
    QLineEdit* EAddGratuity;
    QCheckBox* CBAddGratuityPercent;
    QPushButton* BtnAddGratuity;
    QLabel* LTaxCaption;
    QLabel* LGratuityCaption;
    QLabel* LSubtotal;
    QLabel* LTax;
    QLabel* LGratuity;
    QLabel* LAddGratuity;
    QLabel* LDeliveryCharge;
    QLabel* LTotal;
    QLabel* LPettyCash;
    QToolButton* SBConfirm;
    QToolButton* SBExit;
    // Employee picker
    QGroupBox* PUsers;
    DbGrid* DBGUsers;
    QToolButton* SBSelect;
    QToolButton* SBExitUser;
    // Manual entry
    QGroupBox* PManual;
    QLineEdit* EManualName;
    QLineEdit* EManualDescription;
    QLineEdit* EManualAmount;
    QCheckBox* CBManualTax;
    QCheckBox* CBManualGratuity;
    QToolButton* SBAddManual;
    QToolButton* SBExitManual;

    // Opens a new order: the provisional row, the catalogue, the user's status panels.
    void start(const StatusPanels& windowStatus);
    // The provisional order's ID; 0 when none is open.
    qint64 orderId() const { return orderId_; }

    void SBConfirmClick();
    void SBExitClick();
    void SBViewCCClick();
    void CBCompClick();
    void CBVipClick();
    void CBCategoryChange();
    void SBAddClick();
    void BtnRemoveClick();
    void DBGSelectedDblClick();
    void BtnAddGratuityClick();
    void EVIPDblClick();
    void SBSelectClick();
    void BtnManualClick();
    void SBAddManualClick();

Q_SIGNALS:
    void confirmed(qint64 orderId);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readCatalogue();
    void addLine(const QString& category, const QString& item, Money unitPrice, qint64 count, Money taxPercent,
                 Money gratuityPercent);
    void showTotals();
    void Confirm();
    void discard();
    TableObject* order_ = nullptr;
    TableObject* items_ = nullptr;
    TableObject* lines_ = nullptr;
    TableObject* users_ = nullptr;
    qint64 orderId_ = 0;
    Money taxPercent_;
    Money gratuityPercent_;
    // The additional gratuity as entered: an amount, or a percentage of the subtotal.
    Money addGratuity_;
    bool addGratuityPercent_ = false;
};

}  // namespace tavolin
