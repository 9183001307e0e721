#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "forms/DbGrid.h"
#include "guest/GuestDialog.h"

namespace tavolin {

// The bookings made in a date range, by one user or by all.
class Tf_Transportation_Reports : public GuestDialog {
    Q_OBJECT
public:
    Tf_Transportation_Reports();

    QDateEdit* DTPFrom;
    QDateEdit* DTPTo;
    QLineEdit* EUser;
    QPushButton* BtnSelect;
    DbGrid* DBGUsers;
    QCheckBox* CBAllUsers;
    QPushButton* BtnPrint;
    QPushButton* BtnCancel;

    void start(const QDate& today);
    void BtnSelectClick();
    void DBGUsersClick();
    void CBAllUsersClick();
    void BtnPrintClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TableObject* users_ = nullptr;
    QString userId_;  // the chosen user's record number
};

}  // namespace tavolin
