#pragma once

#include <QLineEdit>
#include <QList>
#include <QPushButton>

#include "config/SysConfigTab.h"
#include "data/Money.h"

namespace tavolin {

// A tab over the property's one TSysConfig row: its fields are read-only until Edit; Save stores
// them and reads "Edit" again.
class SettingsTab : public SysConfigTab {
    Q_OBJECT
public:
    using SysConfigTab::SysConfigTab;
    QList<TableObject*> selectLists() override;
    void start() override;
    bool editing() const { return editing_; }
    // The Edit/Save button's click.
    void updateClick();

protected:
    struct Field {
        QLineEdit* edit;
        QString column;
    };
    // Set by each tab in its constructor.
    QList<Field> fields_;
    // Fields edited with the row but stored elsewhere (writeMore).
    QList<QLineEdit*> unbound_;
    QPushButton* updateButton_ = nullptr;
    QLineEdit* focusOnEdit_ = nullptr;

    // Fills the fields from the stored row (none: empty).
    virtual void show();
    // The refusals of Save, in order; false after one was shown.
    virtual bool check() { return true; }
    // What else Save writes after the row (another database's row); run after the row's commit.
    virtual void writeMore() {}

private:
    void setEditing(bool on);
    bool editing_ = false;
    QString rowId_;
};

// The property's name, address and contact values, its mail server and its points settings.
class HotelTab : public SettingsTab {
    Q_OBJECT
public:
    HotelTab();
    QList<TableObject*> selectLists() override;

    QLineEdit* EHotelName;
    QLineEdit* EHotelAddress1;
    QLineEdit* EHotelAddress2;
    QLineEdit* EHotelCity;
    QLineEdit* EHotelState;
    QLineEdit* EHotelZip;
    QLineEdit* EHotelCountry;
    QLineEdit* EHotelTel;
    QLineEdit* EHotelFax;
    QLineEdit* EHotelEmail;
    QLineEdit* EHotelWebpage;
    QLineEdit* EHotelPropertyID;
    QLineEdit* EHotelBrand;
    QLineEdit* EHotelGMName;
    QLineEdit* EHotelEmailHost;
    QLineEdit* EHotelEmailPort;
    QLineEdit* EHotelAwardPointsValue;
    QLineEdit* EHotelMAGCPoints;
    QLineEdit* EMaxAmountSPG;
    QPushButton* BUpdate;

protected:
    void show() override;
    bool check() override;
    void writeMore() override;

private:
    // The property's registry row of points settings, opened: read when next shown.
    TableObject* licenses();

    TableObject* licenses_ = nullptr;
    Money awardValue_;
    qint64 magcPoints_ = 0;
    qint64 maxSpg_ = 0;
};

// Where the property keeps its reports.
class SystemTab : public SettingsTab {
    Q_OBJECT
public:
    SystemTab();

    QLineEdit* EReportsLocation;
    QPushButton* BtnSystemUpdate;
};

}  // namespace tavolin
