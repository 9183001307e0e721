#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "config/SysConfigTab.h"
#include "data/Money.h"
#include "forms/DbGrid.h"

namespace tavolin {

// The delivery companies and the mail locations guest mail chooses from.
class MailPackagesTab : public SysConfigTab {
    Q_OBJECT
public:
    MailPackagesTab();
    QList<TableObject*> selectLists() override;
    void start() override;

    DbGrid* DBGDeliveryCia;
    QLineEdit* ECiaName;
    QLineEdit* ECiaWebsite;
    QLineEdit* ECiaPhone;
    QPushButton* BtnAddCia;
    QPushButton* BtnDeleteCia;
    DbGrid* DBGMailLocation;
    QLineEdit* ELocName;
    QPushButton* BtnAddLocation;
    QPushButton* BtnDeleteLocation;

    void BtnAddCiaClick();
    void BtnDeleteCiaClick();
    void BtnAddLocationClick();
    void BtnDeleteLocationClick();
};

// The banks and the drawer items the cashier counts.
class CashierListsTab : public SysConfigTab {
    Q_OBJECT
public:
    CashierListsTab();
    QList<TableObject*> selectLists() override;
    void start() override;

    DbGrid* DBGBanks;
    QLineEdit* EBankName;
    QLineEdit* EDepartment;
    QLineEdit* ESetAmount;
    QPushButton* BtnAddBank;
    QPushButton* BtnDeleteBank;
    QPushButton* Button3;
    DbGrid* DBGMisc;
    QLineEdit* EDescription;
    QLineEdit* EUnitValue;
    QPushButton* BtnAddMisc;
    QPushButton* BtnDeleteMisc;
    QPushButton* Button8;

    void BtnAddBankClick();
    void BtnDeleteBankClick();
    void Button3Click();
    void BtnAddMiscClick();
    void BtnDeleteMiscClick();
    void Button8Click();

private:
    // The bank's fields checked as Add and Save check them; nullopt after a refusal.
    std::optional<Money> checkBank();
    std::optional<Money> checkMisc();
    void setBankEditing(bool on);
    void setMiscEditing(bool on);
    // The ID of the row copied into the fields by Edit; empty while not editing.
    QString bankId_;
    QString miscId_;
};

// The cell phone carriers and their text-message e-mail domains, shared by every property.
class CellPhoneCarrierTab : public SysConfigTab {
    Q_OBJECT
public:
    CellPhoneCarrierTab();
    QList<TableObject*> selectLists() override;
    void start() override;

    DbGrid* DBGCarrier;
    QWidget* PCarrier;
    QLineEdit* ECarrierName;
    QLineEdit* ECarrierEmail;
    QPushButton* BtnNewMobile;
    QPushButton* BtnModifyMobile;
    QPushButton* BtnDeleteMobile;

    void BtnNewMobileClick();
    void BtnModifyMobileClick();
    void BtnDeleteMobileClick();

private:
    void New();
    void Save();
    void Modify();
    void Cancel();
    void setEntry(bool on);
    bool entry_ = false;
    bool adding_ = false;
    QString editId_;
};

}  // namespace tavolin
