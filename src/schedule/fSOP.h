#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;

// "SOP - Standard Operating Procedures": the property's procedures, listed, shown, added, edited,
// deleted and printed. The mode is carried by the captions of BtnAdd ("Add"/"Save") and BtnEdit
// ("Edit"/"Cancel").
class Tf_SOP : public QWidget {
    Q_OBJECT
public:
    Tf_SOP();
    ~Tf_SOP() override;

    QGroupBox* GBSOP;
    DbGrid* DBGSOP;
    QGroupBox* GBNewSOP;
    QLabel* LSOPTitle;
    QLabel* DBTAddedUserID;
    QLabel* DBTAddedUserIDName;
    QLabel* DBTAddedDate;
    QLabel* DBTAddedTime;
    QLabel* DBTEffectiveDate;
    QDateEdit* DTPEffectiveDate;
    QLabel* DBTSOPName;
    QLineEdit* DBESOPName;
    QLineEdit* DBEDepartment;
    QPushButton* Button1;
    QCheckBox* DBCBAllDepartments;
    QPlainTextEdit* DBMObjective;
    QPlainTextEdit* DBMStandard;
    QPlainTextEdit* DBMProcedure;
    DbGrid* DBGDepartments;
    QPushButton* BtnAdd;
    QPushButton* BtnEdit;
    QPushButton* BtnDelete;
    QPushButton* BtnExit;
    QPushButton* BtnPrint;
    StatusPanels* SBStatus;

    // Lists every SOP and shows the first one.
    void open();
    bool editing() const { return BtnAdd->text() != QLatin1String("Add"); }

    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnPrintClick();
    void Button1Click();
    void departmentChosen();
    void BtnExitClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setEditMode(bool on);
    // Shows the list's current SOP in the details (in browse mode).
    void showCurrent();
    void showRow(const QVariantMap& row);
    void hideDepartments();
    // The SOP chosen in the list; 0 without one.
    qint64 currentId() const;
    // Whether the entry may be saved; shows the first refusal.
    bool checkEntry();
    void save();

    // The row being edited (0 while adding) and the creation stamp of a new one.
    qint64 editedId_ = 0;
    QVariantMap stamp_;
};

// The main window's "SOP's" item: the window opens over every SOP, and the main window hides until it
// closes.
Tf_SOP* openSOP(ModuleHost& host);

}  // namespace tavolin
