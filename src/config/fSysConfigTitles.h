#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "config/SysConfigTab.h"
#include "forms/DbGrid.h"

namespace tavolin {

// The job titles of each department with their short form and schedule colour, and per title the
// standard shifts the schedule offers for people of that title.
class TitlesTab : public SysConfigTab {
    Q_OBJECT
public:
    TitlesTab();
    QList<TableObject*> selectLists() override;
    void start() override;

    DbGrid* DBGTitles;
    QPushButton* BtnAddTitle;
    QPushButton* BtnEditTitle;
    QPushButton* BtnCancelTitle;
    QPushButton* BtnDeleteTitle;
    QPushButton* BtnDeleteColor;
    QPushButton* BtnScheduleShifts;
    // The title being added or edited.
    QGroupBox* GBTitle;
    QLineEdit* ETitleDepartment;
    QToolButton* SBDepartments;
    QListWidget* LBDepartments;
    QLineEdit* ETitleName;
    QLineEdit* EShortTitle;
    // The standard shifts of one title.
    QGroupBox* GBShifts;
    QLabel* LShiftTitle;
    DbGrid* DBGShifts;
    QLineEdit* EShiftName;
    QLineEdit* EShiftHours;
    QLineEdit* EPostAs;
    QPushButton* BtnAddShifts;
    QPushButton* BtnEditShifts;
    QPushButton* BtnDeleteShifts;
    QPushButton* BtnCancelShifts;
    QPushButton* BtnExitShifts;

    void BtnAddTitleClick();
    void BtnEditTitleClick();
    void BtnCancelTitleClick();
    void BtnDeleteTitleClick();
    void BtnDeleteColorClick();
    void DBGTitlesDblClick();
    void SBDepartmentsClick();
    void LBDepartmentsClick();
    void BtnScheduleShiftsClick();
    void BtnAddShiftsClick();
    void BtnEditShiftsClick();
    void BtnDeleteShiftsClick();
    void BtnCancelShiftsClick();
    void BtnExitShiftsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitleEditor(bool on);
    // Writes a colour text into the selected title; refused while a title is new or being edited.
    void setColour(const std::optional<QString>& colour);
    bool checkTitle();
    void setShiftEditing(bool on);
    void showShift();
    void filterShifts();
    void updateBusy();
    void repaintTitles();

    bool titleEditing_ = false;
    QString titleId_;  // the title Edit opened; empty for a new one
    bool shiftEditing_ = false;
    QString shiftId_;  // the shift Edit opened; empty for a new one
    // The title the shift group was opened for: every shift saved there belongs to it.
    QString shiftTitle_;
    QString shiftDepartment_;
};

}  // namespace tavolin
