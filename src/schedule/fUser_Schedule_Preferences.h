#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace tavolin {

// "Schedule Preferences": an associate's standing shift for each weekday, his schedule department and
// comments. The schedule copies the shifts into the associate's row when he is added to a week.
class Tf_User_Schedule_Preferences : public QWidget {
    Q_OBJECT
public:
    Tf_User_Schedule_Preferences();

    // Monday to Sunday.
    QList<QLineEdit*> EDays;
    QComboBox* CBScheduleDepartment;
    QPlainTextEdit* MComments;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;

    // Makes sure the user (his `TUser_Info` ID and login name) has his preferences row, and shows it.
    void showFor(const QString& userId, const QString& userIdName);
    qint64 rowId() const { return rowId_; }

    void BtnSaveClick();
    void BtnCancelClick();

private:
    QString userId_;
    qint64 rowId_ = 0;
};

// The user window's "Schedule Preferences" command: the window opens over `over` for that user, and
// `over` stays disabled until it closes, however it closes.
Tf_User_Schedule_Preferences* openSchedulePreferences(QWidget* over, const QString& userId,
                                                      const QString& userIdName);

}  // namespace tavolin
