#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class Tf_User_Attendance_Tracking_New;

// "Attendance Tracking": an associate's attendance events, their counts by period, and adding or
// deleting one by hand. Opened from the user window for the user chosen there.
class Tf_User_Attendance_Tracking : public QWidget {
    Q_OBJECT
public:
    Tf_User_Attendance_Tracking();
    ~Tf_User_Attendance_Tracking() override;

    // Fills the window for one user (his `TUser_Info` ID) and shows it.
    void showFor(const QString& userId);
    Tf_User_Attendance_Tracking_New* newEvent() const { return new_; }

    QLabel* LAssociate;
    QTableWidget* SGCounts;
    DbGrid* DBGAttendance;
    QPlainTextEdit* MIncidentComments;
    QPlainTextEdit* MAssociateComments;
    QPushButton* Button3;
    QPushButton* Button5;
    QPushButton* Button6;

    void Button3Click();
    void Button5Click();
    void Button6Click();
    // Reads the events and the counts again.
    void refresh();

private:
    void showComments();
    TableObject* events_;
    TableObject* user_;
    Tf_User_Attendance_Tracking_New* new_;
    QString userId_;
};

// The user window's "Attendance Tracking" command: the window opens over `over` for that user, and
// `over` stays disabled until it closes.
Tf_User_Attendance_Tracking* openAttendanceTracking(QWidget* over, const QString& userId);

}  // namespace tavolin
