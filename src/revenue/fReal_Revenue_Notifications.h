#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class TDM;
class Tf_User_Properties;

// Whether and where a user receives the statistics update e-mails, and for which properties. Any active
// user's settings may be viewed and changed.
class Tf_Real_Revenue_Notifications : public QWidget {
    Q_OBJECT
public:
    explicit Tf_Real_Revenue_Notifications(TDM& dm, QWidget* parent = nullptr);

    // The opening: the current user's settings (his row made when missing), the user and property lists.
    void FormShow();

    QComboBox* CBLicenses;
    QComboBox* CBUserID;
    QComboBox* CBUser;
    QCheckBox* CBEmail;
    QLineEdit* EEmail;
    DbGrid* DBGProperties;
    QPushButton* BtnSave;
    QPushButton* BtnAddProperty;
    QPushButton* BtnDeleteProperty;
    QPushButton* BtnExit;
    QPointer<Tf_User_Properties> picker;

    void CBUserChange();
    void CBUserIDChange();
    void CBLicensesChange();
    void CBEmailClick();
    void BtnSaveClick();
    void BtnAddPropertyClick();
    void BtnDeletePropertyClick();
    void BtnExitClick();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows a user's settings, making his row from his user record when he has none.
    void loadUser(const QString& id, const QString& name, bool fromUserRecord);
    // Both user lists: the active users, or those whose home property is the one given.
    void fillUsers(const QString& homeProperty);
    void showSettings();
    void setAddressEnabled(bool on);

    TDM& dm_;
    // The id field's text before the last edit, given back when it is emptied.
    QString lastId_;
};

}  // namespace tavolin
