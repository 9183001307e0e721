#pragma once

#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace tavolin {

// The user reports: the attendance or the issued SOPs of the chosen associate, of his department or of
// everyone, over all dates or a range, previewed.
class Tf_User_Reports : public QWidget {
    Q_OBJECT
public:
    Tf_User_Reports();

    QRadioButton* RBAttendance;
    QRadioButton* RBSOP;
    QRadioButton* RBDisciplinary;
    QRadioButton* RBSelected;
    QRadioButton* RBDepartment;
    QRadioButton* RBAll;
    QRadioButton* RBAllDates;
    QRadioButton* RBRange;
    QDateEdit* DTPFrom;
    QDateEdit* DTPTo;
    QPushButton* BtnPrint;
    QPushButton* BtnCancel;
    // Shown while a report is being prepared.
    QProgressBar* PBPrinting;

    // The associate the window reports on (his `TUser_Info` ID).
    void showFor(const QString& userId);
    void BtnPrintClick();

private:
    QString userId_;
    QString userIdName_;
    QString userName_;
    QString department_;
};

// The user window's "Reports" command, over `over`, which stays disabled until the window closes.
Tf_User_Reports* openUserReports(QWidget* over, const QString& userId);

}  // namespace tavolin
