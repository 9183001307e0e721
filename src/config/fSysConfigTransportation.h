#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "config/SysConfigTab.h"
#include "forms/DbGrid.h"

namespace tavolin {

// The transportation companies the transportation log books rides with, and each company's own users.
class TransportationTab : public SysConfigTab {
    Q_OBJECT
public:
    TransportationTab();
    QList<TableObject*> selectLists() override;
    void start() override;

    QTabWidget* PCTransportation;
    // Transportation Company.
    QWidget* TSCompany;
    DbGrid* DBGCompany;
    QLineEdit* ECompany;
    QLineEdit* ETelephone;
    QLineEdit* EContact;
    QLineEdit* EWebsite;
    QLineEdit* EEmail;
    QCheckBox* CBEmailNot;
    QLineEdit* ETxtMsgPhone;
    QLineEdit* ETxtMsgPhoneProvider;
    QCheckBox* CBTxtNot;
    QPushButton* BAdd;
    QPushButton* BModify;
    QPushButton* BSave;
    QPushButton* BCancel;
    QPushButton* BDelete;
    // User.
    QWidget* TSUser;
    DbGrid* DBGUserCompanies;
    DbGrid* DBGTransportationUsers;
    QLineEdit* EUserID;
    QLineEdit* EUserName;
    QLineEdit* EUserLastName;
    QLineEdit* EUserTitle;
    QLineEdit* EUserPhone;
    QLineEdit* EUserEmail;
    QLineEdit* EUserPassword;
    QCheckBox* CBUserActive;
    QPushButton* BtnAddTransportationUser;
    QPushButton* BtnEditTransportationUser;
    QPushButton* BtnSaveTransportationUser;
    QPushButton* BtnDeleteTransportationUser;
    QPushButton* BtnRefreshList;

    void BAddClick();
    void BModifyClick();
    void BSaveClick();
    void BCancelClick();
    void BDeleteClick();
    void DBGUserCompaniesClick();
    void BtnAddTransportationUserClick();
    void BtnEditTransportationUserClick();
    void BtnSaveTransportationUserClick();
    void BtnDeleteTransportationUserClick();
    void BtnRefreshListClick();

private:
    enum class Mode { Browse, New, Edit };
    QWidget* buildCompanyPage();
    QWidget* buildUserPage();
    void setCompanyMode(Mode mode);
    void showCompany();
    // Writes a text-message value changed while browsing into the company it was typed for.
    void saveTextMessage(const QString& column, const QString& value);
    void setUserMode(Mode mode);
    void showUser();
    // The companies the user page lists, read again; selectCompanies only opens them (unread when
    // not read yet).
    void readCompanies();
    void selectCompanies();
    void showCompanies();

    Mode companyMode_ = Mode::Browse;
    QString companyId_;  // the company the fields show (or Modify opened)
    Mode userMode_ = Mode::Browse;
    QString userId_;          // the user Edit opened
    QString clickedCompany_;  // the company whose users are listed; empty: every user
    TableObject* userCompanies_;
};

}  // namespace tavolin
