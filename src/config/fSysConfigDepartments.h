#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "config/SysConfigTab.h"
#include "forms/DbGrid.h"

namespace tavolin {

// The departments of the company and each one's department head, shared by every property.
class DepartmentsTab : public SysConfigTab {
    Q_OBJECT
public:
    DepartmentsTab();
    QList<TableObject*> selectLists() override;
    void start() override;

    DbGrid* DBGDepartments;
    QLineEdit* EDepartmentName;
    QPushButton* BtnNew;
    QPushButton* BtnEdit;
    QPushButton* BtnCancel;
    QPushButton* BtnAssignHead;
    // The active users offered as department head.
    QGroupBox* GBUsers;
    DbGrid* DBGUsers;
    QPushButton* BtnSelectUser;
    QPushButton* BtnCancelUser;

    void BtnNewClick();
    void BtnEditClick();
    void BtnCancelClick();
    void BtnAssignHeadClick();
    void BtnSelectUserClick();
    void BtnCancelUserClick();
    // Opens the name of the selected department for typing in the list itself; Enter saves it through
    // the checks of Save, Escape gives it up.
    void editInPlace();
    QLineEdit* inPlaceEditor() const { return inPlace_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode { Browse, New, Edit };
    void setMode(Mode mode);
    void showSelected();
    // Checks a department name and writes it: a new department (empty id) or a rename, which takes
    // the department's titles along. False when refused or declined; nothing is written then.
    bool saveName(const QString& id, const QString& name, QWidget* focus);
    void closePicker();
    void finishInPlace(bool save);

    Mode mode_ = Mode::Browse;
    // The department Edit opened and the one the picker writes to.
    QString editId_;
    QString headFor_;
    TableObject* activeUsers_;
    QLineEdit* inPlace_ = nullptr;
    QString inPlaceId_;
};

}  // namespace tavolin
