#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "forms/DbGrid.h"
#include "guest/GuestDialog.h"

namespace tavolin {

// Adds a package or edits the selected one. Nothing is written until Insert/Save, and nothing at all on
// Cancel.
class Tf_Mail_NewEdit : public GuestDialog {
    Q_OBJECT
public:
    Tf_Mail_NewEdit();

    QLineEdit* EName;
    QLineEdit* ELastName;
    QLineEdit* ERoom;
    QDateEdit* DTPCheckInAddNew;
    QDateEdit* DTPCheckOutAddNew;
    QLineEdit* ETrackingNum;
    QLineEdit* ECompany;
    QPushButton* BtnAddCompany;
    QLineEdit* ELocation;
    QPushButton* BtnAddLocation;
    QPlainTextEdit* MComments;
    QPushButton* BtnSave;
    QPushButton* BtnExitAddExit;
    DbGrid* DBGCompany;
    DbGrid* DBGLocation;

    // Empty fields, check-in today and check-out tomorrow, "Insert".
    void startNew(const QDate& today);
    // The fields of the current row of the list, "Save".
    void startEdit(const TableObject& row);
    bool adding() const { return packageId_.isEmpty(); }

    void BtnSaveClick();
    void BtnExitAddExitClick();
    void BtnAddCompanyClick();
    void BtnAddLocationClick();
    void DBGCompanyCellClick();
    void DBGLocationCellClick();
    void DTPCheckInAddNewExit();
    void DTPCheckOutAddNewExit();

Q_SIGNALS:
    // A package was written; the list shows it after a refresh.
    void saved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Save();
    void showPicker(DbGrid* grid, TableObject* table, const QString& field, const QString& heading);
    QString packageId_;
};

// The selected package, read-only.
class Tf_Mail_Details : public GuestDialog {
    Q_OBJECT
public:
    Tf_Mail_Details();
    // Fills the labels from the current row of the list.
    void showRow(const TableObject& row);
    QLabel* field(const QString& column) const;
    QPushButton* BtnExit;

private:
    QHash<QString, QLabel*> fields_;
};

}  // namespace tavolin
