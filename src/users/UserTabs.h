#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "forms/DbGrid.h"
#include "users/UserFields.h"

namespace tavolin {

class TableObject;

// A text field of a user's record and the TUser_Info column it shows and saves.
struct UserTextField {
    QString column;
    QLineEdit* edit;
};

// The permission boxes of a user: one per TUser_Access column user administration shows.
class PermissionBoxes : public QGroupBox {
    Q_OBJECT
public:
    explicit PermissionBoxes(QWidget* parent = nullptr);
    // Ticks each box whose column of the current access row is exactly "True"; none without a row.
    void showAccess(const TableObject* access);
    void clear();
    // The editable boxes follow `on`; the locked ones stay disabled.
    void setEditable(bool on);
    // The editable boxes, by column: ticked or not.
    QHash<QString, bool> rights() const;
    QCheckBox* box(const QString& column) const { return boxes_.value(column); }

private:
    QHash<QString, QCheckBox*> boxes_;
};

// The tab "User Information": who the user is, his work, his rights and his properties.
class UserInformationTab : public QWidget {
    Q_OBJECT
public:
    explicit UserInformationTab(QWidget* parent = nullptr);

    QComboBox* CBStatus;
    QLineEdit* EUserID;
    QLabel* IUserIDFree;
    QLabel* IUserIDTaken;
    QLineEdit* EPassword;
    QLineEdit* EName;
    QLineEdit* ELastName;
    DateField* DTPHireDate;
    QComboBox* CBDepartment;
    QComboBox* CBTitle;
    QComboBox* CBHomeProperty;
    QLineEdit* EWorkEmail;
    QCheckBox* CBChangePassword;
    ChoiceGroup* RGEmploymentStatus;
    PermissionBoxes* Permissions;
    DbGrid* DBGUserProperties;
    QPushButton* BtnAddProperty;
    QPushButton* BtnDeleteProperty;

    // The fields that Add New and Modify enable (the user id aside, which Modify leaves alone).
    QList<QWidget*> fields() const;
    // Shows which mark stands beside the user id: taken (red), free (green) or none.
    enum class Mark { None, Free, Taken };
    void showMark(Mark mark);
};

// The tab "Additional Information": address, telephones, birth date, gender, emergency contacts.
class AdditionalInformationTab : public QWidget {
    Q_OBJECT
public:
    explicit AdditionalInformationTab(QWidget* parent = nullptr);

    DateField* DTPDOB;
    ChoiceGroup* RGGender;
    // Every text field of the tab with its column.
    const QList<UserTextField>& texts() const { return texts_; }
    QList<QWidget*> fields() const;

private:
    QList<UserTextField> texts_;
};

// A tab of read-only columns of the user's row: the credentials and the employee record.
class UserColumnsTab : public QWidget {
    Q_OBJECT
public:
    UserColumnsTab(const QList<std::pair<const char*, const char*>>& columns, QWidget* parent = nullptr);
    // Shows the columns of the current row; empties them without one.
    void showRow(const TableObject* user);

protected:
    QList<UserTextField> texts_;
    QVBoxLayout* layout_;
};

// The tab "Employee Record": access and modification stamps, and the commands about the employee.
class EmployeeRecordTab : public UserColumnsTab {
    Q_OBJECT
public:
    explicit EmployeeRecordTab(QWidget* parent = nullptr);

    QPushButton* BtnAttendanceTracking;
    QPushButton* BtnReports;
    QPushButton* BtnSchedulePreferences;
    QPushButton* BtnSOPs;
    void setCommandsEnabled(bool on);
};

}  // namespace tavolin
