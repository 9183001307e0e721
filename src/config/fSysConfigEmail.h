#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "config/SysConfigTab.h"
#include "forms/DbGrid.h"

namespace tavolin {

// The property's e-mail accounts, which the modules send from.
class EmailAccountsTab : public SysConfigTab {
    Q_OBJECT
public:
    EmailAccountsTab();
    QList<TableObject*> selectLists() override;
    void start() override;

    DbGrid* DBGEmailAccounts;
    QWidget* PEmailAccount;
    QLineEdit* EAccountDescription;
    QLineEdit* EHost;
    QLineEdit* EUserName;
    QLineEdit* EPassword;
    QLineEdit* ESASLMechanisms;
    QLineEdit* EMailAgent;
    QLineEdit* EPort;
    QCheckBox* CBUseEhlo;
    QLineEdit* EHeloName;
    QCheckBox* CBValidateAuthLoginCapability;
    QCheckBox* CBPipeLine;
    QCheckBox* CBUseVerp;
    QLineEdit* EVerpDelims;
    QComboBox* CBAuthType;
    QPushButton* BtnSaveEmail;
    QPushButton* BtnModifyEmail;
    QPushButton* BtnDeleteEmail;
    QLineEdit* ETestAddress;
    QPushButton* BtnTestEmail;

    bool entry() const { return entry_; }
    void BtnSaveEmailClick();
    void BtnModifyEmailClick();
    void BtnDeleteEmailClick();
    void BtnTestEmailClick();

private:
    void New();
    void Save();
    void Modify();
    void Cancel();
    void setEntry(bool on);
    void fillFields(bool fromRow);
    void followTicks();
    bool entry_ = false;
    bool adding_ = false;
    QString editId_;
    // The stored authentication word, kept when the list does not know it and no other is chosen.
    QString storedAuthType_;
};

}  // namespace tavolin
