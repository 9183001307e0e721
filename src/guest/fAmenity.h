#pragma once

#include <QDateEdit>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;
class TableObject;
class Tf_Amenity_New;

// The details of one order: its item lines, stamps, requestor, guest and figures.
class AmenityDetails : public QGroupBox {
    Q_OBJECT
public:
    explicit AmenityDetails(QWidget* parent = nullptr);

    DbGrid* DBGItems;
    QPushButton* BtnClose;

    // Shows the current order of `order`; its lines are read on a cursor of the panel's own. The card's
    // number and code show as "*" to users who may not see them.
    void show(const TableObject& order, bool mayViewCards);
    // The text shown for a column of the order ("LTotal" shows "US$ 151.25").
    QString shown(const QString& column) const;

private:
    QLabel* value(const char* column);
    QHash<QString, QLabel*> values_;
    QLabel* LTaxCaption;
    QLabel* LGratuityCaption;
    TableObject* lines_ = nullptr;
};

// Amenity requests: the orders to be delivered on a day, their details, and the order dialog.
class Tf_Amenity : public QWidget {
    Q_OBJECT
public:
    Tf_Amenity();
    ~Tf_Amenity() override;

    StatusPanels* SBStatus;
    QDateEdit* DTPDate;
    DbGrid* DBGAmenity;
    QPushButton* BtnAddNew;
    QPushButton* BtnModify;
    QPushButton* BtnCancel;
    QPushButton* BtnProcess;
    QPushButton* BtnCompete;
    QPushButton* BtnExit;
    QPushButton* BtnDetails;
    QPushButton* BtnPrint;
    AmenityDetails* PDetails;
    QGroupBox* PPrint;
    QPushButton* BtnPrintExit;

    Tf_Amenity_New* orderDialog() const { return new_; }

    // The day's orders, by DeliveryDate.
    void DTPDateChange();
    void BtnAddNewClick();
    void BtnCancelClick();
    void BtnDetailsClick();
    void BtnCloseClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasOrder() const;
    Tf_Amenity_New* new_;
};

// The main window's Other > Amenities.
Tf_Amenity* openAmenities(ModuleHost& host);

}  // namespace tavolin
