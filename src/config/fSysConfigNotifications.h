#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "config/ConfigRules.h"
#include "config/SysConfigTab.h"
#include "forms/DbGrid.h"

namespace tavolin {

// Per module, the account its e-mails are sent from and the people they go to.
class EmailNotificationsTab : public SysConfigTab {
    Q_OBJECT
public:
    EmailNotificationsTab();
    ~EmailNotificationsTab() override;
    QList<TableObject*> selectLists() override;
    void start() override;

    QGroupBox* RGModuleEmailList;
    QRadioButton* RBCashier;
    QRadioButton* RBSPGPoints;
    QRadioButton* RBTransportation;
    QLineEdit* EEmailFrom;
    QPushButton* BtnEmailFrom;
    QCheckBox* CBUserAccount;
    QStackedWidget* SRecipients;
    DbGrid* DBGCashierList;
    DbGrid* DBGAwardsList;
    DbGrid* DBGNoList;
    QPushButton* BtnSearchUsers;
    QPushButton* BtnAddRecipient;
    QPushButton* BtnRemoveRecipient;
    // Sender account picker.
    QWidget* PAccountPicker;
    DbGrid* DBGAccountPicker;
    QPushButton* BtnSelectAccount;
    QPushButton* BtnCancelAccount;
    // Recipient typed by hand.
    QWidget* PRecipientEntry;
    QLineEdit* ERecipientName;
    QLineEdit* ERecipientAddress;
    QPushButton* BtnAddEntry;
    QPushButton* BtnCancelEntry;
    // Recipient picked from the active users.
    QWidget* PUserPicker;
    DbGrid* DBGUserPicker;
    QPushButton* BtnSelectUser;
    QPushButton* BtnCancelUser;

    config::NotifiedModule module() const;
    // The recipient list of the module chosen (an empty one for Transportation).
    DbGrid* recipientGrid() const { return qobject_cast<DbGrid*>(SRecipients->currentWidget()); }

    void RGModuleEmailListClick();
    void BtnEmailFromClick();
    void BtnSelectAccountClick();
    void BtnCancelAccountClick();
    void CBUserAccountClick();
    void BtnAddRecipientClick();
    void BtnAddEntryClick();
    void BtnCancelEntryClick();
    void BtnSearchUsersClick();
    void BtnSelectUserClick();
    void BtnCancelUserClick();
    void BtnRemoveRecipientClick();

private:
    TableObject* fromTable() const;
    TableObject* recipientTable() const;
    void showSender();
    // Enables what the module and the open panel allow.
    void applyState();
    void addRecipient(const QString& name, const QString& address);
    enum class Panel { None, AccountPicker, Entry, UserPicker };
    void openPanel(Panel panel);
    Panel panel_ = Panel::None;
    TableObject* accounts_ = nullptr;
    TableObject* users_ = nullptr;
};

}  // namespace tavolin
