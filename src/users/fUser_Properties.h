#pragma once

#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

// The property picker: lists the properties of DM->TLicenses, as its opener filtered them, and adds the
// chosen one to a list. The caption the opener gives it says which list: a user's profile (the
// properties he may log into) or, from the revenue notification settings, a user's notification list.
// The opener opens TLicenses and stands aside while the picker is open; the picker closes TLicenses.
class Tf_User_Properties : public QWidget {
    Q_OBJECT
public:
    static const QString ProfileCaption;
    static const QString NotificationCaption;
    // Notification mode without a chosen user.
    static const QString NoNotificationUser;

    explicit Tf_User_Properties(QWidget* parent = nullptr);

    DbGrid* DBGLicenses;
    QPushButton* BtnAdd;
    QPushButton* BtnAddAll;  // shown only by an opener that offers it
    QPushButton* BtnExit;

    // Profile mode: the record id of the user the properties are given to.
    void setProfileUser(const QString& userId) { profileUser_ = userId; }
    // Notification mode: the user subscribed (record id and login name).
    void setNotificationUser(const QString& userId, const QString& userName) {
        notificationUser_ = userId;
        notificationUserName_ = userName;
    }
    // Lists only the properties the filter chooses (the notification list offers those with an entry).
    void listOnly(const Filter& filter);

    // Shows the picker centred over its opener and above it (not above other programs).
    void showOver(QWidget* opener);

    void BtnAddClick();
    void BtnAddAllClick();
    void BtnExitClick();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The selected property's row of TLicenses; false (with the reason shown) when there is none.
    bool propertyChosen();
    void AddToProfile();
    void AddToNotifications();
    // A notification row for the property, as the picker writes it.
    QVariantMap notificationRow(const QString& id, const QString& name, const QString& company) const;
    bool notificationUserChosen();

    QString profileUser_;
    QString notificationUser_;
    QString notificationUserName_;
};

}  // namespace tavolin
