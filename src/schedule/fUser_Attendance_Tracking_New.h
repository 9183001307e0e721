#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace tavolin {

// "Edit Attendance Tracking": an attendance event added by hand for the associate of the tracking window.
class Tf_User_Attendance_Tracking_New : public QWidget {
    Q_OBJECT
public:
    explicit Tf_User_Attendance_Tracking_New(QWidget* parent);

    // Clears the fields for a new event of this associate (his `TUser_Info` values by column).
    void prepare(const QVariantMap& associate);

    QDateEdit* DTPDate;
    QLineEdit* EOriginalSchedule;
    QLineEdit* EArrivalTime;
    QPlainTextEdit* MComments;
    QGroupBox* RGAttendanceType;
    QButtonGroup* attendanceType;
    QCheckBox* CBExcused;
    QPushButton* BtnAdd;
    QPushButton* BtnExit;

    void RGAttendanceTypeClick();
    void BtnAddClick();
    void BtnExitClick();

Q_SIGNALS:
    void added();

private:
    QVariantMap associate_;
};

}  // namespace tavolin
